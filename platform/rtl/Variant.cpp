#include "platform/rtl/Variant.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

const char* TypeName(Variant::Type type)
{
    switch (type) {
    case Variant::Type::Empty: return "Empty";
    case Variant::Type::Integer: return "Integer";
    case Variant::Type::Boolean: return "Boolean";
    case Variant::Type::Text: return "String";
    case Variant::Type::Double: return "Double";
    case Variant::Type::DateTime: return "Date";
    }
    return "Unknown";
}

[[noreturn]] void CannotConvert(Variant::Type type, const char* target = "Integer")
{
    throw EVariantError(std::string("Could not convert variant of type (") + TypeName(type) + ") into type (" +
                        target + ")");
}

std::int32_t RoundToInt32(double value, Variant::Type type)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        CannotConvert(type);
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::int32_t Variant::ToInt32() const
{
    const Type type = VarType();
    switch (type) {
    case Type::Empty: return 0;
    case Type::Integer: return std::get<std::int32_t>(data);
    case Type::Boolean: return std::get<bool>(data) ? -1 : 0;
    case Type::Double: return RoundToInt32(std::get<double>(data), type);
    case Type::DateTime: return RoundToInt32(std::get<DateTime>(data).value, type);
    case Type::Text: {
        const QString text = std::get<QString>(data).trimmed();
        bool ok = false;
        const std::int32_t whole = text.toInt(&ok);
        if (ok)
            return whole;
        const double number = text.toDouble(&ok);
        if (!ok)
            CannotConvert(type);
        return RoundToInt32(number, type);
    }
    }
    CannotConvert(type);
}

TDateTime Variant::ToDateTime(const FormatSettings& fs) const
{
    const Type type = VarType();
    switch (type) {
    case Type::Empty: return 0;
    case Type::Integer: return std::get<std::int32_t>(data);
    case Type::Boolean: return std::get<bool>(data) ? -1 : 0;
    case Type::Double: return std::get<double>(data);
    case Type::DateTime: return std::get<DateTime>(data).value;
    case Type::Text: {
        TDateTime value = 0;
        if (!TryVariantTextToDateTime(std::get<QString>(data), value, fs))
            CannotConvert(type, "Date");
        return value;
    }
    }
    CannotConvert(type, "Date");
}

bool Variant::AsBool() const
{
    if (const bool* flag = std::get_if<bool>(&data))
        return *flag;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&data))
        return *number != 0;
    if (const double* real = std::get_if<double>(&data))
        return *real != 0;
    if (const QString* text = std::get_if<QString>(&data)) {
        bool ok = false;
        const double value = text->trimmed().toDouble(&ok);
        return ok ? value != 0 : text->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace rtl
