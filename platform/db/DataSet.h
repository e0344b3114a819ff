#pragma once
#include "platform/db/Field.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

// What tables and queries share: the state, the fields of the current row (by position and by
// name in any case), and the edit buffer of a pending row.
class TDataSet {
public:
    enum class TState { Inactive, Browse, Edit, Insert };

    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TState State() const { return state; }
    bool Active() const { return state != TState::Inactive; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() = 0;
    virtual int RecordCount() = 0;
    virtual void Close() = 0;

    int FieldCount() const { return static_cast<int>(fields.size()); }
    TField& Fields(int index);
    // Raises EDatabaseError naming the data set and the column when there is no such field.
    TField& FieldByName(const QString& name);
    TField* FindField(const QString& name);
    // Set anew whenever the fields are defined or cleared, never the same for two data sets: what
    // was found among the fields under one stamp holds while the stamp does.
    std::uint64_t FieldsStamp() const { return fieldsStamp; }

    // "Table <name>" or "Query", for messages.
    virtual QString Describe() const = 0;

protected:
    TDataSet() = default;

    friend class TField;
    void DefineFields(const QStringList& names);
    void ClearFields();
    // The current row's value of field `index`: the edit buffer while a row is pending, else the
    // row the cursor stands on (null at the end).
    TDbValue CurrentValue(int index) const;
    void AssignValue(int index, const TDbValue& value);
    // Pending-row buffer: a copy of the current row for edit, nulls for insert.
    void StartBuffer(bool copyCurrent);

    TState state = TState::Inactive;
    sqlite3_stmt* rowSource = nullptr;
    int columnOffset = 0;
    std::vector<TDbValue> buffer;
    std::vector<bool> assigned;

private:
    static std::uint64_t NewFieldsStamp();

    std::uint64_t fieldsStamp = NewFieldsStamp();
    std::vector<std::unique_ptr<TField>> fields;
    QHash<QString, int> fieldIndex;  // by case-folded name
    QHash<QString, int> exactIndex;  // by the name as the file spells it: most lookups, no folding
};

} // namespace db
