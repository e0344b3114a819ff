#pragma once
#include "gfx/BrakvelControl.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TAppGraphArea;
class TScadaAppBaseTR;
class TScadaAxisDateTime;
class TScadaSerie;
class TVuskClient;
struct TScadaAxis;
struct TSeriesAnswerItemCrt;

// A graph of logged and planned values of parameters of one climate chamber over a time window:
// the value axes of its series beside the plot, the time axis below it. Its creator adds the
// series and gives it the server context (the session and CAN terminal of the chamber shown).
class TScadaAppGraph : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t AxisStripWidth = 60;
    static constexpr std::int32_t TimeAxisHeight = 60;
    static constexpr std::int32_t TopGap = 6;

    TScadaAppGraph(TBox* parent, std::int32_t graphNumber, TScadaAppBaseTR* app);
    ~TScadaAppGraph() override;

    std::int32_t GraphNumber = 0;
    TScadaAppBaseTR* App = nullptr;
    std::vector<TScadaSerie*> Series;
    std::vector<TScadaAxis*> OwnedAxes;
    TAppGraphArea* Area = nullptr;
    TScadaAxisDateTime* TimeAxis = nullptr;
    bool RightAxisShown = false;

    // The session and CAN terminal every request and live value of the graph use; none: the
    // graph requests nothing.
    void SetServerContext(TVuskClient* session, std::uint32_t terminal);
    TVuskClient* Session() const { return session; }

    // Adds the parameter of a group of the terminal as a series (option bits: 0 solid line,
    // 1 switched on, 2 right axis, 3 group caption); `axis` shares one of an earlier series.
    // (null, null) when the group or parameter is not found.
    std::pair<TScadaSerie*, TScadaAxis*> AddSeries(std::uint32_t terminalID, std::uint32_t groupDefID,
                                                   std::int32_t instance, std::uint32_t parID, std::uint32_t color,
                                                   std::uint8_t options, std::uint32_t linkParID, TScadaAxis* axis);
    bool IsSerieVisible(int index) const;
    void SelectSerie(TScadaSerie* serie);
    void ClearSeries();
    // Asks for the logged values of a visible series over [start, end] (UTC) in a new generation,
    // so that answers for an earlier window are not merged; the planned values too when the
    // window reaches into the future.
    void RequestSerieValues(TScadaSerie* serie, double end, double start);
    void RequestAllSeries();
    void OnSerieAnswer(std::unique_ptr<TSeriesAnswerItemCrt> answer);
    void SetSerieParameter(TScadaSerie* serie, std::uint32_t parID);
    // Turns a series on or off as its legend switch does.
    void SetSerieVisible(TScadaSerie* serie, bool visible);
    void UpdateValueAxes();
    void SetTimeWindow(double a, double b);
    // Live values of a terminal's groups: appended when newer than each series' last sample.
    void AppendLiveValues(std::uint32_t terminalID);

    // The heights of the graph row and the legend row for a graph `height` pixels high (automatic
    // when `autoHeight`) with legend rows of `rowHeight` and `rows` rows.
    static std::pair<std::int32_t, std::int32_t> LayoutRows(std::int32_t height, bool autoHeight,
                                                            std::int32_t rowHeight, std::int32_t rows);

    void Realign() override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;

private:
    void RequestReferenceSegments(TScadaSerie& serie, const TSeriesAnswerItemCrt& answer);
    void PaintValueAxis(QPainter& g, std::int32_t topMargin, bool leftSide, const TScadaSerie& serie,
                        std::int32_t stripWidth, std::int32_t stripLeft);
    std::uint32_t TagOf(const TScadaSerie& serie) const;
    static void OnServerEvent(void* data, std::uint32_t sourceId, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t parameter);

    TVuskClient* session = nullptr;
    std::uint32_t terminal = 0;
    // Bumped by every request and by clearing: answers of older windows are stale.
    std::uint32_t generation = 0;
    std::vector<std::uint32_t> serieGenerations;
    // The series whose reference segments of their latest window have been asked.
    std::vector<bool> serieSegmented;
    std::size_t IndexOf(const TScadaSerie& serie) const;
};
