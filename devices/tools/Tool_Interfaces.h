#pragma once
#include "devices/tools/BaseToolAppModule.h"
#include "platform/rtl/Rect.h"

#include <cstdint>
#include <memory>

namespace ui {
class TCanvas;
}
class TDeviceInterfaceItem;
class TNodeFolder;
class TTool_InterfacesModuleItems;

// The module of function 282, the device's interface table: finds the interfaces, shows them
// under an "Interfaces" folder below the tool's node and, when the folder is selected, as the
// tool's list. Its function is registered with a factory that makes none: the controller tool
// finds its interfaces itself.
class TTool_Interfaces : public TBaseToolAppModule {
public:
    static constexpr std::uint16_t FunctionId = 282;
    static constexpr int FolderKind = 5;
    static constexpr int InterfaceKind = 80;
    static constexpr int RowHeight = 48;

    TTool_Interfaces(TBaseToolApp* tool, std::uint16_t id = FunctionId);
    ~TTool_Interfaces() override;

    void Reset() override;
    // One step of the discovery; at the end of a pass the nodes follow the items.
    void Step(bool& idle) override;
    void Run() override {}
    void NodeSelected(TBaseNode* node) override;
    void BuildNodes();
    void DrawInterfaceRow(ui::TCanvas& canvas, void* item, unsigned state, const rtl::TRect& rect);

    TDeviceInterfaceItem* Selected = nullptr;
    bool HasSelection = false;
    std::unique_ptr<TTool_InterfacesModuleItems> Items;
    TNodeFolder* Folder = nullptr;
};

// Enters function 282 in the tool-module registry, with a factory that makes no module.
void RegisterInterfacesModule();
