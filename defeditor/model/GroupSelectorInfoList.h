#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <cstdint>
#include <vector>

struct TFlaggedRow;
class TDefGroup;

// The group selector beside the parameter grid: group definitions chosen by id, in the order in
// which they were loaded or moved (no sorting), a group chosen twice marked on both rows. It
// shows no language columns and stores nothing itself; a row cannot be left without a group.
class TGroupSelectorInfoList : public TBrakvelExDrawGridList {
public:
    TGroupSelectorInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);
    ~TGroupSelectorInfoList() override;

    TFlaggedRow* SelectorRow(int index) const;
    static TDefGroup* GroupOf(const TRecordRow& row);
    // Chooses the group of a row (null: none).
    static void SetGroup(TRecordRow& row, TDefGroup* group);

    // A row per id in the given order (no group for an unknown id); only while browsing.
    void Load(const std::vector<std::int32_t>& groupIDs);
    void MarkDuplicates();

    void Refresh() override {}
    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;
    void SetLanguageCount(std::int32_t) override {}

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem&) const override { return {}; }
    TRecordRow* CreateRow() const override;
    void Notify(void* item, rtl::TListNotification action) override;

private:
    TDefGroup* editGroup = nullptr; // counted
};
