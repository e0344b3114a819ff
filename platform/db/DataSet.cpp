/*
 * Holds the fields of a data set, finds them by index or name, and decides where their values come
 * from. While a row is edited or inserted, values are read from and written to a buffer; otherwise
 * they are read from the current row source. `StartBuffer` must have sized the buffer before
 * values are used in those states, as the index is not checked there.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

#include <atomic>

namespace db {

TDataSet::~TDataSet() = default;

// The counter is shared by all data sets, so two of them never get the same stamp; the first one
// given out is 1.
std::uint64_t TDataSet::NewFieldsStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

TField& TDataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError((Describe() + QStringLiteral(": field index %1 out of range").arg(index)).toStdString());
    return *fields[static_cast<std::size_t>(index)];
}

TField& TDataSet::FieldByName(const QString& name)
{
    if (TField* field = FindField(name))
        return *field;
    throw EDatabaseError((Describe() + ": field '" + name + "' not found").toStdString());
}

TField* TDataSet::FindField(const QString& name)
{
    // The exact spelling is tried first to spare the case folding; it leads to the same field as
    // the folded lookup.
    const auto exact = exactIndex.constFind(name);
    if (exact != exactIndex.constEnd())
        return fields[static_cast<std::size_t>(*exact)].get();
    const auto found = fieldIndex.constFind(name.toCaseFolded());
    return found == fieldIndex.constEnd() ? nullptr : fields[static_cast<std::size_t>(*found)].get();
}

void TDataSet::DefineFields(const QStringList& names)
{
    ClearFields();
    for (int i = 0; i < names.size(); ++i) {
        fields.push_back(std::make_unique<TField>(this, i, names[i]));
        fieldIndex.insert(names[i].toCaseFolded(), i);
    }
    // Where names differ in case only, the last one answers as with folding.
    for (int i = 0; i < names.size(); ++i)
        if (fieldIndex.value(names[i].toCaseFolded()) == i)
            exactIndex.insert(names[i], i);
    fieldsStamp = NewFieldsStamp();
}

// Destroys the field objects, so pointers and references handed out earlier become invalid.
void TDataSet::ClearFields()
{
    fields.clear();
    fieldIndex.clear();
    exactIndex.clear();
    buffer.clear();
    assigned.clear();
    fieldsStamp = NewFieldsStamp();
}

TDbValue TDataSet::CurrentValue(int index) const
{
    if (state == TState::Edit || state == TState::Insert)
        return buffer[static_cast<std::size_t>(index)];
    // With no row source the value is a default-constructed one.
    if (!rowSource)
        return {};
    return ReadColumn(rowSource, index + columnOffset);
}

void TDataSet::AssignValue(int index, const TDbValue& value)
{
    if (state != TState::Edit && state != TState::Insert)
        throw EDatabaseError((Describe() + ": field '" + fields[static_cast<std::size_t>(index)]->FieldName() +
                              "' cannot be changed: no row is being edited or inserted")
                                 .toStdString());
    buffer[static_cast<std::size_t>(index)] = value;
    assigned[static_cast<std::size_t>(index)] = true;
}

void TDataSet::StartBuffer(bool copyCurrent)
{
    const std::size_t count = fields.size();
    buffer.assign(count, TDbValue());
    // Copied values do not count as assigned; only `AssignValue` sets the mark, even when the
    // value stays the same.
    assigned.assign(count, false);
    if (copyCurrent && rowSource)
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = ReadColumn(rowSource, static_cast<int>(i) + columnOffset);
}

} // namespace db
