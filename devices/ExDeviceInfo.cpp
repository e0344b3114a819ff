#include "devices/ExDeviceInfo.h"

#include "app/core/ViewRegistry.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "devices/DeviceDataView.h"
#include "devices/tools/BaseToolApp.h"

#include <QCoreApplication>

namespace {

constexpr std::int32_t ToolViewBase = 2000;
constexpr std::int32_t FallbackToolView = 2008;

// A tool whose calibration dialog runs goes only when the dialog has closed.
void FreeTool(QObject* view)
{
    if (auto* tool = dynamic_cast<TBaseToolApp*>(view))
        tool->Release();
    else
        delete view;
}

} // namespace

TExDeviceInfo::TExDeviceInfo(TExBaseDevice* device, TVuskClient* session) : Device(device), Session(session)
{
    // The key stays a live entry as long as the record: a freed entry's address could come back as
    // another device's.
    Device->AddRef();
}

TExDeviceInfo::~TExDeviceInfo()
{
    FreeTool(ToolApp.data());
    Device->Release();
}

TBaseToolApp* TExDeviceInfo::Tool() const
{
    return dynamic_cast<TBaseToolApp*>(ToolApp.data());
}

void TExDeviceInfo::FollowData()
{
    if (TBaseToolApp* tool = Tool())
        tool->Device = Device->GetData();
}

void TExDeviceInfo::UpdateToolApp()
{
    const TBaseDeviceData* data = Device->GetData();
    const std::uint16_t type = data ? TDeviceDataView(*data).ApplicationType() : 0;
    if (type == ApplicationType) {
        // The same kind of device may have come back with a record of its own.
        FollowData();
        return;
    }
    ApplicationType = type;
    FreeTool(ToolApp.data());
    ToolApp = nullptr;
    QObject* owner = QCoreApplication::instance();
    // Most device types have no tool of their own and take the general one.
    QObject* view = HasViewerClass(ToolViewBase + type) ? CreateViewerForm(ToolViewBase + type, owner) : nullptr;
    if (!view)
        view = CreateViewerForm(FallbackToolView, owner);
    ToolApp = view;
    if (TBaseToolApp* tool = Tool()) {
        tool->SetConnection(Session);
        tool->Device = Device->GetData();
        tool->SetNode(Node);
    }
}
