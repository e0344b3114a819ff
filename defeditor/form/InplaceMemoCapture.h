#pragma once
#include "platform/ui/VclTypes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPlainTextEdit;

// The memo editor's hold on the program while it runs: an application event filter that stands
// in for a mouse capture (a grab fails offscreen and on some desktops) and reports the memo's own
// keys and focus loss. A press anywhere outside the memo is reported in the memo's coordinates
// and swallowed once it closed the memo, as a captured press would never reach another control.
// Removed again when it goes.
class TInplaceMemoCapture : public QObject {
public:
    explicit TInplaceMemoCapture(QPlainTextEdit* memo);
    ~TInplaceMemoCapture() override;

    std::function<void(ui::TMouseButton button, ui::TShiftState shift, int x, int y)> OnMouseDown;
    // The handler empties the key to swallow it.
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(std::uint16_t& key, ui::TShiftState shift)> OnKeyUp;
    std::function<void()> OnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PressOutside(QObject* watched, QEvent* event);

    // A widget: while it is destroyed it is no text editor any more.
    QPointer<QWidget> memo;
};
