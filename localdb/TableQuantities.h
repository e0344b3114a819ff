#pragma once
#include "localdb/BaseTableList.h"

#include <cstdint>

// The quantities (table "Quantities"). Ids are chosen by the program; `MaxQuantityID` keeps the
// highest id seen in 8 bits, so a new quantity above 255 is refused. A quantity that a unit or a
// variant parameter still names is not deleted (LastError 10).
class TTableQuantities : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    bool HasTextColumn = false;
    std::uint8_t MaxQuantityID = 0;
    // Set on lists over another database file: no texts are taken from the database object.
    bool ForeignSource = false;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;
};
