#pragma once
#include "app/explorer/ExplorerNode.h"

#include <memory>

class QAction;
class TDeviceRecord;
class TDeviceVersionRecord;
class TListAppGroups;

// One device definition: its name and shown version, with the groups of the device kernel
// application (application 1) at that version's kernel version as children.
class TNodeDBDevice : public TBaseNode {
public:
    explicit TNodeDBDevice(TBaseNode* parent);
    ~TNodeDBDevice() override;

    TDeviceRecord* Device = nullptr;                // owned by the devices list
    TDeviceVersionRecord* CurrentVersion = nullptr; // owned by the device versions list

    void SetDevice(TDeviceRecord* device);
    void SetVersion(TDeviceVersionRecord* version);
    // The device's name with the shown version, as the node's caption.
    void UpdateCaption();
    TListAppGroups* GroupsView() const { return groups.get(); }

    bool CreateNew() override;
    void ConfirmDelete(TBaseNode* sender, bool& allow);
    void ExportClick(QAction* sender);

private:
    void RebuildChildren();

    std::unique_ptr<TListAppGroups> groups;
};

// The highest version of a device (unsigned version words, the first of equal ones); null when
// it has none.
TDeviceVersionRecord* HighestDeviceVersion(const TDeviceRecord& device);
