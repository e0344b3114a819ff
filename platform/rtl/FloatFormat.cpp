/*
 * Converts floating point numbers to text and text to floating point or integer numbers. On the
 * way out, ToDecimal rounds a finite value to a sign, a digit string and a decimal exponent, and
 * the writers then work on those digits alone, so later rounding is done on decimal text and not
 * in binary. Mask formatting splits the mask into sections, has Analyse count the placeholders of
 * the chosen one and lets Render walk the same text again to place the digits; both passes read it
 * through ScanSection. On the way in, ParseFloat and ParseInteger report failure as false, and the
 * public functions pass that on, raise EConvertError or return a default. Nothing is kept between
 * calls.
 */
#include "platform/rtl/FloatFormat.h"

#include "platform/rtl/Exceptions.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace rtl {

namespace {

// Both the default number of digits taken from a value and the upper limit FloatToStrF puts on its
// `precision`.
constexpr int Precision = 15;

// value = 0.d1 d2 d3 ... x 10^exponent; no trailing zeros in `digits`; zero has no digits.
struct Decimal {
    // Copied from the sign bit, so it is also set for -0.0 and stays set when rounding leaves no
    // digits. Writers therefore test IsZero before they show a minus sign.
    bool negative = false;
    std::string digits;
    // The number of digits before the decimal point when positive: 123.45 is "12345" with 3, 1200
    // is "12" with 4. Zero or less counts zeros after the point: 0.00123 is "123" with -2.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Restores the rules of Decimal after digits were cut or carried. The exponent of zero is reset so
// that the loops over integer digits do not run for it.
void TrimZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The value must be finite: the text of an infinity or NaN has no exponent to read, so callers
// send those to GeneralForm, which handles them first.
Decimal ToDecimal(long double value, int precision = Precision)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    const long double magnitude = std::fabs(value);
    const auto narrow = static_cast<double>(magnitude);
    std::string text;
    // A value a double holds exactly is written by the much faster shortest-digits path.
    if (static_cast<long double>(narrow) == magnitude) {
        // One digit stands before the point, hence `precision - 1` decimals. to_chars writes no
        // terminating null, so the text is cut at the pointer it returns.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific,
                                           precision - 1);
        text.assign(buffer, written.ptr);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*Le", precision - 1, magnitude);
        text = buffer;
    }
    // "d.ddddde[+-]xx"
    const auto ePos = text.find('e');
    for (size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    // Moving the point in front of the first digit adds one to the exponent: 1234.5 is written as
    // "1.2345...e+03" and becomes "12345" with exponent 4.
    d.exponent = std::stoi(text.substr(ePos + 1)) + 1;
    TrimZeros(d);
    return d;
}

// Keeps `count` digits, rounding half away from zero.
void RoundToDigits(Decimal& d, int count)
{
    // The last place kept lies more than one position left of the first digit, so the value is
    // below half a unit and becomes zero. For example 0.004 to one decimal has exponent -2 and a
    // count of -1. A count of 0 can still round up: 0.05 to one decimal becomes 0.1.
    if (count < 0) {
        d.digits.clear();
        TrimZeros(d);
        return;
    }
    if (static_cast<int>(d.digits.size()) <= count)
        return;
    const bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        // Carries leftwards through the nines. If every kept digit was a nine, a new leading 1
        // moves the point: 9.96 to one decimal keeps "99", turns it into "100" and raises the
        // exponent from 1 to 2, which is 10.
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    TrimZeros(d);
}

// Keeps `decimals` digits after the decimal point.
void RoundToDecimals(Decimal& d, int decimals)
{
    // The exponent counts the integer digits, so 123.456 to two decimals keeps 3 + 2 = 5 digits.
    RoundToDigits(d, d.exponent + decimals);
}

// Positions outside the stored digits read as '0'. This supplies trimmed trailing zeros as well as
// zeros right after the point: 0.05 has exponent -1, so its first decimal is index -1 and its
// second is index 0.
char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

// `precision` significant digits; an exponent shows at least `exponentDigits` digits.
QString GeneralForm(long double value, const FormatSettings& fs, int precision = Precision, int exponentDigits = 0)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // The digits are rounded before the form is chosen, so 999999999999999.9 becomes 1E15 and
    // takes the exponent form.
    Decimal d = ToDecimal(value, precision);
    if (d.IsZero())
        return "0";
    QString out = d.negative ? "-" : "";
    const int e = d.exponent - 1; // d.ddd x 10^e
    // With 15 digits, 123456789012345 (e = 14) is still written out and 1E15 is not; 0.0001 (e =
    // -4) is written out and 0.00001 gives "1E-5". A positive exponent gets no plus sign.
    if (e >= precision || e < -4) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += QString::fromLatin1(d.digits.substr(1));
        }
        out += 'E';
        if (e < 0)
            out += '-';
        out += QString::number(std::abs(e)).rightJustified(exponentDigits, '0');
        return out;
    }
    // No integer digits: 0.00123 has exponent -2, so "0", the separator and two zeros go before
    // "123".
    if (d.exponent <= 0) {
        out += '0';
        out += fs.DecimalSeparator;
        out += QString(-d.exponent, '0');
        out += QString::fromLatin1(d.digits);
        return out;
    }
    // The exponent can exceed the number of stored digits, as in 1200, and DigitAt then fills in
    // the zeros.
    for (int i = 0; i < d.exponent; ++i)
        out += QChar(DigitAt(d, i));
    if (static_cast<int>(d.digits.size()) > d.exponent) {
        out += fs.DecimalSeparator;
        out += QString::fromLatin1(d.digits.substr(static_cast<size_t>(d.exponent)));
    }
    return out;
}

// One section of a mask, split into what its placeholders and literals are.
struct Section {
    QString text;
    int intPlaceholders = 0;  // '0' and '#' before the decimal point
    int minIntDigits = 0;     // placeholders from the first '0' to the decimal point
    int minDecimals = 0;      // up to the last '0' after the point
    int maxDecimals = 0;      // all placeholders after the point
    bool hasPoint = false;
    bool grouping = false;
    bool scientific = false;
    bool expPlusSign = false;
    char expLetter = 'E';
    int expDigits = 0;
    // False for a section of plain text, which then gets no automatic minus sign.
    bool hasDigits = false;
};

// Positions of the characters of a section that are outside quotes.
template <typename F>
void ScanSection(const QString& text, F&& visit)
{
    // Quoted text is reported once, at its opening quote, with a null character and its content;
    // other characters come one by one with an empty string. Visitors tell the two apart by the
    // null character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"' || c == '\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            // A quote that is never closed runs to the end of the section.
            const qsizetype stop = end < 0 ? text.size() : end;
            visit(i, QChar(), text.mid(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        visit(i, c, QString());
    }
}

// The counting has to be finished before anything is written, because Render aligns digits from
// the right and must know how many placeholders follow.
Section Analyse(const QString& text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    bool inExponent = false;
    int firstZero = -1;
    int index = 0;
    qsizetype skipUntil = -1;
    ScanSection(text, [&](qsizetype i, QChar c, const QString&) {
        if (c.isNull() || i <= skipUntil)
            return;
        if (inExponent) {
            // Only zeros after the exponent's sign set its width. The first other character ends
            // the exponent and is then read by the ordinary rules below.
            if (c == '0') {
                ++s.expDigits;
                return;
            }
            inExponent = false;
        }
        if (c == '0' || c == '#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++s.maxDecimals;
                // A '0' also forces the places before it: "0.0#0#" has four decimal places, of
                // which the first three are always shown.
                if (c == '0')
                    s.minDecimals = s.maxDecimals;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = index;
                ++index;
                ++s.intPlaceholders;
            }
        } else if (c == '.' && !afterPoint && !s.scientific) {
            afterPoint = s.hasPoint = true;
        } else if (c == ',') {
            s.grouping = true;
        } else if ((c == 'E' || c == 'e') && !s.scientific && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            s.scientific = true;
            s.expLetter = static_cast<char>(c.unicode());
            s.expPlusSign = text[i + 1] == '+';
            skipUntil = i + 1;
            inExponent = true;
        }
    });
    // Each placeholder from the first '0' on demands a digit: "#,##0" has four placeholders with
    // the first '0' at index 3, so one digit is required, while "0###" requires four.
    s.minIntDigits = firstZero < 0 ? 0 : s.intPlaceholders - firstZero;
    return s;
}

// Expects the value not yet rounded to the mask, since it rounds its own copy of `d` here. The
// caller decides about the minus sign, which goes before everything else, including literal text.
QString Render(const Section& s, Decimal d, bool showMinus, const FormatSettings& fs)
{
    int exponent = 0;
    if (s.scientific && !d.IsZero()) {
        const int intDigits = std::max(s.intPlaceholders, 0);
        // The power of ten is read after rounding, because a carry can raise it. With "0.00E+00",
        // 12345 keeps "123" and gives "1.23E+04", while 9.999 rounds to "1" one power higher and
        // gives "1.00E+01". At least one digit is kept even without placeholders.
        RoundToDigits(d, intDigits + s.maxDecimals > 0 ? intDigits + s.maxDecimals : 1);
        exponent = d.exponent - intDigits;
        d.exponent = intDigits;
        if (intDigits == 0 && d.IsZero())
            exponent = 0;
    } else if (!s.scientific) {
        RoundToDecimals(d, s.maxDecimals);
    }

    // Integer digits, at least the number the '0' placeholders ask for.
    QString intDigits;
    // Stays empty for values below 1 unless '0' placeholders pad it, so "#.##" shows 0.5 as ".5".
    for (int i = 0; i < d.exponent; ++i)
        intDigits += QChar(DigitAt(d, i));
    if (intDigits.size() < s.minIntDigits)
        intDigits = QString(s.minIntDigits - intDigits.size(), '0') + intDigits;

    // Decimals, trailing zeros dropped down to the '0' placeholders.
    QString decimals;
    for (int i = 0; i < s.maxDecimals; ++i)
        decimals += QChar(DigitAt(d, d.exponent + i));
    // With "0.0##", 1.5 yields the decimals "500", cut back to the single required "5".
    while (decimals.size() > s.minDecimals && decimals.endsWith('0'))
        decimals.chop(1);

    QString out;
    if (showMinus)
        out += '-';

    int intPlaceholder = 0;
    int decimalPlaceholder = 0;
    bool afterPoint = false;
    bool inExponent = false;
    qsizetype skipUntil = -1;
    // Digits are right-aligned on the integer placeholders; surplus digits go to the first one.
    auto emitIntegerDigit = [&](int placeholder) {
        // With "00-00", 12345 gives "123-45": the first placeholder takes all surplus digits and
        // each later one takes a single digit. With fewer digits than placeholders the index is
        // negative and nothing is written.
        const int fromRight = s.intPlaceholders - placeholder; // 1 = units
        const int digitIndex = static_cast<int>(intDigits.size()) - fromRight;
        const int first = placeholder == 0 ? 0 : digitIndex;
        for (int k = first; k <= digitIndex; ++k) {
            if (k < 0)
                continue;
            out += intDigits[k];
            const int position = static_cast<int>(intDigits.size()) - k; // 1 = units
            // A separator follows a digit that has a non-zero multiple of three digits to its
            // right. With "#,##0", 1234567 writes "1,234," at the first placeholder and one digit
            // at each of the other three.
            if (s.grouping && !fs.ThousandSeparator.isNull() && position > 1 && (position - 1) % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    ScanSection(s.text, [&](qsizetype i, QChar c, const QString& quoted) {
        if (i <= skipUntil)
            return;
        if (c.isNull()) {
            out += quoted;
            return;
        }
        if (inExponent) {
            // These zeros were already accounted for when the exponent was written at its letter.
            if (c == '0')
                return;
            inExponent = false;
        }
        if ((c == '0' || c == '#') && !afterPoint) {
            emitIntegerDigit(intPlaceholder++);
        } else if ((c == '0' || c == '#') && afterPoint) {
            // Placeholders whose decimals were trimmed write nothing, but literal text between
            // them still appears.
            if (decimalPlaceholder < decimals.size())
                out += decimals[decimalPlaceholder];
            ++decimalPlaceholder;
        } else if (c == '.' && !afterPoint && s.hasPoint) {
            afterPoint = true;
            // Without remaining decimals the separator is dropped too, so "0.##" shows 2 as "2".
            if (!decimals.isEmpty())
                out += fs.DecimalSeparator;
        } else if (c == '.' || c == ',') {
            // Later points and the grouping marker produce nothing of their own.
        } else if ((c == 'E' || c == 'e') && s.scientific && i + 1 < s.text.size() &&
                   (s.text[i + 1] == '+' || s.text[i + 1] == '-') && !inExponent && skipUntil < i) {
            // The whole exponent is written here, and the mask's sign and zeros are skipped
            // afterwards. A positive exponent shows a sign only for the plus form: "0.0E-0" shows
            // 12 as "1.2E1".
            out += c;
            if (exponent < 0)
                out += '-';
            else if (s.expPlusSign)
                out += '+';
            QString e = QString::number(std::abs(exponent));
            if (e.size() < s.expDigits)
                e = QString(s.expDigits - e.size(), '0') + e;
            out += e;
            skipUntil = i + 1;
            inExponent = true;
        } else {
            out += c;
        }
    });
    return out;
}

// A semicolon inside quotes is text. The quotes stay in the sections because ScanSection needs
// them later. The result has at least one element, so the first section can be read without a
// check.
QStringList SplitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

} // namespace

QString FloatToStr(long double value, const FormatSettings& fs)
{
    return GeneralForm(value, fs);
}

namespace {

// `d` must already be rounded to `precision` digits, as surplus digits would be cut off here.
// Trimmed zeros are written back: 1.5 with precision 4 and two exponent digits gives "1.500E+00".
QString ExponentForm(const Decimal& d, int precision, int exponentDigits, const FormatSettings& fs)
{
    QString out = d.negative && !d.IsZero() ? "-" : "";
    out += QChar(DigitAt(d, 0));
    if (precision > 1) {
        out += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            out += QChar(DigitAt(d, i));
    }
    // A zero has exponent 0, which would otherwise come out as -1.
    const int e = d.IsZero() ? 0 : d.exponent - 1;
    out += e < 0 ? "E-" : "E+";
    out += QString::number(std::abs(e)).rightJustified(exponentDigits, '0');
    return out;
}

QString FixedForm(Decimal d, int decimals, const FormatSettings& fs)
{
    RoundToDecimals(d, decimals);
    // The sign is decided after rounding, so -0.004 with two decimals is "0.00".
    QString out = d.negative && !d.IsZero() ? "-" : "";
    if (d.exponent <= 0)
        out += '0';
    for (int i = 0; i < d.exponent; ++i)
        out += QChar(DigitAt(d, i));
    if (decimals > 0) {
        out += fs.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            out += QChar(DigitAt(d, d.exponent + i));
    }
    return out;
}

} // namespace

QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits, const FormatSettings& fs)
{
    // Arguments out of range are moved to the nearest limit and raise no error.
    precision = std::clamp(precision, 1, Precision);
    if (format == TFloatFormat::ffGeneral || !std::isfinite(value))
        return GeneralForm(value, fs, precision, std::clamp(digits, 0, 4));
    // The fixed form rounds twice, first to `precision` digits and then to `digits` decimals:
    // 1234.56 with precision 5 and two decimals gives "1234.60".
    const Decimal d = ToDecimal(value, precision);
    if (format == TFloatFormat::ffExponent)
        return ExponentForm(d, precision, std::clamp(digits, 0, 4), fs);
    // The integer part needs more digits than the precision supplies: 1234.56 with precision 3
    // gives "1.23E+3".
    if (d.exponent > precision)
        return ExponentForm(d, precision, 0, fs);
    return FixedForm(d, std::clamp(digits, 0, 18), fs);
}

QString FormatFloat(const QString& mask, long double value, const FormatSettings& fs)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return GeneralForm(value, fs);
    const QStringList sections = SplitSections(mask);
    const Decimal decimal = ToDecimal(value);
    // A section that is absent reads as empty, and an empty one is treated as absent when a
    // section is chosen.
    auto sectionAt = [&](int i) { return i < sections.size() ? sections[i] : QString(); };

    int chosen = 0;
    if (decimal.IsZero() && !sectionAt(2).isEmpty())
        chosen = 2;
    else if (decimal.negative && !decimal.IsZero() && !sectionAt(1).isEmpty())
        chosen = 1;
    Section section = Analyse(sections[chosen]);
    // 1E18 has 19 integer digits, so an exponent above 18 is the limit for plain masks.
    if (!section.scientific && decimal.exponent > 18)
        return GeneralForm(value, fs);

    // Rounded only to learn whether the chosen section would show zero; Render receives the
    // original digits. Scientific notation keeps at least one digit, so a non-zero value cannot
    // vanish there.
    Decimal rounded = decimal;
    if (!section.scientific)
        RoundToDecimals(rounded, section.maxDecimals);
    // With "0.0;(0.0);nil", -0.04 first picks the negative section, rounds to zero and is shown as
    // "nil"; without the third section it is "0.0". A fresh Decimal is passed to drop the sign and
    // the leftover digits.
    if (rounded.IsZero() && chosen != 2) {
        // A value that rounds to zero is shown as zero, never by the negative section.
        if (!sectionAt(2).isEmpty())
            return Render(Analyse(sections[2]), Decimal{}, false, fs);
        if (chosen == 1)
            return Render(Analyse(sections[0]), Decimal{}, false, fs);
    }
    // The automatic minus belongs to the positive section standing in for a missing negative one.
    const bool showMinus = chosen == 0 && decimal.negative && !rounded.IsZero() && section.hasDigits;
    return Render(section, decimal, showMinus, fs);
}

namespace {

// Checks the syntax by hand and copies it to `ascii` with '.' as the point, so forms that strtold
// would also take, such as "inf" or hexadecimal, never reach it. `value` is left alone on failure.
bool ParseFloat(const QString& text, QChar decimalSeparator, long double& value)
{
    const QString t = text.trimmed();
    std::string ascii;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ascii += static_cast<char>(t[i++].unicode());
    // One digit on either side of the separator is enough: "5." and ".5" pass with '.' as
    // separator, a lone "." does not.
    bool digits = false;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        ascii += static_cast<char>(t[i++].unicode());
        digits = true;
    }
    if (i < t.size() && t[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ascii += static_cast<char>(t[i++].unicode());
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ascii += static_cast<char>(t[i++].unicode());
        bool expDigits = false;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ascii += static_cast<char>(t[i++].unicode());
            expDigits = true;
        }
        // An exponent letter must be followed by digits, so "1E" and "1E+" fail.
        if (!expDigits)
            return false;
    }
    // Anything left over fails the whole text, including thousand separators and inner blanks.
    if (i != t.size())
        return false;
    char* end = nullptr;
    const long double parsed = std::strtold(ascii.c_str(), &end);
    // A number too large for a long double, such as 1E5000, is a failure and not an infinity.
    if (!end || *end != '\0' || std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

// A decimal number must fit the signed range of `bits`; a hexadecimal one may be any pattern of
// `bits` bits (so "$FFFFFFFF" is -1 in 32 bits), negated by a leading "-".
bool ParseInteger(const QString& text, int bits, std::int64_t& value)
{
    // Only leading spaces are skipped; a trailing one reaches the digit loop and fails.
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Rejects an empty text, a lone sign and a prefix without digits.
    if (i == text.size())
        return false;
    // Shifting a 64-bit number by 64 is undefined, so the full width has its own case. For 32 bits
    // the decimal limit is 2147483647, or 2147483648 after a minus sign.
    const unsigned long long pattern = bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
    const unsigned long long highest = pattern >> 1;
    const unsigned long long limit = base == 16 ? pattern : negative ? highest + 1 : highest;
    unsigned long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = 10 + (u - 'a');
        else if (u >= 'A' && u <= 'F')
            digit = 10 + (u - 'A');
        if (digit < 0 || digit >= base)
            return false;
        // Tests before multiplying, so `magnitude` cannot overflow. For "2147483648" in 32 bits,
        // 214748364 exceeds (2147483647 - 8) / 10 = 214748363 and fails; with a minus sign the
        // quotient is 214748364 and the digit is accepted.
        if (magnitude > (limit - static_cast<unsigned long long>(digit)) / static_cast<unsigned long long>(base))
            return false;
        magnitude = magnitude * static_cast<unsigned long long>(base) + static_cast<unsigned long long>(digit);
    }
    // Negates modulo the width, so "-$FFFFFFFF" in 32 bits is 1.
    const unsigned long long bitsOfValue = (negative ? 0 - magnitude : magnitude) & pattern;
    // Sign-extends the pattern from `bits` to 64 bits.
    const unsigned long long signBit = highest + 1;
    // For 32 bits, FFFFFFFF with the sign bit flipped is 7FFFFFFF, and subtracting 80000000 gives
    // -1 in 64 bits.
    value = static_cast<std::int64_t>((bitsOfValue ^ signBit) - signBit);
    return true;
}

} // namespace

bool TryStrToFloat(const QString& text, long double& value, const FormatSettings& fs)
{
    return ParseFloat(text, fs.DecimalSeparator, value);
}

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs)
{
    long double wide = 0;
    // The range is checked before narrowing, so a number that only a wider long double can hold
    // fails and leaves `value` unchanged.
    if (!ParseFloat(text, fs.DecimalSeparator, wide) || std::fabs(wide) > std::numeric_limits<double>::max())
        return false;
    value = static_cast<double>(wide);
    return true;
}

long double StrToFloat(const QString& text, const FormatSettings& fs)
{
    long double value = 0;
    if (!ParseFloat(text, fs.DecimalSeparator, value))
        throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
    return value;
}

bool TryStrToInt(const QString& text, std::int32_t& value)
{
    std::int64_t wide = 0;
    if (!ParseInteger(text, 32, wide))
        return false;
    // Loses nothing, because ParseInteger has already limited the result to the signed 32-bit
    // range.
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool TryStrToInt64(const QString& text, std::int64_t& value)
{
    return ParseInteger(text, 64, value);
}

std::int32_t StrToInt(const QString& text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

std::int64_t StrToInt64(const QString& text)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value))
        throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

// The default also replaces numbers out of range, and a caller cannot tell it from a text that
// holds the same number.
std::int32_t StrToIntDef(const QString& text, std::int32_t defaultValue)
{
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

} // namespace rtl
