// The meta-data dialog: its rows, what it loads from the definitions and the server, and the
// checks of what the operator types.
#include "views/editor/EditMetaDataControl.h"

#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ParameterInfoList.h"
#include "client/ParMetaName.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelLabel.h"
#include "controls/GridVariants.h"
#include "foundation/DefinitionsServices.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/QuaMinMaxList.h"
#include "views/editor/ShowMetaDataEditor.h"

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

using bkv::controls::TBrakvelComboBox;
using bkv::controls::TBrakvelLabel;
using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelListGrid;

namespace {

constexpr std::int32_t TitleTextID = 2471;
constexpr std::int32_t AllInstancesTextID = 2472;
constexpr std::int32_t SelectedInstancesTextID = 2474;
constexpr std::int32_t MinimumRowTextID = 2478;
constexpr std::int32_t MaximumRowTextID = 2479;
constexpr std::int32_t QuantityMenuTextID = 2480;
constexpr std::int32_t QuantityGridRowTextID = 2481;
constexpr std::int32_t UnitRowTextID = 2482;
constexpr std::int32_t ReadLevelRowTextID = 2883;
constexpr std::int32_t WriteLevelRowTextID = 2884;
constexpr std::int32_t NotKnownTextID = 5000;
constexpr std::int32_t DeviceRowTextID = 10093;
constexpr std::int32_t GroupRowTextID = 10201;
constexpr std::int32_t ParameterRowTextID = 11000;
constexpr std::int32_t ScopeRowTextID = 10304;
constexpr std::int32_t ReadOnlyTextID = 1201;
constexpr std::int32_t NameColumnTextID = 14001;
constexpr std::int32_t MinColumnTextID = 2204;
constexpr std::int32_t MaxColumnTextID = 2205;
// Marks a level entry that stands for the definition's own level: 10 (0x0A) becomes 138 (0x8A).
// The bit keeps it apart from the plain entry of the same level when IndexOfNumber searches a box.
constexpr std::uint32_t DefaultEntryBit = 0x80;
constexpr std::uint16_t AllVisibleQuantities = 255;
// Higher IDs in a definition's selection are skipped when the quantity list is filled; 999 itself
// still counts.
constexpr std::uint16_t HighestQuantityID = 999;
constexpr int CaptionWidth = 100;
constexpr int ChoiceWidth = 200;
constexpr int UnitChoiceWidth = 80;
constexpr int LabelHeight = 20;
constexpr int GridWidth = 380;
constexpr int GridHeight = 180;
// The bracket opened here is closed in FillLevelChoices, after the level name.
const QString DefaultPrefix = QStringLiteral("Standaard <");

// Stores the number itself in the item's object slot, with no object behind it. NumberOf reverses
// the casts.
rtl::TObject* ChoiceEntry(std::uint32_t n)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(n));
}

std::uint32_t NumberOf(const TBrakvelComboBox* box, int index)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(
        const_cast<TBrakvelComboBox*>(box)->GetItems().Objects(index)));
}

// The entry carrying that number; -1 when none does.
int IndexOfNumber(TBrakvelComboBox* box, std::uint32_t n)
{
    for (int i = 0; i < box->GetItems().Count(); ++i)
        if (NumberOf(box, i) == n)
            return i;
    return -1;
}

// The number in general format with 8 significant digits, the locale's decimal separator.
QString LimitText(double value)
{
    // QString::number writes a point in any locale, so it is swapped for the separator
    // labLimitChange expects when it parses the text. With a comma as separator, 1234.5 shows as
    // 1234,5.
    return QString::number(value, 'g', 8).replace(QLatin1Char('.'), rtl::ThreadFormatSettings().DecimalSeparator);
}

// The definition of the group: the one its application group links; for a group the terminal's
// application lists no application group for (the type can name another application than the one
// that holds the group), the definitions database's own by the group's definition id.
const TDefGroup* GroupDefinitionOf(const TImplScadaGroupItem& group)
{
    if (const auto* app = static_cast<const TDefAppGroup*>(group.AppGroup); app && app->Group)
        return app->Group;
    // Without a definition ID or a loaded groups table there is nothing to look up, so callers
    // must be ready for null.
    if (group.GroupDefID == 0 || !SysDB || !SysDB->Groups)
        return nullptr;
    return static_cast<const TDefGroup*>(SysDB->Groups->FindByID(static_cast<std::int32_t>(group.GroupDefID)));
}

} // namespace

// Packs both levels in one word, write in the high byte and read in the low byte. UserPrivilege
// 0x1E0A stays 0x1E0A, write 30 and read 10; with bit 0 of Options set (read-only) it becomes
// 0xFF0A.
std::uint16_t DefinitionLevels(const TDefParameter& definition)
{
    const std::uint16_t read = definition.UserPrivilege & 0xFF;
    const std::uint16_t write = (definition.Options & 1) ? 0xFF : definition.UserPrivilege >> 8;
    return static_cast<std::uint16_t>(write << 8 | read);
}

// Returns once the dialog is closed. The control keeps bare pointers to the session and the
// parameters, so both must live until then.
void ShowMetaDataEditor(TVuskClient* session, TParameterInfoList& parameters)
{
    auto panel = std::make_unique<THostedPanel>();
    auto control = std::make_unique<TEditMetaDataControl>(&parameters, session);
    control->ShowDialog(*panel);
    // The control still reaches its host while it goes, so it goes first.
    control.reset();
}

TEditMetaDataControl::TEditMetaDataControl(TParameterInfoList* parameters, TVuskClient* session)
    : TBrakvelControl(nullptr), FParameters(parameters), FSession(session)
{
}

// The grid holds the address of the list's Rows and its handlers point into the list, so the grid
// has to go before FQuantities.
TEditMetaDataControl::~TEditMetaDataControl()
{
    delete grdQuantities;
    grdQuantities = nullptr;
    FQuantities.reset();
}

// Integer division maps levels 0 to 50 onto texts 124 to 129: level 20 gives 126, and so does 25.
// Higher levels show their number.
QString TEditMetaDataControl::LevelName(std::uint32_t level)
{
    if (level <= 50)
        return ClientText(124 + static_cast<std::int32_t>(level) / 10);
    return QStringLiteral("level: %1").arg(level);
}

void TEditMetaDataControl::ShowDialog(THostedPanel& panel)
{
    panel.setObjectName(QStringLiteral("panMetaData"));
    // The host must exist before BuildLayout, because AddQuantityGrid makes its menu a child of
    // UIHost. The panel is the host's Qt parent and deletes it.
    auto* host = new BrakvelControls::TBrakvelUIHost(&panel, this);
    host->setObjectName(QStringLiteral("hostMetaData"));
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    BuildLayout();
    panel.resize(DialogWidth, DialogHeight);
    TfrmModal modal(MainFormWidget(), &panel, ClientText(1117), ClientText(10111));
    // The modal form lives in this stack frame, so the pointer is valid only until the method ends
    // and is cleared after Save.
    FModalForm = &modal;
    QString title = ClientText(TitleTextID);
    // The first parameter's name goes into the title only if the selected groups share a
    // definition; otherwise it would not speak for the whole selection.
    if (FParameters && FParameters->Count() > 0 && AllSameGroupDefinition())
        if (const TDefParameter* first = FParameters->GetItem(0).Parameter)
            title += QStringLiteral("    -    ") + DefParameterCaption(*first);
    modal.setWindowTitle(title);
    if (ShowDialogModal(modal) == TfrmModal::mrOk)
        Save();
    FModalForm = nullptr;
}

// Moves the control from its first parent into a new captioned row. The control's height has to be
// set before the call, since the row derives its own height from it here, once.
TBox* TEditMetaDataControl::AddRow(const QString& caption, BrakvelControls::TBrakvelControl* control)
{
    auto* row = new TBox(this);
    row->SetVAlign(ui::alTop);
    const TBoxSize& height = control->Height;
    // An automatic height leaves h at 0 and the row gets the minimum of 24. A height of 20 pixels
    // gives 28, the grid's 180 gives 188, and a fraction of 0.5 counts as 50 and gives 58.
    int h = 0;
    if (height.IsFraction())
        h = static_cast<int>(height.Fraction * 100);
    else if ((height.IsPixels() && !height.IsAuto()) || height.IsMillimeters())
        h = height.Whole;
    row->SetHeight(std::max(h + 8, 24));
    auto* label = new TBrakvelLabel(row);
    label->SetCaption(caption);
    label->SetHAlign(ui::alLeft);
    label->SetTop(4);
    label->SetWidth(CaptionWidth);
    label->SetHeight(LabelHeight);
    control->SetParent(row);
    control->SetHAlign(ui::alLeft);
    control->SetTop(4);
    return row;
}

// Fewer than two parameters count as the same. Later groups without a linked group definition are
// passed over and do not make the answer false. For linked groups with definition IDs 7, 7 and 9
// the third one does.
bool TEditMetaDataControl::AllSameGroupDefinition() const
{
    if (!FParameters || FParameters->Count() < 2)
        return true;
    const TImplScadaGroupItem* first = FParameters->GetItem(0).Group.get();
    const std::int64_t firstID = first ? static_cast<std::int64_t>(first->GroupDefID) : -1;
    for (int i = 1; i < FParameters->Count(); ++i) {
        const TImplScadaGroupItem* group = FParameters->GetItem(i).Group.get();
        const auto* app = group ? static_cast<const TDefAppGroup*>(group->AppGroup) : nullptr;
        if (app && app->Group && static_cast<std::int64_t>(group->GroupDefID) != firstID)
            return false;
    }
    return true;
}

// The order of the steps matters: the definition's levels are set first, FillLevelChoices may then
// replace the write level, and LoadStoredLevels comes last because it selects among the entries
// made before it and overrides the defaults.
void TEditMetaDataControl::BuildLayout()
{
    AddInformationRows();
    AddScopeRow();
    // An empty selection keeps the placeholder captions and the single scope entry.
    if (!FParameters || FParameters->Count() == 0)
        return;
    const TParameterInfo& first = FParameters->GetItem(0);
    TImplScadaGroupItem* group = first.Group.get();
    if (group) {
        if (const TExTerminalDevice* terminal = FSession && FSession->Terminals ? FSession->Terminals->FindByID(group->Terminal)
                                                                                : nullptr)
            labDevice->SetCaption(terminal->GetTypeName());
        if (const TDefGroup* definition = GroupDefinitionOf(*group))
            labGroup->SetCaption(definition->Caption);
        // Entry 1 stands for the chosen instances and is preselected; LoadStoredLevels can still
        // move the choice back to entry 0.
        cboScope->AddItem(FParameters->Count() == 1 ? group->GetCaption() : ClientText(SelectedInstancesTextID),
                          ChoiceEntry(1));
        cboScope->SetItemIndex(1);
        FScopeIndex = 1;
    }
    if (const TDefParameter* definition = first.Parameter) {
        labParameter->SetCaption(QStringLiteral("(%1) ").arg(definition->ParID) + DefParameterCaption(*definition));
        // Index 0 is the read level and index 1 the write level.
        FLevels[0] = static_cast<std::uint8_t>(definition->UserPrivilege & 0xFF);
        FLevels[1] = static_cast<std::uint8_t>(definition->UserPrivilege >> 8);
        cboReadLevel = new TBrakvelComboBox(this);
        cboReadLevel->SetVAlign(ui::alTop);
        cboReadLevel->SetWidth(ChoiceWidth);
        AddRow(ClientText(ReadLevelRowTextID), cboReadLevel);
        cboWriteLevel = new TBrakvelComboBox(this);
        cboWriteLevel->SetVAlign(ui::alTop);
        cboWriteLevel->SetWidth(ChoiceWidth);
        AddRow(ClientText(WriteLevelRowTextID), cboWriteLevel);
        FillLevelChoices(*definition);
        // The grid is meant for several quantities. AddQuantityGrid itself falls back to
        // AddSimpleLimits when at most one remains, so either branch can end in the simple rows.
        if (definition->TypeClass() == 0x11 && !definition->EnumSelection.empty())
            AddQuantityGrid(*definition, group);
        else
            AddSimpleLimits(*definition, group);
    }
    LoadStoredLevels();
    // Read again here because LoadStoredLevels may have changed the scope.
    FScopeIndex = cboScope->GetItemIndex();
}

void TEditMetaDataControl::AddInformationRows()
{
    // Makes a row with a placeholder text and hands back its label. BuildLayout replaces the text
    // when it finds a name, so a failed lookup leaves the placeholder visible.
    const auto information = [this](std::int32_t rowTextID) {
        auto* label = new TBrakvelLabel(this);
        label->SetCaption(ClientText(NotKnownTextID));
        label->SetNoWrap(true);
        label->SetWidth(DialogWidth - CaptionWidth - 16);
        label->SetHeight(LabelHeight);
        AddRow(ClientText(rowTextID), label);
        return label;
    };
    labDevice = information(DeviceRowTextID);
    labGroup = information(GroupRowTextID);
    labParameter = information(ParameterRowTextID);
}

// The number in each scope entry equals its position: 0 for all instances, and 1 for the entry
// BuildLayout adds when there is a group.
void TEditMetaDataControl::AddScopeRow()
{
    cboScope = new TBrakvelComboBox(this);
    cboScope->SetWidth(ChoiceWidth);
    cboScope->AddItem(ClientText(AllInstancesTextID), ChoiceEntry(0));
    cboScope->SetItemIndex(0);
    AddRow(ClientText(ScopeRowTextID), cboScope);
}

// Puts the definition's own level first in both boxes, selected, followed by the plain levels from
// 0 to 40 that the session's rights allow.
void TEditMetaDataControl::FillLevelChoices(const TDefParameter& definition)
{
    const std::uint32_t read = definition.UserPrivilege & 0xFF;
    const std::uint32_t write = definition.UserPrivilege >> 8;
    cboReadLevel->AddItem(DefaultPrefix + LevelName(read) + QLatin1Char('>'), ChoiceEntry(read | DefaultEntryBit));
    if (definition.Options & 1) {
        // Read-only: its "Standaard" write entry stands for the level no user reaches.
        cboWriteLevel->AddItem(DefaultPrefix + ClientText(ReadOnlyTextID) + QLatin1Char('>'), ChoiceEntry(0xFF));
        // Matches the number of the entry just added, so a stored write level of 0xFF finds that
        // entry in LoadStoredLevels.
        FLevels[1] = 0xFF;
    } else {
        cboWriteLevel->AddItem(DefaultPrefix + LevelName(write) + QLatin1Char('>'), ChoiceEntry(write | DefaultEntryBit));
    }
    // Without a session both count as 0, which leaves 0 as the only plain read level.
    const std::int32_t access = FSession ? FSession->GetAccessLevel() : 0;
    const std::int32_t user = FSession ? FSession->GetSessionLevel() : 0;
    for (std::uint32_t level = 0; level <= 40; level += 10) {
        if (static_cast<std::int32_t>(level) <= access)
            cboReadLevel->AddItem(LevelName(level), ChoiceEntry(level));
        // Levels up to the definition's write level are listed even above the user's own. With
        // user level 10 and write level 30 the box holds 0, 10, 20 and 30, but the drop-down stays
        // disabled because 10 is below 30.
        if (static_cast<std::int32_t>(level) <= user || level <= write)
            cboWriteLevel->AddItem(LevelName(level), ChoiceEntry(level));
    }
    cboReadLevel->SetItemIndex(0);
    cboWriteLevel->SetItemIndex(0);
    cboWriteLevel->DropDownEnabled = user >= static_cast<std::int32_t>(write);
}

void TEditMetaDataControl::AddQuantityGrid(const TDefParameter& definition, TImplScadaGroupItem* group)
{
    FQuantities = std::make_unique<TQuaMinMaxList>(FSession, &definition, group);
    const std::vector<std::uint16_t>& offered = definition.EnumSelection;
    // A single 255 anywhere in the selection outweighs the IDs next to it.
    if (std::find(offered.begin(), offered.end(), AllVisibleQuantities) != offered.end()) {
        FQuantities->AddAllQuantities();
    } else {
        for (const std::uint16_t id : offered)
            if (id <= HighestQuantityID)
                FQuantities->AddQuantity(id);
    }
    // One quantity needs no grid. The list can be dropped at this point because no grid refers to
    // it yet.
    if (FQuantities->Count() <= 1) {
        FQuantities.reset();
        AddSimpleLimits(definition, group);
        return;
    }
    // The menu has a Qt parent besides its unique_ptr. ShowMetaDataEditor destroys the control
    // before the panel, so the unique_ptr deletes the menu first and Qt takes it off the parent's
    // child list; the other order would delete it twice.
    mnuQuantities = std::make_unique<QMenu>(UIHost);
    SetMenuOwnerDrawn(mnuQuantities.get(), true);
    // The entry has no action yet; it shows what is to come, disabled.
    mnuQuantities->addAction(ClientText(QuantityMenuTextID))->setEnabled(false);

    grdQuantities = new TBrakvelListGrid(this);
    grdQuantities->SetWidth(GridWidth);
    grdQuantities->SetHeight(GridHeight);
    grdQuantities->SetColCount(5);
    grdQuantities->SetFixedCols(1);
    ui::TGridOptions options = grdQuantities->GridOptions;
    options.Include(ui::goEditing);
    grdQuantities->GridOptions = options;
    struct TColumnSpec {
        QString caption;
        int width;
        bkv::controls::grids::TEditStyle style;
    };
    // The width 0 of the name column is not used, because that column stretches over what the
    // others leave. They take 20 + 50 + 90 + 90 = 250 of the grid's 380.
    const TColumnSpec columns[] = {{ClientText(NameColumnTextID), 0, bkv::controls::grids::esEdit},
                                   {QStringLiteral("X"), 20, bkv::controls::grids::esCheckBox},
                                   {QStringLiteral("Unit"), 50, bkv::controls::grids::esPickList},
                                   {ClientText(MinColumnTextID), 90, bkv::controls::grids::esEdit},
                                   {ClientText(MaxColumnTextID), 90, bkv::controls::grids::esEdit}};
    for (int i = 0; i < 5; ++i) {
        TBrakvelColumn* column = grdQuantities->Columns().GetItem(i);
        column->ColumnID = i;
        column->EditStyle = columns[i].style;
        column->SetCaption(columns[i].caption);
        if (i == TQuaMinMaxList::NameColumn)
            column->SetAutoStretch(true);
        else
            column->SetWidth(columns[i].width);
    }
    // The grid gets its texts, edits, drawing and rows straight from this list through bare
    // pointers, so the list must outlive it.
    TQuaMinMaxList* list = FQuantities.get();
    grdQuantities->OnGetBoundText = bkv::controls::grids::TGetBoundTextEvent2(list, &TQuaMinMaxList::GridGetBoundText);
    grdQuantities->OnGetBoundEditText =
        bkv::controls::grids::TGetBoundTextEvent2(list, &TQuaMinMaxList::GridGetBoundEditText);
    grdQuantities->OnCanEditModify = bkv::controls::grids::TCanBoundEditEvent(list, &TQuaMinMaxList::GridCanEditModify);
    grdQuantities->OnSetBoundEditText =
        bkv::controls::grids::TSetBoundEditEvent2(list, &TQuaMinMaxList::GridSetBoundEditText);
    grdQuantities->OnBoundDrawCell = bkv::controls::grids::TBoundDrawCellEvent2(list, &TQuaMinMaxList::GridBoundDrawCell);
    grdQuantities->SetRowList(&list->Rows);
    grdQuantities->PopupMenu = mnuQuantities.get();
    AddRow(ClientText(QuantityGridRowTextID), grdQuantities);
}

// Adds one minimum and one maximum, preceded by a unit choice if the system unit has a quantity
// and the unit table is loaded. Otherwise no unit box is made, which cboUnitChange allows for.
void TEditMetaDataControl::AddSimpleLimits(const TDefParameter& definition, TImplScadaGroupItem* group)
{
    const TDefUnit* display = definition.GetViewUnitForQuantity(0);
    const std::uint16_t quantity = definition.SystemUnit ? definition.SystemUnit->FK_QuantityID : 0;
    if (quantity != 0 && SysDB && SysDB->Units) {
        cboUnit = new TBrakvelComboBox(this);
        cboUnit->SetVAlign(ui::alTop);
        cboUnit->SetWidth(UnitChoiceWidth);
        cboUnit->OnChange = rtl::TNotifyEvent(this, &TEditMetaDataControl::cboUnitChange);
        AddRow(ClientText(UnitRowTextID), cboUnit);
        std::vector<std::pair<QString, TDefUnit*>> units;
        SysDB->Units->AssignTo(units);
        // Only units of the same quantity are offered, since a limit cannot be converted between,
        // say, a pressure and a temperature.
        for (const auto& [text, unit] : units)
            if (unit && unit->FK_QuantityID == quantity)
                cboUnit->AddItem(unit->GetUnitText(), ChoiceEntry(static_cast<std::uint32_t>(unit->ID)));
        // The unit the server stores for this parameter shows first; else the definition's.
        const double stored = FSession ? FSession->GetParMetaFloat(ParMetaViewUnit, group, 0, LimitLevel, &definition)
                                       : 0;
        // A stored value of 0 or less means no unit. If it is missing or not in the box, the view
        // unit is looked up by its text; if that fails too, the index is -1, nothing is selected
        // and FLoadedUnitID is 0.
        int index = stored > 0 ? IndexOfNumber(cboUnit, static_cast<std::uint32_t>(stored)) : -1;
        if (index < 0 && display)
            index = cboUnit->GetItems().IndexOf(display->GetUnitText());
        cboUnit->SetItemIndex(index);
        FLoadedUnitID = index >= 0 ? static_cast<std::int32_t>(NumberOf(cboUnit, index)) : 0;
    }
    // The working and loaded values start out equal, both 0 without a session. Typing changes only
    // FMin and FMax, so the loaded pair still tells what was read.
    FMin = FLoadedMin = FSession ? FSession->GetParMetaFloat(ParMetaMin, group, 0, LimitLevel, &definition) : 0;
    FMax = FLoadedMax = FSession ? FSession->GetParMetaFloat(ParMetaMax, group, 0, LimitLevel, &definition) : 0;
    labMin = AddLimitLabel(MinimumRowTextID, FLoadedMin, 1);
    labMax = AddLimitLabel(MaximumRowTextID, FLoadedMax, 2);
}

TBrakvelLabel* TEditMetaDataControl::AddLimitLabel(int rowTextID, double value, std::int32_t tabOrder)
{
    auto* label = new TBrakvelLabel(this);
    label->SetWidth(ChoiceWidth);
    label->SetHeight(LabelHeight);
    label->Editable = true;
    label->SetBorderWidth(1);
    label->SetLineAlignment(1);
    label->TabOrder = tabOrder;
    label->SetCaption(LimitText(value));
    // Connected after the caption is set, so showing the loaded value does not run the check in
    // labLimitChange, which would compare it with a limit that may have no label yet.
    label->OnChange = rtl::TNotifyEvent(this, &TEditMetaDataControl::labLimitChange);
    AddRow(ClientText(rowTextID), label);
    return label;
}

// Reads the levels of the first parameter only, also when several are selected. If nothing is
// stored, the default entries stay selected.
void TEditMetaDataControl::LoadStoredLevels()
{
    if (!FParameters || FParameters->Count() == 0)
        return;
    const TParameterInfo& first = FParameters->GetItem(0);
    if (!first.Group || !first.Parameter)
        return;
    const QString name = QStringLiteral("ParLvl");
    // The value for all instances takes precedence; the one for the single instance is read only
    // when the first is empty. The flag remembers which was used and ends up false when neither
    // exists.
    FLevelAllInstances = true;
    QString text = ReadParLevel(first, true, name);
    if (text.isEmpty()) {
        FLevelAllInstances = false;
        text = ReadParLevel(first, false, name);
    }
    if (text.isEmpty())
        return;
    // The text is hexadecimal without a prefix: "1E0A" gives write level 30 and read level 10.
    // Text that does not parse gives -1 and leaves the definition's levels in place.
    const std::int32_t levels = rtl::StrToIntDef(QStringLiteral("0x") + text, -1);
    if (levels != -1) {
        FLevels[0] = static_cast<std::uint8_t>(levels & 0xFF);
        FLevels[1] = static_cast<std::uint8_t>((levels >> 8) & 0xFF);
        // A stored level that the box does not list, such as 35, gives index -1: no entry is
        // selected, while FLevels keeps the value.
        if (cboReadLevel)
            cboReadLevel->SetItemIndex(IndexOfNumber(cboReadLevel, FLevels[0]));
        if (cboWriteLevel)
            cboWriteLevel->SetItemIndex(IndexOfNumber(cboWriteLevel, FLevels[1]));
    }
    if (FLevelAllInstances && FParameters->Count() == 1)
        cboScope->SetItemIndex(0);
}

void TEditMetaDataControl::cboUnitChange(rtl::TObject*)
{
    const int index = cboUnit ? cboUnit->GetItemIndex() : -1;
    // AddSimpleLimits connects this handler before it makes the limit labels, so a change can
    // arrive while they do not exist yet.
    if (index < 0 || (FMin == 0 && FMax == 0) || !labMin || !labMax)
        return;
    const TDefParameter* definition = FParameters->GetItem(0).Parameter;
    const TDefUnit* chosen = FindUnit(static_cast<std::int32_t>(NumberOf(cboUnit, index)));
    // A temperature difference converts without the offset between scales: a difference of 10 K is
    // 10 °C, not -263.15 °C. The flag passes this distinction to ConvertUnitValue.
    const bool relative = definition->IsRelTemperature();
    labMin->SetCaption(TDefUnit::ValueToText(chosen, QString(),
                                             ConvertUnitValue(definition->SystemUnit, chosen, relative, FMin)));
    labMax->SetCaption(TDefUnit::ValueToText(chosen, QString(),
                                             ConvertUnitValue(definition->SystemUnit, chosen, relative, FMax)));
}

void TEditMetaDataControl::labLimitChange(rtl::TObject* sender)
{
    // Both limit labels share this handler, so the sender decides which bound is checked; any
    // other sender is ignored.
    const bool minimum = sender == labMin;
    TBrakvelLabel* label = minimum ? labMin : sender == labMax ? labMax : nullptr;
    if (!label || !FParameters || FParameters->Count() == 0 || !FParameters->GetItem(0).Parameter)
        return;
    const TDefParameter& definition = *FParameters->GetItem(0).Parameter;
    const double lower = definition.GetMinimum();
    const double upper = definition.GetMaximum();
    double v = 0;
    // Text that is not a number is replaced by a value outside the definition's range, so the
    // check below turns it down: for a range of 0 to 100 that is -1 for the minimum and 101 for
    // the maximum.
    if (!rtl::TryStrToFloat(label->Caption, v, rtl::ThreadFormatSettings()))
        v = minimum ? lower - 1 : upper + 1;
    // A limit may equal the definition's bound but not the opposite limit. With a range of 0 to
    // 100 and FMax at 50, a minimum of 0 passes while 50 is rejected.
    const bool accepted = minimum ? lower <= v && v < FMax : FMin < v && v <= upper;
    label->SetColor(accepted ? AcceptedColor : RejectedColor);
    // A rejected entry changes only the label's colour; the last accepted limit stays in force and
    // is what the other label is checked against.
    if (accepted)
        (minimum ? FMin : FMax) = v;
}
