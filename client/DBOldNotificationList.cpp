#include "client/DBOldNotificationList.h"

#include "client/LegacyFieldStream.h"

namespace {

constexpr std::uint16_t LastLegacyProtocol = 140;

} // namespace

TDBOldNotificationList::TDBOldNotificationList(TScadaConnection* connection) : TDBNotificationList(connection) {}

TDBOldNotificationList::~TDBOldNotificationList()
{
    StopLegacyLoadTimer();
}

void TDBOldNotificationList::RegisterHandlers()
{
    if (Local || !Connection)
        return;
    if (ProtocolVersion() > LastLegacyProtocol) {
        TDBNotificationList::RegisterHandlers();
        return;
    }
    Connection->UnregisterMessageHandlers(this);
    Connection->RegisterMessageHandler('T', 3, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyFields), this);
    Connection->RegisterMessageHandler('T', 1, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyEnd), this);
    Connection->RegisterMessageHandler('T', 8, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyDeleted),
                                       this);
    Connection->RegisterMessageHandler('T', 9, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyMoved), this);
    Connection->AnswerFlag = 0;
    if (ShouldSubscribe())
        Subscribe();
}

bool TDBOldNotificationList::IsOwnLegacyMessage(const TScadaReply* reply, std::uint32_t length) const
{
    return reply->PayloadLength == length && GetU16(reply->Payload.get() + 2) == TableID;
}

// ---- subscription and load timer ----

bool TDBOldNotificationList::SendLegacySubscription(const std::uint8_t* message, std::uint32_t length)
{
    return SendWatched([&] {
        if (!Connection->Send(message, length))
            return false;
        if (!AwaitingContent) {
            AwaitingContent = true;
            BeginOwnRefresh();
        }
        return true;
    });
}

void TDBOldNotificationList::StartLegacyLoadTimer()
{
    LegacyLoadTimer = TBrakvelTimers::StartTimer(LegacyLoadTimeoutMs, LegacyLoadTimerValue, 0,
                                                 TTimerCallback(this, &TDBOldNotificationList::OnLegacyLoadTimer));
}

void TDBOldNotificationList::StopLegacyLoadTimer()
{
    if (LegacyLoadTimer != 0)
        TBrakvelTimers::StopTimers(TTimerCallback(this, &TDBOldNotificationList::OnLegacyLoadTimer));
    LegacyLoadTimer = 0;
}

void TDBOldNotificationList::OnLegacyLoadTimer(std::int32_t, std::int32_t value, std::int32_t)
{
    StopLegacyLoadTimer();
    if (value != LegacyLoadTimerValue)
        return;
    if (AwaitingContent) {
        AwaitingContent = false;
        EndOwnRefresh();
    } else {
        Clear();
    }
}

// ---- received legacy messages ----

void TDBOldNotificationList::OnLegacyFields(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength < 4)
        return;
    const auto tableID = static_cast<std::int16_t>(GetU16(reply->Payload.get() + 2));
    if (tableID != static_cast<std::int16_t>(TableID))
        return;
    try {
        legacy_fields::ReadFields(reply->Payload.get() + 4, reply->PayloadLength - 4,
                                  [&](std::uint8_t field, const QByteArray& text) {
                                      LoadLegacyField(tableID, field, text);
                                  });
    } catch (...) {
        FlushConfirmed();
        throw;
    }
    FlushConfirmed();
}

void TDBOldNotificationList::OnLegacyEnd(TScadaConnection*, TScadaReply* reply)
{
    if (!IsOwnLegacyMessage(reply, 8))
        return;
    // The content came in a frame per record: one lost on the way leaves a record out.
    if (AwaitingContent && FrameLostSinceAsked() && ShouldSubscribe()) {
        Subscribe();
        return;
    }
    // One end of content per registration of the handlers.
    Connection->UnregisterTask(TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyEnd));
    Loaded = true;
    AwaitingContent = false;
    BeginUpdate();
    OnLoaded(GetU32(reply->Payload.get() + 4), 0);
    EndOwnRefresh();
    EndUpdate();
}

void TDBOldNotificationList::OnLegacyDeleted(TScadaConnection*, TScadaReply* reply)
{
    if (!IsOwnLegacyMessage(reply, 8))
        return;
    if (TDBRecord* record = FindByID(static_cast<std::int32_t>(GetU32(reply->Payload.get() + 4))))
        RemoveRecord(record);
}

void TDBOldNotificationList::OnLegacyMoved(TScadaConnection*, TScadaReply* reply)
{
    if (!IsOwnLegacyMessage(reply, 13))
        return;
    TDBRecord* record = FindByID(static_cast<std::int32_t>(GetU32(reply->Payload.get() + 4)));
    if (!record)
        return;
    RecordMovedLegacy(record, GetU32(reply->Payload.get() + 8));
    SetChanged(true);
}

void TDBOldNotificationList::OnLegacyAccepted(TScadaConnection*, TScadaReply* reply)
{
    if (!IsOwnLegacyMessage(reply, 13))
        return;
    Connection->LastNewRecordID = GetU32(reply->Payload.get() + 8);
    Connection->AnswerFlag = 1;
}

void TDBOldNotificationList::OnLegacyRefused(TScadaConnection*, TScadaReply* reply)
{
    // The request that waits for this answer ends its own brackets.
    if (IsOwnLegacyMessage(reply, 13))
        Connection->AnswerFlag = 2;
}

// ---- writes ----

void TDBOldNotificationList::RegisterAnswerHandlers()
{
    Connection->RegisterMessageHandler('T', 11, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyRefused),
                                       this);
    Connection->RegisterMessageHandler('T', 10, TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyAccepted),
                                       this);
}

void TDBOldNotificationList::UnregisterAnswerHandlers()
{
    Connection->UnregisterTask(TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyRefused));
    Connection->UnregisterTask(TScadaMessageHandler(this, &TDBOldNotificationList::OnLegacyAccepted));
}

bool TDBOldNotificationList::SendAndWaitAnswer(const std::uint8_t* message, std::uint32_t length)
{
    RegisterAnswerHandlers();
    Connection->AnswerFlag = 0;
    bool accepted = false;
    if (Connection->Send(message, length)) {
        Connection->WaitForAnswer();
        accepted = Connection->AnswerFlag.load() == 1;
    }
    UnregisterAnswerHandlers();
    return accepted;
}

bool TDBOldNotificationList::SendLegacyRecord(const std::uint8_t* message, std::uint32_t length, std::int32_t& newID)
{
    if (!Connection)
        return false;
    if (LegacyBatchOpen) {
        Connection->AnswerFlag = 0;
        if (!Connection->Send(message, length))
            return false;
        ++LegacyBatchCount;
        return true;
    }
    if (!SendAndWaitAnswer(message, length))
        return false;
    newID = static_cast<std::int32_t>(Connection->LastNewRecordID);
    return true;
}

void TDBOldNotificationList::BeginBatch()
{
    if (Connection && ProtocolVersion() <= LastLegacyProtocol) {
        std::vector<std::uint8_t> message = NewPayload('T', 7, 4);
        PutU16(&message[2], TableID);
        Connection->Send(message.data(), 4);
        LegacyBatchOpen = true;
        LegacyBatchCount = 0;
    } else if (!Batch) {
        Batch = std::make_unique<TKPTObject>();
    }
    BeginOwnRefresh();
}

bool TDBOldNotificationList::CommitBatch()
{
    if (!Connection || ProtocolVersion() > LastLegacyProtocol)
        return TDBNotificationList::CommitBatch();
    LegacyBatchOpen = false;
    std::vector<std::uint8_t> message = NewPayload('T', 1, 12);
    PutU16(&message[2], TableID);
    PutU32(&message[4], LegacyBatchCount);
    PutU32(&message[8], 1);
    const bool accepted = SendAndWaitAnswer(message.data(), 12);
    if (accepted) {
        Valid = true;
        EndOwnRefresh();
        return true;
    }
    // The server kept the table as it was: keep the records set aside and ask for it again.
    AbandonOwnRefresh();
    if (ShouldSubscribe())
        Subscribe();
    return false;
}

bool TDBOldNotificationList::DeleteRecord(TDBRecord* record)
{
    if (ProtocolVersion() > LastLegacyProtocol)
        return TDBNotificationList::DeleteRecord(record);
    if (!record || !CanWrite())
        return false;
    std::vector<std::uint8_t> message = NewPayload('T', 8, 9);
    PutU16(&message[2], TableID);
    PutU32(&message[4], static_cast<std::uint32_t>(record->ID));
    message[8] = 1;
    if (!SendAndWaitAnswer(message.data(), 9))
        return false;
    RemoveRecord(record);
    return true;
}

bool TDBOldNotificationList::MoveRecord(TDBRecord* record, std::uint32_t position)
{
    if (!record || !CanWrite())
        return false;
    std::vector<std::uint8_t> message = NewPayload('T', 9, 16);
    PutU16(&message[2], TableID);
    PutU32(&message[4], static_cast<std::uint32_t>(record->ID));
    PutU32(&message[8], position);
    PutU32(&message[12], 1);
    if (!SendAndWaitAnswer(message.data(), 16))
        return false;
    RecordMovedLegacy(record, position);
    SetChanged(true);
    return true;
}

void TDBOldNotificationList::PostAllRecords()
{
    for (int i = Count() - 1; i >= 0; --i)
        PostRecord(RecordAt(i));
}

void TDBOldNotificationList::PostAllRecordsAsNew()
{
    for (int i = Count() - 1; i >= 0; --i) {
        TDBRecord* record = RecordAt(i);
        Confirm(record);
        record->ID = 0;
        PostRecord(record);
    }
}

void TDBOldNotificationList::RecordMovedLegacy(TDBRecord*, std::uint32_t) {}
