#pragma once
#include "platform/rtl/Rect.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class TCanvas;
}
class QDialog;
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
    // Closes a dialog that is still open: a sub-application may go while its dialog shows.
    virtual ~TBaseToolSubApp();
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
    // A command of the engineer under way (its dialog open, or asked and not yet ended): the tool
    // steps the sub-application for it even while another page stands in place of the tool's view.
    virtual bool Commanded() const { return Dialog != nullptr; }
    // The engineer sees what the sub-application shows: the tool's view is seen (the window's
    // word, before every poll) and an open dialog is not minimized on its own. While he does not,
    // readings that are only shown rest; what a procedure needs to reach its end goes on.
    bool InSight() const;

    // Opens `Dialog` (made by the caller, owned from now on) from the idle time, without waiting.
    void ShowDialog();
    // Stops the idle task, closes a showing dialog with result 2 and frees it.
    void CloseDialog();
    // The idle task: opens the dialog once, then copies its result when there is one.
    void DialogTask(bool& done);

    // Enters the sub-application of an interface type; an empty factory takes it out again.
    static void Register(std::uint16_t interfaceType, TFactory factory);
    // The sub-application of the item's interface type, or null when the type has none.
    static std::unique_ptr<TBaseToolSubApp> Create(TToolApp_Tarn* tool, TDeviceInterfaceItem* item);

    TDeviceInterfaceItem* const Interface;
    TTool_BasePeripheral* Peripheral = nullptr;
    TToolApp_Tarn* const ToolApp;
    QWidget* HostedControl = nullptr;
    QDialog* Dialog = nullptr;
    // The dialog's result once it closed; 0 until then.
    int DialogResult = 0;
    // 0: not opened yet, 1: opened.
    int DialogState = 0;

protected:
    // Expires when the sub-application goes: a command that waits on the server asks it afterwards.
    std::weak_ptr<bool> Life() const { return alive; }

private:
    // Outlives the object only as long as someone asks whether it still exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The dialog's modal loop runs further up the stack.
    bool dialogRunning = false;
};
