/*
 * Turns one page of the alarms table into grid rows by resolving each record's terminal, device,
 * alarm definition and text. The list registers Reload with its source page, and a notification
 * from there throws the rows away and builds them anew. A row counts its references to definition
 * and application, while record and terminal are plain pointers into lists owned elsewhere. Notify
 * is the counterpart of Reload: it gives back those references and frees the row when the base
 * list deletes it.
 */
#include "apps/alarms/AlarmInfoList.h"

#include "apps/alarms/AlarmRecordFields.h"
#include "client/AlarmsListEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefApplication.h"

namespace {

// Rows keep const pointers, but counting a reference changes the item, hence the cast. Null is
// ignored, so unresolved definitions need no test at the call.
void Hold(const TBaseListItem* item)
{
    if (item)
        const_cast<TBaseListItem*>(item)->AddRef();
}

void Drop(const TBaseListItem* item)
{
    if (item)
        const_cast<TBaseListItem*>(item)->Release();
}

} // namespace

TAlarmInfoList::~TAlarmInfoList()
{
    // Unregistering comes first, so that no notification can call Reload on a list being
    // destroyed.
    if (sourceList)
        sourceList->UnregisterNotify(TListNotifyMethod(this, &TAlarmInfoList::Reload));
    // The rows must go here: once the base destructor runs, virtual calls no longer reach this
    // class's Notify, which frees them.
    Clear();
}

void TAlarmInfoList::SetSourceList(TAlarmsListEx* list)
{
    if (sourceList)
        sourceList->UnregisterNotify(TListNotifyMethod(this, &TAlarmInfoList::Reload));
    sourceList = list;
    if (sourceList)
        sourceList->RegisterNotify(TListNotifyMethod(this, &TAlarmInfoList::Reload));
}

void TAlarmInfoList::Reload(TNotificationList*)
{
    BeginUpdate();
    Clear();
    auto* session = sourceList ? dynamic_cast<TVuskClient*>(sourceList->Connection) : nullptr;
    TTerminalsList* terminals = session ? session->Terminals.get() : nullptr;
    // Without a session or its terminals the loop is skipped. The list is then empty, and OnChange
    // is still called.
    for (int i = 0; terminals && i < sourceList->Count(); ++i) {
        TAlarmRecordEx* record = sourceList->AlarmExAt(i);
        if (!record)
            continue;
        const TAlarmRecordFields fields{*record};
        TExTerminalDevice* entry = terminals->FindByID(record->TerminalID);
        if (!entry)
            continue;
        auto* row = new THistoryRow;
        row->Record = record;
        // Keeps the place in the page, which can differ from the row number because records are
        // skipped: if record 1 is left out, record 2 becomes row 1 with SourceIndex 2.
        row->SourceIndex = i;
        row->TerminalEntry = entry;
        IVuskSessionServices::IDeviceEntry* device = entry;
        // An alarm without a device is resolved against the terminal itself. If an address is not
        // found, the row is still added, with no definition and no text.
        if (fields.DeviceWord() != 0xFFFF)
            device = entry->FindByAddress(fields.DeviceWord());
        const TDefAlarm* definition = nullptr;
        const TDefApplication* application = nullptr;
        if (device)
            session->FindAlarmDefinition(device, fields.ParListID(), fields.Code(), definition, application);
        row->Definition = definition;
        row->Application = application;
        Hold(definition);
        Hold(application);
        if (definition)
            row->AlarmText = definition->FormatAlarmText(fields.Info());
        Add(row);
    }
    EndUpdate();
    if (OnChange)
        OnChange(this);
}

// Formats the texts again from the definitions the rows already hold, without a reload; rows
// without a definition are passed over.
void TAlarmInfoList::RetranslateTexts()
{
    for (int i = 0; i < Count(); ++i)
        if (THistoryRow* row = GetRow(i); row && row->Definition)
            row->AlarmText = row->Definition->FormatAlarmText(TAlarmRecordFields{*row->Record}.Info());
    if (Grid)
        Grid->viewport()->update();
}

void TAlarmInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    // Other actions leave the row alone; releasing on anything but deletion would drop references
    // the row still needs.
    if (action != rtl::lnDeleted || !item)
        return;
    auto* row = static_cast<THistoryRow*>(item);
    Drop(row->Definition);
    Drop(row->Application);
    delete row;
}
