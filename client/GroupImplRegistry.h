#pragma once
#include "foundation/BaseListItem.h"

#include <cstdint>

class TScadaConnection;
class TImplScadaGroupItem;
class TScadaGroupImpl;

// Makes the implementation of one group; none leaves the group without one.
using TGroupImplFactory = TScadaGroupImpl* (*)(TScadaConnection* connection, TImplScadaGroupItem* group);

// One registration: the group definition it serves (`ID`), the definition version the
// implementation was written for (recorded only) and its factory.
class TDefScadaGroupImplItem : public TBaseListItem {
public:
    std::uint32_t Version = 0;
    TGroupImplFactory Factory = nullptr;
};

// Adds an entry to the process-wide registry, made at the first call. Implementation units call it
// from their registration function at start-up; nothing checks for an id registered twice.
void RegisterGroupImpl(std::uint32_t groupDefinitionId, std::uint32_t version, TGroupImplFactory factory);

// The entry for a group definition, or none (also while nothing is registered).
TDefScadaGroupImplItem* FindGroupImpl(std::uint32_t groupDefinitionId);

// Empties the registry (tests that register their own entries).
void ClearGroupImplRegistry();
