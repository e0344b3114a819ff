// The version chooser above the detail views: a click switches to a listed version, the first
// entry asks for a new version number and adds it; the context menu and the info box are wired
// here too.
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/form/VersionViewModes.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/EventHook.h"
#include "defeditor/form/VersionEntryAdding.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/WindowTimers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace versionchooser {

// The chooser's object slot carries only the entry's address. The entry must come back out as the
// type that was put in, so use this only in views that list version entries.
TVersionEntry* EntryOf(rtl::TObject* object)
{
    return reinterpret_cast<TVersionEntry*>(object);
}

// Used for comparing addresses; the result is never read as an object.
const rtl::TObject* ObjectOf(const void* item)
{
    return static_cast<const rtl::TObject*>(item);
}

} // namespace versionchooser

using namespace versionviews;

void TfrmAppSetup::WireVersionChooser()
{
    // A left click goes through mnuVersionsClick, while the right click is taken from the event
    // stream by the hook that follows.
    mnuVersions->OnClick = {this, &TfrmAppSetup::mnuVersionsClick};
    new TEventHook(mnuVersions, [this](QEvent* event) {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const QPoint at = static_cast<QContextMenuEvent*>(event)->pos();
        // The check also stores the clicked row in FVersionMenuIndex, which the menu's handlers
        // read later, so it has to run before the popup. The event position is relative to the
        // chooser, while popup wants screen coordinates.
        if (mnuVersionsContextPopup(at))
            submnuVersions->popup(mnuVersions->mapToGlobal(at));
        return true;
    });
    // aboutToShow comes before the menu is drawn, so the items are enabled for the view and
    // database state of that moment.
    QObject::connect(submnuVersions, &QMenu::aboutToShow, this, [this] { submnuVersionsPopup(); });
    // Found by object name; without an action of that name nothing is connected.
    if (auto* item = submnuVersions->findChild<QAction*>(QStringLiteral("Revisietoevoegen1")))
        QObject::connect(item, &QAction::triggered, this, [this] { Revisietoevoegen1Click(); });
    if (auto* item = submnuVersions->findChild<QAction*>(QStringLiteral("Versieverwijderen1")))
        QObject::connect(item, &QAction::triggered, this, [this] { Versieverwijderen1Click(); });
    QObject::connect(Instellingen1, &QAction::triggered, this, [this] { Instellingen1Click(); });
    QObject::connect(txtGroupRangeBegin, &QLineEdit::textChanged, this, [this] { txtGroupRangeBeginChange(); });
    QObject::connect(txtGroupRangeEnd, &QLineEdit::textChanged, this, [this] { txtGroupRangeEndChange(); });
    // Without tracking, Qt reports mouse moves only while a button is held, and boxCustomMouseMove
    // would miss plain hovering.
    boxCustom->setMouseTracking(true);
    new TEventHook(boxCustom, [this](QEvent* event) {
        switch (event->type()) {
        case QEvent::Paint:
            boxCustomPaint(boxCustom);
            return true;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            boxCustomMouseMove(boxCustom, ui::ShiftFromQt(mouse->modifiers(), mouse->buttons()), at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonDblClick:
            boxCustomDblClick(boxCustom);
            return true;
        case QEvent::MouseButtonRelease:
            // The release is handled here but answered with false, unlike paint, move and double
            // click.
            boxCustomMouseUp(boxCustom);
            return false;
        default:
            return false;
        }
    });
}

// Works on the object behind the selected row. A null object stands for the new-version entry, so
// each view first asks for a number and then shows the new version the way it shows a listed one.
// What the object points to depends on FViewMode.
void TfrmAppSetup::mnuVersionsClick(QWidget*)
{
    const int index = mnuVersions->SelectedIndex();
    rtl::TStringList& items = mnuVersions->MenuItems();
    // A row outside the list also gives null and is treated like the new-version entry.
    rtl::TObject* object = index >= 0 && index < items.Count() ? items.Objects(index) : nullptr;
    switch (FViewMode) {
    case ApplicationView:
    case AlarmsView: {
        TVersionEntry* entry = versionchooser::EntryOf(object);
        if (!entry) {
            const std::int32_t number = AskNewVersionNumber();
            if (number != 0) {
                TDefApplication* application = FCurrentApplication;
                // The typed number is the version times 100 and belongs in the upper half of the
                // version word, with build 0 below it: 250 becomes 0x00FA0000, version 2.50.
                entry = FindOrAddVersionEntry(application->Versions, static_cast<std::uint32_t>(number) << 16,
                                              [application] {
                                                  application->VersionsChanged = true;
                                                  return SysDB->Applications->SaveItem(application);
                                              });
                if (!entry)
                    ShowMessageText(CoreText(VersionNotStoredText));
            }
            if (!entry) {
                // Prompt cancelled, number refused or entry not stored: the selection goes back
                // from the new-version row to the version still on show.
                SelectChooserEntry(SourceVersion());
                return;
            }
            // The new entry has no row until the list is refilled, and without a row it can't be
            // selected.
            FillVersionList();
        }
        ShowApplicationVersion(entry);
        return;
    }
    case DeviceView: {
        auto* version = reinterpret_cast<TDeviceVersionRecord*>(object);
        if (!version) {
            const std::int32_t number = AskNewVersionNumber();
            // Nothing has changed yet at this point, so a cancelled prompt just leaves the view as
            // it is.
            if (number == 0 || !FCurrentDevice)
                return;
            // An existing number is said and comes back as it is; a refused one comes back as none.
            version = AddDeviceVersion(FCurrentDevice, number);
            if (!version)
                return;
            FillDeviceVersionList(FCurrentDevice);
        }
        ShowDeviceVersion(version);
        return;
    }
    case GroupView: {
        TVersionEntry* entry = versionchooser::EntryOf(object);
        if (!entry) {
            const std::int32_t number = AskNewVersionNumber();
            // The parameter model may have no group; the number is then dropped and the selection
            // restored below.
            TDefGroup* group = FParsInfoList->Group;
            if (number != 0 && group) {
                entry = FindOrAddVersionEntry(group->Versions, static_cast<std::uint32_t>(number) << 16,
                                              [group] { return SysDB->Groups->SaveItem(group); });
                if (!entry)
                    ShowMessageText(CoreText(VersionNotStoredText));
            }
            if (!entry) {
                // The group view takes its shown version from the parameter model, where the
                // application view takes it from SourceVersion.
                SelectChooserEntry(FParsInfoList->CurrentVersion);
                return;
            }
            FillGroupVersionList();
        }
        ShowGroupVersionEntry(entry);
        ShowDetailView(1);
        return;
    }
    default:
        return;
    }
}

void TfrmAppSetup::SelectChooserEntry(const void* object)
{
    // Null is turned into -1 here and not looked up: the new-version entry carries a null object
    // too, so a search would select that row.
    mnuVersions->SetSelectedIndex(object ? mnuVersions->MenuItems().IndexOfObject(versionchooser::ObjectOf(object)) : -1);
}

void TfrmAppSetup::ShowApplicationVersion(TVersionEntry* entry)
{
    // Choosing the version already shown skips the refreshing of the models but still brings up
    // the detail view.
    if (entry != SourceVersion())
        SelectApplicationVersion(entry);
    ShowDetailView(1);
}

void TfrmAppSetup::ShowGroupVersionEntry(TVersionEntry* entry)
{
    // A caller that removed the shown entry must clear CurrentVersion first, as RemoveGroupVersion
    // does.
    if (!entry || entry == FParsInfoList->CurrentVersion)
        return;
    SelectChooserEntry(entry);
    // The model is given the version number and settles on an entry itself. The alarm model then
    // takes that same entry, so both can be compared by address.
    FParsInfoList->SetCurrentVersion(entry->Version);
    if (FAlarmsInfoList->SelectedVersion != FParsInfoList->CurrentVersion) {
        FAlarmsInfoList->SelectedVersion = FParsInfoList->CurrentVersion;
        FAlarmsInfoList->Refresh();
    }
}

// Brings tree node, detail view, chooser and info lines to one version. Null is allowed and leaves
// the device without a shown version; RemoveDeviceVersion uses that to detach a record before
// deleting it.
void TfrmAppSetup::ShowDeviceVersion(TDeviceVersionRecord* version)
{
    if (!FCurrentDevice)
        return;
    // The tree may be absent or its folders gone; the other views are still updated then.
    if (FRootDevices && !FoldersGone())
        if (auto* node = dynamic_cast<TNodeDBDevice*>(
                FindNodeByKey(FRootDevices, FCurrentDevice->ID, EditorNodeKind::Device)))
            node->SetVersion(version);
    SelectDevice(FCurrentDevice, version);
    SelectChooserEntry(version);
    UpdateVersionInfo();
}
