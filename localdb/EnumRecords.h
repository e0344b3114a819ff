#pragma once
#include "foundation/OrderedIDList.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QString>

#include <cstdint>

class TEnumRecord;
class TTableEnums;

// One item of an enumeration (table "EnumItems"). ID = ItemID, the item's value; a pending ItemID
// other than the ID renumbers the item's row when it is saved.
class TEnumItemRecord : public TBaseRecordItem {
public:
    std::int32_t PendingItemID = 0;
    std::int32_t EnumID = 0;
    std::int32_t FK_TextID = 0;
    QString InternalName;
    bool Default = false;
    QString Text;

    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
};

// The items of one enumeration in ItemID order, written row by row through the enumerations
// table list's table (bound to "EnumItems" by its loader).
class TListEnumItems : public TOrderedIDList {
public:
    TListEnumItems(TEnumRecord* enumeration, TTableEnums* enums) : Enumeration(enumeration), Enums(enums) {}
    ~TListEnumItems() override { Clear(); }

    TEnumRecord* Enumeration;
    TTableEnums* Enums;

    // Stamps Created (unless KeepStamps), writes the row, then takes the item; false when the
    // row could not be written.
    bool AddItem(TEnumItemRecord* item);
    // Stamps Modified, writes the row, takes over a pending ItemID and repositions the item.
    bool UpdateItem(TEnumItemRecord* item);
    // Deletes the row (when there is one) and the item's text, and drops the item.
    bool DeleteItem(TEnumItemRecord* item);
    // Writes the item's row, inserting it when absent; false (no error) when that fails.
    bool SaveItemRow(TEnumItemRecord* item);
};

// An enumeration (tables "DefEnums" and "EnumItems"): a list of items (Kind 1) or a bit set
// (Kind 2). ID = EnumID.
class TEnumRecord : public TBaseRecordItem {
public:
    QString Name;
    std::int32_t Kind = 0;
    TEnumRecord();
    ~TEnumRecord() override;

    // The items in ItemID order.
    TListEnumItems Items;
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
    // The item with this value, or null.
    TEnumItemRecord* FindItem(std::int32_t id) const
    {
        return static_cast<TEnumItemRecord*>(const_cast<TListEnumItems&>(Items).FindByID(id));
    }
};

// The enumerations; their rows are read and written by the enumerations loader.
class TTableEnums : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // Set on lists over another database file: no captions from the database object.
    bool ForeignSource = false;
};
