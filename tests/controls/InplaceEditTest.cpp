/*
 * Checks how an in-place editor shares input with the control that owns it. The editor is a child
 * of the window and is laid over the owner, which sits deeper inside. A key goes one of two ways:
 * it is handed to the owner, which records it in keys, or it stays with the editor and the owner's
 * OnKeyDown event hears of it, which the fixture records in events. Wheel turns, cancel mode and a
 * late second click are passed to the owner as well.
 */
#include "controls/InplaceEdit.h"
#include "platform/ui/KeyCodes.h"
#include "tests/controls/ControlHost.h"

#include <QClipboard>
#include <QWheelEvent>

#include <gtest/gtest.h>

using bkv::controls::inplaceedit::TBrakvelInplaceEdit;

namespace {

// An owner that writes down the keys it is handed and what else reaches it.
class OwnerControl : public TBrakvelControl {
public:
    using TBrakvelControl::TBrakvelControl;
    // Records without calling the base class, so a key handed over has no further effect in the
    // owner.
    void DoKeyDown(std::uint16_t& key, ui::TShiftState, bool) override { keys.push_back(key); }
    void DblClick() override { ++doubleClicks; }
    // Counts the turn and returns true, which reports it as handled.
    bool DoMouseWheel(ui::TShiftState, int, const QPoint&) override { return ++wheels, true; }
    void CancelMode(QObject* sender) override { cancelSender = sender; }
    std::vector<int> keys;
    int doubleClicks = 0, wheels = 0;
    QObject* cancelSender = nullptr;
};

class LockedEdit : public TBrakvelInplaceEdit {
public:
    using TBrakvelInplaceEdit::TBrakvelInplaceEdit;
    // Refuses all changes, whatever way they come: keys, clipboard or typing.
    bool EditCanModify() const override { return false; }
};

template <typename Edit = TBrakvelInplaceEdit>
struct EditFixture : ControlHost {
    EditFixture() : owner(new OwnerControl(root)), edit(new Edit(&window))
    {
        owner->SetBounds({5, 5, 105, 26});
        // The owner comes before the rectangle, because the rectangle is given in the owner's
        // coordinates.
        edit->SetOwnerControl(owner);
        edit->SetEditText("hello");
        edit->SetEditRect({0, 0, 100, 21});
        owner->OnKeyDown = TKeyEvent(this, &EditFixture::OwnerEvent);
    }
    // Hears the keys the editor keeps; those handed over end in the owner's own list.
    void OwnerEvent(rtl::TObject*, std::uint16_t& key, ui::TShiftState) { events.push_back(key); }

    OwnerControl* owner;
    Edit* edit;
    std::vector<int> events;
};

} // namespace

TEST(InplaceEdit, PlacedOverTheOwnerInTheWindowAndHiddenByAnEmptyRectangle)
{
    EditFixture f;
    // The owner sits at (5, 5) in its root and the root adds another (10, 20), so the editor has
    // to convert from owner to window coordinates.
    EXPECT_EQ(f.edit->geometry(), QRect(15, 25, 100, 21));
    EXPECT_TRUE(f.edit->Visible());
    EXPECT_FALSE(f.edit->hasFrame());
    // Left and right are both 40, so the width is zero. The editor hides and keeps its old
    // geometry and text.
    f.edit->Move({40, 40, 40, 60}, false);
    EXPECT_FALSE(f.edit->Visible()) << "an empty rectangle hides instead of showing nothing";
    EXPECT_EQ(f.edit->geometry(), QRect(15, 25, 100, 21));
    EXPECT_EQ(f.edit->text(), "hello");
}

TEST(InplaceEdit, KeysGoToTheOwnerAsTheTableSays)
{
    struct Case {
        const char* name;
        // The caret ends up where the selection stops, so a negative length puts it in front: from
        // 3 with length -3 selects the first three letters with the caret at 0.
        int cursor, selectFrom, selectLength; // selectLength 0: no selection
        int key;
        Qt::KeyboardModifiers mods;
        bool toOwner;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // An arrow or Home/End key leaves the editor when it has nothing left to do there: the caret
    // is at that end, with no selection or with all of it selected. A partial selection keeps the
    // key even at the end, since the key still has to drop the selection. Ctrl sends these keys
    // over from anywhere.
    const Case cases[] = {
        {"Right at the end", 5, 0, 0, Qt::Key_Right, none, true},
        {"Right, all selected", 5, 0, 5, Qt::Key_Right, none, true},
        {"Right, part selected to the end", 5, 2, 3, Qt::Key_Right, none, false},
        {"Right inside", 3, 0, 0, Qt::Key_Right, none, false},
        {"Ctrl+Right inside", 2, 0, 0, Qt::Key_Right, Qt::ControlModifier, true},
        {"End at the end", 5, 0, 0, Qt::Key_End, none, true},
        {"Left at the start", 0, 0, 0, Qt::Key_Left, none, true},
        {"Left, start selected into the text", 0, 3, -3, Qt::Key_Left, none, false},
        {"Left, all selected from the start", 0, 5, -5, Qt::Key_Left, none, true},
        {"Home inside", 2, 0, 0, Qt::Key_Home, none, false},
        {"Ctrl+Home inside", 2, 0, 0, Qt::Key_Home, Qt::ControlModifier, true},
        {"Tab", 2, 0, 0, Qt::Key_Tab, none, true},
        {"Shift+Tab", 2, 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, true},
        {"F10", 2, 0, 0, Qt::Key_F10, none, true},
        {"Shift+F10", 2, 0, 0, Qt::Key_F10, Qt::ShiftModifier, true},
        {"Alt+Tab", 2, 0, 0, Qt::Key_Tab, Qt::AltModifier, false},
        {"Escape", 2, 0, 0, Qt::Key_Escape, none, true},
        {"Page Up", 2, 0, 0, Qt::Key_PageUp, none, true},
        {"Down", 2, 0, 0, Qt::Key_Down, none, true},
        {"Insert", 2, 0, 0, Qt::Key_Insert, none, true},
        {"Ctrl+Delete", 2, 0, 0, Qt::Key_Delete, Qt::ControlModifier, true},
        {"Delete", 2, 0, 0, Qt::Key_Delete, none, false},
    };
    for (const Case& c : cases) {
        // A fresh pair for each case, so that the counts start at zero.
        EditFixture f;
        // Set before the selection, which moves the caret again.
        f.edit->setCursorPosition(c.cursor);
        if (c.selectLength != 0)
            f.edit->setSelection(c.selectFrom, c.selectLength);
        ControlHost::Key(f.edit, c.key, c.mods);
        // The two counts together prove that a key takes exactly one of the two ways.
        EXPECT_EQ(f.owner->keys.size(), c.toOwner ? 1u : 0u) << c.name;
        EXPECT_EQ(f.events.size(), c.toOwner ? 0u : 1u) << c.name << ": the owner's event hears what stays";
    }
}

TEST(InplaceEdit, F2TellsTheOwnerAndPutsTheCaretAtTheEnd)
{
    EditFixture f;
    f.edit->selectAll();
    ControlHost::Key(f.edit, Qt::Key_F2);
    // The code after F1 is that of F2. It stays with the editor, so it arrives through the event
    // and not in the owner's keys.
    EXPECT_EQ(f.events, std::vector<int>{ui::VK_F1 + 1});
    EXPECT_TRUE(f.owner->keys.empty());
    EXPECT_FALSE(f.edit->hasSelectedText());
    EXPECT_EQ(f.edit->cursorPosition(), 5);
}

TEST(InplaceEdit, EnterTogglesTheSelectionAndNeverInserts)
{
    EditFixture f;
    f.edit->selectAll();
    // The key carries a carriage return as its text, so a plain text field would be given
    // something to insert.
    ControlHost::Key(f.edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(f.edit->hasSelectedText());
    EXPECT_EQ(f.edit->cursorPosition(), 5);
    // With nothing selected, the same key selects the whole text again.
    ControlHost::Key(f.edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(f.edit->selectedText(), "hello");
    EXPECT_EQ(f.edit->text(), "hello");
}

TEST(InplaceEdit, NothingChangesTheTextWhileItMayNot)
{
    EditFixture<LockedEdit> f;
    // Gives both paste keys, Ctrl+V and Shift+Insert, something they could insert.
    QApplication::clipboard()->setText("zz");
    f.edit->setCursorPosition(2);
    ControlHost::Key(f.edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    ControlHost::Key(f.edit, Qt::Key_V, Qt::ControlModifier);
    // Selected so that cut and the typed letter would have something to remove.
    f.edit->selectAll();
    ControlHost::Key(f.edit, Qt::Key_X, Qt::ControlModifier);
    ControlHost::Key(f.edit, Qt::Key_A, Qt::NoModifier, "a");
    ControlHost::Key(f.edit, Qt::Key_Insert, Qt::ShiftModifier);
    // Puts the caret in front of a letter, so that Delete has something to take away.
    f.edit->setCursorPosition(1);
    ControlHost::Key(f.edit, Qt::Key_Delete);
    EXPECT_EQ(f.edit->text(), "hello");
    EXPECT_TRUE(f.edit->isReadOnly()) << "cut, paste and clear of the menu are off";

    // The counterpart: an editor that may change lets typing replace the selection, so the checks
    // above do not pass merely because keys never arrive.
    EditFixture open;
    open.edit->selectAll();
    ControlHost::Type(open.edit, "ab");
    EXPECT_EQ(open.edit->text(), "ab");
}

TEST(InplaceEdit, ClickTimeTurnsTheNextPressIntoOneDoubleClick)
{
    EditFixture f;
    const auto press = [&](quint64 time) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), f.edit->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The time is set by hand because the editor compares it with ClickTime; the test then
        // does not depend on how fast it runs.
        event.setTimestamp(time);
        QApplication::sendEvent(f.edit, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), f.edit->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(time + 1);
        QApplication::sendEvent(f.edit, &release);
    };
    const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
    // Stands for the time of a first click made before the editor appeared. A press one
    // millisecond inside the interval counts as its second half and resets ClickTime to 0, so the
    // later press is an ordinary one.
    f.edit->ClickTime = 100000;
    press(100000 + interval - 1);
    press(100000 + interval + 5000);
    EXPECT_EQ(f.owner->doubleClicks, 1);
    EXPECT_EQ(f.edit->ClickTime, 0u);
    f.edit->ClickTime = 200000;
    // Exactly one interval later is already too late; the limit itself is excluded.
    press(200000 + interval);
    EXPECT_EQ(f.owner->doubleClicks, 1) << "too late";
}

TEST(InplaceEdit, WheelAndCancelModeGoToTheOwner)
{
    EditFixture f;
    // An angle of 120 is one notch of an ordinary wheel.
    QWheelEvent wheel(QPointF(5, 5), f.edit->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.edit, &wheel);
    EXPECT_EQ(f.owner->wheels, 1);
    f.edit->CancelMode(&f.window);
    // The original sender is passed on, not the editor.
    EXPECT_EQ(f.owner->cancelSender, &f.window);
}
