#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/Method.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QMenu;
class QPainter;
class QTimeEdit;
class QTimer;
class TAlarmExItem;
class TDefAlarm;
class TNotificationList;
class TScadaGroupDragObject;
class TScadaGroupItem;
class TVuskClient;

// The grid of the current alarms of one server session, optionally of one site or one CAN
// terminal: a row per alarm of the session's alarm replica, with its state glyph, code, text,
// terminal, times, read box and reset button. It keeps no alarm data of its own: it follows the
// replica and hands the user's commands to it. View 203, and the list of the alarm view.
class TFrameAlarms : public TVuskDrawGrid, public IMessageForm {
public:
    // The shown alarms; each row holds a counted reference to its replica item.
    class TAlarmInfoList : public rtl::TList {
    public:
        TAlarmInfoList() = default;
        ~TAlarmInfoList() override { Clear(); }

    protected:
        void Notify(void* item, rtl::TListNotification action) override;
    };

    using TAlarmEvent = std::function<void(TAlarmExItem* alarm)>;
    using TCanSetupEvent = std::function<void(TAlarmExItem* alarm, bool& enabled)>;

    // Column ids.
    static constexpr int ColGlyph = 0;
    static constexpr int ColCode = 1;
    static constexpr int ColMessage = 2;
    static constexpr int ColRead = 3;
    static constexpr int ColActions = 4;
    static constexpr int ColTerminal = 5;
    static constexpr int ColSince = 6;
    static constexpr int ColTill = 7;
    static constexpr int ColAlarmID = 8;
    static constexpr int ColDuration = 9;

    // Cell button kinds.
    static constexpr int ButtonReset = 1;
    static constexpr int ButtonConfirm = 2;
    static constexpr int ButtonFailure = 3;
    static constexpr int ButtonGroup = 4;
    static constexpr int ButtonMemo = 5;

    static constexpr std::int32_t FrameViewID = 203;
    static constexpr std::int32_t TomorrowNine = 100000;
    static constexpr std::int32_t OwnTime = 100001;
    // How long a row must have shown the same alarm before a press on its buttons counts: a row
    // that just got another alarm (one arrived and the list moved) was read for the one before.
    static constexpr std::uint32_t SteadyRowMs = 700;

    explicit TFrameAlarms(QObject* owner);
    ~TFrameAlarms() override;

    sys::MessageTarget& Messages() override { return messages; }

    void SetSource(TVuskClient* session, std::int32_t kind, std::int32_t key);
    void RefreshRows();
    void SetMessageText(std::int32_t textId);
    void ShowColumnUntilClick();

    TVuskClient* Client() const { return client; }
    std::int32_t FilterKind() const { return filterKind; }
    std::int32_t FilterKey() const { return filterKey; }
    std::int32_t DisplayMode = 0;
    std::int32_t SettingsFormID = FrameViewID;
    bool ShowColumnUntil = false;
    bool FirstDataPending = true;
    const QString& MessageText() const { return messageText; }
    TAlarmInfoList& Rows() { return rows; }
    const TAlarmInfoList& Rows() const { return rows; }
    TAlarmExItem* RowAlarm(int index) const;
    TAlarmExItem* CurrentAlarm() const { return currentAlarm; }
    // Holds a counted reference while set, so a rebuild of the rows cannot free it under a command.
    void SetCurrentAlarm(TAlarmExItem* alarm);
    TScadaGroupDragObject* GroupDragObject() const { return groupDragObject.get(); }

    std::function<void(QObject* sender)> OnRowsChanged;
    TAlarmEvent OnSetupAlarm;
    std::function<void(const TDefAlarm* definition)> OnShowAlarmInfo;
    TCanSetupEvent OnCanSetupAlarm;

    // ---- popup menu and commands ----
    void UpdateMenuItems(QMenu* menu);
    void RemoveOrResetClick();
    void ConfirmCurrentAlarm();
    void SuspendClick();
    void SetupClick();
    void ClearReadClick();
    void CopyImageClick();
    void ShowScadaGroupClick();
    // Hands the group to the main window, which shows it in the parameter table of the desktop;
    // the drag object lives until the next one or the frame's end.
    void ShowScadaGroup(TScadaGroupItem* group);
    // The wait after a reset or a confirmation before cleared alarms are hidden again.
    void HideClearedTimer(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    static std::int64_t DateTimeToMinutes(double t);
    // The minutes from `now` to tomorrow 09:00.
    static std::int64_t MinutesTillTomorrowNine(double now);

    // The suspend dialog's controls while it is shown.
    QTimeEdit* SuspendTimePicker = nullptr;
    QDateEdit* SuspendDatePicker = nullptr;
    QLabel* SuspendTimeLabel = nullptr;
    QLabel* SuspendErrorLabel = nullptr;

    // ---- cells ----
    // The status label index of an alarm: 0 new, 1 pending, 2 reset, 3 failed, 4 possibly failed;
    // -1 none.
    static int StatusIndex(const TAlarmExItem* alarm);
    // The x of the state glyph in the glyph strip; -1 for none.
    static int StateGlyphX(const TAlarmExItem* alarm);
    void DetailHint();

    // ---- printout ----
    // The engine prints no cover page; its header names the server and the moment of printing.
    void PreparePrint();
    // Prints the alarms of one page (from 0); a page beyond the rows prints its header alone.
    void PrintPage(int page, QPainter& painter);
    // The x of an alarm's glyph in the glyph strip; 0 for none.
    static int GetLevelGlyphX(const TAlarmExItem* alarm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void DoContextPopup(QPoint mousePos, bool& handled) override;
    void DoBoundDrawCell(TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                         TVuskGridDrawState state, bool& defaultDraw) override;
    void DoBtnClick(void* ptr, int hitAction) override;
    void DoColumnSort() override;
    void DoGetBoundText(TVuskColumn* column, void* ptr, QString& value) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    static void EventNotify(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
    // Registers the cell button under the point with the grid, as hot; whether there is one.
    bool RegisterCellButton(int x, int y);
    void AlarmsChanged(TNotificationList* list);
    TListNotifyMethod AlarmsObserver() { return TListNotifyMethod(this, &TFrameAlarms::AlarmsChanged); }
    void RightsChanged();
    void Retranslate();
    void BuildColumns();
    void BuildPopupMenu();
    void SetTerminalColumnVisible();
    bool SessionReady() const;
    // Stamps every row that shows another alarm than before the rebuild or the sort.
    void NoteRowChanges();
    // The alarm of a row that has shown it for `SteadyRowMs` at least; null otherwise.
    TAlarmExItem* SteadyRowAlarm(int index) const;
    TAlarmExItem* RowAlarmByID(std::uint32_t alarmID) const;
    bool TerminalOnline(const TAlarmExItem* alarm) const;
    int MessageGroupWidth(const TAlarmExItem* alarm, const ui::TCanvas* canvas) const;
    void StartHideClearedWait();
    void SuspendChoiceChange(int value);
    void SuspendTimeChange();
    double SuspendTarget() const;
    void MessageCell(TAlarmExItem* alarm, ui::TCanvas& canvas, rtl::TRect& rect, bool& defaultDraw);

    // Whether the bound session still exists: it can go while the program ends, when no event
    // tells the frame.
    bool SessionAlive() const { return client && !replicaLife.expired(); }

    sys::MessageTarget messages;
    TVuskClient* client = nullptr;
    std::weak_ptr<TNotificationList* const> replicaLife;
    std::int32_t filterKind = 0;
    std::int32_t filterKey = 0;
    QString messageText;
    std::int32_t messageTextID = 0;
    TAlarmInfoList rows;
    TAlarmExItem* currentAlarm = nullptr;
    std::vector<std::uint32_t> rowAlarmIDs;
    std::vector<std::uint32_t> rowChangedAt; // tick count, per row
    // The alarm under the last left press, when its row held still before it: a button released
    // acts on that alarm, wherever the list has moved it meanwhile.
    std::optional<std::uint32_t> pressedAlarmID;
    // The last left press fell on a row whose alarm had just changed, so its button does nothing.
    bool pressedRowChanging = false;
    std::unique_ptr<TScadaGroupDragObject> groupDragObject;
    QMenu* popupMenu = nullptr;
    const QImage* alarmGlyphs = nullptr;
    TVuskColumn* durationColumn = nullptr;
    // Repaints the durations of standing alarms, which grow with the clock.
    QTimer* durationTicker = nullptr;
    TVuskColumn* codeColumn = nullptr;
    TVuskColumn* alarmIDColumn = nullptr;
    TVuskColumn* sinceColumn = nullptr;
    TVuskColumn* tillColumn = nullptr;
    TVuskColumn* terminalColumn = nullptr;
};

// The viewer's current user level: that of the main window's active connection, 0 without one.
std::int32_t ViewerUserLevel();
