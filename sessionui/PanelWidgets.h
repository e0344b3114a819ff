#pragma once
#include <QLabel>
#include <QWidget>

#include <functional>

class QPainter;

// Small widgets of the server panel.

// A picture that acts as a button.
class TClickImage : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A box whose whole face its owner paints.
class TClockBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter& painter)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A busy sign shown while a transfer runs: a page moving between two folders, stepping while it
// runs and standing on its last frame when stopped.
class TBusyAnimation : public QWidget {
public:
    static constexpr int FrameCount = 23;
    static constexpr int StopFrame = 22;
    static constexpr int FrameMs = 60;

    explicit TBusyAnimation(QWidget* parent = nullptr);
    ~TBusyAnimation() override;

    void Start();
    void Stop();
    bool Active() const { return timer != 0; }
    int Frame() const { return frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t timer = 0;
    int frame = StopFrame;
};
