/*
 * Drives the memo editor that opens over the alarm grid and checks which ways of closing it keep
 * the typed text. The editing call runs its own event loop and returns when the memo closes, so
 * the input is queued on a zero timer before the call and acts from inside that loop. The outcome
 * is then read from the returned flag, the grid's edit state and the alarm's memo.
 */
#include "EditorFoldersFixture.h"

#include "defeditor/model/FlaggedRow.h"
#include "localdb/DefAlarm.h"
#include "platform/ui/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

// The memo editor over the alarm grid of application 5, whose alarm 41 has the memo "old".
class EditorMemoEditor : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        // Inserted before Load so that the loaded alarms include it. Its version range, 0 to
        // 0xFFFFFFFF, spans every 32-bit version.
        sysDB->ExecSQL(QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level,"
                                      " FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd) VALUES"
                                      " (41, 1.0, 2.0, 5, 0, 7, 20, 0, 0, 0, 4294967295)"));
        sysDB->Alarms->Load();
        window->show();
        Select(AppNode(5)->AlarmsNode());
        grid = window->grdAlarms;
        memo = window->txtAppMemo;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TFlaggedRow*>(grid->GetRowObject(r));
                row && TAlarmsInfoList::AlarmOf(*row).ID == 41) {
                alarm = row;
                grid->SetRow(r);
            }
        // A fatal failure in SetUp keeps the test body from running, so the cases use alarm
        // without testing it.
        ASSERT_NE(alarm, nullptr);
        alarm->Memo[0] = QStringLiteral("old");
    }

    // Runs the memo over the grid; `inside` acts while it is open. A memo still open after the
    // time limit is closed so that a failing case cannot hang the run.
    bool RunOverGrid(const std::function<void()>& inside)
    {
        // Both timers must be set before the call, since nothing after it runs until the memo
        // closes. Each has a context object, and Qt drops the timer when that object is destroyed.
        QTimer::singleShot(0, window.get(), inside);
        QTimer::singleShot(15000, memo, [this] { memo->hide(); });
        return window->EditMemoOverGrid(grid);
    }
    void Type(const QString& text) { memo->insertPlainText(text); }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        // sendEvent delivers at once, so a caller can test the memo's visibility right after the
        // key.
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(memo, &event);
    }
    void PressOn(QWidget* target, const QPoint& at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    TVuskDrawGrid* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    TFlaggedRow* alarm = nullptr;
};

TEST_F(EditorMemoEditor, ItsKeysAndThePressesOutsideDecideWhatIsKept)
{
    struct TCase {
        const char* name;
        std::function<void()> inside;
        bool kept;
    };
    // Escape acts on the press and F10 on the release. F10 reports a kept change just when
    // something was typed.
    const TCase cases[] = {
        {"Escape after typing", [&] { Type(QStringLiteral("x")); Key(QEvent::KeyPress, Qt::Key_Escape); }, false},
        {"F10 alone", [&] { Type(QStringLiteral("x")); Key(QEvent::KeyRelease, Qt::Key_F10); }, true},
        {"F10 with nothing typed", [&] { Key(QEvent::KeyRelease, Qt::Key_F10); }, false},
        {"a press outside",
         [&] {
             Type(QStringLiteral("x"));
             PressOn(grid->viewport(), QPoint(2, 2));
         },
         true},
        {"focus loss",
         [&] {
             Type(QStringLiteral("x"));
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(memo, &out);
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the row edit that a kept case leaves behind; otherwise the check of the edit state
        // would see the previous case's edit.
        grid->CancelEdit();
        ASSERT_EQ(grid->EditState(), 0);
        EXPECT_EQ(RunOverGrid(c.inside), c.kept);
        EXPECT_FALSE(memo->isVisible());
        EXPECT_EQ(grid->EditState() != 0 && grid->RowModified(), c.kept) << "a kept change is an edit of the row";
    }
}

TEST_F(EditorMemoEditor, ModifiersButtonsAndPressesInsideKeepItOpen)
{
    QStringList stillOpen;
    const bool kept = RunOverGrid([&] {
        Type(QStringLiteral("x"));
        // The modifiers are noted in hexadecimal: Shift is 2000000, Control 4000000 and Alt
        // 8000000.
        for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Key(QEvent::KeyRelease, Qt::Key_F10, modifier);
            if (memo->isVisible())
                stillOpen << QString::number(modifier, 16);
        }
        // The handler is called directly because a QKeyEvent cannot carry a mouse button.
        std::uint16_t f10 = ui::VK_F10;
        window->txtAppMemoKeyUp(f10, {ui::ssLeft});
        if (memo->isVisible())
            stillOpen << QStringLiteral("button");
        PressOn(memo->viewport(), QPoint(3, 3));
        if (memo->isVisible())
            stillOpen << QStringLiteral("inside");
        // This point lies one pixel past the right side and one above the top, and still counts as
        // inside.
        window->txtAppMemoMouseDown(ui::mbLeft, {}, memo->width(), -1);
        if (memo->isVisible())
            stillOpen << QStringLiteral("on the edge");
        Key(QEvent::KeyRelease, Qt::Key_F10);
    });
    EXPECT_EQ(stillOpen, (QStringList{QStringLiteral("2000000"), QStringLiteral("4000000"), QStringLiteral("8000000"),
                                      QStringLiteral("button"), QStringLiteral("inside"), QStringLiteral("on the edge")}));
    EXPECT_TRUE(kept);
}

TEST_F(EditorMemoEditor, TheMemoCellTakesTheEditedTextOnlyWhenKept)
{
    TVuskColumn* memoColumn = grid->FindColumnById(2100);
    QTimer::singleShot(0, window.get(), [&] {
        // Without the selection the typed text would be added to "old" instead of replacing it.
        memo->selectAll();
        Type(QStringLiteral("new"));
        Key(QEvent::KeyRelease, Qt::Key_F10);
    });
    window->grdAlarmsEditButtonClick(grid, memoColumn, alarm);
    EXPECT_EQ(alarm->Memo[0], QStringLiteral("new"));
    EXPECT_EQ(alarm->MemoModified[0], 0.0);
    // The memo is inset by 32 pixels at the left, top and right and has a fixed height: a grid 600
    // wide gives a memo 536 wide.
    EXPECT_EQ(memo->geometry(), QRect(grid->geometry().topLeft() + QPoint(32, 32), QSize(grid->width() - 64, 240)));

    QTimer::singleShot(0, window.get(), [&] {
        Type(QStringLiteral("lost"));
        Key(QEvent::KeyPress, Qt::Key_Escape);
    });
    window->grdAlarmsEditButtonClick(grid, memoColumn, alarm);
    EXPECT_EQ(alarm->Memo[0], QStringLiteral("new"));
}

TEST_F(EditorMemoEditor, TheLoopEndsWithTheWindowOrItsMainWindowDisabled)
{
    window->setEnabled(false);
    EXPECT_FALSE(window->RunInplaceMemo(QRect(10, 10, 200, 100))) << "ends at once";
    window->setEnabled(true);
    memo->hide();

    TfrmAppSetup* running = window.get();
    const bool kept = RunOverGrid([&] {
        Type(QStringLiteral("x"));
        // Destroys the window while its own call is still on the stack, so that call has to return
        // false without using its members again.
        window.reset();
    });
    EXPECT_FALSE(kept);
    EXPECT_NE(running, nullptr);
    EXPECT_EQ(window, nullptr);
}

TEST_F(EditorMemoEditor, AGridInsertingARowKeepsInsertingWithTheRowMarkedModified)
{
    grid->NewRow(true);
    ASSERT_EQ(grid->EditState(), 2);
    // Cleared first, so that the modified mark found at the end comes from the kept memo. State 2
    // is the inserting state, which must survive.
    grid->SetRowModified(false);
    EXPECT_TRUE(RunOverGrid([&] {
        Type(QStringLiteral("x"));
        Key(QEvent::KeyRelease, Qt::Key_F10);
    }));
    EXPECT_EQ(grid->EditState(), 2);
    EXPECT_TRUE(grid->RowModified());
    grid->CancelEdit();
}
