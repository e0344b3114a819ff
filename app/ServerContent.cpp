/*
 * Both methods accept a server node and leave it unchanged.
 */
#include "app/ServerContent.h"
void TServerContentBuilder::RebuildContent(TNodeServer&) {}
void TServerContentBuilder::SyncTerminalNodes(TNodeServer&) {}
