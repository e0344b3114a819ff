#pragma once
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"
#include "apps/alarms/ServersList.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskMenuBar.h"
#include "platform/rtl/Rect.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QImage;
class QMenu;
class QPainter;
class QMenuBar;
class QPlainTextEdit;
class TAlarmExItem;
class TAlarmInfoList;
struct THistoryRow;
class TAlarmsListEx;
class TBaseNode;
class TNotificationList;
class TVuskColumn;
namespace ui {
class TCanvas;
}
class TDefAlarm;
class TFrameAlarms;
class TVuskClient;
class TVuskDrawGrid;

// The alarm screen: the MDI child in which an operator follows the alarms of one server session,
// a site of it or one CAN terminal, on the pages of current alarms, system notifications, history
// and events. The first two pages carry a badge with what is new since the user last left them,
// remembered per user, server and terminal. It also adds the alarm commands to a terminal node's
// popup menu and opens a terminal's alarm settings. View 21.
class TfrmAlarms : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 21;
    static constexpr int PageAlarms = 1;
    static constexpr int PageNotifications = 2;
    static constexpr int PageHistory = 3;
    static constexpr int PageEvents = 4;
    static constexpr int PageWaiting = 5;
    static constexpr std::int32_t AlarmExitTextID = 99302;
    static constexpr std::int32_t OverflowTextID = 99306;

    explicit TfrmAlarms(QObject* owner);
    ~TfrmAlarms() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panClient = nullptr;
    QWidget* boxInfo = nullptr;
    TVuskMenuBar* mnuAlarms = nullptr;
    TVuskDrawGrid* grdHistory = nullptr;
    TVuskDrawGrid* grdEvents = nullptr;
    QWidget* panShowMemo = nullptr;
    QPlainTextEdit* TntMemo1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* mnuTranslate = nullptr;
    TFrameAlarms* AlarmList = nullptr;

    // ---- state ----
    TServersList Servers;
    TServerEntry* CurrentServer = nullptr;
    std::int32_t FilterKind = 0;
    std::int32_t FilterKey = 0;
    int Page = PageAlarms;
    TBaseNode* MenuNode = nullptr;
    std::unique_ptr<TAlarmInfoList> EventRows;
    std::unique_ptr<TAlarmInfoList> HistoryRows;
    QString SinceText;
    QString TillText;
    QString HistoryRangeText;
    QString EventsRangeText;
    const QImage* AlarmGlyphs = nullptr;
    const QImage* FlameAnimation = nullptr;
    const QImage* ButtonFace = nullptr;
    int AnimationFrame = 0;
    bool FirstEnabled = false;
    bool PreviousEnabled = false;
    bool NextEnabled = false;
    bool LastEnabled = false;
    QWidget* HoverControl = nullptr;
    rtl::TRect HoverRect;
    int HoverButton = 0;
    rtl::TRect PressedRect;
    // Window timers 2 (the waiting animation) and 3 (the end of a paging button's hover).
    QTimer AnimationTimer;
    QTimer HoverTimer;

    // ---- operations ----
    void SetSelection(TVuskClient* session, std::int32_t kind, std::int32_t key);
    void SelectNode(TBaseNode* node);
    sys::LResult HandleNodeMessage(TBaseNode* node);
    void ShowPage(int page);
    void mnuAlarmsClickItem(int index);
    void TranslateTexts();
    // The new alarms (or notifications) of the selection and whether one of them is urgent.
    int CountNewAlarms(bool notifications, bool& urgent) const;
    void MarkSelectionSeen(TVuskClient* session, std::int32_t kind, int menuItem, std::int32_t key);
    void MarkSeen(TVuskClient* session, std::int32_t terminal, int menuItem);
    void ResetNewCounts(TVuskClient* session, std::int32_t terminal, bool alarms);
    void ShowAlarmSettings(TAlarmExItem* alarm);
    void CanSetupAlarm(TAlarmExItem* item, bool& allowed);
    void ShowMemo(const TDefAlarm* definition);
    void HideMemo();
    void ClearReadAlarmsClick();
    void NodeCommandState(QAction* sender);
    void SetupCommandClick(QAction* sender);
    void ClearReadCommandClick(QAction* sender);
    void FitGridHeight(QWidget* grid);
    int ActiveMenuItem() const;

    // ---- info panel and paging ----
    void RequestHistoryPage();
    void RequestEventsPage();
    void PageListChanged(TNotificationList* list);
    void UpdatePagingState(TAlarmsListEx* list);
    void WMTimer(int id);
    void boxInfoPaint(QPainter& painter);
    void boxInfoMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& pos);
    void boxInfoMouseMove(const QPoint& pos);
    void boxInfoMouseUp(const QPoint& pos);
    // The rectangle of paging button 1..5 (first, previous, refresh, next, last) in the panel.
    rtl::TRect PagingButtonRect(int button) const;
    // The range text of the page shown ("Alarms 801 till 812 of 812.").
    QString RangeText() const;
    // The page list of the page shown (history on page 3, events on page 4), or null.
    TAlarmsListEx* ShownPageList() const;

    // ---- history and event grids ----
    void grdHistoryGetBoundText(QWidget* sender, TVuskColumn* column, void* row, QString& text);
    void grdHistoryBoundDrawCell(QWidget* sender, TVuskColumn* column, void* row, ui::TCanvas& canvas,
                                 rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDrawing);
    void grdHistoryMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdHistoryBtnClick(QWidget* sender, void* row, int kind);
    // The x of a history record's level glyph in the glyph strip.
    static int HistoryLevelGlyphX(int level);

    // ---- printout ----
    // The four hooks the view hands the print engine: end of job, one page, page count, prepare.
    TPrintSource PrintHooks();
    int PrintPageCount() const;
    void PrepareHistoryPrint();
    void PrintShownPage(int page, QPainter& painter);
    // The printout's own level glyphs, which differ from the grid's for levels 3 and 4.
    static int PrintLevelGlyphX(int level);
    // The badge drawn over a menu item: its rectangle within the item and its text; empty when none.
    struct TBadge {
        rtl::TRect Rect;
        QString Text;
        bool Red = false;
    };
    TBadge BadgeFor(int index, const rtl::TRect& itemRect) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    static void CoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                          std::intptr_t argument);
    void AlarmRowsChanged(const void* sender);
    void mnuAlarmsAdvancedDrawItem(TVuskMenuBar* sender, int index, rtl::TRect& rect, TCustomDrawStage stage,
                                   bool& defaultDrawing);
    void panClientResize();
    void MenuBarClick(QObject* sender, int index);
    void FormDeactivate();
    TVuskClient* SelectedSession() const { return CurrentServer ? CurrentServer->Session : nullptr; }
    void BuildHistoryGrids();
    // A session that ends takes its entry's page lists along; the entry stays, without a session.
    void ForgetSession(std::uint32_t serverNumber);
    TAlarmsListEx* NewPageList(bool history);
    void RequestPage(bool history);
    // The page list a grid shows (the history list for grdHistory, the events list for grdEvents).
    TAlarmsListEx* GridPageList(const QWidget* grid) const;
    void SetHoverRect(const rtl::TRect& rect);
    void SetInfoHint(const QString& text);
    void PaintTerminalHeader(QPainter& painter, const QRect& rect);
    void PaintButtonFace(QPainter& painter, rtl::TRect& rect);
    int HistoryGroupCaptionWidth(THistoryRow* row, bool bold) const;
    void PrintHistoryPage(int page, QPainter& painter);
    void PrintEventsPage(int page, QPainter& painter);

    sys::MessageTarget messages;
    bool destroying = false;
};

// The auto-remove minutes of the settings dialog's text; 1440 for a text that is no whole number
// from 0 to 65535.
std::uint16_t AutoRemoveMinutesOf(const QString& text);

// Registers the alarm screen (21) and the alarm list frame (203) in the view registry, and the
// alarm configuration's entry of the parameter table's group menu.
void RegisterAlarmViews();
