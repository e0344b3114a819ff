#pragma once
#include "ServerFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "client/ClientCore.h"
#include "foundation/CryptedValue.h"

// The session host of a station where the operator is logged in; the sessions' events reach
// the core's channels as they do in the program.
class TOperatorHost : public TServerTestHost, public IClientCore {
public:
    TOperatorHost()
    {
        credential.Encrypt(QStringLiteral("operator"), QStringLiteral("operator"));
        SetClientCore(this);
    }
    ~TOperatorHost() override { SetClientCore(nullptr); }
    QString AppUserName() const override { return QStringLiteral("operator"); }
    TCryptedValue& SharedCredential() override { return credential; }
    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override
    {
        ::SubscribeEvent(channel, callback, data, "session");
    }
    void UnsubscribeEvents(void* data) override { ::UnsubscribeEvents(data); }
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override
    {
        ::NotifyEvent(source, channel, code, argument);
    }
    QString GetText(std::int32_t textId) const override { return VuskCore ? VuskCore->GetText(textId) : QString(); }
    void ShowPopupMessage(const QString&, int, const QString&) override {}

private:
    TCryptedValue credential;
};
