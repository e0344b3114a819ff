#pragma once
#include <QString>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Advances the flame frame every 50 ms and asks the panel for a repaint; drawing stays on the main
// thread. Destruction stops and joins it at once, not after the frame it is waiting out.
class TAnimThread {
public:
    static constexpr int FrameCount = 28;
    explicit TAnimThread(QWidget* panel);
    ~TAnimThread();
    TAnimThread(const TAnimThread&) = delete;
    TAnimThread& operator=(const TAnimThread&) = delete;

    int Frame() const { return frame.load(); }
    bool Running() const { return !finished.load(); }

private:
    void Execute(QWidget* panel);

    std::atomic<int> frame{0};
    std::mutex stopping;
    std::condition_variable stopped;
    bool terminated = false; // under `stopping`
    std::atomic<bool> finished{false};
    std::thread worker;
};

// The small white panel a long command on the main thread shows: caption, sub-caption, a main and
// a sub progress bar, and a flame. Every bar change redraws the bar and lets pending events run.
class TVuskProgressPanel : public QWidget {
public:
    struct TBar {
        QRect Bounds;
        int Position = 0;
        int Maximum = 10;
    };

    explicit TVuskProgressPanel(QWidget* parent);
    ~TVuskProgressPanel() override;

    void SetCaption(const QString& text);
    void SetSubCaption(const QString& text);
    void CenterInParent();
    void SetMainProgress(int position, int maximum);
    void SetSubProgress(int position, int maximum);
    void SetSubPosition(int position);
    void StepMain();
    void StepSub();

    const TBar& MainBar() const { return mainBar; }
    const TBar& SubBar() const { return subBar; }
    TAnimThread* Animation() const { return animation.get(); }
    // Times a bar was drawn (a repaint drawn only for it), for the callers' checks.
    int BarDraws() const { return barDraws; }
    // The right edge of a bar's filling (exclusive), as drawn.
    static int FillRight(const TBar& bar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBar(const TBar& bar);
    void PaintBarFilling(QPainter& painter, const TBar& bar);

    std::unique_ptr<TAnimThread> animation;
    QString caption;
    QString subCaption;
    TBar mainBar;
    TBar subBar;
    int barDraws = 0;
};
