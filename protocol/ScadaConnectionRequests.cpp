// Requests of the connection: queuing, the synchronous wait, time-outs, rights and the small
// login checks the user interface runs.
#include "protocol/ScadaConnection.h"

#include "model/KPTObject.h"
#include "platform/sys/ModalWait.h"
#include "protocol/ResultCodes.h"
#include "protocol/SyncWaitBound.h"
#include "protocol/UserRank.h"

#include <QBuffer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::vector<std::uint8_t> Copy(const void* payload, std::uint32_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

void PutU32(std::vector<std::uint8_t>& payload, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        payload[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The serialised tree as a stream, and the payload with the stream's size in bytes 2-5.
struct TreeMessage {
    TScadaStreamPtr stream = NewScadaStream();
    std::vector<std::uint8_t> payload;

    TreeMessage(const void* bytes, std::uint32_t length, const TKPTObject& tree, bool sizeInPayload)
        : payload(Copy(bytes, length))
    {
        tree.SaveToStream(stream.get());
        stream->seek(0);
        if (sizeInPayload) {
            if (payload.size() < 6)
                payload.resize(6);
            PutU32(payload, 2, static_cast<std::uint32_t>(stream->size()));
        }
    }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(payload.size()); }
};

// The letter and code a request's payload starts with, as the user's notices name it.
struct TRequestName {
    char Letter = 0;
    std::uint8_t Code = 0;
};

TRequestName NameOf(const void* payload, std::uint32_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    return {length > 0 ? static_cast<char>(bytes[0]) : '\0', length > 1 ? bytes[1] : std::uint8_t(0)};
}

} // namespace

std::uint32_t TScadaConnection::DrawRequestID()
{
    const std::uint32_t id = NextRequestID;
    NextRequestID = id + 1 <= FirstRequestID ? FirstRequestID : id + 1;
    return id;
}

TScadaRequestItem* TScadaConnection::NewRequestItem(std::uint32_t kind, const void* payload, std::uint32_t length,
                                                    const TScadaStream* stream)
{
    auto item = std::make_unique<TScadaRequestItem>();
    item->PayloadLength = length;
    item->TimeoutMs = RequestTimeoutMs;
    try {
        item->Payload = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    } catch (const std::bad_alloc&) {
        throw rtl::EOutOfMemory("Out of memory");
    }
    if (length > 0)
        std::memcpy(item->Payload.get(), payload, length);
    item->RequestID = DrawRequestID();
    item->Kind = kind;
    if (stream) {
        item->Stream = NewScadaStream();
        item->Stream->buffer() = stream->buffer().mid(stream->pos());
    }
    return item.release();
}

std::uint32_t TScadaConnection::QueueRequest(std::unique_ptr<TScadaRequestItem> item, bool withID,
                                             std::uint32_t handleWord)
{
    const std::uint32_t drawn = item->RequestID;
    if (!withID)
        item->RequestID = 0;
    if (handleWord != 0)
        item->HandleWord = handleWord;
    TScadaRequestItem* queued = item.release();
    // The main thread alone frees items, so listing it after the push is safe.
    SendQueue.Push(queued);
    if (queued->RequestID != 0)
        OutstandingRequests.push_back(queued);
    Wake();
    return drawn;
}

void TScadaConnection::FreeDoneItems()
{
    while (auto* item = static_cast<TScadaRequestItem*>(DoneQueue.Pop())) {
        std::erase(OutstandingRequests, item);
        FreeRequestItem(item);
    }
}

std::uint32_t TScadaConnection::SendMessage(const void* payload, std::uint32_t length, const TScadaStream* stream,
                                            bool withID, std::uint32_t handleWord)
{
    std::uint32_t requestID = 0;
    if (LinkUp && !DisconnectRequested)
        requestID = QueueRequest(std::unique_ptr<TScadaRequestItem>(NewRequestItem(0, payload, length, stream)),
                                 withID, handleWord);
    FreeDoneItems();
    return requestID;
}

bool TScadaConnection::Send(const void* payload, std::uint32_t length, const TScadaStream* stream)
{
    return SendMessage(payload, length, stream, false, 0) != 0;
}

bool TScadaConnection::SendObject(const void* payload, std::uint32_t length, const TKPTObject& tree)
{
    TreeMessage message(payload, length, tree, true);
    return SendMessage(message.payload.data(), message.Length(), message.stream.get(), false, 0) != 0;
}

bool TScadaConnection::SendObjectWithCallback(const void* payload, std::uint32_t length,
                                              TScadaRequestCallback callback, const TKPTObject& tree,
                                              std::uint32_t userValue)
{
    TreeMessage message(payload, length, tree, true);
    return PostMessageCB(message.payload.data(), message.Length(), userValue, callback, message.stream.get()) != 0;
}

TScadaReply* TScadaConnection::SendObjectAndWait(const void* payload, std::uint32_t length, const TKPTObject& tree)
{
    TreeMessage message(payload, length, tree, false);
    return SendAndWait(message.payload.data(), message.Length(), message.stream.get(), 0);
}

TScadaReply* TScadaConnection::SendObjectAndWaitTagged(const void* payload, std::uint32_t length,
                                                       std::uint32_t handleWord, const TKPTObject& tree)
{
    TreeMessage message(payload, length, tree, true);
    return SendAndWait(message.payload.data(), message.Length(), message.stream.get(), handleWord);
}

TScadaReply* TScadaConnection::SendAndWaitNoStream(const void* payload, std::uint32_t length)
{
    return SendAndWait(payload, length, nullptr, 0);
}

TScadaReply* TScadaConnection::SendAndWait(const void* payload, std::uint32_t length, const TScadaStream* stream,
                                           std::uint32_t handleWord)
{
    // A handler that runs during a wait must not take `Answer` over, also not once the awaited
    // reply has landed in it: the outer wait would then never see its reply and wait for ever.
    const TRequestName request = NameOf(payload, length);
    if (SyncWaitRunning || Answer.Kind.load() == TScadaReply::KindWaiting) {
        WaitFailure = TScadaReply::FailureWaitRunning;
        NoteRefusedWait({request.Letter, request.Code, WaitingLetter, WaitingCode});
        return nullptr;
    }
    SyncWaitRunning = true;
    WaitingLetter = request.Letter;
    WaitingCode = request.Code;
    struct TWaitEnd {
        TScadaConnection& connection;
        ~TWaitEnd()
        {
            connection.SyncWaitRunning = false;
            connection.PostWorkAfterSyncWait();
        }
    } waitEnd{*this};
    // What a late reply left after a failed wait goes now; nothing else writes `Answer` while
    // no id is awaited.
    FreeReply(&Answer);
    sys::ModalWait::FormLock formLock;
    Answer.Kind = TScadaReply::KindWaiting;

    // The awaited id is published before the request can reach the worker, so even an answer
    // that comes back at once is taken into `Answer`.
    std::uint32_t requestID = 0;
    TSyncWaitBound bound(WaitGraceMs, TickCount());
    if (LinkUp && !DisconnectRequested) {
        std::unique_ptr<TScadaRequestItem> item(NewRequestItem(0, payload, length, stream));
        requestID = item->RequestID;
        Answer.RequestID = requestID;
        QueueRequest(std::move(item), true, handleWord);
    }
    FreeDoneItems();
    if (requestID == 0) {
        Answer.Failure = TScadaReply::FailureNotSent;
        Answer.Kind = TScadaReply::KindFailed;
    }

    // Gives up on the awaited id. When the worker claimed it first, its outcome is on its way.
    auto giveUp = [this, requestID](std::int32_t failure) {
        if (ClaimAnswer(requestID)) {
            Answer.Failure = failure;
            Answer.Kind = TScadaReply::KindFailed;
            return;
        }
        while (Answer.Kind.load(std::memory_order_acquire) == TScadaReply::KindWaiting)
            std::this_thread::yield();
    };
    const auto start = std::chrono::steady_clock::now();
    try {
        bool cancelled = false;
        sys::ModalWait::RunCancellable(
            [&] {
                const std::int32_t kind = Answer.Kind.load(std::memory_order_acquire);
                if (kind == TScadaReply::KindReceived || kind == TScadaReply::KindFailed)
                    return true;
                if (!LinkUp || Terminated() || WorkerEnded) {
                    giveUp(TScadaReply::FailureLinkDown);
                    return true;
                }
                if (bound.Passed(OutstandingRequest(requestID), TickCount())) {
                    giveUp(TScadaReply::FailureTimedOut);
                    return true;
                }
                return false;
            },
            cancelled);
        if (cancelled)
            giveUp(TScadaReply::FailureCancelled);
    } catch (...) {
        giveUp(TScadaReply::FailureLinkDown);
        WaitFailure = Answer.Failure.load();
        throw;
    }
    const bool answered = Answer.Kind.load(std::memory_order_acquire) == TScadaReply::KindReceived;
    WaitFailure = answered ? 0 : Answer.Failure.load();
    if (answered)
        return &Answer;
    if (WaitFailure == TScadaReply::FailureTimedOut && OnWaitTimedOut) {
        TTimedOutWait wait;
        wait.Letter = request.Letter;
        wait.Code = request.Code;
        wait.WaitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        RunAfterSyncWait([this, wait] {
            if (OnWaitTimedOut)
                OnWaitTimedOut(wait);
        });
    }
    return nullptr;
}

void TScadaConnection::NoteRefusedWait(const TRefusedWait& refused)
{
    // A caller that asks again and again while the one wait runs is told once.
    if (!OnWaitRefused || std::find(RefusedWaits.begin(), RefusedWaits.end(), refused) != RefusedWaits.end())
        return;
    RefusedWaits.push_back(refused);
    if (RefusedWaits.size() > 1)
        return;
    RunAfterSyncWait([this] {
        std::vector<TRefusedWait> told = std::move(RefusedWaits);
        RefusedWaits.clear();
        for (const TRefusedWait& wait : told)
            if (OnWaitRefused)
                OnWaitRefused(wait);
    });
}

void TScadaConnection::RunAfterSyncWait(std::function<void()> work)
{
    WorkAfterSyncWait.push_back(std::move(work));
    PostWorkAfterSyncWait();
}

// While a wait runs its end posts; a post now would come round inside that wait again and again.
void TScadaConnection::PostWorkAfterSyncWait()
{
    if (!SyncWaitRunning && !WorkAfterSyncWait.empty() && HiddenWindow)
        HiddenWindow->PostMessage(AfterSyncWaitMessage, 0, 0);
}

void TScadaConnection::RunWorkAfterSyncWait()
{
    // What one piece leaves queued (it raised, or a wait it started queued more) gets a round of its own.
    struct TRepost {
        TScadaConnection& connection;
        ~TRepost() { connection.PostWorkAfterSyncWait(); }
    } repost{*this};
    while (!SyncWaitRunning && !WorkAfterSyncWait.empty()) {
        const std::function<void()> work = std::move(WorkAfterSyncWait.front());
        WorkAfterSyncWait.erase(WorkAfterSyncWait.begin());
        work();
    }
}

TScadaRequestItem* TScadaConnection::OutstandingRequest(std::uint32_t requestID) const
{
    auto it = std::find_if(OutstandingRequests.begin(), OutstandingRequests.end(),
                           [requestID](const TScadaRequestItem* item) { return item->RequestID == requestID; });
    return it != OutstandingRequests.end() ? *it : nullptr;
}

bool TScadaConnection::SetRequestTimeout(std::uint32_t requestID, std::uint32_t milliseconds)
{
    TScadaRequestItem* item = OutstandingRequest(requestID);
    if (!item)
        return false;
    item->TimeoutMs = milliseconds;
    Wake();
    return true;
}

void TScadaConnection::WaitForAnswerTimeout(std::int32_t milliseconds)
{
    sys::ModalWait::FormLock formLock;
    if (milliseconds <= 0) {
        AnswerFlag = 3;
        return;
    }
    // An answer of 4 asks for the whole time again.
    bool restarted = true;
    while (restarted) {
        restarted = false;
        bool cancelled = false;
        const bool answered = sys::ModalWait::RunCancellable(
            [&] {
                DrainReceived();
                const std::int32_t flag = AnswerFlag.load();
                if (flag == 4) {
                    AnswerFlag = 0;
                    restarted = true;
                }
                return flag != 0;
            },
            cancelled, milliseconds);
        if (!answered)
            AnswerFlag = 3;
        restarted = restarted && !cancelled;
    }
}

std::uint32_t TScadaConnection::SendCallbackRequest(char letter, std::uint8_t code, std::uint32_t wordA,
                                                    std::uint32_t wordB, std::uint32_t wordC,
                                                    TScadaRequestCallback callback, std::uint32_t userValue)
{
    const bool wide = ServerInfo.ProtocolVersion >= 141;
    std::vector<std::uint8_t> payload(wide ? 19 : 17, 0);
    payload[0] = static_cast<std::uint8_t>(letter);
    payload[1] = code;
    if (wide) {
        PutU32(payload, 6, wordA);
        PutU32(payload, 11, wordB);
        PutU32(payload, 15, wordC);
    } else {
        payload[6] = static_cast<std::uint8_t>(wordA);
        payload[7] = static_cast<std::uint8_t>(wordA >> 8);
        PutU32(payload, 9, wordB);
        PutU32(payload, 13, wordC);
    }
    const auto length = static_cast<std::uint32_t>(payload.size());
    if (!callback.IsEmpty())
        return PostMessageCB(payload.data(), length, userValue, callback);
    return SendMessage(payload.data(), length, nullptr, false, 0);
}

// ---- server tasks ----

std::int32_t TScadaConnection::RegisterTask(TScadaMessageHandler callback)
{
    auto entry = std::make_unique<TMsgHandlerEntry>();
    entry->Callback = callback;
    const std::int32_t handle = TaskHandlers.AddWithNewHandle(entry.get());
    entry.release();
    return handle;
}

void TScadaConnection::UnregisterTask(TScadaMessageHandler callback)
{
    for (int i = TaskHandlers.Count() - 1; i >= 0; --i)
        if (static_cast<TMsgHandlerEntry*>(TaskHandlers[i])->Callback == callback)
            TaskHandlers.Delete(i);
    std::erase_if(MessageHandlers, [&](const THandlerEntry& e) {
        return e.Callback == callback && e.Owner == callback.Object();
    });
}

void TScadaConnection::DispatchTaskMessage(TScadaReply* reply)
{
    auto* entry = static_cast<TMsgHandlerEntry*>(
        TaskHandlers.FindByHandle(static_cast<std::int32_t>(reply->HandleWord)));
    if (entry) {
        const TScadaMessageHandler callback = entry->Callback; // the task may end itself in it
        callback(this, reply);
    }
}

// ---- levels and rights ----

std::int32_t TScadaConnection::GetEffectiveUserLevel()
{
    if (Session)
        return std::min(Session->Level, Session->MaxLevel);
    return ServerInfo.LoginRequired ? 0 : 50;
}

std::int32_t TScadaConnection::GetUserLevel() const
{
    if (Session)
        return Session->MaxLevel;
    return ServerInfo.LoginRequired ? 0 : 50;
}

std::int32_t TScadaConnection::GetAccessLevel()
{
    if (!Session)
        return 10;
    const std::int32_t level = GetEffectiveUserLevel();
    return level != 0 ? level : 10;
}

std::int32_t TScadaConnection::GetSessionLevel()
{
    if (!Session || IsRestricted())
        return 0;
    return GetEffectiveUserLevel();
}

bool TScadaConnection::HasRight(int kind)
{
    const std::uint16_t protocol = ServerInfo.ProtocolVersion;
    const bool byRights = protocol >= 146 && ServerInfo.LoginRequired;
    if (kind < 0 || kind > 4)
        return false;
    if (kind == 0 && !byRights)
        return true;
    if (!Session)
        return false;
    const std::uint32_t rights = Session->Rights;
    const bool flagged = Session->AccountFlags != 0;
    if (kind == 4)
        return protocol >= 146 && (rights & 0x10);
    if (!byRights) {
        switch (kind) {
        case 1:
            return GetEffectiveUserLevel() > 29;
        case 2:
            return !IsRestricted() && GetEffectiveUserLevel() > 9;
        default:
            return false;
        }
    }
    if (rights & (1u << kind))
        return true;
    switch (kind) {
    case 0:
        return flagged;
    case 1:
    case 3:
        return flagged && GetEffectiveUserLevel() > 29;
    case 2:
        return flagged && GetEffectiveUserLevel() > 19;
    default:
        return false;
    }
}

bool TScadaConnection::Reaches(const TUserRank& rank) const
{
    return Session && MayActOnUser(RankOf(*Session), rank);
}

// ---- login checks of the user interface ----

std::int32_t TScadaConnection::TestStep()
{
    if (!TestRunning) {
        TestRunning = true;
        TestingConnection = true;
        TestStartTick = TickCount();
        FailureCode = 0;
        LoggingIn = false;
        LoginAttempts = 0;
        // A server that lets anyone in is proved by its hello; one that wants a login is not
        // proved until it took one.
        TryStoredLogin = true;
        LoginStateMachine(StateIdle);
        return TestBusy;
    }
    std::int32_t answer = TestBusy;
    if (FailureCode != 0)
        answer = FailureCode;
    else if (LoginState == StateOnline && Online)
        answer = EC_OK;
    else if (!TestingConnection)
        answer = EC_NOTCONNECTED; // the link ended before the login did, with no word why
    else if (std::int32_t(TickCount() - TestStartTick) > ConnectTestLimitMs) {
        Fail(EC_TIMEOUT);
        answer = EC_TIMEOUT;
    }
    if (answer != TestBusy)
        EndTest();
    return answer;
}

void TScadaConnection::EndTest()
{
    ShowLoginState();
    Online = false;
    ++RunNumber;
    Logout();
    Session = nullptr; // a test's session record is no one's
    TestRunning = false;
}

bool TScadaConnection::RecheckServerCodes()
{
    const bool restricted = IsRestricted();
    std::int32_t flags[2] = {};
    const std::uint8_t codes[2] = {10, 11};
    for (int i = 0; i < 2; ++i) {
        std::uint8_t payload[7] = {'U', codes[i], 0, 0, 0, 0, 0};
        if (restricted) {
            const QByteArray key = (codes[i] == 10 ? KeyWrite : KeyCanWrite).toLatin1();
            std::memcpy(payload + 2, key.constData(), std::min<qsizetype>(key.size(), 5));
        }
        AnswerFlag = 0;
        Send(payload, sizeof payload);
        WaitForAnswerTimeout(AnswerWaitMs);
        flags[i] = AnswerFlag;
    }
    return flags[0] == 1 && flags[1] == 1;
}
