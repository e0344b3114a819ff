#pragma once

class QString;
class TBaseNode;

// The explorer's server-content node kinds: what the "New" submenu can construct.
void RegisterDirectoryNodeKinds();
// Frees the alarm picture shared by the server nodes (nothing when it was never made).
void ShutdownDirectory();

// ",id" for every child in order, then the same for each child that has children:
// direct children come before grandchildren. Empty for a node without children.
QString GetChildIDList(TBaseNode* node);
