#pragma once
#include "client/VuskClientTables.h"
#include "client/VuskSessionServices.h"
#include "model/GroupModel.h"
#include "tests/client/ClientFixtures.h"

#include <memory>
#include <tuple>
#include <vector>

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

// A server session with those groups and the table set a test gives it; it counts the rights
// notifications and records the unread-counter calls of the replicas.
class TFakeServerSession : public TFakeSession, public IVuskSessionServices {
public:
    ~TFakeServerSession() override
    {
        StopWorker(); // the worker calls virtuals of this class: it ends before this part does
        Tables.reset();
    }

    TFakeGroups groups;
    std::unique_ptr<TVuskClientTables> Tables;
    int AccessChangedCalls = 0;
    // (new ID, removed ID, recipient ID, recipient kind) of each unread-counter call.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t>> UnreadCalls;

    IScadaClientParameters* GetParameterClient() override { return &groups; }
    TVuskClientTables* GetClientTables() override { return Tables.get(); }
    void NotifyAccessChanged() override { ++AccessChangedCalls; }
    void UpdateUnreadCounters(std::uint32_t newID, std::uint32_t removedID, std::uint32_t recipientID,
                              std::uint16_t recipientKind) override
    {
        UnreadCalls.emplace_back(newID, removedID, recipientID, recipientKind);
    }
};

// A server session on the fake server.
inline std::unique_ptr<TFakeServerSession> MakeServerSession(const fake::FakeServer& server, std::uint16_t protocol)
{
    return MakeSession<TFakeServerSession>(server, protocol);
}
