#pragma once
#include <QWidget>

#include <functional>

// A thin bar beside a panel that the user drags to change the panel's width. The panel keeps a
// fixed width; the bar sets it while dragging and reports the end of a drag.
class TPanelSplitter : public QWidget {
public:
    TPanelSplitter(QWidget* panel, QWidget* owner);

    // The widest the panel may be dragged; without it, the owner's width less the bar.
    std::function<int()> WidestWidth;
    // The narrowest it may be dragged, unless the widest is narrower still.
    int LeastWidth = 0;
    // After a drag changed the panel's width.
    std::function<void()> OnMoved;
    // Paints the bar; `clip` is the part to paint. Without a handler the bar stays unpainted.
    std::function<void(QPainter& canvas, const QRect& clip)> OnPaint;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* panel;
    int dragStartX = 0;
    int dragStartWidth = 0;
    bool dragging = false;
};
