#pragma once
namespace db {
class TDatabase;
}

class IDefinitionsEditor;

// Merges the application definition of an exported definitions database (open as `file`) into
// the local definitions: enumerations, units and quantities first, then the application, its
// groups with parameters and alarms, and its application groups, by their identity rules; a
// record that is not newer than its local twin is left as it is, so a second import of a file
// writes nothing. Whole or not at all: on any failure, a refused write or a cancel nothing is
// changed and EImportError says what went wrong. A file with more than one application, or a
// read-only definitions database, is refused before anything is written.
void ImportApplicationFromAbs(IDefinitionsEditor* editor, db::TDatabase& file);
