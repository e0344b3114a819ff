#pragma once
#include "platform/sys/Registry.h"

#include <QString>

#include <cstdint>

class TVuskTreeView;

// The main window's server connections as the explorer shows them: one server node per connection
// key of the viewer key under either root, and the default connection of the settings file.

// Adds a server node, below the tree's root, for every connection key under `keyPath` of `root`
// that has a "Host" value and no node yet (in the order of their numbers; the first new node is
// selected while the main window has no active connection). Returns the number of connection keys
// with "Host" (new or shown before); 0 when `keyPath` does not open.
int LoadServersFromRegistry(TVuskTreeView* tree, sys::HKEY root, const QString& keyPath);

// Makes the default connection of the settings file's section "Server" (when it names a host) as
// the next key of the user's own list and loads it into the tree.
void LoadServerList(TVuskTreeView* tree);

// Whether the station's current user is logged in on a connection other than that server.
bool IsUserLoggedInElsewhere(TVuskTreeView* tree, std::uint32_t serverNumber);
