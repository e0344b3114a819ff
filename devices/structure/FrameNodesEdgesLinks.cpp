/*
 * Looks up the links that target one parameter of a group and adds the groups they lead to as
 * children of a graph node, creating nodes and edges as needed.
 */
#include "devices/structure/FrameNodesEdges.h"

#include "client/ScadaGroupsList.h"
#include "localdb/DefParameter.h"

// Text is emptied even on an early return; otherwise it lists the linked group ids, such as
// "12;15;".
void TFrameNodesEdges::AddLinkedChildren(TGraphNode* parent, std::int32_t level, QString& text,
                                         const TDefParameter* parameter, TScadaGroupItem* group)
{
    text.clear();
    if (!parent || !parameter || !group)
        return;
    TScadaGroupsList* list = group->GetGroupsList();
    if (!list)
        return;
    std::uint16_t number = parameter->PN;
    if (group->SegmentFunction() == 0)
        number = static_cast<std::uint16_t>(number + group->ParListOffset);
    std::uint32_t address = group->IndexWord;
    std::int32_t position = -1;
    if (!list->Links.FindByTarget(address, number, position))
        return;
    // Must follow the lookup, which takes the plain pair; the loop compares link targets with the
    // packed one.
    PackLocalLinkAddress(address, number);
    const std::int32_t childLevel = level + 1;
    // Links with the same target have to be adjacent: the run ends at the first different one.
    for (std::int32_t p = position; p < list->Links.Count(); ++p) {
        const TLinkByValue* link = list->Links.GetItem(p);
        if (!link || link->TargetAddress != address || link->TargetParNumber != number)
            break;
        TScadaGroupItem* linked = list->FindGroup(link->Group);
        if (!linked)
            continue;
        text += QString::number(linked->GroupID()) + QLatin1Char(';');
        // A group already in the graph keeps its node and level, which is how a node gets several
        // parents.
        const std::int32_t index = FindNodeIndex(FNodes->Items(), linked);
        TGraphNode* node = index >= 0 ? FNodes->GetNode(index) : nullptr;
        if (!node) {
            auto made = std::make_unique<TGraphNode>(FHost, FShowDetails);
            made->BindGroup(linked);
            made->Level = childLevel;
            node = FNodes->Add(std::move(made));
        }
        parent->Children.push_back(node);
        // Links of a link-class parameter are drawn; the others only tie the structure together.
        if (link->Kind == 0) {
            // An edge found in the opposite direction has another From, so it gets no mark here.
            TGraphEdge* edge = FEdges->FindOrAdd(parent, node);
            edge->Visible = true;
            if (edge->From == parent)
                edge->FromMark = true;
        }
    }
}
