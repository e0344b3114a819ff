#pragma once
#include "localdb/BaseTableList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TDefParameter;

namespace db {
class TDataSet;
}

struct TParsColumns;

// Reads the parameter columns of the row a data set stands on ("SystemUnitID" when present and
// not null, else "FK_UnitID" with no view unit), then normalises the record in memory.
void LoadParameterFromDataSet(TDefParameter& parameter, db::TDataSet& row);

// LoadParameterFromDataSet for row after row of one data set: its columns are looked up once.
// Valid while the data set stays open.
class TParameterRowReader {
public:
    explicit TParameterRowReader(db::TDataSet& rows);
    ~TParameterRowReader();
    TParameterRowReader(const TParameterRowReader&) = delete;
    TParameterRowReader& operator=(const TParameterRowReader&) = delete;

    void Load(TDefParameter& parameter) const;

private:
    std::unique_ptr<TParsColumns> columns;
};

// The parameter definitions (table "Pars"), the source of every parameter view.
class TTableParameters : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // Reads every row with its group, units, quantity and caption, then normalises the records
    // and writes back those that changed, all in one transaction; on a read-only file the
    // corrections stay in memory.
    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

    // The parameters of one group definition in list order; gathered once per change of the list,
    // so that refreshing every group's view costs one pass over the list, not one per group.
    const std::vector<TDefParameter*>& OfGroup(std::int32_t groupID);

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    std::unordered_map<std::int32_t, std::vector<TDefParameter*>> byGroup;
    bool byGroupValid = false;
};
