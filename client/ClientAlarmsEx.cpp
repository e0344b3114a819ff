/*
 * Prepares alarms for display and counts, per terminal, what is new to the user. An alarm added to
 * the list goes through ResolveItem(), which finds its device, definition and group;
 * UpdateAlarmFlags() then builds the texts from these, so resolving has to come first. Core events
 * lead to RefreshAll(), which announces every item as changed, after resolving it again where
 * needed. Summary changes are passed on as a client event and as a flag on the terminal's device
 * entry.
 */
#include "client/ClientAlarmsEx.h"

#include "client/ClientCore.h"
#include "client/SessionGroupLookup.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/DefinitionsServices.h"
#include "platform/rtl/DateTime.h"

#include <cmath>

namespace {
constexpr std::uint8_t ServerChannel = 2;
constexpr std::uint8_t LevelEvent = 3;
constexpr std::uint8_t SevereLevel = 6;
// The display bits a user below the write level does not get (acknowledge, reset, protocol).
constexpr std::uint8_t KeptBelowWriteLevel = 0xC7;
constexpr std::int32_t WriteLevel = 10;
constexpr std::uint8_t TerminalAlarmFlag = 0x40;

bool IsSevere(const TAlarmItem* alarm)
{
    return alarm->Level >= SevereLevel && (alarm->State == 2 || alarm->State == TAlarmItem::StateOldActive);
}
} // namespace

QString AlarmDurationText(double duration)
{
    const double days = std::trunc(duration);
    // Rounding to whole milliseconds absorbs the binary error of a day fraction, which could
    // otherwise turn an exact 3 hours into 2h 59m. A duration of 1.5 leaves 43200000 ms and gives
    // "1d 12h 0m"; seconds are dropped, so 59 seconds read "0m".
    const auto ms = static_cast<std::int64_t>(std::llround(std::fabs(duration - days) * 86400000.0));
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = ms / 60000 % 60;
    if (days >= 1)
        return QStringLiteral("%1d %2h %3m").arg(static_cast<std::int64_t>(days)).arg(hours).arg(minutes);
    if (hours != 0)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
    return QStringLiteral("%1m").arg(minutes);
}

double TAlarmExItem::DurationAt(rtl::TDateTime now) const
{
    return rtl::ElapsedSince(StartTime, IsActiveAlarm() ? now : ChangeTime);
}

TScadaClientAlarmsEx::TScadaClientAlarmsEx(TScadaConnection* connection) : TScadaClientAlarms(connection)
{
    // `this` is registered as the callback's data, so the destructor must unsubscribe it. Without
    // a core at this moment the list gets no events and does not refresh itself on them.
    if (IClientCore* core = ClientCore()) {
        core->SubscribeEvent(IClientCore::RightsChannel, &TScadaClientAlarmsEx::OnCoreEvent, this);
        core->SubscribeEvent(ServerChannel, &TScadaClientAlarmsEx::OnCoreEvent, this);
    }
}

TScadaClientAlarmsEx::~TScadaClientAlarmsEx()
{
    // Unsubscribing comes first, so that no event reaches OnCoreEvent() with a list that is being
    // taken down.
    if (IClientCore* core = ClientCore())
        core->UnsubscribeEvents(this);
    // The items' group references go before the session's groups might.
    Clear();
}

IVuskSessionServices::IDeviceEntry* TScadaClientAlarmsEx::TerminalEntryOf(const TAlarmItem* item) const
{
    IVuskSessionServices* session = Session();
    return session && item ? session->FindTerminalEntry(item->TerminalID) : nullptr;
}

void TScadaClientAlarmsEx::ResolveItem(TAlarmExItem* item)
{
    IVuskSessionServices* session = Session();
    // An entry is found only through a session, so the check below also covers the session pointer
    // used further down. For an unlisted terminal the item keeps what it had.
    IVuskSessionServices::IDeviceEntry* entry = TerminalEntryOf(item);
    if (!entry)
        return;
    IVuskSessionServices::IDeviceEntry* device = entry;
    // Address 0xFFFF stands for the terminal itself, and only then is a group looked up, with the
    // low 16 bits of ParListID: 0x00120005 gives 5. Any other address selects a device below the
    // terminal; if there is none, the item is left unchanged.
    if (item->Address != 0xFFFF) {
        device = entry->FindByAddress(item->Address);
        if (!device)
            return;
    } else {
        item->Group = TListItemRef<TScadaGroupItem>(FindGroupOfAlarm(
            Connection, item->TerminalID, item->ScadaGroupID, static_cast<std::uint16_t>(item->ParListID & 0xFFFF)));
    }
    item->DeviceType = device->DeviceType();
    item->TerminalDataWord = session->TerminalDataWord(item->TerminalID);
    // Both start as null, so a lookup that sets neither clears the item's earlier definition and
    // application, and UpdateAlarmFlags() then leaves the alarm text empty.
    const TDefAlarm* definition = nullptr;
    const TDefApplication* application = nullptr;
    session->FindAlarmDefinition(device, item->ParListID, item->CodeWord(), definition, application);
    item->DefinitionRef = const_cast<TDefAlarm*>(definition);
    item->Application = application;
}

void TScadaClientAlarmsEx::RefreshAll(bool resolve)
{
    WithinUpdate([&] {
        for (int i = 0; i < Count(); ++i) {
            TAlarmExItem* item = AlarmExAt(i);
            if (!item)
                continue;
            // Resolving comes before the change is announced, so that whatever reacts to it finds
            // the new definition and group.
            if (resolve)
                ResolveItem(item);
            item->Changed();
        }
    });
}

void TScadaClientAlarmsEx::UpdateAlarmFlags(TAlarmItem* alarm)
{
    TScadaClientAlarms::UpdateAlarmFlags(alarm);
    // The mask clears bits 0x38 and leaves the others. It follows the base call so that bits set
    // there are removed as well.
    if (Connection->GetSessionLevel() < WriteLevel)
        alarm->Flags &= KeptBelowWriteLevel;

    // The cast relies on CreateItem(), which makes every item of this list a TAlarmExItem.
    auto* item = static_cast<TAlarmExItem*>(alarm);
    // Cleared first, so that an item whose definition is gone does not keep the former text.
    item->AlarmText.clear();
    if (const TDefAlarm* definition = item->Definition()) {
        const TDefinitionsServices* services = DefinitionsServices();
        item->AlarmText = services ? services->FormatAlarmText(*definition, item->Info) : QString();
        if (item->Group)
            item->AlarmText = item->Group->ExpandCaptionTemplate(item->AlarmText);
    }
    item->StartText = ClientRelativeDateTimeText(item->StartTime);
    item->EndText = ClientRelativeDateTimeText(item->ChangeTime);
    // The duration is a snapshot: for a standing alarm it does not grow until this method runs
    // again.
    item->Duration = item->DurationAt(rtl::Now());
    item->DurationText = AlarmDurationText(item->Duration);
}

void TScadaClientAlarmsEx::UpdateTerminalCounters()
{
    TScadaClientAlarms::UpdateTerminalCounters();
    IVuskSessionServices* session = Session();
    if (!session)
        return;
    // Every terminal is counted afresh: one whose alarms are all gone, or that the list of a new
    // link no longer holds, counts none.
    for (int i = 0; i < TerminalAlarms->Count(); ++i) {
        auto& counts = static_cast<TTerminalAlarmDataItem*>(static_cast<rtl::TObject*>(TerminalAlarms->Get(i)))
                           ->SubclassCounts;
        counts.Counts[NewAlarmsCount] = counts.Counts[NewEventsCount] = 0;
        counts.Flag = false;
    }
    // The counting below works on a copy of the list, because it blanks entries as it goes; the
    // alarms themselves stay listed.
    AssignTo(&Scratch);
    // Each entry still present leads a pass that takes all alarms of its terminal, so the
    // last-seen times are fetched once per terminal. With terminals 5, 7, 5 the first pass counts
    // entries 0 and 2, the second counts entry 1, and entry 2 is then skipped as null.
    for (int first = 0; first < Scratch.Count(); ++first) {
        const auto* lead = static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(Scratch.Get(first)));
        if (!lead)
            continue;
        const std::uint32_t terminal = lead->TerminalID;
        auto& counts = GetTerminalAlarms(terminal, true)->SubclassCounts;
        const double alarmsSeen = session->GetLastSeenTime(terminal, IVuskSessionServices::LastSeenAlarms);
        const double eventsSeen = session->GetLastSeenTime(terminal, IVuskSessionServices::LastSeenEvents);
        for (int i = first; i < Scratch.Count(); ++i) {
            const auto* alarm = static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(Scratch.Get(i)));
            if (!alarm || alarm->TerminalID != terminal)
                continue;
            Scratch.Put(i, nullptr);
            // Events and alarms are measured against separate last-seen times, and only alarms can
            // raise the severe flag. The comparison is strict: an alarm that started exactly at
            // the last-seen time is not new.
            if (alarm->Level == LevelEvent) {
                if (alarm->StartTime > eventsSeen)
                    ++counts.Counts[NewEventsCount];
            } else if (alarm->StartTime > alarmsSeen) {
                ++counts.Counts[NewAlarmsCount];
                counts.Flag = counts.Flag || IsSevere(alarm);
            }
        }
    }
    // No item pointers may linger here, since the items can be deleted before the next count.
    Scratch.Clear();
}

void TScadaClientAlarmsEx::TerminalAlarmDataChanged(TTerminalAlarmDataItem* summary)
{
    IVuskSessionServices* session = Session();
    // The event is raised even when the terminal has no device entry, and with connection 0 when
    // there is no session.
    NotifyClientEvent(session ? session->GetConnectionID() : 0, TerminalAlarmsChannel, TerminalAlarmsCode,
                      static_cast<std::intptr_t>(summary->TerminalID()));
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(Connection);
    TTerminalDeviceData* entry = terminals ? terminals->FindTerminal(summary->TerminalID()) : nullptr;
    if (!entry)
        return;
    const bool flagged = summary->HasAlarms || summary->Overflow || summary->AlarmIndicator;
    // Only bit 0x40 is touched: flags of 0x03 become 0x43 while any of the three conditions holds,
    // and return to 0x03 afterwards.
    entry->SetFlags(flagged ? entry->Flags | TerminalAlarmFlag : entry->Flags & ~TerminalAlarmFlag);
}

void TScadaClientAlarmsEx::Notify(void* item, rtl::TListNotification action)
{
    // The item is resolved before the base class handles the addition, so that handling already
    // finds its definition and group.
    if (action == rtl::lnAdded && item)
        ResolveItem(static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(item)));
    TScadaClientAlarms::Notify(item, action);
}

void TScadaClientAlarmsEx::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                       std::intptr_t argument)
{
    auto* self = static_cast<TScadaClientAlarmsEx*>(data);
    // Rights codes 2 and 10 keep each item's definition and group and only announce the items as
    // changed. Rights code 20, or server code 7 with argument 1, looks these up again.
    if (channel == IClientCore::RightsChannel && (code == 2 || code == 10))
        self->RefreshAll(false);
    else if ((channel == IClientCore::RightsChannel && code == 20) || (channel == ServerChannel && code == 7 && argument == 1))
        self->RefreshAll(true);
}
