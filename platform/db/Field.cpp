/*
 * Reads and writes one column of its data set's current row. While browsing, the numeric, null and
 * UTF-8 reads go straight to the SQLite statement; otherwise, and for Value, they ask the owner,
 * which knows about the pending row. Writes pass to the owner's AssignValue.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"

#include <sqlite3.h>

namespace db {

// Browsing reads straight from the statement's row: the common path of every table load.
sqlite3_stmt* TField::BrowseRow() const
{
    // Null while a row is being edited or inserted, because the statement still shows the old
    // values, and also when there is no row source.
    return owner->state == TDataSet::TState::Browse ? owner->rowSource : nullptr;
}

bool TField::IsNull() const
{
    if (sqlite3_stmt* row = BrowseRow())
        return sqlite3_column_type(row, index + owner->columnOffset) == SQLITE_NULL;
    return owner->CurrentValue(index).IsNull();
}

std::int32_t TField::AsInteger() const
{
    // Keeps the low 32 bits: 4294967297 reads as 1.
    return static_cast<std::int32_t>(AsLargeInt());
}

std::int64_t TField::AsLargeInt() const
{
    if (sqlite3_stmt* row = BrowseRow())
        return sqlite3_column_int64(row, index + owner->columnOffset);
    return owner->CurrentValue(index).ToInt64();
}

double TField::AsFloat() const
{
    if (sqlite3_stmt* row = BrowseRow())
        return sqlite3_column_double(row, index + owner->columnOffset);
    return owner->CurrentValue(index).ToDouble();
}

bool TField::AsBoolean() const
{
    return AsLargeInt() != 0;
}

QString TField::AsString() const
{
    return Value().ToString();
}

QByteArray TField::AsUtf8() const
{
    if (sqlite3_stmt* row = BrowseRow()) {
        // Straight from the row: texts are the bulk of what loaders read.
        const int column = index + owner->columnOffset;
        // Asked before the value is fetched, since SQLite leaves the type undefined after a
        // conversion.
        const int type = sqlite3_column_type(row, column);
        if (type == SQLITE_TEXT)
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                              sqlite3_column_bytes(row, column));
        if (type == SQLITE_BLOB)
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(row, column)),
                              sqlite3_column_bytes(row, column));
    }
    // Reached by numbers, nulls and pending rows: 42 gives "42", null an empty array.
    const TDbValue value = Value();
    if (value.kind == TDbValue::Kind::Text || value.kind == TDbValue::Kind::Blob)
        return value.bytes;
    return value.ToString().toUtf8();
}

std::optional<QByteArray> TField::AsBlob() const
{
    const TDbValue value = Value();
    // Null must be told apart here, as AsUtf8 returns an empty array for it.
    if (value.IsNull())
        return std::nullopt;
    return value.kind == TDbValue::Kind::Text || value.kind == TDbValue::Kind::Blob ? value.bytes
                                                                                   : value.ToString().toUtf8();
}

TDbValue TField::Value() const
{
    return owner->CurrentValue(index);
}

void TField::SetValue(const TDbValue& value)
{
    owner->AssignValue(index, value);
}

} // namespace db
