#pragma once
#include "platform/db/DbValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TStatement;
} // namespace db

// Appends the rows a definitions XML conversion writes to one table of the scratch database.
// Each row sets some of the table's columns (a column the file's table lacks is passed over: a
// document may name columns a file lacks; the others keep their defaults) and is inserted by a
// statement prepared once per set of columns. Unlike a table cursor, nothing is read back.
class TXmlRowWriter {
public:
    // Raises when the file has no such table.
    TXmlRowWriter(db::TDatabase& database, const QString& tableName);
    ~TXmlRowWriter();
    TXmlRowWriter(const TXmlRowWriter&) = delete;
    TXmlRowWriter& operator=(const TXmlRowWriter&) = delete;

    // Sets a column of the row being made, by its name in any case.
    void Set(const char* column, const db::TDbValue& value);
    // The same, raising an error naming table and column when the table has no such column.
    void SetRequired(const char* column, const db::TDbValue& value);
    // Inserts the row made since the last one and returns its rowid (the number an auto-increment
    // key got: given as 0 or null, it takes the next one). The next row starts empty. A row the
    // file refuses raises an error in the user's language naming `record`, the record of the
    // document the row comes from; the database's own words go to the log only.
    std::int64_t Post(const QString& record);

private:
    int ColumnIndex(const char* column);
    db::TStatement& InsertStatement();

    db::TDatabase& database;
    QString tableName;
    std::vector<QByteArray> columns;
    int autoIncrement = -1;
    std::vector<QByteArray> absent;
    int lastFound = -1;
    std::vector<db::TDbValue> values;
    std::vector<bool> assigned;
    std::map<std::vector<bool>, std::unique_ptr<db::TStatement>> statements;
};
