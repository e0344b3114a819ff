#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;
class TScadaGroupItem;
struct TGraphEdge;

// One group box of the structure drawing. The node's `Edges` and `Children` only point: the
// records belong to the frame's node and edge lists.
struct TGraphNode {
    TGraphNode(QWidget* host, bool showId) : Host(host), ShowId(showId) {}

    QString Caption;
    std::int32_t GroupId = -1;
    std::vector<TGraphEdge*> Edges;
    std::int32_t Height = 20;
    std::int32_t XOffset = 0;
    QWidget* Host;
    // Grid cell; -1 not placed, column -2 placed by pixel position off the grid.
    std::int32_t Column = -1;
    std::int32_t Row = -1;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TScadaGroupItem* GroupItem = nullptr;
    bool ShowId;
    std::int32_t TextWidth = 0;
    std::int32_t Width = 0;
    bool Clipped = false;
    std::uint32_t Color = 0; // text colour: 0 normal, 0xFF0000 highlighted, 255 marked
    bool IsHub = false;
    std::int32_t Level = 0;
    std::vector<TGraphNode*> Children;
    std::int32_t ParentCount = 1;
    // The placement rule that placed the node; rule 1 keeps it out of same-column side marking.
    std::int32_t PlaceRule = 0;

    // Shows the group; a group without a name shows its id and a blank, so the box is never empty.
    void BindGroup(TScadaGroupItem* group);
    // The caption starts with the group id and a blank.
    void PrefixId();
    bool HasSingleEdge() const { return Edges.size() == 1; }
    bool IsPlaced() const { return Column != -1; }
};
