// Two short fan programs: swapping the numbers of two fans, and putting every fan of the interface
// back to its factory address and group.
#include "devices/fans/ToolSubApp_Fans.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/SetupOutcome.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFansList.h"
#include "platform/sys/Beep.h"

namespace {

// The steps of the switch window's procedure.
namespace switchstep {
constexpr int Open = 0;
constexpr int Running = 1;
constexpr int Ending = 2;
constexpr int Close = 8;
} // namespace switchstep

constexpr unsigned BeepFrequency = 1000;
constexpr unsigned BeepMs = 200;

std::uint16_t ChosenNumber(const TVuskComboBox& choice)
{
    const int index = choice.GetItemIndex();
    if (index < 0 || index >= choice.Items().Count())
        return 0;
    bool ok = false;
    const int value = choice.Items().Strings(index).trimmed().toInt(&ok);
    return ok ? static_cast<std::uint16_t>(value) : 0;
}

} // namespace

void TToolSubApp_Fans::BeepWhenLent(const QWidget* panel) const
{
    // Another dialog still holds the panel: the installer hears it, the dialog opens all the same.
    if (panel->parentWidget() != Frame.get())
        sys::Beep(BeepFrequency, BeepMs);
}

void TToolSubApp_Fans::TellNotWritten(const QString& what) const
{
    if (!ToolApp->MayWrite())
        ToolApp->TellWriteRefused();
    else
        TellSetupBox(ToolApp->HostContainer, what, TSetupBox::Warning);
}

void TToolSubApp_Fans::ReadFansAgain(bool listAgain)
{
    // The fan shown may go with the list.
    Peripheral = nullptr;
    PeripheralChanged();
    if (ToolApp->Fans) {
        if (listAgain)
            ToolApp->Fans->Restart();
        else
            ToolApp->Fans->Clear();
    }
    PendingReads = {1, 1, 1, 0};
    // The choices must not name fans of the old list.
    FollowFanList();
}

void TToolSubApp_Fans::FollowSwitch()
{
    // The runner reads the program state after the write: 0 then means the controller is done.
    if (!SwitchUnderWay || ProgramState != ProgramEnded)
        return;
    SwitchUnderWay = false;
    // A swap done is not offered again: the fans of the next one are picked anew, also once the
    // list read again would find the old picks in it.
    for (TVuskComboBox* choice : {Frame->cbFanNr01, Frame->cbFanNr02}) {
        KeptFanPicks.erase(choice);
        choice->SetItemIndex(0);
    }
    TellSwitch(fantext::Text(fantext::Switched).arg(SwitchingFirst).arg(SwitchingSecond));
    ReadFansAgain(true);
}

void TToolSubApp_Fans::TellSwitch(const QString& text) const
{
    Frame->labSwitchState->setText(text);
    LogOutcome(text);
}

void TToolSubApp_Fans::LogOutcome(const QString& text) const
{
    // The fan frame's dialogs stand apart from the set-up window; the tool's host sits in it.
    LogSetupOutcome(ToolApp->HostContainer, text);
}

bool TToolSubApp_Fans::FanSwitchStep(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    const int before = SubFase;
    switch (SubFase) {
    case switchstep::Open: {
        BeepWhenLent(f.panSwitch);
        FillFanNumberChoice(f.cbFanNr01);
        FillFanNumberChoice(f.cbFanNr02);
        f.labSwitchState->clear();
        SwitchUnderWay = false;
        f.panSwitch->setEnabled(false);
        auto* host = new TfrmModal(Frame.get(), f.panSwitch, fantext::Text(fantext::Ok), fantext::Text(fantext::Cancel));
        Dialog = host;
        host->setWindowTitle(fantext::Text(fantext::SwitchCaption));
        host->AddResultButton(fantext::Text(fantext::Close), 1);
        SwitchButton = host->AddButton(fantext::Text(fantext::SwitchButton),
                                       [this](QObject* sender) { FanSwitchButtonClick(sender); });
        ShowDialog();
        SubFase = switchstep::Running;
        idle = false;
        [[fallthrough]];
    }
    case switchstep::Running: {
        if (!Dialog)
            break;
        FollowSwitch();
        const int first = f.cbFanNr01->GetItemIndex();
        const int second = f.cbFanNr02->GetItemIndex();
        SwitchButton->setEnabled(ProgramState == ProgramEnded && first != 0 && second != 0 && first != second);
        if (DialogResult != 0) {
            SubFase = switchstep::Close;
            idle = false;
        } else {
            f.panSwitch->setEnabled(true);
        }
        break;
    }
    case switchstep::Close:
        f.cbFanNr01->SetDroppedDown(false);
        f.cbFanNr02->SetDroppedDown(false);
        CloseDialog();
        SwitchButton = nullptr;
        NewSubTask = 0;
        return true;
    default: return false;
    }
    return SubFase != before && GiveWay();
}

void TToolSubApp_Fans::FanSwitchButtonClick(QObject* sender)
{
    if (!sender || sender != SwitchButton)
        return;
    TfrmRS485_VKR& f = *Frame;
    SwitchButton->setEnabled(false);
    const std::uint16_t first = ChosenNumber(*f.cbFanNr01);
    const std::uint16_t second = ChosenNumber(*f.cbFanNr02);
    const bool done =
        ToolApp->WriteParam(SwitchFirstProperty, Index(), first, TBaseToolApp::FlagsAtOnce) == TBaseToolApp::Done &&
        ToolApp->WriteParam(SwitchSecondProperty, Index(), second, TBaseToolApp::FlagsAtOnce) == TBaseToolApp::Done &&
        ToolApp->WriteParam(ProgramStateProperty, Index(), ProgramSwitch, TBaseToolApp::FlagsAtOnce) == TBaseToolApp::Done;
    if (done) {
        // The controller swaps them in its own time; a poll sent before this write does not count.
        SetProgramState(ProgramSwitch);
        SwitchingFirst = first;
        SwitchingSecond = second;
        SwitchUnderWay = true;
        f.labSwitchState->setText(fantext::Text(fantext::Switching).arg(first).arg(second));
    } else {
        TellSwitch(fantext::Text(fantext::SwitchRefused));
        TellNotWritten(fantext::Text(fantext::SwitchRefused));
    }
    // The next step disables it again once the runner sees the controller's program.
    if (SwitchButton)
        SwitchButton->setEnabled(true);
}

bool TToolSubApp_Fans::FanDefaultsStep(bool& idle)
{
    const int before = SubFase;
    switch (SubFase) {
    case switchstep::Open: {
        auto* host = new TfrmModal(Frame.get(), Frame->panDefaults, fantext::Text(fantext::Ok),
                                   fantext::Text(fantext::Cancel));
        Dialog = host;
        host->setWindowTitle(fantext::Text(fantext::DefaultsCaption));
        host->AddResultButton(fantext::Text(fantext::No), mrNo);
        host->AddResultButton(fantext::Text(fantext::Yes), mrYes);
        ShowDialog();
        SubFase = switchstep::Running;
        idle = false;
        break;
    }
    case switchstep::Running: {
        if (DialogResult == 0)
            break;
        const int answer = DialogResult;
        CloseDialog();
        if (answer == mrYes) {
            if (ToolApp->WriteParam(ProgramStateProperty, Index(), ProgramDefaults, TBaseToolApp::FlagsAtOnce) == TBaseToolApp::Done) {
                // No fan has its number any more: the list stays empty until they are addressed.
                ReadFansAgain(false);
                LogOutcome(fantext::Text(fantext::DefaultsSet));
                TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::DefaultsSet), TSetupBox::Message);
            } else {
                LogOutcome(fantext::Text(fantext::DefaultsRefused));
                TellNotWritten(fantext::Text(fantext::DefaultsRefused));
            }
        }
        SubFase = switchstep::Ending;
        idle = false;
        break;
    }
    case switchstep::Ending: NewSubTask = 0; return true;
    default: return false;
    }
    return SubFase != before && GiveWay();
}
