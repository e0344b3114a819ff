#include "platform/sys/MessageTarget.h"

#include "platform/sys/ErrorMessage.h"

#include <QCoreApplication>
#include <QObject>
#include <mutex>

namespace sys {

namespace {

// Qt hands a queued call from the posting thread to the receiving one under locks of its own,
// which a thread checker cannot see when Qt is not built for it. Posting inside this fence and
// passing it first on delivery makes that hand-off (the call's arguments and whatever they point
// to) visible as well; it is taken only for the moment of each post and delivery.
std::mutex& DeliveryFence()
{
    static std::mutex fence;
    return fence;
}

} // namespace

bool PostQueued(QObject* context, std::function<void()> call)
{
    std::lock_guard fence(DeliveryFence());
    return QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            { std::lock_guard passed(DeliveryFence()); }
            call();
        },
        Qt::QueuedConnection);
}

// The receiving object and the flag that closes the target are shared with posted deliveries, so
// a delivery that runs after destruction finds the target closed instead of a freed handler.
struct MessageTarget::State {
    // A handler may destroy its own target; the receiver then goes with `deleteLater`, never while
    // it is still delivering.
    struct LaterDeleter {
        void operator()(QObject* object) const
        {
            if (QCoreApplication::instance())
                object->deleteLater();
            else
                delete object;
        }
    };

    std::mutex guard;
    bool open = true;
    Handler handler;
    std::unique_ptr<QObject, LaterDeleter> receiver{new QObject};
};

MessageTarget::MessageTarget(Handler handler) : state(std::make_shared<State>())
{
    state->handler = std::move(handler);
}

MessageTarget::~MessageTarget()
{
    std::lock_guard lock(state->guard);
    state->open = false;
    state->handler = nullptr;
}

bool MessageTarget::PostMessage(unsigned message, WParam wParam, LParam lParam)
{
    std::lock_guard lock(state->guard);
    if (!state->open)
        return false;
    std::weak_ptr<State> weak = state;
    return PostQueued(
        state->receiver.get(),
        [weak, message, wParam, lParam] {
            auto target = weak.lock();
            if (!target)
                return;
            Handler handler;
            {
                std::lock_guard lock(target->guard);
                if (!target->open)
                    return;
                handler = target->handler;
            }
            // Nothing may leave a delivery: the event loop above it cannot take an exception.
            try {
                handler(message, wParam, lParam);
            } catch (...) {
                ShowEscapedException();
            }
        });
}

LResult MessageTarget::SendMessage(unsigned message, WParam wParam, LParam lParam)
{
    Handler handler;
    {
        std::lock_guard lock(state->guard);
        if (!state->open)
            return 0;
        handler = state->handler;
    }
    return handler ? handler(message, wParam, lParam) : 0;
}

} // namespace sys
