/*
 * Ties each explorer node kind to its class and caption text id, and collects the ids below a
 * node. The server kind also gets a tick routine that prepares the alarm animation bitmap, which
 * the shutdown function frees.
 */
#include "VuskDirectory.h"

#include "ExplorerNode.h"
#include "NodeCanTerm.h"
#include "NodeGlyphs.h"
#include "NodeServer.h"
#include "NodeServerFolder.h"

#include <QString>

namespace {

constexpr int ServerCaptionID = 2002;
constexpr int TerminalCaptionID = 2012;
constexpr int DeviceCaptionID = 2013;
constexpr int FolderCaptionID = 2014;

} // namespace

void RegisterDirectoryNodeKinds()
{
    TNodeTypeEntry* server = RegisterNodeType(1, NodeClassOf<TNodeServer>(), ServerCaptionID);
    server->TickRoutine = &PrepareAlarmAnimBitmap;
    RegisterNodeType(TNodeServerFolder::NodeKind, NodeClassOf<TNodeServerFolder>(), FolderCaptionID);
    RegisterNodeType(50, NodeClassOf<TNodeCanTerm>(), TerminalCaptionID);
    RegisterNodeType(51, NodeClassOf<TNodeDevice>(), DeviceCaptionID);
}

void ShutdownDirectory()
{
    FreeAlarmAnimBitmap();
}

// Lists a node's direct children first, then each child's own descendants; the node itself is left
// out. Every id brings its comma along: children 4 and 5, with 9 below 4, give ",4,5,9". A null or
// childless node gives an empty string.
QString GetChildIDList(TBaseNode* node)
{
    QString ids;
    if (!node || !node->Children)
        return ids;
    const TVuskTreeNodes& children = *node->Children;
    for (int i = 0; i < children.Count(); ++i)
        ids += QLatin1Char(',') + QString::number(children.GetNode(i)->ID);
    for (int i = 0; i < children.Count(); ++i)
        ids += GetChildIDList(children.GetNode(i));
    return ids;
}
