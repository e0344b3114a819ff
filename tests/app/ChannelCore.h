/*
 * Makes itself the client core for as long as it lives and hands the sessions' subscriptions and
 * events to the global channel functions, so a test can watch them there.
 */
#pragma once
#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "client/ClientCore.h"

// Passes the sessions' events on to the core's channels, as the program's session host does.
class TChannelCore : public IClientCore {
public:
    TChannelCore() { SetClientCore(this); }
    ~TChannelCore() override { SetClientCore(nullptr); }
    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override
    {
        ::SubscribeEvent(channel, callback, data, "session");
    }
    // The leading :: picks the global function; without it the member would look to itself.
    void UnsubscribeEvents(void* data) override { ::UnsubscribeEvents(data); }
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override
    {
        ::NotifyEvent(source, channel, code, argument);
    }
    // Without a core, texts are empty.
    QString GetText(std::int32_t textId) const override { return VuskCore ? VuskCore->GetText(textId) : QString(); }
    void ShowPopupMessage(const QString&, int, const QString&) override {}
};
