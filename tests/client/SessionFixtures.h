/*
 * Gives session tests a client joined to a fake server and a fake host, in steps a test can pick
 * from. NewSession makes a session that is not yet connected and Open connects it; MarkLoaded and
 * AddUser then put in place by hand what a login and the first tables would bring. EndSession
 * takes it down without the logout exchange.
 */
#pragma once
#include "client/VuskClient.h"

#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionHost.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/Variant.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/client/FakeSessionHost.h"
#include "tests/client/GroupImplFixtures.h"

#include <map>

// A session on the fake server, with the application's stand-ins.
class SessionFixture : public ::testing::Test {
protected:
    FakeCore core;
    FakeSessionHost host;
    fake::FakeServer server;
    // Declared last, so it is destroyed first, while the core, host and server it was made with
    // still exist.
    std::unique_ptr<TVuskClient> session;

    std::unique_ptr<TVuskClient> NewSession(std::uint16_t protocol, bool loginRequired = false)
    {
        auto s = MakeSession<TVuskClient>(server, protocol);
        s->ServerInfo.LoginRequired = loginRequired;
        // Short waits, so a test whose server gives no answer ends soon.
        s->RequestTimeoutMs = 500;
        s->AnswerWaitMs = 500;
        // CountEvents matches recorded events on this same 7, so the two must change together.
        s->SetServerID(7);
        return s;
    }
    // A session whose link to the fake server is up (it has not logged in).
    void Open(std::uint16_t protocol, bool loginRequired = false)
    {
        session = NewSession(protocol, loginRequired);
        ASSERT_TRUE(Connect(*session));
    }
    // Offline first: the logout of an online session waits for the server's answer.
    void EndSession()
    {
        if (session)
            session->Online = false;
        session.reset();
    }
    void MarkLoaded(bool terminals, bool parameters, bool nodes)
    {
        session->Terminals->Valid = terminals;
        session->ParametersClient->ValuesReceived = parameters;
        session->Tables->Nodes->Loaded = nodes;
    }
    TScadaUserInfo* AddUser(std::uint32_t id, const QString& name, int level = 50, int cap = 50)
    {
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserID = id;
        user->UserName = name;
        user->Level = level;
        user->MaxLevel = cap;
        // Sessions owns the entry; the returned pointer is good until the entry is removed from
        // there.
        TScadaUserInfo* raw = user.get();
        session->UsersClient->Sessions.push_back(std::move(user));
        return raw;
    }
    int CountEvents(std::uint8_t channel, std::uint8_t code, std::intptr_t argument) const
    {
        return static_cast<int>(std::count(core.Events.begin(), core.Events.end(),
                                           FakeCore::Event{7, channel, code, argument}));
    }
};
