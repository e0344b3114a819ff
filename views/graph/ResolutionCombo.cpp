/*
 * Paints the closed face of a combo box by hand: the style draws the frame and arrow, then come
 * the amount in a filled box and the name from FaceText. The size hint reserves room for both.
 */
#include "views/graph/ResolutionCombo.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int AmountBoxWidth = 18;
const QColor AmountBoxColor(0x92, 0xC0, 0x1F);
// Kept beside the item's own text, so the opened list goes on showing that text.
constexpr int SingularTextRole = Qt::UserRole + 1;

} // namespace

TResolutionCombo::TResolutionCombo(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TResolutionCombo::SetSingularText(int index, const QString& text)
{
    setItemData(index, text, SingularTextRole);
}

QString TResolutionCombo::FaceText() const
{
    const QString singular = currentData(SingularTextRole).toString();
    // Amount is tested before it is called, because calling an empty std::function throws. An item
    // without a singular text falls back to its own.
    return Amount && Amount() == 1 && !singular.isEmpty() ? singular : currentText();
}

QSize TResolutionCombo::sizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The box, two gaps of 4 and the widest item: a name of 50 pixels asks for 76. The box's width
    // is counted even while Amount is unset.
    const QSize text(AmountBoxWidth + 4 + widest + 4, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).expandedTo(QComboBox::sizeHint());
}

void TResolutionCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    text.setLeft(text.left() + 2);
    if (Amount) {
        const QRect box(text.left(), text.top(), AmountBoxWidth, text.height());
        painter.fillRect(box, AmountBoxColor);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::asprintf("%i", Amount()));
        // The name starts after the box, or at the left when no amount is drawn.
        text.setLeft(text.left() + AmountBoxWidth);
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, FaceText());
}
