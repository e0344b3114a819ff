#pragma once
#include "app/core/ViewRegistry.h"
#include "foundation/NotificationList.h"
#include "model/ParValue3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TFormsRecord;
class TGraphItem;
class TGraphsPerFormList;
class TScadaConnection;
class TVuskClient;
struct TScadaReply;

namespace chart {
class TChart;
}

// The lines of one graph view, owned and destroyed with the list.
class TGraphItemsList : public TNotificationList {
public:
    TGraphItem* LineAt(int index) const;
};

// The data side of a graph view: its lines (one per readable stored line record, the same
// object across rebuilds), the shown period, and the exchange of logged samples with the server.
class TGraphViewInfo : public TBaseViewInfoItem {
public:
    // Targets of a sample: the line's series, its lower and its upper band edge.
    static constexpr int TargetLine = 1;
    static constexpr int TargetLowerEdge = 2;
    static constexpr int TargetUpperEdge = 3;
    static constexpr std::uint32_t TagBit = 0x80000000u;

    TGraphViewInfo(QObject* owner, TVuskClient* connection, TFormsRecord* form);
    ~TGraphViewInfo() override;

    TVuskClient* const Connection;
    TFormsRecord* Form() const;
    // The form was never stored: its lines live only here.
    bool IsLocalForm() const;

    // ---- reference segments ----
    TGraphItem* ReferenceLine = nullptr;
    std::uint16_t ReferenceValue = 0;
    double SegmentStart = 0;
    double SegmentEnd = 0;

    std::int32_t PointCount = 0;
    // The tick of the last live update: the age shown counts from it where the calendar moves.
    std::uint32_t LastUpdate = 0;
    bool ErrorShown = false;
    bool LegendChanged = false;
    std::unique_ptr<TGraphItemsList> Lines;
    std::unique_ptr<TGraphsPerFormList> LineRecords;
    double PeriodEnd = 0;
    double PeriodStart = 0;
    std::int32_t Amount = 1;
    std::int32_t Resolution = 1;
    std::uint8_t HighestQuantity = 0;
    std::int32_t CurrentLineID = 0;
    std::int32_t RightAxisLineID = 0;
    std::int32_t LeftAxisLineID = 0;
    // Where band edges get their axes; the frame's chart.
    chart::TChart* Chart = nullptr;

    // ---- lines ----
    void OnGraphsChanged(TNotificationList* list = nullptr);
    static TGraphItem* FindLineByRecordID(const TGraphItemsList* lines, std::int32_t recordID);
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t parameter);
    // The lines of a newly stored form take over from the current records; the lines follow
    // at the next rebuild.
    void ReplaceLineRecords(std::unique_ptr<TGraphsPerFormList> records);
    void MoveLine(int from, int to);
    void SaveSortOrder();
    void SaveAxisRight();
    void ReorderChartSeries();
    int LineCount() const;
    TGraphItem* LineAt(int index) const;

    // ---- requests and replies ----
    void RequestLineData(TGraphItem* line, std::int32_t points, double start, double end);
    void SendReferenceSegmentRequest(TGraphItem* line, double value, double time);
    void OnGraphDataReply(TScadaConnection* connection, TScadaReply* reply);
    // The reply of a payload (tests hand payloads in directly).
    void HandleGraphData(const std::uint8_t* payload, std::size_t length);

    // ---- samples ----
    void AddSample(TGraphItem* line, const bkv::parvalue::TParValue3& value, double time, int target);
    void AddBinSample(const bkv::parvalue::TParValue3& pattern, TGraphItem* line, int target, double y, double time);
    void EnableBandMode(TGraphItem* line, chart::TChart* chart);
    void ProcessCondensedReply(TGraphItem* line, const std::uint8_t* payload, std::size_t length);
    void OnTerminalValues(std::uint32_t terminal);
    void AppendCurrentValue(TGraphItem* line);
    void OnLineTimer(std::int32_t timer, std::int32_t key, std::int32_t recordID);

    // ---- statistics and axes ----
    void UpdateLineStatistics(TGraphItem* line);
    double GetLineMin(TGraphItem* line);
    double GetLineMax(TGraphItem* line);
    void SetAxisSide(TGraphItem* line);
    std::int64_t GetAxisGroup(TGraphItem* line);
    void SetAxisIncrement(TGraphItem* line, double span);

    // The time source of the reply filter and the live values; replaceable by tests.
    std::function<double()> Now;

private:
    // Puts a line at `place` of the list, so the lines follow their records' order.
    void PlaceLine(TGraphItem* line, int place);
    void ShowInvalidDataPopup(const TGraphItem* line, double time);
    int QuantitySlots() const { return HighestQuantity + 1; }
    std::uint32_t nextTag = 0;
};
