/*
 * Presents one SQLite table as a cursor that can be filtered, ranged, searched and edited. Open
 * reads the schema, defines the fields and prepares the statements, whose column 0 is the rowid.
 * In Sequential mode the cursor steps mainStatement; in Positioned mode it walks the rowids in
 * order and reads each row through rowStatement. Edits gather in buffer, with a flag per field in
 * assigned, and reach the file through WritePending. First, Next and Locate post a pending row
 * before they move, and a post, filter or range drops the cached order and count.
 */
#include "platform/db/Table.h"

#include "platform/db/BlobStream.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/RowsByKey.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

QString Tuple(const QStringList& items)
{
    return QLatin1Char('(') + items.join(QLatin1String(", ")) + QLatin1Char(')');
}

QStringList Placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks;
}

// How far on a row may be for the row statement to step to it rather than seek it.
constexpr std::int64_t RowsSteppedOver = 16;

} // namespace

TTable::TTable(TDatabase* database) : database(database) {}

TTable::~TTable()
{
    // The database lists its open tables by plain pointer, so this one has to leave the list
    // before it is destroyed.
    Close();
}

void TTable::SetDatabase(TDatabase* value)
{
    // Closing comes first, since Close takes the table off the list of the database it was opened
    // on.
    Close();
    database = value;
}

void TTable::SetDatabaseName(const QString& name)
{
    SetDatabase(&TDatabase::ByName(name));
}

QString TTable::Describe() const
{
    return QStringLiteral("Table ") + (tableName.isEmpty() ? TableName : tableName);
}

// TableName, IndexName and the connection can change while the table is open; Open compares them
// with what it recorded last time and reopens only on a difference. Case does not count as one.
bool TTable::StillOpenAsNamed() const
{
    return database && database->Connected() && database->Handle() == openedConnection &&
           TableName.compare(tableName, Qt::CaseInsensitive) == 0 &&
           IndexName.compare(openedIndexName, Qt::CaseInsensitive) == 0;
}

void TTable::Open()
{
    if (Active()) {
        if (StillOpenAsNamed())
            return;
        Close();
    }
    if (!database)
        throw EDatabaseError((Describe() + " is bound to no database").toStdString());
    if (TableName.isEmpty())
        throw EDatabaseError("A table cannot be opened without a table name");
    const auto schema = database->TableSchema(TableName);
    if (!schema)
        throw EDatabaseError(("Table " + TableName + " does not exist in " + database->Describe()).toStdString());
    // From here on the schema's spelling of the name is used, whatever case the caller wrote.
    tableName = schema->Name;
    openedIndexName = IndexName;
    openedConnection = database->Handle();
    declaredTypes = schema->DeclaredTypes;
    autoIncrementColumn = schema->AutoIncrementColumn;
    orderColumns.clear();
    if (!IndexName.isEmpty()) {
        const auto columns = database->IndexColumns(tableName, IndexName);
        if (!columns)
            throw EDatabaseError((Describe() + " has no index " + IndexName).toStdString());
        orderColumns = *columns;
    }
    DefineFields(schema->Columns);
    // The select list starts with the rowid, so the first field is read from result column 1.
    columnOffset = 1;
    const TField* autoIncrement = autoIncrementColumn.isEmpty() ? nullptr : FindField(autoIncrementColumn);
    autoIncrementField = autoIncrement ? autoIncrement->Index() : -1;

    QStringList select{QStringLiteral("rowid")};
    for (const QString& column : schema->Columns)
        select << QuoteName(column);
    selectList = select.join(QLatin1String(", "));
    QStringList ordering;
    for (const QString& column : orderColumns)
        ordering << QuoteName(column);
    // The rowid breaks ties between equal index values, so the statements sharing orderBy agree on
    // one order. Without an index it is the whole ordering.
    ordering << QStringLiteral("rowid");
    orderBy = ordering.join(QLatin1String(", "));

    // The state is set before the statements run because First refuses an inactive table, and
    // because Close takes only an active table off openTables.
    state = TState::Browse;
    database->openTables.push_back(this);
    try {
        // A range or filter set before opening names columns that are only known now.
        for (const auto& [column, value] : filter)
            ResolveColumn(column);
        // WhereClause takes one index column for each range value, so a range set while the table
        // was closed is measured here, before the SQL is built.
        if (rangeLow.size() > static_cast<std::size_t>(orderColumns.size()))
            throw EDatabaseError((Describe() + ": the range has more values than the index has columns").toStdString());
        PrepareStatements();
        First();
    } catch (...) {
        Close();
        throw;
    }
}

// Drops what belongs to this opening but leaves filter, rangeLow and rangeHigh alone, so they
// apply again at the next Open.
void TTable::Close()
{
    // This test has to precede the change to Inactive below, or the table would stay on the list.
    if (Active() && database) {
        auto& open = database->openTables;
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
    }
    // A pending row is dropped with the cursor.
    mainStatement = nullptr;
    mainStatements.clear();
    rowStatement.reset();
    locatesByKeys.clear();
    locateStatements.clear();
    insertStatements.clear();
    updateStatements.clear();
    deleteStatement.reset();
    keyedFilters.clear();
    keyedRows.reset();
    rowSource = nullptr;
    order.clear();
    orderValid = false;
    cachedCount = -1;
    tableName.clear();
    openedIndexName.clear();
    openedConnection = nullptr;
    state = TState::Inactive;
    ClearFields();
}

// Gives the field's own name for a caller's column name. An unknown name raises an error here,
// before it gets into SQL text.
QString TTable::ResolveColumn(const QString& name)
{
    const TField* field = FindField(name.trimmed());
    if (!field)
        throw EDatabaseError((Describe() + " has no column " + name.trimmed()).toStdString());
    return field->FieldName();
}

// Builds the condition with placeholders in place of values. A filter on A = 5 and B null with a
// one-column range on C gives "A" = ? AND "B" IS NULL AND ("C") >= (?) AND ("C") <= (?). Null
// needs its own form because "= NULL" matches no row.
QString TTable::WhereClause() const
{
    QStringList terms;
    for (const auto& [column, value] : filter)
        terms << (value.IsNull() ? QuoteName(column) + QStringLiteral(" IS NULL")
                                 : QuoteName(column) + QStringLiteral(" = ?"));
    if (!rangeLow.empty()) {
        QStringList columns;
        for (std::size_t i = 0; i < rangeLow.size(); ++i)
            columns << QuoteName(orderColumns[static_cast<qsizetype>(i)]);
        const QString marks = Tuple(Placeholders(columns.size()));
        // Tuples compare from the left, as a composite index sorts: the range from (1, 5) to (2,
        // 3) holds (1, 9), because 1 is below 2 and decides the upper bound.
        terms << Tuple(columns) + QStringLiteral(" >= ") + marks;
        terms << Tuple(columns) + QStringLiteral(" <= ") + marks;
    }
    // The constant 1 is true for every row, so callers can put the clause after WHERE or append
    // AND terms without a special case for no conditions.
    return terms.isEmpty() ? QStringLiteral("1") : terms.join(QLatin1String(" AND "));
}

// The values follow the placeholders of WhereClause: filter, low bounds, high bounds. A null
// filter value has no placeholder and is left out; a change to the order in one method has to be
// made in both.
std::vector<TDbValue> TTable::WhereValues() const
{
    std::vector<TDbValue> values;
    for (const auto& [column, value] : filter)
        if (!value.IsNull())
            values.push_back(value);
    values.insert(values.end(), rangeLow.begin(), rangeLow.end());
    values.insert(values.end(), rangeHigh.begin(), rangeHigh.end());
    return values;
}

void TTable::PrepareStatements()
{
    sqlite3* connection = database->Handle();
    const QString from = QStringLiteral(" FROM ") + QuoteName(tableName);
    const QString where = WhereClause();
    // Statements are kept by condition text, which holds no values: going from A = 5 to A = 6
    // reuses one statement, while going to A IS NULL prepares another.
    auto& statement = mainStatements[where];
    if (!statement)
        statement = std::make_unique<TStatement>(
            connection, "SELECT " + selectList + from + " WHERE " + where + " ORDER BY " + orderBy, Describe());
    // The statement left behind may still stand on a row, which would keep a read open on the
    // file.
    if (mainStatement && mainStatement != statement.get())
        mainStatement->Reset();
    mainStatement = statement.get();
    // The locates' conditions hold the filter.
    locatesByKeys.clear();
    // This statement does not depend on the filter, so one serves for the whole opening. The ">="
    // lets PositionOn step it on to later rows.
    if (!rowStatement)
        rowStatement = std::make_unique<TStatement>(
            connection, "SELECT " + selectList + from + " WHERE rowid >= ? ORDER BY rowid", Describe());
    Invalidate();
}

void TTable::Invalidate()
{
    orderValid = false;
    cachedCount = -1;
}

void TTable::CheckActive() const
{
    if (!Active())
        throw EDatabaseError((Describe() + " is not open").toStdString());
}

void TTable::CheckWritable() const
{
    CheckActive();
    if (ReadOnly || database->ReadOnly)
        throw EDatabaseError((Describe() + " is opened read-only; the change was not saved.").toStdString());
}

// Writes a pending row rather than just testing for one, and Post then moves the cursor to that
// row. If the write raises an error, the caller's own operation has not started and the edit is
// still pending.
void TTable::CheckBrowseMode()
{
    CheckActive();
    if (state == TState::Edit || state == TState::Insert)
        Post();
}

// Runs the query anew under the current filter and range, which puts the cursor on the first row.
// A closed table does nothing, as Open will apply them.
void TTable::Requery()
{
    if (Active()) {
        PrepareStatements();
        First();
    }
}

void TTable::SetFilter(const std::vector<std::pair<QString, TDbValue>>& equalities)
{
    if (Active()) {
        // The pending row is posted under the old filter, and the new names are checked before the
        // old filter is cleared, so an unknown column leaves the old one in force.
        CheckBrowseMode();
        for (const auto& [column, value] : equalities)
            ResolveColumn(column);
    }
    filter.clear();
    for (const auto& [column, value] : equalities)
        filter.emplace_back(Active() ? ResolveColumn(column) : column.trimmed(), value);
    Requery();
}

void TTable::SetRange(const std::vector<TDbValue>& low, const std::vector<TDbValue>& high)
{
    if (low.size() != high.size() || low.empty())
        throw EDatabaseError((Describe() + ": a range needs the same number of low and high values").toStdString());
    // On a closed table the index columns are not known yet; Open makes this check then.
    if (Active()) {
        CheckBrowseMode();
        if (low.size() > static_cast<std::size_t>(orderColumns.size()))
            throw EDatabaseError((Describe() + ": the range has more values than the index has columns").toStdString());
    }
    rangeLow = low;
    rangeHigh = high;
    Requery();
}

void TTable::CancelRange()
{
    if (Active())
        CheckBrowseMode();
    rangeLow.clear();
    rangeHigh.clear();
    Requery();
}

// Lets go of the current row so that neither statement keeps a read open. Afterwards Eof is true
// and Next does nothing until First or Locate finds a row again.
void TTable::ReleaseRow()
{
    CheckBrowseMode();
    mainStatement->Reset();
    rowStatement->Reset();
    rowSource = nullptr;
    mode = TMode::Sequential;
}

// Gives the rowids for the current filter from a prebuilt lookup, or null when First has to run
// the query. It applies to a filter of integer values only, without a range, over columns that
// compare as numbers, where SQLite would otherwise scan the table.
const std::vector<std::int64_t>* TTable::KeyedRows()
{
    if (filter.empty() || !rangeLow.empty())
        return nullptr;
    std::vector<std::int64_t> key;
    for (const auto& [column, value] : filter) {
        if (value.kind != TDbValue::Kind::Integer)
            return nullptr;
        key.push_back(value.integer);
    }
    // The decision depends on the columns and not on the values, so it is made once per condition
    // text and remembered until Close.
    const QString where = WhereClause();
    auto known = keyedFilters.find(where);
    if (known == keyedFilters.end()) {
        bool numeric = true;
        for (const auto& [column, value] : filter)
            numeric = numeric && TRowsByKey::ComparesAsNumber(declaredTypes.value(FindField(column)->Index()));
        known = keyedFilters
                    .emplace(where, numeric && database->ScansTable("SELECT rowid FROM " + QuoteName(tableName) +
                                                                    " WHERE " + where))
                    .first;
    }
    if (!known->second)
        return nullptr;
    // The columns are gathered from filter in the same sequence as the key parts above, so each
    // part meets its own column.
    QStringList columns;
    for (const auto& [column, value] : filter)
        columns << ResolveColumn(column);
    // The returned pointer leads into keyedRows, so it holds only until the next call or Close.
    keyedRows = database->RowsByKey(tableName, columns, orderBy);
    return &keyedRows->Rows(key);
}

void TTable::First()
{
    CheckBrowseMode();
    if (const std::vector<std::int64_t>* rows = KeyedRows()) {
        mainStatement->Reset();
        // The list is copied because Delete erases entries from order, which must not alter the
        // lookup.
        order = *rows;
        orderValid = true;
        orderHint = 0;
        // The lookup already gives the number of rows, which spares RecordCount a query.
        cachedCount = static_cast<int>(order.size());
        if (order.empty()) {
            mode = TMode::Positioned;
            rowSource = nullptr;
        } else {
            PositionOn(order.front());
        }
        return;
    }
    mode = TMode::Sequential;
    mainStatement->Reset();
    // The statement was reset first because SQLite refuses new bindings on one that has been
    // stepped.
    mainStatement->Bind(WhereValues());
    rowSource = mainStatement->Step() ? mainStatement->Handle() : nullptr;
}

void TTable::Next()
{
    CheckBrowseMode();
    if (!rowSource)
        return;
    if (mode == TMode::Sequential) {
        rowSource = mainStatement->Step() ? mainStatement->Handle() : nullptr;
        return;
    }
    // With order {4, 9, 12} and the cursor on 9, the position is 1 and the cursor goes to 12. A
    // current row that is not in the order, such as one edited out of the filter, gives -1 and
    // ends the walk.
    const int position = OrderPosition(CurrentRowid());
    if (position >= 0 && position + 1 < static_cast<int>(order.size())) {
        orderHint = position + 1;
        PositionOn(order[static_cast<std::size_t>(orderHint)]);
    } else {
        // At the end no statement stays on a row, so the file is not kept read.
        rowStatement->Reset();
        rowSource = nullptr;
    }
}

// During an edit or insert this is false even without a current row, as when inserting into an
// empty table.
bool TTable::Eof()
{
    CheckActive();
    return state == TState::Browse && !rowSource;
}

int TTable::RecordCount()
{
    CheckActive();
    // A separate statement counts, so the cursor stays where it is; -1 marks the count as unknown.
    if (cachedCount < 0) {
        TStatement count(database->Handle(),
                         "SELECT count(*) FROM " + QuoteName(tableName) + " WHERE " + WhereClause(), Describe());
        count.Bind(WhereValues());
        count.Step();
        cachedCount = static_cast<int>(count.Column(0).ToInt64());
    }
    return cachedCount;
}

std::int64_t TTable::CurrentRowid() const
{
    // Both row statements select the rowid first, so column 0 serves in either mode. Without a
    // current row the result is 0.
    return rowSource ? sqlite3_column_int64(rowSource, 0) : 0;
}

void TTable::PositionOn(std::int64_t rowid)
{
    mode = TMode::Positioned;
    sqlite3_stmt* const row = rowStatement->Handle();
    const std::int64_t changes = sqlite3_total_changes64(database->Handle());
    // The rows of a key mostly follow one another: the row statement steps on to a row a little
    // further on rather than seeking it, unless the connection wrote since it was placed.
    if (rowSource == row && changes == rowChanges) {
        const std::int64_t at = sqlite3_column_int64(row, 0);
        // From rowid 10 to 13 is a distance of 3, so the statement steps. A target behind, more
        // than 16 ahead, or equal to the current row is sought afresh.
        if (at < rowid && rowid - at <= RowsSteppedOver) {
            // Starting one past the target makes running out of rows count as not found. With rows
            // 10, 11 and 15 and target 13, stepping stops at 15, which FinishPosition rejects.
            std::int64_t reached = rowid + 1;
            while (rowStatement->Step()) {
                reached = sqlite3_column_int64(row, 0);
                if (reached >= rowid)
                    break;
            }
            FinishPosition(rowid, reached);
            return;
        }
    }
    rowStatement->Reset();
    rowStatement->Bind(1, TDbValue(rowid));
    rowChanges = changes;
    FinishPosition(rowid, rowStatement->Step() ? sqlite3_column_int64(row, 0) : rowid + 1);
}

// The row statement asks for rowid or later, so it may land beyond a missing row; only an exact
// hit becomes the current row.
void TTable::FinishPosition(std::int64_t rowid, std::int64_t reached)
{
    if (reached == rowid) {
        rowSource = rowStatement->Handle();
        return;
    }
    // No such row: no statement stays on one.
    rowStatement->Reset();
    rowSource = nullptr;
}

// Lists the rowids the current filter and range select, in cursor order, through a statement of
// its own. This costs a full pass, so it waits until a position is needed.
void TTable::EnsureOrder()
{
    if (orderValid)
        return;
    TStatement rowids(database->Handle(),
                      "SELECT rowid FROM " + QuoteName(tableName) + " WHERE " + WhereClause() + " ORDER BY " + orderBy,
                      Describe());
    rowids.Bind(WhereValues());
    order.clear();
    while (rowids.Step())
        order.push_back(sqlite3_column_int64(rowids.Handle(), 0));
    orderValid = true;
    orderHint = 0;
}

int TTable::OrderPosition(std::int64_t rowid)
{
    EnsureOrder();
    const int count = static_cast<int>(order.size());
    // Next and Delete set the hint to the row they move to, so a steady walk finds its place at
    // once; after a jump the whole list is searched.
    if (orderHint < count && order[static_cast<std::size_t>(orderHint)] == rowid)
        return orderHint;
    for (int i = 0; i < count; ++i)
        if (order[static_cast<std::size_t>(i)] == rowid)
            return orderHint = i;
    return -1;
}

// Looks in two places: locatesByKeys finds a statement from the key text without building SQL but
// is emptied when the filter changes, while locateStatements keeps the statements by full
// condition until Close.
TStatement& TTable::LocateStatement(const QString& keyFields, const std::vector<TDbValue>& values)
{
    // Which values are null is part of the lookup, since it changes the SQL: "A;B" with 1 and null
    // becomes "A" = ? AND "B" IS NULL.
    std::vector<bool> nulls;
    nulls.reserve(values.size());
    for (const TDbValue& value : values)
        nulls.push_back(value.IsNull());
    for (const TLocateKeys& known : locatesByKeys)
        if (known.KeyFields == keyFields && known.Nulls == nulls)
            return *known.Statement;
    const QStringList names = keyFields.split(QLatin1Char(';'));
    if (names.size() != static_cast<qsizetype>(values.size()))
        throw EDatabaseError((Describe() + QStringLiteral(": Locate on %1 needs %2 values, got %3")
                                               .arg(keyFields)
                                               .arg(names.size())
                                               .arg(values.size()))
                                 .toStdString());
    QStringList terms;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString column = QuoteName(ResolveColumn(names[i]));
        terms << (nulls[static_cast<std::size_t>(i)] ? column + QStringLiteral(" IS NULL")
                                                     : column + QStringLiteral(" = ?"));
    }
    const QString condition = WhereClause() + " AND " + terms.join(QLatin1String(" AND "));
    auto& statement = locateStatements[condition];
    if (!statement)
        statement = std::make_unique<TStatement>(database->Handle(),
                                                 "SELECT rowid FROM " + QuoteName(tableName) + " WHERE " + condition +
                                                     " ORDER BY " + orderBy + " LIMIT 1",
                                                 Describe());
    locatesByKeys.push_back({keyFields, std::move(nulls), statement.get()});
    return *statement;
}

bool TTable::Locate(const QString& keyFields, const std::vector<TDbValue>& values)
{
    CheckBrowseMode();
    TStatement& statement = LocateStatement(keyFields, values);
    // The filter's values come before the key values, as in the condition LocateStatement builds;
    // nulls have no placeholder.
    std::vector<TDbValue> bound = WhereValues();
    for (const TDbValue& value : values)
        if (!value.IsNull())
            bound.push_back(value);
    statement.Reset();
    statement.Bind(bound);
    // When nothing matches, the cursor stays where it was, though a pending row has been posted by
    // then.
    if (!statement.Step())
        return false;
    const std::int64_t rowid = sqlite3_column_int64(statement.Handle(), 0);
    statement.Reset();
    // The cursor is now Positioned, so Next goes on from the found row in table order, not to the
    // next match.
    PositionOn(rowid);
    return true;
}

void TTable::Edit()
{
    CheckWritable();
    if (state == TState::Edit || state == TState::Insert)
        return;
    if (!rowSource)
        throw EDatabaseError((Describe() + ": there is no current row to edit").toStdString());
    StartBuffer(true);
    state = TState::Edit;
}

void TTable::Insert()
{
    CheckWritable();
    // A row still being edited or inserted is written first, so repeated Insert calls lose
    // nothing.
    CheckBrowseMode();
    StartBuffer(false);
    state = TState::Insert;
}

void TTable::Cancel()
{
    CheckActive();
    // Nothing has been written yet, so dropping the buffer is enough; rowSource is not touched
    // here.
    if (state == TState::Edit || state == TState::Insert) {
        buffer.clear();
        assigned.clear();
        state = TState::Browse;
    }
}

void TTable::Post()
{
    CheckActive();
    if (state != TState::Edit && state != TState::Insert)
        return;
    PositionOn(WritePending());
}

// Writes the pending row without reading it back, which spares Post's seek for a caller that needs
// just the rowid. The result is 0 when nothing was pending.
std::int64_t TTable::PostAndRelease()
{
    CheckActive();
    const std::int64_t rowid = state == TState::Edit || state == TState::Insert ? WritePending() : 0;
    ReleaseRow();
    return rowid;
}

std::int64_t TTable::PostAndReleaseKey(const QString& keyColumn)
{
    // Only a column declared INTEGER that is the primary key is the rowid by another name.
    if (autoIncrementField >= 0 && keyColumn.compare(autoIncrementColumn, Qt::CaseInsensitive) == 0 &&
        declaredTypes.value(autoIncrementField).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return PostAndRelease();
    Post();
    // The key is read from the row Post moved to, and before ReleaseRow, which leaves no current
    // row to read.
    const std::int64_t key = FieldByName(keyColumn).AsLargeInt();
    ReleaseRow();
    return key;
}

// Writes the pending row and returns its rowid. Buffer and state are cleared after the write, so
// an error leaves the edit in place to be corrected or cancelled.
std::int64_t TTable::WritePending()
{
    CheckWritable();
    const bool inserting = state == TState::Insert;
    std::int64_t rowid = CurrentRowid();
    // An edit that assigned nothing writes nothing.
    if (inserting || std::find(assigned.begin(), assigned.end(), true) != assigned.end()) {
        WriteBuffer(inserting, rowid);
        if (inserting)
            rowid = sqlite3_last_insert_rowid(database->Handle());
    }
    buffer.clear();
    assigned.clear();
    state = TState::Browse;
    Invalidate();
    return rowid;
}

void TTable::WriteBuffer(bool inserting, std::int64_t rowid)
{
    TStatement& write = WriteStatement();
    write.Reset();
    // Bound straight from the edit buffer: a row written is no copy of it, row after row.
    int bound = 0;
    for (int i = 0; i < FieldCount(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A field nobody assigned is left out: an insert gives it the column's default, an update
        // keeps its stored value.
        if (!assigned[index])
            continue;
        const TDbValue& value = buffer[index];
        // An auto-increment key given as 0 asks for the next number, as null does.
        if (inserting && i == autoIncrementField && !value.IsNull() && value.ToInt64() == 0)
            write.Bind(++bound, TDbValue());
        else
            write.Bind(++bound, value);
    }
    // The rowid takes the placeholder after the set values: with two fields assigned it is number
    // 3.
    if (!inserting)
        write.Bind(bound + 1, TDbValue(rowid));
    write.Step();
}

// Keeps one statement per set of assigned fields, separately for inserts and updates. Assigning
// just B and C of three fields gives UPDATE "T" SET "B" = ?, "C" = ? WHERE rowid = ?. Columns are
// listed in field order, which WriteBuffer follows when it binds.
TStatement& TTable::WriteStatement()
{
    const bool inserting = state == TState::Insert;
    auto& statement = (inserting ? insertStatements : updateStatements)[assigned];
    if (statement)
        return *statement;
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i)
        if (assigned[static_cast<std::size_t>(i)])
            columns << QuoteName(Fields(i).FieldName());
    QString sql;
    if (!inserting) {
        QStringList sets;
        for (const QString& column : columns)
            sets << column + QStringLiteral(" = ?");
        sql = "UPDATE " + QuoteName(tableName) + " SET " + sets.join(QLatin1String(", ")) + " WHERE rowid = ?";
    } else if (columns.isEmpty()) {
        // SQL has no insert with an empty column list, so a row with nothing assigned needs this
        // form.
        sql = "INSERT INTO " + QuoteName(tableName) + " DEFAULT VALUES";
    } else {
        sql = "INSERT INTO " + QuoteName(tableName) + " " + Tuple(columns) + " VALUES " +
              Tuple(Placeholders(columns.size()));
    }
    statement = std::make_unique<TStatement>(database->Handle(), sql, Describe());
    return *statement;
}

void TTable::Delete()
{
    CheckWritable();
    CheckBrowseMode();
    if (!rowSource)
        throw EDatabaseError((Describe() + ": there is no current row to delete").toStdString());
    const std::int64_t rowid = CurrentRowid();
    // Positioned: find the row's place first, since it cannot be found once deleted.
    const int position = mode == TMode::Positioned ? OrderPosition(rowid) : -1;
    if (!deleteStatement)
        deleteStatement = std::make_unique<TStatement>(
            database->Handle(), "DELETE FROM " + QuoteName(tableName) + " WHERE rowid = ?", Describe());
    deleteStatement->Reset();
    deleteStatement->Bind(1, TDbValue(rowid));
    deleteStatement->Step();
    cachedCount = -1;

    if (mode == TMode::Sequential) {
        // Stepping on after deleting the row the statement stands on is well defined in SQLite.
        rowSource = mainStatement->Step() ? mainStatement->Handle() : nullptr;
        // The order list, if there was one, still holds the deleted row, so it is rebuilt when
        // next needed.
        orderValid = false;
        return;
    }
    // Taking out the one entry keeps the list valid without a new query, and the following row
    // slides into its place: deleting 9 from {4, 9, 12} leaves 12 at position 1, which becomes
    // current.
    if (position >= 0)
        order.erase(order.begin() + position);
    if (position >= 0 && position < static_cast<int>(order.size())) {
        orderHint = position;
        PositionOn(order[static_cast<std::size_t>(position)]);
    } else {
        // The last row was deleted, or the row was not in the order, so the cursor is at the end.
        rowSource = nullptr;
    }
}

// Writing needs a row being edited or inserted and works on the field itself; reading works on the
// blob's bytes. A field that yields no blob gives null, so a reader has to test the result.
std::unique_ptr<TBlobStream> TTable::CreateBlobStream(TField& field, TBlobMode mode)
{
    CheckActive();
    if (mode == TBlobMode::Write) {
        if (state != TState::Edit && state != TState::Insert)
            throw EDatabaseError((Describe() + ": field '" + field.FieldName() +
                                  "' cannot be written: no row is being edited or inserted")
                                     .toStdString());
        return std::make_unique<TBlobStream>(field);
    }
    const auto bytes = field.AsBlob();
    if (!bytes)
        return nullptr;
    return std::make_unique<TBlobStream>(*bytes);
}

} // namespace db
