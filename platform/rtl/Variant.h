#pragma once
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

#include <cstdint>
#include <variant>

namespace rtl {

// A value of one of the runtime's variant types: empty, 32-bit integer, boolean, text, double, or
// date-time (days since 1899-12-30 as a double, kept apart from a plain double by its type).
class Variant {
public:
    enum class Type { Empty, Integer, Boolean, Text, Double, DateTime };

    struct DateTime {
        double value = 0;
        friend bool operator==(const DateTime&, const DateTime&) = default;
    };

    Variant() = default;
    Variant(std::int32_t value) : data(value) {}
    Variant(bool value) : data(value) {}
    Variant(const QString& value) : data(value) {}
    Variant(const char* value) : data(QString::fromUtf8(value)) {}
    Variant(double value) : data(value) {}
    Variant(DateTime value) : data(value) {}

    Type VarType() const { return static_cast<Type>(data.index()); }
    bool IsEmpty() const { return VarType() == Type::Empty; }

    // The content when it is of type T (one of std::int32_t, bool, QString, double, DateTime),
    // else null.
    template <typename T>
    const T* TryGet() const
    {
        return std::get_if<T>(&data);
    }

    // The value as a signed 32-bit integer: empty gives 0, true gives -1, doubles and date-times
    // round half to even, a text is read as an integer or else as a number. Raises
    // `EVariantError` for a text that is not a number and for a value out of range.
    std::int32_t ToInt32() const;
    // The value as a flag: empty is false, numbers are true when not 0, a text when it reads
    // "true" or a number other than 0. Never raises.
    bool AsBool() const;

    // The value as a date-time: empty gives 0, true gives -1, numbers are taken as date-times,
    // a text is read by `TryVariantTextToDateTime` with `fs`. Raises `EVariantError` for a text
    // that is not a date.
    TDateTime ToDateTime(const FormatSettings& fs = DefaultFormatSettings()) const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, std::int32_t, bool, QString, double, DateTime> data;
};

} // namespace rtl
