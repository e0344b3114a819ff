#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <cstdint>

class TDefApplication;

// The applications grid: the applications of one class with their names and memos in the
// editor's languages. Names are stored by the grid; memos are edited elsewhere.
class TAppInfoList : public TBrakvelExDrawGridList {
public:
    TAppInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    // The class listed; 0 lists nothing and takes no new rows.
    std::int32_t ApplicationClass = 1;

    static TDefApplication& ApplicationOf(const TRecordRow& row);

    void Refresh() override;
    bool NewItem(bool append, int index) override;
    // An application goes with its groups and alarms: asked first, on the key as on the menu.
    bool DeleteItem(void* item) override;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    void LoadLanguage(TRecordRow& row, int slot) const override;

private:
    int CompareRows(void* a, void* b);
};
