#pragma once
#include <QString>

// The folder last used for an import or export file ("ImportExportDevicesPath" of form 0), which
// the file dialogs of imports and exports start in.

// The remembered folder; empty when none is remembered or it cannot be read.
QString ReadImportExportFolder();
// Remembers the folder of a chosen file, with its trailing separator, unless that folder is the
// file system's root.
void StoreImportExportFolder(const QString& chosenFile);
