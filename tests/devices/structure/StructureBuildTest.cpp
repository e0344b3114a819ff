// Building a terminal's structure from its group list: groups referring to each other by
// reference and strategy parameters, and by links by value.
#include "StructureFixture.h"
#include "TwoReferenceParameters.h"

#include "app/core/VuskCore.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GarbageCollector.h"
#include "localdb/DefParameter.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

// Instance numbers count per definition: the tests give the groups of one definition the numbers
// 1, 2 and 3, and references name those numbers, not the group ids.
constexpr std::uint32_t Terminal = 1;
constexpr std::uint32_t Referenced = 500;
constexpr std::uint32_t Strategy = 258;

class StructureBuild : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        // Widths come from the caption's length alone, so they do not depend on the fonts of the
        // machine: "G12" measures 6 * 3 = 18. The flag passed along is ignored.
        frame->FCaptionMeasurer = [](const QString& caption, bool) { return 6.0 * caption.size(); };
        session = std::make_unique<TVuskClient>();
        list = session->ParametersClient->GetOrCreateTerminalGroups(Terminal);
    }
    void TearDown() override
    {
        // The groups only borrow `parameters`, which belongs to the fixture. The pointers are
        // cleared before the session ends, so that the teardown of the groups meets null there.
        // `list` is still null if SetUp stopped early.
        for (int i = 0; list && i < list->Count(); ++i)
            list->GetGroup(i)->DefParameters = nullptr;
        session.reset();
    }
    // Group `id`, instance `instance` of the referenced definition, named after its id.
    TScadaGroupItem* Group(std::uint32_t id, std::uint16_t instance, std::uint32_t definition = Referenced)
    {
        auto* group = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(Terminal, id, 0));
        group->Kind = 1;
        group->Terminal = Terminal;
        group->GroupDefID = definition;
        group->InstanceNumber = instance;
        // Index and instance start out equal; a test that must tell the two apart, or needs the
        // high word, overwrites IndexWord afterwards.
        group->IndexWord = instance;
        group->Name = QStringLiteral("G%1").arg(id);
        group->DefParameters = &parameters;
        return group;
    }
    // `number` is the InstanceNumber of the group meant, not its id: Refer(g12, 1, 2) makes
    // parameter 1 of group 12 point at instance 2, which is group 13.
    static void Refer(TScadaGroupItem* group, std::uint32_t parId, std::uint16_t number)
    {
        TParValue3 value{};
        TParValue3::create_reference(number, 1, &value, false);
        group->Values->GetOrAddItem(parId)->Value = value;
    }
    // Matches on the group's address; null means that the last build did not reach the group.
    TGraphNode* NodeOf(const TScadaGroupItem* group) const
    {
        const std::int32_t index = TFrameNodesEdges::FindNodeIndex(frame->FNodes->Items(), group);
        return index >= 0 ? frame->FNodes->GetNode(index) : nullptr;
    }
    QString Listing() const
    {
        const QString text = frame->edtStructure->text();
        return text.mid(text.indexOf(QStringLiteral("Parent;")));
    }

    std::unique_ptr<TVuskClient> session;
    TScadaGroupsList* list = nullptr;
    // Declared after `session` and so destroyed before it; TearDown has to end the session first,
    // while the groups' definitions still exist.
    TwoReferenceParameters parameters{Referenced};
};

TEST_F(StructureBuild, ReferencesGiveNodesLevelsEdgesAndTheListing)
{
    TScadaGroupItem* g12 = Group(12, 1);
    TScadaGroupItem* g13 = Group(13, 2);
    TScadaGroupItem* g14 = Group(14, 3);
    // 12 refers to 13 and 14, and 13 refers to 14 too, so 14 can be reached by two ways.
    Refer(g12, 1, 2);
    Refer(g12, 2, 3);
    Refer(g13, 1, 3);
    frame->ShowStructure(session.get(), g12);
    // The heading's words come from the text database (the window's tests read them); here the
    // counts follow it on the next line.
    EXPECT_EQ(frame->edtStructure->text().section(QLatin1Char('\n'), 1, 1).left(7), QStringLiteral("#SnyPt="));
    // A line holds the parent, its level and its children; 14 refers to nothing and so gets no
    // line of its own.
    EXPECT_EQ(Listing(), QStringLiteral("Parent;Level;Child(s)\n12;0;13;14;\n13;1;14;\nend"));
    ASSERT_EQ(frame->FNodes->Count(), 3);
    // The shortest way counts: 14 is one step from the root directly, though two steps through 13.
    EXPECT_EQ(NodeOf(g14)->Level, 1);
    EXPECT_EQ(frame->FEdges->Count(), 3);
    for (const TGraphEdge* edge : frame->FEdges->Items())
        EXPECT_TRUE(edge->Visible);
    EXPECT_EQ(frame->FLayoutNodes, frame->FNodes.get());

    // Without a session only the text changes; the structure stays.
    frame->ShowStructure(nullptr, g13);
    EXPECT_TRUE(frame->edtStructure->text().endsWith(CoreText(139433) + QStringLiteral("\nParent;Level;Child(s)\nend")))
        << frame->edtStructure->text().toStdString();
    EXPECT_EQ(frame->edtStructure->text().count(QLatin1Char('\n')), 3);
    EXPECT_EQ(frame->FNodes->Count(), 3);
}

TEST_F(StructureBuild, MutualAndSelfReferences)
{
    TScadaGroupItem* a = Group(20, 1);
    TScadaGroupItem* b = Group(21, 2);
    Refer(a, 1, 2);
    Refer(b, 1, 1);
    Refer(a, 2, 1); // itself
    frame->ShowStructure(session.get(), a);
    TGraphNode* na = NodeOf(a);
    TGraphNode* nb = NodeOf(b);
    // Three references make two edges: a to b and b to a share one, marked at both ends, and the
    // reference of a to itself has its own.
    ASSERT_EQ(frame->FEdges->Count(), 2);
    const TGraphEdge* between = frame->FEdges->Find(na, nb);
    ASSERT_NE(between, nullptr);
    EXPECT_TRUE(between->FromMark);
    EXPECT_TRUE(between->ToMark);
    // b refers back to a, but its parent is not entered as its child; the self-reference of a is
    // kept, as the last check shows.
    EXPECT_TRUE(nb->Children.empty());
    EXPECT_NE(frame->FEdges->Find(na, na), nullptr);
    EXPECT_NE(std::find(na->Children.begin(), na->Children.end(), na), na->Children.end());
}

TEST_F(StructureBuild, AReferenceNumberOfZeroResolvesToNoGroup)
{
    TScadaGroupItem* g = Group(30, 1);
    // Instance 2 and index 5 differ on purpose, so a lookup by instance could not find this group
    // by accident.
    Group(31, 2)->IndexWord = 0x0005;
    TDefParameter byIndex;
    byIndex.Typedef = 0x0D02; // type specifier 1: the reference names an index
    TParValue3 value{};
    TParValue3::create_reference(0, 1, &value, false);
    // Reference numbers lie one above the index, so zero has no index to name and must give null
    // instead of a neighbouring group.
    EXPECT_EQ(TFrameNodesEdges::FindReferencedGroup(&byIndex, session.get(), g, value), nullptr);
    // Reference number 6 names index 5.
    TParValue3::create_reference(6, 1, &value, false);
    EXPECT_EQ(TFrameNodesEdges::FindReferencedGroup(&byIndex, session.get(), g, value), list->FindGroup(31));
    EXPECT_EQ(TFrameNodesEdges::FindReferencedGroup(&byIndex, nullptr, g, value), nullptr);
}

TEST_F(StructureBuild, PointGroupsReachedByAStrategyOnlyWhenAsked)
{
    // The strategy parameter of group 40 names strategy 1, whose implementation is group 41 of
    // the points segment function.
    parameters.items[0]->Class = 0x82;
    parameters.items[0]->Typedef = 0;
    TScadaGroupItem* g = Group(40, 1);
    TScadaGroupItem* points = Group(41, 1, Strategy);
    // Replaces the index set by Group: 286 goes into the high word and the low word becomes 0.
    points->IndexWord = 286u << 16;
    points->Implementation = new TScadaGroupImpl(session.get(), points);
    // Implementation is assigned as a plain pointer, so the reference it stands for is taken by
    // hand.
    GarbageAddRef(points->Implementation);
    Refer(g, 1, 1);
    frame->ShowStructure(session.get(), g);
    EXPECT_EQ(frame->FNodes->Count(), 1);
    EXPECT_EQ(Listing(), QStringLiteral("Parent;Level;Child(s)\nend"));
    // Nothing but this flag changes between the two builds, so the second node can only come from
    // it.
    frame->FWithSegmentGroups = true;
    frame->ShowStructure(session.get(), g);
    EXPECT_EQ(frame->FNodes->Count(), 2);
    EXPECT_EQ(Listing(), QStringLiteral("Parent;Level;Child(s)\n40;0;41;\nend"));
}

TEST_F(StructureBuild, ALinkOutLandsInTheGroupHoldingItsTarget)
{
    parameters.items[1]->Typedef = 0x0C00; // parameter 2 links out by number
    TScadaGroupItem* from = Group(50, 1);
    TScadaGroupItem* to = Group(51, 2);
    to->IndexWord = 0x0002;
    to->ParListOffset = 100;
    // The link names 101 as its target, which lies just past the ParListOffset of 100 given to
    // group 51; that is what ties it to this group.
    list->SetLinkByValue(50, 2, 101, 0, 1);
    frame->ShowStructure(session.get(), from);
    ASSERT_NE(NodeOf(to), nullptr);
    const TGraphEdge* edge = frame->FEdges->Find(NodeOf(from), NodeOf(to));
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(edge->FromMark);
    // The link seen from its target's side ties the target back to its source.
    EXPECT_EQ(Listing(), QStringLiteral("Parent;Level;Child(s)\n50;0;51;\n51;1;50;\nend"));
    // The listing shows 50 under 51 while the node's Children stay empty, so the two must not be
    // taken for the same data.
    EXPECT_TRUE(NodeOf(to)->Children.empty());
}

} // namespace
