/*
 * Measures and paints a check box with a wrapped caption. CaptionRect is the shared geometry:
 * heightForWidth measures in it and paintEvent draws in it with the same flags, so both must
 * change together or the text no longer fits its height.
 */
#include "app/mainwindow/WrappingCheckBox.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int CaptionFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;
// A wrapped caption's sizeHint width: wide enough for short captions on one line, narrow enough
// to leave the panel's layout the width it has.
constexpr int PreferredCaptionWidth = 150;

} // namespace

int TWrappingCheckBox::IndicatorRoom() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

QRect TWrappingCheckBox::CaptionRect(int width, int height) const
{
    // At least 1 pixel wide, so a box narrower than its indicator still gives a valid rectangle.
    return QRect(IndicatorRoom(), 0, std::max(width - IndicatorRoom(), 1), height);
}

int TWrappingCheckBox::heightForWidth(int width) const
{
    // The 10000 is only ample height, so that the width alone decides where the caption wraps.
    const QRect caption = fontMetrics().boundingRect(CaptionRect(width, 10000), CaptionFlags, text());
    return std::max({caption.height() + 2, style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this),
                     QCheckBox::sizeHint().height()});
}

QSize TWrappingCheckBox::sizeHint() const
{
    // With 20 pixels of indicator room, a 400 pixel caption asks for 20 + 150 + 2 = 172 and wraps.
    const int caption = std::min(fontMetrics().horizontalAdvance(text()), PreferredCaptionWidth);
    const int width = IndicatorRoom() + caption + 2;
    return {width, heightForWidth(width)};
}

QSize TWrappingCheckBox::minimumSizeHint() const
{
    // Wrapping happens between words, so the longest word sets the narrowest usable width.
    int longestWord = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    const int width = IndicatorRoom() + longestWord + 2;
    return {width, heightForWidth(width)};
}

void TWrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    const int side = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    indicator.rect = QRect(0, (height() - side) / 2, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), side);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    painter.drawItemText(CaptionRect(width(), height()), CaptionFlags, option.palette, isEnabled(), text(),
                         QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = CaptionRect(width(), height());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool TWrappingCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget reacts to a click, including each wrapped line of the caption.
    return rect().contains(pos);
}
