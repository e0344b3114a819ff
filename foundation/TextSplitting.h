#pragma once
#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// 8-bit texts in the system code page. The thousand separator is the calling thread's locale's,
// read at each call.

// Splits at every `delimiter` byte: an empty text gives no fields, a trailing delimiter a last
// empty field. With `stripQuotes` the double quotes at both ends of each field are dropped.
std::unique_ptr<rtl::TStringList> SplitText(const QByteArray& text, char delimiter, bool stripQuotes);

// Decimal digits with optional thousand separators (separators of 0x80 and above never match);
// "" gives 0, anything else `defaultValue`. Overflow wraps.
std::uint64_t TextToUInt64Def(const QByteArray& text, std::uint64_t defaultValue);
// As above after an optional "-"; "-" alone gives 0.
std::int64_t TextToInt64Def(const QByteArray& text, std::int64_t defaultValue);
// Decimal with the thousand separator between groups of three digits.
QByteArray UInt64ToTextSep(std::uint64_t value);
QByteArray Int64ToTextSep(std::int64_t value);
// Replaces the first occurrence of `find` only.
QByteArray ReplaceTextPart(const QByteArray& text, const QByteArray& find, const QByteArray& replacement);
