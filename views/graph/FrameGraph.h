#pragma once
#include "app/core/DesktopViewFrame.h"
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/LivePlacement.h"
#include "model/ParValue3.h"
#include "platform/ui/DragManager.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class TVuskColumn;
class THostedPanel;
class TfrmModal;
struct TPrintSource;
class QHBoxLayout;
class QImage;
class QLabel;
class QListWidget;
class QMenu;
class QMouseEvent;
class QPainter;
class QPushButton;
class QTimer;
class TGraphItem;
class TLogExportDataExTask;
class TGraphViewInfo;
class TNotificationList;
class TParameterDragObject;
class TParameterInfoList;
class TVuskClient;
struct TViewOpenRecord;

namespace chart {
class TChart;
class TChartAxis;
class TChartSeries;
}
class TDefParameter;
namespace rtl {
struct TRect;
}
namespace ui {
class TCanvas;
}
class TAmountUpDown;
class TResolutionCombo;

// Where the printed table of a page stands, in printer pixels.
struct TGraphPrintLayout {
    int TableTop = 0;
    int RowHeight = 0;
    int Rows = 0;
};

// Graphs of one form exchange their period and cursor time through the address of this record.
struct TGraphSyncRecord {
    std::int32_t FormID = 0;
    TGraphViewInfo* ViewInfo = nullptr;
    double CursorTime = 0;
};

// One shown day's sun marks: sunrise and sunset as local date-times and as fractions of the
// (universal) day; a NaN sunrise fraction means the sun neither rises nor sets.
struct TSunMark {
    double SunriseTime = 0;
    double SunsetTime = 0;
    double SunriseFraction = 0;
    double SunsetFraction = 0;
};

// The period one graph remembered for all graphs of the process (never stored).
struct TRememberedPeriod {
    bool Set = false;
    double End = 0;
    double Start = 0;
};
TRememberedPeriod& RememberedPeriod();

// The graph view (view 201): the lines of one graph form of one server as time graphs in a
// chart, each drawn from the samples the server logged.
class TfrmGraph : public QWidget, public IMessageForm, public ui::DragClient, public IDesktopViewFrame {
public:
    static constexpr std::int32_t ViewID = 201;
    static constexpr std::int32_t SetupPanelID = 10010;
    static constexpr std::int32_t SelectorID = 10000;
    // Window timers: legend animation, data request, posting changed lines, live following.
    static constexpr int LegendTimer = 10;
    static constexpr int RequestTimer = 11;
    static constexpr int PostTimer = 12;
    static constexpr int FollowTimer = 13;
    static constexpr int DesignedWidth = 800;

    explicit TfrmGraph(QObject* owner);
    ~TfrmGraph() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- frame ----
    void BindViewInfo(TGraphViewInfo* info);
    TGraphViewInfo* ViewInfo() const { return Sync.ViewInfo; }
    static void HandleCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t parameter);
    void HandleTimer(int id);
    // Lets go of the session's lines and records before the session is destroyed.
    void ReleaseSession();
    bool TimerRunning(int id) const;
    // The chart's width in points for a data request: its width while shown, else 800.
    std::int32_t RequestPoints() const;

    // ---- lines, series and axes ----
    void CreateLineSeries(TGraphItem* line);
    void SelectLine(TGraphItem* line);
    void ResetAxisSide(bool right);
    // Adds one line record per parameter entry; `local` keeps them in this view only.
    void AddParameterList(const TParameterInfoList& entries, bool local);
    // Adds the dropped parameters that are not lines yet and can be drawn.
    void AddDroppedParameters(const TParameterInfoList& entries);
    void RemoveLine(std::int32_t recordID);
    void DrawCursorLine(int x);
    int FindSampleIndex(int seriesIndex, double time) const;
    void ShowLineInParSelector();
    void FillLineSetupPanel(int index);
    void ApplyLineSetupPanel();

    // ---- period and live following ----
    void ApplyResolution(bool force);
    void SetPeriodRange(double start, double end);
    void PeriodChanged(bool notify);
    void RequestVisibleLines();
    void FollowNowStep();
    void UpdateSunMarks();
    void OtherGraphPeriod(const TGraphSyncRecord& other);
    void OtherGraphCursor(const TGraphSyncRecord& other);
    // 600 ms while at most about an hour is shown, else 6000 ms.
    int FollowInterval() const;
    int TimerInterval(int id) const;
    // The present a period placed at now follows: the station's clock when the period was placed,
    // run on by the monotonic clock, so that a clock set back or ahead leaves the pace of
    // following as it was. `PlaceAtNow` reads the station's clock and starts it from there.
    double PlaceAtNow();
    double FollowedNow();
    TRunningPresent FollowPresent;

    // ---- pointer ----
    void UpdateLineCursorValue(TGraphItem* line, int seriesIndex, chart::TChartSeries* series, double time);
    // The values under the cursor at x for every shown line, told to the other graphs when the
    // cursor is this graph's own (under the pointer): a cursor placed from another graph that told
    // its place back would pull that graph's cursor off the pointer.
    void UpdateCursorValues(int x);
    // The bottom axis range the cursor's values were taken on: a drawing on another range (a
    // zoom, a pan) takes them again.
    void KeepCursorAxis();
    bool CursorAxisHolds() const;
    static bkv::parvalue::TParValue3 MakeVariantValue(const TDefParameter* definition, double x, double y);
    void GraphMouseDown(const QMouseEvent& event);
    // A press or a move on the chart, the bar or what lies on the bar.
    void GeneralMouseDown(const QMouseEvent& event);
    void GeneralMouseMove();
    void GraphMouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void GraphMouseUp(const QMouseEvent& event);
    void GraphClickSeries(chart::TChartSeries* series);
    void GraphUndoZoom();
    void GraphContextPopup(const QPoint& pos, bool& handled);
    void GraphGetAxisLabel(chart::TChartAxis* sender, QString& text);
    // Every 500 ms: the age of the data and the device clock of the selected line's terminal.
    void Timer1Timer();
    // Long value labels break at one ordinary space near their middle and nowhere else.
    static void SpaceLongLabel(chart::TChartAxis* axis, QString& text);

    // ---- period navigation ----
    void StartFollowNow();
    void actGraphTodayExecute(bool fromAction = true);
    void actMoveBackExecute();
    void actMoveNextExecute();
    void actMoveBigBackExecute();
    void actMoveBigNextExecute();
    void cboResolutionChange();
    void udAmountChangingEx(bool& allowChange, int newValue);
    void mnuSavePeriodClick();
    void mnuLoadPeriodClick();
    void btnDateRangeClick();

    // ---- export and debug list ----
    // The export of the visible lines over the shown period, not started.
    std::unique_ptr<TLogExportDataExTask> NewExportTask();
    void ExportGraphData();
    void RefreshDebugList(TGraphItem* line);
    void ListBox1KeyDown(int key, Qt::KeyboardModifiers shift);
    void mnuDebugVisibleClick();

    // ---- drops: parameters dragged onto the chart, the bar or the legend ----
    // A line dragged out of the legend.
    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject* target, const QPoint& pos) override;
    // Parameters are welcome when one of them is no line yet and can be drawn.
    void GraphDragOver(const TParameterDragObject* drag, const QPoint& pos, ui::TDragState state, bool& accept);
    void GraphDragDrop(const TParameterDragObject* drag);
    int LastDragOverX = 0;
    int LastDragOverY = 0;

    // ---- legend ----
    void OnLinesChanged(TNotificationList* sender);
    void SelectCurrentLine();
    void ToggleLineVisible(TGraphItem* line);
    bkv::parvalue::TParValue3 MakeStatisticValue(const TDefParameter* definition, const std::vector<double>& values,
                                                 const bkv::parvalue::TParValue3& cursorValue) const;
    void PrepareLegendMenu();
    void OnReferenceIndexClick(QAction* sender);
    void grdLegendDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);
    void grdLegendBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                TVuskGridDrawState state, bool& defaultDraw);
    void grdLegendGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdLegendBtnClick(QWidget* sender, void* ptr, int hitAction);
    void grdLegendClick(QWidget* sender);
    // A click on the legend at that point of the frame.
    void LegendClickAt(const QPoint& pointer);
    void grdLegendDblClick(QWidget* sender);
    void grdLegendKeyPress(QWidget* sender, QChar& key);
    void grdLegendRowMoved(QWidget* sender, int fromIndex, int toIndex);
    void grdLegendSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    void grdLegendContextPopup(QWidget* sender, QPoint mousePos, bool& handled);
    void grdLegendMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdLegendMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void mnuEditValueClick();
    // The value editor the legend opens (tests put their own in).
    std::function<void(TVuskClient* session, TParameterInfoList& entries)> ShowValueEditor;
    void imgAshtrayDragOver(const ui::TDragObject* source, bool& accept);
    void imgAshtrayDragDrop(const ui::TDragObject* source);
    // Columns give way to a narrow frame: the average below 680 pixels, the extremes below 590.
    void FrameResize();
    void FitLegendHeight();
    void ResizeLegendBy(int delta);
    void Splitter1Moved();
    TGraphItem* LegendLine(int row) const;

    // ---- stored graphs ----
    // Asks for a name and stores the graph as a new form; its record ID, or 0 when nothing was stored.
    std::int32_t SaveGraphDialog(bool makeNode);
    std::int32_t StoreGraphAs(bool makeNode);
    void RenameGraphDialog();
    void btnSaveClick();
    // Enter confirms and Escape cancels the open name dialog.
    void txtNameKeyPress(int key);

    // ---- commands and menus ----
    void TranslateFrameTexts();
    void actGraphLineSetupUpdate(QAction* sender);
    void actManageParametersExecute();
    void actManageXAxisExecute();
    void actGraphDeleteExecute();
    void actGraphLineSetupExecute();
    void actGraphRefreshExecute();
    void actViewSunriseExecute();
    void actViewSunriseUpdate();
    void actSaveAsImageToClipboardExecute();
    void PopupMenu2Popup();
    void mnuViewClick();
    void mnuChangeFormCaptionClick() { RenameGraphDialog(); }
    // The chart keeps more than 200 pixels above the legend.
    bool Splitter1CanResize(int newSize) const;
    // The frame's parameters, one entry per line that has a group and a display parameter.
    TParameterInfoList* GetParameterList();
    std::unique_ptr<TParameterDragObject> ParametersAsDragSource() override;
    // Takes the period and the presentation of the lines of another graph frame.
    void Assign(QObject* source) override;

    // ---- printing ----
    TPrintSource PrintSource();
    void PrintJobStart();
    TGraphPrintLayout PrintGraphPage(QPainter& canvas);

    // ---- legend value cells ----
    void DrawLegendValueCell(ui::TCanvas& canvas, const TGraphItem& line, const bkv::parvalue::TParValue3& value,
                             const rtl::TRect& rect);
    // The name of an enumerated variant value, as the server's metadata describe its unit.
    bool GetVariantEnumText(QString& text, std::uint32_t terminal, const bkv::parvalue::TParValue3& value,
                            const TDefParameter& parameter, std::uint16_t instance, std::uint32_t groupDefinition);
    // Raises a row to what a value needs: bit boxes one line each, references two lines.
    bool MeasureValueCell(const TDefParameter& parameter, int& rowHeight, const bkv::parvalue::TParValue3& value) const;
    // The legend's row height for one line of text.
    int LegendRowHeight = 16;

    // ---- components ----
    chart::TChart* Graph = nullptr;
    QWidget* pnlGraph = nullptr;
    QPushButton* btnMoveBigBack = nullptr;
    QPushButton* btnMoveBack = nullptr;
    QPushButton* btnMoveNext = nullptr;
    QPushButton* btnMoveBigNext = nullptr;
    QPushButton* VuskButton1 = nullptr; // today
    QPushButton* btnDateRange = nullptr;
    QLabel* labSampleDateTime = nullptr;
    QLabel* labAge = nullptr;
    QLabel* Label2 = nullptr; // device clock
    QTimer* Timer1 = nullptr;
    TResolutionCombo* cboResolution = nullptr;
    TAmountUpDown* udAmount = nullptr;
    QPushButton* btnSave = nullptr;
    QLabel* imgAshtray = nullptr;
    QMenu* MainMenu1 = nullptr;
    QAction* mnuDebugVisible = nullptr;
    QAction* mnuCloseAllButThis = nullptr;
    QAction* mnuMainExport = nullptr;
    QListWidget* ListBox1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* mnuSavePeriod = nullptr;
    QAction* mnuLoadPeriod = nullptr;
    QAction* mnuChangeFormCaption = nullptr;
    TVuskDrawGrid* grdLegend = nullptr;
    QWidget* Splitter1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* mnuChannels = nullptr;
    QAction* mnuEditValue = nullptr;
    QAction* mnuLoadPeriod2 = nullptr;
    QAction* mnuSaveAsImageToClipboard = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* Instellen1 = nullptr;
    QMenu* mnu10133 = nullptr;
    THostedPanel* pnlSaveGraph = nullptr;
    QLabel* labSaveGraphTitle = nullptr;
    QLabel* labName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* labMessage = nullptr;
    QAction* actManageParameters = nullptr;
    QAction* actManageXAxis = nullptr;
    QAction* actGraphDelete = nullptr;
    QAction* actGraphLineSetup = nullptr;
    QAction* actGraphToday = nullptr;
    QAction* actGraphRefresh = nullptr;
    QAction* actViewSunrise = nullptr;
    QAction* actSaveAsImageToClipboard = nullptr;

    // ---- members ----
    TGraphSyncRecord Sync;
    std::unique_ptr<TGraphViewInfo> OwnedViewInfo;
    QString ViewText;
    std::uint8_t HostFlag = 0;
    bool Closing = false;
    int CursorX = -1;
    bool CursorFollowsPointer = false;
    std::pair<double, double> CursorAxisRange;
    int LegendTargetHeight = -1;
    bool ShowSunrise = false;
    std::array<TSunMark, 10> SunMarks{};
    std::uint8_t MaxQuantityCode = 0;
    std::unique_ptr<TParameterInfoList> ParameterList;
    QStringList CaptionList;
    // The host of the save or rename dialog while it runs.
    TfrmModal* ModalHost = nullptr;
    // Whether the legend shows the connection as connected (the legend's own flag follows it).
    bool LegendConnected = false;
    void SetLegendConnected(bool connected);
    bool FirstLoadPending = false;
    bool FirstSizePending = true;
    bool AllLinesVisible = false;
    TGraphItem* ContextLine = nullptr;
    TGraphItem* DragLine = nullptr;
    // The drag manager owns it; known here while the legend's drag runs.
    ui::TDragObject* LegendDragObject = nullptr;
    int LegendMouseX = -1;
    int LegendMouseY = 0;
    bool RemovingLine = false;
    const QImage* SunriseImage = nullptr;
    const QImage* SunsetImage = nullptr;
    const QImage* AshtrayImage = nullptr;
    const QImage* AnalogImage = nullptr;
    int UpdateCount = 0;
    int MouseDownX = 0;
    int MouseDownY = 0;
    bool SeriesHit = false;
    bool MovedSinceDown = false;
    bool Scrolled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void TakeViewRecord(const TViewOpenRecord& record);
    void CreateComponents();
    void CreateSavePanel();
    void CreateActions();
    void CreateMainMenu();
    // Runs the name dialog with that caption; true when confirmed.
    bool RunNameDialog(std::int32_t captionTextID);
    // Tells the parent that the form was stored or renamed.
    void AnnounceFormStored(std::int32_t formID, std::int32_t nodeID);
    // Takes colour, pen, range and axis of another frame's line onto the first line of the same group.
    void AssignLineLook(const TGraphItem& theirs);
    void CreateLegend(QVBoxLayout* layout);
    void CreateLegendMenu();
    int LegendLineIndex() const;
    bool RequestStoredSize();
    void GrowLegendRow(const TGraphItem& line, const bkv::parvalue::TParValue3& value);
    bool CanWriteLine(const TGraphItem& line) const;
    void ShowLegendValueHint(const TGraphItem& line, int columnID, const rtl::TRect& cell);
    bool OverAshtray(const QPoint& pos) const;
    const TDefParameter* ReferencedDefinition(const TGraphItem& line, int n) const;
    int LegendRowsNeed() const;
    int GrandparentHeight() const;
    // Asks the host for the frame's rectangle in that size; true when it took it.
    bool AskHostRect(int width, int height);
    void AnimateLegendTo(int target);
    void LegendAnimationStep();
    void SplitterMouse(QEvent* event);
    bool SplitterDown = false;
    int SplitterGrabY = 0;
    int SplitterGrabHeight = 0;
    void PrintLineRow(ui::TCanvas& canvas, const TGraphViewInfo& info, const TGraphItem& line, int rowTop,
                      int rowHeight);
    static QString DistinctCaption(const TGraphViewInfo& info, const TGraphItem& line);
    void PrintChart(QPainter& painter, const QRect& target);
    void StartTimer(int id, int intervalMs, bool singleShot);
    void KillTimer(int id);
    void PostChangedLines();
    void UpdateDebugMenu();
    void ChartAfterDraw(QPainter& painter);
    void DrawSunMarks(QPainter& painter);
    void ConnectChartPointer();
    void ValueAxisLabel(chart::TChartAxis* sender, double value, QString& text);
    void CreatePeriodBar(QHBoxLayout* bar);
    void TranslateResolutions();
    // Moves both ends by the back/next table of the resolution; +1 forward, -1 back.
    void ShiftPeriod(int direction);
    // Moves the period by a whole period of the resolution; +1 forward, -1 back.
    void MoveWholePeriod(int direction);
    // A step (or, `whole`, a whole period) back or on from the graph's buttons, redrawn; on past
    // now it stops at now.
    void MovePeriodBack(bool whole);
    void MovePeriodNext(bool whole);
    // Keeps a period that ends beyond now + margin ending a step after now, its span kept.
    bool CapAtNow(double& start, double& end, double margin);
    TVuskClient* Connection() const;
    TGraphItem* SelectedLine() const;
    QWidget* SetupPanel(bool show) const;

    sys::MessageTarget messages;
    std::array<QTimer*, 4> timers{};
};

// The series of a line takes its record's colour, pen and visibility; its axis the colour.
void ApplyRecordLook(TGraphItem* line);

// True when a debugger is attached to this process (its tracer, as procfs tells).
bool IsDebuggerPresent();

// Registers the graph view (201) with the view registry; `main` calls it before the viewer runs.
void RegisterGraphView();
