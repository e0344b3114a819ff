#include "StructureFixture.h"

#include "client/ScadaGroupsList.h"
#include "app/core/ViewRegistry.h"
#include "localdb/DefParameter.h"

#include <QString>
#include <QStringList>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

using GraphRecords = StructureFixture;

TEST_F(GraphRecords, FindOrAddFindsEitherDirectionFindOnlyOne)
{
    TGraphNode* a = Node();
    TGraphNode* b = Node();
    TGraphEdges& edges = *frame->FEdges;
    TGraphEdge* ba = edges.FindOrAdd(b, a);
    EXPECT_EQ(edges.FindOrAdd(a, b), ba);
    EXPECT_EQ(edges.Count(), 1);
    EXPECT_EQ(ba->From, b);
    EXPECT_EQ(edges.Find(b, a), ba);
    EXPECT_EQ(edges.Find(a, b), nullptr);
    // The start values of a new edge.
    EXPECT_EQ(ba->FromSide, 2);
    EXPECT_EQ(ba->ToSide, 2);
    EXPECT_FALSE(ba->FromMark);
    EXPECT_TRUE(ba->ToMark);
    EXPECT_FALSE(ba->Visible);
}

TEST_F(GraphRecords, FindEdgeTakesTheLastEdgeBetweenTwoNodes)
{
    TGraphNode* a = Node();
    TGraphNode* b = Node();
    TGraphNode* c = Node();
    TGraphEdge first(a, b);
    TGraphEdge other(a, c);
    TGraphEdge second(b, a);
    const std::vector<TGraphEdge*> edges{&first, &other, &second};
    EXPECT_EQ(TFrameNodesEdges::FindEdge(edges, a, b), &second);
    EXPECT_EQ(TFrameNodesEdges::FindEdge(edges, c, a), &other);
    EXPECT_EQ(TFrameNodesEdges::FindEdge(edges, b, c), nullptr);
}

// A group whose caption is blank, as a group of no name and no label would be.
class BlankGroup : public TScadaGroupItem {
public:
    explicit BlankGroup(TScadaGroupsList* list) : TScadaGroupItem(list) {}
    QString GetDefaultCaption() const override { return QStringLiteral("  "); }
};

TEST_F(GraphRecords, BindGroupCaptionsAndNodeIndex)
{
    TScadaGroupsList list(nullptr);
    auto* named = static_cast<TScadaGroupItem*>(list.GetOrAddGroup(12));
    named->Name = QStringLiteral("Kas 1");
    BlankGroup blank(&list);
    blank.ID = 7;

    TGraphNode* plain = Node();
    plain->BindGroup(named);
    EXPECT_EQ(plain->Caption, QStringLiteral("Kas 1"));
    EXPECT_EQ(plain->GroupId, 12);
    TGraphNode* detailed = frame->FNodes->Add(std::make_unique<TGraphNode>(host.get(), true));
    detailed->BindGroup(named);
    EXPECT_EQ(detailed->Caption, QStringLiteral("12 Kas 1"));
    TGraphNode* nameless = Node();
    nameless->BindGroup(&blank);
    EXPECT_EQ(nameless->Caption, QStringLiteral("7   "));
    TGraphNode* unbound = Node();
    unbound->BindGroup(nullptr);
    EXPECT_EQ(unbound->GroupId, -1);

    EXPECT_EQ(TFrameNodesEdges::FindNodeIndex(List(), named), 0);
    EXPECT_EQ(TFrameNodesEdges::FindNodeIndex(List(), &blank), 2);
    // Nodes without a group never match a null group.
    EXPECT_EQ(TFrameNodesEdges::FindNodeIndex(List(), nullptr), -1);
}

TEST_F(GraphRecords, ShiftLevelsOncePerPathAndEndsOnCycles)
{
    // root -> a -> c, root -> b -> c: c lies on two paths.
    auto n = Nodes(4);
    Links({{n[0], n[1]}, {n[0], n[2]}, {n[1], n[3]}, {n[2], n[3]}});
    frame->ShiftLevels(+1, n[0], nullptr);
    EXPECT_EQ(n[0]->Level, 1);
    EXPECT_EQ(n[1]->Level, 1);
    EXPECT_EQ(n[3]->Level, 2);
    // Stopping at b leaves b's part alone; c is still reached through a.
    frame->ShiftLevels(+1, n[0], n[2]);
    EXPECT_EQ(n[2]->Level, 1);
    EXPECT_EQ(n[3]->Level, 3);

    // A cycle that misses the stop ends after as many steps as there are nodes per path.
    Link(n[3], n[1]);
    frame->ShiftLevels(+1, n[1], nullptr);
    EXPECT_GT(n[1]->Level, 1);
    // A self-link is a cycle of one.
    Link(n[2], n[2]);
    frame->ShiftLevels(-1, n[2], n[0]);
}

TEST_F(GraphRecords, FindCommonParentsInListOrder)
{
    auto n = Nodes(5);
    Links({{n[0], n[3]}, {n[0], n[4]}, {n[1], n[3]}, {n[2], n[4]}, {n[2], n[3]}, {n[3], n[4]}});
    EXPECT_EQ(TFrameNodesEdges::FindCommonParents(List(), n[3], n[4]), (std::vector<TGraphNode*>{n[0], n[2]}));
}

TEST_F(GraphRecords, AddLinkedChildrenMakesOneNodeAndEdgePerGroup)
{
    TScadaGroupsList list(nullptr);
    auto* parentGroup = static_cast<TScadaGroupItem*>(list.GetOrAddGroup(10));
    parentGroup->IndexWord = 0x00000004;
    parentGroup->ParListOffset = 0x100;
    auto* twice = static_cast<TScadaGroupItem*>(list.GetOrAddGroup(20));
    twice->Name = QStringLiteral("Twice");
    auto* hidden = static_cast<TScadaGroupItem*>(list.GetOrAddGroup(30));
    hidden->Name = QStringLiteral("Hidden");
    TDefParameter parameter;
    parameter.PN = 5;
    // Group 20 links to the parameter from two of its own parameters; group 30 with a link that
    // only ties the structure together; group 99 is not in the list; another target stays out.
    list.SetLinkByValue(20, 1, 0x105, 4, 0);
    list.SetLinkByValue(20, 2, 0x105, 4, 0);
    list.SetLinkByValue(30, 1, 0x105, 4, 1);
    list.SetLinkByValue(99, 1, 0x105, 4, 0);
    list.SetLinkByValue(40, 1, 0x106, 4, 0);

    TGraphNode* parent = Node();
    parent->BindGroup(parentGroup);
    QString text = QStringLiteral("old");
    frame->AddLinkedChildren(parent, 3, text, &parameter, parentGroup);

    // The link list does not order the links of one target by group.
    QStringList ids = text.split(QLatin1Char(';'));
    ids.sort();
    EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral(",20,20,30"));
    ASSERT_EQ(frame->FNodes->Count(), 3);
    TGraphNode* child = frame->FNodes->GetNode(1);
    if (child->GroupId != 20)
        child = frame->FNodes->GetNode(2);
    EXPECT_EQ(child->Caption, QStringLiteral("Twice"));
    EXPECT_EQ(child->Level, 4);
    TGraphNode* other = frame->FNodes->GetNode(child == frame->FNodes->GetNode(1) ? 2 : 1);
    EXPECT_EQ(std::count(parent->Children.begin(), parent->Children.end(), child), 2);
    EXPECT_EQ(std::count(parent->Children.begin(), parent->Children.end(), other), 1);
    EXPECT_EQ(parent->Children.size(), 3u);
    ASSERT_EQ(frame->FEdges->Count(), 1);
    const TGraphEdge* edge = frame->FEdges->GetEdge(0);
    EXPECT_EQ(edge->From, parent);
    EXPECT_TRUE(edge->Visible);
    EXPECT_TRUE(edge->FromMark);

    // A segment group's parameter numbers carry no offset: nothing targets PN 5 itself.
    parentGroup->IndexWord = 0x00010004;
    frame->AddLinkedChildren(parent, 3, text, &parameter, parentGroup);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(parent->Children.size(), 3u);
}

} // namespace

namespace {

TEST(StructureFrame, DrawingFillsTheHostAndTheViewIsRegistered)
{
    QWidget host;
    host.resize(500, 300);
    auto* frame = new TFrameNodesEdges(&host);
    host.show();
    // The drawing's scrolling area fills the host, and the paint box at least the area.
    ASSERT_NE(frame->FDrawingArea, nullptr);
    EXPECT_EQ(frame->FDrawingArea->parentWidget(), &host);
    EXPECT_EQ(frame->FDrawingArea->geometry(), QRect(0, 0, 500, 300));
    EXPECT_EQ(frame->PaintBoxPosition->geometry(), QRect(0, 0, 500, 300));
    host.resize(640, 200);
    EXPECT_EQ(frame->FDrawingArea->geometry(), QRect(0, 0, 640, 200));
    EXPECT_EQ(frame->PaintBoxPosition->geometry(), QRect(0, 0, 640, 200));
    // The frame itself and its other components never show.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->labIntersections->isVisible());
    EXPECT_TRUE(frame->FOptParentChain && frame->FOptPlaceRest && frame->FOptAvoidOverlap && frame->FOptNudge);
    EXPECT_EQ(frame->FNodes->Count(), 0);

    RegisterStructureView();
    const TViewerObjectDef* entry = FindViewerObjectDef(TFrameNodesEdges::ViewID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->CaptionTextID, 2400);
    EXPECT_FALSE(entry->ViewClass.IsForm);
    QObject* made = CreateViewerForm(TFrameNodesEdges::ViewID, &host);
    ASSERT_NE(dynamic_cast<TFrameNodesEdges*>(made), nullptr);
    EXPECT_EQ(static_cast<TFrameNodesEdges*>(made)->FHost, &host);
}

} // namespace
