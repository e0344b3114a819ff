#pragma once
#include "localdb/BaseTableList.h"

#include <QString>

#include <utility>
#include <vector>

class TDefUnit;

// The units (table "Units"). Loading replaces a unit's text by its translation unless
// `KeepUnitTexts`; a unit that a parameter or a quantity still names is not deleted (LastError
// 10), a unit without row neither (LastError 9).
class TTableUnits : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    bool KeepUnitTexts = false;
    // Set on lists over another database file: no texts are taken from the database object.
    bool ForeignSource = false;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

    // One line per unit in list order: its text and the unit.
    void AssignTo(std::vector<std::pair<QString, TDefUnit*>>& lines) const;
};

// Reads the current row of a data set with the columns of "Units" into `unit`.
namespace db {
class TDataSet;
}
void LoadUnitFromDataSet(TDefUnit& unit, db::TDataSet& row);
