#pragma once
#include "foundation/OrderedIDList.h"
#include "platform/db/DbValue.h"

#include <functional>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TTable;
} // namespace db

class TBaseDataSetList;

// The in-memory list of one definitions table, one record per row in id order. `Load` reads
// the rows, `SaveRecord` writes one record into its row (inserting it when absent) and
// `DeleteRecord` deletes the rows of one record. The table stays open between writes, its
// statements prepared, holding no row (so no read of the file) once a write is done.
// Everything else goes through the wrappers (`AddItem`, `SaveItem`, `DeleteItem`, ...), which
// stamp the record, refuse on a read-only database and keep list and table in step.
class TBaseTableList : public TOrderedIDList {
public:
    explicit TBaseTableList(db::TDatabase* database);
    ~TBaseTableList() override;

    db::TDatabase* Database;
    std::unique_ptr<db::TTable> Table;
    // The filtered views over this list; they register and unregister themselves.
    std::vector<TBaseDataSetList*> Views;

    // Writes a new record and then takes it into the list; false (and the record left out, still
    // the caller's) when the database is read-only or the row could not be written.
    bool AddItem(TBaseListItem* record);
    // AddItem without taking the record into the list: stamps it (unless KeepStamps) and writes
    // its row; false when the database is read-only or the row could not be written. For callers
    // that take the record in themselves once their transaction is committed.
    bool WriteNewRecord(TBaseListItem* record);
    // Writes a changed record of the list; false when read-only or not written.
    bool SaveItem(TBaseListItem* record);
    // Deletes the record's rows (and what goes with them) in one savepoint, then takes it out of
    // the list once that is committed; false when the record is not in the list, the database
    // is read-only or no row was deleted.
    bool DeleteItem(TBaseListItem* record);
    bool DeleteByID(std::int32_t id);
    // Deletes the record with this id when the id is not 0 and the record is loaded.
    void DeleteIfPresent(std::int32_t id);

    virtual bool DeleteRecord(TBaseListItem* record);
    virtual void Load();
    virtual bool SaveRecord(TBaseListItem* record);

    // After the observers heard of a change: when records came or went, every view is rebuilt;
    // otherwise each view holding a record marked modified is.
    void RefreshViews();

protected:
    void AfterNotify() override;
    // Sets the stamps that adding (`Created` and `Modified`) or saving (`Modified`) gives a
    // record; the base knows the definition records.
    virtual void StampRecord(TBaseListItem* record, bool adding);
    // True when writes must be refused; copies the database's setting into the table first.
    bool RefuseWrites();

    // One row write: opens the table unless it is open, runs `write` in a savepoint and lets the
    // written row go. Any error closes the table (dropping the pending row), rolls the savepoint
    // back and gives false.
    bool WriteRow(const std::function<void()>& write);
    // WriteRow for a `write` that runs no statement but the row's own INSERT or UPDATE: SQLite
    // keeps that one statement whole by itself, so no savepoint is taken (inside an open
    // transaction each savepoint has SQLite copy aside every page the row touches).
    bool WriteSingleRow(const std::function<void()>& write);
    // One deletion: opens the table unless it is open, runs `erase` in a savepoint and lets the
    // row go; an error rolls back, closes the table and propagates.
    bool DeleteRows(const std::function<bool()>& erase);
    // Delete the caption text (every language) or the memo a deleted record named, unless
    // another loaded record names it too.
    void DeleteOwnedText(std::int32_t textID, const TBaseListItem* owner);
    void DeleteOwnedMemo(std::int32_t memoID, const TBaseListItem* owner);
    // Deletes, in one savepoint, every row that a locate on `keyFields` finds, until none is
    // left; true when a row was deleted.
    bool DeleteEveryRow(const QString& keyFields, const std::vector<db::TDbValue>& values);
    // Binds a list of one language to `language`: a bound list that is not empty stays; else it
    // takes the rows of `shared` (the database object's list of its kind) when that holds the
    // current language and is another list, or reads them with `load`.
    void BindLanguage(std::int32_t& bound, std::int32_t language, TBaseTableList* shared,
                      const std::function<void()>& load);
    // Opens the table by its name and index for reading; `read` runs inside one update of the
    // list. An error ends the update, closes the table and propagates.
    void ReadRows(const std::function<void()>& read);
};
