/*
 * Delivers numbered events to callbacks kept in one list per channel. `NotifyEvent` walks a list
 * by index while subscribers may add, remove or raise further events, so removal only blanks an
 * entry and the outermost notification sweeps the blanks away. The shared state has no lock, so
 * calls belong on one thread. A subscriber has to call `UnsubscribeEvents` before its data pointer
 * becomes invalid.
 */
#include "app/core/EventChannels.h"

#include "app/core/CoreGlobals.h"
#include "platform/sys/ErrorMessage.h"

#include <QString>

#include <array>
#include <exception>
#include <memory>
#include <vector>

namespace {

struct Subscription {
    TEventCallback callback = nullptr; // null: removed during a notification, dropped afterwards
    void* data = nullptr;
    std::string className;
};

using SubscriptionList = std::vector<Subscription>;

// A list is made at the channel's first subscription; the 8-bit channel number cannot leave the
// 256 slots.
std::array<std::unique_ptr<SubscriptionList>, 256> channels;
bool terminating = false;
// Nesting depth of running notifications; lists are compacted only when it is 0, so a walk
// never loses its place.
int notifyDepth = 0;
bool removedDuringNotify = false;

void Compact()
{
    for (auto& list : channels)
        if (list)
            std::erase_if(*list, [](const Subscription& s) { return s.callback == nullptr; });
    removedDuringNotify = false;
}

void ReportFailure(const Subscription& s, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    const QString lineBreak = QStringLiteral("\n\r");
    sys::ShowErrorMessage(QStringLiteral("Viewer version: ") + VersionText + lineBreak +
                          QStringLiteral("Signal(); :: Exception in ") + QString::fromStdString(s.className) +
                          lineBreak + QStringLiteral("Signal(); :: for Group: %1, Signal: %2, Argument: %3")
                                          .arg(channel)
                                          .arg(code)
                                          .arg(argument));
}

// The destructor counts down, so an exception that leaves the walk restores the depth as well.
// When a nested event ends, the depth goes from 2 to 1 and the blanks stay; at 0 they are swept.
struct NotifyScope {
    NotifyScope() { ++notifyDepth; }
    ~NotifyScope()
    {
        if (--notifyDepth == 0 && removedDuringNotify)
            Compact();
    }
};

} // namespace

void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data, const std::string& className)
{
    if (terminating || !callback)
        return;
    auto& list = channels[channel];
    if (!list)
        list = std::make_unique<SubscriptionList>();
    list->push_back({callback, data, className});
}

std::int32_t NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    if (terminating || !channels[channel] || channels[channel]->empty())
        return 0;
    NotifyScope scope;
    // Subscriptions added during the walk are called too; the table and the count are read anew
    // before each step, as a subscriber may change them.
    for (std::size_t i = 0; channels[channel] && i < channels[channel]->size(); ++i) {
        // A copy, because the callback may subscribe and make the vector move its entries.
        const Subscription s = (*channels[channel])[i];
        if (!s.callback)
            continue;
        try {
            s.callback(s.data, source, channel, code, argument);
        } catch (const std::exception&) {
            ReportFailure(s, channel, code, argument);
        }
    }
    return 0;
}

void UnsubscribeEvents(void* data)
{
    for (auto& list : channels) {
        if (!list)
            continue;
        for (Subscription& s : *list)
            if (s.callback && s.data == data) {
                // Erasing here would shift later entries under a running walk and make it skip
                // one.
                s.callback = nullptr;
                removedDuringNotify = true;
            }
    }
    if (notifyDepth == 0)
        Compact();
}

void ClearEventSubscriptions()
{
    // A running notification checks for its list before each step and ends when the list is gone.
    for (auto& list : channels)
        list.reset();
    removedDuringNotify = false;
}

void FreeEventChannels()
{
    ClearEventSubscriptions();
}

void SetApplicationTerminating(bool value)
{
    // Tested when a notification begins, so one already under way still goes on to its remaining
    // subscribers.
    terminating = value;
}

bool ApplicationTerminating()
{
    return terminating;
}
