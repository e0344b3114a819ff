/*
 * Handles two separate kinds of language in the editor window: that of the window's own words, and
 * those of the text columns in its grids. ApplyLanguage renews captions, pick lists and menus when
 * the application event for a changed language arrives. The text columns work by slot: each slot
 * has a text list, a memo list and a language record, and the grid models are told to reload after
 * a slot's lists have changed. How many slots are shown is kept both in the form and in the editor
 * session, and SetLanguageColumnCount sets the two together.
 */
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/LanguagesList.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

constexpr std::uint8_t LanguageChangedCode = 1;
constexpr std::uint8_t StationLockedCode = 9;
constexpr int DropDownCancelled = 2;
constexpr int PickerWideText = 245;
constexpr int PickerNarrowText = 122;
// Held as a double so that values beyond the integer range can be compared without converting them
// first.
constexpr double LargestInteger = 2147483647.0;

QStringList CommaItems(const QString& commaText)
{
    rtl::TStringList list;
    list.SetCommaText(commaText);
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << list.Strings(i);
    return items;
}

// The index is stored in the object slot as a number cast to a pointer. The first name therefore
// carries a null pointer, which stands for index 0 and not for a missing value.
void FillNumberedList(rtl::TStringList& list, std::int32_t textID)
{
    list.Clear();
    list.SetCommaText(CoreText(textID));
    // Each name carries its own index, which the pick lists hand back.
    for (int i = 0; i < list.Count(); ++i)
        list.SetObjects(i, reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(i)));
}

// Works for negative values too: -2 equals its floor, while -2.5 has the floor -3.
bool IsWhole(double x)
{
    return std::floor(x) == x;
}

} // namespace

// The pointers are borrowed; the form keeps ownership. SetTextLanguage and ReloadShownTexts call
// each entry without a null test, so they need these models to exist. The enum usages and named
// references are not in this list, and RefillEditor adds them itself.
std::vector<TBrakvelExDrawGridList*> TfrmAppSetup::LanguageModels() const
{
    return {FAlarmsInfoList.get(),       FAppGroupsInfoList.get(), FAppInfoList.get(),
            FDevicesInfoList.get(),      FEnumItemsInfoList.get(), FParEnumItemsInfoList.get(),
            FParsInfoList.get(),         FQuantsInfoList.get(),    FUnitsInfoList.get(),
            FColorValuesInfoList.get(),  FParCodesInfoList.get()};
}

QWidget* TfrmAppSetup::EditorWindow() const
{
    return const_cast<TfrmAppSetup*>(this);
}

void TfrmAppSetup::RefillEditor()
{
    std::vector<TBrakvelExDrawGridList*> models = LanguageModels();
    models.push_back(FEnumUsagesInfoList.get());
    models.push_back(FNamedRefsInfoList.get());
    for (TBrakvelExDrawGridList* model : models)
        if (model)
            model->Refresh();
    // A device version's banks and pages point into records that were read again: they wait for
    // the engineer to pick a version anew.
    if (FFlashBanksInfoList)
        FFlashBanksInfoList->Load(nullptr);
    if (FDeviceManPagesInfoList)
        FDeviceManPagesInfoList->Load(nullptr);
}

// Only slots that become visible are loaded: going from 1 to 3 loads slots 1 and 2, going from 3
// to 1 loads none. The count is used as an index into the slot arrays, so it must not exceed the
// number of slots.
void TfrmAppSetup::SetLanguageColumnCount(std::int32_t count)
{
    if (count == FLanguageColumnCount)
        return;
    std::vector<TTableStrings*> shownTexts;
    std::vector<std::int32_t> shownLanguages;
    for (int slot = FLanguageColumnCount; slot < count; ++slot) {
        // A slot without a language record is loaded with language 0.
        const std::int32_t language = FLanguageRecords[slot] ? FLanguageRecords[slot]->ID : 0;
        shownTexts.push_back(textLists[slot].get());
        shownLanguages.push_back(language);
        memoLists[slot]->SetLanguage(language);
    }
    // The texts of all new slots are set in one call, and before the models learn the new count,
    // so that no model shows a column whose texts are still to be loaded.
    TTableStrings::SetLanguages(shownTexts, shownLanguages);
    FLanguageColumnCount = count;
    editorsession::ShownLanguageCount = count;
    // The casts give the braced list a single element type, which the loop needs to deduce it; the
    // loop further down names that type instead.
    for (TBrakvelExDrawGridList* model : {static_cast<TBrakvelExDrawGridList*>(FAlarmsInfoList.get()),
                                          static_cast<TBrakvelExDrawGridList*>(FAppGroupsInfoList.get()),
                                          static_cast<TBrakvelExDrawGridList*>(FAppInfoList.get()),
                                          static_cast<TBrakvelExDrawGridList*>(FDevicesInfoList.get()),
                                          static_cast<TBrakvelExDrawGridList*>(FEnumItemsInfoList.get()),
                                          static_cast<TBrakvelExDrawGridList*>(FQuantsInfoList.get())})
        model->SetLanguageCount(count);
    if (TVuskColumn* text = grdParEnumItems->FindColumnById(2000))
        text->SetWidth(count >= 2 ? PickerNarrowText : PickerWideText);
    for (TBrakvelExDrawGridList* model : std::initializer_list<TBrakvelExDrawGridList*>{
             FParEnumItemsInfoList.get(), FParsInfoList.get(), FUnitsInfoList.get(), FColorValuesInfoList.get(),
             FNamedRefsInfoList.get(), FParCodesInfoList.get()})
        model->SetLanguageCount(count);
}

void TfrmAppSetup::N2kolommen1Click(QAction* sender)
{
    // A menu item without the property yields 0, which is raised to 1 so that at least one
    // language stays visible.
    const int count = std::max(1, sender->property("ImageIndex").toInt());
    SetLanguageColumnCount(count);
    WriteFormSetting(ViewID, QStringLiteral("LanguagesCount"), rtl::Variant(FLanguageColumnCount));
}

void TfrmAppSetup::LanguageMenuItemClick(int index)
{
    TLanguagesList* languages = VuskCore->Languages.get();
    if (!languages || index < 0 || index >= languages->Count())
        return;
    // The menu serves all slots; its Tag tells for which one it was opened. SetTextLanguage does
    // not check the slot, so it is checked here.
    const int slot = mnuLanguages->property("Tag").toInt();
    if (slot >= 0 && slot < LanguageSlots)
        SetTextLanguage(slot, languages->Items(index));
}

// The slot must be valid. Choosing the language already shown does nothing, which spares a reload
// of all models.
void TfrmAppSetup::SetTextLanguage(int slot, TLanguageRec* language)
{
    if (!language || textLists[slot]->Language == language->ID)
        return;
    textLists[slot]->SetLanguage(language->ID);
    memoLists[slot]->SetLanguage(language->ID);
    FLanguageRecords[slot] = VuskCore->Languages->FindLanguage(language->ID);
    // The models reload last: before this point the lists or the slot's record could still be
    // those of the old language.
    for (TBrakvelExDrawGridList* model : LanguageModels())
        model->ReloadLanguage(slot);
}

void TfrmAppSetup::ReloadShownTexts()
{
    // Hidden slots are skipped, as SetLanguageColumnCount loads them when they are shown.
    for (TBrakvelExDrawGridList* model : LanguageModels())
        for (int slot = 0; slot < EditorLanguageCount(); ++slot)
            model->ReloadLanguage(slot);
}

// The general translation of the components runs first, and the texts that depend on the window's
// state are set after it. Otherwise it could overwrite them.
void TfrmAppSetup::ApplyLanguage()
{
    VuskCore->TranslateComponents(this);
    QString caption = CoreText(2800);
    if (SysDB && SysDB->ReadOnly)
        caption += QStringLiteral(" - ") + CoreText(2804);
    setWindowTitle(caption);
    RetranslateFolders();
    // A shown view keeps its title: a text by its id in the new language, a name as it is.
    if (const int titleID = Label1->property("Tag").toInt())
        Label1->setText(CoreText(titleID));
    else if (FViewMode == 0)
        Label1->setText(caption);
    Label1->adjustSize();
    // A caption without a text id is not a translatable text and stays as it is.
    if (mnuVersions->CaptionTextID != 0)
        mnuVersions->SetCaption(CoreText(static_cast<std::int32_t>(mnuVersions->CaptionTextID)));
    // The cache must be refreshed before the parameter grid's new-line text is read from it below,
    // and before the info box is painted again.
    editorsession::EditorTextCache.Refresh(CurrentUserSettings.LanguageID);
    TUnitsInfoList::LoadPositionNames();
    grdUnits->InvalidateGrid();
    FLanguageButtonHint = CoreText(2808);
    cboSelMask->clear();
    cboSelMask->addItems(CommaItems(CoreText(2857)));
    FillNumberedList(*FClassNames, 2864);
    FillNumberedList(*FLevelNames, 2865);
    grdEnumItems->SetTextClickNewLine(CoreText(2870));
    grdDeviceManPages->SetTextClickNewLine(CoreText(2941));
    grdNamedRefs->SetTextClickNewLine(CoreText(1239));
    grdParameters->SetTextClickNewLine(editorsession::EditorTextCache.Texts[14]);
    lstDeviceCapabilities->ClearItems();
    // The second text goes on where the first ends: one comma text.
    const QStringList capabilities = CommaItems(CoreText(2937) + CoreText(2987));
    // Each capability is numbered by its place in the joined text, so the numbers of the second
    // text's items depend on how many the first one holds.
    for (int i = 0; i < capabilities.size(); ++i)
        lstDeviceCapabilities->AddItem(capabilities[i], i);
    rtl::TStringList enumPages;
    enumPages.SetCommaText(CoreText(2977));
    mnuEnum->SetMenuItems(enumPages);
    if (mnuVersions->MenuItems().Count() > 0 && FViewMode == 3)
        mnuVersions->MenuItems().SetStrings(0, CoreText(2817));
    // Each detail page carries the text id of its caption.
    rtl::TStringList& pages = mnuDetailView->MenuItems();
    // A page with id 0 keeps its caption. The ids stay in the object slots, so the next change of
    // language can use them again.
    for (int i = 0; i < pages.Count(); ++i)
        if (const auto textID = reinterpret_cast<std::intptr_t>(pages.Objects(i)))
            pages.SetStrings(i, CoreText(static_cast<std::int32_t>(textID)));
    mnuDetailView->update();
    boxCustom->update();
    FillEnumList();
}

void TfrmAppSetup::ApplicationEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                    std::intptr_t)
{
    // The data must be the form's own pointer, passed as TfrmAppSetup; the cast from void cannot
    // check this.
    auto* window = static_cast<TfrmAppSetup*>(data);
    if (channel != ApplicationChannel)
        return;
    if (code == LanguageChangedCode) {
        window->ApplyLanguage();
        return;
    }
    if (code != StationLockedCode)
        return;
    // On this code any in-place editor in these grids gets the cancelled result for its drop-down;
    // grids without an editor are passed over.
    for (TVuskDrawGrid* grid : {window->grdAlarms, window->grdAppGroups, window->grdColorValues, window->grdNamedRefs,
                                window->grdParameters, window->grdParCodes, window->grdQuantities, window->grdUnits})
        if (TVuskGridInplaceEdit* editor = grid->GetInplaceEditor())
            editor->SetDropDownResult(DropDownCancelled);
}

// Chooses as many decimals as the value needs. Whole numbers up to 2147483647 get none. From 1
// upwards one decimal is used if it is exact, else two: 12.5 stays 12.5 and 12.25 keeps both
// digits. Larger whole numbers get two.
QString TfrmAppSetup::FormatFactorText(double x)
{
    int decimals = 0;
    if (!(x <= LargestInteger && IsWhole(x))) {
        double a = std::fabs(x);
        if (a < 1) {
            int k = 0;
            // Counts the steps of ten that bring the value to 1 or more. 0.5 becomes 5 after one
            // step and gets one decimal; 0.25 becomes 2.5, is not whole and gets 1 + 2 = 3. The
            // limit of 7 steps keeps it to 9 decimals at most.
            while (a < 1 && k < 7) {
                a *= 10;
                ++k;
            }
            decimals = IsWhole(a) ? k : k + 2;
        } else {
            decimals = 10 * a <= LargestInteger && IsWhole(10 * a) ? 1 : 2;
        }
    }
    const QString mask = decimals ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                  : QStringLiteral("#,##0");
    return rtl::FormatFloat(mask, x);
}
