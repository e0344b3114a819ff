#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

class TDefParCode;

// The parameter-code grid's rows: every parameter code with its caption in each shown language.
// Codes are neither added nor deleted here; captions, names and visibility are edited in place.
// The rows follow every change of the codes table made while the grid is browsing.
class TParCodesInfoList : public TBrakvelExDrawGridList {
public:
    TParCodesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    static TDefParCode& ParCodeOf(const TRecordRow& row);
    TRecordRow* GetRow(int index) const { return RowAt(index); }

    void Refresh() override;
    bool DeleteItem(void*) override { return false; }
    bool NewItem(bool, int) override { return false; }

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    // A code without a text id shows its cached caption in every language.
    void LoadLanguage(TRecordRow& row, int slot) const override;

private:
    int CompareRows(void* a, void* b);
};
