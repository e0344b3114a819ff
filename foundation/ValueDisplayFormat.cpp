/*
 * Turns a number into the text shown for it: scaling between units, choosing a decimal prefix,
 * choosing a mask and formatting. The unit conversion stands apart, so FormatNumber expects a
 * value already in the view unit. There the prefix comes first, because the mask is chosen from
 * the digits of the scaled number.
 */
#include "foundation/ValueDisplayFormat.h"

#include "foundation/AxisSteps.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <cmath>

namespace {

const QString BaseMask = QStringLiteral("#,##0");

QString MaskWithDecimals(qsizetype decimals)
{
    return BaseMask + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
}

double PowerOfTen(int e) { return std::pow(10.0, e); }

} // namespace

double TValueDisplayFormat::ToView(double x) const
{
    return ConvertValue(Flags & FlagFactorsOnly, ViewBias, ViewFactor, SystemBias, SystemFactor, x);
}

double TValueDisplayFormat::FromView(double x) const
{
    return ConvertValue(Flags & FlagFactorsOnly, SystemBias, SystemFactor, ViewBias, ViewFactor, x);
}

// Both directions share this formula with the roles swapped. With system bias 0 and factor 1, view
// bias 10 and factor 2, 30 becomes (30 - 10) / 2 = 10, and back 10 + 2 x 10 = 30.
double ConvertValue(bool factorsOnly, double toBias, double toFactor, double fromBias, double fromFactor, double value)
{
    if (toFactor == 0)
        return value;
    return (factorsOnly ? fromFactor * value : fromBias + fromFactor * value - toBias) / toFactor;
}

// Tries the allowed prefixes outward from none and takes the first that leaves 1 up to 10; failing
// that, it weighs the two around the gap. With step 3 and bits 17 and 18 set, 50000 gives 50, then
// 0.05, and settles on exponent 3.
std::int32_t TValueDisplayFormat::PrefixExponent(double x) const
{
    const double a = std::fabs(x);
    const int step = std::max<int>(PrefixStep, 1);
    // Wide steps leave larger numbers between two prefixes, so up to 1000 is accepted unprefixed
    // there, else up to 100.
    const double upper = step > 2 ? 1000.0 : 100.0;
    if (x == 0 || (a >= 0.5 && a < upper))
        return 0;
    // Values below 1 look for negative exponents, the others for positive ones; exponent 0 is
    // always available as the fallback.
    const bool small = a < 1;
    const int dir = small ? -1 : 1;
    const int steps = small ? 6 : 12;
    int last = 0;
    for (int k = 1; k <= steps; ++k) {
        const int t = dir * k;
        if (((PrefixMask >> (16 + t)) & 1u) == 0)
            continue;
        const double w = PowerOfTen(step * k);
        const double v = small ? a * w : a / w;
        if (v >= 1 && v < 10)
            return t * step;
        if (small ? v < 1 : v > 10) {
            last = t;
            continue;
        }
        // Overshot: choose between this prefix (v) and the last allowed one (p).
        const double p = a * PowerOfTen(-step * last);
        int chosen;
        if (small) {
            if (v <= upper && p < 0.5)
                chosen = t;
            else if (v > upper && p >= 0.5)
                chosen = last;
            else
                chosen = v * p < 10 ? t : last;
        } else {
            if (v < 0.5 && p <= upper)
                chosen = last;
            else if (v >= 0.5 && p > upper)
                chosen = t;
            else
                chosen = v * p < 10 ? last : t;
        }
        return chosen * step;
    }
    return last * step;
}

// Reads the mask, the unit text and the flags, so it must run after they are filled. The kind 2
// set here makes ChooseMask keep a fixed number of decimals.
void TValueDisplayFormat::SetKind(bool prefixStep, bool showUnit)
{
    if (showUnit) {
        const bool styled = prefixStep || !FormatString.isEmpty() || !UnitText.isEmpty();
        Kind = !styled ? 1 : (Flags & FlagFactorsOnly) ? 4 : 3;
    } else {
        Kind = FormatString.isEmpty() ? 1 : 2;
    }
}

QString TValueDisplayFormat::ChooseMask(double x) const
{
    const qsizetype n = FormatString.size();
    if (Kind == 2) {
        // Only a "." among the last six characters counts.
        const qsizetype dot = FormatString.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && dot >= n - 6)
            return MaskWithDecimals(n - 1 - dot);
        return BaseMask;
    }
    if (n > 0) {
        const qsizetype dot = FormatString.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return BaseMask;
        const qsizetype decimals = n - 1 - dot;
        const double w = std::floor(PowerOfTen(static_cast<int>(decimals)) * x + 0.5);
        // Checked before the cast, which is undefined outside the 32-bit range; written as a
        // negation so that NaN fails it too.
        if (!(w > -2147483648.0 && w < 2147483647.0))
            return BaseMask;
        // Trailing zeros of the value drop decimals, down to one.
        const auto wi = static_cast<std::int32_t>(w);
        qsizetype d = std::min<qsizetype>(decimals, 6);
        std::int32_t divisor = 10;
        // With "0.000", 2.5 becomes 2500 and loses two zeros, giving one decimal; 2.125 keeps all
        // three.
        while (d >= 2 && wi % divisor == 0) {
            --d;
            divisor *= 10;
        }
        return MaskWithDecimals(d);
    }
    if (!(std::fabs(x) < 1e11))
        return QStringLiteral("#,##0.0");
    // At most two decimals without a format string: 3.14 gives 314 and keeps both, 3.1 gives 310
    // and keeps one, 3 gives 300 and none.
    const auto w = static_cast<std::int64_t>(std::floor(100 * x + 0.5));
    if (w % 10 != 0)
        return QStringLiteral("#,##0.00");
    if (w % 100 != 0)
        return QStringLiteral("#,##0.0");
    return BaseMask;
}

QString TValueDisplayFormat::FormatNumber(double x, std::int32_t* exponent) const
{
    if (exponent) {
        const std::int32_t k = PrefixExponent(x);
        *exponent = k;
        // Divide by a whole power of ten on either side, so that 1500 / 10^3 is 1.5 exactly.
        if (k > 0)
            x /= PowerOfTen(k);
        else if (k < 0)
            x *= PowerOfTen(-k);
    }
    QString mask = ChooseMask(x);
    if (LabelStep > 0) {
        // The step shrinks with the number by the prefix's power of ten.
        double step = LabelStep;
        if (exponent && *exponent != 0)
            step = *exponent > 0 ? step / PowerOfTen(*exponent) : step * PowerOfTen(-*exponent);
        const std::int32_t decimals = DecimalsOfStep(step);
        const qsizetype dot = mask.lastIndexOf(QLatin1Char('.'));
        // Decimals are only added here: a step of 500 under exponent 3 is 0.5, whatever the number
        // itself needs.
        if (decimals > (dot < 0 ? 0 : mask.size() - 1 - dot))
            mask = MaskWithDecimals(decimals);
    }
    return rtl::FormatFloat(mask, x);
}

std::int32_t TValueDisplayFormat::FormatDecimals() const
{
    const qsizetype dot = FormatString.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : static_cast<std::int32_t>(FormatString.size() - 1 - dot);
}

// Cuts the mask's tail: "0.000" limited to 1 becomes "0.0", and limited to 0 loses its point as
// well. Past the early return a point is sure to exist, since the count exceeded n.
void TValueDisplayFormat::LimitFormatDecimals(std::int32_t n)
{
    n = std::max(n, 0);
    if (FormatDecimals() <= n)
        return;
    const qsizetype dot = FormatString.lastIndexOf(QLatin1Char('.'));
    FormatString.truncate(n == 0 ? dot : dot + 1 + n);
}

QChar TValueDisplayFormat::PrefixLetter(std::int32_t e)
{
    // Exponents -16..15; micro, milli, centi, deci, (none), hecto, kilo, mega, giga, tera.
    static const QString letters = QStringLiteral("..........\u00B5..mcd .hk..M..G..T...");
    if (e < -16 || e > 15)
        return QLatin1Char('.');
    // Exponent 3 reads index 19, the k; exponent 0 reads the space at 16.
    return letters.at(e + 16);
}
