#pragma once
#include "controls/VuskDrawGridList.h"
#include "defeditor/model/LanguageTexts.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class IDefinitionsEditor;
class TBaseRecordItem;
class TBaseTableList;
class TNotificationList;
class TVuskDrawGrid;

// The row model base of the editor's grids: one `TRecordRow` per shown definition record, the
// record's caption and memo in up to five languages (grid columns 2000 + k and 2100 + k), and the
// grid's edit protocol: an edited row is copied aside, cancelled back from the copy or posted by
// writing its changed texts and memos per language and then the record, and put back at its
// sorted place. A model names its record class, its table list and where its records keep their
// text and memo ids; it sorts by its own compare and rebuilds its rows in `Refresh`.
class TBrakvelExDrawGridList : public TVuskDrawGridList {
public:
    static constexpr int TextColumnBase = 2000;
    static constexpr int MemoColumnBase = 2100;

    // Attaches the model to `grid` as its row source.
    TBrakvelExDrawGridList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);
    ~TBrakvelExDrawGridList() override;

    IDefinitionsEditor* Editor;
    // 1 to 5.
    std::int32_t LanguageCount = 1;

    TRecordRow* RowAt(int index) const { return static_cast<TRecordRow*>(Get(index)); }

    // Rebuilds the rows from the database.
    virtual void Refresh() = 0;

    void CancelItem(void* item) override;
    // Asks first, naming the record (Nee or Escape keeps it), then deletes just that record.
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;

    // Copies the first `LanguageCount` captions and memos with their stamps; models with more
    // row fields copy those too.
    virtual void CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const;
    // Loads the captions (and memos) of the languages newly shown, then keeps one grid column
    // per shown language behind each base column.
    virtual void SetLanguageCount(std::int32_t count);
    // Columns 2000..2004 give a caption, 2100..2104 a memo; any other leaves `text` as it is.
    virtual void GetLanguageText(const TLanguageTexts& row, int columnID, QString& text) const;
    // Columns 2000..2004 and 2100..2104 take the text, stamped now; false for any other.
    virtual bool SetLanguageText(TLanguageTexts& row, int columnID, const QString& text);
    // Loads language slot `slot` of every row again (its language changed), then sorts.
    virtual void ReloadLanguage(int slot);

    // Keeps `LanguageCount` consecutive columns base, base + 1, ... where the grid has the base
    // column: missing ones are made as copies of the base column, surplus ones deleted.
    void UpdateLanguageColumns(int baseID);
    void InvalidateItem(void* row);
    void LoadLanguageTexts(TLanguageTexts& row, std::int32_t textID) const;
    void LoadLanguageMemos(TLanguageTexts& row, std::int32_t memoID) const;
    // Copies the text of one language column into another of the same row; a row that was not
    // being edited is posted at once (or the edit cancelled when the column took nothing).
    void CopyLanguageColumn(TRecordRow* row, int fromColumnID, int toColumnID);

protected:
    // Where a record keeps its caption's text id, its memo id and their texts in the database
    // object's language; a null field: the record has none (no memo column, no text id).
    struct TTextFields {
        std::int32_t* TextID = nullptr;
        std::int32_t* MemoID = nullptr;
        QString* Caption = nullptr;
        QString* MemoText = nullptr;
    };

    virtual TBaseTableList* RecordTable() const = 0;
    // How the delete question names the row's record: its caption, or its id when it has none.
    virtual QString DeletionName(TRecordRow& row) const;
    // Deletes the row's record and then the row, asking nothing: for models that asked already.
    bool DeleteRecordRow(void* item);
    // A new, empty record of the model's class with the model's presets.
    virtual TBaseRecordItem* CreateRecord() const = 0;
    virtual TTextFields TextFields(TBaseListItem& record) const = 0;
    // A new row object; models with more row fields make their own.
    virtual TRecordRow* CreateRow() const { return new TRecordRow; }
    // Loads slot `slot` of a row from its record's text and memo ids.
    virtual void LoadLanguage(TRecordRow& row, int slot) const;

    // Adds a row for `record` with its texts loaded, at its sorted place.
    TRecordRow* AddRecordRow(TBaseListItem* record);
    // A refresh: the rows go, `fill` adds the new ones (room made for `expected`), all inside one
    // update; an empty model then shows the grid's line that invites a new row.
    void Rebuild(int expected, const std::function<void()>& fill);
    // Rebuilds the rows on every change of `table` made while the grid is browsing, so that the
    // model's own post does not rebuild the list under an edit.
    void WatchTable(TBaseTableList* table);

    void Notify(void* item, rtl::TListNotification action) override;

    // The copy of the row being edited (its record a private one of the model's class).
    TRecordRow& EditCopy();
    // Puts a posted row at its sorted place, or repaints it where it stands.
    void PlaceAfterPost(TRecordRow* row);
    // Runs a write of the model's own: the table's notification does not rebuild the rows under
    // it. The write's result.
    bool WriteQuietly(const std::function<bool()>& write);
    // Stores the captions and memos that changed since the edit began (or have no id yet) per
    // shown language; false when the database refused one.
    bool PostTexts(TRecordRow& row, TTextFields fields);

private:
    void TableChanged(TNotificationList* list);

    std::unique_ptr<TRecordRow> editCopy;
    TBaseTableList* watchedTable = nullptr;
    // Set while the model writes its own record: the table's notification must not rebuild the
    // rows under the row being stored.
    bool storing = false;
};
