#pragma once
#include <memory>
#include <vector>

class TAlarmsListEx;
class TVuskClient;

// What the alarm view keeps of one server session it has shown.
struct TServerEntry {
    TVuskClient* Session = nullptr;
    TAlarmsListEx* EventsList = nullptr;
    TAlarmsListEx* HistoryList = nullptr;
};

// The alarm view's server entries, in the order they were first shown.
class TServersList {
public:
    TServerEntry* FindOrAdd(TVuskClient* session);
    int Count() const { return static_cast<int>(entries.size()); }
    TServerEntry* Get(int index) const { return entries[static_cast<std::size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<TServerEntry>> entries;
};
