#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "defeditor/model/ParRow.h"
#include "foundation/GuardedList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDefGroup;
class TListAppGroups;
class TListParameters;
class TParSelection;
class TBaseVersionedItem;
struct TVersionEntry;
namespace rtl {
class TStringList;
}

// The parameter grid's rows: the parameter records of one group definition, every version
// record or only those valid in the current version. Outside the all-versions mode an edit, a
// deletion or a number shift concerns the current version range alone: the record is split
// there first, and copies keep the old values for the versions around it. The model marks rows
// whose words overlap and whose limits do not fit their type, folds the rows of one PN under the
// first, keeps the ticks of an application group's selection and carries the grid's commands.
// Every write that belongs together runs in one savepoint: it is stored whole or not at all.
class TParsInfoList : public TBrakvelExDrawGridList {
public:
    // Column ids of the parameter grid.
    enum : int {
        colPN = 1,
        colMask = 2,
        colSortOrder = 3,
        colClass = 4,
        colUnit = 6,
        colParID = 8,
        colFormat = 9,
        colTick = 10,
        colTypedef = 11,
        colInternalName = 12,
        colFactor = 13,
        colMin = 14,
        colMax = 15,
        colIncrement = 16,
        colPinnedPN = 17,
        colPinnedText = 18,
        colEnumID = 19,
        colReadRight = 20,
        colWriteRight = 21,
        colList = 22,
        colDefUserMin = 23,
        colDefUserMax = 24,
        colViewUnit = 26,
        colRecID = 110,
        colCreated = 111,
        colModified = 112,
        colVersionStart = 113,
        colVersionEnd = 114,
        colTextID = 115,
        colDefStamp = 121,
    };
    enum TSortOrderTool : int { soAutoNumber = 1, soMoveBack = 2, soReset = 3 };

    TParsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);
    ~TParsInfoList() override;

    TDefGroup* Group = nullptr; // counted
    std::vector<TParRow*> FoldedRows;
    TVersionEntry* CurrentVersion = nullptr;
    std::uint32_t CurrentVersionEnd = 0xFFFFFFFFu;
    std::unique_ptr<TListParameters> Parameters;
    TParSelection* Selection = nullptr;
    std::int32_t MaxPN = -1;
    bool SelectionChanged = false;
    bool TickMode = false;
    // Given by the window: the application groups named by reference parameters, the class and
    // level names of the Class and rights columns, and the type names of its text cache (by
    // text id; the application's texts when not given).
    TGuardedList<TListAppGroups> AppGroups;
    const rtl::TStringList* ClassNames = nullptr;
    const rtl::TStringList* LevelNames = nullptr;
    std::function<QString(std::int32_t textID)> TypeNameText;

    TParRow* GetRow(int index) const { return static_cast<TParRow*>(Get(index)); }
    bool AllVersions() const { return allVersions; }
    std::uint32_t CurrentVersionWord() const;

    void SetGroup(TDefGroup* group);
    void SetCurrentVersion(std::uint32_t version);
    void SetAllVersions(bool flag);
    void SetSelection(TParSelection* selection);
    void SetTickMode(bool flag);
    void StoreSelection();
    void ToggleTicked(TParRow* row);
    void ToggleExpanded(TParRow* row);

    // Lists the records again for the current group and version.
    void Refresh() override;
    // Reloads language slot `slot` of the stored rows; a pending row keeps what was typed.
    void ReloadLanguage(int slot) override;

    bool EditItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;

    bool IsFieldApplicable(const TParRow& row, int columnID) const;
    // The text of a cell; `forEdit` gives the limit columns as plain numbers.
    void GetCellText(int columnID, const TParRow& row, QString& text, bool forEdit) const;
    void ComputeRowChecks(TParRow& row) const;
    void MarkOverlaps();
    // Stores an edited limit (read with the user's number format) or language text.
    void SetLimitText(int columnID, TParRow& row, const QString& text);
    static bool FitLimitsToType(TDefParameter& parameter);
    void BuildListText(TParRow& row) const;
    void UpdateClickNewLine();

    // The grid's commands; each stores all of its changes or none. A refused store returns false
    // (the shift raises db::EDatabaseError when the database fails half-way).
    bool ApplySortOrderTool(int tool);
    // Splits the record at the current version range (the part above it only `withUpperPart`)
    // and stores it with the copies.
    bool VersionSplit(TDefParameter* parameter, bool withUpperPart);
    // Adds `amount` to the PN of every record of the current version from `fromPN` on; false,
    // with nothing changed, when a PN would leave 0..65535.
    bool ShiftParameterNumbers(std::uint16_t fromPN, std::int32_t amount);
    bool IsTextIDUnique(std::int32_t textID) const;
    void MakeTextIDUnique(TParRow* row);
    void AdoptRow(TParRow* row);

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override { return new TParRow; }

private:
    int CompareRows(void* a, void* b);
    TParRow* CreateParRow(TDefParameter* record);
    void Rebuild();
    // Fills the rows through `fill` in one update, then sorts them, marks their overlaps and
    // puts the grid on the first row.
    template <typename Fill>
    void RefillRows(Fill&& fill);
    // A row taken into the list: the highest PN and the row's own checks.
    void TakeRow(TParRow& row);
    // Puts the rows of the same records in order again after their numbers changed, unfolded.
    void ReorderRows();
    // Puts the rows in the order of the group's parameter list, the order a rebuild takes them
    // in: the sort then leaves rows that compare equal where a rebuild leaves them.
    void PlaceInRecordOrder();
    void FreeFoldedRows();
    void ApplyNewParameterDefaults(TDefParameter& parameter) const;
    // Writes the copies for the versions outside the current range (inside the caller's
    // savepoint; they enter the lists once it is committed) and narrows the record's range.
    std::vector<TBaseVersionedItem*> SplitCopies(TDefParameter& parameter, bool withUpperPart);
    // Shows rows for copies that entered the table (all-versions mode only).
    void ShowCopies(const std::vector<TBaseVersionedItem*>& copies);
    bool StoreTexts(TParRow& row);
    bool StoreRecord(TParRow& row, bool isNew);
    QString TypeText(const TDefParameter& parameter) const;
    QString ListSummary(const TParRow& row) const;
    QString LimitText(const TDefParameter& parameter, double value, bool forEdit) const;
    QString TypeName(std::int32_t textID) const;

    bool allVersions = true;
};
