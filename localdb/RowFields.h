#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>

// The column conversions the table lists share: integers, 16-bit words kept as their low half,
// date-times, texts and booleans; optional columns are read only when the row has them.
namespace rowfields {

// Records are written and read column by column, by literal name, row after row: where a name
// was found in a data set, or that it is missing, is kept (by set and literal) while the set's
// fields stay as they were.
inline db::TField* FindColumn(db::TDataSet& row, const char* name)
{
    struct TPlace {
        const db::TDataSet* Row = nullptr;
        const char* Name = nullptr;
        std::uint64_t Stamp = 0;
        int Index = -1;
    };
    thread_local std::array<TPlace, 512> places;
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(&row) ^ (reinterpret_cast<std::uintptr_t>(name) * 31u);
    TPlace& place = places[(key >> 3) % places.size()];
    if (place.Row == &row && place.Name == name && place.Stamp == row.FieldsStamp())
        return place.Index < 0 ? nullptr : &row.Fields(place.Index);
    db::TField* field = row.FindField(QLatin1String(name));
    place = {&row, name, row.FieldsStamp(), field ? field->Index() : -1};
    return field;
}
inline db::TField& Column(db::TDataSet& row, const char* name)
{
    if (db::TField* field = FindColumn(row, name))
        return *field;
    return row.FieldByName(QLatin1String(name));
}
inline db::TField* OptionalColumn(db::TDataSet& row, const char* name)
{
    return FindColumn(row, name);
}

inline std::int32_t Int(db::TDataSet& row, const char* name) { return Column(row, name).AsInteger(); }
inline std::uint16_t Word(db::TDataSet& row, const char* name)
{
    return static_cast<std::uint16_t>(Column(row, name).AsLargeInt());
}
inline double Date(db::TDataSet& row, const char* name) { return Column(row, name).AsDateTime(); }
inline QString Text(db::TDataSet& row, const char* name) { return Column(row, name).AsString(); }

// Reads the column into `value` when the row has it.
template <typename T>
void ReadOptional(db::TDataSet& row, const char* name, T& value)
{
    db::TField* field = OptionalColumn(row, name);
    if (!field)
        return;
    if constexpr (std::is_same_v<T, bool>)
        value = field->AsBoolean();
    else if constexpr (std::is_same_v<T, QString>)
        value = field->AsString();
    else if constexpr (std::is_floating_point_v<T>)
        value = field->AsFloat();
    else
        value = static_cast<T>(field->AsLargeInt());
}

inline void SetInt(db::TDataSet& row, const char* name, std::int64_t value) { Column(row, name).SetAsLargeInt(value); }
inline void SetDate(db::TDataSet& row, const char* name, double value) { Column(row, name).SetAsDateTime(value); }
inline void SetText(db::TDataSet& row, const char* name, const QString& value) { Column(row, name).SetAsString(value); }
inline void SetBool(db::TDataSet& row, const char* name, bool value) { Column(row, name).SetAsBoolean(value); }

// Writes the value when the row has the column.
template <typename T>
void WriteOptional(db::TDataSet& row, const char* name, const T& value)
{
    db::TField* field = OptionalColumn(row, name);
    if (!field)
        return;
    if constexpr (std::is_same_v<T, bool>)
        field->SetAsBoolean(value);
    else if constexpr (std::is_same_v<T, QString>)
        field->SetAsString(value);
    else if constexpr (std::is_floating_point_v<T>)
        field->SetAsFloat(value);
    else
        field->SetAsLargeInt(static_cast<std::int64_t>(value));
}

// A row saved without a real modification time (whole-day part 0) was modified when created.
template <typename Record>
void ModifiedFallback(Record& record)
{
    if (std::trunc(record.Modified) == 0)
        record.Modified = record.Created;
}

} // namespace rowfields
