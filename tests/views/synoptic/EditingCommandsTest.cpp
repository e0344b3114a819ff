// Delete, copy, paste and undo on the demo picture against the fake server: every command leaves
// the server's records as the view shows them.
#include "SynopticFixtures.h"

#include "client/FormsList.h"
#include "client/VuskClientTables.h"
#include "platform/ui/KeyCodes.h"
#include "demo/server/FakeFormRecords.h"
#include "demo/server/FakeFrames.h"
#include "demo/server/FakeTables.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"

#include <optional>

namespace {

using fake::DemoInstallation;

const ui::TShiftState CtrlDown = ui::TShiftState().Include(ui::ssCtrl);

// Fixture for tests that change the picture. It starts from an opened form in design mode with the
// server's table keeping writes, so a test can compare the client's record, read through Objects,
// with the server's record, read through ServerLines.
class EditingCommands : public SynopticView {
protected:
    void SetUp() override
    {
        SynopticView::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // steps below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // ServerLines reads this table's records, so the client's writes have to end up in them;
        // otherwise the waits for changed lines would run out.
        plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
        Open(PictureForm());
        // The tests read controls and records at once, so the fixture goes on only after the
        // picture has been shown, or fails after 5 seconds.
        ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
        panel.show();
        visual->setGeometry(0, 0, 820, 520);
        PumpFor(50);
        visual->DesignMode = true;
    }
    TObjectsPerFormExList& Objects() const { return *visual->ViewInfo()->Objects; }
    // Stands in for a click: it sets the target the commands act on and shows the resizers, but
    // adds no undo entry and leaves PressedCell alone.
    void Select(TVisuBase* control)
    {
        visual->CurrentResizer->SetTarget(control);
        visual->Resizers->SetVisible(true);
    }
    // Calls the root control's key handler directly, so neither window focus nor Qt's event
    // delivery plays a part in the outcome.
    void Key(std::uint16_t key, ui::TShiftState shift = NoKeys) { visual->RootControl->DoKeyDown(key, shift); }
    // The lines the server keeps for an object; none when it has no such record.
    std::optional<QString> ServerLines(std::uint32_t id)
    {
        // The first word of a record's payload is compared with the object id, and the child with
        // id 2 holds the lines as UTF-8. A record without such a child gives no lines either.
        for (const fake::TreeNode& record : plant.Tables().Records(fake::ObjectsPerFormTable))
            if (fake::PayloadWord(record, 0) == id)
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 2)
                        return QString::fromUtf8(child.payload);
        return std::nullopt;
    }
    // Waits until the server and the view hold the same lines for the record.
    bool Settled(std::uint32_t id, const QString& lines)
    {
        // The record is looked up again at each poll, because it may not exist yet or may be
        // replaced while messages are handled. The whole text is compared, so the order of the
        // lines counts as well.
        return PumpUntil([&] {
            TObjectPerFormRecord* record = Objects().FindByID(static_cast<std::int32_t>(id));
            return record && record->Properties.CommaText() == lines && ServerLines(id) == lines;
        }, 5000);
    }
    // Keeps the order of the client's list; the tests rely on a newly made record being the last
    // one.
    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < Objects().Count(); ++i)
            ids.push_back(Objects().RecordAt(i)->ID);
        return ids;
    }
    TVisuParList* List() const
    {
        return dynamic_cast<TVisuParList*>(visual->FindControl(DemoInstallation::ParListObjectID));
    }
};

} // namespace

TEST_F(EditingCommands, UndoWithAnEmptyJournalDoesNothing)
{
    // Drops the frames that opening the form caused, so that a frame found below can only come
    // from the two undo commands.
    server.ClearReceived();
    Key('Z', CtrlDown);
    visual->mnuUndoClick();
    PumpFor(50);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
}

// Deleting a cell is a change of the list's own record, not the removal of a record: the list
// control stays the same object, and undo writes its earlier lines back.
TEST_F(EditingCommands, ADeletedListCellComesBackWithTheListsOldLines)
{
    TVisuParList* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CellCount(), 2);
    const std::uint32_t id = DemoInstallation::ParListObjectID;
    const QString before = Objects().FindByID(id)->Properties.CommaText();
    // As a press on the cell leaves it: the list's current cell, and the selection.
    list->PressedCell = list->Cell(1);
    Select(list->Cell(1));
    Key(ui::VK_DELETE);
    EXPECT_EQ(List(), list);
    EXPECT_EQ(list->CellCount(), 1);
    ASSERT_EQ(visual->UndoList().back().Kind, 1);
    EXPECT_EQ(visual->CurrentResizer->Target, nullptr);
    EXPECT_TRUE(visual->panProp->isHidden());
    // Undo has to wait for this write. Until it arrives the server still holds the old lines, and
    // the check after the undo could pass without the undo having reached the server.
    ASSERT_TRUE(PumpUntil([&] { return ServerLines(id) && ServerLines(id)->contains(QStringLiteral("CellCount=1")); },
                          5000));

    Key('Z', CtrlDown);
    EXPECT_TRUE(Settled(id, before)) << ServerLines(id).value_or(QString()).toStdString();
    EXPECT_EQ(list->CellCount(), 2);
    // Undo uses up its entry and records none of its own.
    EXPECT_TRUE(visual->UndoList().empty());
}

// The inner control is selected, but the record that goes is the balloon's. The entry has Kind 4,
// unlike the Kind 1 of a changed record, and undoing it adds a record under a new id with the same
// lines.
TEST_F(EditingCommands, DeletingABalloonsInnerControlDeletesTheBalloonAndUndoMakesItAnew)
{
    auto* balloon = dynamic_cast<TVisuBalloon*>(visual->FindControl(DemoInstallation::BalloonObjectID));
    ASSERT_TRUE(balloon && balloon->Child());
    const QString lines = Objects().FindByID(DemoInstallation::BalloonObjectID)->Properties.CommaText();
    Select(balloon->Child());
    Key(ui::VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return visual->FindControl(DemoInstallation::BalloonObjectID) == nullptr; }, 5000));
    EXPECT_FALSE(ServerLines(DemoInstallation::BalloonObjectID));
    ASSERT_EQ(visual->UndoList().back().Kind, 4);

    // Taken after the delete, so the undo has to make the count grow by exactly one.
    const std::vector<std::int32_t> before = Ids();
    Key('Z', CtrlDown);
    ASSERT_TRUE(PumpUntil([&] { return Ids().size() == before.size() + 1; }, 5000));
    const std::int32_t made = Ids().back();
    EXPECT_NE(made, static_cast<std::int32_t>(DemoInstallation::BalloonObjectID));
    EXPECT_NE(dynamic_cast<TVisuBalloon*>(visual->FindControl(made)), nullptr);
    EXPECT_TRUE(Settled(static_cast<std::uint32_t>(made), lines));
}

// Two entries name record 1: a move, then a delete. Undoing the delete brings the object back
// under another id, so the older entry must be switched to that id or the second undo would look
// for a record that no longer exists.
TEST_F(EditingCommands, AnOlderChangeIsUndoneUnderTheIdTheUndoneDeleteGave)
{
    TVisuBase* value = visual->FindControl(1);
    ASSERT_NE(value, nullptr);
    const QString original = Objects().FindByID(1)->Properties.CommaText();
    Select(value);
    value->SetLeftPx(value->GetLeft() + 30);
    visual->ControlResized(value);
    ASSERT_TRUE(PumpUntil([&] { return ServerLines(1) != original; }, 5000));
    const QString moved = Objects().FindByID(1)->Properties.CommaText();
    Select(value);
    visual->mnuDeleteControlClick();
    ASSERT_TRUE(PumpUntil([&] { return !ServerLines(1); }, 5000));

    visual->mnuUndoClick();
    ASSERT_TRUE(PumpUntil([&] { return Ids().back() != 1 && visual->FindControl(Ids().back()); }, 5000));
    const std::int32_t made = Ids().back();
    // The object returns as it was when deleted, so with the moved position and not the original
    // one.
    EXPECT_TRUE(Settled(static_cast<std::uint32_t>(made), moved));
    ASSERT_EQ(visual->UndoList().size(), 1u);
    EXPECT_EQ(visual->UndoList().back().RecordID, made);

    visual->mnuUndoClick();
    EXPECT_TRUE(Settled(static_cast<std::uint32_t>(made), original));
    // The move took Left from 132 to 162; the second undo brings it back to 132.
    EXPECT_EQ(visual->FindControl(made)->GetLeft(), 132);
}

TEST_F(EditingCommands, PastesGoBesideTheCopyOrToThePressPointAndForgetAFreedCopy)
{
    TVisuBase* value = visual->FindControl(1);
    ASSERT_NE(value, nullptr);
    Select(value);
    Key('C', CtrlDown);
    ASSERT_EQ(visual->CopySource(), value);
    const std::vector<std::int32_t> before = Ids();
    Key('V', CtrlDown);
    // With Ctrl held, key code 118 must paste just as 'V' does: the wait below is for two more
    // records, one for each key press.
    Key(118, CtrlDown);
    ASSERT_TRUE(PumpUntil([&] { return Ids().size() == before.size() + 2; }, 5000));
    // Both pastes are placed from the copied control and not from each other, so the two new
    // records share one position, 10 to the right of it and 10 below.
    for (std::size_t i = before.size(); i < before.size() + 2; ++i) {
        const rtl::TStringList& lines = Objects().FindByID(Ids()[i])->Properties;
        EXPECT_EQ(lines.Values(QStringLiteral("Left")), QString::number(value->GetLeft() + 10));
        EXPECT_EQ(lines.Values(QStringLiteral("Top")), QString::number(value->GetTop() + 10));
        // Picks the last two undo entries in step with the new records: the first pass reads the
        // entry at size - 2, the second the one at size - 1.
        EXPECT_EQ(visual->UndoList()[visual->UndoList().size() - 2 + (i - before.size())].Kind, 0);
    }

    // The menu's paste takes the last press on the picture, moved by the scroll position.
    visual->RootControl->MouseDownPoint = QPoint(300, 100);
    // The press was at x 300, so a scroll of 7 must store Left as 300 + 7 = 307.
    visual->Background->ScrollX = 7;
    visual->mnuPasteClick();
    visual->Background->ScrollX = 0;
    ASSERT_TRUE(PumpUntil([&] { return Ids().size() == before.size() + 3; }, 5000));
    EXPECT_EQ(Objects().FindByID(Ids().back())->Properties.Values(QStringLiteral("Left")), QStringLiteral("307"));

    // Copied, then deleted: the next paste has nothing to read.
    Select(value);
    visual->mnuDeleteControlClick();
    ASSERT_TRUE(PumpUntil([&] { return visual->FindControl(1) == nullptr; }, 5000));
    // The copy is held as a pointer to the control, so it has to be cleared when the control is
    // freed, or the two pastes below would read freed memory.
    EXPECT_EQ(visual->CopySource(), nullptr);
    Key('V', CtrlDown);
    visual->mnuPasteClick();
}

TEST_F(EditingCommands, EscWhileCroppingPutsTheStoredCropBack)
{
    TFormsRecord* form = PictureForm();
    form->Properties.SetValue(QStringLiteral("CropFromX"), QStringLiteral("4"));
    form->Properties.SetValue(QStringLiteral("CropToX"), QStringLiteral("400"));
    ASSERT_NE(visual->Background->Picture, nullptr);
    visual->imgCropClick();
    ASSERT_TRUE(visual->Background->IsCropping());
    // Differs from the 4 in the form's lines, so the value after Esc shows which of the two was
    // taken.
    visual->Background->SetCropFromX(40);
    Key(ui::VK_ESCAPE);
    EXPECT_EQ(visual->Background->GetCropFromX(), 4);
    EXPECT_EQ(visual->CurrentResizer->Target, nullptr);
    EXPECT_FALSE(visual->Resizers->Visible);
}

TEST_F(EditingCommands, UndoingFormKeysSendsTheOldLinesAndRemovesTheAddedKeys)
{
    TFormsRecord* form = PictureForm();
    const QString before = form->Properties.CommaText();
    // The form must start without the crop key. Only then does saving add it, and only then does
    // undo have to remove a key instead of restoring an old value.
    ASSERT_LT(form->Properties.IndexOfName(QStringLiteral("CropFromX")), 0);
    visual->Background->SetCropFromX(10);
    visual->Background->SetCropFromY(10);
    visual->Background->SetCropToX(300);
    visual->Background->SetCropToY(200);
    visual->SaveFormProperties(visual->Background);
    ASSERT_EQ(form->Properties.Values(QStringLiteral("CropToX")), QStringLiteral("300"));
    // Leaves out the frames of the save itself, so front() below returns what the undo sent.
    server.ClearReceived();
    visual->mnuUndoClick();
    EXPECT_EQ(form->Properties.CommaText(), before);
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('t', 44).empty(); }, 5000));
    const QByteArray removed = server.ReceivedWith('t', 44).front().payload;
    for (const char* key : {"CropFromX", "CropFromY", "CropToX", "CropToY"})
        EXPECT_TRUE(removed.contains(key)) << key;
    // Checked without a further wait, so this frame must have arrived by the time the one with the
    // removed keys has.
    ASSERT_FALSE(server.ReceivedWith('t', 41).empty());
    rtl::TStringList sent;
    // The lines sit between the first 15 bytes of the payload and its last byte, so both ends are
    // cut off before parsing.
    sent.SetCommaText(QString::fromUtf8(server.ReceivedWith('t', 41).front().payload.mid(15).chopped(1)));
    rtl::TStringList old;
    old.SetCommaText(before);
    // Both texts went through SetCommaText, so the items are compared and a difference in quoting
    // does not matter.
    EXPECT_EQ(sent.Items(), old.Items());
}

TEST_F(EditingCommands, AnEntryThatCannotBeCarriedOutIsDroppedAndTheOlderOneUndone)
{
    TVisuParList* list = List();
    ASSERT_NE(list, nullptr);
    TVisuBase* value = visual->FindControl(1);
    const QString original = Objects().FindByID(1)->Properties.CommaText();
    Select(value);
    value->SetLeftPx(value->GetLeft() + 30);
    visual->ControlResized(value);
    ASSERT_TRUE(PumpUntil([&] { return ServerLines(1) != original; }, 5000));
    // An addition whose control is a cell of a list, as a list's cell drop records it.
    list->Cell(0)->ObjectID = 4242;
    TObjectPerFormRecord probe;
    probe.ID = 4242;
    visual->PushUndo(0, &probe);
    // And one whose record is gone.
    probe.ID = 4343;
    visual->PushUndo(1, &probe);
    // From oldest to newest: the move of object 1, the addition of 4242, the change of 4343. Undo
    // works from the newest end.
    ASSERT_EQ(visual->UndoList().size(), 3u);

    // Each click drops one entry that cannot be carried out, so two clicks bring the list from
    // three entries to one, and the third click reaches the move.
    visual->mnuUndoClick();
    visual->mnuUndoClick();
    // The cell carrying id 4242 must not be deleted as if it were an added control of the picture.
    EXPECT_EQ(list->CellCount(), 2);
    ASSERT_EQ(visual->UndoList().size(), 1u);
    visual->mnuUndoClick();
    EXPECT_TRUE(Settled(1, original));
    // Takes the made-up id off the cell again before the fixture is torn down.
    list->Cell(0)->ObjectID = 0;
}
