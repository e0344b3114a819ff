#pragma once
#include "ChannelCore.h"
#include "ServerFixtures.h"

#include "foundation/CryptedValue.h"

// The session host of a station where the operator is logged in; the sessions' events reach
// the core's channels as they do in the program.
class TOperatorHost : public TServerTestHost, public TChannelCore {
public:
    TOperatorHost() { credential.Encrypt(QStringLiteral("operator"), QStringLiteral("operator")); }
    QString AppUserName() const override { return QStringLiteral("operator"); }
    TCryptedValue& SharedCredential() override { return credential; }

private:
    TCryptedValue credential;
};
