#pragma once
#include "foundation/NotificationList.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class TExTerminalDevice;
class TObjectsPerFormList;
class TRemoteBlobObject;
class TRemoteKPTObject;
class TScadaClientAlarms;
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
    // By terminal number through an index kept with the list, so a walk over thousands of
    // terminals that looks each one up stays linear.
    TExTerminalDevice* FindByID(std::uint32_t terminal) const;
    TExTerminalDevice* FindAllowedByID(std::uint32_t terminal) const;
    bool IsTerminalAllowed(std::uint32_t terminal) const;
    std::uint32_t GetTerminalSiteID(std::uint32_t terminal) const;
    // The alarm indicator's question: does the alarm list hold an active alarm (no notification,
    // not cleared) of a terminal the user may see?
    bool AnyAllowedTerminalAlarmed(TScadaClientAlarms* alarms) const;
    int CountTerminalsOfSite(std::uint32_t siteID) const;
    void LoadDeviceDataBlobID();
    // Terminals whose data changed bind their parameter groups to their definitions again.
    void BindChangedTerminals();
    std::optional<std::uint16_t> FindDeviceType(std::uint32_t terminal, std::uint16_t address) const;

    // Follows the replica (its membership or its items).
    void OnTerminalsChanged(TNotificationList* replica);
    void OnDeviceListChanged(TNotificationList* devices);
    void OnDeviceDataBlobChanged(TRemoteBlobObject* blob);
    // Writes the names, serial numbers and notes of the devices on each terminal as a new blob
    // and names it in the server-wide settings.
    void SaveDeviceData();

    // Older terminals: the device list and versions from the kernel group's parameters.
    void SubscribeParameterEvents();
    void UpdateTerminalFromParameters(std::uint32_t terminal);

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    static void OnParameterEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                 std::intptr_t argument);
    void RebuildIndex() const;

    // Terminal number to its first entry; rebuilt on the next look-up after a removal.
    mutable std::unordered_map<std::uint32_t, TExTerminalDevice*> ById;
    mutable bool IndexStale = true;
    // The terminal each observed device list was registered for (compared, never followed).
    std::unordered_map<const TNotificationList*, std::uint32_t> DevicesOwner;
};

// Puts a terminal into service mode for that many minutes through its parameters and tells the
// user whether the server took it.
void StartServiceMode(TVuskClient& session, std::uint32_t terminal, int minutes);

// May the session's user exercise `rights` on the objects of that access list (0: the default
// list).
bool HasAclRight(TVuskClient& session, std::uint32_t aclKey, std::uint32_t rights);
