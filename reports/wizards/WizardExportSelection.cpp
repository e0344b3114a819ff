// The parameter step of the export page: terminals, group choices, the parameters still offered
// and the grid of chosen parameters with a check-box column per value kind.
#include "reports/wizards/WizardNewExportForm.h"

#include "platform/sys/MainForm.h"
#include "platform/sys/MessageTarget.h"
#include "app/core/VuskCore.h"
#include "client/ScadaClientLogging.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Variant.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardArrowButton.h"
#include "reports/wizards/WizardGroupChoices.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPicker.h"
#include "sessionui/TerminalListBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelListGrid;

namespace {

constexpr std::int32_t ShowAllTextID = 98250;
constexpr std::int32_t ShowHintsTextID = 2416;
constexpr std::int32_t NameColumnTextID = 4066;
constexpr int FixedColumnID = 1;
constexpr int NameColumnID = 2;
// A value column's ID is this base plus its kind. The grid handlers subtract the base to get the
// kind back, so the IDs of the fixed and name columns must stay below it.
constexpr int ValueColumnBase = 10;
constexpr int ValueColumnWidth = 16;
constexpr int HeaderHeight = 49;
constexpr std::int32_t MenuLevel = 29;
constexpr std::int32_t PointsLevel = 50;
constexpr std::uint32_t MinMaxFeature = 4;
constexpr unsigned ToggleHintsMessage = sys::WM_APP + 538;
const QString AllComponentsValue = QStringLiteral("ShowAllComponents");
const QString Separator = QStringLiteral(" - ");

// The kinds' column captions.
constexpr std::int32_t KindTextIDs[ExpColumnKindCount] = {4070, 4071, 4072, 30, 31, 4081};

QString ParameterCaption(const TDefParameter* parameter)
{
    // GetCaption cannot be called through a const pointer, hence the cast; a null parameter gives
    // an empty caption.
    return parameter ? const_cast<TDefParameter*>(parameter)->GetCaption() : QString();
}

} // namespace

// Builds the widgets of the step and extends the picker's menu. Picker must exist before this
// runs, and BuildGrid must come after it, because the grid is placed in panGrid and shares
// TntPopupMenu1.
void TwizNewExportForm::BuildParameterStep()
{
    lab4057 = AddLabel(tabGraphs, "lab4057", 0, {16, 4, 537, 34});
    lab4061 = AddLabel(tabGraphs, "lab4061", 4061, {128, 38, 152, 16}, true);
    lab15111 = AddLabel(tabGraphs, "lab15111", 15111, {316, 38, 224, 16}, true);
    labFilter = AddLabel(tabGraphs, "labFilter", 4063, {128, 80, 152, 16}, true);
    labMessageTab1 = AddLabel(tabGraphs, "labMessageTab1", 0, {8, 262, 560, 16});
    QPalette red = labMessageTab1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    labMessageTab1->setPalette(red);
    lstTerminals = wizard::AddTerminalList(tabGraphs, {8, 38, 112, 220}, [this] { lstTerminalsClick(); });
    cboScadaGroups = new TVuskComboBox(tabGraphs);
    groupChoices = std::make_unique<TWizardGroupChoices>(cboScadaGroups);
    cboScadaGroups->setObjectName(QStringLiteral("cboScadaGroups"));
    cboScadaGroups->setGeometry(128, 54, 152, 21);
    cboScadaGroups->setContextMenuPolicy(Qt::CustomContextMenu);
    cboScadaGroups->installEventFilter(this);
    connect(cboScadaGroups, &QComboBox::activated, this, [this] { cboScadaGroupsClick(); });
    // Only a border: the frameless parameter list and the filter edit lie inside it and look like
    // one box. The list ends at y 233, the edit runs from 235 to 256, and the frame ends at 258.
    ListBox1 = new QFrame(tabGraphs);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(128, 96, 152, 162);
    ListBox1->setFrameShape(QFrame::StyledPanel);
    ListBox1->setEnabled(false);
    lstParameters = new TVuskListBox(tabGraphs);
    lstParameters->setObjectName(QStringLiteral("lstParameters"));
    lstParameters->setGeometry(130, 98, 148, 135);
    lstParameters->setFrameShape(QFrame::NoFrame);
    lstParameters->SetItemHeight(14);
    lstParameters->SetMultiSelect(true);
    lstParameters->Font.Name = QStringLiteral("Arial");
    lstParameters->Font.Size = 8;
    lstParameters->installEventFilter(this);
    // The list receives key presses but its viewport receives the mouse, so eventFilter has to
    // watch both to catch Enter and double clicks.
    lstParameters->viewport()->installEventFilter(this);
    txtFilter = AddEdit(tabGraphs, "txtFilter", {129, 235, 150, 21});
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { lstParameters->SetFilterText(txtFilter->text()); });
    cmdAddParameter = wizard::AddFlatButton(tabGraphs, "cmdAddParameter", QStringLiteral(">"), {285, 80, 25, 25});
    cmdAddAllParameters = wizard::AddFlatButton(tabGraphs, "cmdAddAllParameters", QStringLiteral(">>"), {285, 112, 25, 25});
    cmdRemParameter = wizard::AddFlatButton(tabGraphs, "cmdRemParameter", QStringLiteral("<"), {285, 164, 25, 25});
    cmdRemAllParameters = wizard::AddFlatButton(tabGraphs, "cmdRemAllParameters", QStringLiteral("<<"), {285, 196, 25, 25});
    panGrid = new QWidget(tabGraphs);
    panGrid->setObjectName(QStringLiteral("panGrid"));
    panGrid->setGeometry(316, 54, 224, 204);
    VuskButton1 = new TWizardArrowButton(TWizardArrowButton::Up, tabGraphs);
    VuskButton1->setObjectName(QStringLiteral("VuskButton1"));
    VuskButton1->setGeometry(546, 65, 25, 25);
    VuskButton2 = new TWizardArrowButton(TWizardArrowButton::Down, tabGraphs);
    VuskButton2->setObjectName(QStringLiteral("VuskButton2"));
    VuskButton2->setGeometry(546, 97, 25, 25);
    connect(cmdAddParameter, &QAbstractButton::clicked, this, [this] { actAddParameterExecute(); });
    connect(cmdAddAllParameters, &QAbstractButton::clicked, this, [this] { actAddAllParametersExecute(); });
    connect(cmdRemParameter, &QAbstractButton::clicked, this, [this] { actDelParameterExecute(); });
    connect(cmdRemAllParameters, &QAbstractButton::clicked, this, [this] { actDelAllParametersExecute(); });
    connect(VuskButton1, &QAbstractButton::clicked, this, [this] { actMoveUpExecute(); });
    connect(VuskButton2, &QAbstractButton::clicked, this, [this] { actMoveDownExecute(); });

    // The picker's menu: kernel components, all components, the presets and the hints.
    TntPopupMenu1 = Picker->TntPopupMenu1;
    mnuShowAllComponents = TntPopupMenu1->addAction(CoreText(ShowAllTextID));
    mnuShowAllComponents->setObjectName(QStringLiteral("mnuShowAllComponents"));
    mnuShowAllComponents->setCheckable(true);
    TntPopupMenu1->addSeparator();
    mnuPresets = TntPopupMenu1->addMenu(QStringLiteral("Presets"));
    mnuPresets->setObjectName(QStringLiteral("mnuPresets"));
    // Hidden until TntPopupMenu1Popup finds that a preset applies to the connected server.
    mnuPresets->menuAction()->setVisible(false);
    mnuShowHints = TntPopupMenu1->addAction(CoreText(ShowHintsTextID));
    mnuShowHints->setObjectName(QStringLiteral("mnuShowHints"));
    mnuShowHints->setCheckable(true);
    connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    // The triggered signal comes from the user's choice and not from setChecked.
    // TntPopupMenu1Popup sets the check marks each time the menu opens; with the toggled signal
    // that would run these handlers and flip the settings.
    connect(mnuShowAllComponents, &QAction::triggered, this, [this] { mnuShowAllComponentsClick(); });
    connect(mnuShowHints, &QAction::triggered, this, [this] { actShowHintsExecute(); });
    connect(cboScadaGroups, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TntPopupMenu1->popup(cboScadaGroups->mapToGlobal(at)); });
}

// Creates the grid with its fixed, name, sample and average columns and ties it to
// SelectedEntries. The columns that depend on the server follow in AddServerColumns once a session
// is known.
void TwizNewExportForm::BuildGrid()
{
    ownGrid = std::make_unique<TBrakvelListGrid>(nullptr);
    Grid = ownGrid.get();
    GridHost = new BrakvelControls::TBrakvelUIHost(panGrid, Grid);
    GridHost->setObjectName(QStringLiteral("hostGrid"));
    ownGridHost = GridHost;
    auto* layout = new QVBoxLayout(panGrid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GridHost);
    Grid->DefaultRowHeight = static_cast<std::int16_t>(G_TextHeight8 + 4);
    Grid->SetColCount(2);
    Grid->SetFixedCols(1);
    // The header row is tall because the value columns write their captions vertically in a width
    // of 16 pixels.
    Grid->SetRowHeight(0, HeaderHeight);
    ui::TGridOptions options = Grid->GridOptions;
    for (ui::TGridOption option : {ui::goRangeSelect, ui::goRowMoving, ui::goTabs, ui::goThumbTracking})
        options.Include(option);
    Grid->SetOptions(options);
    TBrakvelColumn* fixed = Grid->Columns().GetItem(0);
    fixed->ColumnID = FixedColumnID;
    fixed->SetCaption(QStringLiteral(" "));
    fixed->SetWidth(12);
    TBrakvelColumn* name = Grid->Columns().GetItem(1);
    name->ColumnID = NameColumnID;
    name->TextID = NameColumnTextID;
    // With panGrid 224 wide the name column starts at 170. Each AddValueColumn call takes 16 from
    // it, so the two below leave 138 and the total width of the columns stays at 182.
    name->SetWidth(panGrid->width() - 54);
    AddValueColumn(ValueColumnBase + ckSample, KindTextIDs[ckSample]);
    AddValueColumn(ValueColumnBase + ckAvg, KindTextIDs[ckAvg]);
    // Columns with a text ID get their caption from the core texts; the fixed column has its blank
    // caption already and is passed over.
    for (int i = 0; i < Grid->ColCount(); ++i)
        if (TBrakvelColumn* column = Grid->Columns().GetItem(i); column->TextID != 0)
            column->SetCaption(CoreText(column->TextID));
    Grid->PopupMenu = TntPopupMenu1;
    Grid->OnCheckboxToggle = bkv::controls::grids::TCheckboxToggleEvent(this, &TwizNewExportForm::GridCheckboxToggle);
    Grid->OnCanBoundEdit = bkv::controls::grids::TCanBoundEditEvent(this, &TwizNewExportForm::GridCanBoundEdit);
    Grid->OnDblClick = rtl::TNotifyEvent(this, &TwizNewExportForm::GridDblClick);
    Grid->OnGetBoundText = bkv::controls::grids::TGetBoundTextEvent2(this, &TwizNewExportForm::GridGetBoundText);
    Grid->OnGetHintText = bkv::controls::grids::TGetTextEvent(this, &TwizNewExportForm::GridGetHintText);
    Grid->OnRowMoved = bkv::controls::grids::TCheckboxToggleEvent(this, &TwizNewExportForm::GridRowMoved);
    // The grid works on this vector itself, whose items come back as the void pointers in
    // GridGetBoundText. Code that adds or removes entries has to call RefreshGrid so that the row
    // count follows.
    Grid->SetRowList(&SelectedEntries);
    RefreshGrid();
}

// Appends a vertical check-box column and pays for its width out of the name column, so the grid
// does not grow wider. The caption is not set here: the caller does that from TextID after adding
// its columns.
void TwizNewExportForm::AddValueColumn(std::int32_t columnID, std::int32_t textID)
{
    const int index = Grid->ColCount();
    Grid->SetColCount(index + 1);
    TBrakvelColumn* name = Grid->Columns().GetItem(1);
    name->SetWidth(name->Width() - ValueColumnWidth);
    TBrakvelColumn* column = Grid->Columns().GetItem(index);
    column->SetWidth(ValueColumnWidth);
    column->EditStyle = bkv::controls::grids::esCheckBox;
    column->SetDirectionVertical(true);
    column->ColumnID = columnID;
    column->TextID = textID;
}

void TwizNewExportForm::AddServerColumns()
{
    // Once a call has added columns, a later SetClient does not add them a second time.
    if (columnsAdded > 0 || !Session)
        return;
    const std::int32_t before = Grid->ColCount();
    // The sum column is offered only up to protocol 140.
    if (Session->ServerInfo.ProtocolVersion <= 140)
        AddValueColumn(ValueColumnBase + ckSum, KindTextIDs[ckSum]);
    TScadaClientLogging* logging = Session->GetLoggingClient();
    // GetSupport is compared with the feature asked for, and the minimum and maximum columns
    // appear only if it is confirmed. SetClient shows panExportDef on the same test.
    if (logging && logging->GetSupport(MinMaxFeature) == MinMaxFeature) {
        AddValueColumn(ValueColumnBase + ckMin, KindTextIDs[ckMin]);
        AddValueColumn(ValueColumnBase + ckMax, KindTextIDs[ckMax]);
        if (Session->GetAccessLevel() == PointsLevel)
            AddValueColumn(ValueColumnBase + ckPtsAsIs, KindTextIDs[ckPtsAsIs]);
    }
    columnsAdded = Grid->ColCount() - before;
    TBrakvelColumn* name = Grid->Columns().GetItem(1);
    // Moves 8 pixels from the name column to the last one. With only minimum and maximum added,
    // the name column goes from 138 to 106 and then to 98, and the last column becomes 24 wide.
    name->SetWidth(name->Width() - 8);
    TBrakvelColumn* last = Grid->Columns().GetItem(Grid->ColCount() - 1);
    last->SetWidth(last->Width() + 8);
    for (int i = 0; i < Grid->ColCount(); ++i)
        if (TBrakvelColumn* column = Grid->Columns().GetItem(i); column->TextID != 0)
            column->SetCaption(CoreText(column->TextID));
}

// ---- the server and its terminals ----

void TwizNewExportForm::SetClient(TVuskClient* session)
{
    // The form and the picker both need the session before the terminals are filled in. With a
    // null session panExportDef is hidden and AddServerColumns returns at once.
    Session = session;
    Picker->Session = session;
    if (Picker->FillTerminals(lstTerminals) > 0)
        Picker->TakeInitialTerminal(lstTerminals);
    TScadaClientLogging* logging = session ? session->GetLoggingClient() : nullptr;
    panExportDef->setVisible(logging && logging->GetSupport(MinMaxFeature) == MinMaxFeature);
    AddServerColumns();
}

void TwizNewExportForm::lstTerminalsClick()
{
    Picker->TakeListTerminal(lstTerminals);
}

void TwizNewExportForm::ClearParameterList()
{
    // The list items point to entries that the available vector owns, so the items go first; the
    // other order would leave them pointing to freed entries for a moment.
    lstParameters->Items().Clear();
    available.clear();
}

void TwizNewExportForm::FillGroupCombo()
{
    OfferGroupChoices(Picker->TerminalGroups());
}

void TwizNewExportForm::OfferGroupChoices(const std::vector<TScadaGroupItem*>& terminalGroups)
{
    // The list is emptied before the new choices are offered, so parameters of the previous
    // terminal do not stay behind when Offer returns false.
    ClearParameterList();
    if (groupChoices->Offer(*Picker, terminalGroups, RangeSize))
        cboScadaGroupsClick();
}

bool TwizNewExportForm::IsParameterChosen(const TScadaGroupItem* group, std::uint32_t parID) const
{
    for (void* item : SelectedEntries) {
        const auto* entry = static_cast<const TExpParEntry*>(item);
        // A parameter counts as chosen per group: the same ParID under another group does not
        // match, nor does an entry without a parameter definition.
        if (entry->Group == group && entry->ParDef && entry->ParDef->ParID == parID)
            return true;
    }
    return false;
}

// A parameter of a range stays on offer until each group of the range has it. If two of three
// groups have it, it is still listed, and adding it creates an entry for the third group only.
bool TwizNewExportForm::IsChosenForWholeRange(const TWizardGroupChoice& choice, std::uint32_t parID) const
{
    const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(choice);
    return std::all_of(groups.begin(), groups.end(),
                       [&](const TScadaGroupItem* group) { return IsParameterChosen(group, parID); });
}

// Rebuilds the list of offered parameters for the current choice, leaving out those already
// chosen. Without a current choice the list stays as it is.
void TwizNewExportForm::cboScadaGroupsClick()
{
    const TWizardGroupChoice* choice = groupChoices->Current();
    if (!choice)
        return;
    const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(*choice);
    rtl::TStringList& items = lstParameters->Items();
    items.BeginUpdate();
    ClearParameterList();
    // For a range, the first group stands for all of them: its definitions and read rights decide
    // what is offered.
    TScadaGroupItem* group = groups.empty() ? nullptr : groups.front();
    std::vector<const TDefParameter*> readable;
    for (int i = 0; group && group->DefParameters && i < group->DefParameters->Count(); ++i)
        if (const TDefParameter* parameter = group->DefParameters->Item(i); Picker->CanRead(group, parameter))
            readable.push_back(parameter);
    std::stable_sort(readable.begin(), readable.end(), wizard::ParameterBefore);
    // The order was made above with ParameterBefore, where equal parameters keep their original
    // order; the list's own sorting would undo it.
    lstParameters->SetSorted(false);
    std::int32_t number = 0;
    for (const TDefParameter* parameter : readable) {
        // A choice with a Group is a single group; one without is a range and needs the check over
        // all its groups.
        if (choice->Group ? IsParameterChosen(group, parameter->ParID) : IsChosenForWholeRange(*choice, parameter->ParID))
            continue;
        auto entry = std::make_unique<TExpParEntry>();
        entry->Number = ++number;
        entry->ParDef = parameter;
        entry->Group = group;
        // The item holds a plain pointer while the available vector owns the entry, so the entry
        // must be kept there as long as the item exists.
        items.AddObject(ParameterCaption(parameter), entry.get());
        available.push_back(std::move(entry));
    }
    items.EndUpdate();
}

// ---- choosing ----

void TwizNewExportForm::AddParameterEntries(int index)
{
    const TWizardGroupChoice* choice = groupChoices->Current();
    const auto* offered = static_cast<const TExpParEntry*>(lstParameters->Items().Objects(index));
    if (!choice || !offered || !offered->ParDef)
        return;
    auto add = [this](const TDefParameter* parameter, TScadaGroupItem* group) {
        auto* entry = new TExpParEntry;
        entry->ParDef = parameter;
        entry->Group = group;
        // A newly chosen parameter starts with only the sample column ticked.
        entry->Flags = ExpKindBit(ckSample);
        SelectedEntries.push_back(entry);
    };
    if (choice->Group) {
        add(offered->ParDef, offered->Group);
        return;
    }
    // One offered parameter becomes an entry per group of the range, all using the definition
    // taken from the first group. Groups that already have the parameter are skipped to avoid
    // duplicates.
    for (TScadaGroupItem* group : groupChoices->GroupsOf(*choice))
        if (!IsParameterChosen(group, offered->ParDef->ParID))
            add(offered->ParDef, group);
}

void TwizNewExportForm::actAddParameterExecute()
{
    if (!groupChoices->Current())
        return;
    rtl::TStringList& items = lstParameters->Items();
    // The indexes are only collected here: deleting inside the loop would shift the items still to
    // be looked at.
    std::vector<int> added;
    for (int i = 0; i < items.Count(); ++i)
        if (lstParameters->Selected(i)) {
            AddParameterEntries(i);
            added.push_back(i);
        }
    if (added.empty())
        return;
    items.BeginUpdate();
    // Deletes from the bottom up so that the remaining indexes stay valid. The item goes before
    // the entry it points to is freed.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        auto* entry = static_cast<TExpParEntry*>(items.Objects(*it));
        items.Delete(*it);
        std::erase_if(available, [entry](const std::unique_ptr<TExpParEntry>& held) { return held.get() == entry; });
    }
    items.EndUpdate();
    RefreshGrid();
    // Puts the selection where the first removed item was, or on the last item if the list is now
    // shorter: after taking 3 and 4 out of five items, index 2 is selected. This allows adding
    // several in a row.
    if (items.Count() > 0)
        lstParameters->SetItemIndex(std::min(added.front(), items.Count() - 1));
}

void TwizNewExportForm::actAddAllParametersExecute()
{
    if (!groupChoices->Current())
        return;
    // Selecting the items and using the normal add keeps the rules for ranges and the clean-up the
    // same for both buttons.
    for (int i = 0; i < lstParameters->Items().Count(); ++i)
        lstParameters->SetSelected(i, true);
    actAddParameterExecute();
}

// Takes one entry out of the selection and settles who owns it: the available vector if its group
// is the one shown, otherwise it is deleted.
void TwizNewExportForm::RemoveChosenEntry(int index)
{
    TExpParEntry* entry = Entry(index);
    if (!entry)
        return;
    // Only the pointer leaves the vector here; the entry itself is still needed below.
    SelectedEntries.erase(SelectedEntries.begin() + index);
    const TWizardGroupChoice* choice = groupChoices->Current();
    TScadaGroupItem* shown = nullptr;
    if (choice) {
        const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(*choice);
        shown = groups.empty() ? nullptr : groups.front();
    }
    // The same object goes back on offer, without sorting the list again; the next
    // cboScadaGroupsClick restores the order. Its old ticks do not matter, because adding it again
    // creates a new entry.
    if (shown && entry->Group == shown && entry->ParDef) {
        lstParameters->Items().AddObject(ParameterCaption(entry->ParDef), entry);
        available.emplace_back(entry);
    } else {
        // Its group is not on display, so there is no list to return it to. When that group is
        // chosen later, cboScadaGroupsClick offers the parameter again, since it is no longer
        // selected.
        delete entry;
    }
    RefreshGrid();
}

int TwizNewExportForm::FirstSelectedDataRow() const
{
    const int cells = Grid->SelectionCellCount();
    // Grid rows include the fixed header rows, so these are subtracted. The upper limit also rules
    // out the blank row that RefreshGrid keeps when nothing is chosen; -1 means no entry is
    // selected.
    for (int n = 0; n < cells; ++n)
        if (const int row = Grid->GetSelectionCell(n).Y - Grid->FixedRows; row >= 0 && row < EntryCount())
            return row;
    return -1;
}

void TwizNewExportForm::actDelParameterExecute()
{
    // Several selected cells can lie in one row; the set keeps each row once and in ascending
    // order.
    std::set<int> rows;
    const int cells = Grid->SelectionCellCount();
    for (int n = 0; n < cells; ++n)
        if (const int row = Grid->GetSelectionCell(n).Y - Grid->FixedRows; row >= 0)
            rows.insert(row);
    // Goes from the highest row down, because removing an entry moves those after it: with rows 1
    // and 3, removing 1 first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        RemoveChosenEntry(*it);
    RefreshGrid();
}

void TwizNewExportForm::actDelAllParametersExecute()
{
    for (int i = EntryCount() - 1; i >= 0; --i)
        RemoveChosenEntry(i);
    RefreshGrid();
}

// Moves stop at either end; the current row follows the moved entry.
void TwizNewExportForm::MoveEntry(int step)
{
    const int from = FirstSelectedDataRow();
    const int to = from + step;
    // Without a selected row from is -1, and a step down would make to 0, which looks valid; from
    // therefore needs its own check.
    if (from < 0 || to < 0 || to >= EntryCount())
        return;
    std::swap(SelectedEntries[static_cast<std::size_t>(from)], SelectedEntries[static_cast<std::size_t>(to)]);
    // The selection has to move with the entry, or the next click would move its neighbour. The
    // column is kept, but not left of the first column that is not fixed.
    Grid->FocusCell(std::max(Grid->Col, Grid->FixedCols()), to + Grid->FixedRows, true, true);
    RefreshGrid();
}

void TwizNewExportForm::actMoveUpExecute()
{
    MoveEntry(-1);
}

void TwizNewExportForm::actMoveDownExecute()
{
    MoveEntry(1);
}

void TwizNewExportForm::UpdateActions()
{
    if (!ownSheet)
        return; // freed with the host's page control
    TakeStoredName();
    // The same row that MoveEntry would use decides about the arrows: with three entries, row 0
    // disables up and row 2 disables down.
    const int current = FirstSelectedDataRow();
    cmdAddParameter->setEnabled(lstParameters->GetItemIndex() >= 0);
    cmdRemParameter->setEnabled(!SelectedEntries.empty());
    cmdRemAllParameters->setEnabled(!SelectedEntries.empty());
    VuskButton1->setEnabled(current > 0);
    VuskButton2->setEnabled(current >= 0 && current < EntryCount() - 1);
}

void TwizNewExportForm::RefreshGrid()
{
    // Keeps one data row even without entries, so the grid shows a blank line under its header.
    // Handlers must therefore expect a row that has no entry.
    Grid->SetRowCount(Grid->FixedRows + std::max(1, EntryCount()));
    Grid->Invalidate();
}

// ---- the grid ----

void TwizNewExportForm::GridCheckboxToggle(rtl::TObject*, int col, int row)
{
    TExpParEntry* entry = Entry(row - Grid->FixedRows);
    const TBrakvelColumn* column = Grid->GetColumn(col);
    if (!entry || !column)
        return;
    // The name column, with ID 2, gives -8 here and is turned away by the range check, as is any
    // other column that stands for no kind.
    const int kind = column->ColumnID - ValueColumnBase;
    if (kind < 0 || kind >= ExpColumnKindCount)
        return;
    // Points as they are and the other kinds exclude each other. Ticking points on an entry with
    // sample and average leaves only points; ticking average after that clears points again.
    // Clearing a tick touches just that kind, so an entry may end up with none.
    if (entry->Has(kind))
        entry->Flags &= static_cast<std::uint8_t>(~ExpKindBit(kind));
    else if (kind == ckPtsAsIs)
        entry->Flags = ExpKindBit(ckPtsAsIs);
    else
        entry->Flags = static_cast<std::uint8_t>((entry->Flags | ExpKindBit(kind)) & ~ExpKindBit(ckPtsAsIs));
    Grid->InvalidateRow(row);
}

void TwizNewExportForm::GridCanBoundEdit(rtl::TObject*, TBrakvelColumn* column, void*, bool& allow)
{
    const std::uint16_t protocol = Session ? Session->ServerInfo.ProtocolVersion : 0;
    // The check boxes are locked for protocols 141 to 145, both included; 140 and 146 allow them.
    // Without a session the protocol counts as 0, which allows them too.
    allow = column && column->ColumnID >= ValueColumnBase && !(protocol >= 141 && protocol <= 145);
}

QString TwizNewExportForm::EntryName(const TExpParEntry* entry) const
{
    // Question marks stand in for a missing group or parameter, so the entry still has a readable
    // name.
    const QString group = entry->Group ? entry->Group->GetCaption() : QStringLiteral("??");
    const QString parameter = entry->ParDef ? ParameterCaption(entry->ParDef) : QStringLiteral("???");
    return group + Separator + parameter;
}

void TwizNewExportForm::GridGetBoundText(rtl::TObject*, TBrakvelColumn* column, void* item, QString& value,
                                         std::uint32_t&)
{
    const auto* entry = static_cast<const TExpParEntry*>(item);
    // The blank row kept by RefreshGrid has no item, so its cells are cleared like the fixed
    // column.
    if (!column || !entry || column->ColumnID == FixedColumnID)
        value.clear();
    else if (column->ColumnID == NameColumnID)
        value = EntryName(entry);
    else
        value = entry->Has(column->ColumnID - ValueColumnBase) ? QStringLiteral("1") : QStringLiteral("0");
}

void TwizNewExportForm::GridGetHintText(rtl::TObject*, int, int row, QString& value)
{
    const TExpParEntry* entry = Entry(row - Grid->FixedRows);
    // The hint is the full name whichever column the mouse is over, as the name column is often
    // too narrow for it.
    value = HintsOn && entry ? EntryName(entry) : QString();
}

void TwizNewExportForm::GridDblClick(rtl::TObject*)
{
    // Works on the selected rows, like the remove button.
    actDelParameterExecute();
}

void TwizNewExportForm::GridRowMoved(rtl::TObject*, int from, int to)
{
    from -= Grid->FixedRows;
    to -= Grid->FixedRows;
    if (from < 0 || to < 0 || from >= EntryCount() || to >= EntryCount())
        return;
    void* entry = SelectedEntries[static_cast<std::size_t>(from)];
    SelectedEntries.erase(SelectedEntries.begin() + from);
    // The target index is where the entry ends up, also after the removal: moving A from 0 to 2 in
    // A, B, C, D gives B, C, A, D. The largest target, the old last index, equals the shortened
    // length and inserts at the end.
    SelectedEntries.insert(SelectedEntries.begin() + to, entry);
    // The number of entries is unchanged, so a repaint is enough.
    Grid->Invalidate();
}

// ---- the menu ----

void TwizNewExportForm::mnuShowAllComponentsClick()
{
    ShowAllComponents = !ShowAllComponents;
    // The picker keeps its own copy of the setting, which must be current before FillGroupCombo
    // asks it for the groups. The global value keeps the choice outside this page.
    Picker->ShowAllComponents = ShowAllComponents;
    SetGlobalValue(AllComponentsValue, rtl::Variant(ShowAllComponents));
    FillGroupCombo();
}

void TwizNewExportForm::actShowHintsExecute()
{
    // The main form is told to switch as well; if there is none, the hints of this page still
    // change.
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(ToggleHintsMessage, 0, 0);
    HintsOn = !HintsOn;
    mnuShowHints->setChecked(HintsOn);
}

// ---- keys and double clicks ----

bool TwizNewExportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == lstParameters) {
            actAddParameterExecute();
            // Returning true ends the key press here, so the list box does not handle Enter as
            // well.
            return true;
        }
        if (enter && watched == cboScadaGroups && groupChoices->Current()) {
            const TWizardGroupChoice* choice = groupChoices->Current();
            cboScadaGroups->SetDroppedDown(false);
            // Enter closes the drop-down and writes the group's caption into the box; a range has
            // no single group, so its text is emptied.
            cboScadaGroups->SetText(choice->Group ? choice->Group->GetCaption() : QString());
            return true;
        }
    }
    // The double click is passed on after the parameters are added, unlike Enter, which stops
    // above.
    if (event->type() == QEvent::MouseButtonDblClick && watched == lstParameters->viewport())
        actAddParameterExecute();
    return ScopeEventFilter(watched, event) || TWizardPage::eventFilter(watched, event);
}
