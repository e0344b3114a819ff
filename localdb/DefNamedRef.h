#pragma once
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace db {
class TDataSet;
}

// A named reference of an application (table "DefNamedRefs"). ID = NamedRefID.
class TDefNamedRef : public TBaseRecordItem {
public:
    std::int32_t FK_AppID = 0;
    QString SystemName;
    std::int32_t FK_TextID = 0;
    std::int32_t FK_MemoID = 0;
    QString Text;
    QString MemoText;

    void LoadFromDataSet(db::TDataSet& row);
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// The named references; the table is optional: without it loading leaves the list as it is and
// saving and deleting give false.
class TTableNamedRefs : public TBaseTableList {
public:
    explicit TTableNamedRefs(db::TDatabase* database);

    std::unique_ptr<TDefNamedRef> SearchKey;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

private:
    bool TableMissing() const;
};
