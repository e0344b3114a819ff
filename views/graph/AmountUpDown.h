#pragma once
#include <QWidget>

#include <functional>

// A small pair of arrows that counts a position within Min..Max. Unlike a spin box it asks its
// owner before the position changes (`OnChangingEx`), also when code sets the position.
class TAmountUpDown : public QWidget {
public:
    explicit TAmountUpDown(QWidget* parent = nullptr);

    int Min = 1;
    int Max = 14;
    int Position() const { return position; }
    // Asks OnChangingEx with the new value; when allowed, the position takes it, kept within
    // Min..Max.
    void SetPosition(int value);
    // allowChange, the new value, +1 up or -1 down.
    std::function<void(bool& allowChange, int newValue, int direction)> OnChangingEx;

    QSize sizeHint() const override { return {16, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int position = 1;
};
