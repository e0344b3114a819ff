#pragma once
#include <QObject>

#include <functional>

class QKeyEvent;

// Watches the keys of one control for its owner, as key handlers of the control itself would:
// a key press may be swallowed, key releases (not the repeats) are reported. Owned by the control.
class TKeyWatcher : public QObject {
public:
    explicit TKeyWatcher(QObject* control);

    // True swallows the key.
    std::function<bool(QKeyEvent* event)> OnKeyPress;
    std::function<void(int key)> OnKeyUp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
