/*
 * Shows the explorer's nodes as rows of a QTreeWidget. Each item carries its node's address, and
 * the node refers back through Item. Rebuild walks the nodes and makes or drops items by visible
 * kinds, the nodes' own visibility and the filter. Qt's expansion and selection signals come back
 * to the node and are passed up from it, unless an update bracket is open. A timer drives the
 * registered nodes and rests while none that is due is animating. Item size and arrangement are
 * kept in the settings registry. ForgetNode clears the pointers held to a node.
 */
#include "app/explorer/VuskTreeView.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageForm.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/ExplorerItem.h"
#include "app/explorer/ExplorerItemDelegate.h"
#include "app/explorer/ExplorerStructure.h"
#include "platform/sys/Registry.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr int AnimationInterval = 50;
constexpr std::int32_t TasksTextID = 2007;
constexpr std::int32_t TasksGroupIndex = 99;

const QString StructureValueName = QStringLiteral("TreeStructure");
const QString OlderStructureValueName = QStringLiteral("Structure");

const char* const GroupIndexProperty = "GroupIndex";
const char* const TagProperty = "Tag";

int GroupIndexOf(const QAction* action)
{
    return action->property(GroupIndexProperty).toInt();
}

} // namespace

TVuskTreeView::TVuskTreeView(QWidget* owner) : QTreeWidget(owner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(12);
    setItemDelegate(new TExplorerItemDelegate(this));
    visibleKinds.set(1);
    visibleKinds.set(2);
    root = new TRootNode(this);
    popupMenu = new QMenu(this);
    SetMenuOwnerDrawn(popupMenu, true);
    tasksMenu = new QMenu(CoreText(TasksTextID), popupMenu);
    tasksMenu->menuAction()->setProperty(TagProperty, TasksTextID);
    tasksMenu->menuAction()->setProperty(GroupIndexProperty, TasksGroupIndex);
    SetMenuOwnerDrawn(tasksMenu, true);
    popupMenu->addMenu(tasksMenu);
    SetOwnerDrawHandlers(tasksMenu->menuAction());
    BuildFixedItems();
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ItemExpandedChanged(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { ItemExpandedChanged(item, false); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { CurrentChanged(current); });
    // The big size must be set before the stored one is read, because ReadItemSize changes the
    // size only when it is 1.
    ApplyItemSize(1);
    ReadItemSize();
}

void TVuskTreeView::ApplyItemSize(std::int32_t size)
{
    // Holds neither of the two real sizes while the font and icon size change; the requested size
    // is stored once both are set.
    itemSize = 2;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(size == 0 ? 8 : 9);
    setFont(font);
    const int glyph = size == 0 ? 16 : 20;
    setIconSize(QSize(glyph, glyph));
    itemSize = size;
    imagesChanging = true;
    RepaintVisibleItems();
    imagesChanging = false;
}

void TVuskTreeView::ReadItemSize()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), false))
        return;
    rtl::Variant value;
    // A failed read or a value that is not text leaves a null pointer here, and the size stays as
    // it is.
    const QString* text = ReadRegistryValue(registry, QStringLiteral("ItemsSize"), value) ? value.TryGet<QString>() : nullptr;
    if (text && *text == QStringLiteral("small") && itemSize == 1)
        ApplyItemSize(0);
    registry->CloseKey();
}

void TVuskTreeView::ToggleItemSize()
{
    // The new size shows at once, even when the key below cannot be opened or written; then it
    // simply isn't remembered.
    ApplyItemSize(itemSize == 1 ? 0 : 1);
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        return;
    try {
        registry->WriteString(QStringLiteral("ItemsSize"), itemSize == 1 ? QStringLiteral("big") : QStringLiteral("small"));
    } catch (const sys::ERegistryException&) {
        // A key that takes no writes keeps the size it had.
    }
    registry->CloseKey();
}

void TVuskTreeView::RepaintVisibleItems()
{
    // Inside a bracket nothing is requested, because Qt repaints the widget when the outermost
    // EndUpdate enables updates again.
    if (!IsUpdating())
        viewport()->update();
}

void TVuskTreeView::SetShowAclId(bool show)
{
    showAclId = show;
    RepaintVisibleItems();
}

void TVuskTreeView::SetAlarmSummaryFlag(bool flag)
{
    if (std::exchange(alarmSummary, flag) != flag)
        for (TBaseNode* node : animatedNodes) // what the indicators show depends on the flag
            FollowChange(node);
    RepaintVisibleItems();
}

TVuskTreeView::~TVuskTreeView()
{
    // Set before anything is taken down, so that selection changes and wake-ups caused by the
    // vanishing rows are ignored.
    destroying = true;
    StopAutoScroll();
    animatedNodes.clear();
    animatedIndex.clear();
    changingNodes.clear();
    signallingNodes.clear();
    // With the list of animated nodes now empty this stops the timer, before the nodes themselves
    // are deleted.
    UpdateAnimationTimer();
    delete root;
    root = nullptr;
    FreeCommandItems();
    // The built-in commands' actions go with the widget, after this list.
    for (const auto& [item, update] : updateHandlers)
        disconnect(item, &QObject::destroyed, this, nullptr);
    updateHandlers.clear();
}

TBaseNode* TVuskTreeView::NodeOf(const QTreeWidgetItem* item)
{
    // The address is stored as a plain number and is not checked here, so an item must not outlive
    // its node. An item without the data gives null.
    return item ? reinterpret_cast<TBaseNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TVuskTreeView::BeginUpdate()
{
    // Brackets may nest: only the outermost pair switches painting off and on, so every
    // BeginUpdate needs its EndUpdate. TUpdateBracket keeps the pair together when a scope is left
    // early.
    if (updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TVuskTreeView::EndUpdate()
{
    if (--updateDepth == 0)
        setUpdatesEnabled(true);
}

void TVuskTreeView::SetVisibleKinds(const TKindSet& kinds)
{
    if (kinds == visibleKinds)
        return;
    TBaseNode* selected = NodeOf(currentItem());
    // Nothing is about to lose its selection here, so the remembered hidden selections are left
    // alone.
    if (!selected || kinds.test(static_cast<std::size_t>(selected->Kind))) {
        visibleKinds = kinds;
        Rebuild();
        return;
    }
    hiddenSelections.push_back(selected);
    visibleKinds = kinds;
    Rebuild();
    TBaseNode* reshown = nullptr;
    // Earlier selections whose kind is shown again leave the list, and the one hidden last is
    // selected. Example: node A of kind 1 is selected and the view changes to kind 2, so A is
    // remembered. Then B of kind 2 is selected and the view changes back: B is remembered and A
    // becomes current again.
    std::erase_if(hiddenSelections, [&](TBaseNode* node) {
        if (!kinds.test(static_cast<std::size_t>(node->Kind)))
            return false;
        reshown = node;
        return true;
    });
    if (reshown && reshown->Item)
        setCurrentItem(reshown->Item);
}

void TVuskTreeView::Rebuild()
{
    // The bracket keeps the expansion changes made below from being notified as if the user had
    // made them.
    TUpdateBracket bracket(this);
    SyncItems(root->Children.get(), nullptr);
    QTreeWidgetItem* top = itemAt(0, 0);
    RestoreExpanded(top ? top : topLevelItem(0));
}

// Brings the items of one level in line with the nodes of that level, then goes down into each
// shown node. A node that is not shown loses its item, and its children are not visited.
void TVuskTreeView::SyncItems(TVuskTreeNodes* nodes, QTreeWidgetItem* parentItem)
{
    auto childCount = [&] { return parentItem ? parentItem->childCount() : topLevelItemCount(); };
    auto childAt = [&](int index) -> QTreeWidgetItem* {
        // Past the last item the answer is null, which no existing item equals, so a missing
        // position is never mistaken for a match.
        if (index >= childCount())
            return nullptr;
        return parentItem ? parentItem->child(index) : topLevelItem(index);
    };
    auto indexOf = [&](QTreeWidgetItem* item) {
        return parentItem ? parentItem->indexOfChild(item) : indexOfTopLevelItem(item);
    };
    const TBaseNode* filter = root->Filter();
    // The cursor is the position of the next item expected: finding an item's place again for
    // every node would scan its siblings each time.
    int cursor = 0;
    for (int i = 0; i < nodes->Count(); ++i) {
        TBaseNode* node = nodes->GetNode(i);
        // A filter leaves the filter node, everything below it and its direct parent; a
        // grandparent of the filter node does not pass.
        const bool shown = visibleKinds.test(static_cast<std::size_t>(node->Kind)) && node->IsVisible() &&
                           (!filter || filter == node || node->HasAncestor(filter) || filter->Parent == node);
        if (shown) {
            if (!node->Item) {
                // Inserting at the cursor puts the new item behind the items of the shown nodes
                // before it, so the rows follow the nodes' order.
                node->SetTreeNode(MakeItemAt(node, parentItem, cursor));
                ++cursor;
            } else if (node->Item == childAt(cursor)) {
                ++cursor;
            }
            // Done after the node has its own item, because the children's items are inserted
            // below that one.
            if (node->Children->Count() > 0)
                SyncItems(node->Children.get(), node->Item);
        } else if (node->Item) {
            // Removing an item before the cursor moves the later ones up. With items A, B, C, the
            // cursor at 2 and A going, C is then at 1, so the cursor must become 1. An item at the
            // cursor needs no correction, since the next one slides into its place.
            if (node->Item != childAt(cursor) && indexOf(node->Item) < cursor)
                --cursor;
            node->SetTreeNode(nullptr);
        }
    }
}

// Applies the nodes' remembered Expanded flags to `first`, the siblings after it and everything
// below them; siblings before `first` are not visited.
void TVuskTreeView::RestoreExpanded(QTreeWidgetItem* first)
{
    if (!first)
        return;
    QTreeWidgetItem* parentItem = first->parent();
    const int start = parentItem ? parentItem->indexOfChild(first) : indexOfTopLevelItem(first);
    const int count = parentItem ? parentItem->childCount() : topLevelItemCount();
    for (int i = start; i < count; ++i) {
        QTreeWidgetItem* item = parentItem ? parentItem->child(i) : topLevelItem(i);
        if (item->childCount() == 0)
            continue;
        // The inner levels are set before their parent, so a parent opens with its children
        // already in their final state.
        RestoreExpanded(item->child(0));
        if (TBaseNode* node = NodeOf(item))
            item->setExpanded(node->Expanded);
    }
}

// A node without an item is passed over, but its children are still visited. The Expanded flags
// follow through the signals that the items send.
void TVuskTreeView::SetExpandedRecursive(TBaseNode* node, bool expanded)
{
    if (node->Item)
        node->Item->setExpanded(expanded);
    for (int i = 0; i < node->Children->Count(); ++i)
        SetExpandedRecursive(node->Children->GetNode(i), expanded);
}

namespace {

// One step in the order in which a fully open tree reads from top to bottom: the first child, else
// the next sibling of the node or of its nearest ancestor that has one. After the last node the
// answer is null, so a search does not wrap round.
TBaseNode* ForwardStep(TBaseNode* node)
{
    if (node->Children->Count() > 0)
        return node->Children->GetNode(0);
    for (TBaseNode* at = node; at->Parent; at = at->Parent) {
        const TVuskTreeNodes* siblings = at->Parent->Children.get();
        const int index = siblings->IndexOf(at);
        if (index + 1 < siblings->Count())
            return siblings->GetNode(index + 1);
    }
    return nullptr;
}

// Only A to Z: the callers lower their search text by the locale's rules.
QString AsciiLowerCase(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

// The reverse of ForwardStep. For A with children B and C, followed by its sibling D, the step
// back from D goes to A and then down its last children to C; from B it goes to A.
TBaseNode* BackwardStep(TBaseNode* node)
{
    TBaseNode* parent = node->Parent;
    if (!parent)
        return nullptr;
    const int index = parent->Children->IndexOf(node);
    if (index <= 0)
        return parent->Parent ? parent : nullptr; // the root ends the walk
    TBaseNode* last = parent->Children->GetNode(index - 1);
    while (last->Children->Count() > 0)
        last = last->Children->GetNode(last->Children->Count() - 1);
    return last;
}

} // namespace

// Starts with the node after or before `start`, so repeated calls move on from match to match. The
// text must already be in lower case, as only the captions are lowered here; an empty text matches
// the next visible node that has a caption.
TBaseNode* TVuskTreeView::FindNextNode(TBaseNode* start, bool forward, const QString& text) const
{
    if (!start)
        return nullptr;
    for (TBaseNode* node = forward ? ForwardStep(start) : BackwardStep(start); node;
         node = forward ? ForwardStep(node) : BackwardStep(node)) {
        if (visibleKinds.test(static_cast<std::size_t>(node->Kind)) && node->IsVisible() && !node->Caption.isEmpty() &&
            AsciiLowerCase(node->Caption).contains(text))
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* TVuskTreeView::MakeItem(TBaseNode* node, QTreeWidgetItem* parentItem, QTreeWidgetItem* before)
{
    // Without `before`, or when it is not a child of this parent, the index is -1 and the item
    // goes to the end.
    int at = before ? (parentItem ? parentItem->indexOfChild(before) : indexOfTopLevelItem(before)) : -1;
    if (at < 0)
        at = parentItem ? parentItem->childCount() : topLevelItemCount();
    return MakeItemAt(node, parentItem, at);
}

QTreeWidgetItem* TVuskTreeView::MakeItemAt(TBaseNode* node, QTreeWidgetItem* parentItem, int index)
{
    // Filled before it joins the control, so none of these changes is told to the view.
    auto* item = new TExplorerItem(node->Caption);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    // The view has no edit triggers, so this flag does not let a click open the editor; it allows
    // the program to start editing a caption.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parentItem)
        parentItem->insertChild(index, item);
    else
        insertTopLevelItem(index, item);
    return item;
}

namespace {

void TakeItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
}

// Expansion of an item and its subtree, which taking an item out of the control forgets.
void RememberExpansion(QTreeWidgetItem* item, std::vector<std::pair<QTreeWidgetItem*, bool>>& states)
{
    states.emplace_back(item, item->isExpanded());
    for (int i = 0; i < item->childCount(); ++i)
        RememberExpansion(item->child(i), states);
}

} // namespace

void TVuskTreeView::MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* target, std::int32_t attachMode)
{
    // The range test relies on amAddChild being the lowest attach mode and amInsert the highest; a
    // new mode has to keep to that.
    if (item == target || attachMode < amAddChild || attachMode > amInsert)
        return;
    std::vector<std::pair<QTreeWidgetItem*, bool>> states;
    RememberExpansion(item, states);
    const bool wasCurrent = currentItem() == item;
    // Taking and reinserting an item would otherwise report expansion and selection changes. With
    // the signals blocked, the nodes' flags stay untouched and nobody is notified of a change the
    // user did not make.
    const QSignalBlocker quiet(this);
    TakeItem(this, item);
    // The target's index is looked up after the item has been taken out. Moving row 1 before row 4
    // of the same parent finds the target at 3, and inserting there places the item directly above
    // it.
    if (attachMode == amInsert && target) {
        if (QTreeWidgetItem* parent = target->parent())
            parent->insertChild(parent->indexOfChild(target), item);
        else
            insertTopLevelItem(indexOfTopLevelItem(target), item);
    } else if (attachMode == amAddChildFirst) {
        if (target)
            target->insertChild(0, item);
        else
            insertTopLevelItem(0, item);
    } else if (target) {
        target->addChild(item);
    } else {
        // Without a target the item becomes the last top-level row, also when amInsert was asked
        // for.
        addTopLevelItem(item);
    }
    // Set again once the whole subtree is back in the control, since the expansion belongs to the
    // view and not to the items.
    for (const auto& [moved, expanded] : states)
        moved->setExpanded(expanded);
    if (wasCurrent)
        setCurrentItem(item);
}

QRect TVuskTreeView::TextRect(QTreeWidgetItem* item) const
{
    return visualItemRect(item).adjusted(GlyphSize() + 2, 0, 0, 0);
}

QRect TVuskTreeView::GlyphCell(QTreeWidgetItem* item) const
{
    const QRect text = TextRect(item);
    const int size = GlyphSize();
    // Steps back by what TextRect added: with a row starting at 12 and a glyph size of 20, the
    // text starts at 34 and the glyph cell at 34 - 20 - 2 = 12.
    return QRect(text.left() - size - 2, text.top(), size, size);
}

void TVuskTreeView::RepaintGlyph(QTreeWidgetItem* item)
{
    viewport()->update(GlyphCell(item));
}

bool TVuskTreeView::RowOnScreen(QTreeWidgetItem* item) const
{
    if (!item || item->isHidden() || !isVisible() || window()->isMinimized())
        return false;
    // A row shows only when each of its ancestors is open and not hidden.
    for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        if (parent->isHidden() || !parent->isExpanded())
            return false;
    const auto [first, last] = EndRowsInView();
    // Compares the position in the tree with the end rows, so the rows between them need not be
    // walked. Without a last row the list ends inside the view, and not being above the first row
    // is enough.
    return first && !RowAbove(item, first) && !(last && RowAbove(last, item));
}

std::pair<QTreeWidgetItem*, QTreeWidgetItem*> TVuskTreeView::EndRowsInView() const
{
    // The rows are of one height: the rows at the top and bottom edges come from where they are.
    if (viewport()->rect().isEmpty())
        return {nullptr, nullptr};
    // A null for either end means that no row lies at that edge, as with an empty tree or a list
    // shorter than the view.
    return {itemAt(0, 0), itemAt(0, viewport()->height() - 1)};
}

std::vector<QTreeWidgetItem*> TVuskTreeView::RowsInView() const
{
    std::vector<QTreeWidgetItem*> rows;
    const auto [first, last] = EndRowsInView();
    if (!first)
        return rows;
    if (last) {
        // Upwards, so the top row is reached from the one below it, not looked up.
        for (QTreeWidgetItem* item = last; item; item = item == first ? nullptr : itemAbove(item))
            rows.push_back(item);
        std::reverse(rows.begin(), rows.end());
    } else {
        // The rows end in view: few enough to look any of them up.
        for (QTreeWidgetItem* item = first; item; item = itemBelow(item))
            rows.push_back(item);
    }
    return rows;
}

bool TVuskTreeView::RowAbove(QTreeWidgetItem* row, QTreeWidgetItem* other) const
{
    // A row's numbers among its siblings from the top level down: a parent's shows above its
    // children's, and siblings' in their order.
    const auto path = [this](QTreeWidgetItem* item) {
        std::vector<int> rows;
        for (; item; item = item->parent())
            rows.push_back(indexFromItem(item).row());
        std::reverse(rows.begin(), rows.end());
        return rows;
    };
    // Compared number by number, [2] comes before [2, 0], that before [2, 1], and all of them
    // before [3]. A row is not above itself.
    const std::vector<int> above = path(row);
    const std::vector<int> below = path(other);
    return std::lexicographical_compare(above.begin(), above.end(), below.begin(), below.end());
}

void TVuskTreeView::RepaintItem(QTreeWidgetItem* item)
{
    viewport()->update(visualItemRect(item));
}

void TVuskTreeView::AddAnimated(TBaseNode* node)
{
    // A second registration finds the entry in place and adds nothing, so a node has one place in
    // the list however often it is added.
    if (animatedIndex.try_emplace(node, animatedNodes.size()).second)
        animatedNodes.push_back(node);
    // Must follow the registration, because FollowChange drops nodes that are not in the index.
    FollowChange(node);
    UpdateAnimationTimer();
}

void TVuskTreeView::RemoveAnimated(TBaseNode* node)
{
    // The last entry takes the leaving one's place: a server that goes takes thousands of
    // terminal nodes with it, one at a time.
    if (const auto found = animatedIndex.find(node); found != animatedIndex.end()) {
        const std::size_t place = found->second;
        animatedIndex.erase(found);
        // Removing B from A, B, C, D moves D to place 1, corrects its index entry to 1 and
        // shortens the list. When the last entry itself leaves, there is nothing to move.
        if (place + 1 != animatedNodes.size()) {
            animatedNodes[place] = animatedNodes.back();
            animatedIndex[animatedNodes[place]] = place;
        }
        animatedNodes.pop_back();
    }
    changingNodes.erase(node);
    UpdateAnimationTimer();
}

void TVuskTreeView::FollowChange(TBaseNode* node)
{
    // Keeps changingNodes a subset of the registered nodes: those whose change has to be followed
    // even while their row is out of view.
    if (animatedIndex.count(node) && node->HasChangeOutOfView())
        changingNodes.insert(node);
    else
        changingNodes.erase(node);
}

void TVuskTreeView::SetSignalling(TBaseNode* node, bool on)
{
    if (on)
        signallingNodes.insert(node);
    else
        signallingNodes.erase(node);
}

void TVuskTreeView::UpdateAnimationTimer()
{
    // The tree ticks only while a node animates: an idle station is not woken 20 times a second.
    if (!animatedNodes.empty() && animationTimer == 0) {
        animationTimer = startTimer(AnimationInterval);
    } else if (animatedNodes.empty() && animationTimer != 0) {
        killTimer(animationTimer);
        animationTimer = 0;
    }
}

std::vector<TBaseNode*> TVuskTreeView::DueNodes() const
{
    // These nodes are due wherever their rows are, even with the tree hidden or its window
    // minimized. Rows in view are added after them.
    std::vector<TBaseNode*> due(changingNodes.begin(), changingNodes.end());
    if (!isVisible() || window()->isMinimized())
        return due;
    for (QTreeWidgetItem* item : RowsInView()) {
        TBaseNode* node = NodeOf(item);
        // A node that is already due as changing is left out, so it does not get two ticks in one
        // step.
        if (node && animatedIndex.count(node) && !changingNodes.count(node))
            due.push_back(node);
    }
    return due;
}

bool TVuskTreeView::AnyNodeAnimating() const
{
    const std::vector<TBaseNode*> due = DueNodes();
    return std::any_of(due.begin(), due.end(), [](TBaseNode* node) { return node->IsAnimating(); });
}

void TVuskTreeView::WakeAnimation()
{
    // Needed because AnimationStep stops the timer while nodes are still registered. Whatever can
    // bring an animating row into view has to call this, or the row would stand still.
    if (!destroying && animationTimer == 0 && AnyNodeAnimating())
        animationTimer = startTimer(AnimationInterval);
}

void TVuskTreeView::AnimationStep()
{
    if (animatedNodes.empty())
        return;
    // The kinds' shared routines run before the nodes' ticks, so what they prepare is ready when a
    // node uses it.
    for (std::int32_t kind = 0; kind < 256; ++kind)
        if (auto tick = NodeTypeEntry(kind).TickRoutine)
            tick();
    // A copy of the pointers, which stays whole when a tick adds or removes nodes. Each pointer is
    // looked up in the index before use, so a node that has left is not touched.
    const std::vector<TBaseNode*> due = DueNodes();
    // From the last to the first; a node may leave during a tick (its own or another's).
    for (int i = static_cast<int>(due.size()) - 1; i >= 0; --i)
        if (TBaseNode* node = due[static_cast<std::size_t>(i)]; animatedIndex.count(node))
            node->AnimationTick(i);
    // Registered nodes may all be at rest. The timer then stops and is started again by
    // WakeAnimation or by the next node that registers or leaves.
    if (animationTimer != 0 && !AnyNodeAnimating()) {
        killTimer(animationTimer);
        animationTimer = 0;
    }
}

void TVuskTreeView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the rows first, so that the check after it sees the rows now in view.
    QTreeWidget::scrollContentsBy(dx, dy);
    WakeAnimation(); // rows scrolled into view may have something to show
}

void TVuskTreeView::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    WakeAnimation();
}

void TVuskTreeView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == animationTimer)
        AnimationStep();
    else
        QTreeWidget::timerEvent(event);
}

QAction* TVuskTreeView::MakeCommandItem(const TNodeCommand& command)
{
    QAction* item = nullptr;
    if (!command.OnClick.IsEmpty() || !command.OnUpdate.IsEmpty()) {
        item = new QAction(CoreText(command.CaptionTextID), this);
        // The action is also the connection's context, so the handler goes with it. The lambda
        // holds its own copy of the event and does not depend on `command` living on.
        if (!command.OnClick.IsEmpty())
            connect(item, &QAction::triggered, item, [item, click = command.OnClick] { click(item); });
        if (!command.OnUpdate.IsEmpty())
            SetActionUpdateHandler(item, command.OnUpdate);
    } else {
        item = new QAction(CoreText(command.CaptionTextID), popupMenu);
    }
    item->setProperty(TagProperty, command.CaptionTextID);
    item->setProperty(GroupIndexProperty, command.CommandID % 256);
    SetOwnerDrawHandlers(item);
    QMenu* menu = command.CommandID >= 400 && command.CommandID <= 499 ? tasksMenu : popupMenu;
    const auto existing = menu->actions();
    const auto after = std::find_if(existing.begin(), existing.end(),
                                    [&](QAction* other) { return GroupIndexOf(other) > command.CommandID; });
    menu->insertAction(after == existing.end() ? nullptr : *after, item);
    return item;
}

void TVuskTreeView::SetActionUpdateHandler(QAction* item, const TCommandEvent& update)
{
    updateHandlers[item] = update;
    // Removes the entry when the action is deleted elsewhere, as UpdateCommandItems would
    // otherwise call the handler with a dangling pointer.
    connect(item, &QObject::destroyed, this, [this, item] { updateHandlers.erase(item); });
}

void TVuskTreeView::UpdateCommandItems()
{
    // A handler must not delete its own action: that would erase the entry which this loop is
    // standing on.
    for (const auto& [item, update] : updateHandlers)
        update(item);
}

std::int32_t TVuskTreeView::AppendCommandItem(QAction* item)
{
    commandItems.push_back(item);
    return static_cast<std::int32_t>(commandItems.size()) - 1;
}

void TVuskTreeView::SaveStructure()
{
    // With a filter set or a bracket open nothing is written, and the stored arrangement stays.
    if (root->Filter() || IsUpdating())
        return;
    const QByteArray value = StructureValue(root);
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        return;
    try {
        registry->WriteBinaryData(StructureValueName, value);
    } catch (const sys::ERegistryException&) {
        // A key that takes no writes keeps the arrangement it had.
    }
    registry->CloseKey();
}

void TVuskTreeView::LoadStructure()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        return;
    // Closes the key on each of the early returns below.
    struct TKeyCloser {
        TBrakvelRegistry* registry;
        ~TKeyCloser() { registry->CloseKey(); }
    } closer{registry};
    // When this value exists the older one is not looked at, even if the size turns out too small
    // or the read comes back short.
    if (registry->ValueExists(StructureValueName)) {
        const int size = registry->GetDataSize(StructureValueName);
        if (size <= 2)
            return;
        const QByteArray value = registry->ReadBinaryData(StructureValueName);
        if (value.size() != size)
            return;
        TUpdateBracket bracket(this);
        RestoreStructure(root, value);
        return;
    }
    if (!registry->ValueExists(OlderStructureValueName))
        return;
    const QByteArray older = registry->ReadBinaryData(OlderStructureValueName);
    // SaveStructure opens and closes a key on the same shared registry object, so this one is
    // closed first and opened again afterwards for the delete.
    registry->CloseKey();
    {
        TUpdateBracket bracket(this);
        RestoreOlderStructure(root, older);
    }
    // Stands outside the block above, because SaveStructure does nothing while that bracket is
    // open.
    SaveStructure();
    if (OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        registry->DeleteValue(OlderStructureValueName);
}

// Has to run while the node is still valid as a key in these lists, before its memory can be
// reused. A new member that keeps node pointers needs its clearing here too.
void TVuskTreeView::ForgetNode(TBaseNode* node)
{
    if (popupNode == node)
        popupNode = nullptr;
    std::erase(hiddenSelections, node);
    RemoveAnimated(node);
    signallingNodes.erase(node);
    if (lastToggled == node)
        lastToggled = nullptr;
}

void TVuskTreeView::ItemExpandedChanged(QTreeWidgetItem* item, bool expanded)
{
    TBaseNode* node = NodeOf(item);
    if (!node)
        return;
    lastToggled = node;
    // The flag follows the row inside a bracket as well; just the notification is held back there.
    node->Expanded = expanded;
    if (expanded)
        WakeAnimation(); // the rows it opens may have something to show
    if (!IsUpdating())
        node->Notify(expanded ? TBaseNode::ncExpanded : TBaseNode::ncCollapsed, node, 0, TBaseNode::ndUp);
}

void TVuskTreeView::CurrentChanged(QTreeWidgetItem* item)
{
    TBaseNode* node = NodeOf(item);
    if (destroying || IsUpdating() || !node)
        return;
    node->Notify(TBaseNode::ncSelected, node, 0, TBaseNode::ndUp);
    // An MDI view is not a top-level widget and gets the message from the second loop. Views that
    // are windows of their own were reached by this one and are skipped there, so they do not get
    // it twice.
    for (QWidget* form : QApplication::topLevelWidgets())
        SendFormMessage(form, WM_EXPLORER_REQUEST, SelectionChangedParam, reinterpret_cast<sys::LParam>(node));
    // Every form of the screen follows the tree, the views inside the main window too.
    if (IMainWindowLink* link = MainWindowLink())
        for (QWidget* view : link->MdiChildren())
            if (view->window() != view)
                SendFormMessage(view, WM_EXPLORER_REQUEST, SelectionChangedParam, reinterpret_cast<sys::LParam>(node));
}

void TVuskTreeView::ApplyAltToggle(QMouseEvent* event)
{
    // With Alt held, the whole subtree takes the state the toggled row has just got. The bracket
    // keeps each row opened or shut on the way from sending its own notification.
    if ((event->modifiers() & Qt::AltModifier) && lastToggled) {
        TUpdateBracket bracket(this);
        SetExpandedRecursive(lastToggled, lastToggled->Expanded);
    }
    // Setting the subtree runs ItemExpandedChanged for the rows it changes, which writes
    // lastToggled again. Clearing it last keeps the next mouse event from taking up one of those
    // rows.
    lastToggled = nullptr;
}

void TVuskTreeView::mousePressEvent(QMouseEvent* event)
{
    // The release of the last press may never have come here (a drag of the program's own took
    // it, or a window that opened meanwhile): the control would still be selecting and take this
    // press on an arrow for part of that, leaving the row shut.
    if (state() == DragSelectingState || state() == DraggingState)
        setState(NoState);
    // Forgets toggles made by keyboard or program, so that just a row toggled by this press can
    // take its subtree along.
    lastToggled = nullptr;
    QTreeWidget::mousePressEvent(event);
    ApplyAltToggle(event);
    StartDragOnPress(event);
}

void TVuskTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // Depending on the style, Qt toggles a row on the press or on the release, so both handlers
    // check for Alt. When the press has already dealt with it, lastToggled is null here.
    ApplyAltToggle(event);
}
