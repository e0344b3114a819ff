#pragma once
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>

// Number formatting and parsing with the platform's rules. Numbers carry 15 significant digits
// and round half away from zero at the last digit shown.
namespace rtl {

// Masks: up to three sections "positive;negative;zero". In a section "0" is a digit that is
// always shown, "#" a digit shown when significant, the first "." the decimal separator, a ","
// anywhere turns on thousand grouping, "E+"/"E-"/"e+"/"e-" followed by "0"s selects scientific
// notation, text in single or double quotes and any other character is copied. A negative value
// formatted by the negative section shows no minus sign of its own; a value that rounds to zero
// takes the zero section when there is one, else the positive one, and never shows a minus sign. An empty mask, and a
// number of 1E18 or more without scientific notation, give the general form of `FloatToStr`.
QString FormatFloat(const QString& mask, long double value, const FormatSettings& fs = DefaultFormatSettings());

// The shortest form with up to 15 significant digits; scientific below 1E-4 and from 1E15.
QString FloatToStr(long double value, const FormatSettings& fs = DefaultFormatSettings());

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed };
// General: the shorter form with `precision` significant digits (1 to 15); an exponent has at
// least `digits` digits (0 to 4). Exponent: "d.dddE+dddd", `precision` significant digits and at
// least `digits` exponent digits. Fixed: `digits` decimals (0 to 18) of the value rounded to
// `precision` significant digits; the exponent form when the integral part has more digits.
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                    const FormatSettings& fs = DefaultFormatSettings());

// Optional surrounding blanks, a sign, digits with at most one decimal separator of `fs`, and
// an optional exponent "E"/"e" with sign. No thousand separators. Raises EConvertError
// "'text' is not a valid floating point value".
long double StrToFloat(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& text, long double& value, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs = DefaultFormatSettings());

// Optional leading blanks, a sign, then decimal digits within the signed range, or a "$", "x",
// "X", "0x" or "0X" prefix and hexadecimal digits giving any bit pattern of the width ("$FFFFFFFF"
// is -1 as a 32-bit number). Raises EConvertError "'text' is not a valid integer value".
std::int32_t StrToInt(const QString& text);
std::int64_t StrToInt64(const QString& text);
bool TryStrToInt(const QString& text, std::int32_t& value);
bool TryStrToInt64(const QString& text, std::int64_t& value);
std::int32_t StrToIntDef(const QString& text, std::int32_t defaultValue);

} // namespace rtl
