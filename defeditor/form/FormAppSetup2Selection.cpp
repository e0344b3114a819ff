// What the editor shows for the node the engineer selects in the explorer: the list of a class
// or of the devices, a table, or the detail pages of an application, device or group.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

#include <QLabel>

namespace {

// View modes.
constexpr std::int32_t ShowAgain = 1;
// The view modes are the values of FViewMode. ShowAgain is not one of them: ShowDetailView takes
// it as a request to keep the mode it has.
constexpr std::int32_t ApplicationListMode = 2;
constexpr std::int32_t DeviceListMode = 4;
constexpr std::int32_t EnumerationsMode = 9;

// Detail pages.
constexpr std::int32_t DevicePage = 0;
constexpr std::int32_t GroupsPage = 1;
constexpr std::int32_t AlarmsPage = 2;
// Group alarms and application or device alarms share grdAlarms but have separate page numbers,
// because ShowDetailView tests this one only in GroupMode and AlarmsPage only in the application
// and device modes.
constexpr std::int32_t GroupAlarmsPage = 3;
constexpr std::int32_t ParametersPage = 4;

// Items of the detail page menu, by text id.
constexpr std::int32_t DeviceItem = 2932;
// An item's text id is both its caption and the object attached to its menu entry, which is how
// SelectDetailPage finds it again.
constexpr std::int32_t GroupsItem = 2934;
constexpr std::int32_t ParametersItem = 2985;
constexpr std::int32_t AlarmsItem = 2986;

constexpr std::int32_t NoApplicationsText = 2924;
constexpr std::int32_t AddApplicationText = 2923;
constexpr std::int32_t GeneralAlarmsText = 2840;
constexpr std::int32_t ApplicationAlarmsText = 2841;
constexpr std::int32_t ApplicationVersionsText = 2811;
constexpr std::int32_t GroupVersionsText = 99150;
constexpr std::int32_t KernelVersionsText = 2873;
constexpr std::int32_t DeviceRevisionsText = 2902;
constexpr std::int32_t KernelClass = 10;
// A capability's bit number is also the index of its check box in lstDeviceCapabilities, so the
// order of the boxes must match the bits.
constexpr int CapabilityCount = 9;
constexpr int FlashableBit = 0;
constexpr int ManualPagesBit = 3;

// Ties the ID of a table node to its title text and to the view mode that shows it.
struct TTableView {
    std::int32_t Table;
    std::int32_t TextID;
    std::int32_t Mode;
};
// A node with ID 2 gets title text 2866 and mode 9, which is EnumerationsMode. Modes 10 to 14
// appear as plain numbers in the switch of ShowDetailView, so a change here needs one there.
constexpr TTableView TableViews[] = {{1, 2805, 10}, {2, 2866, 9}, {3, 2981, 11}, {4, 1232, 12}, {5, 1237, 13}, {6, 1243, 14}};

// The text id of the root folder of each application class 0 to 4.
constexpr std::int32_t ClassFolderTexts[] = {2816, 2801, 1236, 2974, 2813};

// The text id is kept in the label's "Tag" property beside the text. Callers pass 0 when the text
// is built from data and has no id of its own.
void SetTitle(QLabel* label, const QString& text, std::int32_t textID)
{
    label->setText(text);
    label->setProperty("Tag", textID);
}

// The number itself is stored in the pointer. It serves only for comparison, as in IndexOfObject,
// and must never be dereferenced or freed.
rtl::TObject* TextIDObject(std::int32_t textID)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(textID));
}

void WriteSetting(const char* name, std::int32_t value)
{
    WriteFormSetting(TfrmAppSetup::ViewID, QString::fromLatin1(name), rtl::Variant(value));
}

// The search starts at the node itself, so an application node is its own answer. It returns null
// when no application encloses the node.
TNodeDBApplication* EnclosingApplication(TBaseNode* node)
{
    for (TBaseNode* up = node; up; up = up->Parent)
        if (up->Kind == EditorNodeKind::Application)
            return static_cast<TNodeDBApplication*>(up);
    return nullptr;
}

} // namespace

// This object is FCurrentApplication when no application is selected, so its ID, Caption and
// Versions can be read without a null test. Compare with it to detect that case.
TDefApplication* TfrmAppSetup::EmptyApplication()
{
    return SysDB->InvalidApplication;
}

// Works out the context of the node first, that is the enclosing device or application and the two
// context flags, and then hands over to the method for the node's kind. Those methods and
// ShowDetailView read these fields, so the order matters.
void TfrmAppSetup::SelectTreeNode(TBaseNode* node)
{
    if (!node)
        return;
    // An open cell edit is ended while the grids still show the previous node's data, before the
    // context changes.
    if (auto* grid = dynamic_cast<TVuskDrawGrid*>(focusWidget()); grid && grid->EditorMode())
        grid->SetEditorMode(false);
    FCurrentNode = nullptr;
    // The nearest device or application wins, counting the node itself: a group below an
    // application yields that application.
    for (TBaseNode* up = node; up && !FCurrentNode; up = up->Parent)
        if (up->Kind == EditorNodeKind::Device || up->Kind == EditorNodeKind::Application)
            FCurrentNode = up;
    FCurrentAppGroupNode = nullptr;
    // A device anywhere above takes precedence, so an application that sits below a device has no
    // application context. ShowDetailView then turns editing off in the group grid.
    FDeviceContext = node->Kind == EditorNodeKind::Device || node->HasAncestorOfKind(EditorNodeKind::Device);
    FApplicationContext = !FDeviceContext && FCurrentNode && FCurrentNode->Kind == EditorNodeKind::Application;
    switch (node->Kind) {
    case EditorNodeKind::RootFolder: {
        // Pairs each application root folder with the class its list shows. The numbers are also
        // indexes into ClassFolderTexts.
        const std::pair<TBaseNode*, std::int32_t> classFolders[] = {{FRootApplications, 1},
                                                                     {FRootSubmodules, 2},
                                                                     {FRootDeviceApplications, 3},
                                                                     {FRootSubApplications, 4},
                                                                     {FRootImported, 0}};
        for (auto [folder, applicationClass] : classFolders)
            if (folder && node == folder) {
                ShowApplicationList(applicationClass);
                return;
            }
        // The devices folder only needs a title and its grid. A root folder that is neither this
        // nor one of those above leaves the view unchanged.
        if (node == FRootDevices) {
            SetTitle(Label1, node->Caption, 0);
            ShowDetailView(DeviceListMode);
        }
        return;
    }
    case EditorNodeKind::Device: {
        auto* device = static_cast<TNodeDBDevice*>(node);
        ShowDeviceNode(device->Device, device->CurrentVersion);
        return;
    }
    case EditorNodeKind::Table:
        for (const TTableView& view : TableViews)
            if (view.Table == node->ID) {
                SetTitle(Label1, CoreText(view.TextID), view.TextID);
                if (view.Mode == EnumerationsMode) {
                    // The lists panel takes the place of the alarm grid, so it copies that grid's
                    // geometry before it is shown.
                    panSelectionLists->setGeometry(grdAlarms->geometry());
                    // With no enumeration loaded yet, the first is chosen, and the click handler
                    // is called directly to run the same steps as a user's click.
                    if (!FEnumItemsInfoList->Enum && lstEnums->Items().Count() > 0) {
                        lstEnums->SetItemIndex(0);
                        lstEnumsClick();
                    }
                }
                ShowDetailView(view.Mode);
            }
        return;
    case EditorNodeKind::Application:
        ShowApplicationNode(static_cast<TNodeDBApplication*>(node));
        return;
    case EditorNodeKind::Group:
        // A group can be shown only inside its device or application, so without an enclosing one
        // nothing changes.
        if (FCurrentNode) {
            FCurrentAppGroupNode = node;
            ShowAppGroupNode(static_cast<TNodeDBAppGroup*>(node)->CurrentRecord(), FCurrentNode);
        }
        return;
    case EditorNodeKind::Folder:
        // A folder inside an application shows the application itself. The recursion ends after
        // one step, because with FApplicationContext set FCurrentNode is of kind Application.
        if (FApplicationContext && FCurrentNode)
            SelectTreeNode(FCurrentNode);
        return;
    case EditorNodeKind::Alarms:
        ShowAlarmsNode(node);
        return;
    default:
        return;
    }
}

// Leaves any single application and lists those of one class. The class indexes ClassFolderTexts
// and so must be 0 to 4.
void TfrmAppSetup::ShowApplicationList(std::int32_t applicationClass)
{
    FCurrentNode = nullptr;
    FApplicationContext = true;
    // The selection is emptied before the version list and the group grid are refilled, so neither
    // keeps entries of the application shown before.
    FCurrentApplication = EmptyApplication();
    FillVersionList();
    FAppGroupsInfoList->SetSource(nullptr);
    FAppGroupsInfoList->Refresh();
    grdAppGroups->setEnabled(FCurrentApplication->Versions.Count() > 0);
    // Returning to the class already loaded keeps the list as it is; only another class causes a
    // refresh.
    if (FAppInfoList->ApplicationClass != applicationClass) {
        FAppInfoList->ApplicationClass = applicationClass;
        FAppInfoList->Refresh();
    }
    const std::int32_t textID = ClassFolderTexts[applicationClass];
    SetTitle(Label1, CoreText(textID), textID);
    // Class 0 gets its own text on the new-line row; the other classes invite the user to add an
    // application.
    grdApplications->SetTextClickNewLine(CoreText(applicationClass == 0 ? NoApplicationsText : AddApplicationText));
    ShowDetailView(ApplicationListMode);
}

// Makes a node's application current and brings the version list and the group grid in line with
// it. A null node, or a node without an application, gives the empty application, so
// FCurrentApplication does not become null.
void TfrmAppSetup::SelectApplicationNode(TNodeDBApplication* node, bool applicationContext)
{
    FCurrentNode = node;
    FApplicationContext = applicationContext;
    if (node) {
        FCurrentApplication = node->Application() ? node->Application() : EmptyApplication();
        FillVersionList();
        // A view that is already the source is not set again.
        if (FAppGroupsInfoList->Source != node->GroupsView())
            FAppGroupsInfoList->SetSource(node->GroupsView());
        SelectApplicationVersion(node->SelectedVersion());
        // The remembered row is restored after the version is selected and only if it still
        // exists: with one fixed row and 8 rows in all, rows 2 to 7 qualify.
        if (node->LastAppGroupRow > grdAppGroups->FixedRows() && node->LastAppGroupRow < grdAppGroups->RowCount())
            grdAppGroups->SetRow(node->LastAppGroupRow);
    } else {
        FCurrentApplication = EmptyApplication();
        FillVersionList();
        FAppGroupsInfoList->SetSource(nullptr);
        FAppGroupsInfoList->Refresh();
    }
    // Groups belong to a version, so the grid is disabled while the application has none.
    grdAppGroups->setEnabled(FCurrentApplication->Versions.Count() > 0);
}

void TfrmAppSetup::ShowApplicationNode(TNodeDBApplication* node)
{
    // The device goes first, because SelectDevice clears the group list when a device was shown;
    // in the other order it would empty the groups just loaded for the application.
    SelectDevice(nullptr, nullptr);
    SelectApplicationNode(node, true);
    // The alarm list is addressed either by application or by group; the id not in use is 0.
    // ShowAppGroupNode does the reverse.
    FAlarmsInfoList->ApplicationID = FCurrentApplication->ID;
    FAlarmsInfoList->GroupID = 0;
    FAlarmsInfoList->Versions = &FCurrentApplication->Versions;
    FAlarmsInfoList->Refresh();
    // The second refresh is needed only when the list's selected version differs from the node's.
    if (TVersionEntry* version = node->SelectedVersion(); version && version != FAlarmsInfoList->SelectedVersion) {
        FAlarmsInfoList->SelectedVersion = version;
        FAlarmsInfoList->Refresh();
    }
    // ShowDetailView does not choose a page on entering ApplicationMode. A page left over from a
    // group, such as ParametersPage, would match none of its branches and no grid would be brought
    // up.
    FDetailPage = GroupsPage;
    ShowDetailView(ApplicationMode);
    if (FCurrentApplication == EmptyApplication()) {
        WriteSetting("LastNode", 0);
    } else {
        WriteSetting("CurrentApplication", FCurrentApplication->ID);
        WriteSetting("LastNode", EditorNodeKind::Application);
    }
}

void TfrmAppSetup::ShowDeviceNode(TDeviceRecord* device, TDeviceVersionRecord* deviceVersion)
{
    // This sets FCurrentDeviceVersion, which the tests below rely on.
    SelectDevice(device, deviceVersion);
    if (device) {
        WriteSetting("CurrentDevice", device->ID);
        WriteSetting("LastNode", EditorNodeKind::Device);
    }
    if (FCurrentDeviceVersion) {
        // Capabilities decide which grids can be used: bit 0 enables the flash banks and bit 3 the
        // manual pages.
        grdFlashBanks->setEnabled(FCurrentDeviceVersion->Capabilities.test(FlashableBit));
        grdDeviceManPages->setEnabled(FCurrentDeviceVersion->Capabilities.test(ManualPagesBit));
    } else {
        grdFlashBanks->setEnabled(false);
    }
    ShowDetailView(DeviceMode);
}

// Makes a device and one of its versions current and loads what hangs on the version:
// capabilities, flash banks, manual pages and page picture. Null for both deselects the device.
void TfrmAppSetup::SelectDevice(TDeviceRecord* device, TDeviceVersionRecord* deviceVersion)
{
    const bool deviceChanged = device != FCurrentDevice;
    if (deviceChanged) {
        FCurrentDevice = device;
        // The old version belongs to the old device, so it is dropped before the new one is
        // compared.
        FCurrentDeviceVersion = nullptr;
        if (device)
            FillDeviceVersionList(device);
    }
    // A device without versions shows no banks or pages of the one before: they would be stored
    // into that one's version.
    if (deviceVersion == FCurrentDeviceVersion && !deviceChanged)
        return;
    FCurrentDeviceVersion = deviceVersion;
    // Without a version the lists are emptied and all shown capability boxes cleared, so nothing
    // of the previous version remains on screen.
    if (!deviceVersion) {
        FAppGroupsInfoList->Clear();
        FFlashBanksInfoList->Load(nullptr);
        FDeviceManPagesInfoList->Load(nullptr);
        for (int i = 0; i < lstDeviceCapabilities->ShownCount(); ++i)
            lstDeviceCapabilities->SetChecked(i, false);
        ShowSelectedPagePicture();
        return;
    }
    // The group grid shows the device node's own groups, all of them, as an application node's.
    if (auto* node = dynamic_cast<TNodeDBDevice*>(FCurrentNode); node && node->Device == device &&
                                                                  FAppGroupsInfoList->Source != node->GroupsView())
        FAppGroupsInfoList->SetSource(node->GroupsView());
    // A source still bound to one version is switched to all versions; one that has no version set
    // needs no refresh here.
    if (TListAppGroups* source = FAppGroupsInfoList->Source; source && source->Version) {
        source->Version = nullptr;
        source->SetAllVersions(true);
        FAppGroupsInfoList->Refresh();
    }
    // The loop stops at the shorter of the nine capabilities and the boxes actually shown.
    for (int i = 0; i < CapabilityCount && i < lstDeviceCapabilities->ShownCount(); ++i)
        lstDeviceCapabilities->SetChecked(i, deviceVersion->Capabilities.test(static_cast<std::size_t>(i)));
    FFlashBanksInfoList->Load(nullptr);
    FFlashBanksInfoList->Load(deviceVersion);
    FDeviceManPagesInfoList->Load(deviceVersion);
    ShowSelectedPagePicture();
}

// Selects the enclosing application or device first, then the group's version, and last the
// group's alarms. Nothing happens if the record or the enclosing node is null.
void TfrmAppSetup::ShowAppGroupNode(TDefAppGroup* appGroup, TBaseNode* frameNode)
{
    if (!appGroup || !frameNode)
        return;
    TDefGroup* definition = appGroup->Group;
    if (frameNode->Kind == EditorNodeKind::Application) {
        auto* application = static_cast<TNodeDBApplication*>(frameNode);
        // The context flag worked out by SelectTreeNode is passed on unchanged, so an application
        // below a device does not become editable here.
        SelectApplicationNode(application, FApplicationContext);
        // ShowDetailView sets no title in GroupMode, so this one stays: application and group
        // captions joined by a dot, such as "Pump.Limits".
        if (definition && application->Application())
            SetTitle(Label1, application->Application()->Caption + QStringLiteral(".") + definition->Caption, 0);
    } else if (frameNode->Kind == EditorNodeKind::Device) {
        auto* device = static_cast<TNodeDBDevice*>(frameNode);
        SelectDevice(device->Device, device->CurrentVersion);
        if (definition && device->Device)
            SetTitle(Label1, device->Device->Name + QStringLiteral(".") + definition->Caption, 0);
    }
    ShowGroupVersion(appGroup);
    FAlarmsInfoList->ApplicationID = 0;
    FAlarmsInfoList->GroupID = appGroup->FK_GroupID;
    FAlarmsInfoList->Versions = definition ? &definition->Versions : nullptr;
    FAlarmsInfoList->Refresh();
    // The alarms follow the version the parameter list shows, with a second refresh only if they
    // differ.
    if (TVersionEntry* version = FParsInfoList->CurrentVersion; version && version != FAlarmsInfoList->SelectedVersion) {
        FAlarmsInfoList->SelectedVersion = version;
        FAlarmsInfoList->Refresh();
    }
    grdParameters->SetCol(grdParameters->FixedCols());
    ShowDetailView(GroupMode);
}

// Shows the alarms of an application when the node lies below one, and otherwise the general
// alarms, which belong to no application or version. The node must be of kind Alarms, as the cast
// is not checked.
void TfrmAppSetup::ShowAlarmsNode(TBaseNode* node)
{
    const std::int32_t appID = static_cast<TNodeDBAlarms*>(node)->AppID;
    if (TNodeDBApplication* application = EnclosingApplication(node)) {
        SelectApplicationNode(application, true);
        FAlarmsInfoList->ApplicationID = appID;
        FAlarmsInfoList->GroupID = 0;
        FAlarmsInfoList->Versions = &FCurrentApplication->Versions;
        FAlarmsInfoList->Refresh();
        if (TVersionEntry* version = application->SelectedVersion();
            version && version != FAlarmsInfoList->SelectedVersion) {
            FAlarmsInfoList->SelectedVersion = version;
            FAlarmsInfoList->Refresh();
        }
    } else {
        // Everything tied to an application is reset; the false context flag makes ShowDetailView
        // hide the version menu.
        FCurrentNode = nullptr;
        FApplicationContext = false;
        FCurrentApplication = EmptyApplication();
        FillVersionList();
        FAppGroupsInfoList->SetSource(nullptr);
        FAppGroupsInfoList->Refresh();
        grdAppGroups->setEnabled(FCurrentApplication->Versions.Count() > 0);
        FAlarmsInfoList->ApplicationID = 0;
        FAlarmsInfoList->GroupID = 0;
        FAlarmsInfoList->Versions = nullptr;
        // There are no versions to choose from, so the list gets the entry SysDB keeps for this
        // case. SysDB still owns it.
        FAlarmsInfoList->SelectedVersion = SysDB->FallbackVersionEntry.get();
        FAlarmsInfoList->Refresh();
    }
    if (appID != 0) {
        const TDefApplication* shown = EnclosingApplication(node) ? EnclosingApplication(node)->Application() : nullptr;
        // The caption replaces the "%s" in the translated text; without an application it is
        // replaced by nothing.
        SetTitle(Label1, CoreText(ApplicationAlarmsText).replace(QStringLiteral("%s"), shown ? shown->Caption : QString()), 0);
    } else {
        SetTitle(Label1, CoreText(GeneralAlarmsText), GeneralAlarmsText);
    }
    // Start and end versions mean something only for an application's alarms, so the general
    // alarms hide both columns.
    for (int id : {VersionStartColumn, VersionEndColumn})
        if (TVuskColumn* column = grdAlarms->FindColumnById(id))
            column->SetVisible(appID != 0);
    ShowDetailView(AlarmsMode);
}

void TfrmAppSetup::ShowApplicationVersionsCaption()
{
    const std::int32_t caption = FCurrentApplication->Class == KernelClass ? KernelVersionsText : ApplicationVersionsText;
    // The caption and its text id are set together so that they always name the same text.
    mnuVersions->SetCaption(CoreText(caption));
    mnuVersions->CaptionTextID = static_cast<unsigned>(caption);
}

// Brings the whole window in line with a view mode: menus, titles, editing rights, the page in use
// and the one grid to show. With ShowAgain it repeats the current mode, which lets a changed
// FDetailPage take effect.
void TfrmAppSetup::ShowDetailView(std::int32_t mode)
{
    // The previous mode is read before it is replaced, because the cases below compare it with the
    // new one to tell entering a mode from showing it again.
    const std::int32_t oldMode = FViewMode;
    if (mode != ShowAgain)
        FViewMode = mode;
    const std::int32_t now = FViewMode;
    const bool detail = now == ApplicationMode || now == DeviceMode || now == GroupMode;
    // The alarms of no application have no versions to choose from.
    mnuVersions->setVisible(detail || (now == AlarmsMode && FApplicationContext));
    mnuDetailView->setVisible(detail);
    grdApplications->setVisible(now == ApplicationListMode);
    panSelectionLists->setVisible(now == EnumerationsMode);

    // While this stays null, the method returns before it changes the visibility of the shared
    // grids.
    QWidget* target = nullptr;
    // Each entry carries its text id as its object, the key by which SelectDetailPage looks it up.
    auto rebuildPages = [this](std::initializer_list<std::int32_t> items) {
        rtl::TStringList pages;
        for (std::int32_t textID : items)
            pages.AddObject(CoreText(textID), TextIDObject(textID));
        mnuDetailView->SetMenuItems(pages);
    };
    switch (now) {
    case ApplicationListMode: target = grdApplications; break;
    case DeviceListMode: target = grdDevices; break;
    case AlarmsMode:
        target = grdAlarms;
        if (FApplicationContext)
            ShowApplicationVersionsCaption();
        break;
    // Modes 10 to 14 are the Mode values of TableViews.
    case 10: target = grdUnits; break;
    case 11: target = grdQuantities; break;
    case 12: target = grdColorValues; break;
    case 13: target = grdNamedRefs; break;
    case 14: target = grdParCodes; break;
    case EnumerationsMode: panSelectionLists->raise(); break;
    case GroupMode: {
        // Entering a group opens its parameters. When GroupMode is shown again, the page stays, so
        // the group's alarms remain in view.
        if (oldMode != GroupMode)
            FDetailPage = ParametersPage;
        mnuVersions->SetCaption(CoreText(GroupVersionsText));
        mnuVersions->CaptionTextID = GroupVersionsText;
        FillGroupVersionList();
        rebuildPages({ParametersItem, AlarmsItem});
        ui::TGridOptions options = grdParameters->Options();
        // The option is set or removed each time, so the grid follows the database's read-only
        // state.
        if (SysDB->ReadOnly)
            options.Exclude(ui::goEditing);
        else
            options.Include(ui::goEditing);
        grdParameters->SetOptions(options);
        if (FDetailPage == GroupAlarmsPage) {
            SelectDetailPage(AlarmsItem);
            target = grdAlarms;
        } else if (FDetailPage == ParametersPage) {
            SelectDetailPage(ParametersItem);
            target = grdParameters;
        }
        break;
    }
    case ApplicationMode:
    case DeviceMode: {
        if (now == ApplicationMode) {
            SetTitle(Label1, FCurrentApplication->Caption, 0);
            ShowApplicationVersionsCaption();
        } else {
            SetTitle(Label1, FCurrentDevice ? FCurrentDevice->Name : QString(), 0);
            mnuVersions->SetCaption(CoreText(DeviceRevisionsText));
            mnuVersions->CaptionTextID = DeviceRevisionsText;
        }
        ui::TGridOptions options = grdAppGroups->Options();
        // Groups can be edited only in an application's own context; below a device the grid just
        // displays them.
        if (FApplicationContext)
            options.Include(ui::goEditing);
        else
            options.Exclude(ui::goEditing);
        grdAppGroups->SetOptions(options);
        mnuDetailView->setEnabled(false);
        // Only a device context offers the device item, so the same page can have a different
        // index in the menu. This is why pages are selected by text id.
        if (FDeviceContext)
            rebuildPages({DeviceItem, GroupsItem, AlarmsItem});
        else
            rebuildPages({GroupsItem, AlarmsItem});
        // Coming from another mode opens the device page, while moving between devices keeps the
        // page in use.
        if (now == DeviceMode && oldMode != DeviceMode)
            FDetailPage = DevicePage;
        if (FDetailPage == DevicePage) {
            SelectDetailPage(DeviceItem);
            // The device page covers no grid of the view before: they go.
            if (now == DeviceMode)
                target = panDeviceDetail;
        } else if (FDetailPage == AlarmsPage) {
            SelectDetailPage(AlarmsItem);
            target = grdAlarms;
        } else if (FDetailPage == GroupsPage) {
            SelectDetailPage(GroupsItem);
            target = grdAppGroups;
        }
        mnuDetailView->setEnabled(true);
        // A device's chooser lists its own versions, an application's its version entries.
        if (const void* shown = now == DeviceMode ? static_cast<const void*>(FCurrentDeviceVersion) : SourceVersion())
            mnuVersions->SelectByObject(static_cast<const rtl::TObject*>(shown));
        else
            mnuVersions->SetSelectedIndex(mnuVersions->MenuItems().IndexOfObject(nullptr));
        break;
    }
    default: break;
    }
    // After the page is settled: entering a device resets it to the device page.
    panDeviceDetail->setVisible(now == DeviceMode && FDetailPage == DevicePage);
    grdAppGroups->setVisible(detail && FDetailPage == GroupsPage);
    UpdateVersionInfo();
    // Enumerations end here, since their panel is not one of the grids and was shown and raised
    // above.
    if (!target)
        return;
    // At most one of these ten grids stays visible. When the target is the device panel, which is
    // not among them, all ten are hidden.
    for (QWidget* grid : std::initializer_list<QWidget*>{grdAlarms, grdAppGroups, grdApplications, grdColorValues, grdDevices,
                                                         grdParameters, grdParCodes, grdQuantities, grdUnits, grdNamedRefs})
        grid->setVisible(grid == target);
    target->update();
    target->raise();
}

// Takes a menu item's text id, not a page number. An item absent from the current menu leaves the
// selection as it is.
void TfrmAppSetup::SelectDetailPage(std::int32_t textID)
{
    const int index = mnuDetailView->MenuItems().IndexOfObject(TextIDObject(textID));
    if (index >= 0)
        mnuDetailView->SetSelectedIndex(index);
}
