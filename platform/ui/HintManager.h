#pragma once
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// The application's hint (tooltip) window: one hint at a time, shown through QToolTip, hidden
// after the hide time-out. What it shows is recorded, so tests can read it.
namespace ui {

struct THintInfo {
    QWidget* HintControl = nullptr;
    QPoint CursorPos;  // screen position the hint belongs to
    QRect CursorRect;  // screen rectangle the hint is placed beside (empty: at the point)
    QString HintStr;
    int HideTimeout = 0;
    // Set by a hint-show answer that wants its own hint window: the widest the window may grow,
    // what it shows (not owned) and how to make it.
    int HintMaxWidth = 0;
    void* HintData = nullptr;
    std::function<QWidget*(QWidget* owner)> HintWindowClass;
};

// What a hint window of its own kind does for the hint manager: measure the hint it is given and
// show it over a screen rectangle. `data` is the hint's HintData.
class THintWindow {
public:
    virtual QRect CalcHintRect(int maxWidth, const QString& hint, void* data) const = 0;
    virtual void ActivateHintData(const QRect& rect, const QString& hint, void* data) = 0;

protected:
    ~THintWindow() = default;
};

// A widget that has a say before its hint shows (the platform's hint-show message): it may change
// the hint or answer false to show none.
class HintClient {
public:
    virtual bool HintShow(THintInfo& info) = 0;

protected:
    ~HintClient() = default;
};

class HintManager {
public:
    // Shows the text as the control's hint at the screen point; nothing for an empty text.
    static void ActivateHint(QWidget* control, const QPoint& screenPos, const QString& text);
    // The same, placed beside a screen rectangle.
    static void ActivateHintBeside(QWidget* control, const QRect& screenRect, const QString& text);
    // Shows a hint whose client has had its say: in a window of the hint's own class when it
    // names one, else as a plain tool tip; nothing for an empty text.
    static void ShowHintInfo(const THintInfo& info);
    // Hides the hint and forgets it until the next activation.
    static void CancelHint();
    // Hides the hint window.
    static void HideHint();

    static bool Showing();
    static const THintInfo& Shown();
    // The window of the hint's own class while one shows, else null.
    static QWidget* HintWindow();

    // The application's current hint text (the status line's source).
    static QString Hint();
    static void SetHint(const QString& text);

    static int HideTimeout(); // milliseconds, 2500 unless set
    static void SetHideTimeout(int milliseconds);
};

} // namespace ui
