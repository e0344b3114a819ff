// The page menu under the header of an application, device or group, and the drop-down that sets
// a group version's compatible version.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/StringList.h"

#include <QComboBox>

#include <cstdint>

namespace {
namespace detailmenu {

// Opens the detail page that a menu item stands for and saves the compatible version picked in the
// drop-down. Both lists carry a number in the object pointer of each item: a text ID in the menu,
// a version word in the drop-down. Whoever fills them must store integers there, since the
// handlers cast the pointers straight back. The page depends on FViewMode as well as on the item.
constexpr std::int32_t ApplicationMode = 3;
constexpr std::int32_t DeviceMode = 5;
constexpr std::int32_t GroupMode = 7;

constexpr std::int32_t DevicePage = 0;
constexpr std::int32_t GroupsPage = 1;
constexpr std::int32_t AlarmsPage = 2;
constexpr std::int32_t GroupAlarmsPage = 3;
constexpr std::int32_t ParametersPage = 4;

constexpr std::intptr_t DeviceItem = 2932;
constexpr std::intptr_t GroupsItem = 2934;
constexpr std::intptr_t ParametersItem = 2985;
constexpr std::intptr_t AlarmsItem = 2986;

constexpr std::int32_t CompatibleRefusedText = 98656;

// The page an item of the menu opens in a view; -1 when the item means nothing there.
std::int32_t PageOfItem(std::intptr_t textID, std::int32_t viewMode)
{
    switch (textID) {
    case DeviceItem: return DevicePage;
    case GroupsItem: return GroupsPage;
    case ParametersItem: return ParametersPage;
    // One alarms item serves three views: modes 3 and 5 lead to page 2, mode 7 to page 3. In
    // another mode the -1 makes the click do nothing.
    case AlarmsItem:
        if (viewMode == ApplicationMode || viewMode == DeviceMode)
            return AlarmsPage;
        return viewMode == GroupMode ? GroupAlarmsPage : -1;
    default: return -1;
    }
}

} // namespace detailmenu
} // namespace

void TfrmAppSetup::WireDetailSelectors()
{
    mnuDetailView->OnClick = TVuskNotifyEvent(this, &TfrmAppSetup::mnuDetailViewClick);
    cboSelector->OnCloseUp = ui::TControlNotifyEvent(this, &TfrmAppSetup::cboSelectorCloseUp);
    // Qt emits activated for a user's pick but not when code sets the index, so refilling the list
    // saves nothing. Picking the entry already shown still saves.
    QObject::connect(cboSelector, &QComboBox::activated, this, [this] { cboSelectorClick(cboSelector); });
}

void TfrmAppSetup::mnuDetailViewClick(QWidget*)
{
    const int index = mnuDetailView->SelectedIndex();
    // The menu is disabled while it is refilled.
    if (!mnuDetailView->isEnabled() || mnuDetailView->isHidden() || index < 0 ||
        index >= mnuDetailView->MenuItems().Count())
        return;
    const auto textID = reinterpret_cast<std::intptr_t>(mnuDetailView->MenuItems().Objects(index));
    const std::int32_t page = detailmenu::PageOfItem(textID, FViewMode);
    if (page < 0)
        return;
    // The page is set first so that ShowDetailView runs with the new choice.
    FDetailPage = page;
    ShowDetailView(FViewMode);
}

void TfrmAppSetup::cboSelectorClick(QWidget*)
{
    const int index = cboSelector->GetItemIndex();
    TDefGroup* group = FParsInfoList->Group;
    TVersionEntry* entry = FParsInfoList->CurrentVersion;
    if (FViewMode != detailmenu::GroupMode || index < 0 || index >= cboSelector->Items().Count() || !group || !entry)
        return;
    const std::uint32_t chosen =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cboSelector->Items().Objects(index)));
    const std::uint32_t stored = entry->MappedVersion;
    const rtl::TDateTime modified = group->Modified;
    // SaveItem is handed the group, not the entry, so the choice must be in place before the call.
    // That is why the old mapping and stamp are copied first.
    entry->MappedVersion = chosen;
    if (!SysDB->Groups->SaveItem(group)) {
        // The header keeps showing what the database holds.
        entry->MappedVersion = stored;
        group->Modified = modified;
        ShowMessageText(CoreText(detailmenu::CompatibleRefusedText));
    }
    // Repainted after success and refusal alike.
    boxCustom->update();
}

void TfrmAppSetup::cboSelectorCloseUp(QWidget*)
{
    cboSelector->hide();
}
