#pragma once
#include "foundation/BaseListItem.h"

#include <QPointer>
#include <cstdint>

class QObject;
class TBaseNode;
class TBaseToolApp;
class TExBaseDevice;
class TVuskClient;

// The set-up window's record of one terminal or device of a session: the device entry it belongs
// to (a counted reference), the tool application made for the device's application type and the device's explorer node.
class TExDeviceInfo : public TBaseListItem {
public:
    TExDeviceInfo(TExBaseDevice* device, TVuskClient* session);
    // Destroys the tool application and lets go of the device entry.
    ~TExDeviceInfo() override;
    TExDeviceInfo(const TExDeviceInfo&) = delete;
    TExDeviceInfo& operator=(const TExDeviceInfo&) = delete;

    // (Re)makes the tool application when the device's application type differs from the one it was
    // made for: view 2000 + the type, else view 2008.
    // The tool takes the entry's record as it is now: none once the board has left the bus (the
    // replica has freed it), the new one when it has come back.
    void FollowData();
    void UpdateToolApp();
    // The tool application when it is one of the program's tools, else null.
    TBaseToolApp* Tool() const;

    TExBaseDevice* const Device;
    TVuskClient* const Session;
    std::uint16_t ApplicationType = 0;
    // The view made for the device; a view that is not a tool stays here without a binding.
    QPointer<QObject> ToolApp;
    TBaseNode* Node = nullptr;
};
