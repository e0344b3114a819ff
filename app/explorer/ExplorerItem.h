#pragma once
#include <QTreeWidgetItem>

// The control's item of an explorer node. Items order by the rank their node's list gives them, so
// a list reorders its items in one layout change, which keeps their expansion and the selection.
class TExplorerItem : public QTreeWidgetItem {
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 1;

    explicit TExplorerItem(const QString& caption);

    bool operator<(const QTreeWidgetItem& other) const override;

    int Rank = 0;
};
