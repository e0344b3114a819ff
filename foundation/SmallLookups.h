#pragma once
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rect.h"

#include <QString>
#include <cstdint>
#include <optional>

// Names shared by the units of the program.
inline constexpr char DefaultFontName[] = "Arial";
inline constexpr char SortOrderObjectsName[] = "SortOrderObjects";
inline constexpr char SortOrderGroupsName[] = "SortOrderGroups";
inline constexpr char SortOrderParOnIDName[] = "SortOrderParOnID";

// Zero-based value-type codes 0..47 give the content types 1..48; anything else 0.
std::uint32_t ContentTypeFromCode(std::uint32_t code);
// Content types 1..48 give their code; anything else 50.
std::uint16_t ContentTypeToCode(std::uint32_t type);

// `defaultValue` for an empty text; otherwise the number with the decimal separator of the
// calling thread's locale (no thousand separators). Raises EConvertError for other text.
double ParseFloatLocale(const QString& text, double defaultValue);
// 1 plus the number of CR LF pairs.
int CountLines(const QString& text);
// FormatDateTime with the program's format settings.
QString FormatDateTimeText(const QString& format, rtl::TDateTime value);
// left <= x < right and top <= y < bottom.
bool PointInRect(std::int32_t x, std::int32_t y, const rtl::TRect& rect);

// What the device-type lookup needs of a server session: find the terminal entry by number in the
// session's terminal list, then the device with the bus address among its devices and, depth
// first, their sub-devices, and give that device's type field (255 until it reported a type).
class ISessionDeviceTypes {
public:
    virtual ~ISessionDeviceTypes() = default;
    virtual std::optional<std::uint16_t> FindDeviceType(std::uint32_t terminal, std::uint16_t address) const = 0;
};

// The type of the device at `address` on `terminal`; 0xFFFF when either is not found.
std::uint16_t GetDeviceTypeOf(const ISessionDeviceTypes* session, std::uint32_t terminal, std::uint16_t address);
