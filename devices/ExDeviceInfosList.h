#pragma once
#include "foundation/NotificationList.h"

#include <bitset>
#include <cstdint>
#include <functional>

class TBaseNode;
class TExBaseDevice;
class TExDeviceInfo;
class TVuskClient;

// The set-up window's records of the terminals and devices of the sessions it was bound to, ordered
// by device entry. It follows the bound session's terminal list, unites the explorer node kinds of
// the tool applications and gives the running turn of the main task to one tool at a time.
class TExDeviceInfosList : public TNotificationList {
public:
    TExDeviceInfosList();
    ~TExDeviceInfosList() override;

    TExDeviceInfo* GetItem(int index) const;
    // Binary search by device entry; null when the device has no record.
    TExDeviceInfo* FindByDevice(const TExBaseDevice* device) const;
    // Makes the records of the session match its terminals (those the user may see) and their
    // devices, and shows the tools' node kinds in the explorer below `root` (may be null) while
    // the explorer follows the list's window.
    void Synchronize(TVuskClient* session, TBaseNode* root);
    // Deletes the records of every session of that server.
    void RemoveServer(std::int32_t serverID);
    // Passes a main-task kind to every tool application, in list order.
    void RunMainTask(int phase, bool& flag);
    void PickActiveToolApp();

    TExDeviceInfo* CurrentItem = nullptr;
    std::bitset<256> FNodeKinds;
    // Whether the explorer shows the kinds of the list's window now (it is the active view);
    // unset, always. A window behind another keeps its kinds for when it comes to the front.
    std::function<bool()> ExplorerFollows;

private:
    int InsertIndex(const TExBaseDevice* device) const;
    TExDeviceInfo* Make(TExBaseDevice* device, TVuskClient* session);
};
