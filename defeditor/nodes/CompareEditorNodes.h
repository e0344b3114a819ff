#pragma once

class TBaseNode;

// The order of siblings in the editor's tree: by kind, except that groups (64) come after every
// kind but the alarms node (68); equal kinds by caption, without regard to case, in the user's
// locale. Negative when a goes first.
int CompareEditorNodes(TBaseNode* a, TBaseNode* b);
