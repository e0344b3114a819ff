#pragma once
#include "app/explorer/ExplorerNode.h"

class TBaseToolApp;

// An explorer node that belongs to a device tool.
class TBaseToolAppNode : public TBaseNode {
public:
    TBaseToolAppNode(TBaseNode* parent, TBaseToolApp* toolApp) : TBaseNode(parent), ToolApp(toolApp) {}

    TBaseToolApp* ToolApp = nullptr;
};
