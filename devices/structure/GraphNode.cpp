/*
 * Fills a node's id and caption from its group.
 */
#include "devices/structure/GraphNode.h"

#include "client/ScadaGroupsList.h"

void TGraphNode::BindGroup(TScadaGroupItem* group)
{
    GroupItem = group;
    // Without a group, the earlier id and caption stay.
    if (!group)
        return;
    GroupId = static_cast<std::int32_t>(group->GroupID());
    Caption = group->GetCaption();
    if (ShowId || Caption.trimmed().isEmpty())
        PrefixId();
}

// Each call adds another prefix.
void TGraphNode::PrefixId()
{
    Caption = QString::number(GroupId) + QLatin1Char(' ') + Caption;
}
