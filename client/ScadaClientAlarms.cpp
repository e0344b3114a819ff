// The alarm replica's state: its lists, subscription, derived flags and per-terminal counters.
#include "client/ScadaClientAlarms.h"

#include "client/ServerVersion.h"
#include "client/VuskClientCanTerminals.h"

#include <algorithm>
#include <iterator>
#include <vector>

// ---- TAlarmItem ----

TScadaClientAlarms* TAlarmItem::Replica() const
{
    // The cast gives null for an alarm without an owner or in a list of another type; Changed then
    // skips the flags and only reports.
    return dynamic_cast<TScadaClientAlarms*>(static_cast<TNotificationList*>(Owner));
}

// The flags are brought up to date first, so observers told by the base class already read the new
// ones.
void TAlarmItem::Changed()
{
    if (TScadaClientAlarms* replica = Replica())
        replica->UpdateAlarmFlags(this);
    TBaseListItem::Changed();
}

// Starting a command wipes the result of the previous one. Ending it leaves LastResult alone, and
// OnCommandReply writes a failure code afterwards. Setting the value it already has reports
// nothing.
void TAlarmItem::SetPending(bool value)
{
    if (value == Pending)
        return;
    Pending = value;
    if (value)
        LastResult = 0;
    Changed();
}

// ---- TScadaClientAlarms ----

TScadaClientAlarms::TScadaClientAlarms(TScadaConnection* connection)
    : TerminalAlarms(std::make_unique<TOrderedIDList>()), Connection(connection)
{
    Connection->RegisterInstance(this);
    Connection->AddConnectionListener(&TScadaClientAlarms::OnConnectionEvent, this);
    if (TVuskClientCanTerminals* terminals = Terminals())
        terminals->RegisterNotify(TerminalsObserver());
}

TScadaClientAlarms::~TScadaClientAlarms()
{
    Clear();
    // The terminal list and the connection hold callbacks into this object, so each registration
    // made in the constructor or in Activate is taken back before the object goes.
    if (Connection) {
        if (TVuskClientCanTerminals* terminals = Terminals())
            terminals->UnregisterNotify(TerminalsObserver());
        Connection->RemoveConnectionListener(&TScadaClientAlarms::OnConnectionEvent, this);
        Connection->UnregisterInstance(this);
        Connection->UnregisterMessageHandlers(this);
    }
}

TVuskClientCanTerminals* TScadaClientAlarms::Terminals() const
{
    return TVuskClientCanTerminals::Of(Connection);
}

// Can run repeatedly on one connection: the handlers of the earlier run come off first, so none is
// registered twice and a changed protocol gets its own set. Handlers are in place before the
// subscription is sent, so the list it brings finds one waiting.
void TScadaClientAlarms::Activate()
{
    AlarmsReceived = false;
    Connection->UnregisterMessageHandlers(this);
    Clear();
    if (VersionAtLeast(PackedProtocol(), MakeServerVersion(137, 0))) {
        Connection->RegisterMessageHandler('E', 13, TScadaMessageHandler(this, &TScadaClientAlarms::OnAlarmList), this);
        Connection->RegisterMessageHandler('E', 3, TScadaMessageHandler(this, &TScadaClientAlarms::OnAlarmAction), this);
        Connection->RegisterMessageHandler('E', 9, TScadaMessageHandler(this, &TScadaClientAlarms::OnTerminalAlarmFlags),
                                           this);
        Connection->SendCallbackRequest('E', 10, 0, 0, 0,
                                        TScadaRequestCallback(this, &TScadaClientAlarms::OnSubscribeReply), 0);
    } else {
        Connection->RegisterMessageHandler('E', 13,
                                           TScadaMessageHandler(this, &TScadaClientAlarms::OnAlarmListFirstForm), this);
        // The ten bytes after the code are zero by initialisation. This form is sent without a
        // callback, so OnSubscribeReply plays no part below 137.
        const std::uint8_t subscribe[12] = {'E', 10};
        Connection->Send(subscribe, sizeof subscribe);
    }
}

void TScadaClientAlarms::OnSubscribeReply(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    // Both short answer lengths count, and the length is tested before byte 1 is read. Any other
    // answer leaves AlarmsReceived as Activate set it.
    if ((reply->PayloadLength == 17 || reply->PayloadLength == 19) && reply->Payload[1] == 2)
        AlarmsReceived = true;
}

TAlarmItem* TScadaClientAlarms::FindAlarm(std::uint32_t alarmID)
{
    // List IDs are signed while alarm numbers are not: number 0xFFFFFFFF is looked up as -1, and
    // AlarmID() casts it back to the same number.
    return static_cast<TAlarmItem*>(FindByID(static_cast<std::int32_t>(alarmID)));
}

TTerminalAlarmDataItem* TScadaClientAlarms::FindTerminalAlarms(std::uint32_t terminal)
{
    return static_cast<TTerminalAlarmDataItem*>(TerminalAlarms->FindByID(static_cast<std::int32_t>(terminal)));
}

// Gives null only when the terminal has no summary and `create` is false. The ID is set before
// InsertSorted because the list is ordered by it.
TTerminalAlarmDataItem* TScadaClientAlarms::GetTerminalAlarms(std::uint32_t terminal, bool create)
{
    TTerminalAlarmDataItem* item = FindTerminalAlarms(terminal);
    if (!item && create) {
        item = new TTerminalAlarmDataItem;
        item->ID = static_cast<std::int32_t>(terminal);
        TerminalAlarms->InsertSorted(item);
    }
    return item;
}

TAlarmItem* TScadaClientAlarms::RefreshedAlarm(std::uint32_t alarmID, bool& created)
{
    TAlarmItem* item = FindAlarm(alarmID);
    created = !item;
    if (item) {
        RefreshList.Remove(item);
    } else {
        item = CreateItem();
        item->ID = static_cast<std::int32_t>(alarmID);
    }
    return item;
}

void TScadaClientAlarms::RemoveTerminalAlarms(std::uint32_t terminal)
{
    WithinUpdate([&] {
        // Runs from the end, since a deletion moves the later alarms down and a forward loop would
        // skip the next one.
        for (int i = Count() - 1; i >= 0; --i)
            if (AlarmAt(i)->TerminalID == terminal)
                Delete(i);
    });
}

// Switching on also removes the alarms already marked cleared. Switching off brings none of them
// back; it only lets later ones stay.
void TScadaClientAlarms::SetHideCleared(bool value)
{
    if (value == HideCleared)
        return;
    HideCleared = value;
    if (value)
        WithinUpdate([&] {
            for (int i = Count() - 1; i >= 0; --i)
                if (AlarmAt(i)->HasFlag(TAlarmItem::FlagCleared))
                    Delete(i);
        });
}

void TScadaClientAlarms::AlarmCleared(TAlarmItem* alarm)
{
    // The alarm may no longer exist after Remove, so this branch ends without touching it again.
    if (HideCleared) {
        Remove(alarm);
        return;
    }
    // Set before Changed, because UpdateAlarmFlags reads this flag to strip the command flags of a
    // cleared alarm.
    alarm->SetFlag(TAlarmItem::FlagCleared, true);
    alarm->Changed();
    UpdateAlarmFlags(alarm);
}

void TScadaClientAlarms::OnConnectionEvent(void* object, TScadaConnection*, std::int32_t code, std::intptr_t)
{
    if (code != TScadaConnection::EventLinkClosed)
        return;
    auto* self = static_cast<TScadaClientAlarms*>(object);
    // Together these bits are 0x39: Flags 0x49 becomes 0x40, so the unacknowledged mark survives a
    // lost link. Changed() below does not bring the bits back as long as UpdateAlarmFlags finds
    // the connection down.
    constexpr std::uint8_t online = TAlarmItem::Bit(TAlarmItem::FlagAcknowledge) |
                                    TAlarmItem::Bit(TAlarmItem::FlagResettable) |
                                    TAlarmItem::Bit(TAlarmItem::FlagProtocol137) |
                                    TAlarmItem::Bit(TAlarmItem::FlagActiveReset);
    self->WithinUpdate([&] {
        for (int i = 0; i < self->Count(); ++i) {
            TAlarmItem* alarm = self->AlarmAt(i);
            alarm->Flags &= static_cast<std::uint8_t>(~online);
            alarm->Changed();
        }
    });
}

void TScadaClientAlarms::OnTerminalsChanged(TNotificationList* list)
{
    auto* terminals = static_cast<TVuskClientCanTerminals*>(list);
    // Thousands of terminals get their alarm-state items here: their observers hear of it once.
    TerminalAlarms->BeginUpdate();
    // The destructor ends the update after the WithinUpdate below has returned, and also when
    // something inside it throws; otherwise the summaries would stay in an open update.
    struct CloseBracket {
        TNotificationList& items;
        ~CloseBracket() { items.EndUpdate(); }
    } closeBracket{*TerminalAlarms};
    WithinUpdate([&] {
        // Alarms whose terminal is no longer in the list are dropped before the summaries are
        // worked out.
        if (terminals->Changed)
            for (int i = Count() - 1; i >= 0; --i)
                if (!terminals->FindTerminal(AlarmAt(i)->TerminalID))
                    Delete(i);
        for (int i = 0; i < terminals->Count(); ++i) {
            const TTerminalDeviceData* terminal = terminals->TerminalAt(i);
            const std::uint32_t number = terminal->TerminalID;
            if (terminal->HasFlag(TTerminalDeviceData::FlagCameOnline))
                RemoveTerminalAlarms(number);
            TTerminalAlarmDataItem* data = GetTerminalAlarms(number, true);
            // The old values are kept so that the hook below runs only for a terminal whose
            // summary really differs.
            const bool hadAlarms = data->HasAlarms;
            const bool hadOverflow = data->Overflow;
            const bool hadIndicator = data->AlarmIndicator;
            if (terminal->HasFlag(TTerminalDeviceData::FlagWentOffline)) {
                data->HasAlarms = false;
                // Changed() recomputes the flags, and for a terminal that is not online that
                // removes the command flags. Alarms with no flag set have nothing to lose and are
                // passed over. Overflow keeps its last value.
                for (int a = 0; a < Count(); ++a) {
                    TAlarmItem* alarm = AlarmAt(a);
                    if (alarm->TerminalID == number && alarm->Flags != 0)
                        alarm->Changed();
                }
            } else {
                data->HasAlarms = terminal->HasFlag(TTerminalDeviceData::FlagActiveAlarms);
                data->Overflow = terminal->HasFlag(TTerminalDeviceData::FlagAlarmOverflow);
            }
            data->AlarmIndicator = data->HasAlarms;
            if (data->HasAlarms != hadAlarms || data->Overflow != hadOverflow || data->AlarmIndicator != hadIndicator)
                TerminalAlarmDataChanged(data);
        }
    });
}

void TScadaClientAlarms::UpdateAlarmFlags(TAlarmItem* item)
{
    // Without a connection the flags stay as they are; recomputing them would undo what
    // OnConnectionEvent has just taken away.
    if (!(Connection->IsConnected() || Connection->LinkUp.load()))
        return;
    TVuskClientCanTerminals* terminals = Terminals();
    const TTerminalDeviceData* terminal = terminals ? terminals->FindTerminal(item->TerminalID) : nullptr;
    if (terminal && terminal->ConnectionState == TTerminalDeviceData::StateOnline &&
        !item->HasFlag(TAlarmItem::FlagCleared)) {
        // State 250 can be acknowledged at any level, state 2 only from level 6: state 2 with
        // level 6 qualifies, with level 5 it does not.
        const bool acknowledge = item->State == TAlarmItem::StateOldActive || (item->State == 2 && item->Level >= 6);
        item->SetFlag(TAlarmItem::FlagAcknowledge, acknowledge);
        item->SetFlag(TAlarmItem::FlagUnacknowledged, acknowledge);
        // FlagFirstFormReset is an input here and is never changed; it decides which one of the
        // two reset flags is set, so an online alarm has exactly one of them.
        const bool firstForm = item->HasFlag(TAlarmItem::FlagFirstFormReset);
        item->SetFlag(TAlarmItem::FlagActiveReset, firstForm);
        item->SetFlag(TAlarmItem::FlagResettable, !firstForm);
        item->SetFlag(TAlarmItem::FlagProtocol137, Protocol() >= 137);
    } else {
        // Keeps mask 0x86 only: a new alarm with Flags 0x5D is left with 0x04, its new mark.
        item->Flags &= TAlarmItem::Bit(TAlarmItem::FlagFirstFormReset) | TAlarmItem::Bit(TAlarmItem::FlagNew) |
                       TAlarmItem::Bit(TAlarmItem::FlagCleared);
    }
}

void TScadaClientAlarms::UpdateTerminalCounters()
{
    const bool oldServer = VersionLess(PackedProtocol(), MakeServerVersion(137, 0));
    // Every terminal is counted afresh, so one whose last alarm has just gone shows none.
    std::vector<TTerminalAlarmDataItem*> emptied;
    for (int i = 0; i < TerminalAlarms->Count(); ++i) {
        auto* data = static_cast<TTerminalAlarmDataItem*>(static_cast<rtl::TObject*>(TerminalAlarms->Get(i)));
        // Read before the counts are zeroed: a terminal that showed something must be reported
        // even if no alarm is left for it, while one that showed nothing needs no report.
        bool stale = std::any_of(std::begin(data->LevelCounts), std::end(data->LevelCounts),
                                 [](std::uint32_t count) { return count != 0; });
        std::fill(std::begin(data->LevelCounts), std::end(data->LevelCounts), 0u);
        if (oldServer) {
            stale = stale || data->HasAlarms || data->AlarmIndicator;
            data->HasAlarms = data->AlarmIndicator = false;
        }
        if (stale)
            emptied.push_back(data);
    }

    // Groups a copy of the list by terminal without sorting it. Each pass takes the first entry
    // left, counts the alarms of its terminal and nulls their entries, so no alarm is counted
    // twice. With terminals 5, 7, 5 the first pass takes entries 0 and 2, the second entry 1, and
    // entry 2 is then skipped as null.
    AssignTo(&Scratch);
    for (int first = 0; first < Scratch.Count(); ++first) {
        const auto* lead = static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(Scratch.Get(first)));
        if (!lead)
            continue;
        const std::uint32_t terminal = lead->TerminalID;
        TTerminalAlarmDataItem* data = GetTerminalAlarms(terminal, true);
        // This terminal is reported at the end of its pass, so it leaves the list of emptied ones
        // and the hook is not called twice for it.
        std::erase(emptied, data);
        bool anyAcknowledge = false;
        for (int i = first; i < Scratch.Count(); ++i) {
            const auto* alarm = static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(Scratch.Get(i)));
            if (!alarm || alarm->TerminalID != terminal)
                continue;
            Scratch.Put(i, nullptr);
            // LevelCounts has nine entries, 0 to 8. A higher level is left uncounted, but the
            // alarm still takes part in the acknowledge test.
            if (alarm->Level <= 8)
                ++data->LevelCounts[alarm->Level];
            anyAcknowledge = anyAcknowledge || alarm->HasFlag(TAlarmItem::FlagAcknowledge);
        }
        if (oldServer) {
            // Older servers send no terminal flags: any alarm waiting for acknowledgement marks
            // the terminal.
            data->HasAlarms = anyAcknowledge;
            data->AlarmIndicator = anyAcknowledge;
        }
        TerminalAlarmDataChanged(data);
    }
    Scratch.Clear();
    for (TTerminalAlarmDataItem* data : emptied)
        TerminalAlarmDataChanged(data);
}
