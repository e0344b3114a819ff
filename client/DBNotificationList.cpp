/*
 * Keeps a client-side copy of one server table in step over a connection. Once the connection is
 * ready the list registers its message handlers and, if open, subscribes; the content that comes
 * back goes through the loaders of the derived list, and later messages change single records.
 * Writes are sent and answered before the list follows, except in a batch, where the list changes
 * first and the commit sends the whole. Protocol 141 divides most paths: from there on records
 * travel as trees with a reply, below it through the legacy hooks and an answer flag.
 */
#include "client/DBNotificationList.h"

#include "client/ClientCore.h"
#include "client/CommaText.h"
#include "client/ServerVersion.h"
#include "protocol/AttachedTree.h"
#include "protocol/ResultCodes.h"
#include "platform/sys/ErrorMessage.h"

#include <QBuffer>
#include <algorithm>
#include <exception>
#include <iterator>

namespace {

// The text follows a head with the message code at byte 1, the table ID at 6, the record ID at 8
// and the text length at 13.
constexpr std::uint16_t PropertyHeaderSize = 15;

// Runs a message handler's work; a failure inside it is shown, never passed to the dispatcher.
template <typename Work>
void Guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
    }
}

} // namespace

QString TableActionErrorText(std::uint32_t code, std::uint32_t subCode)
{
    // The words of language 2 stand in when no application texts are installed, so a refusal is
    // always told.
    struct TRefusalText {
        std::uint32_t code;
        std::int32_t textId;
        const char* english;
    };
    static constexpr TRefusalText Known[] = {
        {11, 139700, "*Action failed, Busy"},
        {100, 139701, "*Action failed, Access Denied!"},
        {102, 139702, "*Action failed, Record not found!"},
        {103, 139703, "*Action failed, Exception!"},
        {104, 139704, "*Action failed, Invalid TableID!"},
        {105, 139705, "*Action failed, Database exception: %1!"},
        {124, 139706, "*Action failed, Invalid packet size!"},
    };
    static constexpr TRefusalText Other{0, 139707, "*Action failed! (Errorcode=%1)"};
    const auto found = std::find_if(std::begin(Known), std::end(Known),
                                    [code](const TRefusalText& known) { return known.code == code; });
    const TRefusalText& refusal = found != std::end(Known) ? *found : Other;
    QString text = ClientText(refusal.textId);
    if (text.isEmpty())
        text = QString::fromLatin1(refusal.english);
    // Code 105 puts the sub-code into its text, while an unlisted code is shown itself: 50 gives
    // "(Errorcode=50)" in the built-in words.
    if (refusal.code == 105)
        return text.arg(subCode);
    return found == std::end(Known) ? text.arg(code) : text;
}

// ---- construction ----

TDBNotificationList::TDBNotificationList(TScadaConnection* connection) : Connection(connection)
{
    Valid = false;
    if (Connection)
        Connection->AddConnectionListener(&TDBNotificationList::ConnectionListener, this);
}

TDBNotificationList::~TDBNotificationList()
{
    Valid = false;
    if (Connection) {
        // The connection holds this object's address both as listener and as handler owner, so
        // both must go before the list does.
        Connection->RemoveConnectionListener(&TDBNotificationList::ConnectionListener, this);
        Connection->UnregisterMessageHandlers(this);
    }
}

// For derived constructors, after they have set TableID. If the connection is not up yet, the
// terminals-loaded event registers the handlers later.
void TDBNotificationList::AttachToConnection()
{
    if (Connection && Connection->IsConnected())
        RegisterHandlers();
}

std::uint16_t TDBNotificationList::ProtocolVersion() const
{
    // Without a connection the version reads 0, so version tests take the way of the oldest
    // servers.
    return Connection ? Connection->GetServerInfo().ProtocolVersion : 0;
}

std::uint32_t TDBNotificationList::FullVersion() const
{
    return Connection ? Connection->GetServerInfo().ServerVersion : 0;
}

bool TDBNotificationList::CanWrite() const
{
    return Connection && Connection->GetSessionLevel() >= WriteLevel;
}

bool TDBNotificationList::ShouldSubscribe() const
{
    return Active && Connection && Connection->Online.load();
}

void TDBNotificationList::Open()
{
    Active = true;
    // Opening while offline only marks the list as active; RegisterHandlers subscribes when the
    // connection comes up.
    if (ShouldSubscribe())
        Subscribe();
}

void TDBNotificationList::SetLocal(bool flag)
{
    if (flag == Local)
        return;
    Local = flag;
    // Numbering starts again only in an empty list, because records still held may carry the IDs
    // given out before.
    if (Local && Count() == 0)
        NextLocalID = 1;
}

TDBRecord* TDBNotificationList::FindByID(std::int32_t id) const
{
    {
        // The ID of a record can change after filing, so a filed record counts only if it still
        // carries the ID asked for. A record filed under 0 and later numbered 57 is missed here,
        // found by the walk and filed again, and the next search for 57 is direct.
        TDBRecord* only = nullptr;
        int holders = 0;
        for (auto [filed, last] = recordsByID.equal_range(id); filed != last; ++filed)
            if (filed->second->ID == id) {
                only = filed->second;
                ++holders;
            }
        if (holders == 1)
            return only;
    }
    // Not filed under this ID (or filed twice): the walk answers, and a record it finds under an
    // ID it was not filed with makes the whole list filed again.
    for (int i = 0; i < Count(); ++i)
        if (TDBRecord* record = RecordAt(i); record && record->ID == id) {
            // When two records share the ID, both are filed correctly and filing again would
            // change nothing; the first in list order is the answer.
            if (const auto filed = filedAs.find(record); filed == filedAs.end() || filed->second != id)
                FileRecords();
            return record;
        }
    return nullptr;
}

void TDBNotificationList::FileRecords() const
{
    // recordsByID may hold several records under one ID, and filedAs remembers the ID each was
    // filed under, so that an entry can be found again after the record's ID has changed.
    recordsByID.clear();
    filedAs.clear();
    for (int i = 0; i < Count(); ++i)
        if (TDBRecord* record = RecordAt(i)) {
            recordsByID.emplace(record->ID, record);
            filedAs.emplace(record, record->ID);
        }
}

void TDBNotificationList::Unfile(const TDBRecord* record, std::int32_t id)
{
    // Other records may share the ID, so the pointer decides; erase gives the next position, which
    // is why the loop head does not advance.
    for (auto [filed, last] = recordsByID.equal_range(id); filed != last;)
        filed = filed->second == record ? recordsByID.erase(filed) : std::next(filed);
}

void TDBNotificationList::ReserveRecords(int count)
{
    // Only grows. The list and both maps are enlarged together, so a large load does not have to
    // enlarge them step by step.
    if (count <= Capacity())
        return;
    SetCapacity(count);
    recordsByID.reserve(static_cast<std::size_t>(count));
    filedAs.reserve(static_cast<std::size_t>(count));
}

void TDBNotificationList::Notify(void* item, rtl::TListNotification action)
{
    if (item) {
        // Entries are stored as rtl::TObject addresses, so the way back leads through that type; a
        // direct cast from void* could give a wrong address if the base did not lie at the start
        // of the record.
        auto* record = static_cast<TDBRecord*>(static_cast<rtl::TObject*>(item));
        if (action == rtl::lnAdded) {
            // A record added again is filed once, under the ID it has now.
            const auto [filed, isNew] = filedAs.try_emplace(record, record->ID);
            if (!isNew) {
                Unfile(record, filed->second);
                filed->second = record->ID;
            }
            recordsByID.emplace(record->ID, record);
        } else if (const auto filed = filedAs.find(record); filed != filedAs.end()) {
            // Taken out (and perhaps freed below): the entry goes before the record can.
            Unfile(record, filed->second);
            filedAs.erase(filed);
        }
    }
    TNotificationList::Notify(item, action);
}

// ---- handlers and connection events ----

void TDBNotificationList::RegisterHandlers()
{
    if (!Connection)
        return;
    // Both AttachToConnection and the terminals-loaded event lead here, so earlier registrations
    // go first or a message could be handled twice. For a list that has become local this is also
    // where its handlers end.
    Connection->UnregisterMessageHandlers(this);
    if (Local)
        return;
    Connection->RegisterMessageHandler('t', 20, TScadaMessageHandler(this, &TDBNotificationList::OnTableContent), this);
    Connection->RegisterMessageHandler('t', 16, TScadaMessageHandler(this, &TDBNotificationList::OnResubscribe), this);
    if (ProtocolVersion() >= 141) {
        const TScadaMessageHandler change(this, &TDBNotificationList::OnPropertyChange);
        Connection->RegisterMessageHandler('t', 41, change, this);
        Connection->RegisterMessageHandler('t', 44, change, this);
    } else {
        Connection->RegisterMessageHandler('t', 2, TScadaMessageHandler(this, &TDBNotificationList::OnLegacyInvalidate),
                                           this);
        Connection->RegisterMessageHandler('t', 1, TScadaMessageHandler(this, &TDBNotificationList::OnLegacyLoaded),
                                           this);
    }
    // Comes last, so that the handlers are in place before the answer to the subscription can
    // arrive.
    if (ShouldSubscribe())
        Subscribe();
}

void TDBNotificationList::ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                             std::intptr_t)
{
    auto* list = static_cast<TDBNotificationList*>(object);
    // Also drops events that arrive after the list has let go of its connection, when the pointer
    // is null.
    if (connection == list->Connection)
        list->ConnectionEvent(code);
}

void TDBNotificationList::ConnectionEvent(std::int32_t code)
{
    if (code == TScadaConnection::EventTerminalsLoaded) {
        RegisterHandlers();
    } else if (code == TScadaConnection::EventLinkClosed) {
        Connection->UnregisterMessageHandlers(this);
        Valid = false;
        // The awaited content will not come over a closed link. A refresh opened by a legacy
        // invalidate is therefore ended here; when none is open, EndOwnRefresh does nothing.
        if (AwaitingContent) {
            AwaitingContent = false;
            EndOwnRefresh();
        }
    } else if (code == TScadaConnection::EventSessionEnding) {
        DropObservers(); // a view that missed the session's end must not be called into from here on
        Connection->RemoveConnectionListener(&TDBNotificationList::ConnectionListener, this);
        Connection->UnregisterMessageHandlers(this);
        // With the pointer null the destructor skips the removals already made, and CanWrite and
        // ShouldSubscribe answer false.
        Connection = nullptr;
        Valid = false;
    }
}

// ---- subscribing ----

bool TDBNotificationList::SendSubscriptionWith(const QByteArray& filter)
{
    if (!Connection || ProtocolVersion() < 128)
        return false;
    std::vector<std::uint8_t> message = NewPayload('t', 4, 28);
    PutU32(&message[2], OwnerWord);
    PutU16(&message[6], TableID);
    // The filter starts at byte 8, behind the table ID; one longer than MaxFilterLength is left
    // out whole, not cut.
    if (!filter.isEmpty() && static_cast<std::size_t>(filter.size()) <= MaxFilterLength)
        std::copy(filter.begin(), filter.end(), message.begin() + 8);
    return SendWatched([&] {
        if (!Connection->Send(message.data(), static_cast<std::uint32_t>(message.size())))
            return false;
        // Set only once the request is out: while it holds, ApplyTableContent also accepts content
        // for this table under another owner word.
        AwaitingContent = true;
        return true;
    });
}

bool TDBNotificationList::SendWatched(const std::function<bool()>& send)
{
    // Read before the request goes out: a loss counted after it may be of its answer.
    const std::uint32_t lostBefore = Connection->FramesLost.load();
    if (!send())
        return false;
    // A failed send leaves the mark of the earlier request alone, as that one may still be
    // awaited.
    LostWhenAsked = lostBefore;
    WatchContent();
    return true;
}

void TDBNotificationList::WatchContent()
{
    // A retry time of zero or less switches the watch off.
    if (Connection->ContentRetryMs <= 0)
        return;
    ContentWatch.DelayMs = static_cast<std::uint32_t>(Connection->ContentRetryMs);
    ContentWatch.Schedule([this] { ContentOverdue(); });
}

void TDBNotificationList::ContentOverdue()
{
    // The watch ends here, without a new schedule, once the content has come or the list may no
    // longer subscribe.
    if (!AwaitingContent || !ShouldSubscribe())
        return;
    // A repeated request that goes through SendWatched takes a new loss count and starts the next
    // watch itself.
    if (Connection->FrameLostSince(LostWhenAsked))
        Subscribe();
    else
        WatchContent(); // a large table may take its time; it is only asked again after a loss
}

void TDBNotificationList::SendRelease(std::uint32_t formID)
{
    // Only the upper 16 bits are compared: 0x00920005 gives 146 and passes, 0x0091FFFF gives 145
    // and does not.
    if (!Connection || (Connection->GetServerInfo().ServerVersion2 >> 16) < 146)
        return;
    std::vector<std::uint8_t> message = NewPayload('t', 8, 16);
    PutU16(&message[6], TableID);
    PutU32(&message[8], formID);
    Connection->Send(message.data(), 16);
}

void TDBNotificationList::Subscribe()
{
    SendSubscription();
}

void TDBNotificationList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    // Handlers are registered by message code, not by table, so each must check the table ID
    // itself before it acts.
    if (reply->PayloadLength == 16 && GetU16(reply->Payload.get() + 6) == TableID)
        SendSubscription();
}

void TDBNotificationList::RemoteDeleteOrResubscribe(const TScadaReply* reply,
                                                    const std::function<void(TDBRecord*)>& remove)
{
    const std::uint8_t* p = reply->Payload.get();
    if (reply->PayloadLength != 16 || GetU16(p + 6) != TableID)
        return;
    const std::uint32_t word = GetU32(p + 8);
    // With the words 42 and 7, record 42 is removed if the list holds it. With any second word
    // other than 7, or when 42 is not held, the table is asked for again with 42 as a four-byte
    // filter.
    if (GetU32(p + 12) == 7) {
        if (TDBRecord* record = FindByID(static_cast<std::int32_t>(word))) {
            WithinUpdate([&] { remove(record); });
            return;
        }
    }
    QByteArray filter(4, 0);
    PutU32(reinterpret_cast<std::uint8_t*>(filter.data()), word);
    SendSubscriptionWith(filter);
}

// ---- content ----

void TDBNotificationList::OnTableContent(TScadaConnection*, TScadaReply* reply)
{
    Guarded([&] { ApplyTableContent(reply); });
}

void TDBNotificationList::ApplyTableContent(TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    // Below 141 the whole reply goes to the derived loader, and the separate loaded message
    // completes the load. From 141 on the head is exactly 16 bytes and the records come in the
    // stream.
    if (ProtocolVersion() < 141) {
        if (reply->PayloadLength >= 12 && GetU16(p + 6) == TableID && GetU32(p + 2) == OwnerWord)
            LoadLegacy(Connection, reply);
        return;
    }
    if (reply->PayloadLength != 16 || GetU16(p + 6) != TableID || (GetU32(p + 2) != OwnerWord && !AwaitingContent))
        return;
    const std::uint32_t headerA = GetU32(p + 8);
    const std::uint32_t headerB = GetU32(p + 12);
    // The tree is read before anything changes: content that cannot be read is no content.
    TKPTObject tree;
    if (!reply->Stream || !LoadStreamTree(reply, tree)) {
        ContentUnreadable();
        return;
    }
    // Readable content gives a later unreadable one its full number of new requests again.
    UnreadableContents = 0;
    BeginUpdate();
    // A loader that throws may leave updates of its own open; going back to this depth lets the
    // one EndUpdate in the handler match the BeginUpdate above.
    const std::int32_t depth = UpdateCount;
    try {
        LoadFromKPT(tree, headerA, headerB);
        // Records the loader confirmed leave RefreshList here, so the end of a refresh does not
        // take them for missing ones.
        FlushConfirmed();
    } catch (...) {
        // A loader that stopped part-way removes nothing it had not yet confirmed.
        RefreshList.Clear();
        confirmed.clear();
        UpdateCount = depth;
        EndUpdate();
        throw;
    }
    AwaitingContent = false;
    Valid = true;
    // An empty table has no record that could carry a change mark, so the list itself is marked.
    if (Count() == 0)
        Changed = true;
    Loaded = true;
    // Runs with Loaded and Valid already set and inside the update, so what the hook changes is
    // told together with the content.
    OnLoaded(headerA, headerB);
    EndUpdate();
}

void TDBNotificationList::ContentUnreadable()
{
    // The first and second unreadable content in a row are asked for again, the third is only
    // reported; otherwise content that stays unreadable would be requested without end.
    constexpr int MaxRequests = 2;
    Connection->ReportFailure(EC_TABLECONTENTUNREADABLE);
    if (UnreadableContents < MaxRequests) {
        ++UnreadableContents;
        SendSubscription();
    }
}

void TDBNotificationList::OnPropertyChange(TScadaConnection*, TScadaReply* reply)
{
    Guarded([&] {
        const std::uint8_t* p = reply->Payload.get();
        // The minimum length is tested first because the length word itself lies in the head. A
        // declared length of 6 then needs a payload of exactly 21 bytes.
        if (reply->PayloadLength < PropertyHeaderSize || GetU16(p + 6) != TableID ||
            reply->PayloadLength != PropertyHeaderSize + std::uint32_t(GetU16(p + 13)))
            return;
        const auto id = static_cast<std::int32_t>(GetU32(p + 8));
        if (!FindByID(id))
            return;
        // The text ends at its NUL or at the declared length, whichever comes first.
        const QByteArray text = FieldBytes(p + PropertyHeaderSize, reply->PayloadLength - PropertyHeaderSize);
        const QStringList lines = SplitCommaText(QString::fromUtf8(text));
        // Code 44 carries bare names, code 41 Name=Value lines. The flag true tells the hook that
        // the change came from the server; the list's own writes pass false.
        if (p[1] == 44)
            PropertiesRemoved(id, lines, true);
        else
            PropertiesChanged(id, lines, true);
        ItemChanged();
    });
}

void TDBNotificationList::OnLegacyInvalidate(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    // Local is tested here because SetLocal leaves the registered handlers in place until
    // RegisterHandlers runs again.
    if (reply->PayloadLength != 16 || GetU16(p + 6) != TableID || GetU32(p + 2) != OwnerWord || Local)
        return;
    // Opens the refresh that OnLegacyLoaded ends once the records have been delivered.
    BeginOwnRefresh();
}

void TDBNotificationList::OnLegacyLoaded(TScadaConnection*, TScadaReply* reply)
{
    Guarded([&] {
        const std::uint8_t* p = reply->Payload.get();
        if (reply->PayloadLength != 16 || GetU16(p + 6) != TableID || GetU32(p + 2) != OwnerWord)
            return;
        Loaded = true;
        OnLoaded(GetU32(p + 8), GetU32(p + 12));
        if (Count() == 0)
            Changed = true;
        // Without an invalidate before it there is no refresh of the list's own to end, so the
        // observers are told directly.
        if (!EndOwnRefresh())
            DoUpdate();
        AwaitingContent = false;
    });
}

// ---- refresh bookkeeping ----

void TDBNotificationList::BeginOwnRefresh()
{
    // Counts only the refreshes this class opened, so that its own endings cannot close one that
    // another caller began.
    ++ownRefreshes;
    BeginRefresh();
}

bool TDBNotificationList::EndOwnRefresh()
{
    if (ownRefreshes == 0)
        return false;
    --ownRefreshes;
    // Must come before EndRefresh, which would otherwise still find the confirmed records among
    // those set aside.
    FlushConfirmed();
    EndRefresh();
    return true;
}

void TDBNotificationList::Confirm(TBaseListItem* record)
{
    // With nothing set aside there is nothing to confirm. Otherwise the record is only noted, and
    // FlushConfirmed takes all noted ones out in one pass instead of searching the list for each.
    if (RefreshList.Count() > 0)
        confirmed.insert(static_cast<rtl::TObject*>(record));
}

void TDBNotificationList::FlushConfirmed()
{
    if (confirmed.empty())
        return;
    // Closes the gaps in place and keeps the order: of A, B, C with B confirmed, A stays at 0, C
    // moves to 1 and the count becomes 2. The write position cannot overtake the read position.
    int kept = 0;
    for (int i = 0; i < RefreshList.Count(); ++i) {
        void* entry = RefreshList.Get(i);
        if (!confirmed.contains(entry))
            RefreshList.Put(kept++, entry);
    }
    RefreshList.SetCount(kept);
    confirmed.clear();
}

bool TDBNotificationList::AbandonOwnRefresh()
{
    if (ownRefreshes == 0)
        return false;
    --ownRefreshes;
    // With nothing left set aside, ending the refresh removes no record; this is the difference
    // from EndOwnRefresh.
    RefreshList.Clear();
    confirmed.clear();
    EndRefresh();
    return true;
}

TDBNotificationList::TIDIndex::TIDIndex(const TDBNotificationList& list, int added)
{
    // A negative count is taken as 0, since converted to an unsigned size it would become a huge
    // reservation.
    byID.reserve(static_cast<std::size_t>(list.Count()) + static_cast<std::size_t>(std::max(added, 0)));
    // The index is a snapshot: the first record of an ID wins, and records added to the list later
    // must be given to Add.
    for (int i = 0; i < list.Count(); ++i)
        if (TDBRecord* record = list.RecordAt(i))
            byID.try_emplace(record->ID, record);
}

TDBRecord* TDBNotificationList::TIDIndex::Find(std::int32_t id) const
{
    const auto found = byID.find(id);
    return found == byID.end() ? nullptr : found->second;
}

void TDBNotificationList::TIDIndex::Add(TDBRecord* record)
{
    byID.try_emplace(record->ID, record);
}

// ---- hooks and defaults ----

void TDBNotificationList::AfterNotify()
{
    // The marks serve one round of notification; left standing, they would report the same records
    // again in the next.
    for (int i = 0; i < Count(); ++i)
        if (TDBRecord* record = RecordAt(i))
            record->Changed = false;
}

void TDBNotificationList::OnLoaded(std::uint32_t, std::uint32_t) {}
void TDBNotificationList::OnPosted(TDBRecord*, std::int32_t, std::int32_t) {}
void TDBNotificationList::PropertiesRemoved(std::int32_t, const QStringList&, bool) {}
// With this default PostRecord fails before anything is sent, so a list accepts posts only after
// overriding the hook for the protocol in use.
bool TDBNotificationList::WriteRecordToKPT(TKPTNode&, TDBRecord*) { return false; }
bool TDBNotificationList::RemovePropertiesLegacy(std::int32_t, const QStringList&) { return false; }
bool TDBNotificationList::PostRecordLegacy(TDBRecord*) { return false; }
void TDBNotificationList::LoadFromKPT(TKPTObject&, std::uint32_t, std::uint32_t) {}
void TDBNotificationList::LoadLegacy(TScadaConnection*, TScadaReply*) {}
void TDBNotificationList::PropertiesChanged(std::int32_t, const QStringList&, bool) {}

// ---- writes ----

bool TDBNotificationList::AwaitDone(TScadaReply* reply, std::int32_t* first, std::int32_t* second)
{
    // Takes over the reply and frees it on each path. A null reply means failure without a
    // message, and the two results are written only when the server reports the action done.
    if (!reply)
        return false;
    bool done = false;
    const std::uint8_t* p = reply->Payload.get();
    if (reply->PayloadLength == 16 && reply->Is('t', 12)) {
        done = true;
        if (first)
            *first = static_cast<std::int32_t>(GetU32(p + 8));
        if (second)
            *second = static_cast<std::int32_t>(GetU32(p + 12));
    } else if (reply->PayloadLength == 16 && reply->Is('t', 11)) {
        // Both words are read before the reply is freed, because p points into it.
        const QString text = TableActionErrorText(GetU32(p + 8), GetU32(p + 12));
        FreeReply(reply);
        sys::ShowErrorMessage(text);
        return false;
    }
    // A reply of another kind or length ends here too, as a failure without a message.
    FreeReply(reply);
    return done;
}

bool TDBNotificationList::SendAndWaitLegacy(const std::uint8_t* bytes, std::uint32_t length)
{
    // The flag is cleared before sending, so that a quick answer is not wiped out. There is no
    // reply object on this way: the flag is all that comes back, and 1 means success.
    Connection->AnswerFlag = 0;
    TScadaConnection::PendingLegacyTable = TableID;
    if (!Connection->Send(bytes, length))
        return false;
    Connection->WaitForAnswer();
    return Connection->AnswerFlag.load() == 1;
}

std::int32_t TDBNotificationList::AddRecord(TDBRecord* record)
{
    if (!record)
        return 0;
    if (Local) {
        // Local records are numbered here and nothing is sent.
        record->ID = static_cast<std::int32_t>(NextLocalID++);
        Append(record);
        return record->ID;
    }
    if (!CanWrite() || !PostRecord(record))
        return 0;
    // A post answered without an ID leaves nothing to tell the record by: the caller keeps (and
    // frees) it, as when refused, and the table content that follows brings what was stored.
    if (record->ID == 0 && !Batch)
        return 0;
    // Content the server sent while the post was being answered may hold the record already:
    // the list keeps it once, as the caller's record. A record written into a batch has no id
    // until the commit, so it cannot stand for another record of the batch.
    if (TDBRecord* delivered = record->ID != 0 ? FindByID(record->ID) : nullptr; delivered && delivered != record)
        RemoveRecord(delivered);
    Append(record);
    // For a new record in a batch this is still 0 although the list has taken the record, so there
    // 0 alone does not mean a refusal.
    return record->ID;
}

bool TDBNotificationList::PostRecord(TDBRecord* record)
{
    if (!record || !CanWrite())
        return false;
    // Tested before the batch: below 141 a record is posted at once, even while a batch is open.
    if (ProtocolVersion() < 141)
        return PostRecordLegacy(record);
    // In a batch the record is only written into the tree; it gets no ID, and OnPosted is not
    // called.
    if (Batch)
        return WriteRecordToKPT(*Batch, record);
    TKPTObject tree;
    if (!WriteRecordToKPT(tree, record))
        return false;
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!SendKPTBatch(tree, first, second))
        return false;
    // The hook runs before the new ID is set, so it still sees the record's former ID and gets the
    // new one as an argument.
    OnPosted(record, first, second);
    record->ID = first;
    return true;
}

bool TDBNotificationList::SendKPTBatch(const TKPTObject& tree, std::int32_t& first, std::int32_t& second)
{
    // Both results stay at -1 unless the server reports the batch done.
    first = -1;
    second = -1;
    if (!Connection || ProtocolVersion() < 141)
        return false;
    std::vector<std::uint8_t> message = NewPayload('t', 6, 12);
    PutU16(&message[6], TableID);
    PutU32(&message[8], 1);
    std::int32_t a = -1;
    std::int32_t b = -1;
    if (!AwaitDone(Connection->SendObjectAndWait(message.data(), 12, tree), &a, &b))
        return false;
    Connection->LastNewRecordID = static_cast<std::uint32_t>(a);
    first = a;
    second = b;
    return true;
}

bool TDBNotificationList::DeleteRecord(TDBRecord* record)
{
    if (!record || !CanWrite())
        return false;
    if (Batch) {
        // Only noted in the tree here, while the list drops the record at once. If the commit
        // fails, asking for the table again can bring it back. The ID is taken first, as the
        // record may be gone after RemoveRecord.
        Batch->AddInt32(2, record->ID);
    } else if (!DeleteOnServer(record->ID, true)) {
        return false;
    }
    RemoveRecord(record);
    return true;
}

bool TDBNotificationList::DeleteOnServer(std::int32_t id, bool flag)
{
    if (!Connection || !CanWrite())
        return false;
    std::vector<std::uint8_t> message = NewPayload('t', 7, 18);
    PutU16(&message[6], TableID);
    message[8] = flag ? 1 : 0;
    PutU32(&message[10], 1);
    PutU32(&message[14], static_cast<std::uint32_t>(id));
    const std::uint16_t protocol = ProtocolVersion();
    // Three ways by protocol: 141 and later answer with a reply, 128 to 140 take the same 18 bytes
    // but answer through the flag, and anything lower needs the 9-byte message built below.
    if (protocol >= 141)
        return AwaitDone(Connection->SendAndWaitNoStream(message.data(), 18));
    if (protocol >= 128)
        return SendAndWaitLegacy(message.data(), 18);
    std::vector<std::uint8_t> old = NewPayload('T', 8, 9);
    PutU16(&old[2], TableID);
    PutU32(&old[4], static_cast<std::uint32_t>(id));
    old[8] = 1;
    return SendAndWaitLegacy(old.data(), 9);
}

bool TDBNotificationList::SetRecordProperty(std::int32_t id, const QString& name, const QString& value)
{
    return SendPropertiesChanged(id, QStringList{name + QLatin1Char('=') + value});
}

bool TDBNotificationList::SendPropertiesChanged(std::int32_t id, const QStringList& lines)
{
    if (!CanWrite())
        return false;
    // Nothing to change counts as success and costs no message; the right to write is still
    // required.
    if (lines.isEmpty())
        return true;
    if (!SendPropertyText(41, id, lines))
        return false;
    // The local record follows only after the server has accepted, so a refused change does not
    // show.
    PropertiesChanged(id, lines, false);
    return true;
}

bool TDBNotificationList::RemoveRecordProperty(std::int32_t id, const QString& name)
{
    return RemoveProperties(id, QStringList{name});
}

bool TDBNotificationList::RemoveProperties(std::int32_t id, const QStringList& names)
{
    if (!CanWrite())
        return false;
    if (names.isEmpty())
        return true;
    // Before 146.41 the derived list does the whole removal, including its own records, as
    // PropertiesRemoved is not called on this way.
    if (FullVersion() < MakeServerVersion(146, 41))
        return RemovePropertiesLegacy(id, names);
    if (!SendPropertyText(44, id, names))
        return false;
    PropertiesRemoved(id, names, false);
    return true;
}

bool TDBNotificationList::SendPropertyText(std::uint8_t code, std::int32_t id, const QStringList& lines)
{
    // The limit applies to the encoded bytes, not the characters: 65534 bytes still fit, as the
    // length word then holds 65535.
    const QByteArray text = JoinCommaText(lines).toUtf8();
    // The length word counts the text and its NUL.
    if (text.size() + 1 > 0xFFFF)
        return false;
    // The copy below writes no NUL but relies on the last byte being zero already. "A=1" makes a
    // message of 19 bytes with 4 in the length word, the same sum OnPropertyChange checks.
    std::vector<std::uint8_t> message = NewPayload('t', code, PropertyHeaderSize + text.size() + 1);
    PutU16(&message[6], TableID);
    PutU32(&message[8], static_cast<std::uint32_t>(id));
    PutU16(&message[13], static_cast<std::uint16_t>(text.size() + 1));
    std::copy(text.begin(), text.end(), message.begin() + PropertyHeaderSize);
    const auto length = static_cast<std::uint32_t>(message.size());
    if (ProtocolVersion() >= 141)
        return AwaitDone(Connection->SendAndWaitNoStream(message.data(), length));
    return SendAndWaitLegacy(message.data(), length);
}

bool TDBNotificationList::PostRawLegacy(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!Connection)
        return false;
    // The record's bytes follow a 12-byte head like that of SendKPTBatch. The sum is formed as
    // std::size_t, so that where this is wider than 32 bits a large length cannot wrap round.
    std::vector<std::uint8_t> message = NewPayload('t', 6, 12 + std::size_t(length));
    PutU16(&message[6], TableID);
    PutU32(&message[8], 1);
    std::copy(bytes, bytes + length, message.begin() + 12);
    return SendAndWaitLegacy(message.data(), static_cast<std::uint32_t>(message.size()));
}

bool TDBNotificationList::TryPostRawLegacy(const std::uint8_t* bytes, std::uint32_t length)
{
    // From 141 on this gives false with nothing sent. Without a connection the version 0 passes
    // the test, and PostRawLegacy then refuses.
    return ProtocolVersion() < 141 && PostRawLegacy(bytes, length);
}

// ---- batches ----

void TDBNotificationList::BeginBatch()
{
    // A second call joins the open batch but opens another refresh, so each BeginBatch needs its
    // own CommitBatch. The first commit sends everything; a later one finds no batch, ends its
    // refresh and returns false.
    if (!Batch)
        Batch = std::make_unique<TKPTObject>();
    BeginOwnRefresh();
}

bool TDBNotificationList::CommitBatch()
{
    if (!Batch) {
        EndOwnRefresh();
        return false;
    }
    bool done = true;
    // An empty batch is not sent and counts as done.
    if (Batch->Children().Count() > 0) {
        std::int32_t first = -1;
        std::int32_t second = -1;
        done = SendKPTBatch(*Batch, first, second);
    }
    // The tree is dropped whether or not the server accepted it, so a failed commit cannot be
    // repeated; its changes must be made again.
    Batch.reset();
    if (done) {
        Valid = true;
        // Ends the refresh BeginBatch opened; records set aside then and not confirmed since are
        // treated as no longer in the table.
        EndOwnRefresh();
        return true;
    }
    // The server kept the table as it was: keep the records set aside and ask for it again.
    AbandonOwnRefresh();
    if (ShouldSubscribe())
        Subscribe();
    return false;
}

void TDBNotificationList::SetIDFilter(std::uint32_t id)
{
    // Only stores the ID in the four-byte form that RemoteDeleteOrResubscribe also builds; no
    // request is sent from here.
    Filter = QByteArray(4, 0);
    PutU32(reinterpret_cast<std::uint8_t*>(Filter.data()), id);
}
