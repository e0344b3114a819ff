// The table's context menu: the designed items, adjusted to the clicked cell, its row and group and
// the user's levels, with the items made for one popup (hidden parameters, segment functions, the
// implementation's commands and the alarm configuration) taken out again afterwards.
#include "views/table/FrameViewTable2.h"

#include "app/core/AlarmConfigMenuHook.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/VuskCore.h"
#include "controls/GridVariants.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplMenuItem.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefParameter.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

using namespace bkv::controls::grids;

namespace {

// Builds the table's context menu once and reshapes it each time it is asked for. CreateGridPopup
// makes the designed items and binds their handlers. GridContextPopup classifies the clicked cell,
// sets what is visible and enabled, fills the shared FCellCache, lets helpers add items for this
// one popup, runs the menu and then calls RemoveRuntimeItems. The helpers read what earlier steps
// left in FCellCache, FActiveGrid and the items' visibility, so their order matters. SubGridFreed
// drops the pointers to a dying sub-grid, which is how GridContextPopup learns after the menu
// closes that its grid is gone.
constexpr std::int32_t ChangeLevel = 10;
constexpr std::int32_t ResetLevel = 30;
constexpr std::int32_t ProtectedLevel = 50;
constexpr std::int32_t DebugAccessLevel = 30;
constexpr std::int32_t OpenParentTextID = 2450;
constexpr std::int32_t ImplementationMenuTextID = 3403;
constexpr std::uint32_t ProtectedOption = 0x01;
constexpr std::int32_t ShowColorsTextID = 99101;

// The name serves both as object name and as first caption. A tag of 0 is not stored; a reader
// still gets 0, because an unset Qt property converts to 0 with toInt.
QAction* NewItem(QMenu* menu, const char* name, std::int32_t tag)
{
    QAction* item = menu->addAction(QLatin1String(name));
    item->setObjectName(QLatin1String(name));
    if (tag != 0)
        item->setProperty("Tag", tag);
    return item;
}

// The tag goes on the menu's action rather than on the menu, because that action is the entry the
// parent menu holds.
QMenu* NewSubMenu(QMenu* menu, const char* name, std::int32_t tag)
{
    QMenu* sub = menu->addMenu(QLatin1String(name));
    sub->setObjectName(QLatin1String(name));
    sub->menuAction()->setObjectName(QLatin1String(name));
    if (tag != 0)
        sub->menuAction()->setProperty("Tag", tag);
    return sub;
}

void Show(QAction* item, bool visible)
{
    item->setVisible(visible);
}

// Hides or shows the entry in the parent menu. Calling setVisible on the QMenu itself would open
// or close it as a window instead.
void Show(QMenu* menu, bool visible)
{
    menu->menuAction()->setVisible(visible);
}

// Reads the item's own flag as the last Show left it. GridContextPopup builds later rules on
// earlier ones this way, so a rule that reads Shown must stay below the one that sets it.
bool Shown(const QAction* item)
{
    return item->isVisible();
}

// With 2 fixed columns and 5 in all, columns 2 to 4 pass. A grid with nothing beyond its fixed
// columns passes none, which keeps the callers from moving the current cell there.
bool InDataColumns(const TBrakvelCustomGrid* grid, int col)
{
    return col >= grid->FixedCols() && col < grid->ColCount();
}

bool InDataRows(const TBrakvelCustomGrid* grid, int row)
{
    return row >= grid->FixedRows && row < grid->RowCount();
}

} // namespace

// Must run before the first GridContextPopup, which uses the items unchecked. Four open commands
// exist twice: the items ending in 2 sit in mnuSubOpen, their twins ending in 1 at the top level,
// and the popup decides by the number of commands that apply which of the two the user sees.
void TFrameViewTable2::CreateGridPopup()
{
    mnuGridPopup = new QMenu(this);
    mnuGridPopup->setObjectName(QStringLiteral("mnuGridPopup"));
    QMenu* m = mnuGridPopup;
    mnuSetupGroup = NewItem(m, "mnuSetupGroup", 2412);
    mnuSubOpen = NewSubMenu(m, "mnuSubOpen", 2457);
    mnuToParentSG2 = NewItem(mnuSubOpen, "mnuToParentSG2", 2451);
    mnuToGrpsWithThisGeneric2 = NewItem(mnuSubOpen, "mnuToGrpsWithThisGeneric2", 2452);
    mnuToChildSG2 = NewItem(mnuSubOpen, "mnuToChildSG2", 2458);
    mnuToZuzudEdirDetails2 = NewItem(mnuSubOpen, "mnuToZuzudEdirDetails2", 2442);
    mnuToGrpsWithThisGeneric1PerSF = NewSubMenu(m, "mnuToGrpsWithThisGeneric1PerSF", 2452);
    // Has to stay the first entry of this submenu: RemoveRuntimeItems keeps index 0 and deletes
    // everything behind it, so a designed item added after this one would be lost after the first
    // popup.
    mnuOpenSF_ALL = NewItem(mnuToGrpsWithThisGeneric1PerSF, "mnuOpenSF_ALL", 0);
    mnuToParentSG1 = NewItem(m, "mnuToParentSG1", 2451);
    mnuToGrpsWithThisGeneric1 = NewItem(m, "mnuToGrpsWithThisGeneric1", 2452);
    mnuToChildSG1 = NewItem(m, "mnuToChildSG1", 2458);
    mnuToZuzudEdirDetails1 = NewItem(m, "mnuToZuzudEdirDetails1", 2442);
    mnuEditParams = NewItem(m, "mnuEditParams", 2413);
    mnuEditStrategy = NewItem(m, "mnuEditStrategy", 2447);
    mnuShowStrategy = NewItem(m, "mnuShowStrategy", 2477);
    m->addSeparator()->setObjectName(QStringLiteral("N5"));
    mnuDeleteParameter2 = NewItem(m, "mnuDeleteParameter2", 2406);
    mnuShowDeletedPar = NewSubMenu(m, "mnuShowDeletedPar", 2464);
    mnuDeleteAllParameters = NewItem(m, "mnuDeleteAllParameters", 2439);
    mnuDeleteGroup2 = NewItem(m, "mnuDeleteGroup2", 2405);
    m->addSeparator()->setObjectName(QStringLiteral("N1"));
    mnuParameterbeheer1 = NewItem(m, "mnuParameterbeheer1", 2404);
    mnuChangeParLevel = NewItem(m, "mnuChangeParLevel", 2473);
    mnuDefaultSort = NewItem(m, "mnuDefaultSort", 2456);
    mnuShowGroupNo2 = NewItem(m, "mnuShowGroupNo2", 2411);
    mnuCloseAllButThis = NewItem(m, "mnuCloseAllButThis", 2476);
    mnuExpandAll = NewItem(m, "mnuExpandAll", 2462);
    mnuSaveTable = NewItem(m, "mnuSaveTable", 2461);
    mnuSaveAsImageToClipboard = NewItem(m, "mnuSaveAsImageToClipboard", 24);
    m->addSeparator()->setObjectName(QStringLiteral("N3"));
    mnuChangeFormCaption = NewItem(m, "mnuChangeFormCaption", 2466);
    mnuSubInjection1 = NewSubMenu(m, "mnuSubInjection1", 0);
    mnuScadaApp = NewSubMenu(m, "mnuScadaApp", 0);
    mnuScadaApp->setTitle(QStringLiteral("ScadaApp menu"));
    Show(mnuScadaApp, false);
    mnuShowColors = NewItem(m, "mnuShowColors", ShowColorsTextID);
    mnuShowColors->setText(CoreText(ShowColorsTextID));
    mnuShowColors->setCheckable(true);
    mnuShowDebugPanel = NewItem(m, "mnuShowDebugPanel", 2408);
    mnuGenGraph1 = NewItem(m, "mnuGenGraph1", 2418);
    m->addSeparator()->setObjectName(QStringLiteral("N4"));
    mnuShowGroupNo2->setCheckable(true);

    // The frame is the context object, so the connections end with it. The handlers read members
    // such as FActiveGrid when an item is chosen, not when the menu is built.
    auto on = [this](QAction* item, auto handler) { QObject::connect(item, &QAction::triggered, this, handler); };
    on(mnuSetupGroup, [this] { actSetupGroupExecute(); });
    on(mnuShowGroupNo2, [this] { actShowGroupNoExecute(); });
    on(mnuParameterbeheer1, [this] { mnuParametersbeheer1Click(); });
    on(mnuEditParams, [this] { actEditParameterExecute(); });
    on(mnuDeleteParameter2, [this] { mnuDeleteParameter2Click(); });
    on(mnuDeleteAllParameters, [this] { mnuDeleteAllParametersClick(); });
    on(mnuDeleteGroup2, [this] { mnuDeleteGroup2Click(); });
    on(mnuChangeParLevel, [this] { mnuChangeParLevelClick(); });
    on(mnuDefaultSort, [this] { mnuDefaultSortClick(); });
    on(mnuCloseAllButThis, [this] { mnuCloseAllButThisClick(); });
    on(mnuExpandAll, [this] { mnuExpandAllClick(); });
    on(mnuSaveTable, [this] { SaveTableAs(true); });
    on(mnuChangeFormCaption, [this] { ChangeFormName(); });
    on(mnuShowColors, [this] { mnuShowColorsClick(); });
    on(mnuGenGraph1, [this] { actGenGraphExecute(); });
    on(mnuSaveAsImageToClipboard, [this] { actSaveAsImageToClipboardExecute(); });
    on(mnuShowDebugPanel, [this] { actShowDebugPanelExecute(); });
    for (QAction* item : {mnuToParentSG1, mnuToParentSG2})
        on(item, [this] { mnuToParentSG1Click(); });
    for (QAction* item : {mnuToChildSG1, mnuToChildSG2})
        on(item, [this] { ShowNewTableChildSG(ClickedGroup()); });
    for (QAction* item : {mnuToGrpsWithThisGeneric1, mnuToGrpsWithThisGeneric2})
        on(item, [this] { ShowNewTableSGWithThisSG(ClickedGroup(), 0); });
    on(mnuOpenSF_ALL, [this] { mnuOpenPerSFClick(mnuOpenSF_ALL); });
    for (QAction* item : {mnuToZuzudEdirDetails1, mnuToZuzudEdirDetails2})
        on(item, [this] { mnuToZuzudEdirDetails1Click(); });
    for (QAction* item : {mnuEditStrategy, mnuShowStrategy})
        on(item, [this] { mnuEditStrategyClick(FActiveGrid); });
    // aboutToShow is emitted from within exec, so UpdateViewToggles runs after GridContextPopup
    // has settled which items are visible.
    QObject::connect(mnuGridPopup, &QMenu::aboutToShow, this, [this] { UpdateViewToggles(); });
}

// Returns one area flag, joined by caSelected for a selected data cell, or 0 for no cell and for
// fixed rows below the first. With 2 fixed columns and 2 fixed rows, (0,0) is the corner, (3,0) a
// column header, (0,4) a row header, (3,1) gives 0 and (3,4) is data.
int TFrameViewTable2::ClassifyCell(const TBrakvelCustomGrid* grid, int col, int row) const
{
    if (!grid || col < 0 || row < 0)
        return 0;
    const bool fixedCol = col < grid->FixedCols();
    const bool fixedRow = row < grid->FixedRows;
    // Tested before the others: a cell fixed both ways would otherwise come out as a row header.
    if (fixedCol && fixedRow)
        return caCorner;
    if (row == 0 && !fixedCol)
        return caColumnHeader;
    if (fixedCol)
        return caRowHeader;
    if (fixedRow)
        return 0;
    return grid->IsCellSelected(col, row) ? caData | caSelected : caData;
}

// Finds the record in FRowList behind a grid row. Fixed rows, and grids that are neither the main
// grid nor a sub-grid, have none and give null, which the callers must expect.
TGridRowInfo* TFrameViewTable2::PopupRowRecord(const TBrakvelCustomGrid* grid, int row) const
{
    if (!grid || row < grid->FixedRows)
        return nullptr;
    if (grid == FGrid)
        return FRowList->GetRow(row - FGrid->FixedRows);
    const auto* subGrid = dynamic_cast<const TTableSubGrid*>(grid);
    if (!subGrid)
        return nullptr;
    // A sub-grid's records follow its owner row in FRowList, so its row number counts on from the
    // owner: with the owner at index 4, row 1 is record 5. An owner that is not in the list gives
    // null.
    const int owner = FRowList->IndexOf(subGrid->OwnerRow);
    return owner < 0 ? nullptr : FRowList->GetRow(owner + row);
}

// Runs one popup from start to end. The call to exec blocks until the menu closes, so the code
// after it already sees the effects of the chosen command. The mouse position is relative to the
// grid.
void TFrameViewTable2::GridContextPopup(rtl::TObject* sender, QPoint& mousePos, int col, int row, bool& handled)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    // Set ahead of the early returns, so the event counts as handled even when no menu appears.
    handled = true;
    if (!grid || !FViewInfo)
        return;
    // Set even when no menu follows, because the strategy commands, ApplyImplementationRules and
    // the debug panel all work on FActiveGrid.
    FActiveGrid = grid;
    if (FViewInfo->GroupsList->Count() == 0)
        return;
    TGridRowInfo* rowRecord = PopupRowRecord(grid, row);
    // A main-grid cell a sub-grid covers: the sub-grid shows its own menu.
    if (grid == FGrid && col >= FGrid->FixedCols() && rowRecord &&
        GetRowSubGrid(rowRecord, FGrid->Col - FGrid->FixedCols()))
        return;
    // Remembers the current data cell before a header click below can move it. A position in the
    // fixed area is not taken over, so FPopupCol and FPopupRow keep their last data position for
    // the restore after exec.
    if (grid->Col >= grid->FixedCols())
        FPopupCol = grid->Col;
    if (grid->Row >= grid->FixedRows)
        FPopupRow = grid->Row;
    const int flags = ClassifyCell(grid, col, row);
    const std::int32_t level = SessionLevel();
    const std::int32_t access = Session() ? Session()->GetAccessLevel() : 0;
    const bool fixedCell = col < grid->FixedCols() || row < grid->FixedRows;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    TFormsRecord* form = FormRecord();

    Show(mnuShowGroupNo2, (flags & caColumnHeader) != 0);
    Show(mnuSetupGroup, level >= ChangeLevel && Shown(mnuShowGroupNo2));
    // Deleting a group column only from the main grid: a sub-grid's header column is an instance,
    // not a column of the form.
    Show(mnuDeleteGroup2, Shown(mnuSetupGroup) && grid == FGrid);
    const bool deletable = level >= ChangeLevel && (flags & caRowHeader) && rowRecord && rowRecord->Kind != rkGroup;
    Show(mnuDeleteParameter2, deletable);
    mnuDeleteParameter2->setEnabled(deletable);
    // deletable has to come first: it is true only with a row record, which guards the read of its
    // Kind at the end.
    Show(mnuDeleteAllParameters, deletable && !pars.Detached && level >= ResetLevel && rowRecord->Kind == rkPPF);
    Show(mnuChangeParLevel, false);
    Show(mnuShowDeletedPar, false);
    AddHiddenParameterItems(rowRecord);
    Show(mnuGenGraph1, (flags & caData) != 0);
    Show(mnuEditParams, level >= ChangeLevel && Shown(mnuGenGraph1));
    Show(mnuParameterbeheer1, Shown(mnuEditParams));
    Show(mnuCloseAllButThis, !FNoCloseOthers);
    // One collapsed row that can be expanded is enough, so the scan stops at the first it meets.
    bool expandable = false;
    for (int i = FRowList->Count() - 1; i >= 0 && !expandable; --i) {
        const TGridRowInfo* r = FRowList->GetRow(i);
        expandable = r->ExpandKind == 1 && !r->Expanded;
    }
    Show(mnuExpandAll, expandable);
    Show(mnuSaveTable, level >= ChangeLevel && form && form->ID == 0);
    Show(mnuChangeFormCaption, false);
    if (level >= ChangeLevel && form) {
        const QString caption = form->Properties.Values(QStringLiteral("Caption"));
        // FScratchStrings is shared. This overwrites the hidden parameter list that
        // AddHiddenParameterItems split a moment ago, so the items made from that list carry what
        // identifies them as properties.
        FScratchStrings = SplitCommaText(caption);
        if (!FScratchStrings.isEmpty()) {
            // The name itself: a quoted caption holds it as its one item, a plain one is the name
            // (its comma text would split a name at its blanks and quote it again at every rename).
            txtName->setText(caption.startsWith(QLatin1Char('"')) ? FScratchStrings.first() : caption);
            Show(mnuChangeFormCaption, true);
        }
    }
    Show(mnuShowDebugPanel, access >= DebugAccessLevel);
    // ApplyGroupRules is skipped outside data cells and only ever turns the parent and child items
    // on, so without this reset items from an earlier popup would still be there.
    for (QAction* item : {mnuToParentSG1, mnuToParentSG2, mnuToGrpsWithThisGeneric1, mnuToGrpsWithThisGeneric2,
                          mnuToChildSG1, mnuToChildSG2})
        Show(item, false);
    Show(mnuToGrpsWithThisGeneric1PerSF, false);
    Show(mnuShowColors, false);

    GetCellInfo(FActiveGrid, col, row, FCellCache);
    // Stays null on header cells and on rows that carry no parameter. ApplyImplementationRules
    // then offers a strategy for viewing, not for editing.
    const TDefParameter* definition = nullptr;
    int openCount = (flags & caData) ? ApplyGroupRules(rowRecord, level, definition) : 0;

    mnuEditParams->setEnabled(row >= grid->FixedRows && level >= ChangeLevel && pars.GetFilteredCount() > 0);
    mnuGenGraph1->setEnabled(Shown(mnuGenGraph1));
    Show(mnuDefaultSort, form && !form->Properties.Values(QStringLiteral("SortOrderParOnID")).isEmpty() &&
                             level >= ChangeLevel && pars.Detached);

    for (int i = 0; i < grid->SelectionCellCount(); ++i) {
        const ui::TGridCoord at = grid->GetSelectionCell(i);
        grid->InvalidateCell(at.X, at.Y);
    }
    // The current cell moves only between data cells (a sub-grid without value rows has none).
    if ((flags & caRowHeader) && InDataColumns(grid, grid->Col) && InDataRows(grid, row))
        grid->SetRow(row);
    if ((flags & caColumnHeader) && InDataRows(grid, grid->Row) && InDataColumns(grid, col))
        grid->SetCol(col);

    mnuSetupGroup->setEnabled(col >= grid->FixedCols() && level > ChangeLevel);
    for (QAction* item : {mnuToZuzudEdirDetails1, mnuToZuzudEdirDetails2, mnuEditStrategy, mnuShowStrategy})
        Show(item, false);
    FCellCache.InGroup = false;
    if (!fixedCell && level >= ChangeLevel) {
        // Two separate scales are tested here: the user level of at least 10 above, and an access
        // level of at least 30.
        const bool strategy = table::IsStrategyImpl(FCellCache.LinkImpl) && access >= DebugAccessLevel;
        Show(mnuToZuzudEdirDetails1, strategy);
        Show(mnuToZuzudEdirDetails2, strategy);
        if (strategy)
            ++openCount;
    }
    // The submenu is used from two open commands on. A group with a parent and children counts 2,
    // so mnuSubOpen appears and the top-level twins are hidden. With a parent alone the count is 1
    // and mnuToParentSG1 stays at the top level.
    Show(mnuSubOpen, openCount > 1);
    if (openCount > 1)
        for (QAction* item : {mnuToParentSG1, mnuToGrpsWithThisGeneric1, mnuToChildSG1, mnuToZuzudEdirDetails1})
            Show(item, false);
    Show(mnuSubInjection1, false);
    ApplyImplementationRules(col, row, definition);
    // The alarm entries depend on the group of the clicked cell and are made anew for each popup;
    // if none were added, the submenu stays out of sight.
    if (TScadaGroupItem* group = FCellCache.GroupRecord ? FCellCache.GroupRecord->GetGroup() : nullptr) {
        AddAlarmConfigMenuItems(mnuScadaApp, group);
        Show(mnuScadaApp, !mnuScadaApp->actions().isEmpty());
    } else {
        Show(mnuScadaApp, false);
    }

    // The chosen item's handler runs inside exec, while the items made for this popup still exist.
    mnuGridPopup->exec(grid->ClientOriginOnScreen(grid) + mousePos);
    // Has to come before the return below, or this popup's items would turn up again in the next
    // one.
    RemoveRuntimeItems();
    // The command may have rebuilt the rows and freed the sub-grid the menu was opened on.
    if (grid != FGrid && FActiveGrid != grid)
        return;

    // When the current column or row lies in the fixed area, it goes back to the remembered data
    // position. The bounds are checked again because the command may have changed the number of
    // columns or rows.
    if (grid->Col < grid->FixedCols() && InDataColumns(grid, FPopupCol) && InDataRows(grid, grid->Row))
        grid->SetCol(FPopupCol);
    if (grid->Row < grid->FixedRows && InDataRows(grid, FPopupRow) && InDataColumns(grid, grid->Col))
        grid->SetRow(FPopupRow);
}

// Offers the parameters hidden for the row's group. Their IDs are kept as comma text in the form's
// properties, under a key built from the group definition's ID, such as PnPF12 for ID 12. Without
// a row, form, group or list the submenu stays hidden, as the caller left it.
void TFrameViewTable2::AddHiddenParameterItems(const TGridRowInfo* row)
{
    TFormsRecord* form = FormRecord();
    if (!row || !form || (row->Kind != rkParameter && row->Kind != rkGroup))
        return;
    TImplScadaGroupItem* group = GetRowGroup(row, -1);
    if (!group)
        return;
    const QString key = QStringLiteral("PnPF%1").arg(group->GroupDefID);
    FScratchStrings = SplitCommaText(form->Properties.Values(key));
    if (FScratchStrings.isEmpty())
        return;
    mnuShowDeletedPar->clear();
    for (int entry = 0; entry < FScratchStrings.size(); ++entry) {
        bool number = false;
        const int parId = FScratchStrings[entry].trimmed().toInt(&number);
        // Skipped entries still count in the position: for the text 4,x,9 the two items carry
        // Entry 0 and 2, which match the stored list.
        if (!number || parId < 0)
            continue;
        auto* def = const_cast<TDefParameter*>(group->GetDefParameter(static_cast<std::uint32_t>(parId)));
        // The caption goes in with the last arg call, so a percent sign followed by a digit inside
        // it is not taken for a placeholder.
        const QString caption = def ? QStringLiteral("%1(%2) %3").arg(def->PN).arg(parId).arg(def->GetCaption())
                                    : QStringLiteral("(%1) ").arg(parId);
        QAction* item = AddRuntimeItem(mnuShowDeletedPar, caption, static_cast<std::int32_t>(group->GroupDefID));
        item->setProperty("Entry", entry);
        QObject::connect(item, &QAction::triggered, this, [this, item] { mnuShowDeletedParClick(item); });
    }
    Show(mnuShowDeletedPar, true);
}

// The frame, not the menu, is the parent, so QMenu::clear would merely detach such an item and
// RemoveRuntimeItems has to delete it. The draw and measure handlers are taken from mnuEditParams,
// so the item is drawn by the same handlers as that designed one.
QAction* TFrameViewTable2::AddRuntimeItem(QMenu* menu, const QString& caption, std::int32_t tag)
{
    auto* item = new QAction(caption, this);
    item->setProperty("Tag", tag);
    SetMenuItemDrawHandler(item, MenuItemDrawHandler(mnuEditParams));
    SetMenuItemMeasureHandler(item, MenuItemMeasureHandler(mnuEditParams));
    menu->addAction(item);
    return item;
}

// Applies the rules that depend on the cell's group and returns how many open commands apply:
// related groups, parent and children, so 0 to 3. FCellCache must already be filled for the
// clicked cell. definition is set from parameter and rkPPF rows and is otherwise left as passed
// in.
int TFrameViewTable2::ApplyGroupRules(const TGridRowInfo* row, std::int32_t level, const TDefParameter*& definition)
{
    TScadaGroupItem* group = FCellCache.GroupRecord ? FCellCache.GroupRecord->GetGroup() : nullptr;
    if (!group)
        return 0;
    if (row && row->Kind == rkParameter)
        definition = row->Parameter;
    else if (row && row->Kind == rkPPF && row->Record)
        definition = row->Record->Definition;
    if (definition) {
        // From level 50 every definition qualifies, from level 30 only one without
        // ProtectedOption. A user at 30 therefore doesn't see the item on a protected definition.
        Show(mnuChangeParLevel, level >= ProtectedLevel || (level >= ResetLevel && !(definition->Options & ProtectedOption)));
        Show(mnuShowColors, level >= ProtectedLevel);
    }
    // One cursor for the rules below: the plain item looks one step further than the submenu did.
    std::int32_t cursor = -1;
    TImplScadaGroupItem* related = nullptr;
    const TDefParameter* relatedDef = nullptr;
    const bool anyRelated = level >= ChangeLevel && group->FindRelatedParameter(related, relatedDef, cursor);
    Show(mnuToGrpsWithThisGeneric1PerSF, anyRelated);
    if (anyRelated) {
        // The search above has already moved the cursor past its first hit; starting again at -1
        // lets the submenu include that one too.
        cursor = -1;
        AddSegmentFunctionItems(group, cursor);
    }
    const bool plain = level >= ChangeLevel && group->FindRelatedParameter(related, relatedDef, cursor);
    Show(mnuToGrpsWithThisGeneric1, plain);
    Show(mnuToGrpsWithThisGeneric2, plain);
    int openCount = plain ? 1 : 0;

    TImplScadaGroupsList* list = group->GetOwnerList();
    // A group that names itself as its parent counts as having none, as does a parent ID of 0.
    if (group->ParentGroupID != 0 && group->ParentGroupID != group->GroupID()) {
        Show(mnuToParentSG1, true);
        Show(mnuToParentSG2, true);
        ++openCount;
        if (TImplScadaGroupItem* parent = list ? list->FindGroup(group->ParentGroupID) : nullptr) {
            const QString caption = QStringLiteral("%1 \"%2\"").arg(CoreText(OpenParentTextID), parent->GetDefaultCaption());
            mnuToParentSG1->setText(caption);
            mnuToParentSG2->setText(caption);
        }
    }
    bool children = false;
    // Children are found by the parent ID they carry, so the list is searched up to the first
    // match. Without a list there are none.
    for (int i = 0; list && i < list->Count() && !children; ++i) {
        const TImplScadaGroupItem* other = list->GetGroup(i);
        children = other && other != group && other->ParentGroupID == group->GroupID();
    }
    if (children) {
        Show(mnuToChildSG1, true);
        Show(mnuToChildSG2, true);
        ++openCount;
    }
    return openCount;
}

// Adds one item for each distinct segment function among the related groups, in order of first
// appearance. The cursor is handed back as the exhausted search left it, and the caller's next
// search goes on from there.
void TFrameViewTable2::AddSegmentFunctionItems(TImplScadaGroupItem* group, std::int32_t& cursor)
{
    std::vector<std::uint16_t> numbers;
    TImplScadaGroupItem* related = nullptr;
    const TDefParameter* def = nullptr;
    while (group->FindRelatedParameter(related, def, cursor)) {
        const std::uint16_t number = related ? related->SegmentFunction() : 0;
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    TImplScadaGroupsList* list = group->GetOwnerList();
    for (const std::uint16_t number : numbers) {
        QString name = QStringLiteral("SF:");
        TBaseListItem* appGroup = list && list->AppGroups ? list->AppGroups->FindAppGroup(0, number) : nullptr;
        if (auto* defined = dynamic_cast<TDefAppGroup*>(appGroup))
            name = defined->Caption;
        // The number is shown as its high and low byte, so 513 reads 2.1, while the tag keeps it
        // whole.
        const QString caption = QStringLiteral("%1 %2.%3").arg(name).arg(number / 256).arg(number % 256);
        QAction* item = AddRuntimeItem(mnuToGrpsWithThisGeneric1PerSF, caption, number);
        QObject::connect(item, &QAction::triggered, this, [this, item] { mnuOpenPerSFClick(item); });
    }
}

// The group's own implementation goes before the linked one. Both strategy items must have been
// hidden beforehand, since this only ever shows one of them and never hides the other.
void TFrameViewTable2::ApplyImplementationRules(int col, int row, const TDefParameter* definition)
{
    if (!FActiveGrid || col < FActiveGrid->FixedCols() || row < FActiveGrid->FixedRows)
        return;
    TScadaGroupItem* group = FCellCache.GroupRecord ? FCellCache.GroupRecord->GetGroup() : nullptr;
    TScadaGroupImpl* impl = group && group->GetImplementation() ? group->GetImplementation() : FCellCache.LinkImpl;
    if (!impl)
        return;
    if (table::IsStrategyImpl(impl)) {
        TVuskClient* session = Session();
        // A missing definition, group or session counts as not writable.
        const bool writable = definition && group && session && session->CanWritePar(group, definition, false);
        Show(writable ? mnuEditStrategy : mnuShowStrategy, true);
    }
    mnuSubInjection1->setTitle(CoreText(ImplementationMenuTextID));
    bool added = false;
    // These actions are only lent to the menu: addAction takes no ownership of an existing action.
    // An entry whose action is not a QAction is passed over, and the submenu appears only if at
    // least one was added.
    for (TImplMenuItem* owned : impl->MenuItems()) {
        auto* item = qobject_cast<QAction*>(owned->Action());
        if (!item)
            continue;
        item->setText(CoreText(item->property("Tag").toInt()));
        SetMenuItemDrawHandler(item, MenuItemDrawHandler(mnuEditParams));
        SetMenuItemMeasureHandler(item, MenuItemMeasureHandler(mnuEditParams));
        mnuSubInjection1->addAction(item);
        added = true;
    }
    Show(mnuSubInjection1, added);
}

// Undoes what the helpers added. Each loop walks a copy of the action list, so removing entries on
// the way doesn't disturb it. The handlers are taken off while the item still exists.
void TFrameViewTable2::RemoveRuntimeItems()
{
    const QList<QAction*> segmentItems = mnuToGrpsWithThisGeneric1PerSF->actions();
    for (int i = static_cast<int>(segmentItems.size()) - 1; i >= 1; --i) {
        QAction* item = segmentItems[i];
        SetMenuItemDrawHandler(item, {});
        SetMenuItemMeasureHandler(item, {});
        mnuToGrpsWithThisGeneric1PerSF->removeAction(item);
        delete item;
    }
    const QList<QAction*> hiddenItems = mnuShowDeletedPar->actions();
    for (int i = static_cast<int>(hiddenItems.size()) - 1; i >= 0; --i) {
        QAction* item = hiddenItems[i];
        SetMenuItemDrawHandler(item, {});
        SetMenuItemMeasureHandler(item, {});
        mnuShowDeletedPar->removeAction(item);
        delete item;
    }
    // The implementation's items stay its own.
    for (QAction* item : mnuSubInjection1->actions()) {
        SetMenuItemDrawHandler(item, {});
        SetMenuItemMeasureHandler(item, {});
        mnuSubInjection1->removeAction(item);
    }
    mnuScadaApp->clear();
}

// Must be told of a sub-grid before its memory is gone, so that no member keeps pointing at it.
// Only addresses are compared here. The cell cache is reset as a whole, not just its Grid.
void TFrameViewTable2::SubGridFreed(TTableSubGrid* subGrid)
{
    if (FActiveGrid == subGrid)
        FActiveGrid = nullptr;
    if (FSetupGroupGrid == subGrid)
        FSetupGroupGrid = nullptr;
    if (FCellCache.Grid == subGrid)
        FCellCache = TCellInfo();
}
