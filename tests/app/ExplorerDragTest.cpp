/*
 * Exercises dragging in the tree by calling its drag methods and sending mouse events to its
 * viewport. DragOverWidget answers whether a drop would be taken and DragDropWidget carries it
 * out; when the tree itself is the source, the dragged node is the selected one, so the tests
 * select first and then ask or drop. The fixture builds a with a1 in it and a11 in that, and b
 * beside a, with the whole branch open so that the nodes have rows. TDragNode records what reached
 * it and lets a test refuse children or objects.
 */
#include "app/explorer/VuskTreeView.h"
#include "foundation/BrakvelTimers.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/ScreenSources.h"
#include "platform/sys/Registry.h"
#include "tests/app/NodeCaptions.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TDragNode : public TBaseNode {
public:
    TDragNode(TBaseNode* parent, std::int32_t kind, const QString& caption) : TBaseNode(parent)
    {
        Kind = kind;
        Caption = caption;
        CreatableKinds.set(1).set(2);
    }
    bool CanAcceptChild(TBaseNode*) override { return acceptChildren; }
    bool DropObject(void* object) override
    {
        dropped = object;
        return true;
    }
    void DragOverObject(void*, bool& accept) override { accept = welcomesObjects; }
    // Runs while the node is being moved, so the moving flag has to be set now and cleared again
    // after the drop.
    void PostChanges() override { busyDuringMove = Tree->BusyFlags() & TVuskTreeView::BusyMoving; }
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override
    {
        if (code == ncStructure)
            notices.push_back(param);
        return TBaseNode::Notify(code, subject, param, direction);
    }
    bool acceptChildren = true;
    bool welcomesObjects = false;
    bool busyDuringMove = false;
    void* dropped = nullptr;
    std::vector<std::int32_t> notices;
};

class ExplorerDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        tree = std::make_unique<TVuskTreeView>();
        tree->Root()->CreatableKinds.set(1).set(2);
        tree->resize(300, 300);
        tree->show();
        a = Add(tree->Root(), 2, "a");
        a1 = Add(a, 2, "a1");
        a11 = Add(a1, 1, "a11");
        b = Add(tree->Root(), 2, "b");
        // Rows below a closed node have no position, and On needs one for a1 and a11.
        tree->SetExpandedRecursive(a, true);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        tree.reset();
        sys::SetRegistryFolders(QString(), QString());
    }
    TDragNode* Add(TBaseNode* parent, std::int32_t kind, const QString& caption)
    {
        auto* node = new TDragNode(parent, kind, caption);
        tree->AddNode(parent->Children.get(), node);
        return node;
    }
    // Tree coordinates of a point on the item's caption, or `dx` pixels left of its row.
    QPoint On(TBaseNode* node, int dx = -1000)
    {
        const QRect row = tree->visualItemRect(node->Item);
        // The default -1000 is no distance but a mark for a point 20 pixels inside the row. Other
        // values count to the left: with a row starting at 40, a dx of 24 gives x 16.
        const QPoint at(dx == -1000 ? row.left() + 20 : row.left() - dx, row.center().y());
        // The drag methods take coordinates of the tree, while item rectangles are relative to its
        // viewport.
        return tree->viewport()->mapTo(tree.get(), at);
    }
    bool Over(QObject* source, QPoint at)
    {
        // Starts as true, so a refusal must come from the tree.
        bool accept = true;
        tree->DragOverWidget(source, at, ui::dsDragMove, accept);
        return accept;
    }

    QTemporaryDir folder;
    std::unique_ptr<TVuskTreeView> tree;
    TDragNode *a = nullptr, *a1 = nullptr, *a11 = nullptr, *b = nullptr;
};

TEST_F(ExplorerDrag, NothingGoesIntoItsOwnSubtree)
{
    a->Select();
    EXPECT_FALSE(Over(tree.get(), On(a1)));
    EXPECT_FALSE(Over(tree.get(), On(a)));
    EXPECT_TRUE(Over(tree.get(), On(b)));
    a->acceptChildren = true;
    tree->DragDropWidget(tree.get(), On(a));
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"a", "b"}));
}

TEST_F(ExplorerDrag, TheIndentationAsksTheParentAndInsertsBefore)
{
    b->Select();
    // Four pixels beyond the column of a11's own arrow, where the drop concerns the parent.
    const QPoint indentation = On(a11, tree->indentation() + 4);
    // With no kinds of its own a11 would refuse, so acceptance shows that a1 was asked.
    a11->CreatableKinds.reset();
    EXPECT_TRUE(Over(tree.get(), indentation)) << "a11's parent a1 is asked, and takes folders";
    a1->CreatableKinds.reset();
    EXPECT_FALSE(Over(tree.get(), indentation));
    // Kind 2 alone is enough, because the dragged b is of kind 2.
    a1->CreatableKinds.set(2);
    tree->DragDropWidget(tree.get(), indentation);
    EXPECT_EQ(ChildCaptions(a1), (QStringList{"b", "a11"})) << "inserted before a11";
    EXPECT_TRUE(b->busyDuringMove);
    EXPECT_EQ(tree->BusyFlags(), 0);
    // One notice with parameter 0 for the insertion, and no second one.
    EXPECT_EQ(a1->notices, (std::vector<std::int32_t>{0}));
}

TEST_F(ExplorerDrag, ARefusingReceiverKeepsEverything)
{
    b->Select();
    // a1 still lists kind 2 as creatable, so this answer alone stops the drop.
    a1->acceptChildren = false;
    tree->DragDropWidget(tree.get(), On(a1));
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"a", "b"}));
    EXPECT_TRUE(a1->notices.empty());
}

TEST_F(ExplorerDrag, BelowTheLastItemGoesToTheTopLevel)
{
    a1->Select();
    const QPoint below = tree->viewport()->mapTo(tree.get(), QPoint(100, tree->viewport()->height() - 20));
    EXPECT_TRUE(Over(tree.get(), below));
    tree->DragDropWidget(tree.get(), below);
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"a", "b", "a1"}));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "a1");
    EXPECT_EQ(ChildCaptions(a1), QStringList{"a11"});
}

// Another control whose drags carry an object.
class TObjectSource : public QWidget, public ui::DragClient {
public:
    void DragStart(ui::TDragObject*& object) override { object = new sys::TDragObject; }
    void DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool& accept) override { accept = false; }
    void DragDropWidget(QObject*, const QPoint&) override {}
    void DragEnd(QObject*, const QPoint&) override {}
};

TEST_F(ExplorerDrag, ObjectsFromOtherControlsAreTheNodesConcern)
{
    TObjectSource other;
    b->welcomesObjects = true;
    EXPECT_TRUE(Over(&other, On(b)));
    EXPECT_FALSE(Over(&other, On(a)));
    EXPECT_FALSE(Over(&other, tree->viewport()->mapTo(tree.get(), QPoint(100, 250)))) << "empty space refuses";
    // Starts the drag at once, so Object is set before the drop.
    ui::DragManager::BeginDrag(&other, true, 0);
    ASSERT_NE(ui::DragManager::Object(), nullptr);
    tree->DragDropWidget(&other, On(b));
    EXPECT_EQ(b->dropped, ui::DragManager::Object()) << "the node gets what the drag carries";
    ui::DragManager::CancelDrag();
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"a", "b"}));
}

TEST_F(ExplorerDrag, TheEdgesScrollWhileThePointerStaysThere)
{
    for (int i = 0; i < 40; ++i)
        Add(b, 1, QString("filler %1").arg(i));
    b->Item->setExpanded(true);
    QApplication::processEvents();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    a->Select();
    const QPoint bottom = tree->viewport()->mapTo(tree.get(), QPoint(100, tree->viewport()->height() - 1));
    Over(tree.get(), bottom);
    const std::int32_t timer = tree->AutoScrollTimer();
    ASSERT_NE(timer, 0);
    EXPECT_FALSE(tree->AutoScrollUp());
    Over(tree.get(), bottom);
    EXPECT_EQ(tree->AutoScrollTimer(), timer) << "one timer at a time";
    // Ticks are called by hand instead of waiting for the timer; each moves the bar one step, so
    // two give 2.
    tree->AutoScrollTick(timer, 20, 0);
    tree->AutoScrollTick(timer, 20, 0);
    EXPECT_EQ(bar->value(), 2);
    // Near the upper edge the direction turns without a stop in between, and the old timer number
    // still works below.
    Over(tree.get(), tree->viewport()->mapTo(tree.get(), QPoint(100, 1)));
    EXPECT_TRUE(tree->AutoScrollUp());
    tree->AutoScrollTick(timer, 20, 0);
    EXPECT_EQ(bar->value(), 1);
    Over(tree.get(), tree->viewport()->mapTo(tree.get(), QPoint(100, 100)));
    EXPECT_EQ(tree->AutoScrollTimer(), 0);
    // Asks the timer list itself, since clearing the number alone would leave the callback
    // running.
    EXPECT_EQ(TBrakvelTimers::FindTimer(20, TTimerCallback(tree.get(), &TVuskTreeView::AutoScrollTick)), nullptr);
}

// The program's drag of a row takes the release from the control; the next click on a row's
// arrow still opens that row, the first click as any other.
TEST_F(ExplorerDrag, TheFirstClickOnAnArrowAfterADragOpensItsRow)
{
    Add(b, 1, "b1");
    QApplication::processEvents();
    ASSERT_FALSE(b->Item->isExpanded());
    QWidget* viewport = tree->viewport();
    const auto send = [viewport](QEvent::Type type, QPoint at) {
        // As Qt reports it, a move names no causing button, and after a release the button is no
        // longer held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    const QPoint caption = viewport->mapFrom(tree.get(), On(a1));
    // Sent events do not move the real pointer, so the drag code is given a position. The function
    // refers to locals of this test and is taken away again before they go.
    ui::SetCursorPosSource([&] { return viewport->mapToGlobal(caption); });
    // Pressed, moved a little as a hand does, dragged off the tree and let go where nothing takes it.
    send(QEvent::MouseButtonPress, caption);
    // Three pixels are too little to start a drag; leaving the tree by 50 pixels does.
    send(QEvent::MouseMove, caption + QPoint(3, 0));
    ASSERT_FALSE(ui::DragManager::Dragging());
    send(QEvent::MouseMove, caption + QPoint(tree->width() + 50, 0));
    ASSERT_TRUE(ui::DragManager::Dragging());
    send(QEvent::MouseButtonRelease, caption + QPoint(tree->width() + 50, 0));
    EXPECT_FALSE(ui::DragManager::Dragging());
    ui::SetCursorPosSource({});

    // Half an indentation left of the row is the middle of its arrow.
    const QPoint arrow = viewport->mapFrom(tree.get(), On(b, tree->indentation() / 2));
    send(QEvent::MouseButtonPress, arrow);
    send(QEvent::MouseButtonRelease, arrow);
    EXPECT_TRUE(b->Item->isExpanded());
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"a", "b"})) << "the drag moved nothing";
}

} // namespace
