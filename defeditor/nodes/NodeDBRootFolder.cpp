#include "defeditor/nodes/NodeDBRootFolder.h"

#include "app/core/SettingsRegistry.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/nodes/DefinitionNodeDrops.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/Variant.h"

namespace {
constexpr std::int32_t EditorFormID = 22;
}

QString ExpandedNodeSetting(std::int32_t id)
{
    return QStringLiteral("ExpandedNode") + QString::number(id);
}

TNodeDBRootFolder::TNodeDBRootFolder(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = EditorNodeKind::RootFolder;
    Image = GetResourceImage(QStringLiteral("TREEVIEW_DATABASE"), 20, 20);
    SetState(260);
}

void TNodeDBRootFolder::SetID(std::int32_t id)
{
    TBaseNode::SetID(id);
    rtl::Variant expanded;
    if (ReadFormSetting(EditorFormID, ExpandedNodeSetting(id), expanded))
        Expanded = expanded.AsBool();
}

std::int32_t TNodeDBRootFolder::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    if (code == ncCollapsed || code == ncExpanded) {
        if (subject == this)
            WriteFormSetting(EditorFormID, ExpandedNodeSetting(ID), Expanded);
        return 1;
    }
    if (code == ncStructure && param == 0 && !(Tree && Tree->IsUpdating()) && OnNodeChanged) {
        OnNodeChanged(this);
        return 1;
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

bool TNodeDBRootFolder::CanAcceptChild(TBaseNode* dragged)
{
    return DropDefinitionNode(this, dragged);
}

void TNodeDBRootFolder::AdjustAccept(TBaseNode* dragged, bool& accept)
{
    DragOverDefinitionNode(this, dragged, accept);
}
