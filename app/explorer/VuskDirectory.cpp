/*
 * Registers the node classes of the server content with their kind numbers and caption texts,
 * releases the shared alarm picture at shutdown, and lists the IDs below a node as text.
 */
#include "app/explorer/VuskDirectory.h"

#include "app/explorer/ExplorerNode.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeServerFolder.h"

#include <QString>

namespace {

constexpr int ServerCaptionID = 2002;
constexpr int TerminalCaptionID = 2012;
constexpr int DeviceCaptionID = 2013;
constexpr int FolderCaptionID = 2014;
constexpr int FormCaptionID = 2015;
constexpr int ReportCaptionID = 2031;
constexpr int ExportDefCaptionID = 2040;

} // namespace

void RegisterDirectoryNodeKinds()
{
    TNodeTypeEntry* server = RegisterNodeType(TNodeServer::NodeKind, NodeClassOf<TNodeServer>(), ServerCaptionID);
    // The tree view calls this once in each animation step, before the nodes' own ticks, so the
    // picture the server nodes share is prepared once and not for every server.
    server->TickRoutine = &PrepareAlarmAnimBitmap;
    RegisterNodeType(TNodeServerFolder::NodeKind, NodeClassOf<TNodeServerFolder>(), FolderCaptionID);
    RegisterNodeType(TNodeCanTerm::NodeKind, NodeClassOf<TNodeCanTerm>(), TerminalCaptionID);
    RegisterNodeType(TNodeDevice::NodeKind, NodeClassOf<TNodeDevice>(), DeviceCaptionID);
    RegisterNodeType(TNodeNodeFolder::NodeKind, NodeClassOf<TNodeNodeFolder>(), FolderCaptionID);
    RegisterNodeType(TNodeForm::NodeKind, NodeClassOf<TNodeForm>(), FormCaptionID);
    RegisterNodeType(TNodeReport::NodeKind, NodeClassOf<TNodeReport>(), ReportCaptionID);
    RegisterNodeType(TNodeExportDef::NodeKind, NodeClassOf<TNodeExportDef>(), ExportDefCaptionID);
}

void ShutdownDirectory()
{
    FreeAlarmAnimBitmap();
}

QString GetChildIDList(TBaseNode* node)
{
    QString ids;
    if (!node || !node->Children)
        return ids;
    const TVuskTreeNodes& children = *node->Children;
    // Each ID brings its own leading comma, so the text can be appended directly to an ID that
    // stands before it.
    for (int i = 0; i < children.Count(); ++i)
        ids += QLatin1Char(',') + QString::number(children.GetNode(i)->ID);
    // The order is not strictly level by level. With children 4 and 7, 9 below 4, 12 below 9 and
    // 10 below 7, the result is ",4,7,9,12,10".
    for (int i = 0; i < children.Count(); ++i)
        ids += GetChildIDList(children.GetNode(i));
    return ids;
}
