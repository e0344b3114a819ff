// The alarm screen's terminal alarm settings: the alarm configuration of a terminal with its
// signalling window and auto-remove minutes, read from and written to the server, or the line of
// one alarm.
#include "apps/alarms/FormAlarms.h"

#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelTimeSelector.h"
#include "gfx/TabSet.h"

#include <QApplication>

namespace {

// Result of the extra button that the dialog gets when opened for one alarm. The terminal settings
// are not written in that mode, so this result leads to no save.
constexpr int ExitResult = 2;
// 1440 minutes is 24 hours.
constexpr std::uint16_t DefaultAutoRemoveMinutes = 1440;

} // namespace

// Surrounding blanks are allowed: " 90 " gives 90, and "65535" is the largest number taken.
// "65536", "-5", "1.5" and an empty text all give the default of 1440, while "0" is a valid number
// and stays 0.
std::uint16_t AutoRemoveMinutesOf(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    // A text that is no whole number the server's 16-bit field can carry counts as no number.
    return ok && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : DefaultAutoRemoveMinutes;
}

// Tells whether the terminal's configuration has a line for this alarm. The answer is set to false
// first, so the early return for a missing item, session, parameter client or terminal list means
// no.
void TfrmAlarms::CanSetupAlarm(TAlarmExItem* item, bool& allowed)
{
    allowed = false;
    TVuskClient* session = SelectedSession();
    if (!item || !session || !session->ParametersClient || !session->Terminals)
        return;
    // Every line of the terminal is searched (filter 0), as the dialog's search for the line does.
    TAlarmConfigItems lines;
    BuildAlarmConfigItems(lines, session->ParametersClient->GetTerminalGroups(item->TerminalID), 0,
                          session->Terminals->FindByID(item->TerminalID), session);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // ParListID packs two numbers: the high 16 bits are compared with the line's segment
        // function and the low 16 with its instance. For 0x00120003 the line needs function 0x12
        // and instance 3, or instance 0, which matches whatever instance the alarm has.
        const TAlarmConfigItem& l = **line;
        allowed = l.Code == item->AlarmCode && l.TargetSegmentFunction() == (item->ParListID >> 16) &&
                  (l.TargetInstance() == (item->ParListID & 0xFFFF) || l.TargetInstance() == 0);
        if (allowed)
            return;
    }
}

// Works in two modes. With an alarm it shows the configuration at that alarm's line, without tabs
// and without saving terminal settings. Without one it needs a terminal node behind the menu,
// shows the tabs, and on OK writes the signalling times and auto-remove minutes back.
void TfrmAlarms::ShowAlarmSettings(TAlarmExItem* alarm)
{
    const bool alarmMode = alarm != nullptr;
    TVuskClient* session = SelectedSession();
    auto* node = dynamic_cast<TNodeCanTerm*>(MenuNode);
    if (!alarmMode && !node)
        return;
    // The control is owned here and outlives the panel, which is deleted by hand on both ways out
    // below. A new early return after this point has to delete the panel too.
    auto control = std::make_unique<TAlarmCfgControl>();
    THostedPanel* panel = NewAlarmCfgPanel(*control);
    // -1 stands for no known terminal and ends the method before a dialog is opened.
    std::int32_t terminal = -1;
    TTerminalAlarmSettings* settings = nullptr;
    if (alarmMode) {
        control->TabSet->SetVisible(false);
        control->SelectTab(1);
        terminal = static_cast<std::int32_t>(alarm->TerminalID);
    } else {
        control->TabSet->SetVisible(true);
        control->SelectTab(0);
        const TBaseDeviceData* data = node->TerminalEntry ? node->TerminalEntry->GetData() : nullptr;
        terminal = data ? data->TerminalID : -1;
        if (node->Session && node->Session->AlarmsClient && terminal >= 0)
            settings = node->Session->AlarmsClient->ReadTerminalSettings(static_cast<std::uint32_t>(terminal));
        // ValidFlags tells which values the terminal really has. A box whose flag is missing is
        // hidden, and the same flags decide later which fields are written back.
        if (settings && settings->ValidFlags != 0) {
            const bool times = settings->ValidFlags & TTerminalAlarmSettings::TimesValid;
            const bool minutes = settings->ValidFlags & TTerminalAlarmSettings::MinutesValid;
            control->SignalBox->SetVisible(times);
            control->SignalSince->SetTime(times ? settings->TimeFrom : 0);
            control->SignalTill->SetTime(times ? settings->TimeTo : 0);
            control->AutoRemoveBox->SetVisible(minutes);
            if (minutes)
                control->AutoRemoveMinutes->SetCaption(QString::number(settings->Minutes));
        }
    }
    if (terminal < 0 || !CurrentServer || !session) {
        delete panel;
        return;
    }
    // The inner block makes the modal end before the panel is deleted at the bottom.
    int result = 0;
    {
        TfrmModal modal(this, panel, CoreText(1117), CoreText(10111));
        modal.setObjectName(QStringLiteral("frmAlarmSettings"));
        control->Client = session;
        LoadAlarmConfiguration(control.get(), terminal, alarmMode, 0);
        control->HostForm = &modal;
        modal.setSizeGripEnabled(true);
        modal.setMinimumSize(550, 230);
        modal.setWindowTitle(CoreText(1122));
        if (alarmMode) {
            modal.AddResultButton(CoreText(AlarmExitTextID), ExitResult);
            // Done after LoadAlarmConfiguration, since the line has to be loaded before it can be
            // located.
            control->LocateAlarm(alarm);
        }
        result = modal.exec();
        // The control lives longer than the modal, so its pointer to it is cleared before the
        // modal goes out of scope.
        control->HostForm = nullptr;
    }
    // The record that was read is changed in place and sent back whole, so fields without a valid
    // flag return as they came. A refused write is reported by a beep alone, as the dialog is
    // already closed.
    if (!alarmMode && result == TfrmModal::mrOk && settings && node->Session && node->Session->AlarmsClient) {
        if (settings->ValidFlags & TTerminalAlarmSettings::TimesValid) {
            settings->TimeFrom = control->SignalSince->Time;
            settings->TimeTo = control->SignalTill->Time;
        }
        if (settings->ValidFlags & TTerminalAlarmSettings::MinutesValid)
            settings->Minutes = AutoRemoveMinutesOf(control->AutoRemoveMinutes->Caption);
        if (!node->Session->AlarmsClient->WriteTerminalSettings(settings))
            QApplication::beep();
    }
    delete panel;
}
