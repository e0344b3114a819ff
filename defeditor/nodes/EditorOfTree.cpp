/*
 * Finds the definitions editor for the tree's nodes and climbs from a node to its application or
 * device. Both editor lookups ask the installed finder first; without one, FindDefinitionsEditor
 * goes through ShowViewerForm and OpenDefinitionsEditor only searches the windows already there.
 */
#include "defeditor/nodes/EditorOfTree.h"

#include "app/core/MainWindowLink.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerNode.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/nodes/EditorNodeKinds.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace {

constexpr std::int32_t DefinitionsEditorView = 22;

// Handed out by reference so that SetDefinitionsEditorFinder can exchange it in place. It starts
// empty.
TDefinitionsEditorFinder& InstalledFinder()
{
    static TDefinitionsEditorFinder finder;
    return finder;
}

} // namespace

IDefinitionsEditor* FindDefinitionsEditor()
{
    // Tests whether a finder is installed, not what it finds: its null is returned without trying
    // the window.
    if (const TDefinitionsEditorFinder& finder = InstalledFinder())
        return finder();
    return dynamic_cast<IDefinitionsEditor*>(ShowViewerForm(DefinitionsEditorView));
}

IDefinitionsEditor* OpenDefinitionsEditor()
{
    if (const TDefinitionsEditorFinder& finder = InstalledFinder())
        return finder();
    IMainWindowLink* link = MainWindowLink();
    for (QWidget* child : link ? link->MdiChildren() : QList<QWidget*>{})
        if (auto* editor = dynamic_cast<IDefinitionsEditor*>(child))
            return editor;
    return nullptr;
}

TDefinitionsEditorFinder SetDefinitionsEditorFinder(TDefinitionsEditorFinder finder)
{
    return std::exchange(InstalledFinder(), std::move(finder));
}

void MarkDefinitionsChanged(IDefinitionsEditor* editor)
{
    if (editor)
        editor->DefinitionsChanged = true;
}

TBaseNode* ApplicationAncestor(const TBaseNode* node)
{
    // Starts at the parent, so an application node passed in gives the one above it, or null.
    for (TBaseNode* up = node ? node->Parent : nullptr; up; up = up->Parent)
        if (up->Kind == EditorNodeKind::Device || up->Kind == EditorNodeKind::Application)
            return up;
    return nullptr;
}

TBaseNode* ApplicationNodeOf(TBaseNode* node)
{
    if (node && (node->Kind == EditorNodeKind::Device || node->Kind == EditorNodeKind::Application))
        return node;
    return ApplicationAncestor(node);
}
