#pragma once
#include "devices/tools/RequestPacer.h"
#include "devices/tools/ToolFunctionEntry.h"
#include "devices/tools/ToolRequest.h"
#include "foundation/NotificationList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Method.h"
#include "platform/rtl/RtlObject.h"
#include "platform/rtl/Rect.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ui {
class TCanvas;
}
class QWidget;
class TBaseDeviceData;
class TBaseNode;
class TBaseToolAppModule;
class TDeviceConfigCache;
class TTaskGroup;
class TVuskClient;
class TVuskClientCanTerminals;
struct TBusRequestItem;

// The tool application of one device on a CAN terminal's bus, made through the view registry under
// 2000 + the device's application type and shown by the system set-up window in its device area.
// The window hands it its connection, device and explorer node, drives it through `Poll` and reads
// its view request (`ViewKind` with `ViewList` or `ViewControl`), its task groups and the explorer
// node kinds it needs visible. The tool reads the device's function table, keeps its property
// cache on the server, builds the modules of the functions the device reports and offers the
// "Device tasks". Device-type tools derive from it.
class TBaseToolApp : public QObject {
public:
    // Row painter of a tool's list: (canvas, item, owner-draw state, rectangle).
    using TDrawViewItemEvent = rtl::TMethod<void(ui::TCanvas& canvas, void* item, unsigned state, const rtl::TRect& rect)>;
    using TModuleFactory = std::function<TBaseToolAppModule*(TBaseToolApp* tool, std::uint16_t id)>;
    // `Poll` kinds.
    static constexpr int PollStart = 1;
    static constexpr int PollOffline = 2;
    static constexpr int PollStep = 3;
    // `Phase` values: the start-up turn the window grants one tool at a time.
    static constexpr int PhaseIdle = 0;
    static constexpr int PhaseWaiting = 1;
    static constexpr int PhaseGranted = 2;
    static constexpr int PhaseDone = 4;
    // `ViewKind` values.
    static constexpr int ViewNone = 0;
    static constexpr int ViewKindList = 1;
    static constexpr int ViewKindControl = 2;
    // `State` values beyond the start-up steps 0 to 9.
    static constexpr int StateStopped = -1;
    static constexpr int StateRunning = 9;
    static constexpr int StateCalibrating = 100;
    // Request results.
    static constexpr int Done = 0;
    static constexpr int Failed = 1;
    static constexpr int Pending = 2;
    // Request flags.
    static constexpr std::uint32_t FlagNoCache = 1;
    static constexpr std::uint32_t FlagSlotZero = 2;
    // A word asked again and again (a dialog's or a page's live values) waits its turn at the
    // tool's pacer: one such word to the controller per `PacedRequestMs`, whoever asks.
    static constexpr std::uint32_t FlagPaced = 4;
    static constexpr std::uint32_t PacedRequestMs = 100;
    // The combinations the sub-applications pass: none (the cache may answer), past the cache and
    // paced, in the reserved slot, or both.
    static constexpr std::uint32_t FlagsCache = 0;
    static constexpr std::uint32_t FlagsQueued = FlagNoCache | FlagPaced;
    static constexpr std::uint32_t FlagsNow = FlagSlotZero;
    static constexpr std::uint32_t FlagsAtOnce = FlagNoCache | FlagSlotZero;
    // Device writes are for the service engineer and up.
    static constexpr std::int32_t WriteLevel = 30;
    static constexpr int DirectAttempts = 5;
    static constexpr std::uint32_t CacheSaveDelayMs = 2500;
    static constexpr std::int32_t CacheSaveTimerValue = 2;
    static constexpr int MaxLogLines = 500;
    // Device properties of the tools' own.
    static constexpr std::uint32_t FunctionTableProperty = 0x01130000;
    static constexpr std::uint32_t FunctionStatusProperty = 0x011301FF;
    static constexpr std::uint32_t RestoreDefaultsProperty = 0x01030004;
    // Task numbers of "Device tasks".
    static constexpr std::int32_t DeviceTasksID = 1001;
    static constexpr std::int32_t TaskRefresh = 3;
    static constexpr std::int32_t TaskCalibrate = 4;
    static constexpr std::int32_t TaskDefaults = 5;

    explicit TBaseToolApp(QObject* owner);
    ~TBaseToolApp() override;

    // ---- what the set-up window calls ----
    virtual void SetConnection(TVuskClient* connection);
    virtual void SetNode(TBaseNode* node);
    // Makes the tool's view in the container; `Hide` takes it out again.
    virtual void Show(QWidget* container);
    virtual void Hide();
    // One turn of the start-up and of the cyclic work: start (back to the offline state),
    // offline, or a step; a tool that did work clears `idle`.
    virtual void Poll(int kind, bool& idle);
    // An item of `ViewList` was clicked in the window's list.
    virtual void ListViewSelect(void* item);
    // An explorer node was selected while the tool is the window's tool.
    virtual void NodeSelected(TBaseNode* node);
    // The window lets go of the tool. While the calibration dialog runs, the tool stays until the
    // dialog has closed (the dialog's loop still uses it) and then goes; otherwise at once.
    void Release();

    // ---- the tool's own work ----
    virtual QWidget* CreateFrame(QWidget* owner);
    // Forgets the cache and starts the start-up again.
    virtual void Refresh();
    // The connection is back after it was lost: the start-up begins again on the new session and
    // reads the cache anew.
    virtual void Restart();
    // The subclass's start-up and cyclic work; the base is ready at once.
    virtual void Step(bool& idle);
    virtual void UpdateView() {}
    virtual void ConnectionChanged() {}
    void TaskClick(std::int32_t task);
    void Calibrate();
    void LoadDefaults();

    bool HasFunction(std::uint16_t id) const;
    const TToolFunctionEntry* FindFunction(std::uint16_t id) const;
    static void RegisterToolModule(std::uint16_t id, TModuleFactory factory);

    // ---- property requests: 0 done, 1 failed, 2 pending ----
    int DeviceParamRequest(std::uint32_t property, std::uint16_t index, std::uint16_t& value, std::uint32_t flags);
    int ReadParam32(std::uint32_t property, std::uint16_t index, std::uint32_t& value, std::uint32_t flags);
    int WriteParam(std::uint32_t property, std::uint16_t index, std::uint16_t value, std::uint32_t flags);
    int AllocRequest(std::uint32_t flags, std::uint32_t property, std::uint16_t index);
    int ProcessRequest(int slot);
    void RequestReply(TBusRequestItem* request, bool ok, std::uint32_t value);

    // ---- direct operations: wait for the device, at most five attempts ----
    bool WriteWordRetry(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    bool WriteParam32Retry(std::uint32_t property, std::uint16_t index, std::uint32_t value);
    bool ReadWordDirect(std::uint8_t top, std::uint8_t second, std::uint16_t low, std::uint16_t& value,
                        std::uint16_t index);
    bool WriteWordDirect(std::uint8_t top, std::uint8_t second, std::uint16_t value, std::uint16_t low,
                         std::uint16_t index);
    bool QueueRawRead(std::uint8_t top, std::uint8_t second,
                      const rtl::TMethod<void(TBusRequestItem*, bool, std::uint32_t)>& handler, std::uint16_t low,
                      std::uint16_t index);
    bool ReadFunctionStatus(std::uint16_t id, std::uint16_t& value);
    // A direct read that a command repeats while it waits on the controller takes its turn at the
    // pacer with the tool's other repeated words: this runs the loop until the turn of the read of
    // that register comes (true) or `limitMs` have passed (false).
    bool AwaitPacedTurn(std::uint32_t property, std::uint16_t index, int limitMs);

    // ---- the property cache on the server ----
    void LoadCache();
    void SaveCache();
    void ClearCache();
    void RemoveCacheGroup(std::uint16_t group);
    void TimerProc(std::int32_t timerID, std::int32_t userValue, std::int32_t flags);

    // May the user write to devices? Below the level the tool sends nothing.
    bool MayWrite() const;
    // Says why a user command writes nothing.
    void TellWriteRefused() const;
    // The device's identity as the bus requests carry it.
    std::uint16_t FirmwareVersion() const;
    std::uint8_t ControllerByte() const;
    bool IsReady() const;

    // Trace lines of the tool, the newest last, at most `MaxLogLines`.
    void Trace(const QString& line);

    // A register a read asked this many times in a row without an answer (refused, or given up
    // after `TToolRequest::MaxAgeMs`) is not asked again until the tool starts again: its reads
    // fail at once, and the trace says so.
    static constexpr int MaxUnansweredReads = 5;
    bool ReadGivenUp(std::uint32_t property, std::uint16_t index) const;

    TDeviceConfigCache* Cache = nullptr;
    std::array<TToolRequest, 5> Requests;
    int State = 0;
    int FunctionTotal = 0;
    int FunctionField = 0;
    int FunctionRow = 0;
    bool CacheDirty = false;
    int Phase = PhaseIdle;
    std::vector<std::unique_ptr<TBaseToolAppModule>> Modules;
    std::vector<TToolFunctionEntry> Functions;
    int FunctionCount = 0;
    TTaskGroup* DeviceTasks = nullptr;
    // The tool's task groups (`TTaskGroup`, owned by the list); the window moves them into its task
    // box and observes the list.
    TNotificationList TaskGroups;
    bool Shown = false;
    // The engineer sees the tool's view: the set-up window shows it, the window's tab is the main
    // window's tab in front and no window is minimized. The window keeps it up to date before every
    // poll; the tool's rounds ask the controller only while it holds, a command under way goes on.
    bool InSight = false;
    TVuskClient* Connection = nullptr;
    TBaseDeviceData* Device = nullptr;
    TBaseNode* Node = nullptr;
    bool Ready = false;
    QWidget* HostContainer = nullptr;
    QWidget* Frame = nullptr;
    int ViewKind = ViewNone;
    QWidget* ViewControl = nullptr;
    TNotificationList* ViewList = nullptr;
    int ViewItemHeight = 0;
    TDrawViewItemEvent OnDrawViewItem;
    int LastResult = 0;
    // The words the tool has sent, counted in the order they went out over the one link: the send
    // order of the last completed read and of the last completed write. An answer tells what the
    // controller held when its word arrived, so a read whose word went out before a write (a
    // lower order, unsigned differences) cannot know of that write, however late it is answered.
    std::uint32_t WordsSent = 0;
    std::uint32_t LastReadOrder = 0;
    std::uint32_t LastWriteOrder = 0;
    // Did the last completed read's word go out after the write of send order `writeOrder`?
    bool ReadAfter(std::uint32_t writeOrder) const { return static_cast<std::int32_t>(LastReadOrder - writeOrder) > 0; }
    bool CacheReady = false;
    std::bitset<256> NodeKinds;
    QStringList LogText;

protected:
    // Counts a read of the register that went unanswered, or forgets its count once answered.
    void NoteRead(std::uint32_t property, std::uint16_t index, bool answered);
    // Frees the slots whose request waited longer than `TToolRequest::MaxAgeMs`.
    void GiveUpStaleRequests();
    // Consecutive unanswered reads per register (property in the high half, index in the low).
    std::map<std::uint64_t, int> UnansweredReads;
    // The turns of the paced words.
    TRequestPacer RequestPacer{PacedRequestMs};

    void BuildModules();
    // The start-up step of the current `State`.
    void StateStep(bool& idle);
    void ReadFunctionRow(bool& idle);

private:
    void TaskExecute(rtl::TObject* sender);
    TVuskClientCanTerminals* Bus() const;
    rtl::TMethod<void(TBusRequestItem*, bool, std::uint32_t)> ReplyHandler();
    std::uint8_t AddressHigh() const;
    std::uint8_t AddressLow() const;
    std::uint16_t TerminalID() const;
    // The firmware before 4.20 wants the top three bits of a direct index set.
    std::uint16_t DirectIndex(std::uint16_t index) const;
    // One queued word of a slot; false when the replica did not take it.
    bool QueueWord(TToolRequest& request);
    void StoreCompleted(const TToolRequest& request);
    bool Attempt(const std::function<bool()>& send);

    bool releaseWhenClosed = false;
};
