#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/DbValue.h"
#include "platform/db/Statement.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {

class TDatabase;

// One SQL statement with positional parameters ("?"): values are bound, never spliced into the
// text. `Open` runs a query and stands on its first row; `ExecSQL` runs a statement that
// returns no rows. The result's fields are read-only.
class TQuery : public TDataSet {
public:
    explicit TQuery(TDatabase* database = nullptr);
    ~TQuery() override;

    TDatabase* Database() const { return database; }
    void SetDatabase(TDatabase* value);
    void SetDatabaseName(const QString& name);

    QString SQL;
    std::vector<TDbValue> Params;
    // Asks for a writable result; SQLite results are the same either way, so this is a hint only.
    bool RequestLive = false;

    void Open();
    void Close() override;
    void ExecSQL();
    // Rows changed by the last ExecSQL.
    int RowsAffected() const { return rowsAffected; }

    void First() override;
    void Next() override;
    bool Eof() override;
    int RecordCount() override;

    QString Describe() const override;

private:
    void Prepare(TStatement::TBytes bytes);

    TDatabase* database;
    std::unique_ptr<TStatement> statement;
    int rowsAffected = 0;
    int cachedCount = -1;
};

} // namespace db
