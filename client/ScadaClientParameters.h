#pragma once
#include "client/ScadaGroupsList.h"
#include "client/ServerHandlerParameters.h"
#include "client/TerminalMemoryImage.h"

#include <functional>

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

    // ---- terminal commands: true on success; a failure shows the user "Job failed! (code)" and
    // what went wrong ----
    bool CleanUpTerminalGroups(std::uint32_t terminal);
    bool ExportTerminalMemory(std::uint32_t terminal, QIODevice* destination);
    bool EraseTerminalMemory(std::uint32_t terminal, bool onlyUsed, TTransferProgress progress, std::uint16_t last,
                             std::uint16_t first);
    // Writes the source only when it can be a whole back-up of the terminal's memory (a back-up
    // read first gives its size and, where it shows, whose it is) and `confirm` then agrees; a
    // refusal is shown with its reason and sends nothing.
    using TRestoreConfirm = std::function<bool()>;
    bool ImportTerminalMemory(std::uint32_t terminal, QIODevice* source, TTransferProgress progress,
                              const TRestoreConfirm& confirm);
    // What the last terminal command told the user of its failure; empty after a success, a
    // refused question, or a failure it had nothing to tell of.
    const QString& LastCommandFailure() const { return CommandFailure; }
    void ClearCommandFailure() { CommandFailure.clear(); }

private:
    static TScadaGroupItem* Typed(TImplScadaGroupItem* group) { return static_cast<TScadaGroupItem*>(group); }
    enum class TJob { Other, Transfer, Restore };
    bool Reported(std::int32_t resultCode, TJob job = TJob::Other);
    bool RefusedRestore(TRestoreRefusal refusal, QIODevice* source, std::uint32_t terminal, const QByteArray& image,
                        const QByteArray& memory);
    void TellFailure(const QString& text);

    QString CommandFailure;
};
