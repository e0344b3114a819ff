#pragma once
#include <QWidget>

#include <functional>

// A page box of the print preview: its owner paints it and hears its clicks and mouse moves.
class TPreviewPageBox : public QWidget {
public:
    TPreviewPageBox(int tag, QWidget* parent);

    int Tag() const { return tag; }

    std::function<void(TPreviewPageBox& box, QPainter& painter)> OnPaint;
    std::function<void(TPreviewPageBox& box)> OnClick;
    std::function<void(TPreviewPageBox& box)> OnDblClick;
    std::function<void()> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int tag;
};
