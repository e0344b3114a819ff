#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace db {
class TDatabase;
}

// What a delete of a named record does to the rows that name it.
enum class TOnDelete {
    Refuse,    // the named record stays while a row names it; the user is told who does
    TakeAlong, // the naming rows belong to it and go with it, in the same savepoint
    Clear,     // the naming column is set to 0: the row stays and names nothing
};

// One column of the definitions schema that names a record of another table (or of its own).
struct TDefinitionReference {
    const char* Table;
    const char* Column;
    // A condition on the naming row, when only some rows name records of `NamedTable` (AppGroups'
    // FK_GroupID names a group for types 0 and 5 and an application by its AT for type 4); null for all.
    const char* Where;
    const char* NamedTable;
    const char* NamedColumn;
    TOnDelete OnDelete;
    // The code whose reading of the column gives it this meaning.
    const char* ReadBy;
};

// Every reference of the definitions schema; a column that names a record and is missing here is
// a fault (the schema test walks schema.sql against it).
const std::vector<TDefinitionReference>& DefinitionReferences();

// Columns that look like references by their names but name no record of the file, each with why.
struct TNotAReference {
    const char* Table;
    const char* Column;
    const char* Why;
};
const std::vector<TNotAReference>& ColumnsNamingNoRecord();

// The rows that name the record whose `NamedColumn` value is `value` through `reference`, each as
// the key of the naming row (its first column), read from the file.
std::vector<std::int64_t> NamingRows(db::TDatabase& database, const TDefinitionReference& reference,
                                     std::int64_t value);

// The references whose naming rows name the record of `namedTable` by `namedColumn` = `value`
// and that `onDelete` applies to, with those rows.
struct TReferenceUse {
    const TDefinitionReference* Reference;
    std::vector<std::int64_t> Rows;
};
std::vector<TReferenceUse> UsesOf(db::TDatabase& database, const QString& namedTable, const QString& namedColumn,
                                  std::int64_t value, TOnDelete onDelete);
