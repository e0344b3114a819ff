/*
 * Shows one device in the tree, with the kernel application's groups below it as they stand at the
 * kernel version of the selected device version. SetDevice selects the highest version, SetVersion
 * finds the matching kernel version entry, and RebuildChildren makes the group nodes anew from the
 * view. The children therefore depend on the kernel version alone, and switching between device
 * versions with the same kernel leaves them in place. The node also creates, deletes and exports
 * devices.
 */
#include "defeditor/nodes/NodeDBDevice.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/model/DeviceExport.h"
#include "defeditor/model/DeviceDeletion.h"
#include "defeditor/nodes/ExportLanguage.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"

#include <functional>

namespace {

constexpr std::int32_t KernelApplicationID = 1;
constexpr std::int32_t UnknownDeviceCaption = 2910;
constexpr std::int32_t NewDeviceCaption = 2897;
constexpr std::int32_t NewDevicePrompt = 2898;
constexpr std::int32_t DeviceTypeInUseText = 2899;
constexpr std::int32_t InvalidDeviceTypeText = 2900;
constexpr std::int32_t NewDeviceName = 2901;
constexpr int HighestDeviceType = 255;

// Looked up on each use and may be null, which SetVersion allows for.
TDefApplication* KernelApplication()
{
    return static_cast<TDefApplication*>(SysDB->Applications->FindByID(KernelApplicationID));
}

// The node below `node` (depth first) that stands for this OriginalID.
TBaseNode* FindGroupNode(TBaseNode* node, std::int32_t id)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        // Both tests are needed: the ID alone could also match a node of another kind.
        if (child->ID == id && dynamic_cast<TNodeDBAppGroup*>(child))
            return child;
        if (TBaseNode* found = FindGroupNode(child, id))
            return found;
    }
    return nullptr;
}

} // namespace

// The list need not be sorted: versions 3, 7, 5 give 7. Of equal versions the first one stays, and
// a device without versions gives null.
TDeviceVersionRecord* HighestDeviceVersion(const TDeviceRecord& device)
{
    TDeviceVersionRecord* highest = nullptr;
    for (int i = 0; i < device.Versions.Count(); ++i) {
        auto* version = static_cast<TDeviceVersionRecord*>(device.Versions.Get(i));
        if (!highest || version->Version > highest->Version)
            highest = version;
    }
    return highest;
}

TNodeDBDevice::TNodeDBDevice(TBaseNode* parent)
    : TBaseNode(parent), groups(CreateListAppGroups(SysDB->AppGroups.get()))
{
    Kind = EditorNodeKind::Device;
    Image = GetResourceImage(QStringLiteral("TREEVIEW_BOARD"), 20, 20);
    SetState(240);
    OnDelete = TNodeDeleteEvent(this, &TNodeDBDevice::ConfirmDelete);
    groups->SetApplication(KernelApplication());
    // No kernel version is chosen until SetVersion finds one for a device version.
    groups->Version = nullptr;
    NewMenuCommand(EditorExportCommand, EditorExportCaption, TCommandEvent(this, &TNodeDBDevice::ExportClick),
                   TCommandEvent());
}

TNodeDBDevice::~TNodeDBDevice()
{
    groups.reset();
}

void TNodeDBDevice::SetDevice(TDeviceRecord* device)
{
    Device = device;
    if (!device) {
        SetCaption(CoreText(UnknownDeviceCaption));
        return;
    }
    // A device without versions keeps this plain name; otherwise SetVersion goes on to add the
    // version in brackets.
    SetCaption(device->Name);
    SetID(device->ID);
    if (TDeviceVersionRecord* highest = HighestDeviceVersion(*device))
        SetVersion(highest);
}

void TNodeDBDevice::UpdateCaption()
{
    const QString name = Device ? Device->Name : QString();
    if (!CurrentVersion)
        SetCaption(name);
    else
        SetCaption(name + QStringLiteral(" [") + FormatVersion(static_cast<std::int32_t>(CurrentVersion->Version)) +
                   QStringLiteral("]"));
}

void TNodeDBDevice::SetVersion(TDeviceVersionRecord* version)
{
    // Selecting the same record again matters only if its KernelVersion was changed meanwhile:
    // with the groups at kernel version 4 and the record now saying 5, the work below is done
    // again.
    if (version == CurrentVersion) {
        const bool kernelMoved =
            groups->Version && version && groups->Version->Version != static_cast<std::uint32_t>(version->KernelVersion);
        if (!kernelMoved)
            return;
    }
    CurrentVersion = version;
    UpdateCaption();
    // Without a device version there is no kernel to show, so both the view and the nodes are
    // emptied.
    if (!version) {
        groups->Version = nullptr;
        groups->Refresh();
        Children->ClearNodes();
        return;
    }
    TDefApplication* kernel = KernelApplication();
    // The entry is null when the kernel application is missing or does not list this version.
    const TVersionEntry* entry = kernel ? kernel->Versions.Find(static_cast<std::uint32_t>(version->KernelVersion)) : nullptr;
    // Same kernel version entry as before: the group nodes already fit, and only the caption had
    // to change.
    if (entry == groups->Version)
        return;
    groups->SetApplication(kernel);
    groups->Version = entry;
    RebuildChildren();
}

void TNodeDBDevice::RebuildChildren()
{
    groups->Refresh();
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (Tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(Tree);
    // No node is kept or matched here; each rebuild starts from an empty node.
    Children->ClearNodes();
    const std::uint32_t version = groups->Version ? groups->Version->Version : 0;
    for (int i = 0; i < groups->Count(); ++i) {
        TDefAppGroup* group = groups->GetItem(i);
        // Only nodes made earlier in this loop can be found, so a group listed before its parent,
        // or whose parent is not listed, goes directly below the device.
        TBaseNode* parent = group->ParentID != 0 ? FindGroupNode(this, group->ParentID) : nullptr;
        if (!parent)
            parent = this;
        auto* node = new TNodeDBAppGroup(parent);
        // The version is set before the row, so the node already knows it when the row arrives.
        node->SetVersion(version);
        node->SetRecord(group);
        parent->Children->InsertNode(node, nullptr);
    }
}

bool TNodeDBDevice::CreateNew()
{
    QString answer;
    if (!InputQuery(CoreText(NewDeviceCaption), CoreText(NewDevicePrompt), answer))
        return false;
    bool isNumber = false;
    int type = answer.trimmed().toInt(&isNumber);
    // Text that is no number is turned into a value the range check refuses, so one message covers
    // both cases: " 12 " is accepted as 12, while "abc" and "300" are refused.
    if (!isNumber)
        type = -1;
    if (type < 1 || type > HighestDeviceType) {
        ShowMessageText(CoreText(InvalidDeviceTypeText));
        return false;
    }
    // The type serves as the record's ID, so each type can exist only once.
    if (SysDB->Devices->FindByID(type)) {
        ShowMessageText(CoreText(DeviceTypeInUseText).replace(QStringLiteral("%d"), QString::number(type)));
        return false;
    }
    auto* device = new TDeviceRecord;
    // This reference holds the record while it is being added. If adding fails, Release gives up
    // the only one taken here; after success the list's reference must keep the record alive,
    // since it is still used below.
    device->AddRef();
    device->ID = type;
    device->PendingDeviceType = type;
    device->Name = CoreText(NewDeviceName);
    if (!SysDB->Devices->AddItem(device)) {
        device->Release();
        return false;
    }
    device->Release();
    SetDevice(device);
    MarkDefinitionsChanged(FindDefinitionsEditor());
    return true;
}

void TNodeDBDevice::ConfirmDelete(TBaseNode*, bool& allow)
{
    // Deletion stays refused unless the user confirms and the record is really deleted.
    allow = false;
    if (!Device)
        return;
    if (!ConfirmDeleteDevice(*Device))
        return;
    // The callback captures the record's pointer by value, so it does not depend on this node's
    // Device field.
    TDeviceRecord* device = Device;
    allow = DeviceDeleted(*device, [device] { return SysDB->Devices->DeleteItem(device); });
    if (allow)
        MarkDefinitionsChanged(FindDefinitionsEditor());
}

void TNodeDBDevice::ExportClick(QAction*)
{
    if (Device)
        ExportDeviceDefinition(*Device);
}
