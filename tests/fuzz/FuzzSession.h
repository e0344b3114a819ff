#pragma once
// A server session whose server is the fuzz input (see `TFuzzServerConnection`), logged in as the
// service engineer: for readers that take a session rather than a bare connection.
#include "client/VuskClient.h"
#include "protocol/ScadaUserInfo.h"
#include "tests/fuzz/FuzzServer.h"

#include <string>
#include <utility>

class TFuzzEngineerSession : public TFuzzServer<TVuskClient> {
public:
    TFuzzEngineerSession(std::string letters, std::int32_t level) : TFuzzServer(std::move(letters))
    {
        engineer.UserName = QStringLiteral("service");
        engineer.Level = engineer.MaxLevel = level;
        Session = &engineer;
    }

private:
    TScadaUserInfo engineer;
};
