/*
 * Serves fixed parameter definitions through the lookups of IParameterList. It owns them in the
 * public `items`, so a test can turn one into another kind before it builds a structure. Lookups
 * hand out plain pointers, so the list must outlive their users.
 */
#pragma once
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"

#include <cstdint>
#include <memory>
#include <vector>

// A definition list of two reference parameters (1 and 2) to groups of definition `referenced`,
// shared by every group of a synthetic terminal.
class TwoReferenceParameters : public IParameterList {
public:
    explicit TwoReferenceParameters(std::uint32_t referenced)
    {
        for (std::uint32_t parId : {1u, 2u}) {
            auto parameter = std::make_unique<TDefParameter>();
            parameter->PN = static_cast<std::uint16_t>(parId);
            parameter->ParID = parId;
            parameter->Typedef = 0x0D00;
            parameter->FK_EnumID = referenced;
            items.push_back(std::move(parameter));
        }
    }
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)].get(); }
    // parId must be 1 or 2: ids begin at 1 and positions at 0, so id 2 gives items[1].
    const TDefParameter* FindByParID(std::uint32_t parId) const override { return items[parId - 1].get(); }
    const TDefParameter* FindByPN(std::uint16_t pn) const override { return items[pn - 1u].get(); }

    std::vector<std::unique_ptr<TDefParameter>> items;
};
