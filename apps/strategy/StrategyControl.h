#pragma once
#include "apps/strategy/StrategyDays.h"
#include "gfx/BrakvelControl.h"
#include "gfx/Graph.h"
#include "model/ParValue3.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
namespace sys {
class Clipboard;
}
class QMenu;
class TGrid;
class TImplScadaGroupItem;
class TNotificationList;
class TParChangeRecord;
class TParChangesList;
class TGraphMinutesSerie;
class TStrategy;
struct EaseCurve;
struct TMinutesPoint;
struct TStrategyPoint;

namespace bkv::controls {
class TBrakvelComboBox;
class TBrakvelLabel;
class TBrakvelImage;
class TBrakvelWindow;
class TButton;
class TBrakvelOptionsButton;
} // namespace bkv::controls
namespace BrakvelControls {
class TBrakvelTabSet;
}

// The owner-drawn editor of day strategies: every strategy of one group drawn over the day with a
// value axis and a legend, a tab per strategy, the points of the current strategy in a grid below,
// and the day navigation. Points are dragged, added by double click, typed in the grid, deleted,
// copied and pasted.
class TStrategyControl : public BrakvelControls::TBrakvelControl {
public:
    // The timer values of the day-step animation and of the hover pause.
    static constexpr int StepTimerValue = 2;
    static constexpr int HoverTimerValue = 1;

    TStrategyControl(TBox* owner, bool editable);
    ~TStrategyControl() override;

    // ---- series, value axis and legend ----
    void AddStrategy(TStrategy* strategy); // takes ownership
    void SetCurrentSeries(TGraphMinutesSerie* series);
    void RebuildSeries(TStrategy* strategy);
    void UpdateValueAxis(TStrategy* strategy);
    void LinkWrapPoints();
    void FitBitRowHeight();
    void DaysViewClick(rtl::TObject* sender);
    void StepAnimationTimer(std::int32_t timerID, std::int32_t value, std::int32_t flags);

    // ---- history ----
    // The history entries of the strategy in the history combo box, the newest first.
    void FillHistoryCombo(TStrategy* strategy);
    void HistoryChange(rtl::TObject* sender);
    // The steps of rebuilding the current strategy as it was at a history entry, each run when
    // the change list brings the records it asked for.
    void ProcessChkOptions();
    void ProcessPtsCount();
    void ProcessPoints();
    void ProcessNextIndex();
    void BuildHistoryStrategy();
    void ReportHistoryFailure(const QString& text);
    int HistoryStep() const { return historyStep; }
    // The day and minute of the clock's now marker; -1 and -1 before the first.
    std::pair<int, int> NowMarker() const { return {nowDay, nowMinute}; }
    TParChangesList* ParChanges() const { return parChanges.get(); }
    bkv::controls::TBrakvelComboBox* HistoryCombo() const { return cboHistory; }

    // ---- panels ----
    // A dimmed picture of the control, with the text of `textId` over it when not 0.
    void TakeSnapshot(std::int32_t textId);
    void ShowConfirmPanel(bool show);
    void ToggleOptionsPanel();
    void ShowBusy();
    const QImage& Snapshot() const { return snapshot; }
    bkv::controls::TBrakvelImage* OptionsOverlay() const { return imgOptions; }
    bkv::controls::TBrakvelImage* ConfirmOverlay() const { return imgConfirm; }
    bkv::controls::TBrakvelWindow* OptionsWindow() const { return winOptions; }
    bkv::controls::TButton* SaveButton() const { return btnSave; }
    bkv::controls::TBrakvelComboBox* TypeCombo() const { return cboType; }
    bkv::controls::TBrakvelLabel* DaysLabel() const { return labDays; }

    // ---- options ----
    void OptionsClick(rtl::TObject* sender);
    void StrategyTypeChange(rtl::TObject* sender);
    void DaysTextChange(rtl::TObject* sender);
    void OptionsSaveClick(rtl::TObject* sender);
    void ConfirmClick(rtl::TObject* sender);
    void OptionsClose(rtl::TObject* sender);
    void FillClockCombo();
    void FillRunModeCombo(TImplScadaGroupItem* group);
    bool RemoveOtherDays = false;
    bkv::controls::TBrakvelComboBox* ClockCombo() const { return cboClock; }
    bkv::controls::TBrakvelComboBox* RunModeCombo() const { return cboRunMode; }
    bkv::controls::TBrakvelImage* ConfirmationOverlay() const { return imgConfirm; }
    bkv::controls::TButton* CancelButton() const { return btnCancel; }
    bkv::controls::TButton* MergeButton() const { return btnMerge; }
    bkv::controls::TButton* RemoveButton() const { return btnRemove; }

    // ---- day layout and clock ----
    void ApplyStrategyType(int type, TStrategy* strategy);
    // Clocks found as the group with segment function 285 whose index word is the clock index.
    void ApplyClockSettings(int clockIndex);
    void ApplyClock(const TStrategyClockSettings& clock);
    void SetMinutesPerDay(int n);
    void SetHoursPerDay(int n);
    void SetMinutesPerHour(int n);
    void CollectEnumItems(TStrategy* strategy);

    // ---- small operations ----
    void CreatePlotBitmaps();
    void ClickBack();
    void CopyToClipboard();
    void PasteFromClipboard();
    // The current strategy to a text file, and a text file's points into the strategy it names.
    void ExportStrategy();
    void ImportStrategy();
    void SetTitle(const QString& text);
    void SetBackClick(const rtl::TNotifyEvent& event);
    void SetOkClick(const rtl::TNotifyEvent& event);
    // Who words a point's value for display (value and unit joined when asked); the control's own
    // formatting while none is set.
    using TValueTextEvent =
        std::function<QString(const TStrategy& strategy, const bkv::parvalue::TParValue3& value, bool joined)>;
    void SetValueTextEvent(TValueTextEvent event) { valueText = std::move(event); }
    QString ValueText(const TStrategy& strategy, const bkv::parvalue::TParValue3& value, bool joined) const;
    // Who words the plain numbers the control shows (day numbers); Qt's shortest form while none is set.
    using TNumberTextEvent = std::function<QString(double number)>;
    void SetNumberTextEvent(TNumberTextEvent event) { numberText = std::move(event); }
    QString NumberText(double number) const;
    void SetNowMarker(int day, int minute);
    void SelectDisplayPoint(TMinutesPoint* point);
    void SelectNextPoint();
    void EndGridEdit();
    // The step hook of the framework: 0 forward, 1 backward.
    void StepDay(unsigned backward);
    void Step(unsigned backward) override { StepDay(backward); }
    bool StepAnimating() const { return FStepEasing != nullptr; }

    // ---- overrides ----
    void Realign() override;
    void Click() override;
    void HostExit() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void ContextPopup(int X, int Y) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    // ---- state others read ----
    TGraphMinutesSerie* CurrentSeries = nullptr;
    TMinutesPoint* SelectedPoint = nullptr;
    TGraphSeriesList SeriesList;
    std::vector<TStrategy*> Strategies; // owned
    bool Editable = false;
    bool HasSunRelativePoints = false;
    bool SunRelativeShown = false;
    int FirstDay = 0;
    int DaysShown = 1;
    int DayCount = 0;
    int MinutesPerDay = 1440;
    int HoursPerDay = 24;
    int MinutesPerHour = 60;
    int ClockCount = 0;
    int SavedFirstDay = 0;
    std::vector<TStrategyDayEntry> DayTable;
    std::vector<std::int32_t> EnumItems;
    double LegendFactor = 0.8;
    double PixelsPerMinute = 1.0;
    int DragDistance = 0;
    TMinutesPoint* DraggedPoint = nullptr;
    // The date a week strategy opens on; today unless a test fixes it.
    QDate Today;
    // The clipboard used; the system's when none is set.
    sys::Clipboard* ClipboardSource = nullptr;

    TGrid* Grid() const { return grid; }
    BrakvelControls::TBrakvelTabSet* TabSet() const { return tabStrategies; }
    bkv::controls::TButton* DaysViewButton() const { return btnDaysView; }
    bkv::controls::TButton* PrevDaysButton() const { return btnPrevDays; }
    bkv::controls::TButton* NextDaysButton() const { return btnNextDays; }
    bkv::controls::TButton* OkButton() const { return btnOk; }
    TBox* PlotBox() const { return boxPlot; }
    TBox* LegendBox() const { return boxLegend; }
    TBox* ValueAxisBox() const { return boxValueAxis; }
    TBox* GraphArea() const { return boxGraph; }
    QMenu* ContextMenu() const { return menu.get(); }
    QAction* SunRelativeItem() const { return itemSunRelative; }
    QAction* PasteItem() const { return itemPaste; }
    QAction* ImportItem() const { return itemImport; }
    // The strategy shown in the grid and the legend.
    TStrategy* CurrentStrategy() const;
    // The legend as last drawn.
    const QImage& LegendImage() const { return legendBitmap; }
    // Builds a value of the strategy's type holding `number`.
    static bkv::parvalue::TParValue3 MakeValueFromDouble(const TStrategy& strategy, double number);
    // The time under the plot at label k of labels `stepMinutes` apart; empty where none is drawn.
    QString TimeLabel(int k, int stepMinutes) const;
    // Deletes the strategy point of the selected display point from the current strategy.
    void DeleteSelectedPoint();

private:
    void BuildLayout();
    void ParChangesNotify(TNotificationList* list);
    void BuildContextMenu();
    void BuildPanels();
    void ShowMultiDayRows(bool shown);
    void UpdateLegendHeight();
    void PopupMenuPopup();
    void TabSetChange(BrakvelControls::TBrakvelControl* sender, bool interactive);
    void NextDaysClick(rtl::TObject* sender);
    void PrevDaysClick(rtl::TObject* sender);
    void ControlMouseEnter(rtl::TObject* sender);
    void PlotResize(rtl::TObject* sender);
    void RemovePoint(TStrategy& strategy, TStrategyPoint* point, double originValue);
    void EndDrag();
    void ApplyDragValue(TStrategy& strategy, TMinutesPoint& point, double upwardPixels);
    bool HotSeriesAt(int X, int Y);
    void InvalidateGraph();
    void RefreshGridIfCurrent(const TStrategy* strategy);

    // ---- drawing ----
    void DrawValueAxis(QPainter& g, TGraphMinutesSerie* series, int alpha);
    void DrawTimeLabels(QPainter& g);
    void DrawPlotBackground(QPainter& g, const QRect& plot);
    void DrawSunShading(QPainter& g, const QRect& plot);
    void DrawSeries(QPainter& g, const QRect& plot);
    void DrawNowMarker(QPainter& g, const QRect& plot);
    void DrawSerie(TGraphMinutesSerie* series, QPainter& g, const QRect& plot);
    void DrawLegend(QPainter& g);
    double ValueY(const TStrategy& strategy, double value) const;
    int DayOffset(const TStrategy& strategy) const;

    rtl::TNotifyEvent backClick;
    TValueTextEvent valueText;
    TNumberTextEvent numberText;
    QString title;
    QFont font;
    QFont labelFont;
    TBox* boxTopBar = nullptr;
    TBox* boxGraph = nullptr;
    TBox* boxLower = nullptr;
    TBox* boxValueAxis = nullptr;
    TBox* boxPlot = nullptr;
    TBox* boxLegend = nullptr;
    bkv::controls::TButton* btnBack = nullptr;
    bkv::controls::TBrakvelLabel* labTitle = nullptr;
    bkv::controls::TBrakvelOptionsButton* btnOptions = nullptr;
    bkv::controls::TButton* btnOk = nullptr;
    bkv::controls::TBrakvelLabel* labStatus = nullptr;
    BrakvelControls::TBrakvelTabSet* tabStrategies = nullptr;
    bkv::controls::TButton* btnNextDays = nullptr;
    bkv::controls::TButton* btnPrevDays = nullptr;
    bkv::controls::TButton* btnDaysView = nullptr;
    bkv::controls::TBrakvelComboBox* cboHistory = nullptr;
    TGrid* grid = nullptr;
    bkv::controls::TBrakvelImage* imgOptions = nullptr;
    bkv::controls::TBrakvelImage* imgConfirm = nullptr;
    bkv::controls::TBrakvelWindow* winOptions = nullptr;
    TBox* boxCaptions = nullptr;
    TBox* boxValues = nullptr;
    bkv::controls::TBrakvelComboBox* cboType = nullptr;
    bkv::controls::TBrakvelLabel* labDays = nullptr;
    bkv::controls::TBrakvelComboBox* cboClock = nullptr;
    bkv::controls::TBrakvelComboBox* cboRunMode = nullptr;
    bkv::controls::TButton* btnSave = nullptr;
    bkv::controls::TBrakvelLabel* labDaysCaption = nullptr;
    bkv::controls::TBrakvelLabel* labEndCaption = nullptr;
    bkv::controls::TButton* btnCancel = nullptr;
    bkv::controls::TButton* btnMerge = nullptr;
    bkv::controls::TButton* btnRemove = nullptr;
    bkv::controls::TBrakvelLabel* labQuestion = nullptr;
    bkv::controls::TBrakvelWindow* winConfirm = nullptr;
    QImage snapshot;
    QImage plotBitmaps[2];
    int plotIndex = 0;
    int slideOffset = 0;
    int stepDirection = 0;
    std::unique_ptr<EaseCurve> FStepEasing;
    std::int32_t stepTimer = 0;
    const QImage* leafImage = nullptr;
    QImage legendBitmap;
    std::unique_ptr<QMenu> menu;
    QAction* itemCopy = nullptr;
    QAction* itemPaste = nullptr;
    QAction* itemSunRelative = nullptr;
    QAction* itemExport = nullptr;
    QAction* itemImport = nullptr;
    std::uint8_t hoverFlags = 0;
    TGraphMinutesSerie* draggedSeries = nullptr;
    int dragState = 0;
    int dragOriginDay = 0;
    int dragOriginMinute = 0;
    double dragOriginValue = 0;
    QPoint mouseDownPoint;
    bool mouseDown = false;
    int nowDay = -1;
    int nowMinute = -1;
    bool firstEntry = true;
    // A point of the strategy as the change records had it.
    struct THistoryPoint {
        std::uint16_t DayFrom = 0;
        std::uint16_t DayTo = 0;
        std::uint16_t Minutes = 0;
        bkv::parvalue::TParValue3 Value{};
    };
    // The record in force at the history moment: the earliest change after it.
    const TParChangeRecord* FindHistoryRecord() const;
    void OpenHistory(std::uint32_t parIndex);
    std::uint32_t FindPointsGroupID(std::uint16_t number) const;
    bkv::parvalue::TParValue3 HistoryPointValue(const TStrategy& strategy, const THistoryPoint& point) const;

    std::unique_ptr<TParChangesList> parChanges;
    int historyStep = 0;
    bool historyAwaiting = false;
    double historyMoment = 0;
    int historyParIndex = 0;
    int historySlot = 0;
    int historyPointCount = 0;
    std::int32_t historyType = 0;
    std::uint16_t historyDays = 0;
    std::uint16_t historySegmentFunction = 0;
    static constexpr std::uint32_t HistoryParBase[4] = {2, 3, 4, 5};
    THistoryPoint historyCurrent;
    std::unique_ptr<std::vector<THistoryPoint>> historyPoints;
    std::uint32_t historyTerminal = 0;
    std::uint32_t historyGroup = 0;
    std::size_t nextHistoryStrategy = 0;
};
