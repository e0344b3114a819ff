#pragma once
#include "platform/db/DbValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct sqlite3_stmt;

namespace db {

class TDataSet;

// One column of a data set's current row. Reads give the stored value converted as SQLite
// converts (null reads as 0, false or empty); writes need the data set in edit or insert mode.
// Date-times are REAL day numbers, booleans 0 and 1, texts UTF-8.
class TField {
public:
    TField(TDataSet* owner, int index, const QString& name) : owner(owner), index(index), name(name) {}

    const QString& FieldName() const { return name; }
    int Index() const { return index; }

    bool IsNull() const;
    std::int32_t AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    double AsDateTime() const { return AsFloat(); }
    bool AsBoolean() const;
    QString AsString() const;
    // The stored bytes of a text or blob (the number's text for numbers).
    QByteArray AsUtf8() const;
    // The bytes of a blob; none when the value is null, an empty array when it is empty.
    std::optional<QByteArray> AsBlob() const;
    TDbValue Value() const;

    void SetAsInteger(std::int32_t value) { SetValue(TDbValue(value)); }
    void SetAsLargeInt(std::int64_t value) { SetValue(TDbValue(value)); }
    void SetAsFloat(double value) { SetValue(TDbValue(value)); }
    void SetAsDateTime(double value) { SetValue(TDbValue(value)); }
    void SetAsBoolean(bool value) { SetValue(TDbValue(value)); }
    void SetAsString(const QString& value) { SetValue(TDbValue(value)); }
    void SetAsUtf8(const QByteArray& utf8) { SetValue(TDbValue::Utf8(utf8)); }
    void SetAsBlob(const QByteArray& data) { SetValue(TDbValue::Blob(data)); }
    void Clear() { SetValue(TDbValue()); }
    void SetValue(const TDbValue& value);

private:
    sqlite3_stmt* BrowseRow() const;

    TDataSet* owner;
    int index;
    QString name;
};

} // namespace db
