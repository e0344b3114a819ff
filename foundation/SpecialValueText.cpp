/*
 * Turns packed raw words into short display texts and converts colour words to and from TColor.
 * Each text function first tests for its words without a meaning, where it has them, and then
 * unpacks the parts and joins them with small helpers. The remote forms build on the local ones:
 * they format the reference or link first and then put the CAN address in front in brackets.
 * Nothing is stored between calls.
 */
#include "foundation/SpecialValueText.h"

#include "foundation/ColorWord.h"
#include "foundation/NaNCodes.h"
#include "foundation/PackedWords.h"
#include "platform/rtl/DateTimeFormat.h"

namespace {

QString Num(std::int64_t n) { return QString::number(n); }

QString Dotted(std::int64_t a, std::int64_t b) { return Num(a) + QLatin1Char('.') + Num(b); }

// Callers test for NoAddress first, so the brackets do not show "NC".
QString InBrackets(std::uint16_t address, const QString& text)
{
    return QLatin1Char('[') + CanAddressText(address) + QStringLiteral("] ") + text;
}

// The last two digits of part + 100: a leading zero below 10.
QString TwoDigits(std::uint32_t part) { return Num(part + 100).right(2); }

constexpr std::int64_t SecondsPerDay = 86400;

} // namespace

QString IO16Text(std::uint16_t w)
{
    if (w == 0 || w == 0xFFFF)
        return QStringLiteral("NC");
    return Dotted(TIO16::Node(w), TIO16::Point(w));
}

// Both parts must be unset for a plain "NC": a missing address with point 5 still gives "NC.5".
QString IO32Text(std::uint32_t w)
{
    const std::uint16_t point = TIO32::Point(w);
    const std::uint16_t address = TIO32::Address(w);
    if ((point == 0 || point == 255) && address == TCanAddress16::NoAddress)
        return QStringLiteral("NC");
    return CanAddressText(address) + QLatin1Char('.') + Num(point);
}

// The low byte comes first: low byte 3 with high byte 2 gives "3.2". A high byte of 255 means
// there is no second part, so 0xFF05 gives "5".
QString CanAddressText(std::uint16_t a)
{
    if (a == TCanAddress16::NoAddress)
        return QStringLiteral("NC");
    const std::uint8_t first = a & 0xFF;
    const std::uint8_t second = a >> 8;
    return second == 255 ? Num(first) : Dotted(first, second);
}

// Here the high byte comes first, the other way round from CanAddressText: 0x0102 gives "1.2".
QString SegmentFunctionText(std::uint16_t w)
{
    return w == 0 ? QStringLiteral("-") : Dotted(w >> 8, w & 0xFF);
}

QString RefLocalText(std::uint32_t r, bool full)
{
    // The short form tests the number alone, so a reference with number 0 and other parts set
    // gives "-" here but three parts in the full form.
    if (!full) {
        const std::uint16_t n = TRefLocal32::Number(r);
        return n == 0 ? QStringLiteral("-") : Num(n);
    }
    if (r == 0)
        return QStringLiteral("-");
    return Num(TRefLocal32::Fourth(r)) + QLatin1Char('.') + Num(TRefLocal32::Third(r)) + QLatin1Char('.') +
           Num(TRefLocal32::Number(r));
}

QString RefRemoteText(std::uint32_t r, std::uint16_t address, bool full)
{
    if (r == 0)
        return QStringLiteral("-");
    if (address == TCanAddress16::NoAddress)
        return RefLocalText(r, full);
    return InBrackets(address, RefLocalText(r, full));
}

// A source of 0 gives "-" whatever the target is. For the combined form, number 2 with target 5
// gives 2 * 256 + 5 = 517.
QString LinkLocalText(std::uint16_t target, std::uint32_t source, bool full)
{
    if (source == 0)
        return QStringLiteral("-");
    // Reference parts 34 and 1 mark a link by one combined number.
    if (TRefLocal32::Third(source) == 34 && TRefLocal32::Fourth(source) == 1)
        return Num(static_cast<std::int64_t>(TRefLocal32::Number(source)) * 256 + target);
    return RefLocalText(source, full) + QStringLiteral("->") + Num(target);
}

QString LinkRemoteText(std::uint64_t link, std::uint16_t address, bool full)
{
    // Tested before the address is added, so that an unset link shows a bare "-" without brackets.
    if (TLinkLocal48::Source(link) == 0)
        return QStringLiteral("-");
    const QString local = LinkLocalText(TLinkLocal48::Target(link), TLinkLocal48::Source(link), full);
    return address == TCanAddress16::NoAddress ? local : InBrackets(address, local);
}

QString LinkParNumText(std::uint16_t w)
{
    return w == 0 ? QStringLiteral("-") : Num(w);
}

QString Time16Text(std::uint16_t w)
{
    if (IsNaNUInt16(w))
        return QStringLiteral("[nan]");
    // The word 905 splits into 9 and 5 and gives "09:05".
    return TwoDigits(w / 100) + QLatin1Char(':') + TwoDigits(w % 100);
}

QString Date16Text(std::uint16_t w, const rtl::FormatSettings& fs)
{
    if (IsNaNUInt16(w))
        return QStringLiteral("[nan]");
    return rtl::FormatDateTime(fs.ShortDateFormat, static_cast<rtl::TDateTime>(w) + 36527, fs);
}

QString DurationText(std::uint32_t v, DurationUnit unit)
{
    // 64-bit arithmetic: minute counts above 35791394 would not fit 32 bits of seconds.
    const std::int64_t s = unit == DurationUnit::Minutes ? static_cast<std::int64_t>(v) * 60 : v;
    std::int64_t secs = s % 60;
    std::int64_t mins = (s / 60) % 60;
    std::int64_t hours = (s / 3600) % 24;
    std::int64_t days = s / SecondsPerDay;
    const auto daysAndHours = [&] { return Num(days) + QStringLiteral("d. ") + Num(hours) + QStringLiteral("h."); };
    // From a day up, seconds round into minutes and minutes into hours, and the carry may reach
    // the days: 172770 s is 1 day 23:59:30, which becomes "2d. 0h.".
    if (s >= SecondsPerDay) {
        if (secs > 29)
            ++mins;
        if (mins > 29)
            ++hours;
        if (hours > 23) {
            hours = 0;
            ++days;
        }
        return daysAndHours();
    }
    // Seconds round into minutes here. 86370 s is 23:59:30; the carry runs through 60 minutes and
    // 24 hours to a whole day, shown as "1d. 0h.".
    if (hours > 0) {
        if (secs > 29)
            ++mins;
        if (mins > 59) {
            mins = 0;
            ++hours;
        }
        if (hours > 23) {
            hours = 0;
            days = 1;
        }
        // The day count is 0 in this branch unless the carry above has just set it.
        if (days == 1)
            return daysAndHours();
        return Num(hours) + QStringLiteral("h. ") + Num(mins) + QStringLiteral("m.");
    }
    // Below an hour nothing is rounded: seconds are shown, and a count of minutes has none.
    if (mins > 0) {
        if (unit == DurationUnit::Minutes)
            return Num(mins) + QStringLiteral(" Min.");
        return Num(mins) + QStringLiteral("m. ") + Num(secs) + QStringLiteral("s.");
    }
    if (secs > 0 || unit == DurationUnit::Seconds)
        return Num(secs) + QStringLiteral(" Sec.");
    return QStringLiteral("0 Min.");
}

QString Color16Text(std::uint16_t w)
{
    return Num(w);
}

std::uint16_t TColorToColor16(rtl::TColor c)
{
    return PackColor16(c);
}

rtl::TColor Color16ToTColor(std::uint16_t w)
{
    // Bit 15 marks a palette word; without it the word is a packed colour.
    if ((w & 0x8000) == 0)
        return UnpackColor16(w);
    constexpr rtl::TColor missing = 0x80000000;
    const rtl::TColor c = GetColorValueColor(w & 0x7FFFu, missing);
    if (c != missing)
        return c;
    // Id bits 3..7 move to bits 0..4 and bits 11..14 to bits 5..8, so 0x8808 becomes 0x0021.
    return UnpackColor16(static_cast<std::uint16_t>(((w >> 3) & 0x1F) | ((w >> 6) & 0x1E0)));
}
