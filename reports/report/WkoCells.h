#pragma once
#include "reports/report/ReportRows.h"

#include <QString>

#include <array>
#include <cstdint>

class TImplScadaGroupItem;

namespace report {

// A month value of one row with its plausibility check.
struct TWkoCellValue {
    enum TStatus : std::int32_t { NoValue = 0, Value = 1, Problem = 2 };
    std::int32_t Status = NoValue;
    double Number = 0;
    QString Text;
};

// What a month value is computed from.
struct TWkoCellContext {
    const TReportSelection* Selection = nullptr;
    const TLogDataGrid* Grid = nullptr;
    // The installation's permit group of the sheet's group; may be null.
    const TImplScadaGroupItem* Permit = nullptr;
    std::int32_t ReportKind = 0;
    bool SignalProblems = false;
};

// The sheet column (from 1) of a parameter number; -1 for a number the sheet has no column for.
std::int32_t WkoColumnOf(std::uint32_t parNumber);
// The month bucket's value of the row: empty without a value, GJ shown as MWh, and flagged when
// the row's check against the group's other rows and the permit fails.
TWkoCellValue ComputeWkoCell(const TWkoCellContext& context, std::int32_t month, std::int32_t row,
                             std::int32_t decimals);
// A number with thousands separators, at most 10 significant digits and `decimals` decimals.
QString FormatReportNumber(double value, std::int32_t decimals);
// The number as a report shows it, for a workbook cell that holds what its text would say.
double RoundReportNumber(double value, std::int32_t decimals, std::int32_t significant = 10);

// The permit group of an installation group: definition 936, instance 1, of the same terminal.
const TImplScadaGroupItem* PermitGroupOf(const TScadaGroupItem& group);

// The name of ODH workbook 1, 2 or 3 beside the main workbook: report.xlsx gives
// report-system.xlsx; only the extension is looked at.
QString OdhWorkbookName(const QString& mainName, int workbook);

// The twelve figures an ODH workbook row shows, from a figures record of 41 numbers.
std::array<double, 12> OdhBlockVector(const std::array<double, 41>& d, int workbook);

} // namespace report
