#pragma once
#include "client/ScadaGroupsList.h"
#include "client/ServerHandlerParameters.h"

// The parameter handler the session creates: every terminal's groups are a `TScadaGroupsList`,
// lookups are typed, and the terminal commands report a failure to the user themselves.
class TScadaClientParameters : public TServerHandlerParameters {
public:
    using TServerHandlerParameters::TServerHandlerParameters;

    TScadaGroupsList* CreateGroupsList() override;

    // ---- lookups (none while the data is not there, and for instance number 0) ----
    TScadaGroupImpl* FindGroupImpl(std::uint32_t terminal, std::uint32_t groupDefId, std::uint16_t instance)
    {
        return TServerHandlerParameters::FindGroupImpl(terminal, groupDefId, instance);
    }
    TScadaGroupItem* FindGroupByIndex(std::uint32_t terminal, std::uint32_t indexWord)
    {
        return Typed(TServerHandlerParameters::FindGroupByIndex(terminal, indexWord));
    }
    TScadaGroupItem* FindGroupByParOffset(std::uint32_t terminal, std::uint16_t offset)
    {
        return Typed(TServerHandlerParameters::FindGroupByParOffset(terminal, offset));
    }
    TScadaGroupItem* FindGroup(std::uint32_t terminal, std::uint32_t groupId)
    {
        return Typed(TServerHandlerParameters::FindGroup(terminal, groupId));
    }
    TScadaGroupItem* FindGroupByDefinition(std::uint32_t terminal, std::uint32_t groupDefId, std::uint16_t instance)
    {
        return Typed(TServerHandlerParameters::FindGroupByDefinition(terminal, groupDefId, instance));
    }
    TScadaGroupsList* GetTerminalGroups(std::uint32_t terminal)
    {
        return static_cast<TScadaGroupsList*>(TServerHandlerParameters::GetTerminalGroups(terminal));
    }
    TScadaGroupsList* GetGroupsListAt(std::int32_t index) const override
    {
        return static_cast<TScadaGroupsList*>(TServerHandlerParameters::GetGroupsListAt(index));
    }
    TScadaGroupsList* GetOrCreateTerminalGroups(std::uint32_t terminal)
    {
        return static_cast<TScadaGroupsList*>(TServerHandlerParameters::GetOrCreateTerminalGroups(terminal));
    }

    // ---- terminal commands: true on success; a failure shows the user "Job failed! (code)" ----
    bool CleanUpTerminalGroups(std::uint32_t terminal);
    bool ExportTerminalMemory(std::uint32_t terminal, QIODevice* destination);
    bool EraseTerminalMemory(std::uint32_t terminal, bool onlyUsed, TTransferProgress progress, std::uint16_t last,
                             std::uint16_t first);
    bool ImportTerminalMemory(std::uint32_t terminal, QIODevice* source, TTransferProgress progress);

private:
    static TScadaGroupItem* Typed(TImplScadaGroupItem* group) { return static_cast<TScadaGroupItem*>(group); }
    static bool Reported(std::int32_t resultCode);
};
