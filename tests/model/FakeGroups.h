#pragma once
#include "FakeDefinitions.h"

#include "model/GroupModel.h"

#include <map>
#include <memory>
#include <vector>

// A connection's group model held in plain containers.
class FakeGroup : public IScadaGroupItem {
public:
    FakeGroup(std::uint32_t scadaId, std::uint32_t defId, std::uint16_t index)
        : scadaId(scadaId), defId(defId), index(index)
    {
    }

    std::uint32_t ScadaGroupID() const override { return scadaId; }
    std::uint32_t GroupDefinitionID() const override { return defId; }
    std::uint16_t Index() const override { return index; }
    void GetParValue(std::uint32_t parNumber, bkv::parvalue::TParValue3& out) const override
    {
        const auto it = Values.find(parNumber);
        out = it == Values.end() ? bkv::parvalue::TParValue3{} : it->second;
    }
    const TDefParameter* GetDefParameter(std::uint32_t parId) const override
    {
        const auto it = Definitions.find(parId);
        return it == Definitions.end() ? &Unknown : &it->second;
    }

    std::map<std::uint32_t, bkv::parvalue::TParValue3> Values;
    std::map<std::uint32_t, TDefParameter> Definitions;
    TDefParameter Unknown; // the fallback record for parameters the group does not define

private:
    std::uint32_t scadaId, defId;
    std::uint16_t index;
};

class FakeTerminal : public IScadaGroupsList {
public:
    explicit FakeTerminal(std::uint32_t id) : id(id) {}

    std::uint32_t TerminalID() const override { return id; }
    std::int32_t Count() const override { return static_cast<std::int32_t>(Groups.size()); }
    IScadaGroupItem* GetGroup(std::int32_t index) const override { return Groups.at(index).get(); }

    FakeGroup* Add(std::uint32_t scadaId, std::uint32_t defId)
    {
        Groups.push_back(std::make_unique<FakeGroup>(scadaId, defId, static_cast<std::uint16_t>(Groups.size())));
        return Groups.back().get();
    }

    std::vector<std::unique_ptr<FakeGroup>> Groups;

private:
    std::uint32_t id;
};

class FakeParameters : public IScadaClientParameters {
public:
    std::int32_t Count() const override { return static_cast<std::int32_t>(Terminals.size()); }
    IScadaGroupsList* GetGroupsListAt(std::int32_t index) const override { return Terminals.at(index).get(); }

    FakeTerminal* Add(std::uint32_t terminalId)
    {
        Terminals.push_back(std::make_unique<FakeTerminal>(terminalId));
        return Terminals.back().get();
    }

    std::vector<std::unique_ptr<FakeTerminal>> Terminals;
};
