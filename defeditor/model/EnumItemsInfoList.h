#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <cstdint>

class TEnumItemRecord;
class TEnumRecord;

// A row of an enumeration's items: the item's names per language and its default mark, and
// whether the item is chosen in the pick list beside the parameter grid.
struct TEnumItemRow : TRecordRow {
    bool Default = false;
    bool Selected = false;
};

// The items of one enumeration, on the enumeration page and in the pick list beside the
// parameter grid. Posting an item while no enumeration is shown makes a new enumeration. A
// bit-set enumeration (kind 2) numbers and orders its items by the low 15 bits, bit 15 a flag.
class TEnumItemsInfoList : public TBrakvelExDrawGridList {
public:
    TEnumItemsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    TEnumRecord* Enum = nullptr;
    // The item id a new row takes: one above the highest item id loaded or stored.
    std::uint32_t NextItemID = 0;
    // The parameter definitions that use the enumeration.
    std::int32_t UsageCount = 0;
    // The kind of list the grid shows (1 a list, 2 a bit set: ids with bit 15 show as "!" and the
    // bit number), set by the window when it shows a list; and whether all its items are chosen.
    std::int32_t Kind = 1;
    bool AllSelected = false;
    // The kind of list a list made here gets: that of the list last shown, or what the parameter
    // grid sets before it opens the chooser (2 for a bit-list parameter).
    std::int32_t EnumType = 1;

    TEnumItemRow* ItemRow(int index) const { return static_cast<TEnumItemRow*>(Get(index)); }
    static TEnumItemRecord& ItemOf(const TRecordRow& row);

    void Refresh() override;
    void CountUsages();
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool DeleteItem(void* item) override;
    void CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const override;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override { return new TEnumItemRow; }

private:
    int CompareRows(void* a, void* b);
    bool IsBitSet() const;
};
