#pragma once
#include <QSet>
#include <QString>

#include <cstdint>
#include <utility>

class TBaseNode;
class TVuskTreeView;

// First host (exactly, with case) and port of every server connection below the root that has a host.
QSet<std::pair<QString, std::int32_t>> ServerAddresses(TBaseNode* root);

// Imports the connection settings file at `path`: every valid connection becomes a new connection
// key of the user, every folder a new folder value; the explorer then shows them, in their folders.
// Records that fail a check are skipped and reported together in one error message. Raises when
// the file cannot be read or the registry refuses a write (after reporting the records so far).
void ImportConnectionSettingsFile(TVuskTreeView* tree, const QString& path);

// The import command: asks for the file and imports it; errors are shown.
void ImportConnectionSettings(TVuskTreeView* tree);
