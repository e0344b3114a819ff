// The group menu of the application set-up page and the relations panel, on the demo
// installation as the service engineer reaches them.
#include "SystemSetupFixture.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "client/VuskClient.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/structure/FrameNodesEdges.h"
#include "gfx/SharedFonts.h"
#include "views/desktop/FormDesktop.h"
#include "views/table/FrameViewTable2.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWindow>

#include <set>

#include <gtest/gtest.h>

#include <algorithm>

// The platform's own key path (the one QtTest drives): a modifier pressed this way is what
// QGuiApplication::queryKeyboardModifiers reports afterwards.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace {

constexpr std::uint32_t LightsStrategy = 20;

// Keeps the picture in the folder ZUR_GALLERY_DIR names, for a reader to look at.
void KeepPicture(const QImage& picture, const char* name)
{
    if (const QString folder = qEnvironmentVariable("ZUR_GALLERY_DIR"); !folder.isEmpty())
        picture.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
}

bool OnOutline(const QRect& box, const QPoint& point)
{
    return box.contains(point) &&
           (point.x() == box.left() || point.x() == box.right() || point.y() == box.top() || point.y() == box.bottom());
}

// What a reader of the drawing needs: every box drawn whole within the paint box, no box over
// another, every line from one box's outline to another's, and no two boxes alike.
void ExpectReadable(TFrameNodesEdges* view)
{
    const double scale = view->DrawingScale();
    const QRectF area = QRectF(view->PaintBoxPosition->rect());
    const QRect bounds = view->DrawingBounds();
    EXPECT_TRUE(area.contains(QRectF(QPointF(bounds.topLeft()) * scale, QPointF(bounds.bottomRight()) * scale)))
        << "drawing " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height() << " at "
        << scale << " in " << area.width() << "x" << area.height();
    const QImage picture = view->PaintBoxPosition->grab().toImage();
    const QColor background = picture.pixelColor(0, 0);
    const std::vector<TGraphNode*>& nodes = view->FLayoutNodes->Items();
    std::set<QString> captions;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const QRect box = TFrameNodesEdges::NodeBox(*nodes[i]);
        const QString caption = nodes[i]->Caption;
        EXPECT_TRUE(captions.insert(caption).second) << "two boxes read " << qPrintable(caption);
        EXPECT_TRUE(bounds.contains(box)) << qPrintable(caption);
        for (std::size_t k = i + 1; k < nodes.size(); ++k)
            EXPECT_FALSE(box.intersects(TFrameNodesEdges::NodeBox(*nodes[k])))
                << qPrintable(caption) << " over " << qPrintable(nodes[k]->Caption);
        // The frame shows on the background, its inside is filled.
        const QPoint frame = (QPointF(box.center().x(), box.top()) * scale).toPoint();
        const QPoint inside = (QPointF(box.left() + 2, box.top() + 2) * scale).toPoint();
        EXPECT_NE(picture.pixelColor(frame), background) << "no frame around " << qPrintable(caption);
        EXPECT_NE(picture.pixelColor(inside), background) << "no box behind " << qPrintable(caption);
    }
    for (const TGraphEdge* edge : view->FLayoutEdges->Items()) {
        const QLine line = TFrameNodesEdges::EdgeLine(*edge);
        EXPECT_TRUE(OnOutline(TFrameNodesEdges::NodeBox(*edge->From), line.p1()))
            << qPrintable(edge->From->Caption) << " - " << qPrintable(edge->To->Caption);
        EXPECT_TRUE(OnOutline(TFrameNodesEdges::NodeBox(*edge->To), line.p2()))
            << qPrintable(edge->From->Caption) << " - " << qPrintable(edge->To->Caption);
    }
}

class GroupRelations : public SystemSetupFixture {
protected:
    void SetUp() override
    {
        SystemSetupFixture::SetUp();
        RegisterDesktopView();
        RegisterTableView();
    }
    void TearDown() override
    {
        SetDialogRunner({});
        SystemSetupFixture::TearDown();
    }
    TfrmDeviceAppSetup* PageOfTerminal1()
    {
        if (!LoggedInAsService())
            return nullptr;
        TfrmSystemSetup2* window = OpenFromServerNode();
        if (!window)
            return nullptr;
        window->resize(1400, 800);
        Select(TerminalNode(1));
        auto* page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
        PumpUntil([&] { return page && RowIndex(page, LightsStrategy) >= 0; }, 15000);
        return page;
    }
    // The page on terminal 1 after the groups of terminal 2 were loaded, the plant held still.
    TfrmDeviceAppSetup* PageOfBothTerminals()
    {
        TfrmSystemSetup2* window = LoggedInAsService() ? OpenFromServerNode() : nullptr;
        if (!window)
            return nullptr;
        window->resize(1400, 800);
        plant.PushIntervalMs = 3600 * 1000;
        TfrmDeviceAppSetup* page = nullptr;
        for (std::uint16_t terminal : {2, 1}) {
            Select(TerminalNode(terminal));
            page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
            if (!PumpUntil([&] { return page && page->TerminalID() == terminal && RowIndex(page, 10) >= 0; }, 15000))
                return nullptr;
        }
        return page;
    }
    static std::set<std::uint32_t> TerminalsHandedOver(TfrmDeviceAppSetup* page)
    {
        std::set<std::uint32_t> terminals;
        for (const auto& group : page->FDragObject->Groups)
            terminals.insert(group->Terminal);
        return terminals;
    }
    static int RowIndex(TfrmDeviceAppSetup* page, std::uint32_t id)
    {
        for (int i = 0; i < page->FScadaGroups->Count(); ++i)
            if (TScadaGroupRow* row = page->FScadaGroups->GetRow(i); row->IsGroup() && row->Group()->GroupID() == id)
                return i + page->grdScadaGroups->FixedRows();
        return -1;
    }
    // A right click on the group's row, as the engineer opens the menu there.
    static void OpenMenuOn(TfrmDeviceAppSetup* page, std::uint32_t id)
    {
        TScadaGroupsGrid* grid = page->grdScadaGroups;
        const int row = RowIndex(page, id);
        ASSERT_GE(row, 0);
        grid->SetTopRow(std::max(grid->FixedRows(), row - 2));
        const rtl::TRect cell = grid->CellRect(3, row);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &menu);
        PumpUntil([&] { return page->TntPopupMenu1->isVisible(); }, 10000);
    }
    // The structure's "parent;level;children;" lines with each line's children sorted by number.
    static QString SortedChildren(const QString& structure)
    {
        QStringList lines = structure.split(QLatin1Char('\n'));
        for (QString& line : lines) {
            QStringList fields = line.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            bool number = false;
            if (fields.size() < 3 || (fields[0].toInt(&number), !number))
                continue;
            QStringList children = fields.mid(2);
            std::sort(children.begin(), children.end(),
                      [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            line = (fields.mid(0, 2) + children).join(QLatin1Char(';'));
        }
        return lines.join(QLatin1Char('\n'));
    }
    static TFrameViewTable2* OpenTableView()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* view = dynamic_cast<TFrameViewTable2*>(widget))
                return view;
        return nullptr;
    }
};

TEST_F(GroupRelations, TheStrategysStructureIsDrawnAndAClickOpensAGroupInTheTableView)
{
    TfrmDeviceAppSetup* page = PageOfTerminal1();
    ASSERT_NE(page, nullptr);
    // The structure follows the references, which come with the values.
    ASSERT_TRUE(ReferenceValuesIn(page->FClient)) << "the groups' reference values";
    plant.PushIntervalMs = 3600 * 1000;
    OpenMenuOn(page, LightsStrategy);
    ASSERT_TRUE(page->TntPopupMenu1->isVisible());
    EXPECT_EQ(page->grdScadaGroups->PopupCell().Y, RowIndex(page, LightsStrategy));
    EXPECT_TRUE(page->mnuScadaGroupRelations->isVisible());
    EXPECT_EQ(page->mnuScadaGroupRelations->text(), CoreText(1528));
    page->mnuScadaGroupRelations->trigger();
    page->TntPopupMenu1->hide();

    ASSERT_NE(page->FRelationsView, nullptr);
    TFrameNodesEdges* view = page->FRelationsView;
    EXPECT_TRUE(page->panScadaGroupRelations->isVisible());
    // The strategy drives the lamps, which name it back and light two irrigations; both keep
    // the same clock and follow the same strategy, and the first follows itself: three groups
    // with two parents each.
    ASSERT_GE(view->FNodes->Count(), 6);
    EXPECT_EQ(view->FNodes->GetNode(0)->GroupId, static_cast<std::int32_t>(LightsStrategy));
    EXPECT_EQ(view->FLayoutLabel, QStringLiteral("Case3"));
    // Each parent's children, and the parents of one level, in any order: the order the
    // terminal's values come in decides it.
    const QStringList lines = SortedChildren(view->edtStructure->text()).split(QLatin1Char('\n'));
    for (const char* expected :
         {"Parent;Level;Child(s)", "20;0;12", "12;1;13;13;20;20;38;38", "13;2;12;13;24;25", "38;2;12;24;25"})
        EXPECT_TRUE(lines.contains(QLatin1String(expected)))
            << expected << " in " << qPrintable(view->edtStructure->text().replace(QLatin1Char('\n'), QLatin1Char('|')));
    std::set<std::pair<int, int>> spots;
    for (const TGraphNode* node : view->FNodes->Items())
        spots.insert({node->X, node->Y});
    EXPECT_EQ(spots.size(), static_cast<std::size_t>(view->FNodes->Count()));
    EXPECT_TRUE(view->edtStructure->text().startsWith(QStringLiteral("Structure van ")));
    PumpFor(50);
    // The two groups named "Belichting" are told apart by their ids; the drawing lies beside the
    // grid, not over it.
    ExpectReadable(view);
    EXPECT_TRUE(view->edtStructure->text().startsWith(CoreText(139432).arg(QStringLiteral("Belichting")) + QLatin1Char('\n')));
    const QRect grid(page->grdScadaGroups->mapTo(page, QPoint()), page->grdScadaGroups->size());
    EXPECT_FALSE(page->panScadaGroupRelations->geometry().intersects(grid));
    EXPECT_GE(grid.width(), (grid.width() + page->panScadaGroupRelations->width()) / 3);
    EXPECT_TRUE(page->rect().contains(page->panScadaGroupRelations->geometry()));
    KeepPicture(page->panScadaGroupRelations->grab().toImage(), "group-relations-nl");
    ASSERT_TRUE(VuskCore->SetLanguage(2));
    NotifyEvent(0, 1, 1, 0);
    OpenMenuOn(page, LightsStrategy);
    EXPECT_EQ(page->mnuScadaGroupRelations->text(), CoreText(1528));
    page->mnuScadaGroupRelations->trigger();
    page->TntPopupMenu1->hide();
    PumpFor(50);
    KeepPicture(page->panScadaGroupRelations->grab().toImage(), "group-relations-en");
    EXPECT_EQ(view->mnuCopyToClipBoard->text(), QStringLiteral("Copy as image to clipboard"));
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    NotifyEvent(0, 1, 1, 0);

    // The copy puts the drawing on the clipboard.
    QApplication::clipboard()->clear();
    view->mnuCopyToClipBoard->trigger();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // A click on a node other than the root opens its group in the table view; a drawing the
    // panel cannot hold whole is shown smaller.
    const TGraphNode* node = view->FNodes->GetNode(1);
    const QPoint at = (QPointF(node->X + 3, node->Y + 5) * view->DrawingScale()).toPoint();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->PaintBoxPosition, &move);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->PaintBoxPosition, &event);
    }
    ASSERT_NE(view->FOpenRequest, nullptr);
    EXPECT_EQ(view->FOpenRequest->Groups[0].get(), node->GroupItem);
    PumpUntil([] { return OpenTableView() != nullptr; }, 15000);
    EXPECT_NE(OpenTableView(), nullptr);
}

// The drawing as the engineer sees it in the main window at 1280 x 1024 beside a narrow and a
// wide explorer: captions whole in their boxes, every line in the open, the grid readable and
// the panel no wider than the drawing.
TEST_F(GroupRelations, TheDrawingIsReadableBesideTheGridWithANarrowAndAWideExplorer)
{
    TfrmSystemSetup2* window = LoggedInAsService() ? OpenFromServerNode() : nullptr;
    ASSERT_NE(window, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    // Widened while the terminal list shows, which needs little room.
    DragExplorer(550);
    Select(TerminalNode(1));
    auto* page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
    ASSERT_TRUE(PumpUntil([&] { return page && RowIndex(page, LightsStrategy) >= 0; }, 15000));
    TScadaGroupsGrid* grid = page->grdScadaGroups;
    const int description = grid->IndexOfColumnId(2);
    ASSERT_GT(description, 0);
    struct Case {
        int explorer; // dragged to; the widest the window allows when larger
        bool reopen; // else the explorer is widened while the drawing shows
        const char* picture;
    };
    for (const Case& c : {Case{150, true, "group-relations-narrow-explorer"},
                          Case{300, false, "group-relations-widened-explorer"},
                          Case{300, true, "group-relations-wide-explorer"},
                          Case{2000, false, "group-relations-widest-explorer"},
                          Case{2000, true, "group-relations-widest-explorer-reopened"}}) {
        SCOPED_TRACE(testing::Message() << c.picture);
        DragExplorer(c.explorer - form->PanelExplorer->width());
        if (c.reopen) {
            OpenMenuOn(page, LightsStrategy);
            page->mnuScadaGroupRelations->trigger();
            page->TntPopupMenu1->hide();
            PumpFor(50);
        }
        TFrameNodesEdges* view = page->FRelationsView;
        ASSERT_NE(view, nullptr);
        // The panel follows the new room on its own time (a slow build takes longer than a quiet
        // one): the checks below read it once it fits the drawing again.
        PumpUntil([&] {
            const QRect drawn = view->DrawingBounds();
            const double at = view->DrawingScale();
            const bool sideways = view->FDrawingArea->horizontalScrollBar()->isVisible();
            const int bar = sideways ? view->FDrawingArea->horizontalScrollBar()->height() : 0;
            return page->panScadaGroupRelations->width() <= (drawn.right() + 1) * at + 10 &&
                   page->panScadaGroupRelations->height() <= (drawn.bottom() + 1) * at + 10 + bar;
        }, 3000);
        ExpectReadable(view);
        const double scale = view->DrawingScale();
        const QImage picture = view->PaintBoxPosition->grab().toImage();
        KeepPicture(page->grab().toImage(), c.picture);
        // However little room the drawing has, its smallest text is drawn at least a point below
        // the size of the captions' fonts, never smaller: the drawing scrolls instead.
        const double smallestText = std::min(G_Font8->pointSizeF(), G_Font8Bold->pointSizeF()) * scale;
        EXPECT_GE(smallestText, 7.0) << "text of " << smallestText << " pt at a scale of " << scale;
        for (const TGraphNode* node : view->FLayoutNodes->Items()) {
            const QFont* font = node == view->FLayoutNodes->GetNode(0) ? G_Font8Bold : G_Font8;
            ASSERT_NE(font, nullptr);
            const QString shown = QFontMetricsF(*font).elidedText(node->Caption, Qt::ElideRight, node->Width);
            EXPECT_EQ(shown, node->Caption) << qPrintable(node->Caption) << " cut to " << qPrintable(shown);
        }
        // Each line runs clear of the boxes of other groups, and shows along its whole course.
        for (const TGraphEdge* edge : view->FLayoutEdges->Items()) {
            if (edge->From == edge->To)
                continue;
            const QString name = edge->From->Caption + QStringLiteral(" - ") + edge->To->Caption;
            const QPolygon route = view->EdgeRoute(*edge);
            for (int k = 1; k < route.size(); ++k) {
                const QLineF leg(route[k - 1], route[k]);
                for (double t = 0.1; t < 0.95; t += 0.1) {
                    const QPointF at = leg.pointAt(t);
                    for (const TGraphNode* node : view->FLayoutNodes->Items()) {
                        if (node != edge->From && node != edge->To) {
                            EXPECT_FALSE(TFrameNodesEdges::NodeBox(*node).contains(at.toPoint()))
                                << qPrintable(name) << " behind " << qPrintable(node->Caption);
                        }
                    }
                    const QPoint pixel = (at * scale).toPoint();
                    bool drawn = false;
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            drawn = drawn || qGray(picture.pixel(pixel + QPoint(dx, dy))) < 160;
                    EXPECT_TRUE(drawn) << qPrintable(name) << " not seen at " << at.x() << "," << at.y();
                }
            }
        }
        // The grid keeps its first columns and a readable part of the description; the panel
        // beside it is as large as the drawing and its margin.
        int descriptionLeft = 0;
        for (int col = 0; col < description; ++col)
            descriptionLeft += grid->ColWidths(col) + grid->GridLineWidth();
        EXPECT_GE(grid->viewport()->width(), descriptionLeft + 100) << grid->width();
        const QRect bounds = view->DrawingBounds();
        const bool sideways = view->FDrawingArea->horizontalScrollBar()->isVisible();
        const int scrollBar = sideways ? view->FDrawingArea->horizontalScrollBar()->height() : 0;
        EXPECT_LE(page->panScadaGroupRelations->width(), (bounds.right() + 1) * scale + 10);
        EXPECT_LE(page->panScadaGroupRelations->height(), (bounds.bottom() + 1) * scale + 10 + scrollBar);
        EXPECT_EQ(grid->width() + page->panScadaGroupRelations->width(), page->panFlash->width());
        EXPECT_FALSE(page->panScadaGroupRelations->geometry().intersects(
            QRect(grid->mapTo(page, QPoint()), grid->size())));
        // The window is not cut by its frame: the explorer gave it the room.
        EXPECT_TRUE(frame->contentsRect().contains(window->geometry()))
            << "window " << window->width() << " in a frame of " << frame->contentsRect().width();
    }
}

TEST_F(GroupRelations, TheMenuFollowsTheServerAndADeleteIsAskedFirst)
{
    // Two groups of the terminal's IO functions: the first may not be deleted, the second may.
    plant.Plant().AddGroup({1, 60, fake::DemoPlant::ClockGroup, (0x0203u << 16) | 5, QStringLiteral("IO 1")});
    plant.Plant().AddGroup({1, 61, fake::DemoPlant::ClockGroup, (0x0204u << 16) | 5, QStringLiteral("IO 2")});
    TfrmDeviceAppSetup* page = PageOfTerminal1();
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    struct Case {
        std::uint32_t group;
        bool deletable;
    };
    // The irrigation's function has no entry at the terminal: it counts as deletable.
    for (const Case& c : {Case{60, false}, Case{61, true}, Case{13, true}, Case{24, true}}) {
        if (RowIndex(page, c.group) < 0) {
            ADD_FAILURE() << "no row for group " << c.group;
            continue;
        }
        OpenMenuOn(page, c.group);
        EXPECT_EQ(page->mnuDeleteScadaGroup->isEnabled(), c.deletable) << c.group;
        page->TntPopupMenu1->hide();
    }
    OpenMenuOn(page, 24);
    // The demo server is of version 146.16 or later: the forced push instead of the two others.
    const bool recent = page->FClient->GetServerInfo().ServerVersion2 >= 0x00920010;
    EXPECT_EQ(page->mnuForceConfigFull->isVisible(), recent);
    EXPECT_EQ(page->mnuUpdateConfig->isVisible(), !recent);
    EXPECT_EQ(page->mnuUpdateConfigFull->isVisible(), !recent);
    EXPECT_TRUE(page->mnuSetToDefaultLabel->isEnabled());
    EXPECT_EQ(page->mnuShowAllTypeScadaGroups->text(), CoreText(1524));
    page->TntPopupMenu1->hide();

    // Refused: nothing reaches the server; confirmed: the group is deleted there.
    std::vector<QString> asked;
    int answer = mrNo;
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked.push_back(box->text());
        return answer;
    });
    page->mnuDeleteScadaGroupClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(RowIndex(page, 24) >= 0);
    EXPECT_TRUE(server.ReceivedWith('P', 19).empty());
    answer = mrYes;
    page->mnuDeleteScadaGroupClick();
    PumpUntil([&] { return RowIndex(page, 24) < 0; }, 15000);
    EXPECT_LT(RowIndex(page, 24), 0);
    EXPECT_EQ(server.ReceivedWith('P', 19).size(), 1u);
}

// The menu on "Cel 1" of terminal 1 once the groups of terminal 2 are loaded too; a hand-over to
// the table view goes last, as it gives the main window's space to the table.
TEST_F(GroupRelations, PointListsAndDiagnosticsAreOfferedAndShowAllStaysOnThisTerminal)
{
    TfrmDeviceAppSetup* page = PageOfBothTerminals();
    ASSERT_NE(page, nullptr);
    std::vector<QString> asked;
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked.push_back(box->text());
        return static_cast<int>(QMessageBox::No);
    });

    // The point-list overview is offered on strategies and the three kinds of point list only.
    struct Case {
        std::uint32_t group;
        bool pointLists;
    };
    for (const Case& c : {Case{20, true}, Case{21, true}, Case{8, true}, Case{24, false}, Case{10, false}}) {
        OpenMenuOn(page, c.group);
        EXPECT_EQ(page->mnuShowZuzudEdirPoints->isVisible(), c.pointLists) << c.group;
        EXPECT_TRUE(page->Referentieinfo1->isVisible());
        EXPECT_TRUE(page->Linkinfo1->isVisible());
        page->TntPopupMenu1->hide();
    }
    OpenMenuOn(page, 20);
    EXPECT_EQ(page->mnuShowZuzudEdirPoints->text(), CoreText(1532));
    page->mnuShowZuzudEdirPoints->trigger();
    page->TntPopupMenu1->hide();
    EXPECT_TRUE(page->PaintBoxStrategyPts->isVisible());

    // The reference information is that of the row the menu opened on; the link list is the terminal's.
    OpenMenuOn(page, 20);
    page->Referentieinfo1->trigger();
    page->TntPopupMenu1->hide();
    ASSERT_EQ(asked.size(), 1u);
    page->ShowReferenceInfo(RowIndex(page, 20));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], asked[1]);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Relations:"))) << qPrintable(asked[0]);
    ASSERT_TRUE(PumpUntil([&] {
        TScadaGroupsList* groups = page->FScadaGroups->TerminalGroups(true);
        return groups && groups->Links.Count() > 0;
    }, 15000));
    OpenMenuOn(page, 24);
    page->Linkinfo1->trigger();
    page->TntPopupMenu1->hide();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[2].startsWith(QStringLiteral("SrcScadaGroupID.SrcParID"))) << qPrintable(asked[2]);

    OpenMenuOn(page, 10);
    EXPECT_EQ(page->mnuShowAllTypeScadaGroups->text(), CoreText(1524));
    page->mnuShowAllTypeScadaGroups->trigger();
    page->TntPopupMenu1->hide();
    ASSERT_NE(page->FDragObject, nullptr);
    EXPECT_EQ(TerminalsHandedOver(page), (std::set<std::uint32_t>{1}));
    EXPECT_EQ(page->FDragObject->Groups.size(), 2u);
}

TEST_F(GroupRelations, WithShiftHeldShowAllOfThisTypeCoversEveryTerminal)
{
    TfrmDeviceAppSetup* page = PageOfBothTerminals();
    ASSERT_NE(page, nullptr);
    QWindow* platformWindow = page->window()->windowHandle();
    ASSERT_NE(platformWindow, nullptr);
    qt_handleKeyEvent(platformWindow, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    OpenMenuOn(page, 10);
    qt_handleKeyEvent(platformWindow, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(page->mnuShowAllTypeScadaGroups->text(), CoreText(99862));
    page->mnuShowAllTypeScadaGroups->trigger();
    page->TntPopupMenu1->hide();
    ASSERT_NE(page->FDragObject, nullptr);
    EXPECT_EQ(TerminalsHandedOver(page), (std::set<std::uint32_t>{1, 2}));
}

TEST_F(GroupRelations, TheMenuStatesFollowTheServerVersionTheSessionAndTheSettings)
{
    TfrmDeviceAppSetup page(nullptr);
    TVuskClient session;
    QTemporaryDir folder;
    SetXmlSettingsFolder(folder.path());
    struct Case {
        const char* name;
        bool withSession;
        std::uint32_t version;
        const char* neverSync;
        bool full, group, forced, deleteShown, labelShown;
    };
    const Case cases[] = {
        {"146.15", true, 0x0092000F, "", true, true, false, true, true},
        {"146.16", true, 0x00920010, "", false, false, true, true, true},
        {"no session", false, 0x00920010, "", false, false, false, true, true},
        {"never sync, 146.15", true, 0x0092000F, "Waar", true, false, false, false, false},
        {"never sync, 146.16", true, 0x00920010, "TRUE", false, false, false, false, false},
        {"never sync spelled otherwise", true, 0x00920010, " waar", false, false, true, true, true},
    };
    for (const Case& c : cases) {
        QFile file(folder.filePath(QStringLiteral("ZurArovoViewer.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("<ZurArovoViewer><Server><NeverSyncDefinitions>%1</NeverSyncDefinitions></Server>"
                                  "</ZurArovoViewer>")
                       .arg(QLatin1String(c.neverSync))
                       .toUtf8());
        file.close();
        for (QAction* item : {page.Opruimen1, page.mnuUpdateConfig, page.mnuForceConfigFull,
                              page.mnuDeleteScadaGroup, page.mnuSetToDefaultLabel})
            item->setVisible(true);
        session.ServerInfo.ServerVersion2 = c.version;
        page.FClient = c.withSession ? &session : nullptr;
        page.TntPopupMenu1Popup();
        EXPECT_EQ(page.mnuUpdateConfigFull->isVisible(), c.full) << c.name;
        EXPECT_EQ(page.mnuUpdateConfig->isVisible(), c.group) << c.name;
        EXPECT_EQ(page.mnuForceConfigFull->isVisible(), c.forced) << c.name;
        EXPECT_EQ(page.mnuDeleteScadaGroup->isVisible(), c.deleteShown) << c.name;
        EXPECT_EQ(page.Opruimen1->isVisible(), c.deleteShown) << c.name;
        EXPECT_EQ(page.mnuSetToDefaultLabel->isVisible(), c.labelShown) << c.name;
        // No group row under the menu: nothing to delete or label.
        EXPECT_FALSE(page.mnuDeleteScadaGroup->isEnabled()) << c.name;
        EXPECT_FALSE(page.mnuSetToDefaultLabel->isEnabled()) << c.name;
        EXPECT_EQ(page.mnuShowAllTypeScadaGroups->text(), CoreText(1524)) << c.name;
    }
    page.FClient = nullptr;
    SetXmlSettingsFolder(QString());
}

TEST_F(GroupRelations, TheDefaultLayoutShowsTheHintInTheUsersLanguage)
{
    // The captions take the program's shared fonts, which its main window makes.
    MakeForm();
    QWidget host;
    host.resize(900, 500);
    host.show();
    auto* view = new TFrameNodesEdges(&host);
    // Four groups of two parents each under one root take the default layout.
    auto add = [&](std::int32_t level) {
        auto node = std::make_unique<TGraphNode>(&host, false);
        node->Caption = QStringLiteral("Groep %1").arg(view->FNodes->Count());
        node->Level = level;
        return view->FNodes->Add(std::move(node));
    };
    auto link = [&](TGraphNode* a, TGraphNode* b) {
        view->FEdges->FindOrAdd(a, b)->Visible = true;
        a->Children.push_back(b);
    };
    TGraphNode* root = add(0);
    std::vector<TGraphNode*> parents;
    for (int i = 0; i < 8; ++i) {
        parents.push_back(add(1));
        link(root, parents.back());
    }
    for (int hub = 0; hub < 4; ++hub) {
        TGraphNode* node = add(2);
        link(parents[2 * hub], node);
        link(parents[2 * hub + 1], node);
    }
    view->FLayoutNodes = view->FNodes.get();
    view->FLayoutEdges = view->FEdges.get();
    view->LayoutStructure();
    ASSERT_TRUE(view->FDefaultLayout);
    const std::int32_t language = CurrentUserSettings.LanguageID;
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    EXPECT_EQ(CoreText(99860), QStringLiteral("Ctrl + muis erboven toont verbonden groepen"));
    KeepPicture(view->PaintBoxPosition->grab().toImage(), "structure-default-layout-nl");
    ASSERT_TRUE(VuskCore->SetLanguage(2));
    EXPECT_EQ(CoreText(99860), QStringLiteral("Ctrl + Hover shows connected nodes"));
    const QImage hinted = view->PaintBoxPosition->grab().toImage();
    KeepPicture(hinted, "structure-default-layout-en");
    // The hint goes above the boxes.
    ExpectReadable(view);
    for (const TGraphNode* node : view->FNodes->Items())
        EXPECT_FALSE(TFrameNodesEdges::NodeBox(*node).intersects(QRect(1, 10, 250, 20))) << qPrintable(node->Caption);
    VuskCore->SetLanguage(language);
    view->FDefaultLayout = false;
    const QImage plain = view->PaintBoxPosition->grab().toImage();
    int changed = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 1; x < 251; ++x)
            changed += hinted.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 50);
}

} // namespace
