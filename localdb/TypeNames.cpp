/*
 * Turns numeric codes into short display texts. Storage types and content classes come from fixed
 * tables, flags from their low byte, and enumeration texts from SysDB once the ids are checked. A
 * code out of range gives a substitute text instead of an error.
 */
#include "localdb/TypeNames.h"

#include "localdb/SysDB.h"

#include <array>
#include <vector>

namespace {

// The position is the code, 0 for "short" up to 6 for "double", so the order must not change.
constexpr std::array<const char*, 7> TypeSpecNames{"short", "long", "char", "float", "int48", "int64", "double"};

// Class 7 has no name.
constexpr std::array<const char*, 22> TypeDefNames{
    "default",  "io address", "enum",        "time",        "date",        "temp.",   "binary",
    nullptr,    "switch",     "address",     "temp.rel",    "link in",     "link out", "segfun_ref",
    "segfun rem.", "time rel s.", "time rel m.", "variant",  "color",       "namedref_src", "sf",
    "namedref_dst"};

QString Unknown()
{
    return QStringLiteral("unknown");
}

std::vector<std::uint16_t> Filter(unsigned count, const std::uint16_t* ids)
{
    // An empty vector stands for no restriction, whether the count is 0 or the pointer is null.
    return count == 0 || !ids ? std::vector<std::uint16_t>{} : std::vector<std::uint16_t>(ids, ids + count);
}

// The enumerations are kept under 16-bit ids; any other id names none.
bool KnownRange(int enumID)
{
    // Also keeps the casts below exact: 65536 would otherwise turn into id 0 and name a different
    // enumeration.
    return SysDB && enumID >= 0 && enumID <= 0xFFFF;
}

} // namespace

QString TypeSpecName(unsigned code)
{
    return code < TypeSpecNames.size() ? QLatin1String(TypeSpecNames[code]) : Unknown();
}

QString TypeDefName(unsigned code)
{
    // The range test must come before the table access. Codes 7 and 22 both give "unknown", the
    // first through its null entry.
    return code < TypeDefNames.size() && TypeDefNames[code] ? QLatin1String(TypeDefNames[code]) : Unknown();
}

QString BoolToYesNo(unsigned value)
{
    // Higher bits do not count: 0x100 gives "no", 0x101 "yes".
    return (value & 0xFF) != 0 ? QStringLiteral("yes") : QStringLiteral("no");
}

QString BoolToOnOff(unsigned value)
{
    return (value & 0xFF) != 0 ? QStringLiteral("on") : QStringLiteral("off");
}

QString EnumItemText(int enumID, unsigned itemID)
{
    if (!KnownRange(enumID) || itemID > 0xFFFF)
        return {};
    return SysDB->EnumItemText(static_cast<std::uint16_t>(enumID), static_cast<std::uint16_t>(itemID));
}

QString EnumItemTextByName(const QString& name, int position)
{
    return SysDB ? SysDB->EnumTextByName(name, position) : QString();
}

QString BitSetText(int enumID, std::uint16_t bits, unsigned count, const std::uint16_t* ids)
{
    if (!KnownRange(enumID))
        return QStringLiteral("Enum not found!");
    return SysDB->BinaryBitsText(static_cast<std::uint16_t>(enumID), bits, Filter(count, ids));
}

int BitSetLineCount(int enumID, std::uint16_t bits, unsigned count, const std::uint16_t* ids)
{
    // The 1 matches the single line BitSetText returns for an unknown enumeration.
    return KnownRange(enumID) ? SysDB->BinaryBitsCount(static_cast<std::uint16_t>(enumID), bits, Filter(count, ids)) : 1;
}
