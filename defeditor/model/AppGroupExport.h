#pragma once
#include <QString>

namespace db {
class TDatabase;
}

class TDefGroup;
class TDefinitionExportRun;

// The export of one group definition into a definitions database: its row, its alarms (of every
// application), its parameters of all versions and the segment-function application groups that
// use it, with the texts, memos, units and enumerations they name. An existing file is added to:
// rows it holds under the same keys are replaced, and what it holds already is not copied again.

// The command: asks for the file (proposing `proposedName`, the database form only, no question
// before an existing file), then exports to it.
void ExportGroup(const TDefGroup& group, const QString& proposedName);
// Exports into `path` in one transaction: a failure leaves the file as it was (and makes none),
// and the user is told. True when written; a name of another form writes nothing and says so.
bool ExportGroupToFile(const TDefGroup& group, const QString& path);
// The writer, into an open export database.
void ExportGroupToAbs(const TDefGroup& group, db::TDatabase& database, TDefinitionExportRun* run);
