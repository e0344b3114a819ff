#include "platform/rtl/DateTimeFormat.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace rtl {

namespace {

struct Parts {
    int year, month, day, hour, minute, second, ms, dayOfWeek;
};

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, '0');
}

// Views, not copies: formatting a date asks this at every character of its pattern.
bool StartsWithCI(QStringView text, qsizetype at, QStringView word)
{
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Calls visit(index) for each character outside single- or double-quoted text, until it
// returns true; tells whether it did.
template <typename F>
bool AnyUnquoted(const QString& pattern, F&& visit)
{
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (visit(i)) {
            return true;
        }
    }
    return false;
}

// Whether the pattern holds an AM/PM marker, making hours 12-hour.
bool HasAmPm(const QString& pattern)
{
    return AnyUnquoted(pattern, [&](qsizetype i) {
        return StartsWithCI(pattern, i, u"am/pm") || StartsWithCI(pattern, i, u"a/p") || StartsWithCI(pattern, i, u"ampm");
    });
}

class Formatter {
public:
    Formatter(const Parts& parts, const FormatSettings& fs) : p(parts), fs(fs) {}

    void Append(const QString& pattern, int depth)
    {
        if (depth > 2)
            return; // a format that names itself must not recurse without end
        const bool twelveHour = HasAmPm(pattern);
        QChar last;
        for (qsizetype i = 0; i < pattern.size();) {
            const QChar c = pattern[i];
            const QChar u = c.toUpper();
            if (c == '"' || c == '\'') {
                const qsizetype end = pattern.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? pattern.size() : end;
                out += pattern.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            if (u == 'A') {
                if (StartsWithCI(pattern, i, u"am/pm")) {
                    const QString marker = p.hour >= 12 ? pattern.mid(i + 3, 2) : pattern.mid(i, 2);
                    out += marker;
                    i += 5;
                } else if (StartsWithCI(pattern, i, u"a/p")) {
                    out += p.hour >= 12 ? pattern[i + 2] : pattern[i];
                    i += 3;
                } else if (StartsWithCI(pattern, i, u"ampm")) {
                    out += p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
                    i += 4;
                } else {
                    out += c;
                    ++i;
                    continue;
                }
                last = 'A';
                continue;
            }
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toUpper() == u)
                ++run;
            const int n = static_cast<int>(run);
            switch (u.unicode()) {
            case 'Y':
                out += n <= 2 ? Padded(p.year % 100, 2) : Padded(p.year, 4);
                break;
            case 'M':
                if (last == 'H' && n <= 2)
                    out += n == 1 ? QString::number(p.minute) : Padded(p.minute, 2);
                else if (n == 1)
                    out += QString::number(p.month);
                else if (n == 2)
                    out += Padded(p.month, 2);
                else if (n == 3)
                    out += fs.ShortMonthNames[static_cast<size_t>(p.month - 1)];
                else
                    out += fs.LongMonthNames[static_cast<size_t>(p.month - 1)];
                break;
            case 'D':
                if (n == 1)
                    out += QString::number(p.day);
                else if (n == 2)
                    out += Padded(p.day, 2);
                else if (n == 3)
                    out += fs.ShortDayNames[static_cast<size_t>(p.dayOfWeek - 1)];
                else if (n == 4)
                    out += fs.LongDayNames[static_cast<size_t>(p.dayOfWeek - 1)];
                else if (n == 5)
                    Append(fs.ShortDateFormat, depth + 1);
                else
                    Append(fs.LongDateFormat, depth + 1);
                break;
            case 'H': {
                int hour = p.hour;
                if (twelveHour) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += n == 1 ? QString::number(hour) : Padded(hour, 2);
                break;
            }
            case 'N':
                out += n == 1 ? QString::number(p.minute) : Padded(p.minute, 2);
                break;
            case 'S':
                out += n == 1 ? QString::number(p.second) : Padded(p.second, 2);
                break;
            case 'Z':
                out += n < 3 ? QString::number(p.ms) : Padded(p.ms, 3);
                break;
            case 'T':
                Append(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1);
                break;
            case 'C':
                Append(fs.ShortDateFormat, depth + 1);
                if (p.hour || p.minute || p.second || p.ms) {
                    out += ' ';
                    Append(fs.LongTimeFormat, depth + 1);
                }
                break;
            case '/':
                out += QString(n, fs.DateSeparator);
                break;
            case ':':
                out += QString(n, fs.TimeSeparator);
                break;
            default:
                out += pattern.mid(i, run);
                i += run;
                continue;
            }
            if (u != '/' && u != ':')
                last = u; // separators leave "h, then m means minutes" intact
            i += run;
        }
    }

    QString out;

private:
    const Parts& p;
    const FormatSettings& fs;
};

// ---- parsing ----

class Scanner {
public:
    explicit Scanner(const QString& text) : t(text) {}

    void SkipBlanks()
    {
        while (i < t.size() && t[i].isSpace())
            ++i;
    }
    bool AtEnd() const { return i >= t.size(); }
    bool Take(QChar c)
    {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool TakeWord(const QString& word)
    {
        if (!word.isEmpty() && StartsWithCI(t, i, word)) {
            i += word.size();
            return true;
        }
        return false;
    }
    // Decimal digits; `digits` tells how many were read.
    bool Number(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9' && digits < 9) {
            value = value * 10 + (t[i].unicode() - '0');
            ++i;
            ++digits;
        }
        return digits > 0 && !(i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9');
    }
    qsizetype Position() const { return i; }
    void Reset(qsizetype position) { i = position; }
    QChar Peek() const { return i < t.size() ? t[i] : QChar(); }
    void Advance() { ++i; }
    QString Letters()
    {
        const qsizetype start = i;
        while (i < t.size() && t[i].isLetter())
            ++i;
        return t.mid(start, i - start);
    }

private:
    const QString& t;
    qsizetype i = 0;
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(const QString& format)
{
    qsizetype d = -1, m = -1, y = -1;
    AnyUnquoted(format, [&](qsizetype i) {
        const QChar u = format[i].toUpper();
        if (u == 'D' && d < 0)
            d = i;
        else if (u == 'M' && m < 0)
            m = i;
        else if (u == 'Y' && y < 0)
            y = i;
        return false;
    });
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return DateOrder::YMD;
    if (d >= 0 && m >= 0 && d < m)
        return DateOrder::DMY;
    return DateOrder::MDY;
}

int ExpandYear(int year, int digits, const FormatSettings& fs)
{
    if (digits > 2)
        return year;
    int currentYear, month, day;
    DecodeDate(Now(), currentYear, month, day);
    const int window = fs.TwoDigitYearCenturyWindow;
    if (window <= 0)
        return currentYear / 100 * 100 + year;
    const int threshold = currentYear - window;
    year += threshold / 100 * 100;
    if (year < threshold)
        year += 100;
    return year;
}

bool ScanDate(Scanner& s, const FormatSettings& fs, TDateTime& date)
{
    int n[3] = {}, digits[3] = {};
    int count = 0;
    if (!s.Number(n[0], digits[0]))
        return false;
    count = 1;
    while (count < 3 && s.Take(fs.DateSeparator)) {
        if (!s.Number(n[count], digits[count]))
            return false;
        ++count;
    }
    if (count < 2)
        return false;
    int year, month, day;
    int yearDigits = 4;
    const DateOrder order = OrderOf(fs.ShortDateFormat);
    if (count == 2) {
        int m, d;
        DecodeDate(Now(), year, m, d);
        if (order == DateOrder::DMY) {
            day = n[0];
            month = n[1];
        } else {
            month = n[0];
            day = n[1];
        }
    } else {
        switch (order) {
        case DateOrder::YMD:
            year = n[0], yearDigits = digits[0], month = n[1], day = n[2];
            break;
        case DateOrder::DMY:
            day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
            break;
        default:
            month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
        }
        year = ExpandYear(year, yearDigits, fs);
    }
    return TryEncodeDate(year, month, day, date);
}

bool ScanAmPm(Scanner& s, const FormatSettings& fs, int& pm)
{
    s.SkipBlanks();
    if (s.TakeWord(fs.TimeAMString) || s.TakeWord("AM") || s.TakeWord("A"))
        pm = 0;
    else if (s.TakeWord(fs.TimePMString) || s.TakeWord("PM") || s.TakeWord("P"))
        pm = 1;
    else
        return false;
    return true;
}

bool ScanTime(Scanner& s, const FormatSettings& fs, TDateTime& time)
{
    int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
    if (!s.Number(hour, digits))
        return false;
    const bool hasMinutes = s.Take(fs.TimeSeparator);
    if (hasMinutes) {
        if (!s.Number(minute, digits))
            return false;
        if (s.Take(fs.TimeSeparator)) {
            if (!s.Number(second, digits))
                return false;
            if (s.Take(fs.DecimalSeparator)) {
                if (!s.Number(ms, digits) || digits > 3)
                    return false;
                for (; digits < 3; ++digits)
                    ms *= 10;
            }
        }
    }
    const qsizetype beforeMarker = s.Position();
    int pm = -1;
    if (!ScanAmPm(s, fs, pm))
        s.Reset(beforeMarker);
    if (pm >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + 12 * pm;
    } else if (!hasMinutes) {
        return false;
    }
    return TryEncodeTime(hour, minute, second, ms, time);
}

enum class Accept { Date, Time, DateTime };

bool Parse(const QString& text, Accept accept, const FormatSettings& fs, TDateTime& value)
{
    Scanner s(text);
    s.SkipBlanks();
    if (s.AtEnd())
        return false;
    TDateTime date = 0, time = 0;
    if (accept != Accept::Time) {
        const qsizetype start = s.Position();
        if (ScanDate(s, fs, date)) {
            const qsizetype afterDate = s.Position();
            s.SkipBlanks();
            if (s.AtEnd()) {
                value = date;
                return true;
            }
            if (accept == Accept::Date || s.Position() == afterDate || !ScanTime(s, fs, time))
                return false;
            s.SkipBlanks();
            if (!s.AtEnd())
                return false;
            value = date < 0 ? date - time : date + time;
            return true;
        }
        if (accept == Accept::Date)
            return false;
        s.Reset(start);
    }
    if (!ScanTime(s, fs, time))
        return false;
    s.SkipBlanks();
    if (!s.AtEnd())
        return false;
    value = time;
    return true;
}

// Month 1..12 of a month name: long or short, of the settings or English, in any case; a short
// name's own trailing "." is not needed. 0 for any other word.
int MonthOfName(const QString& word, const FormatSettings& fs)
{
    static const FormatSettings english; // the defaults are the English names
    for (const FormatSettings* names : {&fs, &english}) {
        for (int m = 0; m < 12; ++m) {
            for (QString name : {names->LongMonthNames[m], names->ShortMonthNames[m]}) {
                if (name.endsWith('.'))
                    name.chop(1);
                if (!name.isEmpty() && word.compare(name, Qt::CaseInsensitive) == 0)
                    return m + 1;
            }
        }
    }
    return 0;
}

bool IsDateGap(QChar c, const FormatSettings& fs)
{
    return c.isSpace() || c == fs.DateSeparator || c == '/' || c == '-' || c == '.' || c == ',';
}

bool ParseVariantText(const QString& text, const FormatSettings& fs, TDateTime& value)
{
    struct Number {
        int value, digits;
    };
    Number numbers[3]{};
    int count = 0, month = 0;
    bool hasTime = false;
    TDateTime time = 0;
    // A time separator that also separates dates ("." in some locales) cannot start a time.
    const QChar ts = fs.TimeSeparator;
    const bool ownTimeSeparator = !IsDateGap(ts, fs);
    Scanner s(text);
    for (;;) {
        while (!s.AtEnd() && IsDateGap(s.Peek(), fs))
            s.Advance();
        if (s.AtEnd())
            break;
        const qsizetype start = s.Position();
        if (s.Peek().isLetter()) {
            const int m = MonthOfName(s.Letters(), fs);
            if (m == 0 || month != 0)
                return false;
            month = m;
            continue;
        }
        Number n{};
        if (!s.Number(n.value, n.digits))
            return false;
        const QChar next = s.Peek();
        if (next == ':' || (ownTimeSeparator && next == ts)) {
            if (hasTime)
                return false;
            FormatSettings timeSettings = fs;
            timeSettings.TimeSeparator = next;
            s.Reset(start);
            if (!ScanTime(s, timeSettings, time))
                return false;
            hasTime = true;
            continue;
        }
        if (count == 3)
            return false;
        numbers[count++] = n;
    }
    if (count == 0 && month == 0) {
        value = time;
        return hasTime;
    }
    const DateOrder order = OrderOf(fs.ShortDateFormat);
    int year, m, day;
    DecodeDate(Now(), year, m, day);
    if (month != 0) {
        // The name is the month; of the two numbers a year written with more than two digits
        // shows itself, else the short date format's order tells.
        m = month;
        if (count == 1 && numbers[0].digits <= 2) {
            day = numbers[0].value;
        } else if (count == 2) {
            const bool yearFirst = numbers[0].digits > 2 || (numbers[1].digits <= 2 && order == DateOrder::YMD);
            const Number& y = numbers[yearFirst ? 0 : 1];
            day = numbers[yearFirst ? 1 : 0].value;
            year = ExpandYear(y.value, y.digits, fs);
        } else {
            return false;
        }
    } else if (count == 2) {
        if (order == DateOrder::DMY) {
            day = numbers[0].value;
            m = numbers[1].value;
        } else {
            m = numbers[0].value;
            day = numbers[1].value;
        }
    } else if (count == 3) {
        // A leading year of more than two digits reads year first whatever the settings say.
        const DateOrder o = numbers[0].digits > 2 ? DateOrder::YMD : order;
        const int yi = o == DateOrder::YMD ? 0 : 2;
        const int mi = o == DateOrder::MDY ? 0 : 1;
        const int di = o == DateOrder::DMY ? 0 : o == DateOrder::YMD ? 2 : 1;
        year = ExpandYear(numbers[yi].value, numbers[yi].digits, fs);
        m = numbers[mi].value;
        day = numbers[di].value;
    } else {
        return false;
    }
    TDateTime date = 0;
    if (!TryEncodeDate(year, m, day, date))
        return false;
    value = date < 0 ? date - time : date + time;
    return true;
}

[[noreturn]] void Fail(const QString& text, const char* what)
{
    throw EConvertError("'" + text.toStdString() + "' is not a valid " + what);
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const FormatSettings& fs)
{
    Parts p{};
    DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms);
    p.dayOfWeek = DayOfWeek(value);
    Formatter f(p, fs);
    f.Append(pattern.isEmpty() ? QStringLiteral("c") : pattern, 0);
    return f.out;
}

QString DateTimeToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

QString DateToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}

QString TimeToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs)
{
    return Parse(text, Accept::DateTime, fs, value);
}

bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& fs)
{
    return Parse(text, Accept::Date, fs, value);
}

bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& fs)
{
    return Parse(text, Accept::Time, fs, value);
}

bool TryVariantTextToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs)
{
    return ParseVariantText(text, fs, value);
}

TDateTime StrToDateTime(const QString& text, const FormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, fs))
        Fail(text, "date and time");
    return value;
}

TDateTime StrToDate(const QString& text, const FormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value, fs))
        Fail(text, "date");
    return value;
}

TDateTime StrToTime(const QString& text, const FormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToTime(text, value, fs))
        Fail(text, "time");
    return value;
}

} // namespace rtl
