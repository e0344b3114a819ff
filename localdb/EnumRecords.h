#pragma once
#include "foundation/OrderedIDList.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QString>

#include <cstdint>

// One item of an enumeration (table "EnumItems"). ID = ItemID, the item's value.
class TEnumItemRecord : public TBaseRecordItem {
public:
    std::int32_t EnumID = 0;
    std::int32_t FK_TextID = 0;
    QString InternalName;
    bool Default = false;
    QString Text;

    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
};

// An enumeration (tables "DefEnums" and "EnumItems"): a list of items (Kind 1) or a bit set
// (Kind 2). ID = EnumID.
class TEnumRecord : public TBaseRecordItem {
public:
    QString Name;
    std::int32_t Kind = 0;
    // The items in ItemID order (counted references).
    TOrderedIDList Items;
    QString ItemsText;

    bool NamesText(std::int32_t id) const override;
};

// The enumerations; their rows are read and written by the enumerations loader.
class TTableEnums : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // Set on lists over another database file: no captions from the database object.
    bool ForeignSource = false;
};
