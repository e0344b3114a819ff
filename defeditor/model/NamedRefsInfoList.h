#pragma once
#include "defeditor/model/OptionalTextsGridList.h"

class TDefNamedRef;

// The named references grid: every named reference with its text and memo per language.
class TNamedRefsInfoList : public TOptionalTextsGridList {
public:
    TNamedRefsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    static TDefNamedRef& NamedRefOf(const TRecordRow& row);

    void Refresh() override;
    // Asks as every grid does; a reference that parameters still name stays, and the user is told.
    bool DeleteItem(void* item) override;

protected:
    TBaseTableList* RecordTable() const override;
    QString DeletionName(TRecordRow& row) const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;

private:
    int CompareRows(void* a, void* b);
};
