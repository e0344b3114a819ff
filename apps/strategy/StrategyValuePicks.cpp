/*
 * Builds the entries offered for a point's value and tells from a chosen entry's tag what kind it
 * is. The fill functions append to a list the caller owns, so several can fill one list in turn,
 * and the index put in `selected` counts the entries already there. The code list is passed in, so
 * listing codes and finding one by name can share the result of one database read.
 */
#include "apps/strategy/StrategyValuePicks.h"

#include "apps/strategy/Strategy.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParCode.h"
#include "localdb/SysDB.h"

#include <algorithm>
#include <utility>

namespace {
bool Holds(const std::vector<std::uint16_t>& selection, int number)
{
    return std::find(selection.begin(), selection.end(), number) != selection.end();
}

bool Allowed(const std::vector<std::uint16_t>& selection, int offset, std::int32_t code)
{
    // With offset 1000, code 7 is allowed by an entry 1007 or by the general entry 1255.
    return Holds(selection, 255 + offset) || Holds(selection, code + offset);
}
} // namespace

std::vector<TParCodeChoice> EnabledParCodes()
{
    // Without a definitions database there are no codes to offer.
    if (!SysDB || !SysDB->ParCodes)
        return {};
    std::vector<std::pair<QString, std::int32_t>> listed;
    FillParCodeList(listed, 0);
    std::vector<TParCodeChoice> codes;
    codes.reserve(listed.size());
    for (auto& [name, code] : listed)
        codes.push_back({std::move(name), code});
    return codes;
}

void FillParCodePickList(std::vector<TStrategyPickItem>& items, const std::vector<std::uint16_t>& selection,
                         int offset, int& selected, std::int32_t currentCode, const std::vector<TParCodeChoice>& codes)
{
    for (const TParCodeChoice& code : codes) {
        if (code.Code != currentCode && !Allowed(selection, offset, code.Code))
            continue;
        // An index set earlier, such as by the enumeration items, is kept.
        if (selected == -1 && code.Code == currentCode)
            selected = static_cast<int>(items.size());
        items.push_back({code.Name, strategy_pick::ParCodeTag + static_cast<std::uint32_t>(code.Code)});
    }
}

std::optional<std::int32_t> FindParCodeByName(const std::vector<std::uint16_t>& selection, int offset,
                                              const QString& text, const std::vector<TParCodeChoice>& codes)
{
    for (const TParCodeChoice& code : codes)
        if (Allowed(selection, offset, code.Code) && code.Name.compare(text, Qt::CaseInsensitive) == 0)
            return code.Code;
    return std::nullopt;
}

TValuePickKind ValuePickKind(std::uint32_t tag)
{
    // The shift leaves the three kind bits: 0x40000000 gives 2 and 0x80000000 gives 4.
    switch (tag >> 29) {
    case 1:
        return TValuePickKind::EnumItem;
    case 2:
        // A code tag with nothing in its low 24 bits names no code.
        return (tag & 0xFFFFFF) != 0 ? TValuePickKind::ParCode : TValuePickKind::Other;
    case 3:
    case 4:
        return TValuePickKind::Quantity;
    default:
        return TValuePickKind::Other;
    }
}

void AddUnitPrefixItems(std::uint32_t prefixMask, const QString& unitText, std::uint8_t quantity,
                        std::vector<TStrategyPickItem>& items)
{
    constexpr int FirstPrefix = 10;
    constexpr int NoPrefix = 16;
    for (int i = FirstPrefix; i < 32; ++i) {
        if ((prefixMask & (1u << i)) == 0)
            continue;
        const QChar letter = TValueDisplayFormat::PrefixLetter(i - NoPrefix);
        // A '.' marks an exponent without a letter, which is left out; bit 16 is the unit itself
        // and needs none.
        if (i != NoPrefix && letter == QLatin1Char('.'))
            continue;
        const QString prefix = i == NoPrefix ? QString() : QString(letter);
        // Bit 19 with quantity 5 gives the tag 0x80001305: the bit number in the second byte, the
        // quantity in the lowest.
        items.push_back({QStringLiteral("  ") + prefix + unitText,
                         strategy_pick::PrefixTag + static_cast<std::uint32_t>(i) * 256 + quantity});
    }
}

void FillEnumPickList(std::vector<TStrategyPickItem>& items, const std::vector<TEnumChoice>& enumeration,
                      const std::vector<std::uint16_t>& selection, const TStrategy& strategy, std::int32_t current,
                      int& selected)
{
    for (const TEnumChoice& item : enumeration) {
        if (!selection.empty() && !Holds(selection, item.Id))
            continue;
        // The range check gets a copy, so the item's id and tag stay as they are.
        double id = item.Id;
        if (!strategy.ClampToRange(0, id))
            continue;
        // A match here replaces an earlier selection; without one `selected` is left alone.
        if (item.Id == current)
            selected = static_cast<int>(items.size());
        items.push_back({item.Text, strategy_pick::EnumItemTag + static_cast<std::uint32_t>(item.Id)});
    }
}
