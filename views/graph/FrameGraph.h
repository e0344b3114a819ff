#pragma once
#include "app/core/MessageForm.h"
#include "model/ParValue3.h"
#include "platform/ui/DragManager.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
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
class TfrmGraph : public QWidget, public IMessageForm, public ui::DragClient {
public:
    static constexpr std::int32_t ViewID = 201;
    static constexpr std::int32_t SetupPanelID = 10010;
    static constexpr std::int32_t SelectorID = 10000;
    // Window timers: legend animation, data request, posting changed lines, live following.
    static constexpr int LegendTimer = 10;
    static constexpr int RequestTimer = 11;
    static constexpr int PostTimer = 12;
    static constexpr int FollowTimer = 13;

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
    void TranslateTexts();
    // The chart's width in points for a data request: its width while shown, else 800.
    std::int32_t RequestPoints() const;

    // ---- lines, series and axes ----
    void LinesChanged(TNotificationList* list);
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

    // ---- pointer ----
    void UpdateLineCursorValue(TGraphItem* line, int seriesIndex, chart::TChartSeries* series, double time);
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
    void ExportGraphData();
    void RefreshDebugList(TGraphItem* line);
    void ListBox1KeyDown(int key, Qt::KeyboardModifiers shift);
    void mnuDebugVisibleClick();

    // ---- drops: parameters dragged onto the chart, the bar or the legend ----
    void DragStart(ui::TDragObject*& dragObject) override { dragObject = nullptr; }
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject*, const QPoint&) override {}
    // Parameters are welcome when one of them is no line yet and can be drawn.
    void GraphDragOver(const TParameterDragObject* drag, const QPoint& pos, ui::TDragState state, bool& accept);
    void GraphDragDrop(const TParameterDragObject* drag);
    int LastDragOverX = 0;
    int LastDragOverY = 0;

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

    // ---- members ----
    TGraphSyncRecord Sync;
    std::unique_ptr<TGraphViewInfo> OwnedViewInfo;
    QString ViewText;
    std::uint8_t HostFlag = 0;
    bool Closing = false;
    int CursorX = -1;
    int LegendTargetHeight = -1;
    bool ShowSunrise = false;
    std::array<TSunMark, 10> SunMarks{};
    std::uint8_t MaxQuantityCode = 0;
    std::unique_ptr<TParameterInfoList> ParameterList;
    // The last export started; it runs until the server has sent its data.
    std::unique_ptr<TLogExportDataExTask> ExportTask;
    QStringList CaptionList;
    // Whether the legend shows the connection as connected.
    bool LegendConnected = false;
    bool FirstLoadPending = false;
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
    // The legend's selected line index (the legend itself is drawn elsewhere).
    int SelectedLineIndex = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void TakeViewRecord(const TViewOpenRecord& record);
    void CreateComponents();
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
    // Keeps a period that ends beyond now + margin ending a step after now, its span kept.
    static bool CapAtNow(double& start, double& end, double margin);
    TVuskClient* Connection() const;
    TGraphItem* SelectedLine() const;
    QWidget* SetupPanel(bool show) const;

    sys::MessageTarget messages;
    std::array<QTimer*, 4> timers{};
};

// True when a debugger is attached to this process (its tracer, as procfs tells).
bool IsDebuggerPresent();

// Registers the graph view (201) with the view registry; `main` calls it before the viewer runs.
void RegisterGraphView();
