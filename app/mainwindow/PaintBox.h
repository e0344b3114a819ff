#pragma once
#include <QWidget>

#include <functional>

// A surface that its owner paints and whose mouse it watches; it draws nothing of its own.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter& painter)> OnPaint;
    // Positions in the box's own coordinates; movement is reported without a button pressed too.
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
