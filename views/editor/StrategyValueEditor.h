#pragma once
#include "model/ParValue3.h"

#include <cstdint>

class TImplScadaGroupItem;

// What the value editor asks of the implementation of a strategy group (group definition 258)
// when it makes a strategy for the parameters it edits. The strategy implementation provides it;
// the editor reaches it through the group implementation that the registry makes.
class IStrategyValueEditor {
public:
    static constexpr std::int32_t InitialKind = 1;

    virtual ~IStrategyValueEditor() = default;
    // Binds the strategy to the terminal and the group of the parameter it takes over.
    virtual void BindSource(std::uint32_t terminal, TImplScadaGroupItem* source, std::int32_t kind) = 0;
    // A valid value becomes the strategy's value.
    virtual void SetStrategyValue(const bkv::parvalue::TParValue3& value) = 0;
};
