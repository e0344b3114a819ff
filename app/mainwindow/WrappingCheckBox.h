#pragma once
#include <QCheckBox>

// A check box whose caption wraps onto further lines where its panel is narrower than the
// caption, as a word-wrapped label does: the side panel is only 205 pixels wide and some
// captions, grown by their on/off suffix or in Dutch, are longer.
class TWrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // The room the indicator takes left of the caption, its spacing included.
    int IndicatorRoom() const;
    QRect CaptionRect(int width, int height) const;
};
