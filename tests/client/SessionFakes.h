#pragma once
#include "client/VuskSessionServices.h"
#include "model/GroupModel.h"
#include "tests/client/ClientFixtures.h"

// The session's parameter groups as the replicas see them: one group (terminal 5, SCADA group
// 100) with no definitions, so values take the defaults.
class TFakeGroup : public IScadaGroupItem {
public:
    std::uint32_t ScadaGroupID() const override { return 100; }
    std::uint32_t GroupDefinitionID() const override { return 1; }
    std::uint16_t Index() const override { return 0; }
    void GetParValue(std::uint32_t, bkv::parvalue::TParValue3& out) const override { out = {}; }
    const TDefParameter* GetDefParameter(std::uint32_t) const override { return nullptr; }
};

class TFakeGroups : public IScadaGroupsList, public IScadaClientParameters {
public:
    std::uint32_t TerminalID() const override { return 5; }
    std::int32_t Count() const override { return 1; }
    IScadaGroupItem* GetGroup(std::int32_t) const override { return const_cast<TFakeGroup*>(&group); }
    IScadaGroupsList* GetGroupsListAt(std::int32_t) const override { return const_cast<TFakeGroups*>(this); }
    TFakeGroup group;
};

class TFakeServerSession : public TFakeSession, public IVuskSessionServices {
public:
    IScadaClientParameters* GetParameterClient() override { return &groups; }
    TFakeGroups groups;
};


// A server session on the fake server, with those groups.
inline std::unique_ptr<TFakeServerSession> MakeServerSession(const fake::FakeServer& server, std::uint16_t protocol)
{
    auto session = std::make_unique<TFakeServerSession>();
    session->Port = server.Port();
    session->Hosts << QStringLiteral("127.0.0.1");
    session->ServerInfo.ProtocolVersion = protocol;
    session->ShutdownWaitMs = 1000;
    session->ConnectTimeoutMs = 2000;
    return session;
}
