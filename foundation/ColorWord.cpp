#include "foundation/ColorWord.h"

#include <atomic>

namespace {

std::atomic<IColorValueTable*> registeredTable{nullptr};

} // namespace

void RegisterColorValueTable(IColorValueTable* table)
{
    registeredTable.store(table);
}

void UnregisterColorValueTable(IColorValueTable* table)
{
    registeredTable.compare_exchange_strong(table, nullptr);
}

std::uint16_t PackColor16(rtl::TColor colour)
{
    return static_cast<std::uint16_t>(((colour >> 3) & 0x1F) | ((colour >> 6) & 0x3E0) | ((colour >> 9) & 0x7C00));
}

rtl::TColor UnpackColor16(std::uint16_t word)
{
    if (word & 0x8000) {
        rtl::TColor colour = 0;
        if (IColorValueTable* table = registeredTable.load())
            colour = table->CustomColorOfID(word & 0x7FFF).value_or(colour);
        return colour;
    }
    const rtl::TColor red = (word & 0x1F) << 3;
    const rtl::TColor green = ((word >> 5) & 0x1F) << 3;
    const rtl::TColor blue = ((word >> 10) & 0x1F) << 3;
    return rtl::RGBColor(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(blue));
}

rtl::TColor GetColorValueColor(std::uint32_t id, rtl::TColor defaultColour)
{
    IColorValueTable* table = registeredTable.load();
    return table ? table->CustomColorOfID(id).value_or(defaultColour) : defaultColour;
}

QString GetColorValueName(std::uint16_t word)
{
    IColorValueTable* table = registeredTable.load();
    return table ? table->NameOfColorValue(word).value_or(QString()) : QString();
}
