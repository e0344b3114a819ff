#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <QString>

#include <cstdint>

class TDefParameter;

// A row of the enumeration usages grid: a parameter that uses the enumeration; its application
// and group are shown on the first row of their run only.
struct TEnumUsageRow : TRecordRow {
    bool ShowApplication = true;
    bool ShowGroup = true;
    QString EnumName;
};

// The parameters that use one enumeration, always by application, group, PN, ParID and caption,
// ascending whatever the grid's direction. Rows are neither added nor deleted here; a parameter
// edited in the grid (its pick list) is stored.
class TEnumUsagesInfoList : public TBrakvelExDrawGridList {
public:
    TEnumUsagesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    std::int32_t EnumID = 0;

    TEnumUsageRow* UsageRow(int index) const { return static_cast<TEnumUsageRow*>(Get(index)); }
    static TDefParameter& ParameterOf(const TRecordRow& row);

    void Refresh() override;
    bool NewItem(bool, int) override { return false; }
    bool DeleteItem(void*) override { return false; }
    void CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const override;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem&) const override { return {}; }
    TRecordRow* CreateRow() const override { return new TEnumUsageRow; }

private:
    int CompareRows(void* a, void* b);
};
