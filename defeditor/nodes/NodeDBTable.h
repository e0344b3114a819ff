#pragma once
#include "app/explorer/ExplorerNode.h"

// One editable list of the definitions under the "Tables" folder; its id says which.
class TNodeDBTable : public TBaseNode {
public:
    explicit TNodeDBTable(TBaseNode* parent);
};
