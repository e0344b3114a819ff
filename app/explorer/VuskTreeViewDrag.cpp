// Rearranging the explorer by dragging nodes, objects dragged in from other controls, and the
// autoscroll near the upper and lower edge.
#include "app/explorer/VuskTreeView.h"

#include "foundation/BrakvelTimers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

constexpr std::uint32_t AutoScrollInterval = 100;
constexpr std::int32_t AutoScrollValue = 20;
constexpr int AutoScrollBand = 3;

} // namespace

TVuskTreeView::THit TVuskTreeView::HitAt(const QPoint& position) const
{
    THit hit;
    hit.item = itemAt(position);
    if (!hit.item)
        return hit;
    const QRect row = visualItemRect(hit.item);
    hit.leftOfItem = position.x() < row.left();
    hit.onIndentation = position.x() < row.left() - indentation();
    return hit;
}

void TVuskTreeView::DragStart(ui::TDragObject*&) {}

void TVuskTreeView::UpdateAutoScroll(int y)
{
    const int height = viewport()->height();
    if (y < AutoScrollBand || y > height - AutoScrollBand) {
        autoScrollUp = y < AutoScrollBand;
        if (autoScrollTimer == 0)
            autoScrollTimer = TBrakvelTimers::StartTimer(AutoScrollInterval, AutoScrollValue, 0,
                                                         TTimerCallback(this, &TVuskTreeView::AutoScrollTick));
    } else {
        StopAutoScroll();
    }
}

void TVuskTreeView::StopAutoScroll()
{
    if (autoScrollTimer != 0)
        TBrakvelTimers::StopTimerByID(autoScrollTimer);
    autoScrollTimer = 0;
}

void TVuskTreeView::AutoScrollTick(std::int32_t, std::int32_t, std::int32_t)
{
    verticalScrollBar()->triggerAction(autoScrollUp ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
}

void TVuskTreeView::DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept)
{
    accept = false;
    if (state == ui::dsDragLeave) {
        StopAutoScroll();
        return;
    }
    const QPoint at = viewport()->mapFrom(this, pos);
    UpdateAutoScroll(at.y());
    const THit hit = HitAt(at);
    if (source != this) {
        if (TBaseNode* node = NodeOf(hit.item))
            node->DragOverObject(ui::DragManager::Object(), accept);
        return;
    }
    TBaseNode* dragged = GetSelectedNode(this);
    if (!dragged || !dragged->CanDo(TBaseNode::actDrag))
        return;
    TBaseNode* target = root;
    if (hit.item) {
        QTreeWidgetItem* targetItem = hit.onIndentation ? hit.item->parent() : hit.item;
        for (QTreeWidgetItem* up = targetItem; up; up = up->parent())
            if (up == dragged->Item)
                return;
        target = targetItem ? NodeOf(targetItem) : root;
    }
    if (!target || target == dragged)
        return;
    ui::DragManager::SetCursor(Qt::DragMoveCursor);
    if (target->CanDo(TBaseNode::actAcceptDrop)) {
        TKindSet kinds;
        target->GetCreatableKinds(kinds);
        accept = kinds.test(static_cast<std::size_t>(dragged->Kind));
    }
    target->AdjustAccept(dragged, accept);
}

void TVuskTreeView::DragDropWidget(QObject* source, const QPoint& pos)
{
    const THit hit = HitAt(viewport()->mapFrom(this, pos));
    TBaseNode* target = NodeOf(hit.item);
    if (source != this) {
        if (target)
            target->DropObject(ui::DragManager::Object());
        return;
    }
    TBaseNode* dragged = GetSelectedNode(this);
    if (!dragged)
        return;
    // A drop beside the caption counts as a drop on the item.
    const std::int32_t mode = hit.item && hit.leftOfItem ? amInsert : amAddChild;
    if (!hit.item) {
        dragged->MoveNode(root, mode);
        root->Notify(TBaseNode::ncStructure, dragged, 0, TBaseNode::ndUp);
        return;
    }
    if (!target || target == dragged)
        return;
    TBaseNode* oldParent = dragged->Parent;
    TBaseNode* receiver = mode == amInsert ? target->Parent : target;
    if (!receiver || !receiver->CanAcceptChild(dragged))
        return;
    dragged->MoveNode(target, mode);
    NotifyNodeMoved(dragged);
    if (oldParent && oldParent != receiver && oldParent->HasAncestor(root))
        oldParent->Notify(TBaseNode::ncStructure, dragged, 1, TBaseNode::ndUp);
    receiver->Notify(TBaseNode::ncStructure, dragged, 0, TBaseNode::ndUp);
}

void TVuskTreeView::DragEnd(QObject*, const QPoint&)
{
    StopAutoScroll();
}

void TVuskTreeView::NotifyNodeMoved(TBaseNode* node)
{
    busyFlags |= BusyMoving;
    try {
        node->PostChanges();
    } catch (...) {
        busyFlags &= ~BusyMoving;
        throw;
    }
    busyFlags &= ~BusyMoving;
}

void TVuskTreeView::StartDragOnPress(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        ui::DragManager::BeginDrag(this, false, QApplication::startDragDistance());
}
