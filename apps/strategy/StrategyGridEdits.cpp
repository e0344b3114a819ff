/*
 * Turns text typed into a grid cell into a 16-bit minutes word or a day number, checks it and
 * stores it in a strategy point. ParseSwitchTimeText yields the word that SetPointMinutes takes,
 * and SwitchTimeText turns such a word back into text. Both setters leave point and strategy
 * untouched when they return false, and set Modified when they store.
 */
#include "apps/strategy/StrategyGridEdits.h"

#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyPoint.h"

#include <cstdlib>

using namespace minutes_word;

namespace {
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Where the hours end: the first ":", else ".", else " "; a blank at the start or none at all
// takes the second character as the separator, so "1230" reads as 1:30.
qsizetype SeparatorPosition(const QString& s)
{
    for (const QChar separator : {QChar(':'), QChar('.')}) {
        const qsizetype at = s.indexOf(separator);
        if (at >= 0)
            return at;
    }
    const qsizetype blank = s.indexOf(QChar(' '));
    return blank <= 0 ? 1 : blank;
}
} // namespace

QString SwitchTimeText(std::uint16_t word)
{
    int t = SwitchOffsetMinutes(word);
    QString text;
    // The sign is written apart because -30 / 60 is 0 and would lose it; -30 gives "-0:30".
    if (t < 0) {
        text = QStringLiteral("-");
        t = -t;
    }
    return text + QStringLiteral("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QChar('0'));
}

std::optional<std::uint16_t> ParseSwitchTimeText(const QString& text, bool sunRelativeShown,
                                                 std::optional<std::uint32_t> pickTag)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype separator = SeparatorPosition(s);
    if (separator == s.size() - 1)
        s += QStringLiteral("00");
    const QString hoursText = s.left(separator);
    // The sign is read from the text, so "-0:30" keeps it although its hours are 0.
    const bool negative = hoursText.trimmed().startsWith(QChar('-'));
    const std::optional<int> hours = WholeNumber(hoursText);
    if (!hours || (negative && !sunRelativeShown) || std::abs(*hours) >= 24)
        return std::nullopt;
    // At most two characters are read and a single digit counts as minutes, so "7:5" is 7:05.
    const std::optional<int> minutes = WholeNumber(s.mid(separator + 1, 2));
    if (!minutes || *minutes < 0 || *minutes >= 60)
        return std::nullopt;
    const int magnitude = std::abs(*hours) * 60 + *minutes;

    if (!sunRelativeShown || !pickTag)
        return negative ? std::nullopt : std::optional<std::uint16_t>(static_cast<std::uint16_t>(magnitude));
    const std::uint32_t tag = *pickTag;
    // ClockItemTag keeps bit 3 under this mask and so means a clock time; the sunrise and sunset
    // tags leave nothing.
    const bool sunBound = (tag & 0x00FFFFF8u) == 0;
    // A time before midnight has no minutes word: the clock item takes no sign.
    if (!sunBound && negative)
        return std::nullopt;
    // The magnitude is at most 23 * 60 + 59 = 1439, so the mask of 2047 cuts nothing off. "-0:30"
    // with the sunset tag gives 30 | 0x0800 | 0x1000 | 0x8000 = 0x981E.
    std::uint16_t word = static_cast<std::uint16_t>(magnitude & OffsetMask);
    if (negative)
        word |= Before;
    word |= static_cast<std::uint16_t>((tag & 7u) << ReferenceShift);
    if (sunBound)
        word |= SunBound;
    return word;
}

bool SetPointMinutes(TStrategy& strategy, TStrategyPoint& point, std::uint16_t word)
{
    for (int i = 0; i < strategy.GetPointCount(); ++i) {
        const TStrategyPoint* other = strategy.GetPoint(i);
        // Raw words are compared, so 5:00 (300) and sunrise without offset (0x8000) do not clash
        // on one day. The point itself is skipped, so its present time can be entered again.
        if (other != &point && other->Minutes == word && other->DayFrom == point.DayFrom)
            return false;
    }
    point.Minutes = word;
    strategy.Modified = 1;
    strategy.SortPoints();
    return true;
}

bool SetPointDay(TStrategy& strategy, TStrategyPoint& point, StrategyDayEdit which, const QString& text,
                 std::optional<int> weekdayTag, int daysShown)
{
    const bool first = which == StrategyDayEdit::First;
    int n = 0;
    // A missing weekday tag becomes -1, which the range check refuses. An old day kept for
    // unreadable text must pass that check too.
    if (strategy.Type == TStrategy::Week)
        n = weekdayTag.value_or(-1);
    else
        n = WholeNumber(text).value_or(first ? point.DayFrom : point.DayTo);

    bool accepted = false;
    switch (strategy.Type) {
    case TStrategy::Week:
        accepted = n >= 0 && n < 7;
        break;
    case TStrategy::Days:
        accepted = n > 0 && n <= 0xFFFF;
        break;
    case TStrategy::DaysFromStart:
        accepted = n > 0 && n <= daysShown;
        break;
    default:
        break;
    }
    if (!accepted)
        return false;
    const auto day = static_cast<std::uint16_t>(n);
    if (first) {
        point.DayFrom = day;
        // Outside a week DayTo is only raised, so the range never ends before its new start: 2..4
        // with first day 6 becomes 6..6.
        if (strategy.Type == TStrategy::Week || point.DayTo < day)
            point.DayTo = day;
    } else {
        point.DayTo = day;
    }
    strategy.Modified = 1;
    return true;
}

int StrategyCycleDays(const TStrategy* strategy)
{
    if (!strategy)
        return 0;
    switch (strategy->Type) {
    case TStrategy::OneDay:
        return 1;
    case TStrategy::Week:
        return 7;
    case TStrategy::DaysFromStart:
        return strategy->DayCount;
    default:
        return 0;
    }
}
