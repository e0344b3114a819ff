#pragma once
#include "client/ListItemRef.h"
#include "client/ScadaClientAlarms.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskSessionServices.h"

#include <QString>

class TDefAlarm;
class TDefApplication;

// An alarm prepared for display: its definition, application and group, and its texts.
class TAlarmExItem : public TAlarmItem {
public:
    const TDefAlarm* Definition() const { return static_cast<const TDefAlarm*>(DefinitionRef); }
    // Days the alarm has lasted at `now` (local time): an alarm still standing runs on to now; a
    // cleared one and a notification end at their last change. One that started after `now` (the
    // server's clock ahead of the station's) has lasted none yet.
    double DurationAt(rtl::TDateTime now) const;

    const TDefApplication* Application = nullptr;
    TListItemRef<TScadaGroupItem> Group;
    double Duration = 0;                // days, as DurationAt when the item last changed
    std::uint16_t DeviceType = 0;
    std::uint32_t TerminalDataWord = 0;
    QString AlarmText;
    QString StartText;
    QString EndText;
    QString DurationText;
};

// "2d 3h 5m", "3h 0m" or "45m": whole days, then the hours and minutes of the time of day.
QString AlarmDurationText(double duration);

// The alarm replica the server session creates: every alarm is resolved against the session and
// the local definitions, carries its display texts, and each terminal's summary counts what came
// in since the user last looked. Main thread only.
class TScadaClientAlarmsEx : public TScadaClientAlarms {
public:
    // Members of a summary's `SubclassCounts.Counts`; its `Flag` marks a severe new alarm.
    static constexpr int NewAlarmsCount = 0;
    static constexpr int NewEventsCount = 1;
    // The client event raised when a terminal's alarm summary changed (argument: the terminal).
    static constexpr std::uint8_t TerminalAlarmsChannel = 3;
    static constexpr std::uint8_t TerminalAlarmsCode = 1;

    explicit TScadaClientAlarmsEx(TScadaConnection* connection);
    ~TScadaClientAlarmsEx() override;

    TAlarmExItem* AlarmExAt(int index) const { return static_cast<TAlarmExItem*>(AlarmAt(index)); }
    // The session's terminal entry of the alarm's terminal; null when it is not listed.
    IVuskSessionServices::IDeviceEntry* TerminalEntryOf(const TAlarmItem* item) const;

    void ResolveItem(TAlarmExItem* item);
    void RefreshAll(bool resolve);
    void RefreshTexts() { RefreshAll(false); }

    void UpdateAlarmFlags(TAlarmItem* item) override;
    void UpdateTerminalCounters() override;

protected:
    TAlarmItem* CreateItem() override { return new TAlarmExItem; }
    void TerminalAlarmDataChanged(TTerminalAlarmDataItem* item) override;
    void Notify(void* item, rtl::TListNotification action) override;

private:
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
    IVuskSessionServices* Session() const { return SessionServicesOf(Connection); }
};
