#pragma once
#include "platform/rtl/Rect.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class TCanvas;
}
class QWidget;
class TDeviceInterfaceItem;
class TTool_BasePeripheral;
class TToolApp_Tarn;

// The work a controller tool does for one interface of a protocol of its own (fan buses, the
// MP-Bus, the Modbus slave): its own steps, a control shown in the tool's view and an area of the
// interface header. The tool makes one for the selected interface through the factory registered
// for the interface's type.
class TBaseToolSubApp {
public:
    using TFactory = std::function<std::unique_ptr<TBaseToolSubApp>(TToolApp_Tarn* tool, TDeviceInterfaceItem* item)>;

    TBaseToolSubApp(TToolApp_Tarn* tool, TDeviceInterfaceItem* item) : Interface(item), ToolApp(tool) {}
    virtual ~TBaseToolSubApp() = default;
    TBaseToolSubApp(const TBaseToolSubApp&) = delete;
    TBaseToolSubApp& operator=(const TBaseToolSubApp&) = delete;

    virtual void PeripheralChanged() {}
    virtual void Step(bool& idle) = 0;
    virtual void HeaderClick(const QPoint& pressPoint) { static_cast<void>(pressPoint); }
    // True when the header must be repainted.
    virtual bool HeaderMouseMove(const QPoint& point)
    {
        static_cast<void>(point);
        return false;
    }
    virtual void HeaderPaint(ui::TCanvas& canvas, const rtl::TRect& area) = 0;
    virtual void HeaderLayout(ui::TCanvas& canvas, const rtl::TRect& area)
    {
        static_cast<void>(canvas);
        static_cast<void>(area);
    }
    virtual void UpdateTexts() {}

    // Enters the sub-application of an interface type; an empty factory takes it out again.
    static void Register(std::uint16_t interfaceType, TFactory factory);
    // The sub-application of the item's interface type, or null when the type has none.
    static std::unique_ptr<TBaseToolSubApp> Create(TToolApp_Tarn* tool, TDeviceInterfaceItem* item);

    TDeviceInterfaceItem* const Interface;
    TTool_BasePeripheral* Peripheral = nullptr;
    TToolApp_Tarn* const ToolApp;
    QWidget* HostedControl = nullptr;
};
