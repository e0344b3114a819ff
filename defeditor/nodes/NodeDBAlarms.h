#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

// The alarms of one application (or, with AppID 0, the alarms of no application): alarm rows
// dragged from the editor's alarm grid onto it are copied into its application.
class TNodeDBAlarms : public TBaseNode {
public:
    explicit TNodeDBAlarms(TBaseNode* parent);

    std::int32_t AppID = 0;

    bool DropObject(void* dragObject) override;
    void DragOverObject(void* dragObject, bool& accept) override;
};
