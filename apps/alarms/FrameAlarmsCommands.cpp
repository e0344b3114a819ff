// The alarm list's popup menu and the commands it and the cell buttons send about one alarm. The
// replica sends the server message and marks the alarm pending until the answer; the list only
// decides when a command is offered and which one applies.
#include "apps/alarms/AlarmCfgControl.h"
#include "apps/alarms/AlarmCodes.h"
#include "apps/alarms/FrameAlarms.h"

#include "app/core/MainWindowLink.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelTimers.h"
#include "platform/rtl/DateTime.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTimeEdit>
#include <cmath>

namespace {

// Offers and carries out the commands on the current alarm. Menu entries carry their text id as
// the property "Tag", by which UpdateMenuItems recognises them and decides whether they are
// enabled. Reset and confirmation check the session again and then keep cleared alarms visible for
// a wait that HideClearedTimer ends. Suspending runs a modal dialog whose controls are reachable
// through members only while it is open, and converts the choice to minutes. A group is passed to
// the main window in a drag object that the frame owns.
constexpr int HideClearedWaitMs = 5000;
constexpr int ClipboardLevel = 9;
constexpr sys::LParam ParameterTableOfGroup = 0x000100CA;

// The tag is both the text id and the key UpdateMenuItems switches on. The menu is the context
// object of the connection, so the handler goes when the menu does; an empty click leaves the
// entry unconnected.
QAction* MenuItem(QMenu* menu, int tag, std::function<void()> click)
{
    QAction* action = menu->addAction(CoreText(tag));
    action->setProperty("Tag", tag);
    if (click)
        QObject::connect(action, &QAction::triggered, menu, std::move(click));
    return action;
}

QLabel* DialogLabel(QWidget* parent, int textId, const QRect& bounds)
{
    auto* label = new QLabel(CoreText(textId), parent);
    label->setProperty("Tag", textId);
    label->setGeometry(bounds);
    return label;
}

// The part of a day, as date-time values hold it: 09:00 is 32400000 / 86400000 = 0.375.
double TimeOfDay(const QTime& time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Whole days and the day fraction are converted apart, and the fraction is rounded to milliseconds
// so that a floating-point error cannot cost a minute. Seconds are then cut off: 2.375 gives
// 172800 + 32400 = 205200 seconds, or 3420 minutes. In a negative value the fraction still counts
// forward within the day, so -1.25 gives -86400 + 21600 seconds.
std::int64_t TFrameAlarms::DateTimeToMinutes(double t)
{
    const std::int64_t days = static_cast<std::int64_t>(std::trunc(t));
    const std::int64_t ms = std::llround(std::fabs(t - static_cast<double>(days)) * 86400000.0);
    const std::int64_t seconds = days * 86400 + ms / 1000;
    return seconds / 60;
}

std::int64_t TFrameAlarms::MinutesTillTomorrowNine(double now)
{
    // Tomorrow is the next calendar day, even just after midnight: 22:30 gives 630 minutes and
    // 00:05 gives 1975. Both ends are cut to whole minutes before subtracting.
    const double target = std::floor(now) + 1 + 9.0 / 24;
    return DateTimeToMinutes(target) - DateTimeToMinutes(now);
}

void TFrameAlarms::BuildPopupMenu()
{
    popupMenu = new QMenu(this);
    MenuItem(popupMenu, 1151, [this] { RemoveOrResetClick(); });
    QAction* suspend = MenuItem(popupMenu, 1150, [this] { SuspendClick(); });
    // Checkable so that UpdateMenuItems can tick it for an alarm in state 3.
    suspend->setCheckable(true);
    MenuItem(popupMenu, 1152, [this] { SetupClick(); });
    popupMenu->addSeparator();
    MenuItem(popupMenu, 1153, {});
    MenuItem(popupMenu, 1154, {});
    popupMenu->addSeparator();
    auto* view = new QMenu(CoreText(123), popupMenu);
    // The submenu's own action needs the tag, or UpdateMenuItems would disable it and never reach
    // the entries inside.
    view->menuAction()->setProperty("Tag", 123);
    popupMenu->addMenu(view);
    MenuItem(view, 1155, [this] { ShowColumnUntilClick(); });
    popupMenu->addSeparator();
    MenuItem(popupMenu, 1149, [this] { ClearReadClick(); });
    MenuItem(popupMenu, 24, [this] { CopyImageClick(); });
    MenuItem(popupMenu, 1163, [this] { ShowScadaGroupClick(); });
    PopupMenu = popupMenu;
}

void TFrameAlarms::UpdateMenuItems(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        const int tag = item->property("Tag").toInt();
        if (!client) {
            item->setEnabled(false);
            continue;
        }
        // Entries start as disabled, so a tag without a case, or a test that breaks out early,
        // leaves them so.
        bool enabled = false;
        switch (tag) {
        case 24:
        // Above 9, so session level 10 is the first that qualifies.
        case 1149: enabled = client->IsReady() && client->GetSessionLevel() > 9; break;
        case 123:
            enabled = true;
            UpdateMenuItems(item->menu());
            break;
        case 1150:
        case 1151:
        case 1152: {
            TAlarmExItem* alarm = currentAlarm;
            if (!alarm || !TerminalOnline(alarm) || alarm->Pending)
                break;
            if (tag == 1150) {
                item->setChecked(alarm->State == 3);
                enabled = alarm->HasFlag(TAlarmItem::FlagProtocol137);
            } else if (tag == 1151) {
                // Either flag is enough here; RemoveOrResetClick later chooses the command by
                // FlagActiveReset.
                enabled = alarm->HasFlag(TAlarmItem::FlagResettable) || alarm->HasFlag(TAlarmItem::FlagActiveReset);
            } else if (client->GetSessionLevel() >= SetupLevel && (alarm->ParListID >> 16) != 0 && OnCanSetupAlarm &&
                       client->ParametersClient) {
                TScadaGroupsList* groups = client->ParametersClient->GetTerminalGroups(alarm->TerminalID);
                if (groups && groups->HasSegmentFunction(AlarmConfigSegmentFunction))
                    OnCanSetupAlarm(alarm, enabled);
            }
            break;
        }
        case 1155:
        case 1156:
            item->setText(CoreText(ShowColumnUntil ? 1156 : 1155));
            // The tag changes together with the text, which is why both values are cases of this
            // switch: the next update has to recognise the entry in either form.
            item->setProperty("Tag", ShowColumnUntil ? 1156 : 1155);
            enabled = true;
            break;
        case 1163: enabled = currentAlarm && currentAlarm->Group; break;
        default: break;
        }
        item->setEnabled(enabled);
    }
}

// Callers must have checked client and AlarmsClient. It runs before the command is sent, so the
// alarm does not vanish from the list as soon as it is cleared.
void TFrameAlarms::StartHideClearedWait()
{
    client->AlarmsClient->SetHideCleared(false);
    TBrakvelTimers::StartTimer(HideClearedWaitMs, 1, 0, TTimerCallback(this, &TFrameAlarms::HideClearedTimer));
}

void TFrameAlarms::RemoveOrResetClick()
{
    if (!currentAlarm || !SessionReady() || !client->AlarmsClient)
        return;
    StartHideClearedWait();
    // An alarm with both reset flags takes the active reset.
    if (currentAlarm->HasFlag(TAlarmItem::FlagActiveReset))
        client->AlarmsClient->ResetActiveAlarm(currentAlarm);
    else
        client->AlarmsClient->ResetAlarm(currentAlarm);
}

void TFrameAlarms::ConfirmCurrentAlarm()
{
    if (!currentAlarm || !SessionReady() || !client->AlarmsClient)
        return;
    StartHideClearedWait();
    client->AlarmsClient->AcknowledgeAlarm(currentAlarm);
}

void TFrameAlarms::HideClearedTimer(std::int32_t, std::int32_t value, std::int32_t)
{
    // Stopping first makes the timer fire once. The session is tested again below because it may
    // have gone during the wait.
    TBrakvelTimers::StopTimer(value, TTimerCallback(this, &TFrameAlarms::HideClearedTimer));
    if (value == 1 && client && client->AlarmsClient)
        client->AlarmsClient->SetHideCleared(true);
}

double TFrameAlarms::SuspendTarget() const
{
    // Without the dialog the result is 0, which compares as long past.
    if (!SuspendDatePicker || !SuspendTimePicker)
        return 0;
    return rtl::FromDateAndTime(SuspendDatePicker->date(), QTime(0, 0)) + TimeOfDay(SuspendTimePicker->time());
}

void TFrameAlarms::SuspendChoiceChange(int value)
{
    const bool own = value == OwnTime;
    SuspendDatePicker->setVisible(own);
    SuspendTimePicker->setVisible(own);
    SuspendTimeLabel->setVisible(own);
    if (own) {
        SuspendTimePicker->setFocus();
        SuspendErrorLabel->setVisible(rtl::Now() > SuspendTarget());
        SuspendErrorLabel->update();
    }
}

void TFrameAlarms::SuspendTimeChange()
{
    SuspendErrorLabel->setVisible(rtl::Now() > SuspendTarget());
    SuspendErrorLabel->update();
}

void TFrameAlarms::SuspendClick()
{
    if (!currentAlarm || !SessionReady() || !client->AlarmsClient)
        return;
    TAlarmExItem* alarm = currentAlarm;
    alarm->AddRef(); // the dialog's loop may rebuild the rows
    auto* panel = new THostedPanel;
    panel->setObjectName(QStringLiteral("panSuspend"));
    panel->resize(313, 153);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("background: white;"));
    DialogLabel(panel, 1130, {16, 27, 83, 13});
    auto* choices = new QComboBox(panel);
    choices->setObjectName(QStringLiteral("cmbSuspend"));
    choices->setGeometry(128, 24, 161, 21);
    // Plain values are minutes, up to 1440 for a day. TomorrowNine and OwnTime are markers that do
    // not fit in 16 bits and must be replaced by real minutes before sending.
    const std::pair<int, std::int32_t> entries[] = {
        {1131, 60}, {1132, 180}, {1133, 360}, {1134, 1440}, {1135, TomorrowNine}, {1136, OwnTime}};
    for (const auto& [textId, value] : entries)
        choices->addItem(CoreText(textId), value);
    SuspendTimeLabel = DialogLabel(panel, 1166, {16, 52, 83, 13});
    SuspendTimeLabel->hide();
    SuspendErrorLabel = DialogLabel(panel, 1165, {128, 73, 160, 13});
    SuspendErrorLabel->hide();
    QDate today;
    QTime timeNow;
    rtl::ToDateAndTime(rtl::Now(), today, timeNow);
    SuspendDatePicker = new QDateEdit(today, panel);
    SuspendDatePicker->setObjectName(QStringLiteral("dtpSuspendDate"));
    SuspendDatePicker->setGeometry(128, 49, 85, 21);
    SuspendDatePicker->setDateRange(today, today.addDays(7));
    SuspendDatePicker->hide();
    // Starts a minute ahead, since a target within the current minute is refused on closing.
    SuspendTimePicker = new QTimeEdit(timeNow.addSecs(60), panel);
    SuspendTimePicker->setObjectName(QStringLiteral("dtpSuspendTime"));
    SuspendTimePicker->setGeometry(219, 49, 70, 21);
    SuspendTimePicker->hide();
    QObject::connect(SuspendDatePicker, &QDateEdit::dateChanged, panel, [this] { SuspendTimeChange(); });
    QObject::connect(SuspendTimePicker, &QTimeEdit::timeChanged, panel, [this] { SuspendTimeChange(); });
    QObject::connect(choices, &QComboBox::currentIndexChanged, panel,
                     [this, choices] { SuspendChoiceChange(choices->currentData().toInt()); });
    {
        TfrmModal modal(this, panel, CoreText(1117), CoreText(10111));
        // Index 4 is TomorrowNine. The change from the first entry runs SuspendChoiceChange, so
        // the pickers and labels must exist by now.
        choices->setCurrentIndex(4);
        modal.setWindowTitle(CoreText(1129));
        // The dialog runs its own event loop, during which the session may go, so client is tested
        // again.
        if (modal.exec() == TfrmModal::mrOk && client && client->AlarmsClient) {
            const std::int32_t value = choices->currentData().toInt();
            const double current = rtl::Now();
            std::int64_t minutes = value;
            bool send = true;
            if (value == TomorrowNine) {
                minutes = MinutesTillTomorrowNine(current);
            } else if (value == OwnTime) {
                const double target = SuspendTarget();
                // Compares whole minutes: at 14:20:10 a target of 14:20:50 is 0 minutes away and
                // is not sent.
                send = DateTimeToMinutes(current) < DateTimeToMinutes(target);
                minutes = DateTimeToMinutes(target) - DateTimeToMinutes(current);
                if (!send)
                    ShowPopupMessage(CoreText(1167), 2);
            }
            // The values fit the 16-bit argument: the list ends at 1440, tomorrow nine is at most
            // 33 hours or 1980, and the date range keeps an own time below 8 days or 11520.
            if (send)
                client->AlarmsClient->SuspendAlarm(alarm, static_cast<std::uint16_t>(minutes));
        }
    }
    // The panel owns these controls, so the members are cleared before it is deleted.
    SuspendDatePicker = nullptr;
    SuspendTimePicker = nullptr;
    SuspendTimeLabel = nullptr;
    SuspendErrorLabel = nullptr;
    delete panel;
    alarm->Release();
}

void TFrameAlarms::SetupClick()
{
    if (OnSetupAlarm)
        OnSetupAlarm(currentAlarm);
}

void TFrameAlarms::ClearReadClick()
{
    // Only with filter kind 2 is filterKey passed on as the terminal; under other filters the
    // command does nothing.
    if (filterKind == 2 && client && client->AlarmsClient)
        client->AlarmsClient->SendTerminalAlarmCommand(filterKey);
}

void TFrameAlarms::CopyImageClick()
{
    if (VuskCore)
        VuskCore->CopyControlToClipboard(this, width(), height());
}

void TFrameAlarms::ShowScadaGroupClick()
{
    if (currentAlarm && currentAlarm->Group)
        ShowScadaGroup(currentAlarm->Group.get());
}

void TFrameAlarms::ShowScadaGroup(TScadaGroupItem* group)
{
    // Replacing the member destroys the previous drag object. The new one is filled before the
    // message goes out, because the main window gets only its address.
    groupDragObject = std::make_unique<TScadaGroupDragObject>(this);
    groupDragObject->Groups.emplace_back(group);
    groupDragObject->Session = client;
    if (QWidget* main = MainFormWidget())
        SendFormMessage(main, TScadaGroupDragObject::ShowGroupsMessage,
                        reinterpret_cast<sys::WParam>(groupDragObject.get()), ParameterTableOfGroup);
}
