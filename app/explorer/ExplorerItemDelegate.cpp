/*
 * Draws explorer rows by hand from the node behind each item, and hands a finished label edit to
 * the tree instead of writing it to the model. Painting goes from left to right: glyph, text
 * background, the node's extras, then the caption in the width the extras leave. The tree supplies
 * the glyph size, the update state and the font, so rows follow its settings at the next paint.
 */
#include "app/explorer/ExplorerItemDelegate.h"

#include "app/explorer/VuskTreeView.h"
#include "gfx/GdiImages.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>

TExplorerItemDelegate::TExplorerItemDelegate(TVuskTreeView* tree) : QStyledItemDelegate(tree), tree(tree) {}

QSize TExplorerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps a row one pixel taller than its glyph: a 16 pixel glyph needs at least 17.
    size.setHeight(std::max(size.height(), tree->GlyphSize() + 1));
    return size;
}

void TExplorerItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        tree->TreeEdited(tree->itemFromIndex(index), edit->text());
}

void TExplorerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidgetItem* item = tree->itemFromIndex(index);
    TBaseNode* node = TVuskTreeView::NodeOf(item);
    // A row without a node gets the standard painting; one with a node stays undrawn during an
    // update or at item size 2.
    if (tree->IsUpdating() || !node || tree->ItemSize() == 2) {
        if (!node)
            QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (node->Item != item)
        node->Item = item;
    const int imageSize = tree->GlyphSize();
    const QRect row = option.rect;
    QRect text = row.adjusted(imageSize + 2, 0, 0, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->save();
    if (focused)
        painter->fillRect(QRect(QPoint(text.left() - 6 - imageSize, row.top()), row.bottomRight()), Qt::white);
    // With a row starting at 20 and a 16 pixel glyph, text starts at 38 and the glyph at 38 - 2 -
    // 16 = 20, the row's own edge.
    QRect glyph(text.left() - 2 - imageSize, row.top(), imageSize, imageSize);
    if (node->Image && node->StateNumber != -1 && row.width() >= 21) {
        painter->fillRect(glyph, Qt::white);
        if (tree->ImagesChanging())
            node->UpdateImage();
        // Tested again because UpdateImage may have cleared the image. QRect's right() is the last
        // pixel inside, so + 1 gives the outer edge.
        if (node->Image)
            DrawImageWithAlpha(*painter, node->Image, {glyph.left(), glyph.top(), glyph.right() + 1, glyph.bottom() + 1},
                               0, 0, imageSize, imageSize, node->Opacity);
    }
    const bool editing = tree->IsEditingItem(item);
    if (!editing)
        painter->fillRect(text, selected ? SelectedColor() : tree->palette().color(QPalette::Base));
    // Indicators and badges go on the row's background; what the node reserves at the right is
    // kept from the caption.
    QRect extrasRow = row;
    // DrawExtras takes the rectangle by reference and may pull in its right edge, so the caption
    // must be laid out after it.
    node->DrawExtras(*painter, glyph, extrasRow);
    text.setRight(std::min(text.right(), extrasRow.right()));
    if (!editing) {
        QString caption = item->text(0);
        if (tree->ShowAclId())
            if (const std::int32_t acl = node->ShowAclId(); acl > 0)
                caption += QStringLiteral(" (%1)").arg(acl);
        painter->setFont(tree->font());
        painter->setPen(selected ? QColor(Qt::white) : tree->palette().color(QPalette::Text));
        const QRect textArea = text.adjusted(2, 0, 0, 0);
        painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(caption, Qt::ElideRight, textArea.width()));
    }
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.rect = text;
        focus.state = option.state;
        tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, tree);
    }
    painter->restore();
}
