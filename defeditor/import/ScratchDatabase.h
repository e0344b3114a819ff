#pragma once
#include <QString>

namespace db {
class TDatabase;
}

// Where an XML export is converted before it is imported: "Exporthost.sqlite" in the user's
// data folder.
QString ScratchDatabasePath();

// Opens `database` on the scratch file at `path`, made first when missing: the definitions
// database's tables (columns and indexes), empty, plus "EnumItemsCache". A file that lacks
// "EnumItemsCache" gets it too.
void OpenScratchDatabase(db::TDatabase& database, const QString& path);
