/*
 * Checks a box that lists groups of tasks as headings followed by their tasks, sorted by ID, and
 * runs a task when its row is clicked. The tests change groups and tasks directly and compare the
 * texts of the rows, because each change must reach the box by itself. Handlers in Runs record
 * which task they were called for. Groups and box refer to each other, so moving a group and
 * destroying the box are covered too.
 */
#include "ControlsTestSupport.h"

#include "controls/BrakvelTaskBox.h"
#include "platform/ui/KeyCodes.h"

#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Both recorders cast the sender to a task, because a group's handler is also called with the task
// concerned and not with the group.
struct Runs {
    void Task(rtl::TObject* sender) { ran.push_back(static_cast<TTaskItem*>(sender)->ID()); }
    void Group(rtl::TObject* sender) { groupRan.push_back(static_cast<TTaskItem*>(sender)->ID()); }
    // Sets the flag both ways, so an even task that was hidden comes back.
    void HideOdd(rtl::TObject* sender)
    {
        auto* task = static_cast<TTaskItem*>(sender);
        task->SetVisible(task->ID() % 2 == 0);
    }
    std::vector<int> ran;
    std::vector<int> groupRan;
};

std::vector<QString> Rows(const TBrakvelTaskBox& box)
{
    std::vector<QString> rows;
    for (int i = 0; i < box.Items().Count(); ++i)
        rows.push_back(box.Items()[i]);
    return rows;
}

// Without runs the task has no handler of its own, and unless its group has one it counts as
// disabled.
TTaskItem* AddTask(TTaskGroup& group, int id, const QString& caption, Runs* runs = nullptr)
{
    TTaskItem* task = group.AddTask(id);
    task->SetCaption(caption);
    if (runs)
        task->OnExecute = rtl::TNotifyEvent(runs, &Runs::Task);
    return task;
}

class TaskBoxTest : public ::testing::Test {
protected:
    // Groups and tasks are added out of ID order so that the sorting shows. The frame is removed
    // so that row 0 starts at the top of the viewport.
    void SetUp() override
    {
        box.setFrameShape(QFrame::NoFrame);
        box.resize(200, 300);
        server.SetCaption(QStringLiteral("Server"));
        terminal.SetCaption(QStringLiteral("Terminal"));
        AddTask(terminal, 2, QStringLiteral("t2"), &runs);
        AddTask(server, 5, QStringLiteral("s5"), &runs);
        AddTask(server, 1, QStringLiteral("s1"), &runs);
        terminal.SetTaskBox(&box);
        server.SetTaskBox(&box);
        box.show();
    }
    // The cursor source is set through a free function and would otherwise carry over into the
    // next test.
    void TearDown() override { ui::SetCursorPosSource({}); }
    QPoint RowPoint(int row) const { return QPoint(50, row * box.ItemHeight() + 5); }

    // Members are destroyed in reverse order, so the groups go while the box still exists.
    TBrakvelTaskBox box;
    TTaskGroup server{10};
    TTaskGroup terminal{800};
    Runs runs;
    CursorAt cursor;
};

TEST_F(TaskBoxTest, GroupsAndTheirTasksAreListedInIdOrder)
{
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "s5", "Terminal", "t2"}));
    AddTask(server, 3, QStringLiteral("s3"));
    AddTask(server, 3, QStringLiteral("s3b")); // an equal ID goes after
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "s3", "s3b", "s5", "Terminal", "t2"}));
    EXPECT_EQ(box.FindInsertIndex(&server), -1);
}

TEST_F(TaskBoxTest, HiddenTasksAndGroupsLoseTheirRows)
{
    // Tasks() keeps the order of adding, so index 0 is s5 although s1 is listed first.
    server.Tasks()[0]->SetVisible(false);
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "Terminal", "t2"}));
    terminal.Tasks()[0]->SetVisible(false); // its last visible task: the heading goes too
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1"}));
    server.SetVisible(false);
    EXPECT_TRUE(Rows(box).empty());
    // Showing the group again leaves s5 hidden, as the task's own flag is kept apart from the
    // group's.
    server.SetVisible(true);
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1"}));
}

TEST_F(TaskBoxTest, LeftClickRunsTheGroupHandlerThenTheTasks)
{
    server.OnExecute = rtl::TNotifyEvent(&runs, &Runs::Group);
    ClickAt(cursor, box.viewport(), RowPoint(2)); // s5
    ClickAt(cursor, box.viewport(), RowPoint(0)); // a heading does nothing
    EXPECT_EQ(runs.ran, (std::vector<int>{5}));
    // Holds the ID of the clicked task, 5, and not the group's own ID, 10.
    EXPECT_EQ(runs.groupRan, (std::vector<int>{5}));
}

TEST_F(TaskBoxTest, RightClicksKeysAndDisabledTasksDoNothing)
{
    ClickAt(cursor, box.viewport(), RowPoint(1), Qt::RightButton);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) {
        // Sent straight to the box, so the outcome does not depend on which widget has the focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(box.GetItemIndex(), -1);
    server.Tasks()[1]->SetEnabled(false); // s1
    ClickAt(cursor, box.viewport(), RowPoint(1));
    EXPECT_TRUE(runs.ran.empty());
}

TEST_F(TaskBoxTest, TasksWithoutHandlersAreGreyAndInert)
{
    TTaskItem* bare = AddTask(terminal, 4, QStringLiteral("t4"));
    EXPECT_FALSE(bare->IsEnabled());
    EXPECT_EQ(Rows(box).back(), QStringLiteral("t4"));
    // Row 5 is t4: two headings and three tasks come before it.
    ClickAt(cursor, box.viewport(), RowPoint(5));
    EXPECT_TRUE(runs.ran.empty());

    // Headings are green; task rows are never drawn selected.
    box.ui::TListBox::SetItemIndex(1);
    const QImage image = box.viewport()->grab().toImage();
    // Sampled near the right edge, clear of the short captions. The second point lies in row 1,
    // which was just selected through the base class and must still be white.
    EXPECT_EQ(image.pixelColor(195, 2), QColor(146, 192, 31));
    EXPECT_EQ(image.pixelColor(195, box.ItemHeight() + 2), QColor(Qt::white));
}

TEST_F(TaskBoxTest, CaptionsReachTheirRowsAtOnce)
{
    server.Tasks()[0]->SetCaption(QStringLiteral("five"));
    EXPECT_EQ(Rows(box)[2], QStringLiteral("five"));
    // A caption set while the task is hidden is stored but must not bring its row back.
    server.Tasks()[0]->SetVisible(false);
    server.Tasks()[0]->SetCaption(QStringLiteral("hidden"));
    EXPECT_EQ(server.Tasks()[0]->Caption(), QStringLiteral("hidden"));
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "Terminal", "t2"}));
}

TEST_F(TaskBoxTest, GroupMovedToASecondBoxLeavesTheFirst)
{
    TBrakvelTaskBox second;
    server.SetTaskBox(&second);
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Terminal", "t2"}));
    EXPECT_EQ(Rows(second), (std::vector<QString>{"Server", "s1", "s5"}));
    EXPECT_EQ(box.Groups(), (std::vector<TTaskGroup*>{&terminal}));
    // Detaching empties the second box before it is destroyed at the end of this test.
    server.SetTaskBox(nullptr);
    EXPECT_TRUE(Rows(second).empty());
}

TEST_F(TaskBoxTest, SetGroupMovesATaskWithoutFreeingIt)
{
    TTaskItem* moved = server.Tasks()[0]; // s5
    moved->SetGroup(&terminal);
    EXPECT_EQ(moved->Group(), &terminal);
    EXPECT_EQ(server.Tasks().Count(), 1);
    // The task is appended to the new group's list, after t2. Its row also comes last there, but
    // because 5 is greater than 2.
    EXPECT_EQ(terminal.Tasks()[1], moved);
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "Terminal", "t2", "s5"}));
}

TEST_F(TaskBoxTest, UpdateHandlersRunAtIdleWhileTheBoxShows)
{
    terminal.OnUpdate = rtl::TNotifyEvent(&runs, &Runs::HideOdd);
    AddTask(terminal, 3, QStringLiteral("t3"));
    box.UpdateTasks();
    // The handler hides t3 alone: s1 and s5 are odd too, but it was set on the terminal group and
    // not on theirs.
    EXPECT_EQ(Rows(box), (std::vector<QString>{"Server", "s1", "s5", "Terminal", "t2"}));
    terminal.Tasks()[1]->SetVisible(true);
    // The loop goes idle while it waits for the timer, and the idle call updates again.
    QTimer::singleShot(20, [] {});
    // Blocks until an event arrives; the timer above makes sure that one does.
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(terminal.Tasks()[1]->Visible());
}

// Here the group outlives the box, the reverse of the fixture's order, so the box has to clear the
// group's pointer when it goes.
TEST(TaskBoxLifetime, DestroyedBoxDetachesItsGroups)
{
    TTaskGroup group(1);
    group.AddTask(1);
    {
        TBrakvelTaskBox box;
        group.SetTaskBox(&box);
        EXPECT_EQ(group.TaskBox(), &box);
    }
    EXPECT_EQ(group.TaskBox(), nullptr);
    group.Tasks()[0]->SetVisible(false); // would reach the gone box otherwise
}

} // namespace
