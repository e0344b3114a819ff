#pragma once
#include <functional>

class TBaseNode;

// The exports the tree's Export commands start, installed by the exports themselves: a group, an
// application and a device, each given its node.
struct TEditorExports {
    std::function<void(TBaseNode* node)> Group;
    std::function<void(TBaseNode* node)> Application;
    std::function<void(TBaseNode* node)> Device;
};
TEditorExports& EditorExports();

void RunGroupExport(TBaseNode* node);
void RunApplicationExport(TBaseNode* node);
void RunDeviceExport(TBaseNode* node);

// Definitions are exported in the first language only: whether the user works in it.
bool EditingInFirstLanguage();
