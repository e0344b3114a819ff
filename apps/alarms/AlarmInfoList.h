#pragma once
#include "controls/VuskDrawGridList.h"

#include <QString>
#include <cstdint>
#include <functional>

class TAlarmRecordEx;
class TAlarmsListEx;
class TDefAlarm;
class TDefApplication;
class TExTerminalDevice;
class TNotificationList;

// One history or event row: a record of a page of the server's alarms table with the terminal,
// the device's application, the alarm definition and the alarm text it resolves to.
struct THistoryRow {
    TAlarmRecordEx* Record = nullptr;
    const TDefAlarm* Definition = nullptr;       // counted
    QString AlarmText;
    const TDefApplication* Application = nullptr; // counted
    std::int32_t SourceIndex = 0;
    TExTerminalDevice* TerminalEntry = nullptr;
};

// The rows of the history and events grids, rebuilt from one page of the alarms table whenever
// it changes. Records of terminals the session does not list get no row.
class TAlarmInfoList : public TVuskDrawGridList {
public:
    TAlarmInfoList() = default;
    ~TAlarmInfoList() override;

    TAlarmsListEx* SourceList() const { return sourceList; }
    // Unregisters from the old page list and registers at the new one (which reloads at once).
    void SetSourceList(TAlarmsListEx* list);
    void Reload(TNotificationList* list);
    void RetranslateTexts();
    THistoryRow* GetRow(int index) const { return static_cast<THistoryRow*>(Get(index)); }

    std::function<void(TAlarmInfoList* sender)> OnChange;

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    TAlarmsListEx* sourceList = nullptr;
};
