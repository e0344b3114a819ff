// The fan test: the controller runs one fan, or all, at a target the installer sets. The dialog
// follows the controller both ways and stops the test when it closes.
#include "devices/fans/ToolSubApp_Fans.h"

#include "app/core/ModalHost.h"
#include "controls/VuskComboBox.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/TypedNumber.h"
#include "devices/tools/ToolApp_Tarn.h"

#include <QLabel>
#include <QSpinBox>

namespace {

// The steps of the test window's procedure.
namespace teststep {
// Open runs on into Sync within the same call, and Sync repeats until the dialog is answered or
// the test program ends. Close falls through to Stop, which repeats until its write is settled.
constexpr int Open = 0;
constexpr int Sync = 1;
constexpr int Close = 8;
constexpr int Stop = 9;
} // namespace teststep

// Read and write bits live in separate fields and overlap: 0x02 is ReadTarget in TestReadFlags but
// WriteFan in TestWriteFlags, so the two sets must not be mixed.
constexpr std::uint32_t ReadFan = 0x01;
constexpr std::uint32_t ReadTarget = 0x02;
constexpr std::uint32_t WriteProgram = 0x01;
constexpr std::uint32_t WriteFan = 0x02;
constexpr std::uint32_t WriteTarget = 0x04;
// Index 0 counts as no choice, index 1 as all fans, and single fan numbers start at index 2.
constexpr int AllFansItem = 1;

} // namespace

// Returns true only once the stop is written or refused for good; until then SubFase holds the
// place for the next call.
bool TToolSubApp_Fans::FanTestStep(bool& idle)
{
    const int before = SubFase;
    switch (SubFase) {
    case teststep::Open:
        TestOpen();
        SubFase = teststep::Sync;
        idle = false;
        TestSync(idle);
        break;
    case teststep::Sync: TestSync(idle); break;
    case teststep::Close:
        Frame->cbFanNr->SetDroppedDown(false);
        CloseDialog();
        // Set before the write, so that a stop still pending is tried again on the next call
        // without closing the dialog a second time.
        SubFase = teststep::Stop;
        [[fallthrough]];
    case teststep::Stop: {
        const int result = ToolApp->WriteParam(ProgramStateProperty, Index(), ProgramStop, TBaseToolApp::FlagsQueued);
        if (result == TBaseToolApp::Done)
            SetProgramState(ProgramStop);
        else if (result == TBaseToolApp::Failed && !ToolApp->MayWrite())
            ToolApp->TellWriteRefused(); // final: the test was never ours to stop
        else
            return SubFase != before && GiveWay();
        NewSubTask = 0;
        return true;
    }
    default: return false;
    }
    return SubFase != before && GiveWay();
}

void TToolSubApp_Fans::TestOpen()
{
    TfrmRS485_VKR& f = *Frame;
    BeepWhenLent(f.panTest);
    FillTestFanChoice();
    // Stays disabled until the first exchange is settled. TestSync takes that as the sign to use
    // TestFan and TestTarget instead of what the fields show.
    f.panTest->setEnabled(false);
    auto* host = new TfrmModal(Frame.get(), f.panTest, fantext::Text(fantext::Ok), fantext::Text(fantext::Cancel));
    Dialog = host;
    host->setWindowTitle(fantext::Text(fantext::TestCaption));
    host->AddResultButton(fantext::Text(fantext::Close), 1);
    ShowDialog();
    if (ProgramState == ProgramTest) {
        // The panel takes over the test that runs.
        TestReadFlags = ReadFan | ReadTarget;
        TestWriteFlags = 0;
    } else {
        // A new test starts with no fan chosen, while the target is read from the controller
        // first, so nothing here overwrites it.
        TestFan = 0;
        TestWriteFlags = WriteProgram | WriteFan;
        TestReadFlags = ReadTarget;
    }
}

void TToolSubApp_Fans::FillTestFanChoice()
{
    TVuskComboBox& choice = *Frame->cbFanNr;
    FillFanNumberChoice(&choice);
    choice.Items().InsertObject(AllFansItem, fantext::Text(fantext::AllFans), nullptr);
    choice.SetItemIndex(0);
}

// Gives 0 for no choice or for text that is not a number; an entry " 12 " gives 12.
std::uint16_t TToolSubApp_Fans::ChosenTestFan() const
{
    const TVuskComboBox& choice = *Frame->cbFanNr;
    const int index = choice.GetItemIndex();
    if (index <= 0)
        return 0;
    if (index == AllFansItem)
        return AllFans;
    return static_cast<std::uint16_t>(TypedNumberOr(choice.Items().Strings(index), 0));
}

// The reverse of ChosenTestFan: fan 0, or a number the list does not hold, selects item 0.
void TToolSubApp_Fans::SelectTestFan(std::uint16_t fan)
{
    TVuskComboBox& choice = *Frame->cbFanNr;
    if (fan == AllFans) {
        choice.SetItemIndex(AllFansItem);
        return;
    }
    int found = 0;
    for (int i = AllFansItem + 1; fan != 0 && i < choice.Items().Count(); ++i)
        if (TypedNumberOr(choice.Items().Strings(i), 0) == fan) {
            found = i;
            break;
        }
    choice.SetItemIndex(found);
}

// One pass takes the values wanted, tries the outstanding reads and then the writes. Only when
// both flag sets are empty does it compare wanted with known values and set the flags of the next
// round.
void TToolSubApp_Fans::TestSync(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    const bool dropped = f.cbFanNr->DroppedDown();
    std::uint16_t wantedFan = TestFan;
    std::uint16_t wantedTarget = TestTarget;
    if (f.panTest->isEnabled()) {
        // While the list is open its item is not yet a choice, so the last known fan stands.
        wantedFan = dropped ? TestFan : ChosenTestFan();
        // The controller's value is ten times the one shown: 35 in the field is written as 350,
        // and 350 read back shows 35.
        wantedTarget = static_cast<std::uint16_t>(f.edFanTarget->value() * 10);
    }
    TfrmRS485_VKR::ShowLamp(f.Label3, TestReadFlags & ReadTarget);
    TfrmRS485_VKR::ShowLamp(f.Label24, TestWriteFlags & WriteTarget);

    std::uint16_t value = 0;
    if ((TestReadFlags & ReadFan) &&
        ToolApp->DeviceParamRequest(TestFanProperty, Index(), value, TBaseToolApp::FlagsQueued) == TBaseToolApp::Done) {
        // An answer counts only if the user has not moved the choice meanwhile. With TestFan 3 and
        // 5 just picked, the answer is dropped and the comparison below sends 5.
        if (wantedFan == TestFan) {
            TestFan = value;
            if (!f.cbFanNr->DroppedDown())
                SelectTestFan(value);
        }
        TestReadFlags &= ~ReadFan;
    }
    if ((TestReadFlags & ReadTarget) &&
        ToolApp->DeviceParamRequest(TestTargetProperty, Index(), value, TBaseToolApp::FlagsQueued) == TBaseToolApp::Done) {
        if (wantedTarget == TestTarget) {
            TestTarget = value;
            // Only a change: the same value would put the cursor back while the engineer types.
            if (f.edFanTarget->value() != value / 10)
                f.edFanTarget->setValue(value / 10);
        }
        TestReadFlags &= ~ReadTarget;
    }
    // A write the user's level may not make is refused for good: it is not tried again.
    const auto written = [this](std::uint32_t property, std::uint16_t value) {
        // Results other than these two leave the flag set, so the same write is tried again in the
        // next pass.
        const int result = ToolApp->WriteParam(property, Index(), value, TBaseToolApp::FlagsQueued);
        return result == TBaseToolApp::Done || (result == TBaseToolApp::Failed && !ToolApp->MayWrite());
    };
    if ((TestWriteFlags & WriteFan) && written(TestFanProperty, wantedFan))
        TestWriteFlags &= ~WriteFan;
    if ((TestWriteFlags & WriteTarget) && written(TestTargetProperty, wantedTarget))
        TestWriteFlags &= ~WriteTarget;
    if ((TestWriteFlags & WriteProgram) && written(ProgramStateProperty, ProgramTest)) {
        // After a refused start ProgramState is not set to ProgramTest here, and the check below
        // then closes the dialog.
        if (ToolApp->LastResult == TBaseToolApp::Done)
            SetProgramState(ProgramTest);
        TestWriteFlags &= ~WriteProgram;
    }
    // Closing waits here too, so a change still being written is settled before the stop goes out.
    if (TestReadFlags != 0 || TestWriteFlags != 0)
        return;
    if (DialogResult != 0 || ProgramState != ProgramTest) {
        SubFase = teststep::Close;
        idle = false;
        return;
    }
    // The read-back only shows what changed elsewhere: while nobody sees the dialog it rests, and
    // the test still ends when the controller's program does.
    const bool readBack = InSight();
    if (wantedFan != TestFan) {
        TestFan = wantedFan;
        TestWriteFlags |= WriteFan;
    }
    // A value about to be written is not read back in the same round, as the old one could still
    // come in. With only the fan changed and the dialog in sight, the next round writes the fan
    // and reads the target.
    TestReadFlags = (TestReadFlags & ~ReadFan) | ((TestWriteFlags & WriteFan) || !readBack ? 0 : ReadFan);
    if (wantedTarget != TestTarget) {
        TestTarget = wantedTarget;
        TestWriteFlags |= WriteTarget;
    }
    TestReadFlags = (TestReadFlags & ~ReadTarget) | ((TestWriteFlags & WriteTarget) || !readBack ? 0 : ReadTarget);
    f.panTest->setEnabled(true);
}
