#pragma once
#include "MainWindowFixtures.h"

#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "foundation/BufferCipher.h"
#include "model/KPTObject.h"
#include "protocol/LoginKeys.h"
#include "protocol/ScadaUserInfo.h"
#include "demo/server/FakeServer.h"
#include "tests/support/EventPump.h"

// A main window whose active connection is linked to the fake server (the link only, no log-in
// run) and ready, with user 12 "piet" logged in; the server's answers are the test's script.
class LinkedSessionFixture : public MainWindowFixture {
protected:
    static constexpr std::uint32_t UserID = 12;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeForm();
        session = AddServerNode(0x10001)->Session();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        session->ServerInfo.ProtocolVersion = 146;
        session->TestingConnection = true;
        session->ServerBlob = TByteBuffer::FromBytes(Blob.constData(), static_cast<std::int32_t>(Blob.size()));
        session->LoginStateMachine(0);
        ASSERT_TRUE(PumpUntil([this] { return session->LinkUp.load(); }, 3000));
        session->Terminals->Valid = true;
        session->ParametersClient->ValuesReceived = true;
        user.UserID = UserID;
        user.UserName = QStringLiteral("piet");
        user.MinuteSetting = 5;
        session->Session = &user;
        form->Messages().SendMessage(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(session), 0);
    }
    void TearDown() override
    {
        if (session) {
            session->Session = nullptr;
            session->SetOnline(false);
        }
        form.reset();
        MainWindowFixture::TearDown();
    }

    // The text of an enciphered node of a request, or null when the node is missing.
    static QString Secret(const fake::Frame& f, std::uint16_t id)
    {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        const TKPTNode* node = tree.FindChild(id);
        if (!node)
            return {};
        TByteBuffer data = TByteBuffer::FromBytes(node->Data(), static_cast<std::int32_t>(node->Size()));
        EncryptBufferRC4(data, LoginPasswordKey(),
                         TByteBuffer::FromBytes(Blob.constData(), static_cast<std::int32_t>(Blob.size())));
        return QString::fromUtf8(reinterpret_cast<const char*>(data.Data()), data.Length());
    }

    inline static const QByteArray Blob{"linked-blob"};
    fake::FakeServer server;
    TVuskClient* session = nullptr;
    TScadaUserInfo user;
};
