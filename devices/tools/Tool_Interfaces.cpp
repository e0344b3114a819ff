/*
 * Runs the interface discovery step by step and, when a pass is complete, brings the tree nodes
 * below the folder in line with the items found. Nodes and items are matched by bus number, so a
 * node whose interface is still there survives a new pass. Selecting an interface node records its
 * item; selecting the folder makes the item list the tool's view, with this module drawing the
 * rows. A reset starts another pass but leaves the nodes standing until that pass ends.
 */
#include "devices/tools/Tool_Interfaces.h"

#include "app/core/MessageForm.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/VuskTreeView.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolInterfacesModuleItems.h"
#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr std::int32_t FolderText = 5015;
constexpr unsigned CaptionFlags = ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX;

} // namespace

TTool_Interfaces::TTool_Interfaces(TBaseToolApp* tool, std::uint16_t id) : TBaseToolAppModule(tool, id)
{
    NodeKinds.set(FolderKind);
    NodeKinds.set(InterfaceKind);
    Items = std::make_unique<TTool_InterfacesModuleItems>(tool);
    if (tool)
        tool->NodeKinds |= NodeKinds;
}

// The folder goes before the items, because the interface nodes were built with pointers to them.
TTool_Interfaces::~TTool_Interfaces()
{
    delete Folder;
    Folder = nullptr;
    Items.reset();
}

void TTool_Interfaces::Reset()
{
    Ready = false;
    Items->State = 0;
    Items->Empty();
}

void TTool_Interfaces::Step(bool& idle)
{
    // After a finished pass the idle flag is left as the caller set it; until then, the finishing
    // step included, it is cleared to ask for more steps.
    if (Ready)
        return;
    if (Items->Step()) {
        BuildNodes();
        Ready = true;
    }
    idle = false;
}

void TTool_Interfaces::BuildNodes()
{
    TBaseNode* toolNode = ToolApp ? ToolApp->Node : nullptr;
    // The folder is made once and reused by later passes.
    if (!Folder) {
        if (!toolNode)
            return;
        Folder = new TNodeFolder(toolNode);
        Folder->SetCaption(VuskCore ? VuskCore->GetText(FolderText) : QString());
        toolNode->Children->InsertNode(Folder, nullptr);
    }
    // Starts with all the folder's interface nodes and loses each one that still has an item; what
    // remains is deleted. With nodes 1, 2, 3 and items 2, 3, 4, nodes 2 and 3 stay, 4 is made and
    // 1 goes.
    TNodeList left;
    FindNodesOfKind(Folder, left, InterfaceKind, false);
    // Lives to the end of the method, so the insertions and the deletions fall into one bracket.
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (Folder->Tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(Folder->Tree);
    for (int i = 0; i < Items->Count(); ++i) {
        TDeviceInterfaceItem* item = Items->Item(i);
        const auto kept = std::find_if(left.begin(), left.end(), [&](TBaseNode* n) { return n->ID == static_cast<std::int32_t>(item->BusNo()); });
        if (kept != left.end()) {
            left.erase(kept);
            continue;
        }
        auto* node = new TNodeDeviceInterface(Folder, item, ToolApp);
        node->InterfaceTool = ToolApp;
        // The bus number is the key by which the next pass recognizes the node.
        node->SetID(static_cast<std::int32_t>(item->BusNo()));
        Folder->Children->InsertNode(node, nullptr);
    }
    // Interfaces no longer found.
    for (TBaseNode* node : left)
        delete node;
}

// Nodes of other kinds, and a folder that is not this module's, change nothing and send no
// message.
void TTool_Interfaces::NodeSelected(TBaseNode* node)
{
    if (!node)
        return;
    if (node->Kind == InterfaceKind) {
        auto* interfaceNode = dynamic_cast<TNodeDeviceInterface*>(node);
        Selected = interfaceNode ? interfaceNode->InterfaceItem : nullptr;
        HasSelection = true;
    } else if (node->Kind == FolderKind && node == Folder) {
        Selected = nullptr;
        HasSelection = false;
        ToolApp->ViewKind = TBaseToolApp::ViewKindList;
        // The tool gets a bare pointer and a callback bound to this module, so both are good only
        // while the module lives.
        ToolApp->ViewList = Items.get();
        ToolApp->OnDrawViewItem = TBaseToolApp::TDrawViewItemEvent(this, &TTool_Interfaces::DrawInterfaceRow);
        ToolApp->ViewItemHeight = RowHeight;
    } else {
        return;
    }
    QWidget* host = ToolApp->HostContainer;
    if (host && host->parentWidget())
        SendFormMessage(host->parentWidget(), sys::WM_APP + 402, 2001, 0);
}

void TTool_Interfaces::DrawInterfaceRow(ui::TCanvas& canvas, void* item, unsigned, const rtl::TRect& rect)
{
    // The pointer must have been a `TObject*` when it became `void*`. It is cast back to that
    // first, since a dynamic cast cannot start from `void*`.
    const auto* row = dynamic_cast<const TDeviceInterfaceItem*>(static_cast<rtl::TObject*>(item));
    if (!row)
        return;
    const QImage* glyph = GetResourceImage(QLatin1String(InterfaceGlyphName(row->HardwareType)), ToolGlyphSize, ToolGlyphSize);
    if (glyph)
        DrawImageWithAlpha(canvas.Painter(), glyph, {rect.Left + 3, rect.Top + 6, rect.Left + 23, rect.Top + 26}, 0, 0,
                           glyph->width(), glyph->height(), 255);
    rtl::TRect caption{rect.Left + 26, rect.Top, rect.Right - 3, rect.Bottom};
    canvas.DrawText(GetInterfaceCaption(*row), caption, CaptionFlags);
    // Two columns of three lines, 12 pixels apart: in a row from 0 to 300 they start at x 100 and
    // 228.
    const struct {
        int x, y;
        const char* label;
        std::uint32_t value;
    } fields[] = {
        {rect.Right - 200, rect.Top, "BusNo:", row->BusNo()},
        {rect.Right - 200, rect.Top + 12, "HardwareNo:", row->HardwareNo},
        {rect.Right - 200, rect.Top + 24, "HardwareType:", row->HardwareType},
        {rect.Right - 72, rect.Top, "LabelID:", row->LabelID},
        {rect.Right - 72, rect.Top + 12, "Type:", row->InterfaceType},
        {rect.Right - 72, rect.Top + 24, "ListIndex:", row->ListIndex},
    };
    for (const auto& f : fields)
        canvas.TextOut(f.x, f.y, QLatin1String(f.label) + QString::number(f.value));
}

void RegisterInterfacesModule()
{
    // The return type is spelled out because a bare `nullptr` would make it `std::nullptr_t`.
    TBaseToolApp::RegisterToolModule(TTool_Interfaces::FunctionId,
                                     [](TBaseToolApp*, std::uint16_t) -> TBaseToolAppModule* { return nullptr; });
}
