#pragma once
#include "devices/tools/BaseToolApp.h"

// The tool of a device without a tool of its own: the base's start-up, cache and device tasks.
class TToolApp_Default : public TBaseToolApp {
public:
    static constexpr int FolderNodeKind = 5;
    static constexpr int InterfaceNodeKind = 80;
    static constexpr std::int32_t FallbackViewID = 2008;

    explicit TToolApp_Default(QObject* owner);
};

// Enters the device tool under the fallback id the set-up window asks for when a device's
// application type has no tool; the controller's own tool takes that id over when it registers.
void RegisterDeviceTools();
