/*
 * Keeps the explorer's node tree and the control's rows in step. A node owns its child list, the
 * list owns the child nodes, and a node may also point at one row. Plain list edits touch only
 * entries and parents, while InsertNode, MoveNode and the sorts carry the change over to the rows.
 * Notifications climb through the parents to the root, which decides whether to save the
 * structure, or spread down through the children. A table indexed by kind holds the factories of
 * the node classes.
 */
#include "app/explorer/ExplorerNode.h"

#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerItem.h"
#include "app/explorer/VuskTreeView.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <array>
#include <limits>
#include <typeinfo>

namespace {

std::array<TNodeTypeEntry, 256>& NodeTypes()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table.
    static std::array<TNodeTypeEntry, 256> table;
    return table;
}

bool IsRootNode(const TBaseNode* node)
{
    // Compares the exact class: a class derived from TRootNode does not count as the root here.
    return node && typeid(*node) == typeid(TRootNode);
}

// Host groups gather the terminals of one host number; an empty one goes with its last member.
bool IsHostGroupOfLastMember(const TBaseNode* parent)
{
    return parent && parent->Children->Count() == 1 && (parent->Kind == 20 || parent->Kind == 21) &&
           (parent->ID == 999 || parent->ID == 105);
}

} // namespace

// ---- child lists ----

TVuskTreeNodes::TVuskTreeNodes(TBaseNode* owner) : owner(owner) {}

TVuskTreeNodes::~TVuskTreeNodes()
{
    // The entries are moved out and each node loses its parent before it dies, so its destructor
    // does not search the list being destroyed.
    const auto nodes = std::move(entries);
    entries.clear();
    for (TBaseNode* node : nodes) {
        node->SetParent(nullptr);
        delete node;
    }
}

int TVuskTreeNodes::IndexOf(const TBaseNode* node) const
{
    const auto found = std::find(entries.begin(), entries.end(), node);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

TBaseNode* TVuskTreeNodes::First()
{
    // The cursor belongs to the list, so a second walk begun inside the first restarts it for
    // both.
    iteration = 0;
    return Next();
}

TBaseNode* TVuskTreeNodes::Next()
{
    if (iteration >= Count())
        return nullptr;
    return entries[static_cast<std::size_t>(iteration++)];
}

void TVuskTreeNodes::ClearNodes()
{
    while (!entries.empty()) {
        TBaseNode* last = entries.back();
        // Taken out before the delete, so the node's destructor finds no entry of its own to
        // extract.
        entries.pop_back();
        delete last;
    }
}

void TVuskTreeNodes::Insert(int index, TBaseNode* node)
{
    // The index may run from 0 to Count(); the latter appends.
    entries.insert(entries.begin() + index, node);
    node->SetParent(owner);
}

void TVuskTreeNodes::Extract(TBaseNode* node)
{
    // The node is neither deleted nor told: its Parent still names the old owner until SetParent
    // runs.
    const int index = IndexOf(node);
    if (index >= 0)
        entries.erase(entries.begin() + index);
}

void TVuskTreeNodes::Move(int from, int to)
{
    TBaseNode* node = entries[static_cast<std::size_t>(from)];
    entries.erase(entries.begin() + from);
    // The target index counts after the removal: in A, B, C a move from 0 to 2 gives B, C, A.
    entries.insert(entries.begin() + to, node);
}

void TVuskTreeNodes::SortNodes(const std::function<int(TBaseNode*, TBaseNode*)>& compare)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [&](TBaseNode* a, TBaseNode* b) { return compare(a, b) < 0; });
    // Without an owner item or a tree only the entries are sorted.
    QTreeWidgetItem* ownerItem = owner->Item;
    if (!ownerItem || !owner->Tree)
        return;
    // Items of other lists (none in practice) keep their order after ours.
    for (int i = 0; i < ownerItem->childCount(); ++i)
        if (ownerItem->child(i)->type() == TExplorerItem::ItemType)
            static_cast<TExplorerItem*>(ownerItem->child(i))->Rank = std::numeric_limits<int>::max();
    bool inOrder = true;
    int rank = 0;
    for (TBaseNode* node : entries) {
        if (!node->Item || node->Item->type() != TExplorerItem::ItemType)
            continue;
        // Nodes without an item take no rank. If A has none, B gets 0 and C gets 1, the positions
        // their rows should hold below the owner.
        inOrder = inOrder && ownerItem->child(rank) == node->Item;
        static_cast<TExplorerItem*>(node->Item)->Rank = rank++;
    }
    if (inOrder)
        return;
    if (!ownerItem->treeWidget()) {
        // Out of the control nothing keeps state of the items: they are put back in order.
        QList<QTreeWidgetItem*> items = ownerItem->takeChildren();
        std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return *a < *b; });
        ownerItem->addChildren(items);
        return;
    }
    TVuskTreeView::TUpdateBracket bracket(owner->Tree);
    // Qt compares through TExplorerItem::operator<, so the rows take the ranks just given.
    ownerItem->sortChildren(0, Qt::AscendingOrder);
}

int TVuskTreeNodes::InsertNode(TBaseNode* node, TBaseNode* sibling)
{
    int index = IndexOf(node);
    if (index < 0) {
        // A sibling that is null or in another list gives -1, and the node is appended.
        const int at = IndexOf(sibling);
        if (at < 0)
            sibling = nullptr;
        index = at >= 0 ? at : Count();
        Insert(index, node);
    }
    // Also runs for a node already listed. A subtree built before it had a tree thus receives it
    // level by level as the loop below descends.
    node->SetParent(owner);
    TVuskTreeView* tree = node->Tree;
    bool madeItem = false;
    // A row needs a shown owner (or the root), a kind the tree displays and a node that is visible
    // itself.
    if (tree && (owner->Item || IsRootNode(owner)) && tree->VisibleKinds().test(static_cast<std::size_t>(node->Kind)) &&
        node->IsVisible()) {
        QTreeWidgetItem* before = nullptr;
        if (sibling) {
            // The sibling may have no row, so the first later entry with one marks the place: with
            // S hidden and T shown, a node put before S gets its row before T's.
            for (int i = IndexOf(sibling); i < Count() && !before; ++i)
                before = entries[static_cast<std::size_t>(i)]->Item;
        }
        node->SetTreeNode(tree->MakeItem(node, owner->Item, before));
        madeItem = true;
        // An open node whose rows come later opens with its first: the view keeps an item opened
        // while it has no rows as open, yet shows it shut, so the user's first click only shut it.
        if (owner->Expanded && owner->Item && !owner->Item->isExpanded())
            owner->Item->setExpanded(true);
    }
    // The children are listed already, so the call keeps their places and only makes their rows.
    for (int i = 0; i < node->Children->Count(); ++i)
        node->Children->InsertNode(node->Children->GetNode(i), nullptr);
    // A node made open (a record the user left expanded) shows open.
    if (madeItem && node->Expanded && node->Item && node->Item->childCount() > 0)
        node->Item->setExpanded(true);
    return index;
}

std::int32_t TVuskTreeNodes::RemoveNode(TBaseNode* node, bool save)
{
    TBaseNode* parent = node->Parent;
    // Read before anything is deleted, because the parent itself may go below.
    TBaseNode* notified = parent;
    if (IsHostGroupOfLastMember(parent)) {
        notified = parent->Parent;
        // Destroys the group's child list and the node in it. When that is the list running this
        // method, no member may be touched afterwards.
        delete parent;
    } else {
        Extract(node);
        delete node;
    }
    if (!notified)
        return 0;
    // A saving removal sends 0, the only parameter on which the root stores the structure. The
    // subject is the surviving parent, as the node is gone.
    return notified->Notify(TBaseNode::ncStructure, notified, save ? 0 : 1, TBaseNode::ndUp);
}

// ---- nodes ----

TBaseNode::TBaseNode(TBaseNode* parent)
{
    // Sets the parent and tree but does not enter the node in the parent's list; Insert does that.
    // A derived SetParent cannot run yet, which is why NodeClassOf calls it again after
    // construction.
    TBaseNode::SetParent(parent);
    Children = std::make_unique<TVuskTreeNodes>(this);
}

TBaseNode::~TBaseNode()
{
    if (Animated) {
        Animated = false;
        if (Tree)
            Tree->RemoveAnimated(this);
    }
    Commands.clear();
    // Children go before this node's item: Qt deletes child items with their parent, which would
    // leave the child nodes pointing at dead rows.
    Children.reset();
    // The parent's list is already null here when the parent itself is being destroyed.
    if (Parent && Parent->Children)
        Parent->Children->Extract(this);
    if (Item) {
        // Cleared first, so code that runs while Qt removes the row reads no node from it.
        Item->setData(0, Qt::UserRole, QVariant());
        delete Item;
        Item = nullptr;
    }
    if (Tree)
        Tree->ForgetNode(this);
}

bool TBaseNode::CanDo(std::int32_t action)
{
    // Delete, rename, properties and sort are offered only when their handler is set; sorting also
    // needs two children.
    switch (action) {
    case actDelete: return !OnDelete.IsEmpty();
    case actCreate:
    case actAcceptDrop:
    case actDrag:
    case actShowAclId: return true;
    case actRename: return !OnRename.IsEmpty();
    case actProperties: return !OnProperties.IsEmpty();
    case actSort: return !OnSort.IsEmpty() && Children->Count() > 1;
    default: return false;
    }
}

void TBaseNode::SetID(std::int32_t id)
{
    if (ID != id)
        ID = id;
}

void TBaseNode::SetParent(TBaseNode* parent)
{
    Parent = parent;
    // A null parent leaves Tree as it was, so a detached node can still sign off from the tree in
    // its destructor.
    if (!parent)
        return;
    Tree = parent->Tree;
    if (!Tree)
        return;
    // The new tree's list of animated nodes is matched to the flag, which may have been set before
    // there was a tree.
    if (Animated)
        Tree->AddAnimated(this);
    else
        Tree->RemoveAnimated(this);
}

std::int32_t TBaseNode::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    if (direction == ndDown) {
        NotifyChildren(code, subject, param);
        return 0;
    }
    // Each level passes the answer back unchanged, so the caller gets what the root or an
    // overriding ancestor returned; a chain that ends without one gives 0.
    if (direction == ndUp && Parent)
        return Parent->Notify(code, subject, param, ndUp);
    return 0;
}

TNodeCommand* TBaseNode::NewMenuCommand(std::int32_t commandId, std::int32_t captionTextId, TCommandEvent onClick,
                                        TCommandEvent onUpdate)
{
    // The list owns the command through its own pointer, so the returned address stays valid when
    // the vector grows.
    Commands.push_back(std::make_unique<TNodeCommand>(TNodeCommand{commandId, captionTextId, onClick, onUpdate}));
    return Commands.back().get();
}

std::int32_t TBaseNode::AddMenuCommand(std::int32_t commandId, std::int32_t captionTextId, TCommandEvent onClick,
                                       TCommandEvent onUpdate)
{
    const TNodeCommand command{commandId, captionTextId, onClick, onUpdate};
    // Goes straight to the tree's menu and is not kept in Commands; the node must have a tree.
    return Tree->AppendCommandItem(Tree->MakeCommandItem(command));
}

void TBaseNode::SetAnimated(bool on)
{
    if (Animated == on)
        return;
    Animated = on;
    if (!Tree)
        return;
    if (on)
        Tree->AddAnimated(this);
    else
        Tree->RemoveAnimated(this);
}

void TBaseNode::ShownStateChanged()
{
    if (Tree)
        Tree->FollowChange(this);
}

void TBaseNode::MoveNode(TBaseNode* target, std::int32_t attachMode)
{
    if (!target)
        return;
    TVuskTreeNodes* own = Parent ? Parent->Children.get() : nullptr;
    switch (attachMode) {
    case TVuskTreeView::amInsert: {
        TVuskTreeNodes* into = target->Parent ? target->Parent->Children.get() : nullptr;
        if (!into)
            return;
        if (own == into) {
            const int from = own->IndexOf(this);
            // Taking the node out shifts later entries down by one. Moving A before D in A, B, C,
            // D has from 0 and to 3, so to becomes 2 and gives B, C, A, D.
            int to = own->IndexOf(target);
            if (from < to)
                --to;
            own->Move(from, to);
        } else {
            if (own)
                own->Extract(this);
            into->Insert(into->IndexOf(target), this);
        }
        break;
    }
    case TVuskTreeView::amAddChildFirst:
        // Extracted first, so a node already below the target is not listed twice.
        if (own)
            own->Extract(this);
        target->Children->Insert(0, this);
        break;
    case TVuskTreeView::amAddChild:
        if (own)
            own->Extract(this);
        target->Children->Add(this);
        break;
    default: return;
    }
    if (!Tree)
        return;
    // The item follows the node: it goes when the new parent shows none, and it is made again
    // where no shown item marks the place.
    const bool parentShown = Parent && (Parent->Item || IsRootNode(Parent));
    // When inserting, the target is the neighbour and needs a row of its own; otherwise it is the
    // new parent, and the root counts as shown without one.
    const bool targetShown = attachMode == TVuskTreeView::amInsert ? target->Item != nullptr
                                                                   : target->Item || IsRootNode(target);
    if (Item && parentShown && targetShown) {
        Tree->MoveItem(Item, target->Item, attachMode);
        return;
    }
    if (Item)
        SetTreeNode(nullptr);
    if (parentShown)
        Tree->SyncItems(Parent->Children.get(), Parent->Item);
}

bool TBaseNode::SortChildren()
{
    const int count = Children->Count();
    if (count < 2)
        return false;
    // Higher kinds come first, then captions regardless of case: kind 50 stands before kind 8
    // whatever their names.
    auto before = [](TBaseNode* a, TBaseNode* b) {
        if (a->Kind != b->Kind)
            return a->Kind > b->Kind;
        return QString::localeAwareCompare(a->Caption.toLower(), b->Caption.toLower()) < 0;
    };
    bool moved = false;
    for (int i = 0; i < count - 1; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (before(Children->GetNode(j), Children->GetNode(best)))
                best = j;
        if (best == i)
            continue;
        TBaseNode* chosen = Children->GetNode(best);
        TBaseNode* displaced = Children->GetNode(i);
        // The chosen node is moved, not swapped, so those it passes keep their order: b, A, a
        // becomes A, b, a and then A, a, b.
        Children->Move(best, i);
        if (chosen->Item && displaced->Item && Tree)
            Tree->MoveItem(chosen->Item, displaced->Item, TVuskTreeView::amInsert);
        moved = true;
    }
    return moved;
}

void TBaseNode::NotifyChildren(std::int32_t code, TBaseNode* subject, std::int32_t param)
{
    for (int i = 0; i < Children->Count(); ++i)
        Children->GetNode(i)->Notify(code, subject, param, ndDown);
}

void TBaseNode::SetTreeNode(QTreeWidgetItem* item)
{
    if (item == Item)
        return;
    if (item) {
        Item = item;
        item->setText(0, Caption);
        ExpandedChanged();
        ShownStateChanged(); // a row to show it on
        return;
    }
    // Remembered while the row still exists, so InsertNode can open the row again when it is
    // remade.
    Expanded = Item->isExpanded();
    // The children let go of their rows first, since deleting this one would destroy them too.
    for (int i = 0; i < Children->Count(); ++i)
        Children->GetNode(i)->SetTreeNode(nullptr);
    QTreeWidgetItem* old = Item;
    Item = nullptr;
    old->setData(0, Qt::UserRole, QVariant());
    delete old;
    ShownStateChanged();
}

void TBaseNode::SetCaption(const QString& text)
{
    // Equal text still goes on when a text id is set, because the id has to be cleared.
    if (CaptionTextID == 0 && text == Caption)
        return;
    Caption = text;
    CaptionTextID = 0;
    if (Item)
        Item->setText(0, Caption);
}

void TBaseNode::SetCaptionTextID(std::int32_t textId)
{
    if (textId == CaptionTextID)
        return;
    CaptionTextID = textId;
    Caption = CoreText(textId);
    if (Item)
        Item->setText(0, Caption);
}

void TBaseNode::RefreshCaption()
{
    // Reads the text again for an unchanged id, which SetCaptionTextID would skip. An empty result
    // keeps the old caption.
    const QString text = CoreText(CaptionTextID);
    if (text.isEmpty())
        return;
    Caption = text;
    if (Item)
        Item->setText(0, Caption);
}

void TBaseNode::SetState(std::int32_t state)
{
    if (state == StateNumber)
        return;
    StateNumber = state;
    // During an update the state is stored and only the repaint is left out.
    if (Item && Tree && !Tree->IsUpdating())
        Tree->RepaintGlyph(Item);
}

void TBaseNode::Repaint()
{
    if (Item && Tree && !Tree->IsUpdating())
        Tree->RepaintItem(Item);
}

void TBaseNode::Select()
{
    if (Item && Tree)
        Tree->setCurrentItem(Item);
}

void TBaseNode::SetFilter(TBaseNode* filter)
{
    if (filter == Filter() || !Tree)
        return;
    TVuskTreeView::TUpdateBracket bracket(Tree);
    // Rows of the old filter are dropped only when another filter replaces it.
    if (filter && Filter() && Filter()->Item)
        Filter()->SetTreeNode(nullptr);
    // A plain pointer that Filter() reads back; the root does not own the filter.
    Data = reinterpret_cast<std::intptr_t>(filter);
    Tree->Rebuild();
}

bool TBaseNode::HasAncestor(const TBaseNode* other) const
{
    for (const TBaseNode* up = Parent; up; up = up->Parent)
        if (up == other)
            return true;
    return false;
}

bool TBaseNode::HasAncestorOfKind(std::int32_t kind) const
{
    for (const TBaseNode* up = Parent; up; up = up->Parent)
        if (up->Kind == kind)
            return true;
    return false;
}

namespace {

void NumberBelow(TBaseNode* node, const TKindSet& kinds, bool userList, std::int32_t& next)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (kinds.test(static_cast<std::size_t>(child->Kind))) {
            // In a user list a creatable child without the 0x10000 mark is passed over together
            // with everything below it.
            if (userList && !(child->ID & 0x10000))
                continue;
            // Only the low 16 bits are the number: 0x10005 raises next to 6.
            next = std::max(next, (child->ID & 0xFFFF) + 1);
        }
        NumberBelow(child, kinds, userList, next);
    }
}

} // namespace

std::int32_t TBaseNode::NumberChildren(bool userList)
{
    TKindSet kinds;
    GetCreatableKinds(kinds);
    std::int32_t next = 1;
    NumberBelow(this, kinds, userList, next);
    // One above the highest number found, so gaps are not refilled: user ids 0x10003 and 0x10007
    // give 0x10008.
    return userList ? next | 0x10000 : next;
}

// ---- root ----

TRootNode::TRootNode(TVuskTreeView* tree) : TBaseNode(nullptr)
{
    // Notify recognises the root as a subject by this kind.
    Kind = 4;
    Tree = tree;
}

std::int32_t TRootNode::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    if (code == ncCollapsed || code == ncExpanded) {
        if (Tree)
            Tree->SaveStructure();
        return 1;
    }
    if (code == ncStructure) {
        TKindSet kinds;
        GetCreatableKinds(kinds);
        // A change below a node of any other kind is answered with 1 but not saved.
        const bool structural = subject && (subject->Kind == 4 || kinds.test(static_cast<std::size_t>(subject->Kind)));
        if (param == 0 && Tree && !Tree->IsUpdating() && structural)
            Tree->SaveStructure();
        return 1;
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

// ---- node types ----

TNodeTypeEntry* RegisterNodeType(std::int32_t kind, TNodeClass nodeClass, std::int32_t captionTextId)
{
    // The kind must lie in 0 to 255. Registering it again replaces the factory and caption id but
    // leaves TickRoutine.
    TNodeTypeEntry& entry = NodeTypes()[static_cast<std::size_t>(kind)];
    entry.NodeClass = std::move(nodeClass);
    entry.CaptionTextID = captionTextId;
    return &entry;
}

const TNodeTypeEntry& NodeTypeEntry(std::int32_t kind)
{
    return NodeTypes()[static_cast<std::size_t>(kind)];
}

TBaseNode* CreateNodeOfClass(const TNodeClass& nodeClass, TBaseNode* parent)
{
    return nodeClass(parent);
}

void SetSubtreeOpacity(TBaseNode* node, bool full)
{
    // Dimming skips nodes of kind 1 or without a positive state, yet still descends to their
    // children. Full opacity is restored to every node.
    if (full)
        node->Opacity = 255;
    else if (node->StateNumber > 0 && node->Kind != 1)
        node->Opacity = 140;
    for (int i = 0; i < node->Children->Count(); ++i)
        SetSubtreeOpacity(node->Children->GetNode(i), full);
}

TBaseNode* GetSelectedNode(TVuskTreeView* tree)
{
    return tree ? TVuskTreeView::NodeOf(tree->currentItem()) : nullptr;
}
