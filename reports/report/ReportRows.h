#pragma once
#include "client/ScadaClientLogging.h"

#include <QString>

#include <cstdint>
#include <vector>

class TScadaClientParameters;
class TScadaGroupItem;

namespace report {

// What the server computes of a row's values per interval.
enum TLogAggregation : std::uint8_t { LogAverage = 1, LogTotal = 2, LogMinimum = 3, LogMaximum = 4 };

// The request's interval codes.
enum TLogInterval : std::uint32_t { LogHour = 0, LogDay = 1, LogWeek = 2, LogMonth = 3, LogQuarter = 4, LogYear = 5 };

// One requested series: what travels, what labels it, and the running totals of the outputs.
struct TLogDataRow {
    TLogTableItem Item;
    QString Caption;
    TScadaGroupItem* Group = nullptr; // not owned
    // The group of the group list the row stands under (a companion's row stands under its
    // installation group), and its place in that group's table.
    std::int32_t Owner = 0;
    std::int32_t Place = 0;
    double Total = 0;
    double PreviousTotal = 0;
    std::int32_t Decimals = 0;

    std::uint32_t ParNumber() const { return Item.ParOffset; }
    TLogAggregation Aggregation() const { return static_cast<TLogAggregation>(Item.ValueCode); }
};

// The result grid: one row per interval, oldest first, one cell per requested row.
using TLogDataGrid = std::vector<TLogPeriodRow>;

// The report kinds whose rows are built here.
constexpr std::int32_t WkoReport = 100;
constexpr std::int32_t EnergyReport = 133;
constexpr std::int32_t KwhRegistration = 446;
constexpr std::int32_t GreenLabelRegistration = 472;
constexpr std::int32_t PhytotronExport = 508;

// The groups and rows of one report kind.
struct TReportSelection {
    std::vector<TScadaGroupItem*> Groups;
    std::vector<TLogDataRow> Rows;

    void Clear();
    // The rows of group `owner`, in row-list order.
    std::vector<std::int32_t> RowsOf(std::int32_t owner) const;
    // The row of `owner` at `place` of its table; -1 when it has none.
    std::int32_t RowAt(std::int32_t owner, std::int32_t place) const;
    std::vector<TLogTableItem> Items() const;
};

TLogDataRow NewLogDataRow(TScadaGroupItem* group, const QString& caption, std::uint32_t parNumber,
                          std::int32_t decimals, TLogAggregation aggregation);

// The group definition a report kind takes its groups from.
std::uint32_t GroupDefinitionOfReport(std::int32_t reportKind);
// Whether a WKO group asks for the newer parameter layout.
bool UsesNewWkoLayout(const TScadaGroupItem& group, std::uint32_t serverVersion);

// Rebuilds the selection for the report kind from the connection's groups, in their order.
void CollectReportRows(std::int32_t reportKind, const TScadaClientParameters& parameters, std::uint32_t serverVersion,
                       TReportSelection& selection);

} // namespace report
