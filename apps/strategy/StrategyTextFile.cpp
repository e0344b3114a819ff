/*
 * Builds, writes and reads a strategy as semicolon-separated text. When building, the setters fill
 * the fields and add one line record each, and the kind of the last record decides which call is
 * accepted next; WriteStrategyText then formats fields and points. Read goes the other way: it
 * takes a line's kind from its position among the data lines, hands it to the matching parse
 * method and collects error codes per line. Points and PointLines grow together, so a point's
 * index also leads to its line record, where later checks can add errors.
 */
#include "apps/strategy/StrategyTextFile.h"

#include "foundation/DecimalWords.h"
#include "foundation/NaNCodes.h"
#include "foundation/TextSplitting.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>

namespace {

// ParsePoint holds the mantissa and exponent of a variant point to these limits, both ends
// included: -2^19 to 2^19 - 1 and -2^4 to 2^4 - 1.
constexpr int MantissaLow = -524288;
constexpr int MantissaHigh = 524287;
constexpr int ExponentLow = -16;
constexpr int ExponentHigh = 15;
constexpr int NumberKind = 1;
constexpr int VariantKind = 3;
constexpr int WeekType = 2;
constexpr int RunningDaysType = 4;
const QString ParCodeWord = QStringLiteral("PARCODE");
const QString LineEnd = QStringLiteral("\r\n");

// A whole number, or `fallback` when the field is missing or holds something else.
int WholeField(const QStringList& fields, int index, int fallback)
{
    std::int32_t value = 0;
    if (index >= fields.size() || !rtl::TryStrToInt(fields[index], value))
        return fallback;
    return value;
}

// A whole number from 0, -1 when not given (below -1 is kept as -1).
int CountField(const QStringList& fields, int index)
{
    return std::max(WholeField(fields, index, TStrategyTextFile::NotGiven), TStrategyTextFile::NotGiven);
}

double FloatField(const QStringList& fields, int index, const rtl::FormatSettings& settings)
{
    double value = 0;
    if (index >= fields.size() || !rtl::TryStrToFloat(fields[index], value, settings))
        return TStrategyTextFile::NoValue;
    return value;
}

// Each code is kept once, in the order found, so the front of Errors is the first thing wrong with
// the line.
void AddError(TStrategyTextFile::TLineRecord& line, int code)
{
    if (std::find(line.Errors.begin(), line.Errors.end(), code) == line.Errors.end())
        line.Errors.push_back(code);
}

QString FixedTwoDecimals(double value, const rtl::FormatSettings& settings)
{
    // QString::number writes a "." whatever the locale, so the separator of the settings is put in
    // afterwards; reading the text back needs settings with the same separator.
    QString text = QString::number(value, 'f', 2);
    return text.replace(QLatin1Char('.'), settings.DecimalSeparator);
}

QString Int(double value) { return QString::number(static_cast<long long>(value)); }

} // namespace

TStrategyTextFile::TStrategyTextFile()
    : TagList{QStringLiteral("Brakvel"), QStringLiteral("Strategy"), QStringLiteral("Version"), QStringLiteral("1.0")}
{
}

// ---- building --------------------------------------------------------------------------------

void TStrategyTextFile::SetHeader()
{
    // Only an object without any line records takes a header, so a second call changes nothing.
    // The version numbers set here are written as "1.0", the text ParseIdentification compares
    // with the fourth tag.
    if (!Lines.empty())
        return;
    for (int i = 0; i < 3; ++i)
        HeaderStrings[i] = TagList[i];
    VersionMajor = 1;
    VersionMinor = 0;
    AddLineRecord(IdentificationLine);
}

void TStrategyTextFile::SetParameterData(int fk, int parId, int type)
{
    // Accepted only straight after the header. Once the parameter record is added, a repeated call
    // no longer matches and leaves the first values in place.
    if (LastKind() != IdentificationLine)
        return;
    FK = fk;
    ParID = parId;
    ParType = type;
    AddLineRecord(ParameterLine);
}

// The run mode comes before the days here, while the file line has the days first. All four are
// plain ints, so swapped arguments would compile.
void TStrategyTextFile::SetStrategyData(int type, int clockIdx, int runMode, int days)
{
    if (LastKind() != ParameterLine)
        return;
    StrategyType = type;
    ClockIdx = clockIdx;
    RunMode = runMode;
    Days = days;
    AddLineRecord(StrategyLine);
}

void TStrategyTextFile::AddNumberPoint(int minutes, int dayFrom, int dayOffset, int dayTo, double number)
{
    if (LastKind() != StrategyLine && LastKind() != PointLine)
        return;
    TPoint point;
    point.IsNumber = 1;
    point.Minutes = minutes;
    point.Value = number;
    // Set to 0 because a new TPoint starts with NoNumber in the exponent and the quantity.
    point.Exponent = 0;
    point.Quantity = 0;
    // The offset shifts both days from the caller's count to the file's. ParsePoint takes 1 off
    // again for a week, so week index 0 needs offset 1 to be written as 1 and read back as 0.
    point.DayFrom = dayFrom + dayOffset;
    point.DayTo = dayTo + dayOffset;
    Points.push_back(point);
    // Taken before AddLineRecord, the size is the index the new record is about to get; after the
    // call it would be one too high.
    PointLines.push_back(Lines.size());
    AddLineRecord(PointLine);
}

// The last day comes before the first day here, the other way round from AddNumberPoint.
void TStrategyTextFile::AddVariantPoint(int minutes, int quantity, int dayOffset, int dayTo, int dayFrom, double number)
{
    if (LastKind() != StrategyLine && LastKind() != PointLine)
        return;
    TVariant32 word;
    // The number is encoded first and the mantissa and exponent are taken from the resulting word,
    // so the text carries what the word holds and not the number as passed in.
    word.Encode(static_cast<std::uint16_t>(quantity), number);
    TPoint point;
    point.IsVariant = 1;
    point.Minutes = minutes;
    point.Value = TVariant32::MantissaOf(word.Word);
    point.Exponent = TVariant32::ExponentOf(word.Word);
    point.Quantity = quantity;
    point.DayFrom = dayFrom + dayOffset;
    point.DayTo = dayTo + dayOffset;
    Points.push_back(point);
    PointLines.push_back(Lines.size());
    AddLineRecord(PointLine);
}

// ---- writing ---------------------------------------------------------------------------------

QString FormatNumberPointLine(const TStrategyTextFile::TPoint& point, double /*threshold*/,
                              const rtl::FormatSettings& settings)
{
    const QString days = QStringLiteral(";%1;%2").arg(point.DayFrom).arg(point.DayTo) + LineEnd;
    const QString head = QStringLiteral("%1;1;").arg(point.Minutes);
    // A value that stands for a parameter code is a NaN whose code counts down from the last code.
    if (!point.ParCode && IsNaN(point.Value))
        return head + ParCodeWord + ';' + QString::number(int(MaxNaNCode) - GetNaNTag(point.Value)) + days;
    // Whole values are written without decimals, others with two: 21 gives "21", 21.5 gives
    // "21.50" or "21,50" by the separator.
    if (point.Value == std::floor(point.Value))
        return head + Int(point.Value) + days;
    return head + FixedTwoDecimals(point.Value, settings) + days;
}

QString FormatVariantPointLine(const TStrategyTextFile::TPoint& point)
{
    // The order has to match the field indexes in ParsePoint. Minutes 425, mantissa 215, exponent
    // -1, quantity 9 and day 1 give "425;3;215;-1;9;1;1".
    return QStringLiteral("%1;3;%2;%3;%4;%5;%6")
               .arg(point.Minutes)
               .arg(Int(point.Value))
               .arg(point.Exponent)
               .arg(point.Quantity)
               .arg(point.DayFrom)
               .arg(point.DayTo) +
           LineEnd;
}

bool WriteStrategyText(const TStrategyTextFile& file, QStringList* list, double threshold,
                       const rtl::FormatSettings& settings)
{
    if (!list || file.Points.empty())
        return false;
    list->append(QStringLiteral("%1;%2;%3;%4.%5")
                     .arg(file.HeaderStrings[0], file.HeaderStrings[1], file.HeaderStrings[2])
                     .arg(file.VersionMajor)
                     .arg(file.VersionMinor) +
                 LineEnd);
    // The caption lines begin with "-", which makes Read pass over them; without it they would
    // count as data lines and shift the kind of every line after them.
    list->append(QStringLiteral("-Parameter data: FK;ParID;Type") + LineEnd);
    list->append(QStringLiteral("%1;%2;%3").arg(file.FK).arg(file.ParID).arg(file.ParType) + LineEnd);
    list->append(QStringLiteral("-Strategy data: Type;ClockIdx;#Days;RunMode") + LineEnd);
    list->append(QStringLiteral("%1;%2;%3;%4").arg(file.StrategyType).arg(file.ClockIdx).arg(file.Days).arg(file.RunMode) +
                 LineEnd);
    // The first point alone picks the caption, while the loop below formats each point by its own
    // flags and leaves out one that has neither.
    list->append(file.Points.front().IsNumber
                     ? QStringLiteral("-Points (Double) : Minutes after 0:00;1;[PARCODE;]Value;DayFrom;DayTo") + LineEnd
                     : QStringLiteral("-Points (Variant): Minutes after 0:00;3;Value;Exp;Quantity;DayFrom;DayTo") + LineEnd);
    for (const TStrategyTextFile::TPoint& point : file.Points) {
        if (point.IsNumber)
            list->append(FormatNumberPointLine(point, threshold, settings));
        else if (point.IsVariant)
            list->append(FormatVariantPointLine(point));
    }
    return true;
}

// ---- reading ---------------------------------------------------------------------------------

void TStrategyTextFile::SetMaxQuantity(int maxQuantity)
{
    // With -1 every quantity is refused, with 0 only 0 passes. Read does not reset the limit, so
    // it has to be set before reading.
    MaxQuantity = std::max(maxQuantity, -1);
}

bool TStrategyTextFile::Read(const QStringList& lines, const rtl::FormatSettings& settings)
{
    LineKind = 0;
    LastError = 0;
    FK = ParID = ParType = NotGiven;
    StrategyType = ClockIdx = Days = RunMode = NotGiven;
    Lines.clear();
    Points.clear();
    PointLines.clear();
    bool failed = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i];
        // Comments get a record too, with kind 0, so positions in Lines match those in the input.
        Lines.push_back({i, 0, {}});
        if (text.isEmpty() || text.startsWith(QLatin1Char('-')))
            continue;
        // The kind counts data lines and stops at PointLine, so the fourth and all later ones are
        // points. A line that fails still counts, and reading goes on so that later errors are
        // collected as well.
        LineKind = std::min(LineKind + 1, PointLine);
        // This reference stays valid during parsing because the parse methods add to Points and
        // PointLines but never to Lines.
        TLineRecord& line = Lines.back();
        line.Kind = LineKind;
        // Only the bytes of the file count; a character beyond them becomes a question mark.
        const QStringList fields = SplitText(text.toLatin1(), ';', true)->Items();
        bool ok = false;
        switch (LineKind) {
        case IdentificationLine: ok = ParseIdentification(fields, line); break;
        case ParameterLine: ok = ParseParameterData(fields, line); break;
        case StrategyLine: ok = ParseStrategyData(fields, line); break;
        default: ok = ParsePoint(fields, line, settings); break;
        }
        if (!ok) {
            failed = true;
            LastError = line.Errors.empty() ? 0 : line.Errors.front();
            if (LastError)
                AddError(line, LastError);
        }
    }
    return LineKind == PointLine && !failed;
}

bool TStrategyTextFile::ParseIdentification(const QStringList& fields, TLineRecord& line)
{
    if (fields.size() < TagList.size()) {
        AddError(line, ErrIdentification);
        return false;
    }
    // The match is exact, including case and the version text, which is why fixed version numbers
    // can be stored below. Fields after the fourth are ignored.
    for (int i = 0; i < TagList.size(); ++i) {
        if (fields[i] != TagList[i]) {
            AddError(line, ErrIdentification);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
        HeaderStrings[i] = fields[i];
    VersionMajor = 1;
    VersionMinor = 0;
    return true;
}

bool TStrategyTextFile::ParseParameterData(const QStringList& fields, TLineRecord& line)
{
    // All three fields are read before any is judged, so one pass reports every missing one.
    FK = CountField(fields, 0);
    ParID = CountField(fields, 1);
    ParType = CountField(fields, 2);
    if (FK == NotGiven)
        AddError(line, ErrFK);
    if (ParID == NotGiven)
        AddError(line, ErrParID);
    if (ParType == NotGiven)
        AddError(line, ErrParType);
    return line.Errors.empty();
}

bool TStrategyTextFile::ParseStrategyData(const QStringList& fields, TLineRecord& line)
{
    StrategyType = CountField(fields, 0);
    ClockIdx = CountField(fields, 1);
    Days = CountField(fields, 2);
    RunMode = CountField(fields, 3);
    if (StrategyType < 1 || StrategyType > 4)
        AddError(line, ErrStrategyType);
    if (ClockIdx == NotGiven)
        AddError(line, ErrClockIdx);
    // One day needs exactly 1 and a week exactly 7; the other two types take any count from 0.
    // "2;0;5;1" is a week with 5 days and gets ErrDays.
    if (Days < 0 || (StrategyType == 1 && Days != 1) || (StrategyType == WeekType && Days != 7))
        AddError(line, ErrDays);
    if (RunMode == NotGiven)
        AddError(line, ErrRunMode);
    return line.Errors.empty();
}

bool TStrategyTextFile::ParsePoint(const QStringList& fields, TLineRecord& line, const rtl::FormatSettings& settings)
{
    // The point is added before anything is checked, so a failed line keeps its place in the
    // numbering. Read has already added the line's record, hence size - 1 here.
    Points.push_back({});
    PointLines.push_back(Lines.size() - 1);
    TPoint& point = Points.back();
    auto fail = [&] {
        // The point carries the first code of its line, and a nonzero value makes GetPointValue
        // and GetPointQuantity return 0.
        point.Error = line.Errors.empty() ? 0 : line.Errors.front();
        return false;
    };
    if (fields.size() < 5) {
        AddError(line, ErrPointTime);
        return fail();
    }
    point.Minutes = CountField(fields, 0);
    if (point.Minutes == NotGiven)
        AddError(line, ErrPointTime);
    const int kind = WholeField(fields, 1, NotGiven);
    point.IsNumber = kind == NumberKind;
    point.IsVariant = kind == VariantKind;
    if (!point.IsNumber && !point.IsVariant)
        AddError(line, ErrValueType);

    // Index of the first-day field: 3 after a plain number, 4 when PARCODE comes before the value,
    // 5 for a variant. An unknown value kind is read on in the number layout to find further
    // errors.
    int dayField = 3;
    if (point.IsVariant) {
        if (fields.size() < 7)
            return fail();
        point.Value = WholeField(fields, 2, NoNumber);
        const auto mantissa = static_cast<long long>(point.Value);
        if (point.Value == NoNumber || mantissa < MantissaLow || mantissa > MantissaHigh)
            AddError(line, ErrValue);
        point.Exponent = WholeField(fields, 3, NoNumber);
        if (point.Exponent == NoNumber || point.Exponent < ExponentLow || point.Exponent > ExponentHigh)
            AddError(line, ErrExponent);
        point.Quantity = WholeField(fields, 4, NoNumber);
        if (point.Quantity == NoNumber || point.Quantity < 0 || point.Quantity > MaxQuantity)
            AddError(line, ErrQuantity);
        dayField = 5;
    } else if (fields[2] == ParCodeWord) {
        // Value receives the code number as written, not a NaN; the flag is what tells it from an
        // ordinary number.
        point.ParCode = 1;
        if (fields.size() < 6) {
            AddError(line, ErrValue);
            return fail();
        }
        point.Value = FloatField(fields, 3, settings);
        dayField = 4;
    } else {
        point.Value = FloatField(fields, 2, settings);
    }
    if (!point.IsVariant && point.Value == NoValue)
        AddError(line, ErrValue);

    // Week days count from 1 in the file and from 0 here. "1" becomes 0, while "0" becomes -1 and
    // is refused; a missing field gives -2, which is raised to -1.
    const int offset = StrategyType == WeekType ? 1 : 0;
    point.DayFrom = std::max(WholeField(fields, dayField, NotGiven) - offset, NotGiven);
    if (point.DayFrom < 0 || point.DayFrom > Days)
        AddError(line, ErrDayFrom);
    point.DayTo = std::max(WholeField(fields, dayField + 1, NotGiven) - offset, NotGiven);
    if (point.DayTo < 0 || point.DayTo > Days)
        AddError(line, ErrDayTo);
    // Only a running-days strategy may span several days, and only forwards: "1;3" passes for type
    // 4 and gets ErrDayFrom for a week.
    if (point.DayFrom != point.DayTo && !(point.DayFrom < point.DayTo && StrategyType == RunningDaysType))
        AddError(line, ErrDayFrom);

    return line.Errors.empty() || fail();
}

// ---- taking the points out ---------------------------------------------------------------------

int TStrategyTextFile::GetPointMinutes(int i) const
{
    return i >= 0 && i < GetPointCount() ? GetPoint(i).Minutes : 0;
}

double TStrategyTextFile::GetPointValue(int i) const
{
    if (i < 0 || i >= GetPointCount() || GetPoint(i).Error)
        return 0;
    const TPoint& point = GetPoint(i);
    if (point.IsNumber)
        return point.Value;
    // Mantissa 215 with exponent -1 gives 21.5.
    return point.Value * std::pow(10.0, point.Exponent);
}

void TStrategyTextFile::GetPointDays(int i, int& dayFrom, int& dayTo) const
{
    // Both results are set first, so a bad index leaves 0 and 0 with the caller. A failed point
    // still gives its days as read, possibly -1.
    dayFrom = 0;
    dayTo = 0;
    if (i < 0 || i >= GetPointCount())
        return;
    dayFrom = GetPoint(i).DayFrom;
    dayTo = GetPoint(i).DayTo;
}

int TStrategyTextFile::GetPointQuantity(int i) const
{
    if (i < 0 || i >= GetPointCount() || GetPoint(i).ParCode || GetPoint(i).Error)
        return 0;
    return GetPoint(i).Quantity;
}

TStrategyTextFile::TLineRecord* TStrategyTextFile::PointLineRecord(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= PointLines.size())
        return nullptr;
    // Points into Lines, so it must not be kept while records are added.
    return &Lines[PointLines[static_cast<std::size_t>(i)]];
}

bool TStrategyTextFile::CheckPointRange(int i, double low, double high)
{
    // Parameter codes are not compared with the range, and a failed point already has its error. A
    // point marked below therefore returns true on the next call.
    if (i < 0 || i >= GetPointCount() || Points[static_cast<std::size_t>(i)].ParCode ||
        Points[static_cast<std::size_t>(i)].Error)
        return true;
    const double value = GetPointValue(i);
    if (value >= low && value <= high)
        return true;
    Points[static_cast<std::size_t>(i)].Error = ErrValue;
    if (TLineRecord* line = PointLineRecord(i))
        AddError(*line, ErrValue);
    return false;
}

double TStrategyTextFile::GetMinPointValue() const
{
    return ExtremePointValue(false);
}

double TStrategyTextFile::GetMaxPointValue() const
{
    return ExtremePointValue(true);
}

double TStrategyTextFile::ExtremePointValue(bool highest) const
{
    bool any = false;
    double extreme = 0;
    for (int i = 0; i < GetPointCount(); ++i) {
        if (GetPoint(i).ParCode)
            continue;
        const double value = GetPointValue(i);
        // The first point counted sets the start value; starting from 0 would give 0 as the
        // maximum of -5 and -2.
        if (!any || (highest ? value > extreme : value < extreme))
            extreme = value;
        any = true;
    }
    return extreme;
}

bool TStrategyTextFile::MarkNoStrategy()
{
    for (TLineRecord& line : Lines) {
        if (line.Kind != ParameterLine)
            continue;
        // Checked here and not left to AddError, because the caller is told whether the code is
        // new.
        if (std::find(line.Errors.begin(), line.Errors.end(), int(ErrNoStrategy)) != line.Errors.end())
            return false;
        line.Errors.push_back(ErrNoStrategy);
        return true;
    }
    return false;
}

std::vector<int> TStrategyTextFile::GetLineErrors(int kind, int n) const
{
    int seen = 0;
    for (const TLineRecord& line : Lines)
        if (line.Kind == kind && seen++ == n)
            return line.Errors;
    return {};
}

int TStrategyTextFile::GetLastError() const
{
    // Searches the records from the end, so codes added after reading by CheckPointRange or
    // MarkNoStrategy count too. It returns the newest code of that line, whereas the LastError
    // field takes the first.
    for (auto it = Lines.rbegin(); it != Lines.rend(); ++it)
        if (!it->Errors.empty())
            return it->Errors.back();
    return 0;
}

QString TStrategyTextFile::GetErrorLines() const
{
    QString text;
    for (const TLineRecord& line : Lines) {
        if (line.Errors.empty())
            continue;
        // Counts from 1 and includes comments, so it is the line number an editor shows. Failed
        // point lines are left out by the switch.
        const QString number = QString::number(line.LineIndex + 1);
        switch (line.Kind) {
        case IdentificationLine: text += number + QStringLiteral("=header,"); break;
        case ParameterLine: text += number + QStringLiteral("=Parameter-data,"); break;
        case StrategyLine: text += number + QStringLiteral("=Strategy-data,"); break;
        default: break;
        }
    }
    return text;
}
