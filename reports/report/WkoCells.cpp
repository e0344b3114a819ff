/*
 * Turns logged month values into the cells a report shows: the column of a parameter number, the
 * check whether a value is plausible, and the digits it is shown with. ComputeWkoCell leads: it
 * takes the value from the grid, drops or converts it by parameter number, lets IsProblem hold it
 * against the group's other rows and the permit, and formats it. FormatReportNumber and
 * RoundReportNumber both build on DigitsOf, so text and number agree when decimals and significant
 * digits are the same. OdhBlockVector stands apart and works out an ODH workbook row from a record
 * of plain numbers.
 */
#include "reports/report/WkoCells.h"

#include "client/ScadaGroupsList.h"
#include "model/ParValue3.h"
#include "platform/rtl/FormatSettings.h"
#include "reports/report/ReportAggregation.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double GigajouleToMegawattHour = 0.2777777777777778;
constexpr double WaterHeat = 4.186;
constexpr double SecondsPerHour = 3600.0;
constexpr double EnergyTolerance = 0.1;
constexpr double ExtractionMargin = 1.1;
constexpr std::uint32_t PermitDefinition = 936;
constexpr std::int32_t SignificantDigits = 10;

// A permit value that is not there lets every comparison pass.
bool PermitValue(const TImplScadaGroupItem* permit, std::uint32_t parNumber, double& value)
{
    if (!permit)
        return false;
    const bkv::parvalue::TParValue3 v = permit->GetParValue(parNumber);
    if (!bkv::parvalue::TParValue3::is_valid(&v))
        return false;
    value = bkv::parvalue::TParValue3::as_double(&v);
    return true;
}

// The comparison is strict, so a value equal to the permit's passes; p is read only once
// PermitValue has filled it.
bool BelowPermit(const TImplScadaGroupItem* permit, std::uint32_t parNumber, double x)
{
    double p = 0;
    return PermitValue(permit, parNumber, p) && x < p;
}

bool AbovePermit(const TImplScadaGroupItem* permit, std::uint32_t parNumber, double x)
{
    double p = 0;
    return PermitValue(permit, parNumber, p) && x > p;
}

// The energy a month's flow and temperature difference give, against the logged energy.
bool EnergyMismatch(double x, const TLogPeriodRow& bucket, std::int32_t flow, std::int32_t high, std::int32_t low)
{
    if (!IsValid(bucket, flow) || !IsValid(bucket, high) || !IsValid(bucket, low))
        return false;
    // The result is in MWh, so x must be converted from GJ before the call. Flow 1000 with 12
    // against 7 degrees gives 1000 * 4.186 * 5 / 3600 = 5.81: a logged 5.0 is 16 % off and
    // flagged, 5.5 is 5.7 % off and passes.
    const double e =
        CellValue(bucket, flow) * WaterHeat * (CellValue(bucket, high) - CellValue(bucket, low)) / SecondsPerHour;
    // The deviation is relative to the logged energy, so x must not be 0 here; a zero on either
    // side counts as no mismatch.
    return x != 0 && e != 0 && std::fabs(e - x) / std::fabs(x) > EnergyTolerance;
}

// Here x is the value as the cell shows it, after ComputeWkoCell's conversion, while the rows it
// is compared with are read unconverted from the same bucket. A parameter number without a case is
// never a problem.
bool IsProblem(const TWkoCellContext& c, const TLogPeriodRow& bucket, const TLogDataRow& row, double x)
{
    auto at = [&](std::int32_t place) { return c.Selection->RowAt(row.Owner, place); };
    switch (row.ParNumber()) {
    case 14: return EnergyMismatch(x, bucket, at(0), at(4), at(5));
    case 42: return EnergyMismatch(x, bucket, at(2), at(7), at(6));
    case 56:
    case 130: {
        const std::int32_t r7 = at(7);
        // With 100 in the row at place 7, 111 is flagged and 109 is not. A 0 there switches the
        // check off, as any positive x would exceed it.
        return IsValid(bucket, r7) && CellValue(bucket, r7) != 0 && x > ExtractionMargin * CellValue(bucket, r7);
    }
    case 63:
    case 137: return BelowPermit(c.Permit, 5, x);
    case 77:
    case 151: return AbovePermit(c.Permit, 6, x);
    case 84:
    case 158: {
        const std::int32_t r5 = at(5);
        // Either limit is enough to flag the value: the permit's, or the group's own row at place
        // 5. A limit that has no value drops out and the other still counts.
        return BelowPermit(c.Permit, 3, x) || (IsValid(bucket, r5) && x > CellValue(bucket, r5));
    }
    case 91:
    case 165: {
        const std::int32_t r7 = at(7);
        return AbovePermit(c.Permit, 4, x) || (IsValid(bucket, r7) && x < CellValue(bucket, r7));
    }
    default: return false;
    }
}

QString Grouped(const QString& digits, QChar separator)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: 1234567 gets a separator before index 1 and index 4, 1,234,567
        // with a comma. A null separator leaves the digits ungrouped.
        if (i > 0 && (n - i) % 3 == 0 && !separator.isNull())
            out += separator;
        out += digits[i];
    }
    return out;
}

// The digits a report shows of a number: at most `significant` significant digits (the ones
// beyond read as zeros) and `decimals` decimals; empty for a number that is not finite.
struct ReportDigits {
    bool Negative = false;
    QString Integer;
    QString Fraction;
};

ReportDigits DigitsOf(double value, std::int32_t decimals, std::int32_t significant)
{
    ReportDigits digits;
    // Integer stays empty here, and that is how both callers recognise a number they cannot show.
    if (!std::isfinite(value))
        return digits;
    decimals = std::max(0, decimals);
    significant = std::max(1, significant);
    double magnitude = std::fabs(value);
    // Below 1 the leading 0 counts as the one integer digit, which also keeps log10 away from 0.
    const int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    // Digits beyond the significant ones read as zeros.
    if (integerDigits > significant) {
        // With 10 significant digits, 12345678912 has 11 integer digits, so the unit is 10 and it
        // becomes 12345678910.
        const double unit = std::pow(10.0, integerDigits - significant);
        magnitude = std::round(magnitude / unit) * unit;
    }
    // Integer digits use up the significant ones first: 123456.789 with 6 decimals and 10
    // significant digits leaves room for 4, and the fraction 7890 is then padded to 789000.
    const int shown = std::max(0, std::min(decimals, significant - integerDigits));
    const QString text = QString::number(magnitude, 'f', shown);
    digits.Integer = text.section(QLatin1Char('.'), 0, 0);
    digits.Fraction = text.section(QLatin1Char('.'), 1).leftJustified(decimals, QLatin1Char('0'));
    // The sign follows the digits shown, not the value: -0.004 at 2 decimals reads 0.00 and gets
    // no minus.
    digits.Negative = value < 0 && (digits.Integer + digits.Fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return digits;
}

} // namespace

std::int32_t WkoColumnOf(std::uint32_t parNumber)
{
    switch (parNumber) {
    case 0: return 4;
    case 28: return 5;
    case 14: return 6;
    case 42: return 7;
    case 56: case 130: return 8;
    case 63: case 137: return 9;
    case 70: case 144: return 10;
    case 77: case 151: return 11;
    case 240: return 12;
    case 98: return 13;
    case 84: case 158: return 14;
    case 91: case 165: return 15;
    default: return -1;
    }
}

QString FormatReportNumber(double value, std::int32_t decimals)
{
    const ReportDigits digits = DigitsOf(value, decimals, SignificantDigits);
    if (digits.Integer.isEmpty())
        return QString();
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    QString result = Grouped(digits.Integer, fs.ThousandSeparator);
    if (!digits.Fraction.isEmpty())
        result += fs.DecimalSeparator + digits.Fraction;
    return digits.Negative ? QLatin1Char('-') + result : result;
}

double RoundReportNumber(double value, std::int32_t decimals, std::int32_t significant)
{
    const ReportDigits digits = DigitsOf(value, decimals, significant);
    if (digits.Integer.isEmpty())
        return value;
    const QString plain = (digits.Negative ? QStringLiteral("-") : QString()) + digits.Integer +
                          (digits.Fraction.isEmpty() ? QString() : QLatin1Char('.') + digits.Fraction);
    return plain.toDouble();
}

TWkoCellValue ComputeWkoCell(const TWkoCellContext& c, std::int32_t month, std::int32_t row, std::int32_t decimals)
{
    TWkoCellValue cell;
    if (!c.Grid || !c.Selection || month < 0 || month >= static_cast<std::int32_t>(c.Grid->size()) || row < 0 ||
        row >= static_cast<std::int32_t>(c.Selection->Rows.size()))
        return cell;
    const TLogPeriodRow& bucket = (*c.Grid)[month];
    if (!IsValid(bucket, row))
        return cell;
    const TLogDataRow& r = c.Selection->Rows[row];
    double x = CellValue(bucket, row);
    const std::uint32_t number = r.ParNumber();
    // This holds for every report kind; the zero test on 84 below applies to the WKO report alone.
    if (x == 0 && (number == 91 || number == 165))
        return cell;
    if (c.ReportKind == WkoReport) {
        if (number == 84 && x == 0)
            return cell;
        // Must come before IsProblem, whose energy check works in MWh: 36 GJ becomes 10.
        if (number == 14 || number == 42)
            x *= GigajouleToMegawattHour;
        cell.Status = c.SignalProblems && IsProblem(c, bucket, r, x) ? TWkoCellValue::Problem : TWkoCellValue::Value;
    } else {
        cell.Status = TWkoCellValue::Value;
    }
    cell.Number = x;
    cell.Text = FormatReportNumber(x, decimals);
    return cell;
}

const TImplScadaGroupItem* PermitGroupOf(const TScadaGroupItem& group)
{
    const TScadaGroupsList* groups = group.GetGroupsList();
    return groups ? groups->FindGroupByDefinition(PermitDefinition, 1) : nullptr;
}

std::array<double, 12> OdhBlockVector(const std::array<double, 41>& d, int workbook)
{
    // Workbook 1 gives b = 12 and reads d[6] to d[8], d[10] and d[12] to d[15]; workbook 3 reaches
    // up to d[39].
    const int b = 12 * workbook;
    // Only the first ten figures are filled below; the last two stay 0.
    std::array<double, 12> q{};
    // An index outside the record reads as 0, as b - 6 does for workbook 0.
    auto at = [&](int i) { return i >= 0 && i < 41 ? d[static_cast<std::size_t>(i)] : 0.0; };
    q[0] = at(b);
    q[1] = at(b) * (at(b + 2) - at(b + 1)) * 0.001163;
    q[2] = at(b - 6);
    q[3] = at(b - 6) * (at(b - 4) - at(b - 5)) * 0.001163;
    q[4] = at(b + 2);
    q[5] = at(b + 1);
    q[6] = at(b - 5);
    q[7] = at(b - 4);
    q[8] = at(b + 3);
    q[9] = at(b - 2);
    return q;
}

} // namespace report
