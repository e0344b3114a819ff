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

    // The name of the first item with this value; for a value without item in 65501..65535 the
    // name of parameter code value - 65501; else the decimal value, or empty outside that range.
    QString GetItemName(std::uint32_t value) const;
    std::uint16_t GetMinItemID() const; // 65535 without items
    std::uint16_t GetMaxItemID() const; // 0 without items
    // Sets the kind; a change rebuilds the items text.
    void SetKind(std::int32_t kind);
    // "id=name" groups in quotes, comma separated; inverted bit items of a bit set as "!id=name".
    void BuildItemsText();

    bool NamesText(std::int32_t id) const override;

    TEnumItemRecord* Item(int index) const { return static_cast<TEnumItemRecord*>(Items.Get(index)); }
};

// The enumerations; their rows are read and written by the enumerations loader.
class TTableEnums : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // Set on lists over another database file: no captions from the database object.
    bool ForeignSource = false;
};
