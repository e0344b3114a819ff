#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

// The rows of a grid whose own records are not editable in this window yet: it shows no rows,
// takes no new ones and follows the language columns like every editor grid.
class TEmptyGridList : public TBrakvelExDrawGridList {
public:
    using TBrakvelExDrawGridList::TBrakvelExDrawGridList;

    void Refresh() override { Rebuild(0, [] {}); }
    bool NewItem(bool, int) override { return false; }

protected:
    TBaseTableList* RecordTable() const override { return nullptr; }
    TBaseRecordItem* CreateRecord() const override { return nullptr; }
    TTextFields TextFields(TBaseListItem&) const override { return {}; }
};
