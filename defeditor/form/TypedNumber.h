#pragma once

#include "platform/rtl/FloatFormat.h"

#include <QString>
#include <cstdint>
#include <limits>

// A typed number that fits `T`; a text that is no number, or a number outside T, gives none and
// leaves `value` as it was: cutting a larger number down would silently name another record.
template <typename T>
bool TypedNumber(const QString& text, T& value)
{
    std::int64_t number = 0;
    if (!rtl::TryStrToInt64(text, number) || number < std::numeric_limits<T>::min() ||
        number > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(number);
    return true;
}
