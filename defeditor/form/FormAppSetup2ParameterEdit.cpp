// The parameter grid's cell editors: what a cell offers when its editor opens (an edit text, a
// pick list or one of the window's drop-down panels) and how the accepted edit enters the record.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreFormatting.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskListBox.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "foundation/SmallValueHelpers.h"
#include "foundation/VersionText.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionViews.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Prepares the editor of a parameter cell and takes its result back into the record. On opening,
// the column decides whether the editor gets a text, a filled pick list or a drop-down control; on
// acceptance, the same column decides where the result is read from. The two halves must stay in
// step, because pick entries carry their value in the object pointer and the drop-down controls
// hold their state between the two calls. The list column branches once more on the parameter's
// type class. Changes that affect number, mask, type or version range have the overlaps between
// parameters marked again.
constexpr int colOptions = 7;
constexpr std::int32_t NoneEntryText = 98950;
constexpr std::int32_t AllCodesText = 3157;
constexpr std::int32_t OptionNamesText = 2904;
constexpr std::uint16_t MeasuredBit = 0x10;
constexpr int AllCodesID = 255;
constexpr int OptionsListWidth = 137;
constexpr int CodesListWidth = 199;
const QString UnitSeparator = QStringLiteral("------------------");

// Type words of the editor's text cache, by text id.
enum : std::int32_t {
    wUnsigned = 2847, wShort = 2848, wLong = 2849, wFloat = 2850, wIoAddress = 2851, wDropdown = 2852,
    wTime = 2853, wDate = 2854, wTemperature = 2855, wChar = 2856, wSwitch = 2919, wMeasured = 2929,
    wBinary = 2930, wAddress = 2975, wRelative = 2976,
};

// One entry of the type list: its code and its label, type words (by text id) and literal pieces
// joined in order.
struct TTypeEntry {
    std::uint16_t Typedef;
    std::vector<std::pair<std::int32_t, const char*>> Pieces; // text id 0: the literal
};

// The table is built once, but it holds text ids and not finished labels, so the words are looked
// up whenever a label is made. The high byte of a code is its type class: 0x0511 >> 8 is 0x05, one
// of the two temperature classes.
const std::vector<TTypeEntry>& TypeEntries()
{
    static const std::vector<TTypeEntry> entries = {
        {0x0000, {{wUnsigned, nullptr}, {0, " "}, {wShort, nullptr}, {0, " (PT_UShort_T)"}}},
        {0x0001, {{wShort, nullptr}, {0, " (PT_Short_T)"}}},
        {0x0002, {{wUnsigned, nullptr}, {0, " "}, {wLong, nullptr}, {0, " (PT_ULong_T)"}}},
        {0x0003, {{wLong, nullptr}, {0, " (PT_Long_T)"}}},
        {0x0004, {{wUnsigned, nullptr}, {0, " "}, {wChar, nullptr}, {0, " (PT_UChar_T)"}}},
        {0x0014,
         {{wUnsigned, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " "}, {wChar, nullptr}, {0, " (PT_UCharM_T)"}}},
        {0x0005, {{wChar, nullptr}, {0, " (PT_Char_T)"}}},
        {0x0015, {{wChar, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " (PT_CharM_T)"}}},
        {0x0006, {{wFloat, nullptr}, {0, " (PT_Float_T)"}}},
        {0x000C, {{0, "double (PT_Double_T)"}}},
        {0x000A, {{wUnsigned, nullptr}, {0, " Int64 (PT_UInt64_T)"}}},
        {0x000B, {{0, "Int64 (PT_Int64_T)"}}},
        {0x0100, {{wIoAddress, nullptr}, {0, " "}, {wShort, nullptr}, {0, " (PT_IO16_T)"}}},
        {0x0102, {{wIoAddress, nullptr}, {0, " "}, {wLong, nullptr}, {0, " (PT_IO32_T)"}}},
        {0x0900, {{wAddress, nullptr}, {0, " (PT_Address_T)"}}},
        {0x0200, {{wDropdown, nullptr}, {0, " (PT_Enum_T)"}}},
        {0x0511, {{wTemperature, nullptr}, {0, " (PT_Temperature_T)"}}},
        {0x0A11, {{wTemperature, nullptr}, {0, " (PT_RelTemperature_T)"}}},
        {0x0010,
         {{wUnsigned, nullptr}, {0, " "}, {wShort, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " (PT_UShortM_T)"}}},
        {0x0011, {{wShort, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " (PT_ShortM_T)"}}},
        {0x0012,
         {{wUnsigned, nullptr}, {0, " "}, {wLong, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " (PT_ULongM_T)"}}},
        {0x0013, {{wLong, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " (PT_LongM_T)"}}},
        {0x001A, {{wUnsigned, nullptr}, {0, " "}, {wMeasured, nullptr}, {0, " Int64 (PT_UInt64M_T)"}}},
        {0x001B, {{wMeasured, nullptr}, {0, " "}, {0, "Int64 (PT_Int64M_T)"}}},
        {0x0F10, {{wRelative, nullptr}, {0, " "}, {wShort, nullptr}, {0, " (PT_RelSecs16_T)"}}},
        {0x0F12, {{wRelative, nullptr}, {0, " "}, {wLong, nullptr}, {0, " (PT_RelSecs32_T)"}}},
        {0x1010, {{wRelative, nullptr}, {0, " (min)"}, {0, " "}, {wShort, nullptr}, {0, " (PT_RelMins16_T)"}}},
        {0x1012, {{wRelative, nullptr}, {0, " (min)"}, {0, " "}, {wLong, nullptr}, {0, " (PT_RelMins32_T)"}}},
        {0x1102, {{0, "*Variant"}, {0, " (PT_Variant)"}}},
        {0x0300, {{wTime, nullptr}, {0, " (PT_Time_T)"}}},
        {0x0400, {{wDate, nullptr}, {0, " (PT_Date_T)"}}},
        {0x0600, {{wBinary, nullptr}, {0, " (PT_Binairy_T)"}}},
        {0x0800, {{wSwitch, nullptr}, {0, " (PT_Enum_T)"}}},
        {0x0D00, {{0, "*Reference (PT_Reference_T)"}}},
        {0x0D02, {{0, "*Reference local (PT_LocalRef_T)"}}},
        {0x0E02, {{0, "*Reference remote (PT_RemoteRef_T)"}}},
        {0x1300, {{0, "*Named Reference bron (PT_NamedRef_T)"}}},
        {0x1500, {{0, "*Named Reference user (PT_NamedRef_T)"}}},
        {0x1400, {{0, "*Segment Function (PT_SF_T)"}}},
        {0x0B00, {{0, "*Link In"}, {0, " u"}, {wShort, nullptr}, {0, " (PT_PNLink_T)"}}},
        {0x0B08, {{0, "*Link Local in"}, {0, " 48bit"}, {0, " (PT_LocalLink_T)"}}},
        {0x0B0A, {{0, "*Link Remote in"}, {0, " 64bit"}, {0, " (PT_RemoteLink_T)"}}},
        {0x0C00, {{0, "*Link Out"}, {0, " u"}, {wShort, nullptr}, {0, " (PT_PNLink_T)"}}},
        {0x0C08, {{0, "*Link Local out"}, {0, " 48bit"}, {0, " (PT_LocalLink_T)"}}},
        {0x0C0A, {{0, "*Link Remote out"}, {0, " 64bit"}, {0, " (PT_RemoteLink_T)"}}},
        {0x1210, {{0, "*Kleur (PT_Color16_T)"}}},
    };
    return entries;
}

// Code 0x0001 becomes the word of text 2848 followed by " (PT_Short_T)". A piece with a text id
// has a null literal, so the id has to be tested first.
QString TypeLabel(const TTypeEntry& entry)
{
    QString label;
    for (const auto& [textID, literal] : entry.Pieces)
        label += textID != 0 ? editorsession::EditorTextCache.Text(textID) : QString::fromLatin1(literal);
    return label;
}

// Reads back a number that NumberObject packed into an entry's object pointer. Such a pointer is a
// plain value and must not be dereferenced. Without an editor the result is 0, which callers treat
// as entry 0 or as no choice.
std::intptr_t PickedNumber(const TVuskGridInplaceEdit* editor)
{
    return editor ? reinterpret_cast<std::intptr_t>(editor->PickedObject) : 0;
}

// Use this just for lists whose objects are units or null: dynamic_cast looks into the object, so
// a packed number would be read as an address. The none entry and the separator carry null and
// thus give no unit.
TDefUnit* PickedUnit(const TVuskGridInplaceEdit* editor)
{
    return editor ? dynamic_cast<TDefUnit*>(editor->PickedObject) : nullptr;
}

// A pick list filled between BeginUpdate and EndUpdate, ended also when a step throws.
class TListUpdate {
public:
    explicit TListUpdate(rtl::TStringList& items) : items(items) { items.BeginUpdate(); }
    ~TListUpdate() { items.EndUpdate(); }
    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    // Held by reference, so the list has to outlive the guard.
    rtl::TStringList& items;
};

// Texts and objects are copied together, because the commit reads the object and not the text. A
// null source leaves the target empty.
void CopyStrings(rtl::TStringList& target, const rtl::TStringList* source)
{
    target.Clear();
    for (int i = 0; source && i < source->Count(); ++i)
        target.AddObject(source->Strings(i), source->Objects(i));
}

// A whole number of the text that fits [lowest, highest]; anything else is no number.
bool ReadWhole(const QString& text, std::int64_t lowest, std::int64_t highest, std::int64_t& number)
{
    bool ok = false;
    const qlonglong read = text.trimmed().toLongLong(&ok);
    if (!ok || read < lowest || read > highest)
        return false;
    number = read;
    return true;
}

// The limits come from the field's own type, so a value is refused and not cut off: 70000 typed
// for a 16-bit unsigned field leaves the field as it was, where a bare cast would store 4464.
template <typename T>
void ReadInto(const QString& text, T& field)
{
    std::int64_t number = 0;
    if (ReadWhole(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), number))
        field = static_cast<T>(number);
}

// Unreadable text gives the old value back, so the caller can assign the result without a test.
double ReadFloat(const QString& text, double old)
{
    double value = 0.0;
    return rtl::TryStrToFloat(text, value) ? value : old;
}

// Turns the position carried by the picked entry into the stored class code: entry 3 gives 0x21.
// Positions outside the table give 0x00. The order of the table must match the numbers carried by
// the class name list.
std::uint16_t ClassOfEntry(std::intptr_t entry)
{
    static constexpr std::uint16_t classes[] = {0x00, 0x71, 0x10, 0x21, 0x31, 0x41, 0x50, 0x61, 0x82, 0x92, 0xA2};
    return entry >= 0 && entry < static_cast<std::intptr_t>(std::size(classes)) ? classes[entry] : 0x00;
}

// Entries 0 to 4 become levels 10 to 50, so entry 2 gives 30. Anything outside falls back to the
// lowest level, 10.
std::uint16_t LevelOfEntry(std::intptr_t entry)
{
    return entry >= 0 && entry <= 4 ? static_cast<std::uint16_t>(10 * (entry + 1)) : 10;
}

// Asked both when the list cell opens and when it is committed; a class added here gets the item
// picker on both sides.
bool IsEnumerationClass(std::uint16_t typeClass)
{
    return typeClass == 0x02 || typeClass == 0x06 || typeClass == 0x08;
}

bool IsTemperatureClass(std::uint16_t typeClass)
{
    return typeClass == 0x05 || typeClass == 0x0A;
}

void FillUnitList(rtl::TStringList& items, const TDefParameter& p)
{
    TListUpdate update(items);
    items.Clear();
    const TBaseTableList* units = SysDB ? SysDB->Units.get() : nullptr;
    const int count = units ? units->Count() : 0;
    auto unitAt = [units](int i) { return static_cast<TDefUnit*>(units->Get(i)); };
    // Without a system unit the quantity is 0, and the list becomes one sorted run without a
    // separator.
    const std::uint16_t quantity = p.SystemUnit ? p.SystemUnit->FK_QuantityID : 0;
    if (quantity != 0) {
        int own = 0;
        for (int i = 0; i < count; ++i) {
            if (unitAt(i)->FK_QuantityID != quantity)
                items.AddObject(unitAt(i)->GetUnitText(), unitAt(i));
            else
                ++own;
        }
        // Sorting comes before the separator and the none entry are put in; done later, it would
        // move them in among the units.
        SortStringsNoCase(items);
        items.InsertObject(0, UnitSeparator, nullptr);
        // The quantity's own units stand above the separator, the last listed on top.
        if (own >= 2)
            for (int i = 0; i < count; ++i)
                if (unitAt(i)->FK_QuantityID == quantity)
                    items.InsertObject(0, unitAt(i)->GetUnitText(), unitAt(i));
    } else {
        for (int i = 0; i < count; ++i)
            items.AddObject(unitAt(i)->GetUnitText(), unitAt(i));
        SortStringsNoCase(items);
    }
    if (items.Count() > 0)
        items.InsertObject(0, CoreText(NoneEntryText), nullptr);
}

// Offers the units that share the system unit's quantity. Without a system unit, or with one of
// quantity 0, the list stays empty and does not even get the none entry.
void FillViewUnitList(rtl::TStringList& items, const TDefParameter& p)
{
    TListUpdate update(items);
    items.Clear();
    const std::uint16_t quantity = p.SystemUnit ? p.SystemUnit->FK_QuantityID : 0;
    const TBaseTableList* units = SysDB ? SysDB->Units.get() : nullptr;
    if (quantity == 0 || !units)
        return;
    for (int i = 0; i < units->Count(); ++i)
        if (auto* unit = static_cast<TDefUnit*>(units->Get(i)); unit->FK_QuantityID == quantity)
            items.AddObject(unit->GetUnitText(), unit);
    if (items.Count() > 0)
        items.InsertObject(0, CoreText(NoneEntryText), nullptr);
}

} // namespace

// Called as a cell's editor opens. Columns with a text fill the value, the others fill the pick
// list or attach a drop-down control and leave the value alone. What is attached here is what
// grdParametersSetBoundEditText reads later, so a change to a column's entries needs the matching
// change there.
void TfrmAppSetup::grdParametersGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TParRow*>(ptr);
    if (!row || !column)
        return;
    TVuskGridInplaceEdit* editor = grdParameters->GetInplaceEditor();
    // Reset at each opening, because the factor and limit columns switch it on and the setting
    // would otherwise carry over to the next cell.
    if (editor)
        editor->UseLocaleDecimalSeparator = false;
    TDefParameter& p = row->Parameter();
    const int id = column->ColumnID;
    auto cellText = [&] { FParsInfoList->GetCellText(id, *row, value, true); };
    if (!editor) {
        // Without an editor there is no list to fill; the text is all a cell can give.
        if (id == TParsInfoList::colPN)
            value = QString::number(p.PN);
        return;
    }
    rtl::TStringList& pickItems = editor->PickList->Items();
    auto offerList = [&](const rtl::TStringList* source) { CopyStrings(pickItems, source); };
    switch (id) {
    case TParsInfoList::colPN:
        value = QString::number(p.PN);
        break;
    case TParsInfoList::colMask:
        // The boxes are loaded from the record before the panel is attached; MaskOfBoxes reads the
        // same boxes back on commit.
        SetMaskBits(p.Mask);
        editor->CustomDropDown = panSelMask;
        break;
    case TParsInfoList::colClass:
        offerList(FClassNames.get());
        break;
    case TParsInfoList::colReadRight:
    case TParsInfoList::colWriteRight:
        offerList(FLevelNames.get());
        break;
    case TParsInfoList::colUnit:
        FillUnitList(pickItems, p);
        // The none entry carries a null object, just as a parameter without a unit has a null
        // SystemUnit.
        editor->PickList->SetItemIndex(pickItems.IndexOfObject(p.SystemUnit));
        break;
    case TParsInfoList::colViewUnit:
        FillViewUnitList(pickItems, p);
        editor->PickList->SetItemIndex(pickItems.IndexOfObject(p.GetViewUnit()));
        break;
    case colOptions: {
        lstOptions->ClearItems();
        rtl::TStringList names;
        names.SetCommaText(CoreText(OptionNamesText));
        for (int i = 0; i < names.Count(); ++i) {
            lstOptions->AddItem(names.Strings(i), 0);
            // Entry i stands for bit i: Options 5 ticks entries 0 and 2, and the commit puts 1 and
            // 4 together to 5 again.
            lstOptions->SetChecked(i, (p.Options >> i) & 1);
        }
        lstOptions->resize(OptionsListWidth, lstOptions->ShownCount() * (lstOptions->ItemHeight() + 2));
        editor->CustomDropDown = lstOptions;
        break;
    }
    case TParsInfoList::colFormat:
        pickItems.Clear();
        for (const char* format : {"", "0.0", "0.00", "0.000"})
            pickItems.Add(QString::fromLatin1(format));
        break;
    case TParsInfoList::colTypedef:
        pickItems.Clear();
        // The label is for display; the commit takes the type code from the entry's object.
        for (const TTypeEntry& entry : TypeEntries())
            pickItems.AddObject(TypeLabel(entry), NumberObject(entry.Typedef));
        break;
    case TParsInfoList::colFactor:
    case TParsInfoList::colMin:
    case TParsInfoList::colMax:
        editor->UseLocaleDecimalSeparator = true;
        cellText();
        break;
    case TParsInfoList::colList:
        // Where the list does not apply to this parameter, the editor is left without entries or a
        // drop-down of this column.
        if (FParsInfoList->IsFieldApplicable(*row, id))
            PrepareListCell(*editor, p);
        break;
    case TParsInfoList::colVersionStart: {
        TListUpdate update(pickItems);
        pickItems.Clear();
        const TDefGroup* group = FParsInfoList->Group;
        for (int i = 0; group && i < group->Versions.Count(); ++i) {
            const std::uint32_t version = group->Versions.Entry(i)->Version;
            // The packed version is what the commit stores; the formatted text is not parsed
            // again.
            pickItems.AddObject(FormatVersionText(version), NumberObject(version));
        }
        break;
    }
    case TParsInfoList::colVersionEnd: {
        TListUpdate update(pickItems);
        pickItems.Clear();
        const TDefGroup* group = FParsInfoList->Group;
        // A later version 0x01020000 is offered as the end 0x0101FFFF. Versions not above the
        // parameter's own start are left out, as they would end the range before it begins.
        for (int i = 1; group && i < group->Versions.Count(); ++i) {
            // The last build before a later version ends the range.
            if (const std::uint32_t version = group->Versions.Entry(i)->Version; VersionGreater(version, p.VersionBegin))
                pickItems.AddObject(FormatVersionText(version - 1), NumberObject(version - 1));
        }
        // The open end is shown as the highest version but carries 0; the commit turns 0 back into
        // 0xFFFFFFFF.
        pickItems.AddObject(FormatVersionText(0xFFFFFFFFu), NumberObject(0));
        break;
    }
    default:
        cellText();
        break;
    }
}

// Chooses by type class what the list column drops down: enumeration items, groups, quantities,
// named references, or the parameter codes for types with the measured bit. CommitListCell
// branches over the same classes, and for the codes it recognises the attached control itself, so
// both methods have to be changed together.
void TfrmAppSetup::PrepareListCell(TVuskGridInplaceEdit& editor, const TDefParameter& p)
{
    const std::uint16_t typeClass = p.TypeClass();
    rtl::TStringList& pickItems = editor.PickList->Items();
    if (IsEnumerationClass(typeClass)) {
        PrepareEnumPicker(p, typeClass == 0x06 ? 2 : 1);
        editor.DropDownFocusControl = grdParEnumItems;
        editor.CustomDropDown = panEnumItems;
    } else if (typeClass == 0x0D) {
        // Size code 0 refers to one group, picked from the list; size code 1 refers to several,
        // edited in the selector grid. Other size codes get nothing here.
        if (p.SizeCode() == 0) {
            pickItems.Clear();
            const TListAppGroups* view = FAppGroupsInfoList->Source;
            const TVersionEntry* version = view ? view->Version : nullptr;
            for (int i = 0; version && i < view->Count(); ++i) {
                const TDefAppGroup* group = view->GetItem(i);
                // Groups are offered when their type is 0 or 5 and their range holds the version
                // of the current view; without a view or version the loop does not run.
                if ((group->Type == 0 || group->Type == 5) &&
                    VersionInRange({group->VersionBegin, group->VersionEnd}, version->Version))
                    pickItems.AddObject(AppGroupCaption(*group), NumberObject(group->FK_GroupID));
            }
        } else if (p.SizeCode() == 1) {
            // A drop-down left without OK may have left a selector cell open or a row edited;
            // what they hold belongs to the parameter it was opened for, and an editing selector
            // would keep its rows.
            if (TVuskGridInplaceEdit* cell = grdGroupsSelector->GetInplaceEditor())
                cell->setModified(false);
            // Hiding hands over a modified cell's text, which CommitListCell relies on. Here the
            // modified flag has to be cleared first, or the old text would still get in.
            grdGroupsSelector->HideEditor();
            if (grdGroupsSelector->EditState() != 0)
                grdGroupsSelector->CancelEdit();
            FGroupSelectorInfoList->Load(std::vector<std::int32_t>(p.RefGroupIDs.begin(), p.RefGroupIDs.end()));
            editor.DropDownFocusControl = grdGroupsSelector;
            editor.CustomDropDown = grdGroupsSelector;
        }
    } else if (typeClass == 0x11) {
        // The rows are filled before the selection is loaded, because the stored choice is put
        // onto the rows that exist by then.
        FQuantitySelectorList->Fill();
        FQuantitySelectorList->LoadSelection(p.EnumSelection, p.QuantitySettings, p.AuxByte);
        editor.DropDownFocusControl = grdQuantitySelector;
        editor.CustomDropDown = grdQuantitySelector;
    } else if (typeClass == 0x13 || typeClass == 0x15) {
        TListUpdate update(pickItems);
        pickItems.Clear();
        for (int i = 0; i < FNamedRefsInfoList->Count(); ++i) {
            const TDefNamedRef& reference = TNamedRefsInfoList::NamedRefOf(*FNamedRefsInfoList->RowAt(i));
            // The reference's ID travels in the entry and ends up in FK_EnumID, the field that
            // holds the list's id for enumeration types.
            pickItems.AddObject(reference.SystemName, NumberObject(reference.ID));
        }
    } else if ((p.Typedef & MeasuredBit) != 0) {
        // The options column uses this same list box, so its entries are thrown away before the
        // codes go in.
        lstOptions->ClearItems();
        lstOptions->AddItem(CoreText(AllCodesText), AllCodesID);
        std::vector<std::pair<QString, std::int32_t>> codes;
        FillParCodeList(codes, 0);
        for (const auto& [name, code] : codes)
            lstOptions->AddItem(name, code);
        for (int i = 0; i < lstOptions->ShownCount(); ++i)
            lstOptions->SetChecked(i, false);
        // Codes are matched by their item data and not by position, unlike the option bits. A
        // stored 255 ticks the entry for all codes; a stored code that is not in the list ticks
        // nothing.
        for (std::uint16_t wanted : p.EnumSelection)
            for (int i = 0; i < lstOptions->ShownCount(); ++i)
                if (static_cast<std::uint16_t>(lstOptions->ItemData(i)) == wanted) {
                    lstOptions->SetChecked(i, true);
                    break;
                }
        lstOptions->resize(CodesListWidth, lstOptions->ShownCount() * (lstOptions->ItemHeight() - 1) + 10);
        editor.CustomDropDown = lstOptions;
    }
}

// Sets the kind, offers the lists of that kind and shows the parameter's own list. The ticks come
// last, since they are set on the rows the model holds at that moment. An enumeration id that is
// not found shows no list and has whatever rows there are selected.
void TfrmAppSetup::PrepareEnumPicker(const TDefParameter& p, std::int32_t kind)
{
    cboEnumItems->SetText(QString());
    FParEnumItemsInfoList->Kind = kind;
    // A list made from the chooser of a parameter without a list takes the parameter's kind.
    FParEnumItemsInfoList->EnumType = kind;
    rtl::TStringList lists;
    AddEnumListsOfType(lists, kind);
    cboEnumItems->SetItems(lists);
    auto* enumeration =
        SysDB && SysDB->Enums ? static_cast<TEnumRecord*>(SysDB->Enums->FindByID(p.FK_EnumID)) : nullptr;
    cboEnumItems->SetItemIndex(enumeration ? cboEnumItems->Items().IndexOfObject(enumeration) : -1);
    ShowParEnumList(enumeration);
    // An empty stored selection means no restriction, so it opens with the items ticked and not
    // with a blank picker.
    SelectPickerItems(p.EnumSelection, enumeration != nullptr && !p.EnumSelection.empty());
}

// With onlyThese, the rows start unticked and those named are ticked; without it, the rows are
// ticked and the selection is ignored. For items 1, 3 and 5 a selection of 3 and 9 ticks item 3,
// and 9 has no effect.
void TfrmAppSetup::SelectPickerItems(const std::vector<std::uint16_t>& selection, bool onlyThese)
{
    TEnumItemsInfoList& model = *FParEnumItemsInfoList;
    model.AllSelected = !onlyThese;
    for (int i = 0; i < model.Count(); ++i)
        model.ItemRow(i)->Selected = !onlyThese;
    if (onlyThese) {
        // The first row of each item id, so that a long selection does not scan the rows per id.
        std::unordered_map<std::uint16_t, TEnumItemRow*> firstOfID;
        firstOfID.reserve(static_cast<std::size_t>(model.Count()));
        // try_emplace keeps the first row when an id occurs twice. The map holds plain row
        // pointers, so the model must not change its rows before the loop below is done.
        for (int i = 0; i < model.Count(); ++i)
            firstOfID.try_emplace(static_cast<std::uint16_t>(TEnumItemsInfoList::ItemOf(*model.ItemRow(i)).ID),
                                  model.ItemRow(i));
        for (std::uint16_t wanted : selection)
            if (const auto found = firstOfID.find(wanted); found != firstOfID.end())
                found->second->Selected = true;
    }
    grdParEnumItems->InvalidateGrid();
}

// Called with an accepted edit. Number and text columns read the passed value, pick columns read
// the object of the picked entry, and the mask, options and list columns read the control that was
// dropped down. Columns without a case of their own, the limits among them, go to SetLimitText.
// The row is repainted where an edit can change other cells than the one edited.
void TfrmAppSetup::grdParametersSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TParRow*>(ptr);
    if (!row || !column)
        return;
    TVuskGridInplaceEdit* editor = grdParameters->GetInplaceEditor();
    TDefParameter& p = row->Parameter();
    auto redraw = [this] { grdParameters->InvalidateRow(grdParameters->Row()); };
    switch (column->ColumnID) {
    case TParsInfoList::colPN:
        // A number that does not fit 16 bits would be another parameter's number: it is no number.
        ReadInto(value, p.PN);
        FParsInfoList->MarkOverlaps();
        break;
    case TParsInfoList::colMask: {
        // A full mask of 0xFFFF is stored as 0, so it has one stored form. The comparison comes
        // after this step, and ticking the last open box of a parameter whose mask is already 0
        // marks no overlaps again.
        std::uint16_t mask = MaskOfBoxes();
        if (mask == 0xFFFF)
            mask = 0;
        if (mask != p.Mask) {
            p.Mask = mask;
            FParsInfoList->MarkOverlaps();
        }
        break;
    }
    case TParsInfoList::colSortOrder:
        ReadInto(value, p.SortOrder);
        break;
    case TParsInfoList::colClass:
        p.Class = ClassOfEntry(PickedNumber(editor));
        break;
    case TParsInfoList::colUnit: {
        TDefUnit* unit = PickedUnit(editor);
        // The pointer and the id describe the same unit and have to change together.
        p.SetSystemUnit(unit);
        p.SystemUnitID = unit ? unit->ID : 0;
        if (unit)
            redraw();
        // The view unit goes when there is no system unit any more or when it differs from the new
        // one: view unit 7 is dropped as system unit 3 is picked, while view unit 3 stays.
        if (p.SystemUnitID == 0 || (p.ViewUnitID != 0 && p.ViewUnitID != p.SystemUnitID)) {
            p.ViewUnitID = 0;
            p.SetViewUnit(nullptr);
        }
        break;
    }
    case colOptions:
        // Built up from 0, so that an entry whose tick was removed also loses its bit.
        p.Options = 0;
        for (int i = 0; i < lstOptions->ShownCount(); ++i)
            if (lstOptions->Checked(i))
                p.Options |= 1u << i;
        break;
    case TParsInfoList::colParID:
        ReadInto(value, p.ParID);
        break;
    case TParsInfoList::colFormat:
        p.Format = editor ? editor->text() : value;
        break;
    case TParsInfoList::colTypedef:
        CommitTypedef(p, static_cast<std::uint16_t>(PickedNumber(editor) & 0xFFFF));
        FParsInfoList->MarkOverlaps();
        redraw();
        break;
    case TParsInfoList::colInternalName:
        p.InternalName = value;
        break;
    case TParsInfoList::colFactor:
        // Unreadable text keeps the former factor, and a typed 0 becomes 1, so the record does not
        // keep a factor of 0 from this edit.
        p.Factor = ReadFloat(value, p.Factor);
        if (p.Factor == 0.0)
            p.Factor = 1.0;
        // A true result means the limits were adjusted too, and their cells in the row need a
        // repaint.
        if (TParsInfoList::FitLimitsToType(p))
            redraw();
        break;
    case TParsInfoList::colIncrement:
        p.Increment = ReadFloat(value, p.Increment);
        if (TParsInfoList::FitLimitsToType(p))
            redraw();
        break;
    case TParsInfoList::colEnumID:
        ReadInto(value, p.FK_EnumID);
        break;
    // The low byte holds the read level and the high byte the write level, and write may not lie
    // below read. Picking read 30 while write is 20 raises write to 30 and stores 0x1E1E.
    case TParsInfoList::colReadRight: {
        const std::uint16_t read = LevelOfEntry(PickedNumber(editor));
        const std::uint16_t write = std::max<std::uint16_t>(read, p.UserPrivilege >> 8);
        p.UserPrivilege = static_cast<std::uint16_t>(write << 8 | read);
        break;
    }
    // The counterpart lowers read where needed: write 20 with read at 30 brings read down to 20
    // and stores 0x1414.
    case TParsInfoList::colWriteRight: {
        const std::uint16_t write = LevelOfEntry(PickedNumber(editor));
        const std::uint16_t read = std::min<std::uint16_t>(write, p.UserPrivilege & 0xFF);
        p.UserPrivilege = static_cast<std::uint16_t>(write << 8 | read);
        break;
    }
    case TParsInfoList::colList:
        CommitListCell(*row, editor);
        break;
    case TParsInfoList::colViewUnit: {
        p.SetViewUnit(PickedUnit(editor));
        // The id is taken from the unit the parameter reports after the change, so that id and
        // unit agree.
        const TDefUnit* shown = p.GetViewUnit();
        p.ViewUnitID = shown ? shown->ID : 0;
        redraw();
        break;
    }
    case TParsInfoList::colVersionStart:
        // A start of 0 counts as no choice and leaves the former start.
        if (const auto version = static_cast<std::uint32_t>(PickedNumber(editor)); version != 0) {
            p.VersionBegin = version;
            FParsInfoList->MarkOverlaps();
        }
        break;
    case TParsInfoList::colVersionEnd: {
        const auto version = static_cast<std::uint32_t>(PickedNumber(editor));
        p.VersionEnd = version == 0 ? 0xFFFFFFFFu : version;
        FParsInfoList->MarkOverlaps();
        break;
    }
    default:
        FParsInfoList->SetLimitText(column->ColumnID, *row, value);
        break;
    }
}

// Changes the type while keeping the limits and factor the user had set. The limits are noted and
// cleared, and what the parameter then reports is compared with the note, which separates limits
// that were set from limits the type gave. The closing fit runs even when the code did not change.
void TfrmAppSetup::CommitTypedef(TDefParameter& p, std::uint16_t typedefCode)
{
    if (typedefCode != p.Typedef) {
        // Read before Min and Max are cleared; afterwards the getters no longer report the limits
        // in force.
        const double lower = p.GetMinimum();
        const double upper = p.GetMaximum();
        const double factor = p.Factor;
        p.Min = 0.0;
        p.Max = 0.0;
        p.Factor = 1.0;
        TParsInfoList::FitLimitsToType(p);
        // Still the old type at this point: a unit that came with a temperature class is dropped
        // before the new type is set.
        if (IsTemperatureClass(p.TypeClass()))
            p.SetSystemUnit(nullptr);
        // The new code goes in ahead of the defaults, because they depend on the class. From here
        // on the comparison below runs against the new type, whereas for other classes it still
        // runs against the old one.
        if (IsTemperatureClass(typedefCode >> 8)) {
            // The temperature units follow the new class: relative or absolute.
            p.Typedef = typedefCode;
            p.ApplyTemperatureDefaults();
        }
        // Limits that equal what the type gives by itself stay "not set".
        if (p.GetMinimum() != lower || p.GetMaximum() != upper) {
            p.Min = lower;
            p.Max = upper;
        }
        // Restored after the comparison, which needs the factor at 1 to see the type's bare
        // limits.
        p.Factor = factor;
        p.Typedef = typedefCode;
    }
    TParsInfoList::FitLimitsToType(p);
}

// The counterpart of PrepareListCell: reads the control that was attached for this type class and
// stores the result in the field belonging to it.
void TfrmAppSetup::CommitListCell(TParRow& row, const TVuskGridInplaceEdit* editor)
{
    // An edit still open in the item grid is ended first, before the ticks are read.
    grdParEnumItems->CheckBrowseMode();
    TDefParameter& p = row.Parameter();
    const std::uint16_t typeClass = p.TypeClass();
    if (IsEnumerationClass(typeClass)) {
        // The list text is derived from the selection, so it is built again when the picker
        // reports that something was taken.
        if (TakePickedItems(p))
            FParsInfoList->BuildListText(row);
    } else if (typeClass == 0x13 || typeClass == 0x15) {
        p.FK_EnumID = static_cast<std::int32_t>(PickedNumber(editor));
    } else if (typeClass == 0x0D) {
        if (p.SizeCode() == 0) {
            p.RefGroupDefID = static_cast<std::int32_t>(PickedNumber(editor));
        } else if (p.SizeCode() == 1) {
            // An id typed into a selector cell counts without Enter. The rows are read before the
            // selector's edit ends: a row left without a group stays out instead of getting its
            // former group back.
            grdGroupsSelector->HideEditor();
            // Emptied and rebuilt in row order, so removed groups disappear and a new order is
            // kept.
            p.RefGroupIDs.clear();
            for (int i = 0; i < FGroupSelectorInfoList->Count(); ++i)
                if (const TDefGroup* group =
                        TGroupSelectorInfoList::GroupOf(*FGroupSelectorInfoList->RowAt(i)))
                    p.RefGroupIDs.push_back(static_cast<std::uint32_t>(group->ID));
            grdGroupsSelector->CheckBrowseMode();
        }
    } else if (editor && editor->CustomDropDown == lstOptions) {
        // The attached control tells the code list apart from the quantity selector. A class 0x11
        // parameter has the selector grid attached and so goes on to the next branch.
        p.EnumSelection = CollectCheckedOptions();
    } else if ((p.Typedef & MeasuredBit) != 0 || typeClass == 0x11) {
        // The stored default goes in with the call and whatever the selector leaves in the
        // variable is written back, so an unchanged default survives.
        std::uint16_t defaultQuantity = p.AuxByte;
        FQuantitySelectorList->SaveSelection(p.EnumSelection, p.QuantitySettings, defaultQuantity);
        p.AuxByte = defaultQuantity;
    }
}
