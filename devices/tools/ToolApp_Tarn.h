#pragma once
#include "devices/tools/BaseToolApp.h"

#include <memory>

class QImage;
class TBaseToolSubApp;
class TDeviceInterfaceItem;
class TfrmToolTarn;
class TTool_BasePeripheral;
class TTool_FanItem;
class TTool_FansList;
class TTool_InterfacesList;
class TTool_MPDeviceItem;
class TTool_MPDevicesList;

// The tool of the CAN controllers: finds the controller's peripheral interfaces, shows them as
// explorer nodes below its device node and as the window's list, keeps the fans (and MP-Bus
// devices) found behind them, and opens the sub-application of a selected interface's protocol.
// The interface header of its frame goes into the window's device area.
class TToolApp_Tarn : public TBaseToolApp {
public:
    // `CurrentView` values.
    static constexpr int cvInterfaces = 0;
    static constexpr int cvDevices = 1;
    static constexpr int cvSubApp = 2;
    static constexpr int InterfaceItemHeight = 48;
    static constexpr int DeviceItemHeight = 38;
    static constexpr int DeviceNodeKind = 51;
    static constexpr int InterfaceNodeKind = 80;
    static constexpr int ToolDeviceNodeKind = 81;
    // The MP-Bus functions that let tool device nodes be dropped on an MP-Bus interface.
    static constexpr std::uint16_t MPBusNodesFunction = 6401;
    // "Device tasks": the service dialog, from the service engineer's level, as the set-up window
    // that flashes, resets and restores the same controllers.
    static constexpr std::int32_t TaskService = 6;
    static constexpr std::int32_t ServiceLevel = 30;

    explicit TToolApp_Tarn(QObject* owner);
    ~TToolApp_Tarn() override;

    QWidget* CreateFrame(QWidget* owner) override;
    void Refresh() override;
    void Restart() override;
    void Step(bool& idle) override;
    void UpdateView() override;
    void ListViewSelect(void* item) override;
    void NodeSelected(TBaseNode* node) override;
    void Show(QWidget* container) override;
    // A dialog opened from the hosted page goes when the window leaves that page.
    void Hide() override;
    void ConnectionChanged() override;

    void SetView(int view, bool notify);
    void SelectInterface(TDeviceInterfaceItem* item);
    void ShowInterfaceDevices(TDeviceInterfaceItem* item);
    void SelectPeripheral(TTool_BasePeripheral* item);
    void InterfacesChanged(TNotificationList* list);
    void PeripheralsChanged(TNotificationList* list);
    void RebuildInterfaceNodes();

    // The frame's service area in a modal dialog; its header stays in the window.
    void ShowServiceDialog();
    bool MayUseService() const;

    // Row painters of the window's list.
    void DrawInterfaceCell(ui::TCanvas& canvas, void* item, unsigned state, const rtl::TRect& rect);
    void DrawDeviceCell(ui::TCanvas& canvas, void* item, unsigned state, const rtl::TRect& rect);

    TNotificationList* ObservedList = nullptr;
    int CurrentView = cvInterfaces;
    // Counted references to the peripherals of the selected interface.
    TNotificationList ShownPeripherals;
    std::unique_ptr<TTool_FansList> Fans;
    std::unique_ptr<TTool_InterfacesList> Interfaces;
    int StepState = 0;
    std::unique_ptr<TTool_MPDevicesList> MPDevices;
    const QImage* CautionImage = nullptr;
    std::unique_ptr<TBaseToolSubApp> SubApp;
    TfrmToolTarn* ControllerFrame = nullptr;
    // A counted reference: a new pass of the interface list frees the items it replaces.
    TDeviceInterfaceItem* SelectedInterface = nullptr;

private:
    void AddServiceTask();
    void ServiceTaskUpdate(rtl::TObject* sender);
    void ServiceTaskExecute(rtl::TObject* sender);
    // The explorer still holds the tool's device node.
    bool NodeInTree() const;
    TNotificationList* PeripheralListOf(const TDeviceInterfaceItem& item) const;
    void ShowSubAppControl();
    void TellHost();
    void Log(const QString& line);
    void DrawFanCell(ui::TCanvas& canvas, const TTool_FanItem& fan, const rtl::TRect& rect);
    void DrawMPDeviceCell(ui::TCanvas& canvas, const TTool_MPDeviceItem& device, const rtl::TRect& rect);
    void DrawCaution(ui::TCanvas& canvas, int left, int top);
};

// Enters the controller tool under the hardware types it serves and as the fallback tool.
void RegisterControllerTool();
