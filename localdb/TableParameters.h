#pragma once
#include "localdb/BaseTableList.h"

// The parameter definitions (table "Pars"), the source of every parameter view; their rows are
// read and written by the parameters loader.
class TTableParameters : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;
};
