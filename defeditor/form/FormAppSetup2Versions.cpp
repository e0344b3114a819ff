// The versions the editor shows: the chooser's entries, the prompts for a new version or
// revision, the version an application or group is shown at and the two lines about it.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "foundation/VersionText.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/StringList.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr std::int32_t NewVersionText = 2817;
constexpr std::int32_t AddVersionCaption = 2819;
constexpr std::int32_t NewVersionPrompt = 2818;
constexpr std::int32_t NewRevisionPrompt = 2824;
constexpr std::int32_t VersionCreatedText = 2820;
// Values of GroupVersion that aren't version words; ShowGroupVersion falls back on the group's
// VersionEnd for them.
constexpr std::int32_t AutoVersion = 1;
constexpr std::int32_t EmbedVersion = 2;
// The most that fits in 16 bits: a version number fills the upper half of the version word, a
// revision the lower half.
constexpr int MaxNumber = 65535;

// Only the address is stored in the chooser's object slot; EntryOf turns it back, and the list
// must not use it as an object.
rtl::TObject* EntryObject(const TVersionEntry* entry)
{
    return reinterpret_cast<rtl::TObject*>(const_cast<TVersionEntry*>(entry));
}

TVersionEntry* EntryOf(rtl::TObject* object)
{
    return reinterpret_cast<TVersionEntry*>(object);
}

// The chooser's strings, emptied, with the new-version entry first unless nothing may be added;
// `fill` adds the rest. The update ends also when filling fails.
template <typename Fill>
void RefillChooser(TVuskSimpleMenu& chooser, Fill&& fill)
{
    rtl::TStringList& items = chooser.MenuItems();
    items.BeginUpdate();
    try {
        items.Clear();
        // The null object is what marks this row: clicks, searches and the context menu recognise
        // it by that.
        if (!SysDB->ReadOnly)
            items.AddObject(CoreText(NewVersionText), nullptr);
        fill(items);
    } catch (...) {
        items.EndUpdate();
        throw;
    }
    items.EndUpdate();
}

// A whole number typed into a prompt; 0 for no number or one outside 1..65535.
int PromptNumber(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    return ok && number >= 1 && number <= MaxNumber ? static_cast<int>(number) : 0;
}

QString VersionInfoLine(const TVersionEntry& entry)
{
    return CoreText(VersionCreatedText) + QStringLiteral(" ") + rtl::DateTimeToStr(entry.Created) + QStringLiteral(" (") +
           rtl::DateTimeToStr(entry.VersionStamp) + QStringLiteral(")");
}

} // namespace

// Lists the application's entries from last to first. It sets no selection, so callers select a
// row afterwards. Outside an application context the chooser keeps what it had.
void TfrmAppSetup::FillVersionList()
{
    if (!FApplicationContext || !FCurrentApplication)
        return;
    const TVersionsList& versions = FCurrentApplication->Versions;
    RefillChooser(*mnuVersions, [&versions](rtl::TStringList& items) {
        for (int i = versions.Count() - 1; i >= 0; --i)
            items.AddObject(FormatVersionText(versions.Entry(i)->Version), EntryObject(versions.Entry(i)));
    });
}

void TfrmAppSetup::FillDeviceVersionList(TDeviceRecord* device)
{
    RefillChooser(*mnuVersions, [device](rtl::TStringList& items) {
        // The first row after the new-version entry: 1 when that entry is present, 0 in a
        // read-only database. Starting the search here also keeps it from reading a version
        // through that entry's null object.
        const int first = items.Count();
        if (!device)
            return;
        for (int i = 0; i < device->Versions.Count(); ++i) {
            auto* record = static_cast<TDeviceVersionRecord*>(device->Versions.Get(i));
            int at = first;
            // Sorted insertion, highest version first: records 100, 250 and 200 end up as 250,
            // 200, 100. Equal versions keep their order.
            while (at < items.Count() && static_cast<TDeviceVersionRecord*>(items.Objects(at))->Version >= record->Version)
                ++at;
            items.InsertObject(at, FormatVersion(static_cast<std::int32_t>(record->Version)), record);
        }
    });
}

void TfrmAppSetup::FillGroupVersionList()
{
    // Remembered while filling and applied once the update has ended. It stays -1 when the model's
    // current version isn't in the list, which clears the selection.
    int selected = -1;
    RefillChooser(*mnuVersions, [this, &selected](rtl::TStringList& items) {
        if (!FParsInfoList->Group)
            return;
        const TVersionsList& versions = FParsInfoList->Group->Versions;
        for (int i = versions.Count() - 1; i >= 0; --i) {
            TVersionEntry* entry = versions.Entry(i);
            const int index = items.AddObject(FormatVersionText(entry->Version), EntryObject(entry));
            if (entry == FParsInfoList->CurrentVersion)
                selected = index;
        }
    });
    mnuVersions->SetSelectedIndex(selected);
}

// Accepts a version with a decimal point or as hundredths, so 2.5, 2.50 and 250 all give 250. Zero
// stands for a cancelled prompt, unreadable text or a number out of range.
std::int32_t TfrmAppSetup::AskNewVersionNumber()
{
    QString text;
    if (!InputQuery(CoreText(AddVersionCaption), CoreText(NewVersionPrompt), text))
        return 0;
    double number = 0;
    if (text.contains(QLatin1Char('.'))) {
        bool ok = false;
        // Read in the C locale, so the point is the decimal sign whatever the system's settings
        // are.
        const double typed = QLocale::c().toDouble(text.trimmed(), &ok);
        // The half hundredth makes up for binary rounding: 1.15 times 100 comes out just under 115
        // and would be cut to 114, while 1.155 times 100 is cut to 115.
        number = ok ? std::floor((typed + 0.005) * 100) : 0;
    } else {
        bool ok = false;
        const qlonglong typed = text.trimmed().toLongLong(&ok);
        number = ok ? static_cast<double>(typed) : 0;
    }
    // Checked while still a double, because converting a value too large for the integer type is
    // undefined. The highest version is 655.35.
    return number >= 1 && number <= MaxNumber ? static_cast<std::int32_t>(number) : 0;
}

std::uint32_t TfrmAppSetup::AskNewRevision(std::int32_t versionX100)
{
    QString text;
    if (!InputQuery(CoreText(AddVersionCaption), CoreText(NewRevisionPrompt), text))
        return 0;
    const int revision = PromptNumber(text);
    if (revision == 0)
        return 0;
    // Version 250 with revision 3 gives 0x00FA0003. The revision is at least 1, so the word is
    // never 0 and never the version's own build 0.
    const std::uint32_t word = (static_cast<std::uint32_t>(versionX100) << 16) | static_cast<std::uint32_t>(revision);
    // A revision that exists is refused with the same 0, and the caller does nothing.
    if (FCurrentApplication && FCurrentApplication->Versions.Find(word))
        return 0;
    return word;
}

// The shown application version is held by the source of the app group model, not by a field of
// the form. Null means no source or no version selected.
TVersionEntry* TfrmAppSetup::SourceVersion() const
{
    TListAppGroups* source = FAppGroupsInfoList ? FAppGroupsInfoList->Source : nullptr;
    return source ? const_cast<TVersionEntry*>(source->Version) : nullptr;
}

// Moves the app group model, the tree node and, in the application and alarm views, the alarm
// model to one version. Null selects none. Entries are compared by address, so a model is
// refreshed only when its entry really changes.
void TfrmAppSetup::SelectApplicationVersion(TVersionEntry* entry)
{
    if (TListAppGroups* source = FAppGroupsInfoList->Source; source && source->Version != entry) {
        source->Version = entry;
        FAppGroupsInfoList->Refresh();
    }
    // The node is updated even when the source already had this version, as it keeps its own.
    if (FRootApplications && FCurrentApplication)
        if (auto* node = dynamic_cast<TNodeDBApplication*>(
                FindNodeByKey(FRootApplications, FCurrentApplication->ID, EditorNodeKind::Application)))
            node->SetVersion(entry);
    if (FViewMode == ApplicationMode || FViewMode == AlarmsMode) {
        // The alarm model always has a version: none selected is the database's fallback entry.
        TVersionEntry* shown = entry ? entry : SysDB->FallbackVersionEntry.get();
        if (FAlarmsInfoList->SelectedVersion != shown) {
            FAlarmsInfoList->SelectedVersion = shown;
            FAlarmsInfoList->Refresh();
        }
    }
}

// Selects by number for callers that hold no entry pointer; 0 clears the selection.
void TfrmAppSetup::SelectVersionByWord(std::uint32_t versionWord)
{
    if (versionWord != 0) {
        rtl::TStringList& items = mnuVersions->MenuItems();
        int found = -1;
        // The null check passes over the new-version entry.
        for (int i = 0; i < items.Count() && found < 0; ++i)
            if (TVersionEntry* entry = EntryOf(items.Objects(i)); entry && entry->Version == versionWord)
                found = i;
        // A word without a row leaves selection, models and detail view untouched.
        if (found < 0)
            return;
        mnuVersions->SetSelectedIndex(found);
        if (TVersionEntry* entry = EntryOf(items.Objects(found)); entry != SourceVersion())
            SelectApplicationVersion(entry);
    } else {
        mnuVersions->SetSelectedIndex(-1);
        if (SourceVersion())
            SelectApplicationVersion(nullptr);
    }
    ShowDetailView(1);
}

void TfrmAppSetup::ShowGroupVersion(TDefAppGroup* appGroup)
{
    TDefGroup* definition = appGroup->Group;
    FParsInfoList->AppGroups = FAppGroupsInfoList->Source;
    FParsInfoList->SetGroup(definition);
    // Switches the alarm model from an application to the group's own definition; without a
    // definition it gets group 0 and no versions.
    FAlarmsInfoList->ApplicationID = 0;
    FAlarmsInfoList->GroupID = definition ? definition->ID : 0;
    FAlarmsInfoList->Versions = definition ? &definition->Versions : nullptr;
    FAlarmsInfoList->Refresh();
    FParsInfoList->SetTickMode(!FApplicationContext || appGroup->GroupVersion != 0);
    const bool ownVersion = appGroup->GroupVersion != 0;
    // Outside an application, a group without its own version gives no version to select.
    if (!ownVersion && !FApplicationContext)
        return;
    // VersionEnd serves groups that follow the application and the two special values; any other
    // GroupVersion is itself the word. So 2 shows VersionEnd, and 0x00FA0000 shows 2.50.
    std::uint32_t word = appGroup->VersionEnd;
    if (ownVersion && appGroup->GroupVersion != AutoVersion && appGroup->GroupVersion != EmbedVersion)
        word = static_cast<std::uint32_t>(appGroup->GroupVersion);
    FParsInfoList->SetCurrentVersion(word);
    // The model may find no entry for the word; the alarm model then keeps its selection. The
    // refresh above ran before the version was known, hence a second one here.
    if (TVersionEntry* current = FParsInfoList->CurrentVersion; current && current != FAlarmsInfoList->SelectedVersion) {
        FAlarmsInfoList->SelectedVersion = current;
        FAlarmsInfoList->Refresh();
    }
    // Only a group with its own version hands its selection to the parameter model.
    if (ownVersion)
        FParsInfoList->SetSelection(&appGroup->Selection);
}

void TfrmAppSetup::UpdateVersionInfo()
{
    // Emptied first, so a view without a version to describe shows no leftover lines.
    FVersionInfoLine1.clear();
    FVersionInfoLine2.clear();
    const TVersionEntry* entry = nullptr;
    if (FViewMode == ApplicationMode || FViewMode == DeviceMode || FViewMode == AlarmsMode) {
        if (FAppGroupsInfoList->Source) {
            const int index = mnuVersions->MenuItems().IndexOfObject(EntryObject(SourceVersion()));
            // The null test is needed besides the index: without a version the search can hit the
            // new-version entry, which also carries null.
            if (SourceVersion() && index >= 0) {
                // Besides reading the version, this brings the chooser's selection back in line
                // with the model.
                mnuVersions->SetSelectedIndex(index);
                entry = SourceVersion();
            }
        }
    } else if (FViewMode == GroupMode) {
        entry = FParsInfoList->CurrentVersion;
    }
    if (entry) {
        FVersionInfoLine1 = VersionInfoLine(*entry);
        FVersionInfoLine2 = SysDB->GetMemoText(entry->MemoID);
    }
    // Only schedules a paint event; the hook set in WireVersionChooser passes it to
    // boxCustomPaint.
    boxCustom->update();
}
