#pragma once
#include "foundation/TimeSeries.h"
#include "platform/rtl/DateTime.h"
#include "reports/logdata/ReportDeviceKinds.h"

#include <QString>

#include <cstdint>
#include <vector>

class IScadaGroupItem;

// What the phytotron export received: per exporter item one series per fetched parameter, all
// on one grid.
struct GraphReplyData {
    TimeSeries Spare;
    std::vector<std::vector<TimeSeries>> ItemSeries;
    rtl::TDateTime From = 0;
    rtl::TDateTime To = 0;
    std::int32_t SampleInterval = 0;
};

// The key of a group and one of its parameters.
struct ExportColumnKey {
    std::int32_t Terminal = 0;
    std::int32_t GroupDefId = 0;
    std::int32_t Instance = 0;
    std::int32_t ParId = 0;
};

// One input of a column: a parameter of an exporter item, weighted by its factor.
struct ColumnSource {
    std::int32_t Terminal = 0;
    std::int32_t GroupDefId = 0;
    std::int32_t Instance = 0;
    IScadaGroupItem* Group = nullptr; // not owned
    std::vector<std::uint32_t> ItemParIds;
    std::int32_t ParId = 0;
    std::int32_t ItemIndex = 0;
    std::int32_t ParameterPosition = 0;
    double Factor = 1.0;

    // The source's series in the reply; null when the reply holds none for it.
    const TimeSeries* SeriesIn(const GraphReplyData& reply) const;
};

// One column of the export table. The sum form combines its sources sample by sample (and may
// turn the sum into a daily on-time); the series form adds the sources' daily running sums.
struct ExportColumn {
    ExportColumnKey Key;
    QString CategoryText;
    QString ParameterText;
    QString UnitText;
    std::vector<ColumnSource> SumSources;
    std::vector<ColumnSource> SeriesSources;
    std::vector<ParStamp> Stamps;
    std::vector<double> Values;
    std::int32_t Flags = 0;
    ExportNumberFormat Format;
    bool OnTime = false;

    // "[(terminal, definition, instance), ParID]"
    QString KeyText() const;
    // The column's series from the reply; false (column unchanged) when no source is present.
    bool EvaluateSum(const GraphReplyData& reply);
    bool EvaluateSeries(const GraphReplyData& reply);
    // Empties the values of the points after `present` (universal seconds since 2000): nothing
    // was logged there yet. The points carry the local clock's stamps, in time order.
    void ClearAfter(ParStamp present);
    // Whether a source of either form is that parameter of that group.
    bool Uses(std::int32_t terminal, std::int32_t groupDefId, std::int32_t instance, std::uint32_t parId) const;

private:
    void Take(TimeSeries series);
};
