#pragma once
#include <QByteArray>

class TBaseNode;

// The whole file of the server connections and server folders below the explorer's root, in the
// tree's order (a folder before what it holds), with the values the sessions hold in memory.
QByteArray ConnectionSettingsText(TBaseNode* root);

// The export command: asks where to save, remembers the folder, writes the file and confirms it.
// A file that cannot be written is reported as an error.
void ExportConnectionSettings(TBaseNode* root);
