#pragma once
#include <QString>

// The folder a file chooser opens in, from the program's setting of that name (form 0): the
// setting's text; `fallback` when it cannot be read as text; `current` when there is none.
QString InitialFolderFromSetting(const QString& key, const QString& fallback, const QString& current);
