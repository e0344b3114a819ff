#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaConnection.h"
#include "client/DelayedResubscribe.h"
#include "foundation/NotificationList.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A record of a server table replica: `ID` is the server's record ID (0 for a record not yet
// stored; IDs from 2^31 up keep their 32-bit pattern). `Changed` is the record's own mark, set by
// loaders on the records they touched and cleared on every record after each notification.
class TDBRecord : public TBaseListItem {
public:
    bool Changed = false;

    std::uint32_t RecordID() const { return static_cast<std::uint32_t>(ID); }
};

// The text of a server's refusal ('t'11) by its error code and sub-code.
QString TableActionErrorText(std::uint32_t code, std::uint32_t subCode);

// The replica of one server table: a notification list of `TDBRecord`s kept in step with the
// server through a subscription ('t'4), table content ('t'20 with a tree), property changes
// ('t'41/'t'44), resubscribe requests ('t'16) and, for servers below protocol 141, the legacy
// content brackets ('t'2/'t'1). Writes (posts, deletes, property changes, batches) need the
// session level 10 and leave the list unchanged when refused. A local list is never tied to a
// server and numbers its records itself.
//
// Each table derives from it, sets `TableID`, `OwnerWord` and `Filter` in its constructor and
// supplies the record layout. The most derived constructor calls `AttachToConnection` once the
// object is complete, so that the table's own `RegisterHandlers` runs. Main thread only.
class TDBNotificationList : public TNotificationList {
public:
    static constexpr std::int32_t WriteLevel = 10;
    static constexpr std::size_t MaxFilterLength = 20;

    explicit TDBNotificationList(TScadaConnection* connection);
    ~TDBNotificationList() override;
    TDBNotificationList(const TDBNotificationList&) = delete;
    TDBNotificationList& operator=(const TDBNotificationList&) = delete;

    bool Local = false;
    bool AwaitingContent = false;
    // Null once the session ends: its connection is about to go, and a list that outlives it (a
    // view closed later) must not reach into it.
    TScadaConnection* Connection;
    std::uint32_t OwnerWord = 0;
    bool Active = false;
    bool Loaded = false;
    // 1 to 20 bytes travel in the subscription; an empty or longer filter sends none.
    QByteArray Filter;
    std::uint16_t TableID = 0;
    std::uint32_t NextLocalID = 1;
    std::unique_ptr<TKPTObject> Batch;

    void Open();
    void SetLocal(bool flag);
    TDBRecord* FindByID(std::int32_t id) const;
    TDBRecord* RecordAt(int index) const { return static_cast<TDBRecord*>(static_cast<rtl::TObject*>(Get(index))); }

    // Posts the record and keeps it (the list owns it then); its id, or 0 when refused or when
    // the answer gave none, and the record stays the caller's. Inside a batch the record is kept
    // with id 0 until the commit.
    std::int32_t AddRecord(TDBRecord* record);
    bool UpdateRecord(TDBRecord* record) { return PostRecord(record); }
    bool PostRecord(TDBRecord* record);
    virtual bool DeleteRecord(TDBRecord* record);
    bool DeleteOnServer(std::int32_t id, bool flag);
    bool SetRecordProperty(std::int32_t id, const QString& name, const QString& value);
    bool SendPropertiesChanged(std::int32_t id, const QStringList& lines);
    bool RemoveRecordProperty(std::int32_t id, const QString& name);
    bool RemoveProperties(std::int32_t id, const QStringList& names);
    virtual void BeginBatch();
    virtual bool CommitBatch();
    bool SendKPTBatch(const TKPTObject& tree, std::int32_t& first, std::int32_t& second);
    bool PostRawLegacy(const std::uint8_t* bytes, std::uint32_t length);
    bool TryPostRawLegacy(const std::uint8_t* bytes, std::uint32_t length);

    // ---- overridable operations ----
    virtual void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer);
    virtual bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record);
    virtual bool RemovePropertiesLegacy(std::int32_t id, const QStringList& names);
    virtual bool PostRecordLegacy(TDBRecord* record);
    virtual void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB);
    virtual void OnResubscribe(TScadaConnection* connection, TScadaReply* reply);
    virtual void LoadLegacy(TScadaConnection* connection, TScadaReply* reply);
    virtual void Subscribe();
    virtual void PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer);
    virtual void RegisterHandlers();

    // ---- message handlers ----
    void OnTableContent(TScadaConnection* connection, TScadaReply* reply);
    void OnPropertyChange(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyInvalidate(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyLoaded(TScadaConnection* connection, TScadaReply* reply);

    std::uint16_t ProtocolVersion() const;
    std::uint32_t FullVersion() const;
    bool CanWrite() const;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
    virtual void OnLoaded(std::uint32_t headerA, std::uint32_t headerB);
    virtual void OnPosted(TDBRecord* record, std::int32_t first, std::int32_t second);
    void AfterNotify() override;
    virtual void ConnectionEvent(std::int32_t code);

    // Registers the handlers when the connection is up; called by the most derived constructor.
    void AttachToConnection();
    // Sends the 't'4 of this list (from protocol 128), with its own filter or `filter`; true when
    // it was queued.
    bool SendSubscription() { return SendSubscriptionWith(Filter); }
    bool SendSubscriptionWith(const QByteArray& filter);
    // Tells a server whose compatible version is 146 or later that this list no longer shows the
    // rows of `formID` ('t'8); no answer is awaited.
    void SendRelease(std::uint32_t formID);
    // A resubscribe request ('t'16) that may name a record deleted elsewhere: word 7 at offset 12
    // removes the stored record named at offset 8 through `remove`, inside an update; anything
    // else subscribes again with the word at offset 8 as the filter.
    void RemoteDeleteOrResubscribe(const TScadaReply* reply, const std::function<void(TDBRecord*)>& remove);
    // True when the list is active and its connection online.
    bool ShouldSubscribe() const;
    // Sets the filter to the one record ID the list shows (4 bytes, little-endian).
    void SetIDFilter(std::uint32_t id);

    // A refresh this list opened and still has to end; `EndOwnRefresh` ends one if there is one,
    // so stray end messages never close a bracket that someone else opened.
    void BeginOwnRefresh();
    bool EndOwnRefresh();
    // Takes a record delivered again out of the set aside for removal. Cheap for any number of
    // records: the set is trimmed once, by `FlushConfirmed`, which every update end runs first.
    void Confirm(TBaseListItem* record);
    void FlushConfirmed();
    // Ends a refresh of this list keeping every record still set aside (the server still has
    // them); false when the list has none open.
    bool AbandonOwnRefresh();

    // Appends a record the list takes over.
    void Append(TDBRecord* record) { Add(static_cast<rtl::TObject*>(record)); }
    void RemoveRecord(TDBRecord* record) { Remove(static_cast<rtl::TObject*>(record)); }

    // A send-and-wait whose answer is 't'12 (true, with its numbers) or 't'11 (the refusal is
    // shown); anything else fails silently.
    bool AwaitDone(TScadaReply* reply, std::int32_t* first = nullptr, std::int32_t* second = nullptr);
    // The legacy wait: clears the answer flag, names this table as pending, sends without waiting
    // and waits for the legacy answer; true on answer 1.
    bool SendAndWaitLegacy(const std::uint8_t* bytes, std::uint32_t length);

    // The records of a table content by ID, first in list order; made once per content.
    class TIDIndex {
    public:
        // Room is made for `added` more records.
        explicit TIDIndex(const TDBNotificationList& list, int added = 0);
        TDBRecord* Find(std::int32_t id) const;
        void Add(TDBRecord* record);

    private:
        std::unordered_map<std::int32_t, TDBRecord*> byID;
    };

    // The payload sizes a table's record nodes may have: one, or the two forms of older and newer
    // servers.
    struct TRecordSizes {
        TRecordSizes(std::uint32_t size) : first(size), second(size) {}
        TRecordSizes(std::uint32_t first, std::uint32_t second) : first(first), second(second) {}
        bool Fits(std::uint32_t size) const { return size == first || size == second; }
        std::uint32_t first;
        std::uint32_t second;
    };

    // Sends a subscription through `send` (true when queued) and watches for its content: while
    // it is awaited, the list looks every `ContentRetryMs` of its connection whether a frame was
    // lost on the link since it asked; if one was, its content may have been that frame, and the
    // list asks again on the same link.
    bool SendWatched(const std::function<bool()>& send);
    // A frame was dropped on the link since the last subscription went out.
    bool FrameLostSinceAsked() const { return Connection && Connection->FramesLost.load() != LostWhenAsked; }

    // The standard loader of the tables: for each record node of `recordSizes` bytes with an ID
    // not 0 (unless `keepZeroIDs`), `load` fills the found or new record (`isNew`); new records
    // are appended, changed old ones mark the list's items changed; complete content (B = 0)
    // removes what it does not deliver. `create` makes a new record.
    template <typename Record, typename Create, typename Load>
    void LoadRecords(TKPTObject& tree, std::uint32_t headerB, TRecordSizes recordSizes, bool keepZeroIDs,
                     Create&& create, Load&& load);

private:
    static void ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    bool SendPropertyText(std::uint8_t code, std::int32_t id, const QStringList& lines);
    void ApplyTableContent(TScadaReply* reply);
    // Content of this table that cannot be read: told once and asked for again, a few times.
    void ContentUnreadable();
    int UnreadableContents = 0;
    void WatchContent();
    void ContentOverdue();
    TDelayedResubscribe ContentWatch;
    std::uint32_t LostWhenAsked = 0;

    int ownRefreshes = 0;
    std::unordered_set<void*> confirmed;

    // Room for `count` records in the list and its filing, made before a content's records join
    // so that nothing grows step by step.
    void ReserveRecords(int count);

    // The records by the ID each had when it joined the list, so that a lookup by ID need not walk
    // the table. Records change their ID (a posted record takes the server's); a lookup trusts an
    // entry only while the record still has that ID and files the list anew when it had to walk.
    void FileRecords() const;
    void Unfile(const TDBRecord* record, std::int32_t id);
    mutable std::unordered_multimap<std::int32_t, TDBRecord*> recordsByID;
    mutable std::unordered_map<const TDBRecord*, std::int32_t> filedAs;
};

template <typename Record, typename Create, typename Load>
void TDBNotificationList::LoadRecords(TKPTObject& tree, std::uint32_t headerB, TRecordSizes recordSizes,
                                      bool keepZeroIDs, Create&& create, Load&& load)
{
    const bool complete = headerB == 0;
    if (complete)
        BeginRefresh();
    TIDIndex index(*this, tree.Children().Count());
    ReserveRecords(Count() + tree.Children().Count());
    for (TKPTNode* node : tree.Children()) {
        if (node->ID != 1 || !recordSizes.Fits(node->Size()) || !node->Data())
            continue;
        const std::int32_t id = static_cast<std::int32_t>(GetU32(node->Data()));
        if (id == 0 && !keepZeroIDs)
            continue;
        TDBRecord* found = index.Find(id);
        // A new record belongs to no one until the list takes it: a load that raises frees it.
        std::unique_ptr<Record> created(found ? nullptr : create());
        Record* record = found ? static_cast<Record*>(found) : created.get();
        if (found && complete)
            Confirm(found);
        load(*record, *node, !found);
        if (found) {
            if (record->Changed)
                ItemChanged();
        } else {
            record->ID = id;
            Append(created.release());
            index.Add(record);
        }
        record->Changed = false;
    }
    if (complete) {
        FlushConfirmed();
        EndRefresh();
    }
}
