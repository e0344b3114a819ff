#include "localdb/ContentTypes.h"

#include "platform/rtl/Exceptions.h"

#include <string>

namespace {

// The first content type of each class-0 family of four, by size code; sizes 3, 6 and 7 are
// single types.
std::uint8_t IntegerFamily(unsigned size)
{
    switch (size) {
    case 0:
        return 5;
    case 1:
        return 9;
    case 2:
        return 1;
    case 4:
        return 13;
    default:
        return 17;
    }
}

std::uint8_t PlainContentType(unsigned size, bool isSigned, bool hasNaN)
{
    if (size == 3)
        return 21;
    if (size == 6 || size == 7)
        return 22;
    return static_cast<std::uint8_t>(IntegerFamily(size) + (isSigned ? 0 : 2) + (hasNaN ? 1 : 0));
}

} // namespace

std::uint8_t TypedefToContentType(std::uint16_t typedefWord)
{
    const unsigned typeClass = typedefWord >> 8;
    const unsigned size = (typedefWord >> 1) & 7;
    const bool narrow = size == 0 || size == 2;
    switch (typeClass) {
    case 0:
        return PlainContentType(size, (typedefWord & 1) != 0, (typedefWord & 0x10) != 0);
    case 1:
        return narrow ? 34 : 35;
    case 2:
    case 8:
        return 44;
    case 3:
        return 28;
    case 4:
        return 29;
    case 5:
        return 26;
    case 6:
        return 43;
    case 9:
        return 37;
    case 10:
        return 27;
    case 11:
    case 12:
        if (size == 0)
            return 45;
        if (size == 4)
            return 41;
        if (size == 5)
            return 42;
        throw rtl::Exception("Unexpected ptdLinkOut.TypeSpecifier: " + std::to_string(size));
    case 13:
        return size == 0 ? 38 : 39;
    case 14:
        return 40;
    case 15:
        return narrow ? 30 : 31;
    case 16:
        return narrow ? 32 : 33;
    case 17:
        return 23;
    case 18:
        return 46;
    case 19:
        return 47;
    case 20:
        return 36;
    case 21:
        return 48;
    default: // 7 and 22 and above
        return 22;
    }
}

std::uint16_t ContentTypeToTypedefClass(std::uint8_t contentType)
{
    switch (contentType) {
    case 23:
        return 17;
    case 26:
        return 5;
    case 27:
        return 10;
    case 28:
        return 3;
    case 29:
        return 4;
    case 30:
    case 31:
        return 15;
    case 32:
    case 33:
        return 16;
    case 34:
    case 35:
        return 1;
    case 36:
        return 20;
    case 37:
        return 9;
    case 38:
    case 39:
        return 13;
    case 40:
        return 14;
    case 41:
    case 42:
    case 45:
        return 12;
    case 43:
        return 6;
    case 44:
        return 2;
    case 46:
        return 18;
    default: // 24, 25 and everything outside 23..46
        return 0;
    }
}

std::uint8_t ContentTypeToValueKind(std::uint8_t contentType)
{
    if (contentType == 28 || contentType == 29)
        return 3;
    if (contentType >= 30 && contentType <= 33)
        return 4;
    if (contentType == 34 || contentType == 35)
        return 5;
    if ((contentType >= 36 && contentType <= 42) || contentType == 45)
        return 6;
    if (contentType == 43)
        return 7;
    if (contentType == 44)
        return 8;
    if (contentType == 46)
        return 9;
    return 1;
}
