/*
 * Turns a parameter value into display text, working down from missing and invalid values through
 * handler-made text to floating, scaled and plain integer numbers. FormatParValueParts puts the
 * unit beside that text, and the remaining functions are short forms or joiners. The exponent ties
 * number and unit together: the number may be divided by a prefix only if the caller takes the
 * exponent, which then selects the letter before the unit.
 */
#include "model/ParValueText.h"

#include "foundation/DefinitionsServices.h"
#include "foundation/NaNCodes.h"
#include "foundation/TextSplitting.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ContentHandler.h"
#include "platform/rtl/AnsiString.h"

#include <algorithm>

namespace bkv::parvalue {

QString FormatParValueText(const TParValue3* v, const TValueDisplayFormat& format, std::int32_t* exponent)
{
    // Set before any return, so the paths that do not scale report no prefix.
    if (exponent)
        *exponent = 0;
    const unsigned type = TParValue3::type_of(v);
    if (type == 0)
        return {};
    // NaN code 0 names the last entry of the parameter-code table; a received code past the
    // table reads as the highest one, as encoders store it.
    if (!TParValue3::is_valid(v))
        return GetParCodeName(MaxNaNCode - std::min(TParValue3::nan_code(v), MaxNaNCode));
    const std::uint32_t code = ContentTypeCode(type);
    if (code & tcb_own_text) {
        QString text;
        Handler::get(type).to_text(text, v->payload, format, exponent);
        return text;
    }
    // A null exponent keeps the formatter from scaling when the format has no prefixes.
    // Non-integral types that are not both interpolable and floating give empty text.
    if (!(code & tcb_integral)) {
        if ((code & tcb_interpolable) && (code & tcb_floating))
            return format.FormatNumber(format.ToView(TParValue3::as_double(v)), format.HasPrefixes() ? exponent : nullptr);
        return {};
    }
    // Integral types with a factor are shown as decimal numbers in the view unit, so they must be
    // caught before the plain integer texts below.
    if (code & tcb_factor)
        return format.FormatNumber(format.ToView(TParValue3::as_double(v)),
                                   format.HasPrefixesAndUnitText() ? exponent : nullptr);
    if (code & tcb_signed)
        return rtl::AnsiToString(Int64ToTextSep(TParValue3::as_int64(v)));
    return rtl::AnsiToString(UInt64ToTextSep(TParValue3::as_uint64(v)));
}

QString FormatParValue(const TParValue3* v, const TValueDisplayFormat& format)
{
    return FormatParValueText(v, format, nullptr);
}

ParValueParts FormatParValueParts(const TParValue3* v, const TValueDisplayFormat& format)
{
    const unsigned type = TParValue3::type_of(v);
    if (type == 0)
        return {};
    // Without a unit to bear the letter the number must stay undivided: 1500 shown as 1.5 would
    // lose its thousand. An invalid value shows the name of its code, which takes no unit.
    if (format.UnitText.isEmpty() || format.HasPlainUnitPosition() || (ContentTypeCode(type) & tcb_no_unit) ||
        !TParValue3::is_valid(v))
        return {FormatParValueText(v, format, nullptr), {}};
    std::int32_t e = 0;
    const QString text = FormatParValueText(v, format, &e);
    // A variant that yields no text shows a dash, and its unit is dropped.
    if ((v->flags & pvf_variant) && text.isEmpty())
        return {QStringLiteral("-"), {}};
    // The letter belongs to the exponent by which the number was divided.
    return {text, PrefixedUnitText(e, format.UnitText)};
}

QString FormatParValueWithUnit(const TParValue3* v, const TValueDisplayFormat& format)
{
    return JoinValueAndUnit(FormatParValueParts(v, format));
}

QString JoinValueAndUnit(const ParValueParts& parts)
{
    if (parts.Unit.isEmpty())
        return parts.Value;
    return parts.Value + QLatin1Char(' ') + parts.Unit;
}

QString PrefixedUnitText(std::int32_t k, const QString& unit)
{
    const QChar letter = TValueDisplayFormat::PrefixLetter(k);
    // A dot or a blank stands for an exponent without a letter. With k = 3 and the unit W the
    // result is kW.
    if (letter == QLatin1Char('.') || letter == QLatin1Char(' '))
        return unit;
    return letter + unit;
}

} // namespace bkv::parvalue
