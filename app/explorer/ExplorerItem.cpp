/*
 * Builds items that carry a caption and order by Rank; an item of another type gets Qt's own
 * comparison.
 */
#include "app/explorer/ExplorerItem.h"

TExplorerItem::TExplorerItem(const QString& caption) : QTreeWidgetItem(ItemType)
{
    setText(0, caption);
}

bool TExplorerItem::operator<(const QTreeWidgetItem& other) const
{
    if (other.type() != ItemType)
        return QTreeWidgetItem::operator<(other);
    return Rank < static_cast<const TExplorerItem&>(other).Rank;
}
