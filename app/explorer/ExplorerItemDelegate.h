#pragma once
#include <QStyledItemDelegate>

class TVuskTreeView;

// Paints an explorer row: glyph with the node's opacity, the node's extras, the caption in the
// program's colours (with the AclId when asked) and the focus rectangle.
class TExplorerItemDelegate : public QStyledItemDelegate {
public:
    explicit TExplorerItemDelegate(TVuskTreeView* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // An edited label goes through the node's rename handler.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The brush of selected rows.
    static QColor SelectedColor() { return QColor(0x77, 0x72, 0x63); }

private:
    TVuskTreeView* tree;
};
