#pragma once
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

// The name and display text of one parameter code (table "DefParCodes"): code n stands for the
// special value whose NaN code is 34 - n. ID = ParCode.
class TDefParCode : public TBaseRecordItem {
public:
    bool Enabled = false;
    std::int32_t FK_TextID = 0;
    QString Name;
    QString Text;

    void LoadFromDataSet(db::TDataSet& row);
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
};

// The parameter codes. Without the (optional) table it holds 35 placeholders numbered 0 to 34
// and refuses every write; a record with code 0 is never written.
class TTableParCodes : public TBaseTableList {
public:
    explicit TTableParCodes(db::TDatabase* database);

    std::unique_ptr<TDefParCode> SearchKey;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

private:
    bool TableMissing() const;
};

// The display text of a code is TSysDB::GetParCodeName (also reached through the definitions
// services of the value model).
// The loaded record of a code 0..34, or null.
const TDefParCode* FindParCode(std::uint32_t code);
// The name of a known code 0..34, else "PARCODE_<code>".
QString GetParCodeConstName(std::uint32_t code);
// Adds the name of every enabled code, in code order, with offset + code as its number.
void FillParCodeList(std::vector<std::pair<QString, std::int32_t>>& items, std::int32_t offset);
