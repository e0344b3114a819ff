#pragma once
#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class THolidayRecord;
class THolidaysList;
class THolidaysListEx;
class TSitesList;
struct THolidayPasteTarget;

// The rows of the holiday editor: each shows a record of the session's holiday list (by its ID,
// looked up when read, so a record the list drops is never read) or a record added here, with a
// working copy of its edits and a deletion mark. Nothing reaches the server before `Commit`.
class THolidayRows {
public:
    // Commits below this level send nothing.
    static constexpr std::int32_t CommitLevel = 20;

    explicit THolidayRows(THolidaysListEx& list);
    ~THolidayRows();

    // Drops the rows whose record left the list (edits and all) and appends, last first, the
    // filtered view's records no row shows yet.
    void HolidaysChanged();

    int Count() const { return static_cast<int>(rows.size()); }
    // The row's values: its copy, else its list record; null for a row out of range.
    const THolidayRecord* Values(int row) const;
    bool IsNew(int row) const;
    bool IsDeleted(int row) const;
    // The row's identity as a grid row object, stable while the row lives; -1 for none.
    void* RowObject(int row) const;
    int IndexOf(const void* rowObject) const;

    void SetName(int row, const QString& name);
    void SetSite(int row, std::uint32_t siteID);
    // A first day after the last pulls the last along.
    void SetFirstDay(int row, rtl::TDateTime day);
    // False, and nothing changed, for a last day before the first.
    bool SetLastDay(int row, rtl::TDateTime day);
    // False for a row marked for deletion.
    bool ToggleYearly(int row);
    void ToggleDeleted(int row);

    // A new row of today for all sites at `at` (appended when out of range); its index.
    int Insert(int at, rtl::TDateTime now);
    // A pasted or otherwise made record as a new row at the end.
    void Append(const THolidayRecord& record);
    // What a paste into these rows must meet: the sites of the list given, and no first day of a
    // row shown from the server (rows added here are not compared).
    THolidayPasteTarget PasteTarget(const TSitesList* sites) const;
    // Keeps the row's values so `CancelEdit` can return to them.
    void BeginEdit(int row);
    // Back to the values at `BeginEdit`; a new row is dropped.
    void CancelEdit(int row, bool inserting);
    // Ascending by whole first day; rows less than a day apart keep their order.
    void SortByFirstDay();

    // Posts the copies and deletes the marked rows. Rows the server refuses keep their edits and
    // marks; the others leave the editor's care. The number refused, or -1 when the level does
    // not allow a commit and nothing was sent.
    int Commit(std::int32_t sessionLevel);

private:
    struct TRow;
    THolidayRecord* Editable(int row);
    THolidayRecord* ListRecord(const TRow& row) const;

    THolidaysListEx& list;
    std::vector<std::unique_ptr<TRow>> rows;
    std::unique_ptr<THolidayRecord> saved;
    bool savedHadCopy = false;
};
