#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

// The 256 numbered channels through which changes reach the views: a subscriber is a callback
// with a data pointer (as a rule the subscribing object); an event is delivered at once, on the
// main thread, to every subscriber of its channel in the order of subscription. Channel 1
// carries application events, 2 server session events, 3 alarm events. The argument is a number
// or, for some codes, an address, so it is as wide as a pointer.
using TEventCallback = void (*)(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t argument);

// Appends a subscription; the same pair may be subscribed more than once and is then called once
// per subscription. Ignored once the application is terminating. `className` names the subscriber
// in the report of its failure; the typed form below takes it from the data object.
void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data, const std::string& className);

template <typename T>
void SubscribeEvent(std::uint8_t channel, TEventCallback callback, T* data)
{
    std::string className;
    if constexpr (std::is_polymorphic_v<T>)
        className = data ? rtl::ClassNameOf(typeid(*data)) : rtl::ClassNameOf(typeid(T));
    else
        className = rtl::ClassNameOf(typeid(T));
    SubscribeEvent(channel, callback, static_cast<void*>(data), className);
}

// Calls every subscriber of the channel; always 0. Nothing happens while the application is
// terminating. A subscriber that raises is reported through the platform's error message and
// the others are still called. A subscription removed during the notification is not called
// again; every subscription present when the notification began and still present is called.
std::int32_t NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument);

// Removes every subscription with this data pointer from all channels, keeping the order of the
// others.
void UnsubscribeEvents(void* data);

// Forgets every subscription (the main window's creation calls it before any subscription).
void ClearEventSubscriptions();
// Frees every subscription and list (the main window's destruction).
void FreeEventChannels();

// Set when the main window starts closing; subscriptions and events are then ignored.
void SetApplicationTerminating(bool terminating);
bool ApplicationTerminating();

