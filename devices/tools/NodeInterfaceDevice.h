#pragma once
#include "devices/tools/BaseToolAppNode.h"

// The explorer node of a device behind a controller's interface (kind 81); it works through the
// tool of the interface node above it.
class TNodeInterfaceDevice : public TBaseToolAppNode {
public:
    static constexpr std::int32_t NodeKind = 81;

    explicit TNodeInterfaceDevice(TBaseNode* parent);
};
