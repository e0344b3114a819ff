// Message routing of the connection: handler lists, the instance registry, the worker's match
// of replies to requests, and the main thread's drain of the received queue.
#include "protocol/ScadaConnection.h"

#include "platform/rtl/Exceptions.h"
#include "platform/sys/ModalWait.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>

namespace {

bool Matches(const TScadaConnection::THandlerEntry& entry, const TScadaReply& reply)
{
    return reply.HasMessageID() && reply.Payload[0] == entry.Letter && reply.Payload[1] == entry.Code;
}

void Rewind(TScadaReply* reply)
{
    if (reply->Stream)
        reply->Stream->seek(0);
}

} // namespace

void TScadaConnection::RegisterMessageHandler(char letter, std::uint8_t code, TScadaMessageHandler callback, void* owner)
{
    const THandlerEntry entry{static_cast<std::uint8_t>(letter), code, callback, owner};
    if (std::find(MessageHandlers.begin(), MessageHandlers.end(), entry) == MessageHandlers.end())
        MessageHandlers.push_back(entry);
}

void TScadaConnection::RegisterThreadHandler(char letter, std::uint8_t code, TScadaMessageHandler callback, void* owner)
{
    const THandlerEntry entry{static_cast<std::uint8_t>(letter), code, callback, owner};
    TBrakvelSyncLockGuard lock(HandlerLock, TBrakvelSyncLock::ModeWrite);
    if (std::find(ThreadHandlers.begin(), ThreadHandlers.end(), entry) == ThreadHandlers.end())
        ThreadHandlers.push_back(entry);
}

void TScadaConnection::UnregisterMessageHandlers(void* owner)
{
    std::erase_if(MessageHandlers, [owner](const THandlerEntry& e) { return e.Owner == owner; });
}

void TScadaConnection::UnregisterThreadHandlers(void* owner)
{
    TBrakvelSyncLockGuard lock(HandlerLock, TBrakvelSyncLock::ModeWrite);
    std::erase_if(ThreadHandlers, [owner](const THandlerEntry& e) { return e.Owner == owner; });
}

std::uint32_t TScadaConnection::RegisterInstance(void* object)
{
    if (const TInstanceEntry* entry = FindInstance(object))
        return entry->InstanceID;
    Instances.push_back({++LastInstanceID, object});
    return LastInstanceID;
}

void TScadaConnection::UnregisterInstance(void* object)
{
    auto it = std::find_if(Instances.begin(), Instances.end(), [object](const TInstanceEntry& e) { return e.Object == object; });
    if (it != Instances.end())
        Instances.erase(it);
}

const TScadaConnection::TInstanceEntry* TScadaConnection::FindInstance(void* object) const
{
    auto it = std::find_if(Instances.begin(), Instances.end(), [object](const TInstanceEntry& e) { return e.Object == object; });
    return it != Instances.end() ? &*it : nullptr;
}

bool TScadaConnection::DispatchMessage(TScadaReply* reply)
{
    // Frames dropped before this one are told first: a proof this one brings must not be undone
    // by news of an older loss.
    PostDroppedFrames();
    const std::uint32_t requestID = reply->RequestID.load(std::memory_order_relaxed);
    TScadaRequestItem* answered = nullptr;
    bool loginTaken = false;
    if (requestID != 0) {
        auto it = std::find_if(PendingRequests.begin(), PendingRequests.end(),
                               [requestID](const TScadaRequestItem* item) { return item->RequestID == requestID; });
        if (it != PendingRequests.end()) {
            TScadaRequestItem* item = *it;
            if (item->PayloadLength >= 2 && item->Payload[0] == 'U' && item->Payload[1] == 51) {
                if (LoginAnswerRefuses(*reply))
                    RoundSettled = true;
                else if (LoginAnswerTakes(*reply)) {
                    loginTaken = true;
                    RoundLoginTaken = true;
                    ContentSinceSettleFrom = false;
                    SettleFromTick = TickCount();
                }
            }
            reply->Callback = item->Callback;
            reply->InstanceID = item->InstanceID;
            reply->UserValue = item->UserValue;
            PendingRequests.erase(it);
            PendingRequestCount = static_cast<std::int32_t>(PendingRequests.size());
            answered = item;
        }
    }
    if (!IsKeepAlive(*reply))
        LastSpokenTick = TickCount();
    if (BringsContent(*reply, answered)) {
        DroppedAtLastContent = Reader->FramesAbandoned;
        ContentSinceOpen = true;
        if (!loginTaken)
            ContentSinceSettleFrom = true;
    }
    if (answered)
        DoneQueue.Push(answered);

    if (ClaimAnswer(requestID)) {
        Answer.HandleWord = reply->HandleWord;
        Answer.PayloadLength = reply->PayloadLength;
        Answer.Payload = std::move(reply->Payload);
        Answer.Stream = std::move(reply->Stream);
        Answer.ReceivedAt = reply->ReceivedAt;
        Answer.ReceivedAtUniversal = reply->ReceivedAtUniversal;
        Answer.ReceivedOrder = reply->ReceivedOrder;
        Answer.Failure = 0;
        Answer.Kind.store(TScadaReply::KindReceived, std::memory_order_release);
        DeleteReply(reply);
        sys::ModalWait::Wake();
        return true;
    }

    reply->Kind = TScadaReply::KindReceived;
    if (reply->HasMessageID()) {
        try {
            TBrakvelSyncLockGuard lock(HandlerLock, TBrakvelSyncLock::ModeRead);
            for (const THandlerEntry& entry : ThreadHandlers)
                if (Matches(entry, *reply)) {
                    Rewind(reply);
                    entry.Callback(this, reply);
                }
        } catch (...) {
            // A worker-level handler that fails must not end the worker; the message still goes on
            // to the main thread.
        }
    }

    ReceivedQueue.Push(reply);
    HiddenWindow->PostMessage(ConnectionMessage, NotifyReceived, 0);
    return true;
}

void TScadaConnection::DrainReceived()
{
    if (Draining)
        return;
    Draining = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{Draining};
    while (ProcessOneReceived()) {
    }
}

bool TScadaConnection::ProcessOneReceived()
{
    auto* reply = static_cast<TScadaReply*>(ReceivedQueue.Pop());
    if (!reply)
        return false;
    // The worker frees the reply, also when a handler raises. Its stream goes at once: the
    // worker's next pass may be long in coming on a quiet link, and a blob's bytes would wait
    // for it beside the copy their handler kept.
    struct Release {
        TBrakvelSaveQueue& queue;
        TScadaReply* reply;
        ~Release()
        {
            reply->Stream.reset();
            queue.Push(reply);
        }
    } release{ReleaseQueue, reply};

    if (!reply->Callback.IsEmpty()) {
        const TInstanceEntry* instance = FindInstance(reply->Callback.Object());
        if (instance && instance->InstanceID == reply->InstanceID)
            reply->Callback(this, reply, reply->UserValue);
    } else if (reply->HandleWord != 0) {
        DispatchTaskMessage(reply);
    } else {
        // Handlers may register or remove handlers while they run: work on a copy and skip
        // entries removed meanwhile.
        const std::vector<THandlerEntry> handlers = MessageHandlers;
        for (const THandlerEntry& entry : handlers) {
            if (!Matches(entry, *reply))
                continue;
            if (std::find(MessageHandlers.begin(), MessageHandlers.end(), entry) == MessageHandlers.end())
                continue;
            Rewind(reply);
            entry.Callback(this, reply);
        }
        MessageDispatched(reply);
    }
    return true;
}

std::uint32_t TScadaConnection::PostMessageCB(const void* payload, std::uint32_t length, std::uint32_t userValue,
                                              TScadaRequestCallback callback, const TScadaStream* stream)
{
    const TInstanceEntry* instance = FindInstance(callback.Object());
    if (!instance)
        throw rtl::Exception("PostMessageCB(); Instance not registered yet!");
    if (ServerInfo.ProtocolVersion <= 136)
        throw rtl::Exception("PostMessageCB(); Server doesn't support Callback messages!");
    std::unique_ptr<TScadaRequestItem> item(NewRequestItem(0, payload, length, stream));
    item->InstanceID = instance->InstanceID;
    item->Callback = callback;
    item->UserValue = userValue;
    std::uint32_t requestID = 0;
    if (LinkUp && item->RequestID != 0)
        requestID = QueueRequest(std::move(item), true, 0);
    FreeDoneItems();
    return requestID;
}

void TScadaConnection::WidenRecord17To19(const std::uint8_t* in, std::uint8_t* out)
{
    std::memcpy(out, in, 6);                   // bytes 0-3 and 4-5
    out[6] = in[6];                            // the u16 at 6 becomes a u32 at 6
    out[7] = in[7];
    out[8] = 0;
    out[9] = 0;
    out[10] = in[8];
    std::memcpy(out + 11, in + 9, 4);
    std::memcpy(out + 15, in + 13, 4);
}

bool TScadaConnection::WidenReplyTo19(TScadaReply* reply)
{
    if (reply->PayloadLength == 17) {
        auto wide = std::make_unique<std::uint8_t[]>(19);
        WidenRecord17To19(reply->Payload.get(), wide.get());
        reply->Payload = std::move(wide);
        reply->PayloadLength = 19;
    }
    return reply->PayloadLength == 19;
}

void TScadaConnection::AddConnectionListener(TConnectionListener callback, void* object)
{
    const TListenerEntry entry{callback, object};
    if (std::find(ConnectionListeners.begin(), ConnectionListeners.end(), entry) == ConnectionListeners.end())
        ConnectionListeners.push_back(entry);
}

void TScadaConnection::RemoveConnectionListener(TConnectionListener callback, void* object)
{
    std::erase(ConnectionListeners, TListenerEntry{callback, object});
}

void TScadaConnection::NotifyConnectionListeners(std::int32_t code, std::intptr_t value)
{
    const std::vector<TListenerEntry> listeners = ConnectionListeners;
    for (const TListenerEntry& entry : listeners) {
        // A listener before it may have freed this one (a window closing as the session ends
        // takes its blobs along): one that left meanwhile is not called.
        if (std::find(ConnectionListeners.begin(), ConnectionListeners.end(), entry) == ConnectionListeners.end())
            continue;
        try {
            entry.Callback(entry.Object, this, code, value);
        } catch (...) {
            std::erase(ConnectionListeners, entry); // a failing listener is dropped
        }
    }
}
