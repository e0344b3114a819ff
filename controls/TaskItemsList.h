#pragma once
#include <vector>

class TBaseTaskItem;

// The task rows a view lends to its host's task box when the host asks (the view query).
class TTaskItems {
public:
    std::vector<TBaseTaskItem*> Items;
};
