#include "defeditor/nodes/NodeDBTable.h"

#include "defeditor/nodes/EditorNodeKinds.h"
#include "gfx/ResourceImages.h"

TNodeDBTable::TNodeDBTable(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = EditorNodeKind::Table;
    Image = GetResourceImage(QStringLiteral("TREEVIEW_TABLE"), 20, 20);
    SetState(200);
}
