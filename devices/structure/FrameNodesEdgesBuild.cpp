// Building the structure of one group: every group reachable through its strategy, reference
// and link parameters becomes a node, every linked pair an edge; the links are listed as text.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/VuskCore.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"

#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <unordered_map>

using bkv::parvalue::TParValue3;

namespace {

// Title line of the listing; its %1 place takes the caption of the group shown.
constexpr std::int32_t StructureOfText = 139432;
constexpr std::int32_t GroupNotFoundText = 139433;
// This class and the two below are compared with `TypeClass()`, while the two strategy classes
// after them are compared with the whole `Class` field.
constexpr std::uint8_t ReferenceClass = 0x0D;
constexpr std::uint8_t LinkInClass = 0x0B;
constexpr std::uint8_t LinkOutClass = 0x0C;
constexpr std::uint16_t StrategyClass = 0x82;
constexpr std::uint16_t UserStrategyClass = 0xA2;
constexpr std::uint32_t StrategyDefinition = 258;
constexpr std::uint32_t UserStrategyDefinition = 762;
// Segment functions whose groups a strategy reaches by way of its points: left out unless asked.
constexpr std::uint16_t PointsFunction = 286;
constexpr std::uint16_t PointsFunction2 = 299;

// The group definition a strategy or reference parameter designates.
std::uint32_t PointedDefinition(const TDefParameter& fields)
{
    if (fields.Class == StrategyClass)
        return StrategyDefinition;
    if (fields.Class == UserStrategyClass)
        return UserStrategyDefinition;
    // Zero means that the parameter names no definition; `ReferencedGroup` and
    // `FindReferencedGroup` test for it before they search.
    return static_cast<std::uint32_t>(fields.FK_EnumID);
}

std::uint16_t Low16(const TParValue3& value)
{
    // Keeps the low 16 bits as the instance number, so 65537 becomes 1, and a value whose low bits
    // are all zero becomes instance 0, which `ByDefinition` treats as no group.
    return static_cast<std::uint16_t>(TParValue3::as_int64(&value));
}

// Tells whether the value has one of the content types that `FindReferencedGroup` takes apart into
// an index word: 36 to 42, or 45.
bool IsReferenceOrLink(const TParValue3& value)
{
    const std::uint8_t type = value.content_type;
    return (type >= 36 && type <= 42) || type == 45;
}

// Whether group `o` holds parameter number `number`.
bool HoldsParNumber(const TScadaGroupItem* o, std::uint16_t number)
{
    // A group whose offset lies above the number is turned down before its parameters are scanned.
    if (!o->DefParameters || o->ParListOffset > number)
        return false;
    for (std::int32_t i = 0; i < o->DefParameters->Count(); ++i) {
        const TDefParameter* def = o->DefParameters->Item(i);
        if (!def)
            continue;
        std::uint16_t pn = def->PN;
        // With segment function 0 the stored `PN` counts from the start of the group's own list,
        // so the offset is added before comparing: offset 100 and `PN` 5 answer to number 105.
        // With other segment functions `PN` is compared as it stands.
        if (o->SegmentFunction() == 0)
            pn = static_cast<std::uint16_t>(pn + o->ParListOffset);
        if (pn == number)
            return true;
    }
    return false;
}

// The walk of one structure: the frame's lists grow while it visits them.
class TStructureWalk {
public:
    TStructureWalk(TFrameNodesEdges& frame, TVuskClient* session) : frame(frame), session(session) {}

    // Collects the children of one node from its group's parameters. Groups met for the first time
    // are appended to the frame's node list, where the loop in `ShowStructure` reaches them later,
    // so the walk needs no recursion and cycles between groups end it normally. A node without a
    // group or parameters adds neither children nor a line.
    void Visit(TGraphNode* n, std::int32_t level)
    {
        // Text and seen ids belong to one parent only; the same group may be a child of several
        // parents and must be listed under each of them.
        childText.clear();
        seen.clear();
        TScadaGroupItem* g = n->GroupItem;
        if (!g || !g->DefParameters)
            return;
        for (std::int32_t i = 0; i < g->DefParameters->Count(); ++i)
            if (const TDefParameter* d = g->DefParameters->Item(i))
                VisitParameter(n, g, d, level);
        KnowNewNodes();
        // Group 12 at level 0 with children 15 and 18 gives "12;0;15;18;". The child text brings
        // its own separators, and a node without children gets no line.
        if (!childText.isEmpty())
            lines += QStringLiteral("%1;%2;").arg(g->GroupID()).arg(level) + childText + QLatin1Char('\n');
    }

    QString lines;

    // Nodes the frame appended since the last look (its linked children) are found by group.
    void KnowNewNodes()
    {
        // `known` marks how far the list has been read, so repeated calls cost only the new nodes.
        // This relies on nodes being appended and never removed or reordered during a walk.
        // `emplace` leaves an existing entry alone, which keeps the first node of a group.
        for (; known < frame.FNodes->Count(); ++known) {
            TGraphNode* node = frame.FNodes->GetNode(known);
            nodeOf.emplace(node->GroupItem, node);
        }
    }

private:
    // Takes one of three routes. A valid strategy or reference value is followed to its group; any
    // other parameter outside the two link classes is asked which groups link to it; a link
    // parameter is followed to its target.
    void VisitParameter(TGraphNode* n, TScadaGroupItem* g, const TDefParameter* d, std::int32_t level)
    {
        const TDefParameter& fields = *d;
        TParValue3 value{};
        // Only strategy and reference parameters are read from the group; the others keep the
        // default value made above.
        if (fields.IsStrategyParameter() || fields.TypeClass() == ReferenceClass)
            value = g->GetParValue(fields.ParID);
        if (TParValue3::is_valid(&value)) {
            // The filter on segment functions applies to strategies alone. A parameter that is
            // also of the reference class goes through the next block too, where `AddLink` drops
            // the group it has already entered.
            if (fields.IsStrategyParameter() && session && session->ParametersClient)
                if (TScadaGroupImpl* impl = ImplementationOf(session->ParametersClient->GetTerminalGroups(g->Terminal),
                                                             PointedDefinition(fields), Low16(value)))
                    if (auto* t = static_cast<TScadaGroupItem*>(impl->GetGroup());
                        t && (frame.FWithSegmentGroups ||
                              (t->SegmentFunction() != PointsFunction && t->SegmentFunction() != PointsFunction2)))
                        AddLink(n, t, level);
            if (fields.TypeClass() == ReferenceClass)
                if (TScadaGroupsList* list = g->GetGroupsList()) {
                    TScadaGroupImpl* impl = ImplementationOf(list, PointedDefinition(fields), Low16(value));
                    // The index gives the group by way of its implementation; where there is none,
                    // the search by the parameter's own type specifier is tried.
                    auto* t = impl ? static_cast<TScadaGroupItem*>(impl->GetGroup()) : ReferencedGroup(d, g, value);
                    if (t)
                        AddLink(n, t, level);
                }
            // A valid value ends the visit even if it led to no group; the link search below is
            // for parameters without one.
            return;
        }
        if (fields.TypeClass() != LinkInClass && fields.TypeClass() != LinkOutClass) {
            QString text;
            KnowNewNodes();
            frame.AddLinkedChildren(n, level, text, d, g);
            childText += text;
            return;
        }
        FollowLinkOut(n, g, fields, level);
    }

    // The group of that definition and instance, as the list's own search finds it: a structure
    // asks the one list many times, so it is indexed once.
    TScadaGroupItem* ByDefinition(TScadaGroupsList* list, std::uint32_t definition, std::uint16_t instance)
    {
        if (!list || instance == 0)
            return nullptr;
        // The index holds one list at a time and is rebuilt when another list is asked for. Groups
        // added to the same list after that are not found, which is acceptable only because a walk
        // lives for a single `ShowStructure` call.
        if (list != indexed) {
            indexed = list;
            byDefinition.clear();
            // Only groups of `Kind` 1 are entered, and of several with the same definition and
            // instance the first in list order stays.
            for (std::int32_t i = 0; i < list->Count(); ++i)
                if (TScadaGroupItem* group = list->GetGroup(i); group->Kind == 1)
                    byDefinition.emplace(DefinitionKey(group->GroupDefID, group->InstanceNumber), group);
        }
        const auto found = byDefinition.find(DefinitionKey(definition, instance));
        return found == byDefinition.end() ? nullptr : found->second;
    }
    TScadaGroupImpl* ImplementationOf(TScadaGroupsList* list, std::uint32_t definition, std::uint16_t instance)
    {
        const TScadaGroupItem* group = ByDefinition(list, definition, instance);
        return group ? group->Implementation : nullptr;
    }
    // `TFrameNodesEdges::FindReferencedGroup`, its search by definition through the index.
    TScadaGroupItem* ReferencedGroup(const TDefParameter* d, TScadaGroupItem* g, const TParValue3& value)
    {
        // Bits 1 to 3 of `Typedef` say how the reference is encoded. Only encoding 0 can use the
        // index; the others, and a missing session or client, are left to the static search, which
        // has its own checks.
        if (((d->Typedef >> 1) & 7) != 0 || !session || !session->ParametersClient)
            return TFrameNodesEdges::FindReferencedGroup(d, session, g, value);
        const std::uint32_t pointed = PointedDefinition(*d);
        return pointed ? ByDefinition(session->ParametersClient->GetTerminalGroups(g->Terminal), pointed, Low16(value))
                       : nullptr;
    }
    static std::uint64_t DefinitionKey(std::uint32_t definition, std::uint16_t instance)
    {
        // The instance fills the low 16 bits and the definition the bits above, so no two pairs
        // share a key: definition 258 with instance 3 gives 16908291.
        return (std::uint64_t{definition} << 16) | instance;
    }

    // Follows a link parameter to the group that holds the target parameter. The link is looked up
    // under this group's id and the parameter's id; without a list or a link the node gains
    // nothing.
    void FollowLinkOut(TGraphNode* n, TScadaGroupItem* g, const TDefParameter& fields, std::int32_t level)
    {
        TScadaGroupsList* list = g->GetGroupsList();
        if (!list)
            return;
        const TLinkByValue* link = list->Links.FindLink(g->GroupID(), fields.ParID);
        if (!link)
            return;
        std::uint32_t address = link->TargetAddress;
        std::uint16_t number = link->TargetParNumber;
        UnpackLocalLinkAddress(address, number);
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            TScadaGroupItem* o = list->GetGroup(i);
            // The upper half of the address must equal the group's segment function, and the group
            // must hold the target number. The first group that passes ends the search, so list
            // order decides between several.
            if (!o || o->SegmentFunction() != (address >> 16) || !HoldsParNumber(o, number))
                continue;
            childText += QString::number(o->GroupID()) + QLatin1Char(';');
            TGraphNode* node = NodeOf(o, level);
            n->Children.push_back(node);
            // The edge is made here because only this route marks its starting end;
            // `JoinMutualChildren` later finds it and adds no second one. If the target already
            // lists this node as a child, that pair is left to `JoinMutualChildren`. A link to the
            // node's own group also ends up there, since the push above has just made the node its
            // own child.
            if (std::find(node->Children.begin(), node->Children.end(), n) == node->Children.end()) {
                TGraphEdge* edge = frame.FEdges->FindOrAdd(n, node);
                edge->Visible = true;
                edge->FromMark = true;
            }
            return;
        }
    }

    // Adds a group as a child once per parent, however many strategy or reference parameters name
    // it.
    void AddLink(TGraphNode* n, TScadaGroupItem* t, std::int32_t level)
    {
        if (std::find(seen.begin(), seen.end(), t->GroupID()) != seen.end())
            return;
        seen.push_back(t->GroupID());
        childText += QString::number(t->GroupID()) + QLatin1Char(';');
        n->Children.push_back(NodeOf(t, level));
    }

    // Returns the group's existing node, or makes one a level below the parent. An existing node
    // keeps its level; as nodes are visited in list order, that is the level at which it was first
    // reached.
    TGraphNode* NodeOf(TScadaGroupItem* group, std::int32_t level)
    {
        KnowNewNodes();
        if (const auto found = nodeOf.find(group); found != nodeOf.end())
            return found->second;
        auto made = std::make_unique<TGraphNode>(frame.FHost, frame.FShowDetails);
        made->BindGroup(group);
        made->Level = level + 1;
        // The new node is not entered in `nodeOf` here; the next `KnowNewNodes` call does it,
        // which is why each lookup starts with that call.
        return frame.FNodes->Add(std::move(made));
    }

    TFrameNodesEdges& frame;
    TVuskClient* session;
    // Ids that `AddLink` has entered for the node being visited.
    std::vector<std::uint32_t> seen;
    QString childText;
    // The first node of each group, as a search of the node list would find it.
    std::unordered_map<const TScadaGroupItem*, TGraphNode*> nodeOf;
    // Count of frame nodes already entered in `nodeOf`.
    std::int32_t known = 0;
    const TScadaGroupsList* indexed = nullptr;
    std::unordered_map<std::uint64_t, TScadaGroupItem*> byDefinition;
};

} // namespace

void TFrameNodesEdges::ShowStructure(TVuskClient* session, TScadaGroupItem* group)
{
    edtStructure->setText(QString());
    FSession = session;
    QString lines;
    if (!session || !group) {
        edtStructure->setText(CoreText(GroupNotFoundText) + QLatin1Char('\n'));
    } else {
        // These pointers lead into the graph that is about to be replaced and would dangle if
        // kept. The layout lists stay null until the new graph is complete.
        FDragNode = nullptr;
        FHotNode = nullptr;
        FLayoutNodes = nullptr;
        FLayoutEdges = nullptr;
        FEdges = std::make_unique<TGraphEdges>();
        FNodes = std::make_unique<TGraphNodes>();
        auto root = std::make_unique<TGraphNode>(FHost, FShowDetails);
        root->BindGroup(group);
        root->Level = 0;
        FNodes->Add(std::move(root));

        TStructureWalk walk(*this, session);
        // Enters the root first, so a group that refers back to it finds this node instead of
        // getting a second one.
        walk.KnowNewNodes();
        std::int32_t level = 0;
        std::int32_t levelEnd = 1;
        // The count is read again on each turn because `Visit` appends nodes. When `i` reaches
        // `levelEnd`, the level above is finished and the nodes present now make up the next one:
        // a root with three children sets `levelEnd` to 4 at `i` = 1, and if those add two more,
        // it becomes 6 at `i` = 4.
        for (std::int32_t i = 0; i < FNodes->Count(); ++i) {
            if (i == levelEnd) {
                ++level;
                levelEnd = FNodes->Count();
            }
            walk.Visit(FNodes->GetNode(i), level);
        }
        lines = walk.lines;
        edtStructure->setVisible(true);
        // Needs the finished child lists, because a mutual pair shows only once both groups have
        // been visited. Captions must be settled before the layout measures them.
        JoinMutualChildren();
        TellEqualCaptionsApart();
        FLayoutNodes = FNodes.get();
        FLayoutEdges = FEdges.get();
        LayoutStructure();
    }
    const QString caption = group ? group->GetCaption() : QString();
    // The title goes in front of whatever the field has received since it was cleared, and the
    // table of links follows.
    edtStructure->setText(CoreText(StructureOfText).arg(caption) + QLatin1Char('\n') + edtStructure->text() +
                          QStringLiteral("Parent;Level;Child(s)\n") + lines + QStringLiteral("end"));
}

void TFrameNodesEdges::TellEqualCaptionsApart()
{
    // Counting is finished before any caption changes, so all nodes of a repeated name are
    // prefixed, the first one included: with three alike, each still finds the count 3. Nodes that
    // show their id already are left out.
    QHash<QString, int> uses;
    for (const TGraphNode* node : FNodes->Items())
        ++uses[node->Caption];
    for (TGraphNode* node : FNodes->Items())
        if (node->GroupItem && !node->ShowId && uses.value(node->Caption) > 1)
            node->PrefixId();
}

void TFrameNodesEdges::JoinMutualChildren()
{
    // The last edge from one node to another, as a search from the end of the edge list finds it.
    std::unordered_map<const TGraphNode*, std::unordered_map<const TGraphNode*, TGraphEdge*>> from;
    // A later edge between the same two nodes overwrites the earlier entry.
    for (TGraphEdge* edge : FEdges->Items())
        from[edge->From][edge->To] = edge;
    const auto find = [&from](const TGraphNode* a, const TGraphNode* b) -> TGraphEdge* {
        const auto row = from.find(a);
        if (row == from.end())
            return nullptr;
        const auto cell = row->second.find(b);
        return cell == row->second.end() ? nullptr : cell->second;
    };
    for (TGraphNode* a : FNodes->Items()) {
        for (TGraphNode*& c : a->Children) {
            // An edge from the child back to this node means the pair is joined already. If A and
            // B hold each other, A makes the edge A to B; at B that edge is found and marked, and
            // A leaves B's children.
            if (TGraphEdge* back = find(c, a)) {
                back->FromMark = true;
                c = nullptr;
                continue;
            }
            TGraphEdge* edge = find(a, c);
            if (!edge) {
                edge = FEdges->Add(std::make_unique<TGraphEdge>(a, c));
                // Recorded at once, so that the child's own turn finds this edge as its way back.
                from[a][c] = edge;
            }
            edge->Visible = true;
        }
        // Dropped entries are only nulled inside the loop, since erasing there would upset the
        // iteration.
        a->Children.erase(std::remove(a->Children.begin(), a->Children.end(), nullptr), a->Children.end());
    }
}

TScadaGroupItem* TFrameNodesEdges::FindReferencedGroup(const TDefParameter* definition, TVuskClient* session,
                                                       TScadaGroupItem* group, const TParValue3& value)
{
    if (!definition || !session || !session->ParametersClient || !group)
        return nullptr;
    const TDefParameter& fields = *definition;
    // Specifier 0 searches by definition and instance, 1 and 4 by an index word; any other finds
    // nothing. A `Typedef` of 8, for instance, gives specifier 4.
    const unsigned specifier = (fields.Typedef >> 1) & 7;
    if (specifier == 0) {
        const std::uint32_t pointed = PointedDefinition(fields);
        return pointed ? session->ParametersClient->FindGroupByDefinition(group->Terminal, pointed, Low16(value))
                       : nullptr;
    }
    if ((specifier != 1 && specifier != 4) || !IsReferenceOrLink(value))
        return nullptr;
    const std::uint16_t number = TParValue3::ref_number(&value);
    if (number == 0)
        return nullptr;
    // Puts the high byte in bits 24 to 31, the low byte in bits 16 to 23 and the number, counted
    // from 1, less one in the rest: bytes 1 and 2 with number 5 give 0x01020004.
    const std::uint32_t index = (std::uint32_t{TParValue3::ref_high_byte(&value)} << 24) |
                                (std::uint32_t{TParValue3::ref_low_byte(&value)} << 16) |
                                static_cast<std::uint16_t>(number - 1);
    // Both bytes 0 with number 1 give index 0, which counts as no reference.
    return index ? session->ParametersClient->FindGroupByIndex(group->Terminal, index) : nullptr;
}
