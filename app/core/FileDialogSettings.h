#pragma once
#include <QString>

// The folder a file chooser opens in, from the program's setting of that name (form 0): the
// setting's text; `fallback` when it cannot be read as text; `current` when there is none.
QString InitialFolderFromSetting(const QString& key, const QString& fallback, const QString& current);

// Keeps the folder of the chosen file under the program's setting `key` (form 0), so that the
// chooser opens there the next time; a setting that cannot be written is let go.
void RememberFolderOf(const QString& key, const QString& file);
