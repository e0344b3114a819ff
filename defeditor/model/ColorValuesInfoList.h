#pragma once
#include "defeditor/model/OptionalTextsGridList.h"

class TDefColorValue;

// The colour values grid: every named colour of the definitions with its name per language and
// its place in pick lists.
class TColorValuesInfoList : public TOptionalTextsGridList {
public:
    TColorValuesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    static TDefColorValue& ColorValueOf(const TRecordRow& row);

    void Refresh() override;
    // Lets the user pick the row's colour in the colour dialog; another colour than the present
    // one puts the row into its edit (the custom colour of a colour value that uses one, else
    // the packed colour word), to be posted when the row is left.
    void ChooseColor(TRecordRow* row);
    // A colour made custom before its first store took no id into its colour word: once stored,
    // the word is given the id it got, so that it names its own record.
    bool PostItem(void* item) override;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;

private:
    int CompareRows(void* a, void* b);
};
