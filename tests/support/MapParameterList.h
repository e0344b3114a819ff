/*
 * Serves lookups by ParID from a map the test fills; access by position or by PN finds nothing,
 * whatever the map holds.
 */
#pragma once
#include "foundation/DefinitionsViews.h"

#include <cstdint>
#include <map>

// Parameter definitions by ParID for groups built by hand; the definitions are not owned.
struct MapParameterList : IParameterList {
    std::map<std::uint32_t, TDefParameter*> defs;

    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(defs.size()); }
    // Null even for an index below Count(), so code that walks the list by position must check
    // each item.
    const TDefParameter* Item(std::int32_t) const override { return nullptr; }
    const TDefParameter* FindByParID(std::uint32_t parId) const override
    {
        const auto it = defs.find(parId);
        return it == defs.end() ? nullptr : it->second;
    }
    const TDefParameter* FindByPN(std::uint16_t) const override { return nullptr; }
};
