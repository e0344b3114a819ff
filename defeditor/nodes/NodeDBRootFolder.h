#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>
#include <functional>

// A top-level folder of the editor's tree (applications of a class, devices, tables): it keeps
// whether it was left expanded, takes dropped applications into its class and tells the window
// of structure changes below it.
class TNodeDBRootFolder : public TBaseNode {
public:
    explicit TNodeDBRootFolder(TBaseNode* parent);

    // Called with the folder when a structure change below reaches it.
    std::function<void(TBaseNode* sender)> OnNodeChanged;
    // The application class the folder stands for; 0 for folders that hold no applications.
    std::int32_t ApplicationClass = 0;

    // Also takes the expanded state last left for this id.
    void SetID(std::int32_t id) override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
    bool CanAcceptChild(TBaseNode* dragged) override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;
};

// The name of a folder id's expanded setting of the editor window.
QString ExpandedNodeSetting(std::int32_t id);
