#pragma once
#include "foundation/BrakvelSaveQueue.h"
#include "foundation/BrakvelSyncLock.h"
#include "foundation/ByteBuffer.h"
#include "platform/rtl/RtlObject.h"
#include "platform/sys/MessageTarget.h"
#include "protocol/LoginKeys.h"
#include "protocol/MsgHandlersList.h"
#include "protocol/ScadaFrame.h"
#include "protocol/ScadaReply.h"
#include "protocol/ScadaRequestItem.h"
#include "protocol/ScadaServerInfo.h"
#include "protocol/ScadaTerminalReplica.h"
#include "protocol/ScadaUserInfo.h"
#include "protocol/SocketLink.h"

class TKPTObject;
struct TUserRank;

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One connection to one server. Its worker thread owns the link: it opens and closes it through
// the transport (`Open`, `Close`, `ReadData`, `WriteData` of a subclass), writes queued requests
// as frames, reads frames, matches replies to pending requests and times requests out. The main
// thread owns everything else: handler lists, session, login state, the hidden window and its
// timers. The two meet only through four queues, a few atomic flags and WM_APP+100 posted to the
// hidden window.
//
// Subclasses that override virtual operations the worker or the shut-down wait call must call
// `StopWorker` first thing in their destructor, so the worker is gone before their part is.
class TScadaConnection : public rtl::TObject {
public:
    // Messages of the hidden window.
    static constexpr unsigned ConnectionMessage = sys::WM_APP + 100;
    // Private: a failure the worker met, for `Fail` on the main thread (lParam: the code).
    static constexpr unsigned WorkerFailureMessage = sys::WM_APP + 101;
    // Private: work queued by `RunAfterSyncWait` may run now.
    static constexpr unsigned AfterSyncWaitMessage = sys::WM_APP + 102;
    // To the main form: something the user should know of a connection that stays as it is
    // (wParam: the server's node ID, lParam: the code whose text says it).
    static constexpr unsigned ConnectionNoticeMessage = sys::WM_APP + 104;
    static constexpr sys::WParam NotifyReceived = 1;
    static constexpr sys::WParam NotifyQueueFailed = 2;
    static constexpr sys::WParam NotifyLinkClosed = 4;
    // A failure the worker found (lParam: the code), for `ReportFailure` on the main thread.
    static constexpr sys::WParam NotifyFailure = 8;
    // The link has brought nothing for the silence bound while nothing was owed: the main thread
    // asks the server something it must answer.
    static constexpr sys::WParam NotifyProbe = 16;
    // The reader dropped a damaged or cut frame of the online session; the link stays.
    static constexpr sys::WParam NotifyFrameDropped = 32;
    static constexpr unsigned WM_TIMER = 0x0113;
    static constexpr unsigned KeepAliveTimer = 1;
    static constexpr unsigned BusyRetryTimer = 2;

    // Connection-event codes for the listeners.
    static constexpr std::int32_t EventQueueFailed = 2;
    static constexpr std::int32_t EventTerminalsLoaded = 3;
    static constexpr std::int32_t EventLinkClosed = 4;
    // The session that owns the connection is being freed: whoever holds it or watches its lists
    // lets go now (told directly, as application events are no longer delivered at shut-down).
    static constexpr std::int32_t EventSessionEnding = 16;

    // Login states.
    static constexpr std::int32_t StateIdle = 0;
    static constexpr std::int32_t StateWaitingForServer = 1;
    static constexpr std::int32_t StateLoggingIn = 2;
    static constexpr std::int32_t StateOnline = 10;
    // What a connection test answers while it runs.
    static constexpr std::int32_t TestBusy = 11;

    static constexpr std::uint32_t FirstRequestID = 100;
    static constexpr std::int32_t DefaultBufferSize = ScadaFrame::DefaultBufferSize;

    struct THandlerEntry {
        std::uint8_t Letter = 0;
        std::uint8_t Code = 0;
        TScadaMessageHandler Callback;
        void* Owner = nullptr;
        bool operator==(const THandlerEntry&) const = default;
    };
    struct TInstanceEntry {
        std::uint32_t InstanceID = 0;
        void* Object = nullptr;
    };
    using TConnectionListener = void (*)(void* object, TScadaConnection* connection, std::int32_t code,
                                         std::intptr_t value);
    struct TListenerEntry {
        TConnectionListener Callback = nullptr;
        void* Object = nullptr;
        bool operator==(const TListenerEntry&) const = default;
    };

    TScadaConnection();
    ~TScadaConnection() override;
    TScadaConnection(const TScadaConnection&) = delete;
    TScadaConnection& operator=(const TScadaConnection&) = delete;

    // ---- the worker thread ----
    // Starts the worker on first use, and anew when the last one ended on a failure; wakes it
    // when it has suspended itself.
    void Resume();
    bool Suspended() const { return SuspendedFlag.load(); }
    void Terminate();
    bool Terminated() const { return TerminatedFlag.load(); }
    // Makes a worker that waits on its queues or its socket look again at once. Any thread.
    void Wake();

    std::int32_t PendingCount() const { return PendingRequestCount.load(); }

    // ---- hook slots ----
    virtual void Execute();
    virtual void Open() {}
    virtual void Close() {}
    virtual int SelectSessionUser() { return 0; }
    // Receives each session record the login makes. The session layer hands it to its users
    // client, which keeps it, and points `Session` at the logged-in user's record.
    virtual bool HandleUserInfo(std::unique_ptr<TScadaUserInfo> info);
    virtual void MessageDispatched(TScadaReply* /*reply*/) {}
    // Main thread: a frame of the link was dropped; whatever it carried for the session is lost.
    virtual void FrameContentLost() {}
    virtual bool GetLoginCredentials(QString& user, QString& fullName, bool silentFirst, QString& password);
    // The hello of the server's protocol: the legacy trio or the 'U'50 request.
    virtual void SendHello();
    virtual void TerminalsLoaded();
    virtual void ConnectionClosed();
    virtual void KeepAlive();
    virtual void Reconnect();
    // The session layer replaces this by its readiness (link up and its lists loaded).
    virtual bool IsConnected() { return LinkUp.load(); }
    virtual QString GetStatusText() { return QStringLiteral("-"); }
    virtual QString GetSessionUserName();
    virtual void ShowLoginState() {}
    // The login the user gave waits for the server, which cannot be reached now (or no more).
    virtual void ShowLoginWaitsForServer(bool /*waits*/) {}
    virtual std::int32_t ReadData(std::uint8_t* /*buffer*/) { return 0; }
    virtual void StoreLoginUser(const QString& /*name*/) {}
    virtual void ConnectionWndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    virtual bool WriteData(const std::uint8_t* /*bytes*/, std::int32_t /*length*/) { return false; }
    virtual void OnUserEvent(std::uint32_t /*userID*/, std::uint8_t /*value*/) {}
    virtual void CheckOnline() {}
    virtual std::int32_t GetEffectiveUserLevel();
    // The transport's handle the worker waits on for incoming bytes; -1 when it has none.
    virtual int WaitHandle() const { return -1; }

    // ---- session and user levels ----
    std::int32_t GetUserLevel() const;
    std::int32_t GetAccessLevel();
    std::int32_t GetSessionLevel();
    bool IsRestricted() const { return ConnectReadOnly || WriteDenied.load(); }
    // Lifts the write lock with the write keys while restricted, else sets it with empty keys;
    // true when the server took both ('U'10 and 'U'11).
    bool ToggleReadOnly();
    bool HasRight(int kind);
    // Whether the user logged in through the connection may act on an account of that rank, by
    // the one rule for acting on users (MayActOnUser); with nobody logged in, on nobody.
    bool Reaches(const TUserRank& rank) const;
    void ClearSession() { Session = nullptr; }

    // ---- going on- and offline, failures (the login sequence builds on these) ----
    void SetOnline(bool online);
    void Logout();
    void Fail(std::int32_t code);
    // A failure the user must hear of whether or not the connection stays online (a stalled or
    // dropping link, unreadable server data): it becomes `FailureCode`, which the server's node
    // shows, and reaches the main form once, until a login completes again.
    void ReportFailure(std::int32_t code);
    // Runs one step of the login when `LoginState` equals it, and the steps it hands over to.
    // Step 0 wakes the worker, which opens the link; the server's information runs step 1 (the
    // hello), its answer step 2 (the login) or step 10 (online: the terminal list is loaded).
    // A step 0 that comes while the link is down and its closing not yet handled is kept and
    // run once it is.
    void LoginStateMachine(std::int32_t step);
    // A new login run that may use the stored credentials.
    void RestartLogin();
    // The connect and login sequence runs (the link is being opened or the login is under way).
    bool IsStarting() const
    {
        const std::int32_t state = LoginState.load();
        return state == StateWaitingForServer || state == StateLoggingIn;
    }
    // A new login attempt that asks the user.
    void RetryLoginAsking();
    // Asks the session layer for credentials and sends the login; false when none were given.
    bool RequestLogin();
    // Sends the login request; the password is wiped.
    void SendLogin(const QString& user, QString& password);
    bool Supports(int feature) const;

    // ---- messages of the login sequence ----
    void HelloAnswer(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    void LoginAnswer(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    // Every road of a refused login (first login, re-login, another user) ends here.
    void LoginRefused(std::int32_t code, std::uint32_t run);
    void ServerInfoHandler(TScadaConnection* connection, TScadaReply* reply);
    void LegacyServerInfoHandler(TScadaConnection* connection, TScadaReply* reply);
    void LegacySessionHandler(TScadaConnection* connection, TScadaReply* reply);
    void LegacyCloseHandler(TScadaConnection* connection, TScadaReply* reply);

    // The 32 random bytes a hello offers when it resumes no session; made once per process.
    static const std::uint8_t* ClientNonce();

    // ---- handlers and dispatch ----
    void RegisterMessageHandler(char letter, std::uint8_t code, TScadaMessageHandler callback, void* owner);
    void RegisterThreadHandler(char letter, std::uint8_t code, TScadaMessageHandler callback, void* owner);
    void UnregisterMessageHandlers(void* owner);
    void UnregisterThreadHandlers(void* owner);
    std::uint32_t RegisterInstance(void* object);
    void UnregisterInstance(void* object);
    const TInstanceEntry* FindInstance(void* object) const;
    // Worker: routes one complete frame; true when it took the reply over.
    bool DispatchMessage(TScadaReply* reply);
    // Main thread: handles every received message queued so far.
    void DrainReceived();
    bool ProcessOneReceived();

    // ---- server tasks ----
    // Subscribes `callback` to the messages carrying the returned handle in their handle word.
    std::int32_t RegisterTask(TScadaMessageHandler callback);
    // Removes the subscriptions and the main-thread handlers of that callback and object.
    void UnregisterTask(TScadaMessageHandler callback);

    // ---- connection listeners ----
    void AddConnectionListener(TConnectionListener callback, void* object);
    void RemoveConnectionListener(TConnectionListener callback, void* object);
    void NotifyConnectionListeners(std::int32_t code, std::intptr_t value);

    // ---- requests ----
    TScadaRequestItem* NewRequestItem(std::uint32_t kind, const void* payload, std::uint32_t length,
                                      const TScadaStream* stream);
    // The id drawn for the request (also when sent without id), or 0 when nothing was queued.
    std::uint32_t SendMessage(const void* payload, std::uint32_t length, const TScadaStream* stream = nullptr,
                              bool withID = true, std::uint32_t handleWord = 0);
    bool Send(const void* payload, std::uint32_t length, const TScadaStream* stream = nullptr);
    // A request whose reply, or failure, reaches `callback` on the main thread. The callback's
    // object must be registered with `RegisterInstance`; a reply for an object unregistered
    // meanwhile is dropped.
    std::uint32_t PostMessageCB(const void* payload, std::uint32_t length, std::uint32_t userValue,
                                TScadaRequestCallback callback, const TScadaStream* stream = nullptr);
    std::uint32_t SendCallbackRequest(char letter, std::uint8_t code, std::uint32_t wordA, std::uint32_t wordB,
                                      std::uint32_t wordC, TScadaRequestCallback callback, std::uint32_t userValue);
    // Waits on the main thread (events keep flowing) for the reply. Returns `Answer` holding it,
    // which the caller releases with `FreeReply`, or null when the request failed; why it failed
    // is `LastWaitFailure`. One such wait at a time: a request made from inside another's wait
    // fails at once without being sent (`FailureWaitRunning`), and its user is told.
    // The wait has a bound of its own, `WaitGraceMs` past the moment the worker would drop the
    // request (its time-out as it stands, from its last start on the link): there the wait fails
    // as timed out even when the worker never ended the request.
    TScadaReply* SendAndWait(const void* payload, std::uint32_t length, const TScadaStream* stream = nullptr,
                             std::uint32_t handleWord = 0);
    TScadaReply* SendAndWaitNoStream(const void* payload, std::uint32_t length);
    // Why the latest synchronous request came back without a reply: the failure its wait left in
    // `Answer`, or `FailureWaitRunning` for one refused because another wait ran (that wait keeps
    // `Answer`); 0 after a reply.
    std::int32_t LastWaitFailure() const { return WaitFailure; }
    // The tree travels as the attached stream; the tagged forms and `SendObject` first put the
    // stream's size into payload bytes 2-5.
    bool SendObject(const void* payload, std::uint32_t length, const TKPTObject& tree);
    TScadaReply* SendObjectAndWait(const void* payload, std::uint32_t length, const TKPTObject& tree);
    TScadaReply* SendObjectAndWaitTagged(const void* payload, std::uint32_t length, std::uint32_t handleWord,
                                         const TKPTObject& tree);
    bool SendObjectWithCallback(const void* payload, std::uint32_t length, TScadaRequestCallback callback,
                                const TKPTObject& tree, std::uint32_t userValue = 0);
    bool SetRequestTimeout(std::uint32_t requestID, std::uint32_t milliseconds);
    void WaitForAnswerTimeout(std::int32_t milliseconds);
    void WaitForAnswer() { WaitForAnswerTimeout(AnswerWaitMs); }
    // One poll of a connect-and-login test: the first call starts the connect and login sequence;
    // then `TestBusy` while it runs, or its end: 0 once a login was taken (the session is logged
    // out again at once), the failure code, `EC_TIMEOUT` after `ConnectTestLimitMs`, or
    // `EC_NOTCONNECTED` for a link that ended without one. The next call starts a new test.
    std::int32_t TestStep();
    bool RecheckServerCodes();

    static void WidenRecord17To19(const std::uint8_t* in, std::uint8_t* out);
    static bool WidenReplyTo19(TScadaReply* reply);

    const TScadaServerInfo& GetServerInfo() const { return ServerInfo; }

    // Timers of the hidden window by their ids (1 keep-alive, 2 hello retry after a busy
    // answer); they reach `ConnectionWndProc` as WM_TIMER. Starting a running timer restarts it.
    void SetTimer(unsigned id, int milliseconds);
    void KillTimer(unsigned id);
    void SetKeepAliveInterval(int milliseconds);

    // A synchronous wait that timed out: the request it waited for (its letter and code) and how
    // long it waited.
    struct TTimedOutWait {
        char Letter = 0;
        std::uint8_t Code = 0;
        std::int64_t WaitedMs = 0;
    };
    // Told on the main thread once the wait has ended, for every synchronous wait that timed out,
    // so that the user hears what went unanswered whichever caller waited. Unset: nobody is told.
    std::function<void(const TTimedOutWait&)> OnWaitTimedOut;
    // A synchronous request refused because another wait of the connection still ran: the
    // refused request and the one that was waiting (letter and code of each).
    struct TRefusedWait {
        char Letter = 0;
        std::uint8_t Code = 0;
        char WaitingLetter = 0;
        std::uint8_t WaitingCode = 0;
        bool operator==(const TRefusedWait&) const = default;
    };
    // Told on the main thread once the wait that was running has ended, once for each request it
    // refused, so that the user of a command that was not sent hears why. Unset: nobody is told.
    std::function<void(const TRefusedWait&)> OnWaitRefused;

    // ---- settings that tests shorten ----
    std::uint32_t RequestTimeoutMs = TScadaRequestItem::DefaultTimeoutMs;
    // How long a synchronous wait runs on past the moment its worker would drop the request before
    // it gives up by itself.
    std::uint32_t WaitGraceMs = 5000;
    int KeepAliveIntervalMs = 10000;
    int BusyRetryMs = 1000;
    int ShutdownWaitMs = 5000;
    int ConnectTestLimitMs = 30000;
    int AnswerWaitMs = 5000;
    // How long a refused login to a server of protocol 145 waits for the link to end.
    int LoginRestartWaitMs = 1000;
    // How long the link may bring nothing at all while requests wait for replies (or since it
    // opened) before it counts as stalled and is closed; on an online link that owes nothing, the
    // silence after which the server is asked something (and the same again for its answer); and
    // how long a frame begun may stay unfinished.
    int SilenceLimitMs = 30000;
    // Links in a row that ended before the session settled, after which the user is told.
    int FailedRoundsBeforeReport = 3;
    // How long a list waits for the content it subscribed to before it looks whether a frame
    // was lost on the way, and asks again if one was.
    int ContentRetryMs = 5000;
    // How long frames must come whole, none damaged, before the notice of damaged ones goes.
    int DamageNoticeClearMs = 60000;
    // How long a link must stay up, from its start and from a login taken on it, bringing the
    // session something since, to count as settled unless the server refused a login on it.
    // Atomic: the main thread reads it too.
    std::atomic<int> SettledLinkMs{60000};

    // ---- state (fields of the connection) ----
    std::atomic<bool> DisconnectRequested{false};
    std::uint16_t LoginAttempts = 0;
    std::atomic<bool> LinkUp{false};
    std::atomic<bool> ConnectAttempted{false};
    bool LoggingIn = false;
    bool TryStoredLogin = false;
    // Another user was chosen while the connection was not ready: its next login asks on the band,
    // in whichever run it comes, instead of logging the user before in again with a stored
    // password. The band's answer, or its cancel, uses it up.
    bool AskUserAtNextLogin = false;
    QString UserName;
    std::atomic<bool> Online{false};
    TScadaReply Answer;
    // A synchronous wait runs on the main thread; `Answer` is its own until it returns.
    bool SyncWaitRunning = false;
    // Work that needs a synchronous wait of its own, asked for while one runs (a wait inside a
    // wait is refused): it runs on the first event round after that wait has ended, or on the
    // next one when no wait runs.
    void RunAfterSyncWait(std::function<void()> work);
    bool AutoLogin = false;
    // Set where the login must wait for the user's own connect; the explorer's connect commands
    // clear it.
    bool LoginPause = false;
    // The main window's automatic connect started the connection, not a user's login or connect
    // command; the user records that come in on it are marked so.
    bool AutoConnected = false;
    // The CAN terminal replica, given by the owner after construction; freed with the connection.
    std::unique_ptr<TScadaTerminalReplica> CanTerminals;
    std::uint32_t ClientVersion = 0;
    std::atomic<std::int32_t> AnswerFlag{0};
    // The ID of the record the server created last (from 't'12 and legacy 'T'10 answers).
    std::uint32_t LastNewRecordID = 0;
    // The table a legacy table request waits for: one for the whole process, as those waits are
    // modal and only one is outstanding at a time.
    static inline std::atomic<std::uint16_t> PendingLegacyTable{0};
    std::function<void(TScadaConnection*)> OnTerminalsLoaded;
    bool ConnectReadOnly = false;
    std::atomic<bool> WriteDenied{false};
    std::atomic<bool> CanWriteDenied{false};
    TScadaServerInfo ServerInfo;
    std::uint32_t SessionID = 0;
    std::uint32_t PreviousSessionID = 0;
    bool SessionStale = false;
    TByteBuffer ServerBlob;
    TByteBuffer SessionKey;
    std::atomic<bool> WorkerEnded{false};
    // A connection test's sequence runs (cleared by its end, its failure or the loss of its link).
    std::atomic<bool> TestingConnection{false};
    std::uint32_t TestStartTick = 0;
    std::atomic<std::int32_t> LoginState{0};
    std::atomic<std::int32_t> FailureCode{0};
    // The user was told of a failure since the last completed login (set on the main thread).
    std::atomic<bool> FailureTold{false};
    // The server has ended link after link soon after taking its login, and no link has settled
    // since; the user is told for as long as that holds.
    bool DropsAfterEachLogin() const { return DropsAfterLogin.load() && !(LinkUp.load() && LinkSettled()); }
    // Frames the reader dropped (damaged, or cut off by the next one), counted by the worker;
    // whoever waits for something compares it with what it saw.
    std::atomic<std::uint32_t> FramesLost{0};
    // Frames read whole so far, on any link (set by the worker).
    std::atomic<std::uint32_t> FramesWhole{0};
    // Main thread: the damaged frames the user is told of, how many since when; none once no
    // frame was damaged for `DamageNoticeClearMs` and frames came whole since.
    struct TDamageNotice {
        std::uint32_t Frames = 0;
        double Since = 0; // date-time of the first
    };
    std::optional<TDamageNotice> DamageNotice() const;
    // The reader holds a frame begun and not finished (set by the worker).
    std::atomic<bool> FrameUnfinished{false};
    // Whether a frame may have been lost since `FramesLost` read `lostBefore`.
    bool FrameLostSince(std::uint32_t lostBefore) const
    {
        return FramesLost.load() != lostBefore || FrameUnfinished.load();
    }
    const std::int32_t BufferSize = DefaultBufferSize;
    TScadaUserInfo* Session = nullptr; // an entry of the session layer's users client
    TByteBuffer PasswordKey;
    QString KeyConnect = DefaultKeyConnect();
    QString KeyWrite = DefaultKeyWrite();
    QString KeyCanWrite = DefaultKeyCanWrite();
    std::atomic<std::uint32_t> BytesReceived{0};
    std::atomic<std::uint32_t> BytesSent{0};
    // Text of the exception that ended the worker, if one did.
    std::string FatalException;
    // The server took the last accepted login without a password (protocols below 141.26 carry
    // none), so nobody checked one; the application shows it.
    bool PasswordUnchecked = false;

    static std::uint32_t TickCount();

protected:
    // Ends the worker and the hidden window (the first part of destruction). Idempotent.
    void StopWorker();
    // Transport status, reported from whichever thread opened or closed the link.
    void LinkConnected();
    void LinkDisconnected();
    // The transports' use of their socket: closing reports the link down once; a read that finds
    // the link ended closes it, and a reset or abort fails the login with 502, other errors with 119.
    void CloseLink(TSocketLink& link);
    std::int32_t ReadLink(TSocketLink& link, std::uint8_t* buffer, int capacity);
    bool WriteLink(TSocketLink& link, const std::uint8_t* bytes, std::int32_t length);
    // Worker: a failure the main thread must handle with `Fail`.
    void FailFromWorker(std::int32_t code);
    // Worker: waits up to `milliseconds` for bytes on the transport or a wake-up.
    void WaitForActivity(int milliseconds);
    // The worker's part for a subclass that plays it on the main thread instead (a stand-in for
    // the server): the next queued request, taken as written (kept pending when it has an id);
    // the pass that fails every pending request whose time is up; the release of the replies
    // the main thread has handled.
    TScadaRequestItem* TakeQueuedRequest();
    void TimeoutPass();
    void ReleaseReplies();

    int WakeFd = -1;

private:
    // The request of the synchronous wait that runs (letter, code), and what the latest wait
    // came to for its caller.
    char WaitingLetter = 0;
    std::uint8_t WaitingCode = 0;
    std::int32_t WaitFailure = 0;
    // Refusals told once the running wait has ended, each once.
    std::vector<TRefusedWait> RefusedWaits;
    void NoteRefusedWait(const TRefusedWait& refused);

    std::vector<std::function<void()>> WorkAfterSyncWait;
    void PostWorkAfterSyncWait();
    void RunWorkAfterSyncWait();

    // Worker only: the server's current absence and when the next connect may go out.
    bool InOutage = false;
    std::uint32_t OutageStartTick = 0;
    std::uint32_t NextConnectTick = 0;
    // Worker only: when the current link last brought bytes (or opened) and when it opened;
    // links in a row that ended before the session settled.
    std::uint32_t LastReceiveTick = 0;
    // Worker only: when the link last brought a whole frame other than a keep-alive.
    std::uint32_t LastSpokenTick = 0;
    // When the current link opened, or took its login since: a link settles once it has stayed up
    // `SettledLinkMs` from then, bringing something since (a login band may keep a link open for
    // as long as the user takes). Read by the main thread too.
    std::atomic<std::uint32_t> SettleFromTick{0};
    // Set by the worker as the current link brings the session something after `SettleFromTick`
    // (the login's own answer is none of it). Read by the main thread too.
    std::atomic<bool> ContentSinceSettleFrom{false};
    // The current (or just ended) link has stayed up long enough from then and brought something
    // since: a server or gateway that ends links soon, or says nothing on them, has none settle.
    bool LinkSettled() const
    {
        return ContentSinceSettleFrom.load() && std::int32_t(TickCount() - SettleFromTick.load()) >= SettledLinkMs;
    }
    // Set by the worker as it reports links ended soon after their login, cleared by a link that
    // stayed up and by going offline.
    std::atomic<bool> DropsAfterLogin{false};
    bool ReceivedSinceOpen = false;
    bool StallSeen = false;
    // Worker only: the server was asked to answer since the link last brought bytes.
    bool ProbeAsked = false;
    // Worker only: a frame is open since `FrameBegunTick` (the reader's count of frames begun
    // then was `FrameBegunCount`).
    bool FrameOpen = false;
    std::uint32_t FrameBegunTick = 0;
    std::uint32_t FrameBegunCount = 0;
    // Worker only: the reader's count of dropped frames when the link was last looked at.
    std::uint32_t FramesDroppedSeen = 0;
    // Worker only: the reader's count of whole frames last noted.
    std::uint32_t WholeFramesSeen = 0;
    // Worker only: the reader's count of dropped frames when the link last brought the session
    // something whole (a reply to one of its requests or a pushed message; a probe's answer or a
    // keep-alive brings nothing), and when it dropped the first frame since and the last one.
    std::uint32_t DroppedAtLastContent = 0;
    bool ContentSinceOpen = false;
    std::uint32_t FirstDropTick = 0;
    std::uint32_t LastDropTick = 0;
    bool RoundRunning = false;
    int FailedRounds = 0;
    // Set by the worker as the server's answer to a login on the current link arrives refusing
    // the user (a server may end the link right after a refusal: the answer is read before the
    // end, so the round counts as settled whenever the main thread handles it).
    std::atomic<bool> RoundSettled{false};
    // Set by the worker as the server takes a login on the current link. A taken login alone
    // settles nothing: a server (or a gateway) that ends every link soon after would otherwise
    // be logged in to again at once, for ever.
    std::atomic<bool> RoundLoginTaken{false};
    static bool LoginAnswerRefuses(const TScadaReply& reply);
    static bool LoginAnswerTakes(const TScadaReply& reply);

    void RegisterLoginHandlers();
    // Worker: the back-off between failed connect attempts (see the pause rule in the source).
    std::uint32_t ConnectDueInMs() const;
    void PauseAfterFailedConnect(std::uint32_t shortestMs = 0);
    void EndOutage();
    // Worker: a run starts (the first one, or one after the worker rested): links ended in an
    // earlier run count for nothing.
    void StartRun();
    // Worker: a link opened; what the main thread queued before it belongs to an earlier link.
    void StartRound();
    // Worker: the link is gone; a link on which the session never settled counts as a failed
    // connect, however much the server answered on it.
    void EndRound();
    // Worker: a link that brought nothing within the bound while it owes replies, or whose frame
    // stays unfinished beyond it.
    bool LinkStalled() const;
    // Worker: the tick since which the link has been silent: its last whole frame, or the oldest
    // request still owed when that went out after it.
    std::uint32_t QuietSince() const;
    // Worker: the tick of the last whole frame that shows the server still answers.
    std::uint32_t HeardSince() const;
    // Worker: an online link that owes nothing and has been quiet for the bound.
    bool LinkQuietTooLong() const;
    // Worker: a whole frame that brings the session something; `answered` is the request it
    // answers, if any.
    bool BringsContent(const TScadaReply& reply, const TScadaRequestItem* answered);
    static bool IsKeepAlive(const TScadaReply& reply);
    // Worker: the link keeps dropping frames, with nothing for the session among what came whole
    // since the first of them (before the login, a greeting lost leaves a link that a gateway's
    // keep-alives would keep for ever).
    bool DroppingSinceContent() const;
    // Worker: that has gone on for the bound.
    bool LinkBringsNothingUsable() const;
    // Worker: the main thread hears of the frames dropped since the last look, ahead of anything
    // read after them.
    void PostDroppedFrames();
    // Worker: notes whether the reader holds a frame begun and not yet finished.
    void TrackOpenFrame();
    // Worker: the reader finished a frame whole; the link is alive.
    void HeardWhole();
    // Worker: how many frames the reader dropped since the last look.
    std::uint32_t FramesDroppedSinceLastLook();
    // Worker: tells the session why and closes a link that can no longer be trusted; the
    // session's lost-link handling then links and subscribes again.
    void EndBrokenLink(std::int32_t code);
    // Main thread: dropped frames are logged; the first of a spell is told to the user.
    void FrameDropped(std::uint32_t dropped);
    struct {
        std::uint32_t Frames = 0;
        double Since = 0;
        std::uint32_t LastDropTick = 0;
        std::uint32_t WholeAtLastDrop = 0;
    } Damage;
    // Main thread: asks the server of an online session for its terminal list, which every
    // server of protocol 140 and above answers; the answer itself is of no further use.
    void ProbeLink();
    void ProbeAnswered(TScadaConnection*, TScadaReply*, std::uint32_t) {}
    // Worker: every queued request fails unsent (a link ended or a new one began).
    void FailQueued();
    // Worker: the main thread has handled the closing of every earlier link.
    bool LinkEndsSettled() const { return LinkEndsHandled.load() == LinkEndsPosted.load(); }
    // Main thread: what a link's closing changes in the login state and the session.
    void HandleLinkClosed(sys::LParam lParam);
    // Main thread: the failure reaches the main form, which shows it.
    void TellMainForm(std::int32_t code);
    // Wipes the held credentials.
    void DropHeldLogin();
    // A hello that brought no usable answer: the run ends with `EC_CONNECTCODEWRONG`.
    void HelloFailed();
    void ThreadMain();
    void SuspendSelf();
    bool LinkedPass(); // false: leave the linked loop
    bool WriteFrame(TScadaRequestItem* item);
    // Worker: a request is on its way; one with an id waits for its reply.
    void Written(TScadaRequestItem* item);
    void ReadFrames();
    // Worker: how long it may sleep before something falls due by the clock.
    int NextTimeoutMs() const;
    // Worker: milliseconds until the silence watch (stall or probe) falls due.
    std::int64_t SilenceWatchDueMs(std::uint32_t now) const;
    void WriteFailed(TScadaRequestItem* item);
    // The item's waiter and callback hear that it was not sent; the link stays as it is.
    void WriteFailedQuietly(TScadaRequestItem* item, std::int32_t failure = TScadaReply::FailureNotSent);
    // Worker: an exception ended the loop. The link closes as a lost link does, every pending and
    // queued request fails, and the next start brings a new worker.
    void EndAfterFailure(const char* text);
    void PushFailure(TScadaRequestItem* item, std::int32_t failure);
    bool ClaimAnswer(std::uint32_t requestID);
    void SetAnswerFailed(std::int32_t failure);
    std::uint32_t DrawRequestID();
    std::uint32_t QueueRequest(std::unique_ptr<TScadaRequestItem> item, bool withID, std::uint32_t handleWord);
    // The request of that id that has not come back through `DoneQueue` yet, or null.
    TScadaRequestItem* OutstandingRequest(std::uint32_t requestID) const;
    void FreeDoneItems();
    // A run ended: the session goes, unless the login was refused (it is shown again) or the
    // connection stays online with a server of protocol 146 or above.
    void DropSessionUnlessKept();
    // Says goodbye to servers that know the log-out message, then has the worker close the link
    // and rest.
    void RequestDisconnect();
    void FreeQueues();
    // A connection test ended: the server session goes, answers still due to its run are not
    // acted on, and the next poll starts anew.
    void EndTest();
    // The answer of a test's hello or login came as the failure of a lost link: the test fails
    // with `EC_NOTCONNECTED`.
    bool TestLinkLost(const TScadaReply* reply);
    bool TestRunning = false;
    void DispatchTaskMessage(TScadaReply* reply);

    // Worker side.
    std::vector<TScadaRequestItem*> PendingRequests;
    std::atomic<std::int32_t> PendingRequestCount{0};
    TScadaFrameWriter Writer{DefaultBufferSize};
    std::unique_ptr<TScadaFrameReader> Reader;
    std::vector<std::uint8_t> ReadBuffer;
    std::chrono::steady_clock::time_point WriteDeadline = std::chrono::steady_clock::time_point::max();

    // Shared hand-over.
    TBrakvelSaveQueue SendQueue;
    TBrakvelSaveQueue DoneQueue;
    TBrakvelSaveQueue ReceivedQueue;
    TBrakvelSaveQueue ReleaseQueue;
    TBrakvelSyncLock HandlerLock;
    std::vector<THandlerEntry> ThreadHandlers; // under HandlerLock

    // Main-thread side.
    std::unique_ptr<sys::MessageTarget> HiddenWindow;
    std::uint32_t TimerHandles[3] = {}; // platform timers behind ids 1 and 2
    bool Draining = false;
    std::vector<TScadaRequestItem*> OutstandingRequests;
    std::vector<THandlerEntry> MessageHandlers;
    TMsgHandlersList TaskHandlers;
    std::vector<TInstanceEntry> Instances;
    std::uint32_t LastInstanceID = 0;
    std::vector<TListenerEntry> ConnectionListeners;
    std::uint32_t NextRequestID = FirstRequestID;

    // Runs of the worker woken by login step 0, and the run in which the link was last lost: a
    // loss reported after a newer run began does not reset that run's login state.
    std::atomic<std::uint32_t> RunNumber{0};
    std::atomic<std::uint32_t> LinkLostInRun{0};
    // Link-closed notices posted to the hidden window and handled there. A new link opens only
    // once every earlier closing is handled: the frames of the new link are drained by the same
    // queue, so a late notice would otherwise undo the login the new link had already made.
    std::atomic<std::uint32_t> LinkEndsPosted{0};
    std::atomic<std::uint32_t> LinkEndsHandled{0};
    // Credentials the user gave for a run that ended while the login band waited: the newer run
    // sends them after its own hello instead of asking again. `LoginSentInRun`: the run of the
    // last login sent.
    QString HeldLoginUser;
    QString HeldLoginPassword;
    bool LoginHeld = false;
    std::uint32_t LoginSentInRun = 0;
    // A start (login step 0) that came while the link was going down and its notice was still on
    // the way: the notice would undo it, so it is acted on once the notice is handled.
    bool StartKept = false;

    // Thread control.
    std::thread Worker;
    std::mutex SuspendGuard;
    std::condition_variable SuspendSignal;
    bool ResumeRequested = false;
    std::atomic<bool> SuspendedFlag{true};
    std::atomic<bool> TerminatedFlag{false};
    std::atomic<bool> WorkerFailed{false};
    bool Stopped = false;
};
