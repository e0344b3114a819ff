#pragma once
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TStrategy;

// What the strategy grid offers for a point's value: enumeration items, and the parameter codes a
// value may hold instead of a number. A selection list allows code c when it holds c + offset,
// and every code when it holds 255 + offset (offset 1000 for variant values, else 0).

struct TParCodeChoice {
    QString Name;
    std::int32_t Code = 0;
};

struct TStrategyPickItem {
    QString Text;
    std::uint32_t Tag = 0;
};

struct TEnumChoice {
    QString Text;
    std::int32_t Id = 0;
};

// An item's tag: its kind in the top three bits, its number below.
namespace strategy_pick {
constexpr std::uint32_t EnumItemTag = 0x20000000;
constexpr std::uint32_t ParCodeTag = 0x40000000;
constexpr std::uint32_t QuantityTag = 0x60000000;
constexpr std::uint32_t PrefixTag = 0x80000000;
} // namespace strategy_pick

enum class TValuePickKind { Other, EnumItem, ParCode, Quantity };

// Quantity and unit-prefix items both choose a quantity (the tag's low byte).
TValuePickKind ValuePickKind(std::uint32_t tag);

// Appends the enumeration items an enumerated strategy may switch to: those of the selection
// list when it names any, and only within the strategy's range; the item numbered `current`
// (the point's value as a whole number) becomes `selected`.
void FillEnumPickList(std::vector<TStrategyPickItem>& items, const std::vector<TEnumChoice>& enumeration,
                      const std::vector<std::uint16_t>& selection, const TStrategy& strategy, std::int32_t current,
                      int& selected);

// Appends an item per decimal prefix that `prefixMask` allows (bit i: ten to the power i - 16),
// from micro up: two blanks, the prefix letter (none for the unit itself) and the unit text.
void AddUnitPrefixItems(std::uint32_t prefixMask, const QString& unitText, std::uint8_t quantity,
                        std::vector<TStrategyPickItem>& items);

// The enabled parameter codes of the definitions database, in table order.
std::vector<TParCodeChoice> EnabledParCodes();

// Appends an item for every code that is allowed or is `currentCode`; `selected`, when still -1,
// becomes the index of the current code's item.
void FillParCodePickList(std::vector<TStrategyPickItem>& items, const std::vector<std::uint16_t>& selection,
                         int offset, int& selected, std::int32_t currentCode, const std::vector<TParCodeChoice>& codes);

// The first allowed code named `text`, in any letter case.
std::optional<std::int32_t> FindParCodeByName(const std::vector<std::uint16_t>& selection, int offset,
                                              const QString& text, const std::vector<TParCodeChoice>& codes);

// The NaN code a value holding parameter code `code` carries, and back.
constexpr std::uint32_t NanCodeOfParCode(std::int32_t code) { return static_cast<std::uint32_t>(34 - code); }
constexpr std::int32_t ParCodeOfNanCode(std::uint32_t nanCode) { return 34 - static_cast<std::int32_t>(nanCode); }
