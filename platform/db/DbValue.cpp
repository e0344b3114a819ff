/*
 * Converts a stored value to an integer, a double or a string according to its kind. Null gives 0
 * or an empty string, and texts and blobs become numbers through their leading numeric part.
 */
#include "platform/db/DbValue.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// SQLite's reading of a text as a number: its leading numeric part, 0 when there is none.
double LeadingNumber(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    // Tries the longest prefix first and shortens it by one byte: "12ab" fails, "12a" fails, "12"
    // gives 12.
    for (qsizetype length = trimmed.size(); length > 0; --length) {
        bool ok = false;
        const double value = trimmed.left(length).toDouble(&ok);
        if (ok)
            return value;
    }
    return 0.0;
}

std::int64_t ClampToInt64(double value)
{
    // Casting NaN or an out-of-range double is undefined in C++. The limit is 2^63, as the largest
    // int64 has no exact double. Other values lose their fraction: -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

std::int64_t TDbValue::ToInt64() const
{
    switch (kind) {
    case Kind::Integer:
        return integer;
    case Kind::Real:
        return ClampToInt64(real);
    case Kind::Text:
    case Kind::Blob:
        return ClampToInt64(LeadingNumber(bytes));
    default:
        return 0;
    }
}

double TDbValue::ToDouble() const
{
    switch (kind) {
    case Kind::Integer:
        return static_cast<double>(integer);
    case Kind::Real:
        return real;
    case Kind::Text:
    case Kind::Blob:
        return LeadingNumber(bytes);
    default:
        return 0.0;
    }
}

QString TDbValue::ToString() const
{
    switch (kind) {
    case Kind::Integer:
        return QString::number(integer);
    case Kind::Real:
        // Seventeen significant digits bring back the same double when parsed; 0.1 reads
        // "0.10000000000000001".
        return QString::number(real, 'g', 17);
    case Kind::Text:
    case Kind::Blob:
        return QString::fromUtf8(bytes);
    default:
        return {};
    }
}

} // namespace db
