/*
 * Builds the list of parameter codes and filters it by a selection of numbers, either to fill a
 * pick list or to find a code by its typed name. Both uses take a code list such as
 * EnabledParCodes returns and share the test in Allowed.
 */
#include "apps/strategy/StrategyParCodes.h"

#include "localdb/DefParCode.h"

#include <algorithm>
#include <utility>

namespace {
bool Holds(const std::vector<std::uint16_t>& selection, int number)
{
    return std::find(selection.begin(), selection.end(), number) != selection.end();
}

// The entry 255 + offset admits every code: with offset 1000, entry 1255 admits them all, entry
// 1003 only code 3.
bool Allowed(const std::vector<std::uint16_t>& selection, int offset, std::int32_t code)
{
    return Holds(selection, 255 + offset) || Holds(selection, code + offset);
}
} // namespace

std::vector<TParCodeChoice> EnabledParCodes()
{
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
        // The current code is listed even when the selection does not allow it; FindParCodeByName
        // makes no such exception.
        if (code.Code != currentCode && !Allowed(selection, offset, code.Code))
            continue;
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
