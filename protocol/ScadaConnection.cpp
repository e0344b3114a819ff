#include "protocol/ScadaConnection.h"

#include "platform/sys/Beep.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Timers.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaMessageID.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int IdleWaitMs = 1000;    // longest sleep of an unlinked worker, or of one without a silence limit
constexpr int UnlinkedWaitMs = 10;  // longest sleep of an unlinked worker between checks
// While a server stays away the pause between connect attempts grows with the time it has been
// away (a twentieth of it), so a plant network never sees a connect storm, yet a server back
// after a short restart is found again within a second.
constexpr std::uint32_t FirstConnectPauseMs = 500;
constexpr std::uint32_t LongestConnectPauseMs = 30000;
constexpr std::uint32_t OutageShareOfPause = 20;

} // namespace

std::uint32_t TScadaConnection::TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TScadaConnection::TScadaConnection()
    : Reader(std::make_unique<TScadaFrameReader>([this](TScadaReply* reply) { return DispatchMessage(reply); })),
      ReadBuffer(static_cast<std::size_t>(DefaultBufferSize))
{
    WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    HiddenWindow = std::make_unique<sys::MessageTarget>([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
        ConnectionWndProc(message, wParam, lParam);
        return sys::LResult(0);
    });
    SetTimer(KeepAliveTimer, KeepAliveIntervalMs);
    RegisterInstance(this);
    RegisterLoginHandlers();
}

void TScadaConnection::SetTimer(unsigned id, int milliseconds)
{
    KillTimer(id);
    TimerHandles[id] = sys::SetTimer(static_cast<std::uint32_t>(milliseconds), [this, id](std::uint32_t) {
        ConnectionWndProc(WM_TIMER, id, 0);
    });
}

void TScadaConnection::KillTimer(unsigned id)
{
    if (TimerHandles[id] != 0)
        sys::KillTimer(TimerHandles[id]);
    TimerHandles[id] = 0;
}

void TScadaConnection::SetKeepAliveInterval(int milliseconds)
{
    KeepAliveIntervalMs = milliseconds;
    SetTimer(KeepAliveTimer, milliseconds);
}

TScadaConnection::~TScadaConnection()
{
    StopWorker();
    CanTerminals.reset(); // it unregisters itself from the lists still here
    if (WakeFd >= 0)
        ::close(WakeFd);
}

// ---- thread control ----

void TScadaConnection::Resume()
{
    std::lock_guard lock(SuspendGuard);
    if (TerminatedFlag.load())
        return;
    if (Worker.joinable() && (WorkerFailed.load() || WorkerEnded.load())) {
        // A worker that ended on a failure has closed the link and is on its last steps: a new
        // one takes over, so the connection is never left without one.
        Worker.join();
        Worker = std::thread();
    }
    if (!Worker.joinable()) {
        SuspendedFlag = false;
        WorkerFailed = false;
        WorkerEnded = false;
        // A disconnect requested of the ended worker is overtaken by this start.
        ResumeRequested = DisconnectRequested.load();
        Worker = std::thread([this] { ThreadMain(); });
        return;
    }
    // A worker still on its way to rest after a disconnect request must not sleep through this
    // wake-up: it is kept until the worker suspends, or until a newer disconnect request.
    if (SuspendedFlag.load() || DisconnectRequested.load())
        ResumeRequested = true;
    if (SuspendedFlag.load()) {
        SuspendedFlag = false;
        SuspendSignal.notify_all();
    }
}

void TScadaConnection::Terminate()
{
    {
        std::lock_guard lock(SuspendGuard);
        TerminatedFlag = true;
        SuspendSignal.notify_all();
    }
    Wake();
}

void TScadaConnection::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(WakeFd, &one, sizeof one);
}

void TScadaConnection::SuspendSelf()
{
    std::unique_lock lock(SuspendGuard);
    SuspendedFlag = true;
    sys::ModalWait::Wake(); // a shut-down may wait for this rest
    SuspendSignal.wait(lock, [this] { return ResumeRequested || TerminatedFlag.load(); });
    ResumeRequested = false;
    SuspendedFlag = false;
}

void TScadaConnection::ThreadMain()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        FatalException = e.what();
    } catch (...) {
        FatalException = "unknown exception";
    }
    WorkerEnded = true;
    sys::ModalWait::Wake();
}

std::uint32_t TScadaConnection::ConnectDueInMs() const
{
    if (!InOutage)
        return 0;
    const auto left = std::int32_t(NextConnectTick - TickCount());
    return left > 0 ? std::uint32_t(left) : 0;
}

void TScadaConnection::PauseAfterFailedConnect(std::uint32_t shortestMs)
{
    const std::uint32_t now = TickCount();
    if (!InOutage) {
        InOutage = true;
        OutageStartTick = now;
    }
    const std::uint32_t pause =
        std::clamp(std::max((now - OutageStartTick) / OutageShareOfPause, shortestMs), FirstConnectPauseMs,
                   LongestConnectPauseMs);
    NextConnectTick = now + pause;
}

void TScadaConnection::EndOutage()
{
    InOutage = false;
}

void TScadaConnection::StartRun()
{
    EndOutage(); // a new run tries at once
    FailedRounds = 0;
}

void TScadaConnection::StartRound()
{
    RoundSettled = false;
    RoundLoginTaken = false;
    ContentSinceSettleFrom = false;
    SettleFromTick = LastReceiveTick = LastSpokenTick = TickCount();
    ReceivedSinceOpen = false;
    StallSeen = false;
    ProbeAsked = false;
    FrameOpen = false;
    FrameUnfinished = false;
    FramesDroppedSeen = Reader->FramesAbandoned; // a drop on an earlier link is no fault of this one
    WholeFramesSeen = Reader->FramesWhole;
    DroppedAtLastContent = Reader->FramesAbandoned;
    ContentSinceOpen = false;
}

void TScadaConnection::EndRound()
{
    FailQueued();
    const bool settled = LinkSettled();
    const bool loginTaken = RoundLoginTaken.exchange(false);
    if (RoundSettled.exchange(false) || settled) {
        FailedRounds = 0;
        DropsAfterLogin = false;
        EndOutage();
        return;
    }
    // A server that takes the connect (and perhaps answers the hello, or takes the login) and
    // then ends the link is asked again no sooner than one that refuses the connect, and from the
    // second such link in a row each doubles the pause: whether its answer or its end is seen
    // first decides nothing.
    PauseAfterFailedConnect(FirstConnectPauseMs << std::clamp(FailedRounds - 1, 0, 6));
    if (++FailedRounds != FailedRoundsBeforeReport || !HiddenWindow)
        return;
    DropsAfterLogin = loginTaken;
    HiddenWindow->PostMessage(ConnectionMessage, NotifyFailure,
                              loginTaken ? EC_LINKDROPSAFTERLOGIN : EC_LINKKEEPSDROPPING);
}

bool TScadaConnection::LinkStalled() const
{
    if (StallSeen)
        return true;
    if (SilenceLimitMs <= 0)
        return false;
    // Bytes that keep trickling in without ever finishing the frame keep no link alive.
    if (FrameOpen && std::int32_t(TickCount() - FrameBegunTick) >= SilenceLimitMs)
        return true;
    if (PendingRequests.empty() && ReceivedSinceOpen)
        return false; // nothing is owed; a quiet online link is asked to answer instead
    return std::int32_t(TickCount() - QuietSince()) >= SilenceLimitMs;
}

std::uint32_t TScadaConnection::QuietSince() const
{
    // A reply cannot be late before its request went out, so a link that owes replies has been
    // silent since the oldest of them went out, when that came after its last whole frame. (Not the
    // newest: a station asking again and again would never see its link stall.)
    const std::uint32_t heard = HeardSince();
    if (PendingRequests.empty())
        return heard;
    std::uint32_t oldest = PendingRequests.front()->SentTick;
    for (const TScadaRequestItem* item : PendingRequests)
        if (std::int32_t(item->SentTick - oldest) < 0)
            oldest = item->SentTick;
    return std::int32_t(oldest - heard) > 0 ? oldest : heard;
}

std::uint32_t TScadaConnection::HeardSince() const
{
    // Once a frame was lost with nothing of use after it, a keep-alive no longer shows that the
    // server still answers: a gateway makes its own, and a lost answer leaves nothing owed.
    return Reader->FramesAbandoned != DroppedAtLastContent ? LastSpokenTick : LastReceiveTick;
}

bool TScadaConnection::LinkQuietTooLong() const
{
    // An unfinished frame has its own bound; an answer begun now would only end it unread.
    return SilenceLimitMs > 0 && !ProbeAsked && !FrameOpen && ReceivedSinceOpen && PendingRequests.empty() &&
           Online.load() &&
           std::int32_t(TickCount() - HeardSince()) >= SilenceLimitMs;
}

bool TScadaConnection::BringsContent(const TScadaReply& reply, const TScadaRequestItem* answered)
{
    if (answered)
        return answered->Callback != TScadaRequestCallback(this, &TScadaConnection::ProbeAnswered);
    // A late answer nobody waits for any more, or a keep-alive, serves no one.
    return reply.RequestID.load(std::memory_order_relaxed) == 0 && reply.HasMessageID() && !IsKeepAlive(reply);
}

bool TScadaConnection::IsKeepAlive(const TScadaReply& reply)
{
    return reply.RequestID.load(std::memory_order_relaxed) == 0 && reply.HasMessageID() &&
           reply.Payload[0] == '?' && reply.Payload[1] == 3;
}

bool TScadaConnection::DroppingSinceContent() const
{
    // A drop long past, quiet since, makes a quiet link, which the probe looks after; unless
    // nothing of use came since the link opened, as when its greeting was lost.
    return SilenceLimitMs > 0 && Reader->FramesAbandoned != DroppedAtLastContent &&
           (!ContentSinceOpen || std::int32_t(TickCount() - LastDropTick) < SilenceLimitMs);
}

bool TScadaConnection::LinkBringsNothingUsable() const
{
    // Answers to the probe or keep-alives that come whole while everything else is lost keep a
    // link alive that serves nothing: it is ended like a silent one.
    return DroppingSinceContent() && std::int32_t(TickCount() - FirstDropTick) >= SilenceLimitMs;
}

void TScadaConnection::PostDroppedFrames()
{
    const bool firstSinceContent = FramesDroppedSeen == DroppedAtLastContent;
    const std::uint32_t dropped = LinkUp ? FramesDroppedSinceLastLook() : 0;
    if (dropped == 0)
        return;
    // Nothing of the frame was applied and the link goes on: what still awaits an answer asks
    // again or times out (see `FrameLostSince`), also while the session loads; a change that
    // only pushed state is brought by the server's next push.
    LastDropTick = TickCount();
    if (firstSinceContent)
        FirstDropTick = LastDropTick;
    FramesLost += dropped;
    HiddenWindow->PostMessage(ConnectionMessage, NotifyFrameDropped, static_cast<sys::LParam>(dropped));
}

void TScadaConnection::TrackOpenFrame()
{
    if (Reader->RxState == 0) {
        FrameOpen = false;
    } else if (!FrameOpen || Reader->FramesBegun != FrameBegunCount) {
        FrameOpen = true;
        FrameBegunTick = TickCount();
        FrameBegunCount = Reader->FramesBegun;
    }
    FrameUnfinished = FrameOpen;
}

std::uint32_t TScadaConnection::FramesDroppedSinceLastLook()
{
    const std::uint32_t dropped = Reader->FramesAbandoned;
    return dropped - std::exchange(FramesDroppedSeen, dropped);
}

void TScadaConnection::EndBrokenLink(std::int32_t code)
{
    HiddenWindow->PostMessage(ConnectionMessage, NotifyFailure, code);
    Close();
    TimeoutPass();
}

void TScadaConnection::FailQueued()
{
    while (auto* item = static_cast<TScadaRequestItem*>(SendQueue.Pop()))
        WriteFailedQuietly(item, TScadaReply::FailureLinkDown);
}

void TScadaConnection::WaitForActivity(int milliseconds)
{
    pollfd fds[2] = {{WakeFd, POLLIN, 0}, {WaitHandle(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    if (::poll(fds, count, milliseconds) > 0 && (fds[0].revents & POLLIN)) {
        std::uint64_t value;
        [[maybe_unused]] auto got = ::read(WakeFd, &value, sizeof value);
    }
}

void TScadaConnection::StopWorker()
{
    if (Stopped)
        return;
    Stopped = true;
    KillTimer(KeepAliveTimer);
    KillTimer(BusyRetryTimer);
    Logout();
    UnregisterInstance(this);
    if (Worker.joinable()) {
        sys::ModalWait::Run([&] { return !IsConnected(); }, ShutdownWaitMs);
        if (LinkUp)
            Close(); // the link did not go down by itself
        sys::ModalWait::Run([&] { return Suspended() || WorkerEnded; }, ShutdownWaitMs);
        Terminate();
        Worker.join();
    }
    HiddenWindow.reset();
    FreeQueues();
}

void TScadaConnection::FreeQueues()
{
    // Every item is in exactly one of these queues (OutstandingRequests only lists them).
    while (auto* item = static_cast<TScadaRequestItem*>(DoneQueue.Pop()))
        FreeRequestItem(item);
    while (auto* item = static_cast<TScadaRequestItem*>(SendQueue.Pop()))
        FreeRequestItem(item);
    for (TScadaRequestItem* item : PendingRequests)
        FreeRequestItem(item);
    PendingRequests.clear();
    OutstandingRequests.clear();
    while (auto* reply = static_cast<TScadaReply*>(ReceivedQueue.Pop()))
        DeleteReply(reply);
    while (auto* reply = static_cast<TScadaReply*>(ReleaseQueue.Pop()))
        DeleteReply(reply);
}

// ---- the worker loop ----

void TScadaConnection::Execute()
{
    StartRun();
    try {
        while (!Terminated()) {
            if (DisconnectRequested) {
                Close();
                if (!LinkUp) {
                    RoundRunning = false;
                    // What this link still owes ends now, so no request of a finished run
                    // times out into the next one.
                    TimeoutPass();
                    if (Terminated())
                        break;
                    SuspendSelf();
                    DisconnectRequested = false;
                    StartRun();
                }
            } else if (!LinkUp && (!ConnectAttempted || FailureCode != 0) && ConnectDueInMs() == 0 &&
                       LinkEndsSettled()) {
                // Nothing queued for an earlier link goes out on this one. Done before the link
                // is up: what is queued once it is up (the hello first) belongs to it.
                FailQueued();
                Open();
                if (LinkUp) {
                    RoundRunning = true;
                    StartRound();
                } else if (FailureCode != 0) {
                    PauseAfterFailedConnect();
                }
            }
            if (!LinkUp) {
                WaitForActivity(std::clamp<int>(ConnectDueInMs(), UnlinkedWaitMs, IdleWaitMs));
                continue;
            }
            while (!Terminated() && LinkUp) {
                if (!LinkedPass())
                    break;
            }
            if (!LinkUp) {
                Reader->Reset(); // a frame cut off by the link's end is not continued on the next
                FrameUnfinished = false;
                if (std::exchange(RoundRunning, false))
                    EndRound();
            }
        }
        Close();
        // Nobody will answer what is still pending: a synchronous waiter is released.
        for (TScadaRequestItem* item : PendingRequests) {
            if (ClaimAnswer(item->RequestID))
                SetAnswerFailed(TScadaReply::FailureLinkDown);
            DoneQueue.Push(item);
        }
        PendingRequests.clear();
        PendingRequestCount = 0;
        Reader->Reset();
    } catch (const std::exception& e) {
        EndAfterFailure(e.what());
    } catch (...) {
        EndAfterFailure("unknown exception");
    }
    WorkerEnded = true;
}

void TScadaConnection::EndAfterFailure(const char* text)
{
    sys::Beep(1000, 1000);
    FatalException = text;
    // Set before the link-closed notice goes out, so the start it may bring finds this worker
    // ending and starts a new one.
    WorkerFailed = true;
    try {
        Close();
        std::erase(PendingRequests, nullptr); // a time-out pass cut short leaves gaps
        TimeoutPass();                         // the link is down: every pending request fails
        while (auto* item = static_cast<TScadaRequestItem*>(SendQueue.Pop()))
            WriteFailedQuietly(item);
        Reader->Reset();
    } catch (...) {
        // Out of means to report more; the link is closed, which releases every waiter.
    }
}

bool TScadaConnection::LinkedPass()
{
    auto* item = static_cast<TScadaRequestItem*>(SendQueue.Pop());
    if (!item && DisconnectRequested)
        return false;
    if (item) {
        bool written = false;
        try {
            written = WriteFrame(item);
        } catch (...) {
            written = false; // a throwing transport counts as a failed write
        }
        if (written)
            Written(item);
        else
            WriteFailed(item);
    }
    if (LinkUp)
        ReadFrames();
    TimeoutPass();
    if (LinkUp && LinkQuietTooLong()) {
        // The keep-alive has no answer: only a question tells a silent server from a dead one.
        ProbeAsked = true;
        HiddenWindow->PostMessage(ConnectionMessage, NotifyProbe, 0);
    }
    PostDroppedFrames();
    if (LinkUp && LinkStalled()) {
        // Half a reply and then silence with the link open, or nothing whole for as long: only
        // closing it tells the session.
        StallSeen = false;
        EndBrokenLink(Reader->FramesAbandoned != DroppedAtLastContent ? EC_LINKNOTHINGWHOLE : EC_LINKSTALLED);
    } else if (LinkUp && LinkBringsNothingUsable()) {
        EndBrokenLink(EC_LINKNOTHINGWHOLE);
    }
    ReleaseReplies();
    if (!item)
        WaitForActivity(NextTimeoutMs());
    return true;
}

void TScadaConnection::Written(TScadaRequestItem* item)
{
    item->SentTick = TickCount();
    item->Written.store(true, std::memory_order_release);
    if (item->RequestID != 0) {
        PendingRequests.push_back(item);
        ++PendingRequestCount;
    } else {
        DoneQueue.Push(item);
    }
}

TScadaRequestItem* TScadaConnection::TakeQueuedRequest()
{
    auto* item = static_cast<TScadaRequestItem*>(SendQueue.Pop());
    if (item)
        Written(item);
    return item;
}

bool TScadaConnection::WriteFrame(TScadaRequestItem* item)
{
    // A peer that takes nothing holds the frame no longer than its request may wait for a reply.
    WriteDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(item->TimeoutMs.load());
    return Writer.WriteFrame(*item, [this](const std::uint8_t* bytes, std::int32_t length) {
        if (!WriteData(bytes, length))
            return false;
        BytesSent += static_cast<std::uint32_t>(length);
        return true;
    });
}

void TScadaConnection::ReadFrames()
{
    for (;;) {
        const std::int32_t count = ReadData(ReadBuffer.data());
        if (count <= 0)
            return;
        BytesReceived += static_cast<std::uint32_t>(count);
        Reader->Feed(ReadBuffer.data(), static_cast<std::size_t>(count));
        TrackOpenFrame();
        if (Reader->FramesWhole != WholeFramesSeen)
            HeardWhole();
    }
}

void TScadaConnection::HeardWhole()
{
    // Only a whole frame shows that the server still speaks: bytes that never make one, damaged
    // frames among them, keep no link alive.
    WholeFramesSeen = Reader->FramesWhole;
    FramesWhole.store(WholeFramesSeen, std::memory_order_relaxed);
    LastReceiveTick = TickCount();
    ReceivedSinceOpen = true;
    ProbeAsked = false;
}

void TScadaConnection::WriteFailed(TScadaRequestItem* item)
{
    WriteFailedQuietly(item);
    Close();
}

void TScadaConnection::WriteFailedQuietly(TScadaRequestItem* item, std::int32_t failure)
{
    if (ClaimAnswer(item->RequestID))
        SetAnswerFailed(failure);
    if (!item->Callback.IsEmpty())
        PushFailure(item, failure);
    DoneQueue.Push(item);
}

void TScadaConnection::TimeoutPass()
{
    const std::uint32_t now = TickCount();
    const bool linkUp = LinkUp;
    bool removed = false;
    for (TScadaRequestItem*& item : PendingRequests) {
        if (linkUp && now - item->SentTick < item->TimeoutMs.load())
            continue;
        if (item->RequestID == Answer.RequestID.load()) {
            if (linkUp && (Answer.RestartTimeout.load() & 0xFF)) {
                item->SentTick = now;
                Answer.RestartTimeout.fetch_and(~0xFFu);
                continue;
            }
            if (ClaimAnswer(item->RequestID))
                SetAnswerFailed(linkUp ? TScadaReply::FailureTimedOut : TScadaReply::FailureLinkDown);
        }
        // A frame begun and never finished by the time a request gives up: the link is dead,
        // not the request.
        if (linkUp && Reader->RxState != 0)
            StallSeen = true;
        if (!item->Callback.IsEmpty())
            PushFailure(item, linkUp ? TScadaReply::FailureTimedOut : TScadaReply::FailureLinkDown);
        DoneQueue.Push(item);
        item = nullptr;
        removed = true;
    }
    if (removed) {
        std::erase(PendingRequests, nullptr);
        PendingRequestCount = static_cast<std::int32_t>(PendingRequests.size());
    }
}

int TScadaConnection::NextTimeoutMs() const
{
    // What the worker serves wakes it (a request to send, the server's bytes, a changed time-out,
    // a disconnect, the end), so it sleeps until the first thing that falls due by the clock: a
    // request's time-out or the silence watch. A station that waits on a reply is not polled.
    const std::uint32_t now = TickCount();
    std::int64_t wait = SilenceWatchDueMs(now);
    for (const TScadaRequestItem* item : PendingRequests)
        wait = std::min(wait, std::int64_t(item->TimeoutMs.load()) - std::int64_t(now - item->SentTick));
    return static_cast<int>(std::clamp<std::int64_t>(wait, 1, std::numeric_limits<int>::max()));
}

std::int64_t TScadaConnection::SilenceWatchDueMs(std::uint32_t now) const
{
    if (SilenceLimitMs <= 0)
        return IdleWaitMs;
    // Past the limit a watch has acted (or had nothing to act on) in the pass just made: it is
    // next due a whole limit on.
    std::int64_t due = SilenceLimitMs;
    const auto watch = [&](std::uint32_t since) {
        if (const std::int64_t left = std::int64_t(SilenceLimitMs) - std::int32_t(now - since); left > 0)
            due = std::min(due, left);
    };
    // The stall of a link that owes replies and the probe of one that owes nothing count from the
    // start of its silence; an unfinished frame counts from its beginning.
    watch(QuietSince());
    if (FrameOpen)
        watch(FrameBegunTick);
    if (DroppingSinceContent())
        watch(FirstDropTick);
    return due;
}

void TScadaConnection::PushFailure(TScadaRequestItem* item, std::int32_t failure)
{
    TScadaReply* reply = NewReply();
    reply->RequestID = item->RequestID;
    reply->Kind = TScadaReply::KindFailed;
    reply->Failure = failure;
    reply->Callback = item->Callback;
    reply->InstanceID = item->InstanceID;
    reply->UserValue = item->UserValue;
    ReceivedQueue.Push(reply);
    HiddenWindow->PostMessage(ConnectionMessage, NotifyReceived, 0);
}

void TScadaConnection::ReleaseReplies()
{
    while (auto* reply = static_cast<TScadaReply*>(ReleaseQueue.Pop()))
        DeleteReply(reply);
}

// The awaited id is claimed by exactly one side (a reply, a failure, the waiter giving up):
// whoever clears it may fill `Answer`, so a late reply can never land in a later wait.
bool TScadaConnection::ClaimAnswer(std::uint32_t requestID)
{
    std::uint32_t expected = requestID;
    return requestID != 0 && Answer.RequestID.compare_exchange_strong(expected, 0);
}

void TScadaConnection::SetAnswerFailed(std::int32_t failure)
{
    Answer.Failure = failure;
    Answer.Kind.store(TScadaReply::KindFailed, std::memory_order_release);
    sys::ModalWait::Wake();
}

// ---- link status ----

void TScadaConnection::LinkConnected()
{
    LinkUp = true;
    ConnectAttempted = false;
}

void TScadaConnection::LinkDisconnected()
{
    LinkUp = false;
    ConnectAttempted = false;
    if (!Suspended() && !Online)
        DisconnectRequested = true;
    LinkLostInRun = RunNumber.load();
    // The rest (login state, session) belongs to the main thread: done there on this message.
    if (HiddenWindow) {
        ++LinkEndsPosted;
        HiddenWindow->PostMessage(ConnectionMessage, NotifyLinkClosed, 0);
    }
    Wake();
}

void TScadaConnection::CloseLink(TSocketLink& link)
{
    LinkUp = false;
    if (link.Close())
        LinkDisconnected();
    ConnectAttempted = false;
}

std::int32_t TScadaConnection::ReadLink(TSocketLink& link, std::uint8_t* buffer, int capacity)
{
    int error = 0;
    const int count = link.Read(buffer, capacity, error);
    if (count >= 0)
        return count;
    if (error != 0)
        FailFromWorker(error == EC_SOCKETERROR10053 ? EC_SOCKETERROR10053 : EC_UNKNOWNERROR);
    Close();
    return 0;
}

bool TScadaConnection::WriteLink(TSocketLink& link, const std::uint8_t* bytes, std::int32_t length)
{
    TSocketLink::WriteBounds bounds;
    bounds.Deadline = WriteDeadline;
    bounds.WakeFd = WakeFd;
    bounds.Cancelled = [this] { return DisconnectRequested.load() || Terminated(); };
    if (link.Write(bytes, length, bounds))
        return true;
    Close();
    return false;
}

void TScadaConnection::FailFromWorker(std::int32_t code)
{
    HiddenWindow->PostMessage(WorkerFailureMessage, 0, code);
}

void TScadaConnection::DropSessionUnlessKept()
{
    if (FailureCode != EC_ACCESSDENIED && (!Online || ServerInfo.ProtocolVersion <= 145))
        Session = nullptr;
}

void TScadaConnection::ConnectionWndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == WM_TIMER) {
        if (wParam == KeepAliveTimer) {
            KeepAlive();
        } else if (wParam == BusyRetryTimer) {
            KillTimer(BusyRetryTimer);
            if (Online) {
                LoginState = StateLoggingIn;
                SendHello();
            } else {
                Close();
            }
        }
        return;
    }
    if (message == AfterSyncWaitMessage) {
        RunWorkAfterSyncWait();
        return;
    }
    if (message == WorkerFailureMessage) {
        Fail(static_cast<std::int32_t>(lParam));
        return;
    }
    if (message != ConnectionMessage)
        return;
    switch (wParam) {
    case NotifyReceived:
        DrainReceived();
        break;
    case NotifyFailure:
        ReportFailure(static_cast<std::int32_t>(lParam));
        break;
    case NotifyProbe:
        ProbeLink();
        break;
    case NotifyFrameDropped:
        FrameDropped(static_cast<std::uint32_t>(lParam));
        break;
    case NotifyQueueFailed:
        sys::Beep(2500, 25);
        NotifyConnectionListeners(EventQueueFailed, lParam);
        break;
    case NotifyLinkClosed:
        HandleLinkClosed(lParam);
        break;
    default:
        NotifyConnectionListeners(static_cast<std::int32_t>(wParam), lParam);
        break;
    }
}

void TScadaConnection::HandleLinkClosed(sys::LParam lParam)
{
    // Handled, also when a handler raises: the worker waits for it before it links again.
    struct Settle {
        TScadaConnection& connection;
        ~Settle()
        {
            ++connection.LinkEndsHandled;
            connection.Wake();
        }
    } settle{*this};
    if (LinkLostInRun == RunNumber) {
        TestingConnection = false;
        LoginState = StateIdle;
        DropSessionUnlessKept();
        if (Online)
            Reconnect();
        else
            ConnectionClosed();
    }
    NotifyConnectionListeners(EventLinkClosed, lParam);
    if (StartKept && LoginState == StateIdle) {
        StartKept = false;
        LoginStateMachine(StateIdle);
    }
}

// ---- hook defaults ----

bool TScadaConnection::HandleUserInfo(std::unique_ptr<TScadaUserInfo> /*info*/)
{
    return true;
}

bool TScadaConnection::GetLoginCredentials(QString&, QString&, bool, QString&)
{
    return false;
}

void TScadaConnection::TerminalsLoaded()
{
    NotifyConnectionListeners(EventTerminalsLoaded, 0);
    if (OnTerminalsLoaded)
        OnTerminalsLoaded(this);
}

void TScadaConnection::ConnectionClosed()
{
    KillTimer(BusyRetryTimer);
    NotifyConnectionListeners(EventLinkClosed, 0);
    Online = false;
    SessionID = 0;
}

void TScadaConnection::KeepAlive()
{
    if (!LinkUp && Suspended())
        return;
    const std::uint8_t keepAlive[6] = {'?', 3, 0, 0, 0, 0};
    SendMessage(keepAlive, sizeof keepAlive, nullptr, false, 0);
}

void TScadaConnection::ProbeLink()
{
    const std::uint16_t protocol = ServerInfo.ProtocolVersion;
    if (!LinkUp || LoginState.load() != StateOnline || protocol < 140)
        return;
    std::uint8_t request[17] = {'c', std::uint8_t(protocol == 140 ? 14 : 21)};
    if (protocol == 140) {
        request[8] = 11;
        request[9] = 1;
    } else {
        request[9] = 6;
    }
    const std::uint32_t id =
        PostMessageCB(request, sizeof request, 0, TScadaRequestCallback(this, &TScadaConnection::ProbeAnswered));
    // The answer is owed for the silence bound; the request must not give up before that.
    if (id != 0)
        SetRequestTimeout(id, std::uint32_t(SilenceLimitMs) * 2);
}

void TScadaConnection::Reconnect()
{
    LoggingIn = true;
    ConnectionClosed();
    TryStoredLogin = true;
    if (!(ServerInfo.ProtocolVersion <= 145 && LoginAttempts != 0)) {
        LoginState = StateIdle;
        LoginStateMachine(0);
    }
}

QString TScadaConnection::GetSessionUserName()
{
    return Session && Session->UserID != 0 ? Session->UserName : QString();
}

// ---- on- and offline ----

void TScadaConnection::RequestDisconnect()
{
    if (ServerInfo.ProtocolVersion >= 146 && LinkUp) {
        const std::uint8_t logout[2] = {'U', 60};
        SendMessage(logout, sizeof logout, nullptr, false, 0);
    }
    {
        std::lock_guard lock(SuspendGuard);
        ResumeRequested = false; // an earlier wake-up is overtaken: the worker rests
    }
    DisconnectRequested = true;
    Wake();
}

void TScadaConnection::SetOnline(bool online)
{
    if (online == Online.load()) {
        if (!online && ConnectAttempted)
            Close();
        return;
    }
    if (online) {
        Online = true;
        FailureCode = 0;
        FailureTold = false;
        LoggingIn = false;
        TryStoredLogin = true;
        LoginAttempts = 0;
        LoginStateMachine(0);
        return;
    }
    Online = false;
    ++RunNumber; // answers still due to this run are not acted on
    StartKept = false;
    DropsAfterLogin = false;
    DropHeldLogin();
    if (!Suspended())
        RequestDisconnect();
    TestingConnection = false;
    LoginState = StateIdle;
    if (FailureCode != 100)
        Session = nullptr;
    FailureCode = 0;
}

void TScadaConnection::Logout()
{
    if (!(Suspended() || Online))
        RequestDisconnect();
    TestingConnection = false;
    LoginState = StateIdle;
    if (!(FailureCode == 100 || (Online && ServerInfo.ProtocolVersion >= 146)))
        Session = nullptr;
}

void TScadaConnection::Fail(std::int32_t code)
{
    if (FailureCode == 0) {
        FailureCode = code;
        // A test's failure is its caller's to show; the main form knows no node of it.
        if (!Online && !TestRunning)
            TellMainForm(code);
    }
    Logout();
}

void TScadaConnection::ReportFailure(std::int32_t code)
{
    // Every login on those links completes and clears the failure shown: the main form keeps the
    // word on show for as long as the links keep ending.
    if (code == EC_LINKDROPSAFTERLOGIN)
        if (sys::MessageTarget* mainForm = sys::MainFormTarget())
            mainForm->PostMessage(ConnectionNoticeMessage, static_cast<sys::WParam>(ServerInfo.ServerNodeID), code);
    if (FailureTold)
        return;
    FailureCode = code;
    TellMainForm(code);
}

void TScadaConnection::FrameDropped(std::uint32_t dropped)
{
    qWarning("server %s: a damaged frame was dropped (%u since the start)", qUtf8Printable(ServerInfo.ServerName),
             FramesLost.load());
    const bool spellBegins = !DamageNotice();
    if (spellBegins) {
        Damage.Frames = 0;
        Damage.Since = CurrentDateTime();
    }
    Damage.Frames += dropped;
    Damage.LastDropTick = TickCount();
    Damage.WholeAtLastDrop = FramesWhole.load(std::memory_order_relaxed);
    FrameContentLost();
    if (!spellBegins)
        return;
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->PostMessage(ConnectionNoticeMessage, static_cast<sys::WParam>(ServerInfo.ServerNodeID),
                              EC_LINKDAMAGED);
}

std::optional<TScadaConnection::TDamageNotice> TScadaConnection::DamageNotice() const
{
    if (Damage.Frames == 0)
        return std::nullopt;
    const bool wholeSince = FramesWhole.load(std::memory_order_relaxed) != Damage.WholeAtLastDrop;
    if (wholeSince && std::int32_t(TickCount() - Damage.LastDropTick) >= DamageNoticeClearMs)
        return std::nullopt;
    return TDamageNotice{Damage.Frames, Damage.Since};
}

void TScadaConnection::TellMainForm(std::int32_t code)
{
    FailureTold = true;
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->PostMessage(ConnectionMessage, static_cast<sys::WParam>(ServerInfo.ServerNodeID), code);
}
