#pragma once
#include "client/SourceIndexedList.h"

#include <cstdint>

// A reference parameter (group, ParID) selecting the group `Target` of the same terminal.
struct TScadaRelation {
    std::uint32_t Group = 0;
    std::uint32_t ParID = 0;
    std::uint32_t Target = 0; // never 0 in the list
};

// The relations of one terminal, owned as plain records: by target (the list's order) and by
// source (view 1); relations of the same target by source as well.
class TScadaRelationsList : public TSourceIndexedList<TScadaRelation> {
public:
    std::int32_t Compare(void* a, void* b) override { return CompareTargets(a, b); }
    std::int32_t CompareTargets(void* a, void* b);
    // Relations of one target stand by source, so what lists them does not follow their arrival.
    std::int32_t TieOrder(void* a, void* b, int) override { return CompareSources(a, b); }

    TScadaRelation* FindRelation(std::uint32_t group, std::uint32_t parId) { return FindSource(group, parId); }
    // The relations that select `target`, one per call: start with cursor -1; none at the end.
    TScadaRelation* FindByTarget(std::uint32_t target, std::int32_t& cursor);
    // Same target: nothing; target 0 removes the entry; no entry and target not 0: one is added.
    void SetRelation(std::uint32_t group, std::uint32_t parId, std::uint32_t target);
};
