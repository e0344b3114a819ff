#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaConnection.h"

#include "foundation/OrderedIDList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/List.h"

#include <cstdint>
#include <memory>

class TVuskClientCanTerminals;
class TScadaClientAlarms;

// One alarm the server holds for a CAN terminal. `ID` is the alarm's number on the server.
class TAlarmItem : public TBaseListItem {
public:
    // Members of `Flags`.
    static constexpr int FlagAcknowledge = 0;   // the alarm can be acknowledged now
    static constexpr int FlagFirstFormReset = 1; // reset with 'E'12 (see the alarm view)
    static constexpr int FlagNew = 2;           // new in the latest full list
    static constexpr int FlagResettable = 3;    // reset with 'E'18
    static constexpr int FlagProtocol137 = 4;   // the server speaks protocol 137 or above
    static constexpr int FlagActiveReset = 5;   // reset with 'E'12 up to protocol 140
    static constexpr int FlagUnacknowledged = 6;
    static constexpr int FlagCleared = 7;       // the reset was confirmed or the server dropped it

    static constexpr std::uint8_t Bit(int member) { return static_cast<std::uint8_t>(1u << member); }

    // States older servers report.
    static constexpr std::uint8_t StateOldActive = 250;
    static constexpr std::uint8_t StateOldReset = 251;
    static constexpr std::uint8_t StateOldAcknowledged = 252;

    static constexpr std::uint16_t DroppedPosID = 0xFFFF;
    // The level of notifications: listed apart from the alarms.
    static constexpr std::uint8_t NotificationLevel = 3;

    bool Pending = false;             // a command for this alarm is under way
    std::uint16_t PosID = 0;          // position on its terminal; 0xFFFF once dropped and kept as cleared
    std::uint32_t TerminalID = 0;
    std::uint16_t AlarmCode : 14 = 0; // the code word: code in bits 0-13,
    std::uint16_t Class : 2 = 0;      // class in bits 14-15
    std::uint16_t Info = 0;
    std::uint16_t Extra = 0;
    std::uint32_t ParListID = 0;
    std::uint32_t ScadaGroupID = 0;
    std::uint8_t State = 0;
    std::uint8_t Level = 0;           // 0-8
    std::uint16_t Address = 0xFFFF;   // on the terminal's bus; 0xFFFF: the terminal itself
    rtl::TDateTime StartTime = 0;     // local time
    rtl::TDateTime StartTimeUTC = 0;  // the moment: orders the alarms of the hour the clock repeats
    rtl::TDateTime ChangeTime = 0;    // local time
    rtl::TDateTime ChangeTimeUTC = 0; // as received in the tree form, to tell changes
    std::uint8_t Flags = 0;
    std::int32_t LastResult = 0;      // result code of the last failed command
    void* DefinitionRef = nullptr;    // for a subclass; the replica never touches it

    std::uint32_t AlarmID() const { return static_cast<std::uint32_t>(ID); }
    std::uint16_t CodeWord() const { return static_cast<std::uint16_t>(AlarmCode | (Class << 14)); }
    void SetCodeWord(std::uint16_t word)
    {
        AlarmCode = word & 0x3FFF;
        Class = word >> 14;
    }
    bool HasFlag(int member) const { return (Flags & Bit(member)) != 0; }
    void SetFlag(int member, bool on) { Flags = on ? Flags | Bit(member) : Flags & ~Bit(member); }
    // An alarm (not a notification) the server still holds: what the alarm screen lists.
    bool IsActiveAlarm() const { return Level != NotificationLevel && !HasFlag(FlagCleared); }

    // Recomputes the derived flags through the owning replica, then reports the change.
    void Changed();
    void SetPending(bool value);

private:
    TScadaClientAlarms* Replica() const;
};

// The alarm summary of one CAN terminal; `ID` is the terminal number.
class TTerminalAlarmDataItem : public TBaseListItem {
public:
    bool HasAlarms = false;
    bool Overflow = false;
    bool AlarmIndicator = false;
    std::uint32_t LevelCounts[9] = {};
    std::uint32_t Reserved[4] = {};
    struct {
        std::uint32_t Counts[2] = {};
        bool Flag = false;
    } SubclassCounts; // for a subclass

    std::uint32_t TerminalID() const { return static_cast<std::uint32_t>(ID); }
};

// A terminal's alarm settings as read from and written to the server.
struct TTerminalAlarmSettings {
    static constexpr std::uint32_t TimesValid = 0x01;
    static constexpr std::uint32_t MinutesValid = 0x02;
    static constexpr std::uint32_t ServerFlag = 0x01000000;

    std::uint32_t TerminalID = 0;
    std::uint16_t StatusWord = 0;  // reported by the server, never sent back
    std::uint32_t ValidFlags = 0;
    rtl::TDateTime TimeFrom = 0;   // a daily window
    rtl::TDateTime TimeTo = 0;
    std::uint16_t Minutes = 0;
};

// The client's copy of the alarms a server holds for its CAN terminals, ordered by alarm number,
// with one alarm summary per terminal. Filled by the server's 'E' messages once `Activate` has
// subscribed it, and kept consistent with the connection's terminal replica. The server session
// owns it; a subclass may add texts through `CreateItem` and the hooks. Main thread only.
class TScadaClientAlarms : public TOrderedIDList {
public:
    explicit TScadaClientAlarms(TScadaConnection* connection);
    ~TScadaClientAlarms() override;

    // (Re)starts the replica after the terminal list was loaded: empties it, registers the
    // handlers of the server's protocol and subscribes.
    void Activate();
    TAlarmItem* FindAlarm(std::uint32_t alarmID);
    TTerminalAlarmDataItem* FindTerminalAlarms(std::uint32_t terminal);
    TTerminalAlarmDataItem* GetTerminalAlarms(std::uint32_t terminal, bool create);
    void RemoveTerminalAlarms(std::uint32_t terminal);
    void SetHideCleared(bool value);
    TAlarmItem* AlarmAt(int index) const { return static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(Get(index))); }

    // ---- commands (the alarm view's) ----
    // Each says whether the command went out (callback forms) or whether the server took it
    // (synchronous forms); a refused or failed command leaves its result code in `LastResult`.
    bool AcknowledgeAlarm(TAlarmItem* alarm);
    bool ResetAlarm(TAlarmItem* alarm);
    bool ResetActiveAlarm(TAlarmItem* alarm);
    bool SuspendAlarm(TAlarmItem* alarm, std::uint16_t minutes);
    // `terminal` -1: all terminals.
    bool SendTerminalAlarmCommand(std::int32_t terminal);
    // The replica's `TerminalSettings` as read, or null.
    TTerminalAlarmSettings* ReadTerminalSettings(std::uint32_t terminal);
    bool WriteTerminalSettings(const TTerminalAlarmSettings* settings);

    // ---- message handlers and request callbacks ----
    void OnAlarmListFirstForm(TScadaConnection* connection, TScadaReply* reply);
    void OnAlarmList(TScadaConnection* connection, TScadaReply* reply);
    void OnAlarmAction(TScadaConnection* connection, TScadaReply* reply);
    void OnTerminalAlarmFlags(TScadaConnection* connection, TScadaReply* reply);
    void OnSubscribeReply(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    // The user value of the request is the alarm's number.
    void OnCommandReply(TScadaConnection* connection, TScadaReply* reply, std::uint32_t alarmID);
    // Re-lays a list of 30-byte records as 34-byte records (`ParListID` 0) in place; false, and
    // the message untouched, when its length does not match its record count.
    static bool WidenAlarmRecords(TScadaReply* reply);

    // Recomputes the derived flags of one alarm; `TAlarmItem::Changed` calls it.
    virtual void UpdateAlarmFlags(TAlarmItem* item);
    // Counts the alarms per terminal and level after every notification.
    virtual void UpdateTerminalCounters();

    TTerminalAlarmSettings TerminalSettings;
    bool HideCleared = true;
    bool AlarmsReceived = false;
    std::unique_ptr<TOrderedIDList> TerminalAlarms;
    TScadaConnection* Connection = nullptr;
    rtl::TList Scratch;

protected:
    virtual TAlarmItem* CreateItem() { return new TAlarmItem; }
    // Called whenever a terminal's flags or counters were recomputed.
    virtual void TerminalAlarmDataChanged(TTerminalAlarmDataItem* /*item*/) {}
    void AfterNotify() override { UpdateTerminalCounters(); }

    // Removes the alarm when cleared alarms are hidden, else marks it cleared.
    void AlarmCleared(TAlarmItem* alarm);

private:
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void OnTerminalsChanged(TNotificationList* list);
    TListNotifyMethod TerminalsObserver() { return TListNotifyMethod(this, &TScadaClientAlarms::OnTerminalsChanged); }
    TVuskClientCanTerminals* Terminals() const;
    std::uint32_t PackedProtocol() const { return Connection->GetServerInfo().PackedProtocol(); }
    std::uint16_t Protocol() const { return Connection->GetServerInfo().ProtocolVersion; }
    void ReadTreeList(TScadaReply* reply);
    void ReadRecordList(TScadaReply* reply);
    // The alarm of a running refresh: one that exists is confirmed (taken out of `RefreshList`);
    // a missing one is made with its number and `created` set, for the caller to fill and insert.
    TAlarmItem* RefreshedAlarm(std::uint32_t alarmID, bool& created);
    // Sends a synchronous command and gives its answer widened to 19 bytes, or null; the caller
    // frees a non-null answer.
    TScadaReply* SendAndWaitShort(const std::uint8_t* payload, std::uint32_t length);
    bool SendCommandRequest(std::uint8_t code, TAlarmItem* alarm);
};
