#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;

namespace db {

class TBlobStream;
class TDatabase;
class TRowsByKey;
class TStatement;

enum class TBlobMode { Read, Write };

// A cursor over one table: rows in the order of the named index (the file names it
// "<table>_<IndexName>"; without an index name, in insertion order), first/next/eof, exact locate
// on one or more key columns, and one pending row at a time (edit or insert, then post or
// cancel; closing discards it). Moving the cursor posts a pending row first. Table, column and
// index names are checked against the file's schema; values are always bound.
class TTable : public TDataSet {
public:
    explicit TTable(TDatabase* database = nullptr);
    ~TTable() override;

    TDatabase* Database() const { return database; }
    void SetDatabase(TDatabase* value);
    // Binds to the registered database of that name; raises EDatabaseError when there is none.
    void SetDatabaseName(const QString& name);

    QString TableName;
    QString IndexName;
    // Refuses every change with "Table <name> is opened read-only; the change was not saved."
    // (so does a read-only database).
    bool ReadOnly = false;

    // Opens the table; an open table stays as it is unless its name or index name was changed or
    // its database reconnected since, then it is opened again.
    void Open();
    void Close() override;
    // Lets go of the current row (a pending row is posted first) so that no statement of the
    // table keeps the file read; the table stays open with its statements prepared, at the end
    // until First or Locate. For tables kept open between writes.
    void ReleaseRow();

    void First() override;
    void Next() override;
    bool Eof() override;
    int RecordCount() override;

    // `keyFields` names one or more columns joined by ";" (blanks around the names are ignored);
    // `values` holds one value per column. Exact match; on success the row becomes current,
    // otherwise the cursor stays where it was.
    bool Locate(const QString& keyFields, const std::vector<TDbValue>& values);

    void Edit();
    void Insert();
    void Append() { Insert(); }
    // Writes the pending row; an auto-increment key given as 0 or null takes the next number.
    // The written row stays current. A failure leaves the row pending.
    void Post();
    // Post for a writer done with the row: lets it go as ReleaseRow does instead of reading it
    // back. The rowid of the row written (for an insert, the value its auto-increment key took),
    // or 0 when no row was pending.
    std::int64_t PostAndRelease();
    // PostAndRelease for a writer that needs the row's key: the value of `keyColumn` as written,
    // read back before the row is let go unless it is the auto-increment key (the rowid).
    std::int64_t PostAndReleaseKey(const QString& keyColumn);
    void Cancel();
    // Deletes the current row; the next row in index order becomes current.
    void Delete();

    // Only rows whose columns equal the values; an empty list removes the filter. Goes to the
    // first row when the table is open. Integer filters on columns no index serves are answered
    // from the rows read once by those columns (TRowsByKey) while the file is unchanged.
    void SetFilter(const std::vector<std::pair<QString, TDbValue>>& equalities);
    // Only rows whose leading index columns lie between `low` and `high` (inclusive, compared as
    // tuples); goes to the first row when the table is open.
    void SetRange(const std::vector<TDbValue>& low, const std::vector<TDbValue>& high);
    void CancelRange();

    // Read: the field's bytes, or null when the field is null. Write: needs a pending row; the
    // bytes written replace the field's value when the stream is closed or destroyed.
    std::unique_ptr<TBlobStream> CreateBlobStream(TField& field, TBlobMode mode);

    QStringList IndexFieldNames() const { return orderColumns; }
    QString Describe() const override;

private:
    enum class TMode { Sequential, Positioned };

    void CheckActive() const;
    void CheckWritable() const;
    void CheckBrowseMode();
    QString ResolveColumn(const QString& name);
    void PrepareStatements();
    TStatement& WriteStatement();
    TStatement& LocateStatement(const QString& keyFields, const std::vector<TDbValue>& values);
    // Writes the pending row: inserts it, or updates the row `rowid` with the assigned fields.
    void WriteBuffer(bool inserting, std::int64_t rowid);
    // Writes the pending row, if any, and ends the edit; the rowid written, or 0.
    std::int64_t WritePending();
    QString WhereClause() const;
    std::vector<TDbValue> WhereValues() const;
    void Requery();
    void PositionOn(std::int64_t rowid);
    // Makes the row statement's row current when it reached `rowid`, else none.
    void FinishPosition(std::int64_t rowid, std::int64_t reached);
    std::int64_t CurrentRowid() const;
    void EnsureOrder();
    int OrderPosition(std::int64_t rowid);
    void Invalidate();
    bool StillOpenAsNamed() const;
    const std::vector<std::int64_t>* KeyedRows();

    TDatabase* database;
    QString tableName;     // as the file spells it, while open
    QString openedIndexName;
    sqlite3* openedConnection = nullptr;
    QStringList declaredTypes;
    QString autoIncrementColumn;
    int autoIncrementField = -1;
    QStringList orderColumns;
    QString selectList;
    QString orderBy;

    std::vector<std::pair<QString, TDbValue>> filter;
    std::vector<TDbValue> rangeLow;
    std::vector<TDbValue> rangeHigh;

    // Statements stay prepared while the table is open: the rows by filter (WHERE text), the
    // locates by filter and key, the writes by the columns they set.
    std::map<QString, std::unique_ptr<TStatement>> mainStatements;
    TStatement* mainStatement = nullptr;
    std::unique_ptr<TStatement> rowStatement;
    // The connection's count of changes when the row statement was last placed by a seek.
    std::int64_t rowChanges = -1;
    std::map<QString, std::unique_ptr<TStatement>> locateStatements;
    // The locate statements by the key fields as given and which of the values are null, under
    // the current filter: a locate row after row finds its statement without building its text.
    struct TLocateKeys {
        QString KeyFields;
        std::vector<bool> Nulls;
        TStatement* Statement;
    };
    std::vector<TLocateKeys> locatesByKeys;
    std::map<std::vector<bool>, std::unique_ptr<TStatement>> insertStatements;
    std::map<std::vector<bool>, std::unique_ptr<TStatement>> updateStatements;
    std::unique_ptr<TStatement> deleteStatement;
    // Whether a filter (by its WHERE text) is answered from rows read once by its columns, and
    // those rows while it is.
    std::map<QString, bool> keyedFilters;
    std::shared_ptr<const TRowsByKey> keyedRows;

    TMode mode = TMode::Sequential;
    std::vector<std::int64_t> order;
    bool orderValid = false;
    int orderHint = 0;
    int cachedCount = -1;
};

} // namespace db
