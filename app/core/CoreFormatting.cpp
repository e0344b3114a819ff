/*
 * Turns packed version numbers into text, answers calendar questions and sorts string lists
 * without regard to the case of A to Z. The sort refills the list by binary insertion, so each
 * search runs on a part that is already in order.
 */
#include "app/core/CoreFormatting.h"

#include "platform/rtl/StringList.h"

#include <cmath>

namespace {

// Only A to Z are folded, so accented letters keep their case.
QString LowerAsciiLetters(const QString& text)
{
    QString key = text;
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return key;
}

// Binary search that lowers the listed texts itself but expects `key` to be lowered by the caller.
// An empty list gives 0, since the loop does not run.
int InsertPosition(const rtl::TStringList& strings, const QString& key)
{
    int low = 0;
    int high = strings.Count() - 1;
    int position = 0;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = QString::compare(key, LowerAsciiLetters(strings[middle]), Qt::CaseSensitive);
        if (order < 0) {
            position = middle;
            high = middle - 1;
        } else if (order > 0) {
            position = middle + 1;
            low = position;
        } else
            return middle;
    }
    return position;
}

} // namespace

QString FormatVersion(std::int32_t value)
{
    if (value == 2)
        return QStringLiteral("Embed");
    if (value == 1)
        return QStringLiteral("Auto");
    // The unsigned copy keeps the shift from spreading a sign bit. 0x02BC0005 has 700 above and 5
    // below, which gives "7.00.5".
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint32_t upper = bits >> 16;
    const std::uint32_t version = upper != 0 ? upper : bits;
    const std::uint32_t build = bits & 0xFFFF;
    QString text = QString::number(version / 100.0, 'f', 2);
    if (build != 0)
        text += QLatin1Char('.') + QString::number(build);
    return text;
}

int DaysInMonth(int year, int month)
{
    return rtl::MonthDays(year, month);
}

// Sunday goes (1 + 5) % 7 = 6 days back and Monday (2 + 5) % 7 = 0, so a Monday is returned
// unchanged.
rtl::TDateTime MondayOfWeek(rtl::TDateTime dateTime)
{
    // DayOfWeek counts from Sunday = 1.
    return dateTime - (rtl::DayOfWeek(dateTime) + 5) % 7;
}

void SortStringsNoCase(rtl::TStringList& strings)
{
    if (strings.Count() == 0)
        return;
    strings.BeginUpdate();
    // The entries are copied out first because the list is cleared and refilled in place.
    std::vector<std::pair<QString, rtl::TObject*>> entries;
    for (int i = 0; i < strings.Count(); ++i)
        entries.emplace_back(strings[i], strings.Objects(i));
    strings.Clear();
    for (const auto& [text, object] : entries)
        strings.InsertObject(InsertPosition(strings, LowerAsciiLetters(text)), text, object);
    strings.EndUpdate();
}
