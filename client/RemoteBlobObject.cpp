/*
 * Mirrors one server blob in memory. Request asks for it, and the answer arrives in
 * OnContentAnswer or, below protocol 141, in OnLegacyAnswer; new bytes then pass through
 * TakeContent, Load and Changed to OnChange. Size and Stamp identify the held version, so
 * unchanged content is not taken again. Pending allows one request at a time, and the paths that
 * end a request must clear it or later requests are blocked.
 */
#include "client/RemoteBlobObject.h"

#include "client/DBNotificationList.h"
#include "foundation/TimeUtils.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/ModalWait.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"

#include <QBuffer>
#include <atomic>

namespace {

// Starts at 1 and is atomic, so objects get different tokens whichever thread creates them.
std::atomic<std::uint32_t> nextToken{1};

} // namespace

TRemoteBlobObject::TRemoteBlobObject(TScadaConnection* connection)
    : Connection(connection), content(NewScadaStream()), token(nextToken.fetch_add(1))
{
    Connection->AddConnectionListener(&TRemoteBlobObject::ConnectionListener, this);
    Connection->RegisterMessageHandler('t', 23, TScadaMessageHandler(this, &TRemoteBlobObject::OnBlobChanged), this);
    Connection->RegisterInstance(this);
}

TRemoteBlobObject::~TRemoteBlobObject()
{
    // The connection holds raw pointers to this object, so the registrations must go before the
    // object does.
    Connection->RemoveConnectionListener(&TRemoteBlobObject::ConnectionListener, this);
    Connection->UnregisterMessageHandlers(this);
    Connection->UnregisterInstance(this);
}

void TRemoteBlobObject::ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                           std::intptr_t)
{
    auto* blob = static_cast<TRemoteBlobObject*>(object);
    if (connection != blob->Connection)
        return;
    if (code == TScadaConnection::EventLinkClosed) {
        connection->UnregisterMessageHandlers(blob);
        // No answer can come over a closed link. A flag left set would make the Request after the
        // next EventTerminalsLoaded return at once.
        blob->Pending = false;
    } else if (code == TScadaConnection::EventTerminalsLoaded) {
        blob->Request();
    }
}

void TRemoteBlobObject::Changed()
{
    // Rewound first so that observers read from the start. ChangePending is cleared only after
    // OnChange, so a handler still sees it set.
    content->seek(0);
    if (OnChange)
        OnChange(this);
    ChangePending = false;
}

void TRemoteBlobObject::Load()
{
    Changed();
}

void TRemoteBlobObject::TakeContent(const TScadaReply* reply, std::uint32_t size, rtl::TDateTime stamp)
{
    // Size, Stamp and the bytes are in place before Load runs, so an override or an observer sees
    // one consistent version.
    ChangePending = true;
    Size = size;
    Stamp = stamp;
    content->buffer() = reply->Stream->data();
    content->seek(0);
    Load();
}

// ---- requests ----

void TRemoteBlobObject::Request()
{
    // Blob ID 0 means that no blob is selected, so nothing is sent.
    if (Pending || BlobID == 0)
        return;
    if (Connection->GetServerInfo().ProtocolVersion >= 141) {
        std::vector<std::uint8_t> message = NewPayload('t', 27, 26);
        PutU32(&message[6], OwnerID);
        PutU32(&message[10], BlobID);
        // The held version goes along; OnContentAnswer finds the server's size and stamp at these
        // same offsets.
        PutU32(&message[14], Size);
        PutF64(&message[18], Stamp);
        try {
            if (Connection->PostMessageCB(message.data(), 26, 0,
                                          TScadaRequestCallback(this, &TRemoteBlobObject::OnContentAnswer)) != 0)
                Pending = true;
        } catch (const std::exception&) {
            // Not registered or not supported: the object stays idle.
        }
        return;
    }
    // Registered before sending so that a quick answer finds its handler. Answer 28, the content,
    // is registered only once SendLegacyFetch asks for it.
    RegisterLegacyAnswer(26);
    RegisterLegacyAnswer(29);
    std::vector<std::uint8_t> message = NewPayload('t', 25, 16);
    PutU32(&message[2], token);
    PutU32(&message[8], BlobID);
    PutU32(&message[12], OwnerID);
    if (Connection->Send(message.data(), 16))
        Pending = true;
    else
        RemoveLegacyAnswers();
}

void TRemoteBlobObject::OnContentAnswer(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    // A request that got no answer ends too: a pending flag that is never cleared would keep the
    // blob from ever being asked for again.
    Pending = false;
    if (reply->Kind.load() != TScadaReply::KindReceived)
        return;
    const std::uint8_t* p = reply->Payload.get();
    if (reply->PayloadLength == 16 && reply->Is('t', 11)) {
        const std::uint32_t code = GetU32(p + 8);
        // A busy server is passed over without a message; the held content stays and nothing is
        // retried here.
        if (code == EC_BUSY)
            return;
        // Observers are told with the content as it stands, which is an empty stream if SetBlobID
        // has just selected the blob.
        if (code == EC_RECORDNOTFOUND && NotifyIfMissing)
            Changed();
        else
            sys::ShowErrorMessage(TableActionErrorText(code, GetU32(p + 12)));
        return;
    }
    if (reply->PayloadLength != 26)
        return;
    const std::uint32_t size = GetU32(p + 14);
    const rtl::TDateTime stamp = GetF64(p + 18);
    // The same size and stamp mean that the held bytes are current, so observers are not
    // disturbed.
    if (size == Size && stamp == Stamp)
        return;
    // Without a stream, Size and Stamp stay as they were, so a later request still sees the
    // difference.
    if (reply->Stream)
        TakeContent(reply, size, stamp);
}

void TRemoteBlobObject::OnBlobChanged(TScadaConnection*, TScadaReply* reply)
{
    // The announcement serves only as a trigger; the content itself comes through Request.
    if (reply->PayloadLength == 16 && GetU32(reply->Payload.get() + 8) == BlobID && !Pending)
        Request();
}

// ---- legacy answers ----

void TRemoteBlobObject::RegisterLegacyAnswer(std::uint8_t code)
{
    Connection->RegisterMessageHandler('t', code, TScadaMessageHandler(this, &TRemoteBlobObject::OnLegacyAnswer), this);
}

void TRemoteBlobObject::RemoveLegacyAnswers()
{
    // The legacy answers share one handler; the change announcement stays.
    Connection->UnregisterTask(TScadaMessageHandler(this, &TRemoteBlobObject::OnLegacyAnswer));
}

// Second step of the legacy exchange, after answer 26 reported another version. Pending stays set
// across both steps.
bool TRemoteBlobObject::SendLegacyFetch()
{
    RegisterLegacyAnswer(28);
    std::vector<std::uint8_t> message = NewPayload('t', 27, 16);
    PutU32(&message[2], token);
    PutU32(&message[8], BlobID);
    PutU32(&message[12], OwnerID);
    return Connection->Send(message.data(), 16);
}

void TRemoteBlobObject::OnLegacyAnswer(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    // The length is checked before the token at bytes 2 to 5 is read. A different token means that
    // the answer belongs to another blob object.
    if (reply->PayloadLength < 6 || GetU32(p + 2) != token)
        return;
    switch (p[1]) {
    case 29:
        if (reply->PayloadLength != 16)
            return;
        Pending = false;
        // The request ends without content. If SetBlobID dropped earlier content, observers learn
        // here that the stream is now empty.
        if (ChangePending)
            Changed();
        RemoveLegacyAnswers();
        return;
    case 30:
        if (reply->PayloadLength != 16)
            return;
        // SaveToServer accepts only flag 1, so 2 ends the save as failed.
        Connection->AnswerFlag = 2;
        RemoveLegacyAnswers();
        return;
    case 31:
        if (reply->PayloadLength != 16)
            return;
        // The ID is stored before the flag, because SaveToServer reads it as soon as it finds the
        // flag at 1.
        Connection->LastNewRecordID = GetU32(p + 8);
        Connection->AnswerFlag = 1;
        RemoveLegacyAnswers();
        return;
    case 28:
        if (reply->PayloadLength != 24)
            return;
        if (reply->Stream) {
            Pending = false;
            TakeContent(reply, GetU32(p + 12), GetF64(p + 16));
        }
        RemoveLegacyAnswers();
        return;
    case 26:
        if (reply->PayloadLength != 24)
            return;
        // With Size 500 held and 620 reported, the content is fetched and the handlers stay for
        // answer 28. If the version is the same or the fetch cannot be sent, the request ends
        // here.
        if ((GetU32(p + 12) != Size || GetF64(p + 16) != Stamp) && SendLegacyFetch())
            return;
        Pending = false;
        RemoveLegacyAnswers();
        return;
    default:
        return;
    }
}

// ---- blob selection, saving, waiting ----

void TRemoteBlobObject::SetBlobID(std::uint32_t ownerID, std::uint32_t blobID)
{
    if (ownerID == OwnerID && blobID == BlobID)
        return;
    // Content was held and is about to be dropped; the flag lets a legacy answer without content
    // still announce that.
    if (Size != 0 || static_cast<std::int64_t>(Stamp) != 0)
        ChangePending = true;
    OwnerID = ownerID;
    BlobID = blobID;
    // Zeroed so that the new blob's version is not mistaken for the one held before.
    Size = 0;
    Stamp = 0;
    content->buffer().clear();
    content->seek(0);
    Request();
}

bool TRemoteBlobObject::SaveToServer()
{
    if (Connection->GetSessionLevel() < TDBNotificationList::WriteLevel)
        return false;
    const auto size = static_cast<std::uint32_t>(content->size());
    const rtl::TDateTime stamp = LocalToUniversalTime(rtl::Now());
    std::vector<std::uint8_t> message = NewPayload('t', 24, 26);
    PutU32(&message[2], token);
    PutU32(&message[6], BlobID);
    PutU32(&message[12], size);
    PutF64(&message[16], stamp);
    content->seek(0);
    bool saved = false;
    if (Connection->GetServerInfo().ProtocolVersion >= 141) {
        TScadaReply* reply = Connection->SendAndWait(message.data(), 26, content.get());
        // No reply leaves BlobID, Size and Stamp untouched.
        if (!reply)
            return false;
        if (reply->PayloadLength == 16 && reply->Is('t', 12)) {
            BlobID = GetU32(reply->Payload.get() + 8);
            saved = true;
        } else if (reply->PayloadLength == 16 && reply->Is('t', 11)) {
            // The text is built before the reply is freed, since it reads the reply's payload.
            const QString text = TableActionErrorText(GetU32(reply->Payload.get() + 8), GetU32(reply->Payload.get() + 12));
            FreeReply(reply);
            sys::ShowErrorMessage(text);
            return false;
        }
        FreeReply(reply);
    } else {
        RegisterLegacyAnswer(31);
        RegisterLegacyAnswer(30);
        // Holds back Request while the save waits for its answer.
        Pending = true;
        // Clears what an earlier wait left, which could otherwise pass for this save's answer.
        Connection->AnswerFlag = 0;
        if (Connection->Send(message.data(), 26, content.get())) {
            Connection->WaitForAnswer();
            if (Connection->AnswerFlag.load() == 1) {
                BlobID = Connection->LastNewRecordID;
                saved = true;
            }
        }
        RemoveLegacyAnswers();
        Pending = false;
    }
    // The version is taken over only after success. A later answer with this size and stamp is
    // then recognized as the bytes already held.
    if (saved) {
        Size = size;
        Stamp = stamp;
    }
    return saved;
}

void TRemoteBlobObject::StoreFromStream(QIODevice* stream)
{
    if (!stream)
        return;
    // Reads from the stream's current position, so the caller must rewind it if the whole stream
    // is meant. Observers are told only when the save succeeds.
    content->buffer() = stream->readAll();
    content->seek(0);
    if (SaveToServer())
        Changed();
}

void TRemoteBlobObject::WaitForContent(int timeoutMs)
{
    if (timeoutMs <= 0 || !Pending)
        return;
    sys::ModalWait::FormLock formLock;
    bool cancelled = false;
    sys::ModalWait::RunCancellable(
        [&] {
            // Handling received messages here is what lets the answer arrive and clear Pending.
            // After a timeout Pending stays set, and a late answer is still accepted.
            Connection->DrainReceived();
            return !Pending;
        },
        cancelled, timeoutMs);
}
