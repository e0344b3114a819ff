/*
 * Orders siblings by kind, then caption, turning the kind order round for groups.
 */
#include "defeditor/nodes/CompareEditorNodes.h"

#include "app/explorer/ExplorerNode.h"
#include "defeditor/nodes/EditorNodeKinds.h"

int CompareEditorNodes(TBaseNode* a, TBaseNode* b)
{
    int d = a->Kind - b->Kind;
    const bool aGroup = a->Kind == EditorNodeKind::Group;
    const bool bGroup = b->Kind == EditorNodeKind::Group;
    // Group 64 against link 67 gives -3, turned to 3; against alarms 68 the -4 stands.
    if ((aGroup && b->Kind != EditorNodeKind::Alarms) || (!aGroup && a->Kind != EditorNodeKind::Alarms && bGroup))
        d = -d;
    if (d != 0)
        return d;
    return QString::localeAwareCompare(a->Caption.toLower(), b->Caption.toLower());
}
