#pragma once
#include "devices/tools/BaseToolAppNode.h"

class TDeviceInterfaceItem;

// The explorer node of one peripheral interface of a controller, below the tool's device node;
// its glyph and state number follow the interface's hardware kind. It holds a counted reference
// to its interface, so a node outlives no item it shows.
class TNodeDeviceInterface : public TBaseToolAppNode {
public:
    static constexpr std::int32_t NodeKind = 80;

    TNodeDeviceInterface(TBaseNode* parent, TDeviceInterfaceItem* item, TBaseToolApp* toolApp);
    ~TNodeDeviceInterface() override;

    void UpdateImage() override;
    void SetInterfaceKind(int kind);
    // Shows another item of the same interface (a later pass of the interface list).
    void SetInterfaceItem(TDeviceInterfaceItem* item);

    int InterfaceKind = 0;
    TDeviceInterfaceItem* InterfaceItem = nullptr;
    TBaseToolApp* InterfaceTool = nullptr;
};

// The size of the glyphs of the tools' nodes and lists.
constexpr int ToolGlyphSize = 20;

// The 20 x 20 glyph of an interface's hardware kind.
const char* InterfaceGlyphName(int hardwareType);
