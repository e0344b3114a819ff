#pragma once
#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

class TDefinitionsServices;
class TParDefAppGroupsList;
class TParDefinitionList;
class TTerminalsList;
struct TDefSyncAppGroup;
struct TDefSyncParameter;

// What a pass changed on the server: the list calls that went out in committed batches.
struct TDefinitionSyncCounts {
    int Updated = 0;
    int Added = 0;
    int Deleted = 0;

    bool Any() const { return Updated != 0 || Added != 0 || Deleted != 0; }
    TDefinitionSyncCounts& operator+=(const TDefinitionSyncCounts& other);
};

// One pass of the definition synchronisation: the server's application groups (first batch) and
// group definitions (second batch) of the application types the terminals run are brought up to
// the local definitions. An automatic pass sends only what is newer locally and deletes nothing;
// a forced pass sends everything and deletes the server's application groups of those types that
// have no local counterpart. Nothing is ever read back into the local definitions.
class TDefinitionSyncPass {
public:
    TDefinitionSyncPass(const TDefinitionsServices& definitions, const TTerminalsList& terminals,
                        TParDefAppGroupsList& appGroups, TParDefinitionList& groups, bool forced);

    // Runs both phases; an exception still commits what its phase collected, then passes on.
    TDefinitionSyncCounts Run();

private:
    void CollectApplicationTypes();
    TDefinitionSyncCounts SyncApplicationGroups();
    void SyncApplication(std::uint16_t type, TDefinitionSyncCounts& counts);
    void SyncApplicationGroup(std::uint16_t appType, const TDefSyncAppGroup& row, double serverNewest,
                              TDefinitionSyncCounts& counts);
    void DeleteUnmatched(TDefinitionSyncCounts& counts);
    TDefinitionSyncCounts SyncGroupDefinitions();
    void SyncGroupDefinition(std::uint32_t groupID, TDefinitionSyncCounts& counts);
    void AddGroupID(std::uint32_t groupID);

    const TDefinitionsServices& Definitions;
    const TTerminalsList& Terminals;
    TParDefAppGroupsList& AppGroups;
    TParDefinitionList& Groups;
    const bool Forced;

    std::vector<std::uint16_t> ApplicationTypes;
    std::vector<std::uint32_t> GroupIDs;
    std::unordered_set<std::uint32_t> KnownGroupIDs;
    // Server records a local row stands for; the rest of the table is what a forced pass deletes.
    std::unordered_set<const void*> Matched;
    // Records this pass added: a later row with the same key does not send its group again.
    std::unordered_set<const void*> Created;
};

// The flags word of a parameter entry on the server.
std::uint16_t DefinitionEntryFlags(const TDefSyncParameter& parameter);

// "*Definities bijgewerkt!", with the counts for a user of level 50.
QString DefinitionSyncReport(const TDefinitionSyncCounts& counts, std::int32_t userLevel);
