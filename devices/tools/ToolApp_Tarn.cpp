#include "devices/tools/ToolApp_Tarn.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/VuskTreeView.h"
#include "devices/DevicePageBinding.h"
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/FrameToolTarn.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/NodeToolApp_Device.h"
#include "devices/tools/Tool_Interfaces.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "devices/tools/ToolInterfacesList.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "devices/tools/ToolSubApp_QVBus.h"

#include <QWidget>

#include <typeinfo>

namespace {

constexpr std::int32_t MPDeviceCaptionText = 5006;
// The interface type of the Modbus slave ("Brakvel Mod-bus Slave").
constexpr std::uint16_t ModbusSlaveType = 13;

} // namespace

TToolApp_Tarn::TToolApp_Tarn(QObject* owner) : TBaseToolApp(owner)
{
    Interfaces = std::make_unique<TTool_InterfacesList>(this);
    Interfaces->RegisterNotify(TListNotifyMethod(this, &TToolApp_Tarn::InterfacesChanged));
    Fans = std::make_unique<TTool_FansList>(this);
    MPDevices = std::make_unique<TTool_MPDevicesList>(this);
    NodeKinds.set(InterfaceNodeKind);
    NodeKinds.set(ToolDeviceNodeKind);
    if (VuskCore)
        CautionImage = VuskCore->GetPngImage(QStringLiteral("DEVICEAPPSETUP_CAUTION"));
    AddServiceTask();
}

TToolApp_Tarn::~TToolApp_Tarn()
{
    if (ObservedList)
        ObservedList->UnregisterNotify(TListNotifyMethod(this, &TToolApp_Tarn::PeripheralsChanged));
    ObservedList = nullptr;
    Interfaces->UnregisterOwner(this);
    SelectInterface(nullptr);
    ShownPeripherals.Clear();
    Fans.reset();
    MPDevices.reset();
    if (Node && NodeInTree()) {
        TNodeList nodes;
        FindNodesOfKind(Node, nodes, InterfaceNodeKind, false);
        for (TBaseNode* node : nodes)
            delete node;
    }
    // The frame goes before the lists its header shows; the base would free it only after them.
    delete Frame;
    Frame = nullptr;
    ControllerFrame = nullptr;
    Interfaces.reset();
}

QWidget* TToolApp_Tarn::CreateFrame(QWidget* owner)
{
    ControllerFrame = new TfrmToolTarn(owner);
    if (ControllerFrame->ToolApp != this) {
        ControllerFrame->ToolApp = this;
        ControllerFrame->SetInterface(nullptr);
        ControllerFrame->Trace(QStringLiteral("SelectBus"));
    }
    Frame = ControllerFrame;
    UpdateView();
    return ControllerFrame;
}

void TToolApp_Tarn::Show(QWidget* container)
{
    TBaseToolApp::Show(container);
    if (ControllerFrame)
        ControllerFrame->SelectDevice(Connection, Device);
}

void TToolApp_Tarn::Hide()
{
    // Whatever takes the window elsewhere while a dialog is open (another device, the overview
    // after a new login) leaves the dialog nothing to act on: its procedure ends with its
    // interface, as when the engineer chooses the controller's own node.
    if (SubApp && SubApp->Dialog) {
        SelectInterface(nullptr);
        SetView(cvInterfaces, false);
    }
    TBaseToolApp::Hide();
}

void TToolApp_Tarn::ConnectionChanged()
{
    TBaseToolApp::ConnectionChanged();
    if (ControllerFrame)
        ControllerFrame->SelectDevice(Connection, Device);
}

void TToolApp_Tarn::Refresh()
{
    TBaseToolApp::Refresh();
    StepState = 0;
    Interfaces->Reset();
}

void TToolApp_Tarn::Restart()
{
    TBaseToolApp::Restart();
    StepState = 0;
    Fans->Restart();
}

void TToolApp_Tarn::Step(bool& idle)
{
    if (StepState == 0) {
        Interfaces->Reset();
        StepState = 1;
    }
    if (StepState == 1) {
        if (Interfaces->Step()) {
            Ready = true;
            StepState = 2;
        }
        return;
    }
    if (StepState != 2 || !Shown)
        return;
    // The lists' rounds and a sub-application's polling ask the controller again and again for
    // the tool's view: while the engineer does not see it (another page of the window in its
    // place, another tab of the main window in front, a minimized window) they rest.
    if (InSight) {
        Fans->Step(idle);
        MPDevices->Step(idle);
    }
    if (SubApp && (InSight || SubApp->Commanded()))
        SubApp->Step(idle);
}

void TToolApp_Tarn::UpdateView()
{
    if (!Frame || !ControllerFrame)
        return;
    QWidget* panel = ControllerFrame->panInterface;
    if (!HostContainer) {
        ControllerFrame->TakeBackHeader();
        return;
    }
    panel->setParent(nullptr);
    panel->move(panel->x(), ControllerFrame->HostedHeaderTop);
    ControllerFrame->PlaceHeaderIn(HostContainer);
    if (ViewKind == ViewNone)
        SetView(cvInterfaces, false);
    else
        panel->setVisible(CurrentView != cvInterfaces); // a new parent hides it
}

void TToolApp_Tarn::Log(const QString& line)
{
    if (ControllerFrame)
        ControllerFrame->Trace(line);
}

void TToolApp_Tarn::TellHost()
{
    if (HostContainer && HostContainer->parentWidget())
        SendFormMessage(HostContainer->parentWidget(), sys::WM_APP + 402, 2001, 0);
}

void TToolApp_Tarn::SetView(int view, bool notify)
{
    CurrentView = view;
    const QString flag = notify ? QStringLiteral("1") : QStringLiteral("0");
    switch (view) {
    case cvDevices:
        Log(QStringLiteral("SetView cvDevices, %1 Count=%2").arg(flag).arg(ShownPeripherals.Count()));
        ViewKind = ViewKindList;
        ViewList = &ShownPeripherals;
        ViewItemHeight = DeviceItemHeight;
        OnDrawViewItem = TDrawViewItemEvent(this, &TToolApp_Tarn::DrawDeviceCell);
        break;
    case cvInterfaces:
        Log(QStringLiteral("SetView cvInterfaces, %1 Count=%2").arg(flag).arg(Interfaces->Count()));
        ViewKind = ViewKindList;
        ViewList = Interfaces.get();
        ViewItemHeight = InterfaceItemHeight;
        OnDrawViewItem = TDrawViewItemEvent(this, &TToolApp_Tarn::DrawInterfaceCell);
        break;
    case cvSubApp: ShowSubAppControl(); break;
    default: break;
    }
    if (ControllerFrame)
        ControllerFrame->panInterface->setVisible(view != cvInterfaces);
    if (notify)
        TellHost();
}

void TToolApp_Tarn::ShowSubAppControl()
{
    ViewKind = ViewKindControl;
    ViewControl = SubApp ? SubApp->HostedControl : nullptr;
    if (ViewControl)
        ViewControl->setAutoFillBackground(false);
}

void TToolApp_Tarn::SelectInterface(TDeviceInterfaceItem* item)
{
    if (item == SelectedInterface)
        return;
    SubApp.reset();
    AssignListItem(SelectedInterface, item);
    if (ControllerFrame)
        ControllerFrame->SelectInterface(item);
    if (item)
        SubApp = TBaseToolSubApp::Create(this, item);
}

TNotificationList* TToolApp_Tarn::PeripheralListOf(const TDeviceInterfaceItem& item) const
{
    switch (item.InterfaceType) {
    case 2:
    case 3:
    case 8: return Fans.get();
    case 9: return MPDevices.get();
    default: return nullptr;
    }
}

void TToolApp_Tarn::ShowInterfaceDevices(TDeviceInterfaceItem* item)
{
    if (!item)
        return;
    if (item != SelectedInterface) {
        SelectInterface(item);
        if (SubApp && SubApp->Peripheral) {
            SubApp->Peripheral = nullptr;
            SubApp->PeripheralChanged();
        }
    }
    TNotificationList* list = PeripheralListOf(*item);
    if (ObservedList) {
        ObservedList->UnregisterNotify(TListNotifyMethod(this, &TToolApp_Tarn::PeripheralsChanged));
        ShownPeripherals.Clear();
    }
    ObservedList = nullptr;
    if (list) {
        ObservedList = list;
        list->RegisterNotify(TListNotifyMethod(this, &TToolApp_Tarn::PeripheralsChanged));
    }
    SetView(cvDevices, true);
}

void TToolApp_Tarn::PeripheralsChanged(TNotificationList* list)
{
    if (!list || list != ObservedList)
        return;
    if (!list->Changed) {
        ShownPeripherals.ItemChanged();
        return;
    }
    ShownPeripherals.BeginUpdate();
    ShownPeripherals.Clear();
    if (SelectedInterface)
        for (int i = 0; i < list->Count(); ++i) {
            auto* peripheral = dynamic_cast<TTool_BasePeripheral*>(static_cast<rtl::TObject*>(list->Get(i)));
            if (peripheral && peripheral->InterfaceNr == SelectedInterface->BusNo())
                ShownPeripherals.Add(static_cast<rtl::TObject*>(peripheral));
        }
    ShownPeripherals.EndUpdate();
}

void TToolApp_Tarn::SelectPeripheral(TTool_BasePeripheral* item)
{
    if (!item)
        return;
    for (int i = 0; i < Interfaces->Count(); ++i)
        if (TDeviceInterfaceItem* found = Interfaces->Item(i); found->BusNo() == item->InterfaceNr) {
            SelectInterface(found);
            break;
        }
    if (SubApp && SubApp->Peripheral != item) {
        SubApp->Peripheral = item;
        SubApp->PeripheralChanged();
    }
    if (typeid(*item) != typeid(TTool_FanItem))
        return;
    CurrentView = cvSubApp;
    ShowSubAppControl();
    if (ControllerFrame)
        ControllerFrame->panInterface->setVisible(true);
    TellHost();
}

void TToolApp_Tarn::ListViewSelect(void* item)
{
    Log(QStringLiteral("ListViewSelect"));
    auto* object = static_cast<rtl::TObject*>(item);
    if (!object)
        return;
    if (typeid(*object) == typeid(TDeviceInterfaceItem)) {
        Log(QStringLiteral("ListViewSelect::TDeviceInterfaceItem"));
        ShowInterfaceDevices(static_cast<TDeviceInterfaceItem*>(object));
    } else if (auto* peripheral = dynamic_cast<TTool_BasePeripheral*>(object)) {
        SelectPeripheral(peripheral);
    }
}

void TToolApp_Tarn::NodeSelected(TBaseNode* node)
{
    if (!Frame || !node)
        return;
    Log(QStringLiteral("NodeSelected"));
    TBaseToolApp::NodeSelected(node);
    if (node->Kind == DeviceNodeKind) {
        Log(QStringLiteral("NodeSelected::NODETYPE_DEVICE"));
        SelectInterface(nullptr);
        SetView(cvInterfaces, true);
    } else if (node->Kind == InterfaceNodeKind) {
        if (auto* interfaceNode = dynamic_cast<TNodeDeviceInterface*>(node)) {
            Log(QStringLiteral("NodeSelected::NODETYPE_DEVICEINTERFACE"));
            ShowInterfaceDevices(interfaceNode->InterfaceItem);
        }
    }
}

void TToolApp_Tarn::InterfacesChanged(TNotificationList*)
{
    if (Node)
        RebuildInterfaceNodes();
}

bool TToolApp_Tarn::NodeInTree() const
{
    QWidget* main = MainFormWidget();
    auto* root = main ? reinterpret_cast<TBaseNode*>(SendFormMessage(main, WM_EXPLORER_ROOT, 0, 0)) : nullptr;
    // The node may have gone with its device: it is looked for, never read.
    const TBaseNode* node = Node;
    return root && node && FindNodeMatching(root, [node](TBaseNode* n) { return n == node; });
}

void TToolApp_Tarn::RebuildInterfaceNodes()
{
    if (!NodeInTree())
        return;
    TNodeList left;
    FindNodesOfKind(Node, left, InterfaceNodeKind, false);
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (Node->Tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(Node->Tree);
    const bool mpBusNodes = HasFunction(MPBusNodesFunction);
    for (int i = 0; i < Interfaces->Count(); ++i) {
        TDeviceInterfaceItem* item = Interfaces->Item(i);
        TNodeDeviceInterface* node = nullptr;
        for (auto it = left.begin(); it != left.end(); ++it)
            if ((*it)->ID == item->ID) {
                node = dynamic_cast<TNodeDeviceInterface*>(*it);
                left.erase(it);
                break;
            }
        if (node) {
            // The node stays; the item it shows is the one of this pass.
            node->SetInterfaceItem(item);
        } else {
            node = new TNodeDeviceInterface(Node, item, this);
            node->InterfaceTool = this;
            node->SetID(item->ID);
            Node->Children->InsertNode(node, nullptr);
        }
        node->SetInterfaceKind(item->HardwareType);
        TKindSet drop;
        if (node->InterfaceKind == TDeviceInterfaceItem::HardwareMPBus && mpBusNodes) {
            drop = node->CreatableKinds;
            drop.set(ToolDeviceNodeKind);
        }
        node->CreatableKinds = drop;
    }
    for (TBaseNode* node : left)
        delete node;
}

void RegisterControllerTool()
{
    static constexpr std::int32_t Ids[] = {2009, 2004, 2006, 2008, 2010, 2013, 2017, 2035, 2032, 2041};
    for (const std::int32_t id : Ids)
        RegisterViewerObject(id, {[](QObject* owner) -> QObject* { return new TToolApp_Tarn(owner); }, false});
    RegisterNodeType(TNodeToolApp_Device::NodeKind, NodeClassOf<TNodeToolApp_Device>(), MPDeviceCaptionText);
    TBaseToolSubApp::Register(ModbusSlaveType, [](TToolApp_Tarn* tool, TDeviceInterfaceItem* item) {
        return std::make_unique<TToolSubApp_QVBus>(tool, item);
    });
    RegisterInterfacesModule();
}
