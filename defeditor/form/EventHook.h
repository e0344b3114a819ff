#pragma once
#include <QObject>

#include <functional>

class QEvent;

// Hands the events of one object to a function before the object sees them; the function returns
// true for an event it has fully handled. Goes with the watched object.
class TEventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent* event)>;

    TEventHook(QObject* watched, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler;
};
