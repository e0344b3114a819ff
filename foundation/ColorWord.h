#pragma once
#include "platform/rtl/Color.h"

#include <QString>
#include <cstdint>
#include <optional>

// The 16-bit colour word of colour parameters: with bit 15 clear it packs the top five bits of
// red (bits 0-4), green (5-9) and blue (10-14); with bit 15 set, bits 0-14 are the id of a palette
// entry in the colour-value table of the local definitions database.

// What the colour helpers need of that table. The table registers itself when it is created and
// clears its registration when it goes, so no lookup reaches a destroyed table.
class IColorValueTable {
public:
    virtual ~IColorValueTable() = default;
    // The custom colour of the record whose ColorValueID equals `id`.
    virtual std::optional<rtl::TColor> CustomColorOfID(std::uint32_t id) const = 0;
    // The display name of the record whose ColorValue equals `word`.
    virtual std::optional<QString> NameOfColorValue(std::uint16_t word) const = 0;
};

// Makes `table` the process-wide colour-value table (null: none).
void RegisterColorValueTable(IColorValueTable* table);
// Clears the registration when `table` is the registered one.
void UnregisterColorValueTable(IColorValueTable* table);

std::uint16_t PackColor16(rtl::TColor colour);
// A palette word gives the palette entry's colour, black when no table holds it.
rtl::TColor UnpackColor16(std::uint16_t word);

rtl::TColor GetColorValueColor(std::uint32_t id, rtl::TColor defaultColour);
QString GetColorValueName(std::uint16_t word);
