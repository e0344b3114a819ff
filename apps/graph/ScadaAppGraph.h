#pragma once
#include "gfx/BrakvelControl.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class TAppGraphArea;
class TScadaAppBaseTR;
class TScadaAxisDateTime;
class TScadaGroupImpl;
class TScadaSerie;
class TVuskClient;
struct TScadaAxis;
struct TSeriesAnswerItemCrt;

namespace BrakvelControls {
class TBrakvelUpDown;
}
namespace bkv::gfx {
class basecanvas_t;
struct rect_t;
}
namespace bkv::controls {
class TBrakvelCalendar;
class TBrakvelComboBox;
class TBrakvelImage;
class TBrakvelImgButton;
class TBrakvelLabel;
class TBrakvelOnOffSlider;
class TBrakvelWindow;
class TButton;
namespace grids {
class TBrakvelColumn;
class TBrakvelListGrid;
}
}

// A graph of logged and planned values of parameters of one climate chamber over a time window:
// the plot with the value axes of its series beside it and the time axis below, a period bar, and
// a legend with a row per series. Its creator adds the series and gives it the server context
// (the session and CAN terminal of the chamber shown).
class TScadaAppGraph : public BrakvelControls::TBrakvelControl {
public:
    // Its type in the registry of control applications.
    static constexpr std::int32_t ApplicationType = 101;
    static constexpr std::int32_t AxisStripWidth = 60;
    static constexpr std::int32_t TimeAxisHeight = 60;
    // The gap above the graph row and the one above the plot.
    static constexpr std::int32_t GapHeight = 6;
    static constexpr std::int32_t LegendRowHeight = 30;
    // Spans of time in days.
    static constexpr double Hour = 1.0 / 24;
    static constexpr double Minute = 1.0 / 1440;
    static constexpr double Millisecond = 1.0 / 86400000;
    // The object of the session's settings whose properties keep typed axis ranges.
    static constexpr std::uint16_t SettingsObject = 2;
    // The period kinds by their index in the period combo box.
    enum PeriodKind { Custom, Hours, Days, Weeks, Months };

    TScadaAppGraph(TBox* parent, std::int32_t graphNumber, TScadaAppBaseTR* app);
    ~TScadaAppGraph() override;

    // The window, top to bottom.
    TBox* Content = nullptr;
    TBox* TopGap = nullptr;
    TBox* GraphRow = nullptr;
    TBox* LeftAxisStrip = nullptr;
    TBox* RightAxisStrip = nullptr;
    TBox* PlotTopGap = nullptr;
    TBox* PlotColumn = nullptr;
    TAppGraphArea* Area = nullptr;
    TScadaAxisDateTime* TimeAxis = nullptr;
    TBox* PeriodBar = nullptr;
    bkv::controls::TBrakvelImgButton* CalendarButton = nullptr;
    bkv::controls::TButton* TodayButton = nullptr;
    BrakvelControls::TBrakvelUpDown* PeriodCount = nullptr;
    bkv::controls::TBrakvelComboBox* PeriodCombo = nullptr;
    bkv::controls::TButton* FastBackButton = nullptr;
    bkv::controls::TButton* BackButton = nullptr;
    bkv::controls::TButton* ForwardButton = nullptr;
    bkv::controls::TButton* FastForwardButton = nullptr;
    bkv::controls::TBrakvelLabel* PointerTimeLabel = nullptr;
    TBox* LegendRow = nullptr;
    bkv::controls::grids::TBrakvelListGrid* Legend = nullptr;
    TBox* LegendSide = nullptr;
    // Carries the range window over a picture of the graph.
    bkv::controls::TBrakvelImage* Overlay = nullptr;
    bkv::controls::TBrakvelWindow* RangeWindow = nullptr;
    bkv::controls::TBrakvelLabel* StartCaption = nullptr;
    bkv::controls::TBrakvelLabel* EndCaption = nullptr;
    bkv::controls::TBrakvelCalendar* StartCalendar = nullptr;
    bkv::controls::TBrakvelCalendar* EndCalendar = nullptr;
    bkv::controls::TBrakvelLabel* StartValue = nullptr;
    bkv::controls::TBrakvelLabel* EndValue = nullptr;
    bkv::controls::TButton* OkButton = nullptr;
    bkv::controls::TButton* CancelButton = nullptr;

    std::int32_t GraphNumber = 0;
    std::vector<TScadaSerie*> Series;
    TScadaAppBaseTR* App = nullptr;
    // The legend's row objects: the 1-based row number of each series.
    std::vector<void*> LegendRows;
    std::vector<TScadaAxis*> OwnedAxes;
    QImage Snapshot;
    std::unique_ptr<QMenu> LegendMenu;
    bkv::controls::TBrakvelImgButton* LegendToggle = nullptr;
    std::unique_ptr<QMenu> ContextMenu;
    std::int32_t LastPointerX = -1;
    // The period controls act only while set: not while the graph is built.
    std::uint8_t PeriodEventsEnabled = 0;
    bool RightAxisShown = false;

    // The session of the chamber shown, whose server every series asks (each of its own CAN
    // terminal), and the chamber group whose caption heads a copied picture; without a session the
    // graph requests nothing.
    void SetServerContext(TVuskClient* session, TScadaGroupImpl* shown = nullptr);
    TVuskClient* Session() const { return session; }

    // ---- the window ----
    // The heights of the graph row and the legend row for a graph `height` pixels high (automatic
    // when `autoHeight`) with legend rows of `rowHeight` and `rows` rows.
    static std::pair<std::int32_t, std::int32_t> LayoutRows(std::int32_t height, bool autoHeight,
                                                            std::int32_t rowHeight, std::int32_t rows);
    // Shares the graph's height between the graph row and the legend row.
    void LayoutRows();
    void ApplyTexts();
    void BoxRealigned(rtl::TObject* sender);
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    // The legend grid becomes the host's hover control in the graph's place.
    void TakeHover() override;

    // ---- series (adding, switching and the legend) ----
    // Adds the parameter of a group of the terminal as a series (option bits: 0 solid line,
    // 1 switched on, 2 right axis, 3 group caption); `axis` shares one of an earlier series.
    // (null, null) when the group or parameter is not found.
    std::pair<TScadaSerie*, TScadaAxis*> AddSeries(std::uint32_t terminalID, std::uint32_t groupDefID,
                                                   std::int32_t instance, std::uint32_t parID, std::uint32_t color,
                                                   std::uint8_t options, std::uint32_t linkParID, TScadaAxis* axis);
    bool IsSerieVisible(int index) const;
    void SelectSerie(TScadaSerie* serie);
    void ToggleLegend(rtl::TObject* sender = nullptr);
    static std::uint32_t GetSeriesColor(std::int32_t index);
    static std::uint32_t GetSeriesColorAlt(std::int32_t index);
    // Turns a series on or off as its legend switch does.
    void SetSerieVisible(TScadaSerie* serie, bool visible);
    // Sets the legend switch of series `index`; the number of switchable rows when it has none.
    int SetSerieSwitch(int index, bool on);
    // Switches on exactly the series of that group (instance 0: all of them).
    void ShowGroupSeries(std::int32_t groupDefID, std::int32_t instance);
    // The legend's switch of series `index`, or null.
    bkv::controls::TBrakvelOnOffSlider* SwitchOf(int index) const;
    void SwitchChanged(rtl::TObject* sender);
    void LegendCanEdit(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row, bool& allow);
    void LegendDrawCell(QPainter& g, bkv::controls::grids::TBrakvelColumn* column, void* row, rtl::TRect& rect,
                        QColor& textBrush, bool& defaultDraw);
    void LegendGetText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row, QString& text,
                       rtl::TColor& gradient);
    void LegendSelectCell(rtl::TObject* sender, int column, int row);
    void LegendMouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void LegendKeyPress(rtl::TObject* sender, QChar& key);
    void LegendScrolled(rtl::TObject* sender);
    void LegendMenuPopup();
    // The owner's own legend-menu items for a series whose menu it extends (tagged -1).
    std::function<void(QMenu& menu, TScadaSerie& serie)> AddLegendMenuItems;
    void AutomaticAxisClick();
    // Opens the range window for the value axis of the legend menu's series.
    void SelectRangeClick();
    // The key under which an axis' typed range is stored ("Range" n ".").
    static QString RangeKeyPrefix(std::int32_t n);

    // ---- series data ----
    void ClearSeries();
    // Asks for the logged values of a visible series over [start, end] (UTC) in a new generation,
    // so that answers for an earlier window are not merged; the planned values too when the
    // window reaches into the future.
    void RequestSerieValues(TScadaSerie* serie, double end, double start);
    void RequestAllSeries();
    void OnSerieAnswer(std::unique_ptr<TSeriesAnswerItemCrt> answer);
    void SetSerieParameter(TScadaSerie* serie, std::uint32_t parID);
    void UpdateValueAxes();

    // ---- the time window ----
    // The window between a and b in either order; a linked graph follows (and asks its values).
    void SetTimeWindow(double a, double b);
    // Takes the window of `other` and passes later changes to it.
    void LinkTimeAxis(TScadaAppGraph* other);
    void SetTimeWindowAndRequest(double a, double b);
    // The window between a and b; series drawn as lines are asked again.
    void ZoomTimeWindow(double a, double b);
    // The window of the chosen period kind and count ending at `end` (0: the current end).
    void ApplyPeriod(double end);
    void TodayClick(rtl::TObject* sender);
    // The window kept for every graph of the process, and its use. A test that remembered one
    // forgets it, so that the next finds the process as it was.
    void RememberPeriod();
    void UseRememberedPeriod();
    static void ForgetRememberedPeriod();
    void PeriodKindChanged(rtl::TObject* sender);
    void PeriodCountChanged(rtl::TObject* sender);
    // "<<", "<", ">" and ">>": the window moves by the period's small or large step, never
    // ending later than a little after now.
    void NavButtonClick(rtl::TObject* sender);
    // The kind's name beside a badge with the count.
    void PaintPeriodText(rtl::TObject* sender, bkv::gfx::basecanvas_t& canvas, bkv::gfx::rect_t& rect,
                         QString& text);
    // The graph under the application's header band, onto the clipboard.
    void CopyAsImage();
    // Widens the period combo box where its widest kind would not fit its face.
    void FitPeriodCombo();

    // ---- the range window ----
    // The graph's picture as it shows (darkened under the range window).
    void TakeSnapshot(bool dark);
    void OpenDateRangeWindow(rtl::TObject* sender = nullptr);
    void RangeCalendarChanged(rtl::TObject* sender);
    void RangeValueEdited(rtl::TObject* sender);
    void RangeOkClick(rtl::TObject* sender = nullptr);
    void CloseRangeWindow(rtl::TObject* sender = nullptr);
    // The window of the pixels a left-button drag spans on the plot.
    void ZoomToPixels(const rtl::TRect& rectangle);
    // Moves the window towards now (a leftward drag); the linked graph too when `alsoLinked`.
    void ReturnToNow(bool alsoLinked);
    void DoMouseMove(ui::TShiftState shift, int x, int y) override;
    void DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void AreaMouseMove(rtl::TObject* sender, ui::TShiftState shift, int x, int y);
    // Live values of a terminal's groups: appended when newer than each series' last sample; the
    // window slides on and the plot is painted again up to the present.
    void AppendLiveValues(std::uint32_t terminalID);

private:
    void BuildPlot();
    void BuildPeriodBar();
    void BuildLegend();
    void BuildRangeWindow();
    void BuildContextMenu();
    bkv::controls::TButton* CreateNavButton(TBox* parent, const QString& caption);
    // The small or large step of the chosen period kind and count.
    double PeriodStep(bool large) const;
    void ApplyDateRange();
    void ApplyValueRange();
    void ShowRangeWindow();
    // The series of the legend row the legend menu was opened on, or null.
    TScadaSerie* MenuSerie() const;
    void ApplySerieSwitch(TScadaSerie* serie, bool visible);
    void SetLegendToggleGlyph(const QString& base);
    TScadaSerie* SerieOfRow(int row) const;
    bool CanEditLink(const TScadaSerie& serie) const;
    QString Text(std::int32_t textID) const;
    void RequestReferenceSegments(TScadaSerie& serie, const TSeriesAnswerItemCrt& answer);
    void PaintValueAxis(QPainter& g, std::int32_t topMargin, bool leftSide, const TScadaSerie& serie,
                        std::int32_t stripWidth, std::int32_t stripLeft);
    std::uint32_t TagOf(const TScadaSerie& serie) const;
    std::size_t IndexOf(const TScadaSerie& serie) const;
    bool InPlot(int x, int y) const;
    static void OnServerEvent(void* data, std::uint32_t sourceId, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t parameter);

    TVuskClient* session = nullptr;
    // Whether the session's values are current: a lost link greys the legend's values.
    bool sessionUsable = true;
    TScadaGroupImpl* shownGroup = nullptr;
    // Bumped by every request and by clearing: answers of older windows are stale.
    std::uint32_t generation = 0;
    std::vector<std::uint32_t> serieGenerations;
    // The series whose reference segments of their latest window have been asked.
    std::vector<bool> serieSegmented;
    // A series was asked while the plot had no width.
    bool askedWithoutWidth = false;
};
