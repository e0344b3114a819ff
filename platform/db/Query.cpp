#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace db {

TQuery::TQuery(TDatabase* database) : database(database) {}

TQuery::~TQuery()
{
    Close();
}

void TQuery::SetDatabase(TDatabase* value)
{
    Close();
    database = value;
}

void TQuery::SetDatabaseName(const QString& name)
{
    SetDatabase(&TDatabase::ByName(name));
}

QString TQuery::Describe() const
{
    return database ? database->Describe() : QStringLiteral("Query");
}

void TQuery::Prepare(TStatement::TBytes bytes)
{
    if (!database)
        throw EDatabaseError("A query bound to no database cannot run");
    statement = std::make_unique<TStatement>(database->Handle(), SQL, Describe());
    statement->Bind(Params, 1, bytes);
}

void TQuery::Open()
{
    Close();
    // Rows are read while the caller may change the parameters: the statement keeps copies.
    Prepare(TStatement::TBytes::Copied);
    QStringList names;
    for (int i = 0; i < statement->ColumnCount(); ++i)
        names << statement->ColumnName(i);
    DefineFields(names);
    columnOffset = 0;
    state = TState::Browse;
    try {
        rowSource = statement->Step() ? statement->Handle() : nullptr;
    } catch (...) {
        Close();
        throw;
    }
}

void TQuery::Close()
{
    statement.reset();
    rowSource = nullptr;
    cachedCount = -1;
    state = TState::Inactive;
    ClearFields();
}

void TQuery::ExecSQL()
{
    Close();
    // The statement is gone before the parameters can change: a blob is written from where it
    // is, not from a copy of it.
    Prepare(TStatement::TBytes::Shared);
    try {
        while (statement->Step()) {
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    rowsAffected = sqlite3_changes(database->Handle());
    statement.reset();
}

void TQuery::First()
{
    if (!Active())
        throw EDatabaseError((Describe() + ": the query is not open").toStdString());
    statement->Reset();
    rowSource = statement->Step() ? statement->Handle() : nullptr;
}

void TQuery::Next()
{
    if (rowSource)
        rowSource = statement->Step() ? statement->Handle() : nullptr;
}

bool TQuery::Eof()
{
    return !rowSource;
}

int TQuery::RecordCount()
{
    if (!Active())
        return 0;
    if (cachedCount < 0) {
        // A second run of the same statement counts the rows without moving this cursor.
        TStatement counter(database->Handle(), SQL, Describe());
        counter.Bind(Params);
        cachedCount = 0;
        while (counter.Step())
            ++cachedCount;
    }
    return cachedCount;
}

} // namespace db
