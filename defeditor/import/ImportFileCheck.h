#pragma once
#include <QString>

#include <vector>

namespace db {
class TDatabase;
}

// One table of a file as an import reads it: by its index (none: in table order), required or
// read only when present.
struct TImportFileTable {
    QString Name;
    QString Index;
    bool Required = false;
};

// The longest texts the definitions take: an internal name as its grid column takes it, any
// other text as the editor's cells take it, a memo as the memo editor's hint window shows it.
constexpr int InternalNameLimit = 50;
constexpr int TextLimit = 32767;
constexpr int MemoLimit = 65535;

// The tables each import reads.
std::vector<TImportFileTable> ApplicationFileTables();
std::vector<TImportFileTable> DeviceFileTables();

// Refuses, before anything is written, a file that an import would stop on halfway or would
// carry into the definitions as it is: damaged pages (SQLite's integrity check), a required table
// or an index the import opens a table by missing, a text longer than the definitions take, with
// a NUL character or with bytes that are no UTF-8. Raises std::runtime_error whose message is
// the reason in the current language, naming the table, the row and the column.
void CheckImportFile(db::TDatabase& file, const std::vector<TImportFileTable>& tables);
