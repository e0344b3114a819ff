/*
 * Writes the evaluated columns as tab-separated text: five header rows, then one row for each
 * stamp of the first column. Cells puts down the fixed timing cells that open a header row, and
 * WriteTable follows them with one cell per entry of Columns. Stamps and values are taken as they
 * stand, so the columns must be filled before the call.
 */
#include "reports/logdata/GraphDataExporter.h"

#include "reports/logdata/PhytotronCells.h"

#include <cmath>
#include <limits>

namespace bkv {

namespace {

const QChar Tab = QLatin1Char('\t');
const QChar Lf = QLatin1Char('\n');

void Cells(QString& text, std::initializer_list<const char*> cells)
{
    for (const char* cell : cells) {
        text += QLatin1String(cell);
        text += Tab;
    }
}

} // namespace

QString& GraphDataExporter::WriteTable(QString& text) const
{
    if (Columns.empty())
        return text;
    const auto row = [&](std::initializer_list<const char*> timing, const auto& cellOf, bool lineEnd) {
        Cells(text, timing);
        for (std::size_t k = 0; k < Columns.size(); ++k) {
            text += phytotron::CellText(cellOf(k));
            text += Tab;
        }
        if (lineEnd)
            text += Lf;
    };
    // Numbers start at 4 because the timing cells take 1 to 3.
    row({"1", "2", "3"}, [](std::size_t k) { return QString::number(k + 4); }, true);
    row({"1", "2", "3"}, [&](std::size_t k) { return Columns[k].KeyText(); }, true);
    row({"Timing", "Timing", "Timing"}, [&](std::size_t k) { return Columns[k].CategoryText; }, true);
    row({"DateTime", "Date", "Time"}, [&](std::size_t k) { return Columns[k].ParameterText; }, true);
    // No line end here: each data row opens with its own line feed, so the table ends without one.
    row({"yyyy-mm-dd hh:mm", "yyyy-mm-dd", "hh:mm"}, [&](std::size_t k) { return Columns[k].UnitText; }, false);
    const std::vector<ParStamp>& stamps = Columns.front().Stamps;
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    text.reserve(text.size() + static_cast<qsizetype>(stamps.size() * (Columns.size() * 8 + 40)));
    // The stamps are minutes of few days: each day's date and each minute's time is made once.
    std::int64_t day = -1;
    QString dateText;
    std::vector<QString> timeTexts(1440);
    for (std::size_t r = 0; r < stamps.size(); ++r) {
        const ParStamp t = stamps[r];
        if (t / 86400 != day) {
            day = t / 86400;
            dateText = phytotron::FormatStampText(1, t, fs);
        }
        // One slot per minute of the day: 01:30 is second 5400 and takes slot 90. Seconds are
        // dropped, so stamps within one minute share a text.
        QString& timeText = timeTexts[t % 86400 / 60];
        if (timeText.isEmpty())
            timeText = phytotron::FormatStampText(2, t, fs);
        text += Lf;
        text += dateText;
        text += QLatin1Char(' ');
        text += timeText;
        text += Tab;
        text += dateText;
        text += Tab;
        text += timeText;
        text += Tab;
        for (const ExportColumn& column : Columns) {
            // The first column sets the number of rows; a shorter one is filled up with missing
            // values.
            const double value = r < column.Values.size() ? column.Values[r] : std::numeric_limits<double>::quiet_NaN();
            text += phytotron::FormatColumnValue(column.Format, value, fs);
            text += Tab;
        }
    }
    return text;
}

} // namespace bkv
