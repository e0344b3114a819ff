#pragma once
#include "foundation/NotificationList.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TExTerminalDevice;
class TObjectsPerFormList;
class TRemoteBlobObject;
class TRemoteKPTObject;
class TVuskClient;

// The session's CAN terminals as terminal entries, each with its tree of device entries, kept in
// step with the terminal replica; the user's device names and notes from the server's device-data
// tree; and which terminals the current user may see.
class TTerminalsList : public TNotificationList {
public:
    explicit TTerminalsList(TVuskClient* session);
    ~TTerminalsList() override;

    TVuskClient* const Session;
    std::unique_ptr<TObjectsPerFormList> TerminalObjects;
    std::unique_ptr<TRemoteKPTObject> DeviceDataBlob;
    bool ParameterEventsSubscribed = false;

    TExTerminalDevice* EntryAt(int index) const;
    TExTerminalDevice* FindByID(std::uint32_t terminal) const;
    TExTerminalDevice* FindAllowedByID(std::uint32_t terminal) const;
    bool IsTerminalAllowed(std::uint32_t terminal) const;
    std::uint32_t GetTerminalSiteID(std::uint32_t terminal) const;
    int CountTerminalsOfSite(std::uint32_t siteID) const;
    void LoadDeviceDataBlobID();
    // Terminals whose data changed bind their parameter groups to their definitions again.
    void BindChangedTerminals();
    std::optional<std::uint16_t> FindDeviceType(std::uint32_t terminal, std::uint16_t address) const;

    // Follows the replica (its membership or its items).
    void OnTerminalsChanged(TNotificationList* replica);
    void OnDeviceListChanged(TNotificationList* devices);
    void OnDeviceDataBlobChanged(TRemoteBlobObject* blob);
};

// May the session's user exercise `rights` on the objects of that access list (0: the default
// list).
bool HasAclRight(TVuskClient& session, std::uint32_t aclKey, std::uint32_t rights);
