#pragma once
#include <functional>

class IDefinitionsEditor;
class TBaseNode;

// The definitions editor window the tree's nodes write through: view 22, opened when none is.
// Null when the window cannot be had.
IDefinitionsEditor* FindDefinitionsEditor();
// The open editor window, never made for the asking (what the nodes read while they are built,
// also while the window itself is being made); null when none is open.
IDefinitionsEditor* OpenDefinitionsEditor();

// Tests put their own editor in; an empty finder restores the window's. Returns the one replaced.
using TDefinitionsEditorFinder = std::function<IDefinitionsEditor*()>;
TDefinitionsEditorFinder SetDefinitionsEditorFinder(TDefinitionsEditorFinder finder);

// Sets the editor's changed mark after a write; nothing without an editor.
void MarkDefinitionsChanged(IDefinitionsEditor* editor);

// The application or device node above a node (the first ancestor of kind 61 or 63), or null.
TBaseNode* ApplicationAncestor(const TBaseNode* node);
// The same, counting the node itself.
TBaseNode* ApplicationNodeOf(TBaseNode* node);
