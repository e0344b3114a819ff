/*
 * Stateless conversions and lookups, each answering unusable input in its own way: a fallback
 * number, a default or an exception.
 */
#include "foundation/SmallLookups.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"

std::uint32_t ContentTypeFromCode(std::uint32_t code)
{
    return code <= 47 ? code + 1 : 0;
}

std::uint16_t ContentTypeToCode(std::uint32_t type)
{
    // The fallback 50 lies outside the valid codes, so ContentTypeFromCode turns it back into 0.
    return type >= 1 && type <= 48 ? static_cast<std::uint16_t>(type - 1) : 50;
}

double ParseFloatLocale(const QString& text, double defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    double value = 0;
    if (!rtl::TryStrToFloat(text, value, rtl::ThreadFormatSettings()))
        throw rtl::EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
    return value;
}

int CountLines(const QString& text)
{
    // A lone LF does not count, and an empty text still gives 1.
    return 1 + static_cast<int>(text.count(QStringLiteral("\r\n")));
}

QString FormatDateTimeText(const QString& format, rtl::TDateTime value)
{
    return rtl::FormatDateTime(format, value, rtl::DefaultFormatSettings());
}

bool PointInRect(std::int32_t x, std::int32_t y, const rtl::TRect& rect)
{
    // Right and bottom edges are excluded, so adjoining rectangles never both contain a point, and
    // one without width contains none.
    return rect.Left <= x && x < rect.Right && rect.Top <= y && y < rect.Bottom;
}

std::uint16_t GetDeviceTypeOf(const ISessionDeviceTypes* session, std::uint32_t terminal, std::uint16_t address)
{
    if (!session)
        return 0xFFFF;
    return session->FindDeviceType(terminal, address).value_or(0xFFFF);
}
