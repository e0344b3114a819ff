#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>

// One kind of control the palette offers: the type its records carry and its caption's text id.
class TPaletteEntry : public rtl::TObject {
public:
    TPaletteEntry(std::int32_t type, std::int32_t textID) : TypeID(type), TextID(textID) {}
    const std::int32_t TypeID;
    const std::int32_t TextID;
};
