#pragma once
#include "tests/app/OperatorHost.h"

#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "gfx/SharedFonts.h"
#include "localdb/SysDB.h"
#include "demo/plant/DemoInstallation.h"
#include "tests/support/SampleSysDB.h"

#include <functional>

// The operator's station before the demo installation: the shared fonts and the text line height
// as the main window makes them, the operator logged in, and the operator's session once started.
class DemoOperatorFixture : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        CreateSharedFonts();
        host.reset();
        host = std::make_unique<TOperatorHost>();
    }
    void TearDown() override
    {
        StopSession();
        sysDB.reset();
        FreeSharedFonts();
        ServerFixture::TearDown();
    }

    // A copy of the sample definitions, in English.
    void OpenSampleSysDB()
    {
        const QString copy = folder.filePath("sysDB.sqlite");
        ASSERT_TRUE(CopySampleSysDB(copy));
        sysDB = std::make_unique<TSysDB>(true, copy);
        sysDB->SetLanguage(2);
    }
    // The operator's session on the demo installation, going online: the fixture's server, or the
    // one listening on `port`.
    void StartSession(std::uint16_t port = 0)
    {
        session = std::make_unique<TVuskClient>();
        session->Port = port != 0 ? port : server.Port();
        session->Hosts << QStringLiteral("127.0.0.1");
        session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
        session->ServerInfo.LoginRequired = true;
        session->ShutdownWaitMs = 1000;
        session->SetServerID(7);
        session->SetOnline(true);
    }
    void StopSession()
    {
        if (session)
            session->SetOnline(false);
        session.reset();
    }
    // Waits until the operator is online with the values and the terminals in, and `ready` holds.
    bool WaitOnline(const std::function<bool()>& ready)
    {
        return PumpUntil([&] {
            return session->LoginState.load() == TScadaConnection::StateOnline &&
                   session->ParametersClient->ValuesReceived && session->Terminals->Valid && ready();
        }, 8000);
    }

    fake::FakeServer server;
    fake::DemoInstallation plant{server};
    std::unique_ptr<TSysDB> sysDB;
    std::unique_ptr<TVuskClient> session;
};

// The demo installation with an operator's session going online on it, and the sample
// definitions.
class OperatorSessionFixture : public DemoOperatorFixture {
protected:
    void SetUp() override
    {
        DemoOperatorFixture::SetUp();
        OpenSampleSysDB();
        if (HasFatalFailure())
            return;
        plant.PushIntervalMs = 100;
        PreparePlant();
        StartSession();
    }

    // What a fixture adds to the plant before the session reads it.
    virtual void PreparePlant() {}
};
