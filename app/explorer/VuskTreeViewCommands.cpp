// The explorer's popup menu, its built-in commands, node creation and deletion, label editing and
// the keyboard and mouse shortcuts.
#include "app/explorer/VuskTreeView.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageForm.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerCodes.h"
#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

namespace {

// Sent as the wParam of WM_EXPLORER_REQUEST with the node's address as lParam; the message carries
// that address as a plain number, so a receiver has to cast it back to TBaseNode*.
constexpr std::uintptr_t AddCommandsParam = 210;

// The menu is only the parent that owns the line; the caller still has to insert it at the wanted
// place.
QAction* Separator(QMenu* menu, int groupIndex)
{
    auto* line = new QAction(menu);
    line->setSeparator(true);
    line->setProperty("GroupIndex", groupIndex);
    return line;
}

} // namespace

void TVuskTreeView::MenuItemDraw(QAction* item, QPainter& canvas, const QRect& rect, bool selected)
{
    ui::TCanvas plain(canvas);
    // The highlight is dark: its text is light, never the colour of the highlight.
    plain.Font.Color = selected ? rtl::clWhite : rtl::clMenuText;
    // QRect::right() and bottom() name the last pixel inside, while TRect takes the edge after it:
    // a row with left 0 and width 100 has right() 99 and passes 100.
    DrawMenuItemPlain(item, plain, rtl::TRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1),
                      selected);
    if (item && item->menu()) {
        // The arrow is a triangle pointing right: with right() 199 and a middle of 10 its corners
        // are (191, 6), (195, 10) and (191, 14), which leaves 4 pixels to the edge.
        const int x = rect.right() - 8;
        const int y = rect.center().y();
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(selected ? QColor(Qt::white) : QColor(Qt::black));
        canvas.drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)}));
    }
}

void TVuskTreeView::MenuItemMeasure(QAction* item, int& width, int& height)
{
    MeasureMenuItem(item, nullptr, width, height);
}

void TVuskTreeView::SetOwnerDrawHandlers(QAction* item)
{
    SetMenuItemDrawHandler(item, &TVuskTreeView::MenuItemDraw);
    SetMenuItemMeasureHandler(item, &TVuskTreeView::MenuItemMeasure);
}

void TVuskTreeView::BuildFixedItems()
{
    // Binds click and update methods to this tree; a null method pointer becomes an empty event
    // instead of a bound one.
    auto command = [this](std::int32_t id, std::int32_t textId, void (TVuskTreeView::*click)(QAction*),
                          void (TVuskTreeView::*update)(QAction*)) {
        return MakeCommandItem(TNodeCommand{id, textId, click ? TCommandEvent(this, click) : TCommandEvent(),
                                            update ? TCommandEvent(this, update) : TCommandEvent()});
    };
    popupMenu->addAction(Separator(popupMenu, 100));
    newMenu = new QMenu(CoreText(2017), popupMenu);
    // Tag keeps the text id of the caption, from which RetranslatePopupMenu sets the text again
    // after a change of language.
    newMenu->menuAction()->setProperty("Tag", 2017);
    newMenu->menuAction()->setProperty("GroupIndex", 100);
    SetMenuOwnerDrawn(newMenu, true);
    popupMenu->addMenu(newMenu);
    SetOwnerDrawHandlers(newMenu->menuAction());
    command(101, 2016, &TVuskTreeView::RenameClick, &TVuskTreeView::RenameUpdate);
    command(102, 2018, &TVuskTreeView::DeleteClick, &TVuskTreeView::DeleteUpdate);
    QAction* sort = command(102, 2028, &TVuskTreeView::SortByNameClick, &TVuskTreeView::SortUpdate);
    const auto items = popupMenu->actions();
    // Puts the line directly after the sort item. When that item is last, value() returns null for
    // the index past the end, and insertAction with a null position appends.
    popupMenu->insertAction(items.value(items.indexOf(sort) + 1), Separator(popupMenu, 102));
    QAction* large = command(110, 2010, &TVuskTreeView::LargeItemsClick, &TVuskTreeView::LargeItemsUpdate);
    large->setCheckable(true);
    large->setChecked(true);
    QAction* acl = command(111, 2042, &TVuskTreeView::ShowAclIdClick, &TVuskTreeView::ShowAclIdUpdate);
    acl->setCheckable(true);
    acl->setChecked(true);
    popupMenu->insertAction(nullptr, Separator(popupMenu, 119));
    command(120, 2011, &TVuskTreeView::PropertiesClick, &TVuskTreeView::PropertiesUpdate);
}

void TVuskTreeView::RenameClick(QAction*)
{
    if (popupNode && !popupNode->OnRename.IsEmpty() && popupNode->Item)
        editItem(popupNode->Item);
}

void TVuskTreeView::RenameUpdate(QAction* item)
{
    item->setEnabled(popupNode && popupNode->CanDo(TBaseNode::actRename));
}

void TVuskTreeView::DeleteClick(QAction*)
{
    DeleteNode(popupNode, true);
}

void TVuskTreeView::DeleteUpdate(QAction* item)
{
    item->setEnabled(popupNode && popupNode->CanDo(TBaseNode::actDelete));
}

void TVuskTreeView::SortByNameClick(QAction*)
{
    if (!popupNode || popupNode->OnSort.IsEmpty())
        return;
    // The bracket closes before Notify runs, so the structure change is reported only after the
    // sorted items are up to date, and not at all when the order stayed the same.
    bool changed = false;
    {
        TUpdateBracket bracket(this);
        changed = popupNode->SortChildren();
    }
    if (changed)
        popupNode->Notify(TBaseNode::ncStructure, popupNode, 0, TBaseNode::ndUp);
}

void TVuskTreeView::SortUpdate(QAction* item)
{
    item->setVisible(popupNode && popupNode->CanDo(TBaseNode::actSort));
}

void TVuskTreeView::LargeItemsClick(QAction*)
{
    ToggleItemSize();
}

void TVuskTreeView::LargeItemsUpdate(QAction* item)
{
    item->setChecked(itemSize == 1);
}

void TVuskTreeView::ShowAclIdClick(QAction*)
{
    showAclId = !showAclId;
    viewport()->update();
}

void TVuskTreeView::ShowAclIdUpdate(QAction* item)
{
    item->setChecked(showAclId);
    item->setVisible(popupNode && popupNode->CanDo(TBaseNode::actShowAclId));
}

void TVuskTreeView::PropertiesClick(QAction*)
{
    if (popupNode && !popupNode->OnProperties.IsEmpty())
        popupNode->OnProperties();
}

void TVuskTreeView::PropertiesUpdate(QAction* item)
{
    item->setEnabled(popupNode && popupNode->CanDo(TBaseNode::actProperties));
}

void TVuskTreeView::FreeCommandItems()
{
    for (QAction* item : commandItems)
        delete item;
    commandItems.clear();
}

// popupNode is the context for the whole popup: FillNewMenu, the update handlers and the click
// handlers read it, so it is set before the menu is filled and reset only after exec returns. A
// point without a node leaves it null, and the New menu then offers the kinds of the root.
void TVuskTreeView::DoContextPopup(const QPoint& position)
{
    QTreeWidgetItem* item = itemAt(position);
    FreeCommandItems();
    TBaseNode* node = NodeOf(item);
    if (node) {
        setCurrentItem(item);
        popupNode = node;
        for (const auto& record : node->Commands)
            AppendCommandItem(MakeCommandItem(*record));
        if (IMainWindowLink* link = MainWindowLink())
            if (QWidget* view = link->ActiveMdiChild())
                SendFormMessage(view, WM_EXPLORER_REQUEST, AddCommandsParam, reinterpret_cast<sys::LParam>(node));
        TKindSet kinds;
        node->GetCreatableKinds(kinds);
        FillNewMenu(kinds);
        node->BeforePopup();
    } else {
        popupNode = nullptr;
        TKindSet kinds;
        root->GetCreatableKinds(kinds);
        FillNewMenu(kinds);
    }
    // Checked only after both submenus had their chance to be filled, so that an empty one does
    // not show.
    tasksMenu->menuAction()->setVisible(!tasksMenu->actions().isEmpty());
    newMenu->menuAction()->setVisible(!newMenu->actions().isEmpty());
    UpdateCommandItems();
    // Blocks until the menu closes. The chosen command runs inside this call, which is why
    // popupNode and the command items may be dropped only below it.
    popupMenu->exec(viewport()->mapToGlobal(position));
    popupNode = nullptr;
    FreeCommandItems();
}

void TVuskTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The keyboard's menu key reports no point in the control and opens nothing.
    if (event->reason() == QContextMenuEvent::Keyboard || !viewport()->rect().contains(event->pos()))
        return;
    DoContextPopup(event->pos());
    event->accept();
}

void TVuskTreeView::FillNewMenu(const TKindSet& kinds)
{
    newMenu->clear();
    // Leaves the menu empty, and DoContextPopup then hides it. Without a popup node the new node
    // goes below the root, and this check does not apply.
    if (popupNode && !popupNode->CanDo(TBaseNode::actCreate))
        return;
    for (std::int32_t kind = 0; kind < 256; ++kind) {
        const TNodeTypeEntry& entry = NodeTypeEntry(kind);
        if (!kinds.test(static_cast<std::size_t>(kind)) || !entry.NodeClass)
            continue;
        QAction* item = newMenu->addAction(CoreText(entry.CaptionTextID));
        item->setProperty("Tag", entry.CaptionTextID);
        // NewNodeClick reads the kind back from GroupIndex, so this property must hold the index
        // into the type table.
        item->setProperty("GroupIndex", kind);
        SetOwnerDrawHandlers(item);
        connect(item, &QAction::triggered, this, [this, item] { NewNodeClick(item); });
    }
}

void TVuskTreeView::NewNodeClick(QAction* item)
{
    if (!item)
        return;
    const std::int32_t kind = item->property("GroupIndex").toInt();
    // An item without the property reads as 0 and so counts as kind 0.
    if (kind < 0 || kind > 255 || !NodeTypeEntry(kind).NodeClass)
        return;
    TBaseNode* parent = popupNode ? popupNode : root;
    busyFlags |= BusyCreating;
    TBaseNode* node = nullptr;
    // CreateNew may throw; without this handler the creating flag would stay set after the
    // failure.
    try {
        node = AddNewNode(kind, parent);
    } catch (...) {
        busyFlags &= ~BusyCreating;
        throw;
    }
    busyFlags &= ~BusyCreating;
    if (!node)
        return;
    node->Select();
    parent->Notify(TBaseNode::ncStructure, node, 0, TBaseNode::ndUp);
    // Both requests are for one node: each is cleared before it is carried out, so it cannot carry
    // over to the next node created. Editing comes last, after Open has returned.
    if (OpenNewNode) {
        OpenNewNode = false;
        node->Open();
    }
    if (EditNewCaption) {
        EditNewCaption = false;
        if (node->Item)
            editItem(node->Item);
    }
}

TBaseNode* TVuskTreeView::AddNewNode(std::int32_t kind, TBaseNode* parent)
{
    TBaseNode* node = nullptr;
    {
        // This bracket covers only the insertion. Held across CreateNew, it would stop painting
        // for as long as a wizard waits for its user.
        TUpdateBracket bracket(this);
        node = CreateNodeOfClass(NodeTypeEntry(kind).NodeClass, parent);
        if (!node)
            return nullptr;
        node->Kind = kind;
        AddNode(parent->Children.get(), node);
        if (parent->Item)
            parent->Item->setExpanded(true);
    }
    // The node may ask its user first (a wizard that waits): the tree keeps painting meanwhile, as
    // it was, without the node that is not made yet.
    QTreeWidgetItem* item = node->Item;
    if (item)
        item->setHidden(true);
    bool made = false;
    // On an exception the node stays in the tree and its row is shown again. Item is read anew
    // here and below, since it may have changed while CreateNew ran.
    try {
        made = node->CreateNew();
    } catch (...) {
        if (node->Item)
            node->Item->setHidden(false);
        throw;
    }
    if (!made) {
        TUpdateBracket bracket(this);
        delete node;
        return nullptr;
    }
    if (node->Item)
        node->Item->setHidden(false);
    return node;
}

// Deletes a node after asking its OnDelete handler, and calls itself for children of certain kinds
// so that their handlers run too.
void TVuskTreeView::DeleteNode(TBaseNode* node, bool save)
{
    busyFlags |= BusyDeleting;
    if (!node) {
        busyFlags &= ~BusyDeleting;
        return;
    }
    TBaseNode* selected = GetSelectedNode(this);
    // Moves the selection out of the subtree first, so that it does not rest on a node about to be
    // destroyed.
    if (node->Parent && (selected == node || node->HasDescendant(selected)))
        node->Parent->Select();
    bool allowed = true;
    bool confirmedHere = false;
    if (!node->OnDelete.IsEmpty()) {
        // With a handler the answer starts as no, so the handler has to allow the deletion; a node
        // without one is deleted unasked.
        allowed = false;
        node->OnDelete(node, allowed);
        // Nested calls see DeleteConfirmed() as true and leave it alone; only the call that set it
        // clears it. If the outer node has no handler, each child with one sets and clears it for
        // itself.
        if (!deleteConfirmed)
            deleteConfirmed = confirmedHere = true;
    }
    if (allowed) {
        // Runs backwards because a deleted child leaves the list: removing index 2 of 3 keeps 0
        // and 1 in place, while going forwards would skip the neighbour that moves up.
        for (int i = node->Children->Count() - 1; i >= 0; --i) {
            TBaseNode* child = node->Children->GetNode(i);
            if (child->Kind == 10 || child->Kind == 12 || child->Kind == 13 || child->Kind == 14)
                DeleteNode(child, save);
        }
        // Each nested call clears the flag when it ends, so it must be set again before this node
        // is removed.
        busyFlags |= BusyDeleting;
        if (node->Parent)
            node->Parent->Children->RemoveNode(node, save);
        else
            delete node;
        // The popup node may be the one just destroyed, and the handlers test this pointer for
        // null before they use it.
        popupNode = nullptr;
    }
    busyFlags &= ~BusyDeleting;
    if (confirmedHere)
        deleteConfirmed = false;
}

void TVuskTreeView::TreeEdited(QTreeWidgetItem* item, QString text)
{
    TBaseNode* node = NodeOf(item);
    if (!node)
        return;
    if (!node->OnRename.IsEmpty())
        node->OnRename(node, text);
    // A node with a text id takes the typed text even when it equals the caption: the id becomes 0
    // and the text is from then on the node's own.
    if (node->CaptionTextID != 0 || text != node->Caption) {
        node->Caption = text;
        node->CaptionTextID = 0;
        item->setText(0, text);
    }
}

void TVuskTreeView::RetranslatePopupMenu()
{
    for (QAction* item : popupMenu->actions()) {
        const std::int32_t tag = item->property("Tag").toInt();
        // An item without a Tag reads as 0 and keeps its text. The entries inside the New menu are
        // not visited; FillNewMenu fetches their texts anew for each popup.
        if (tag == 0 || item->isSeparator())
            continue;
        if (const QString text = CoreText(tag); !text.isEmpty())
            item->setText(text);
    }
}

void TVuskTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    TBaseNode* node = GetSelectedNode(this);
    if (event->key() == Qt::Key_F2 && node && !node->OnRename.IsEmpty() && node->Item)
        editItem(node->Item);
}

void TVuskTreeView::keyPressEvent(QKeyEvent* event)
{
    // While a label is being edited, Enter goes on to the base class. Otherwise it is consumed
    // here, even when no node is selected.
    if (state() != QAbstractItemView::EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (TBaseNode* node = GetSelectedNode(this))
            node->Open();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TVuskTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* selected = currentItem();
    // Opens only when the click fell on the current row, so a double click on empty space does not
    // open the node that happens to be selected.
    if (TBaseNode* node = NodeOf(selected); node && itemAt(event->position().toPoint()) == selected)
        node->Open();
}
