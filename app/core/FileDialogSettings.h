#pragma once
#include <QString>

// The folder a file chooser opens in, from the program's setting of that name (form 0): the
// setting's text; `fallback` when it cannot be read as text; `current` when there is none.
QString InitialFolderFromSetting(const QString& key, const QString& fallback, const QString& current);

// The folder a file chooser opens in: `wanted` when it names a folder that exists, else the
// user's documents; never the program's own folder, which the choosers would then go on proposing.
QString ExistingFolderOrDocuments(const QString& wanted);

// Keeps the folder of the chosen file under the program's setting `key` (form 0), so that the
// chooser opens there the next time; a setting that cannot be written is let go.
void RememberFolderOf(const QString& key, const QString& file);
