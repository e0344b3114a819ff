#pragma once
namespace db {
class TDatabase;
class TTable;
} // namespace db

class TImportRun;

// The table steps of the application import. Each reports on the run's progress panel, names its
// records to the run and raises on any failure or refused write; the run undoes everything then.
//
// Enumerations, by their comma text ("EnumItemsCache"): a match is reused and refreshed where the
// file is newer, else a new enumeration is made with its "DefEnums" row; fills EnumIDMap.
void ImportEnumsFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importTexts);
// Units, by their name (the language-1 text of the file): newer ones overwrite, unknown ones are
// added with the file's quantity; fills UnitIDMap for every unit of the file.
void ImportUnitsFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importTexts);
// Quantities, by QuantityID (kept): newer ones overwrite, unknown ones are added; the system unit
// goes through UnitIDMap.
void ImportQuantitiesFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importMemos);
