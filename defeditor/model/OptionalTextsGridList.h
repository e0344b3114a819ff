#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <QString>

// The base of the grids whose records may have no text id and whose table may be missing in
// older definitions files (colour values, named references): a record without text id shows its
// cached name in every language; a post stores the changed texts (or all, while the record has no
// text id) only when the file has `TextTable`, but always stamps them and caches the name in the
// database object's language. Memos are shown, never stored.
class TOptionalTextsGridList : public TBrakvelExDrawGridList {
public:
    TOptionalTextsGridList(TVuskDrawGrid* grid, IDefinitionsEditor* editor, QString textTable)
        : TBrakvelExDrawGridList(grid, editor), TextTable(std::move(textTable))
    {
    }

    const QString TextTable;

    bool PostItem(void* item) override;

protected:
    void LoadLanguage(TRecordRow& row, int slot) const override;
};
