#include "apps/alarms/ServersList.h"

TServerEntry* TServersList::FindOrAdd(TVuskClient* session)
{
    for (const auto& entry : entries)
        if (entry->Session == session)
            return entry.get();
    entries.push_back(std::make_unique<TServerEntry>());
    entries.back()->Session = session;
    return entries.back().get();
}
