#pragma once
#include "model/ParValue3.h"

#include <QString>
#include <cstdint>

struct TValueDisplayFormat;

// The text of a parameter value in its display format: numbers converted to the view unit,
// scaled by a decimal prefix where the format allows it and formatted with the format's mask;
// special contents by their handler; invalid values by the name of their NaN code.
namespace bkv::parvalue {

struct ParValueParts {
    QString Value;
    QString Unit;
};

// With `exponent` given, a number may be divided by a decimal prefix, whose exponent it
// receives (0 when none).
QString FormatParValueText(const TParValue3* v, const TValueDisplayFormat& format, std::int32_t* exponent);
// The text without prefix scaling and without unit.
QString FormatParValue(const TParValue3* v, const TValueDisplayFormat& format);
// The value text and the unit text with its prefix letter, for a grid with a unit column.
ParValueParts FormatParValueParts(const TParValue3* v, const TValueDisplayFormat& format);
QString FormatParValueWithUnit(const TParValue3* v, const TValueDisplayFormat& format);
// "value unit", or the value alone without unit text.
QString JoinValueAndUnit(const ParValueParts& parts);
// The unit text behind the letter of the decimal exponent k (µ m c d h k M G T); unchanged for
// exponents without a letter.
QString PrefixedUnitText(std::int32_t k, const QString& unit);

} // namespace bkv::parvalue
