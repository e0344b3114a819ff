#include "defeditor/form/AnchoredChildren.h"

#include <QEvent>

#include <algorithm>

TAnchoredChildren::TAnchoredChildren(QWidget* parent) : QObject(parent), parent(parent)
{
    parent->installEventFilter(this);
}

void TAnchoredChildren::Anchor(QWidget* child, unsigned anchors)
{
    const QRect bounds = child->geometry();
    const QSize size = parent->size();
    entries.push_back({child, anchors, size.width() - bounds.right() - 1, size.height() - bounds.bottom() - 1});
}

bool TAnchoredChildren::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden parent hands its last size over when it is shown, so the children follow then.
    if (watched == parent && event->type() == QEvent::Resize)
        Follow(parent->size());
    return false;
}

namespace {

// One axis of a child anchored at its far edge: with its near edge anchored too it stretches,
// otherwise it moves along.
void FollowFarEdge(int& position, int& length, bool nearAnchored, int far)
{
    if (nearAnchored)
        length = std::max(0, far - position);
    else
        position = far - length;
}

} // namespace

void TAnchoredChildren::Follow(const QSize& size)
{
    for (const TEntry& entry : entries) {
        if (!entry.Child)
            continue;
        const QRect bounds = entry.Child->geometry();
        int left = bounds.left();
        int top = bounds.top();
        int width = bounds.width();
        int height = bounds.height();
        if (entry.Anchors & akRight)
            FollowFarEdge(left, width, entry.Anchors & akLeft, size.width() - entry.RightGap);
        if (entry.Anchors & akBottom)
            FollowFarEdge(top, height, entry.Anchors & akTop, size.height() - entry.BottomGap);
        entry.Child->setGeometry(left, top, width, height);
    }
}
