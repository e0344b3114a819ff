#pragma once

class TBaseNode;

// Dragging nodes of the editor's tree over and onto applications, groups, folders and root
// folders: a group is rearranged within its application, or linked or moved into another one;
// an application goes into a class folder, or is linked into another application.

// While `dragged` is over `target`: may change the tree's acceptance and sets the drag cursor.
void DragOverDefinitionNode(TBaseNode* target, TBaseNode* dragged, bool& accept);
// `dragged` is dropped on `target`: true when the tree is to move the dragged node there; false
// leaves the tree as it is (a refused save changes nothing, in the file or in memory).
bool DropDefinitionNode(TBaseNode* target, TBaseNode* dragged);

// The after-drop menu's choices for a group dropped into another application.
bool LinkAppGroupToApplication(TBaseNode* dragged, TBaseNode* target);
bool MoveAppGroupToApplication(TBaseNode* dragged, TBaseNode* target);
