// The grids' shared edit menu: which commands it offers for the grid, cell and row it was opened
// on, and its row commands; the wiring of the window's editing handlers and commands.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/BaseVersionedItem.h"
#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/ui/PopupComponent.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <utility>

namespace {

// These two ids go to CoreText() as the caption and prompt of the number dialog that
// mnuManualSetRefGroupIDClick opens.
constexpr std::int32_t RefGroupCaption = 98753;
constexpr std::int32_t RefGroupPrompt = 98754;
constexpr int TextIDColumn = 115;
constexpr int SortOrderColumn = 3;
// The mask keeps the high byte and bits 1 to 3 of a Typedef and ignores bit 0 and bits 4 to 7. So
// 0x0D01 and 0x0DF1 both compare equal to ReferenceClass, while 0x0D02 and 0x0C01 do not.
constexpr std::uint16_t ReferenceClassMask = 0xFF0E;
constexpr std::uint16_t ReferenceClass = 0x0D00;
// A Typedef below this limit has an empty high byte: 0x00FF passes, 0x0100 does not.
constexpr std::uint16_t PlainClassLimit = 256;

bool DatabaseReadOnly()
{
    // Without a database the answer is also true, so callers can grey out a writing command with
    // this one test and need no null check of their own.
    return !SysDB || SysDB->ReadOnly;
}

// The column id of the cell the grid's menu was opened on; -1 outside the columns.
int PopupColumnID(const TVuskDrawGrid& grid)
{
    // X is tested before the column is looked up. The -1 that results otherwise equals none of the
    // column ids the menu tests for, so commands tied to a column stay off.
    const TVuskColumn* column = grid.PopupCell().X >= 0 ? grid.GetGridColumn(grid.PopupCell().X) : nullptr;
    return column ? column->ColumnID : -1;
}

// Makes the popup row the grid's current row; false when there is no row there or the grid
// refused to leave its current one.
bool MakePopupRowCurrent(TVuskDrawGrid& grid)
{
    const int row = grid.PopupCell().Y;
    if (!grid.GetRowObject(row))
        return false;
    // The grid may keep its old row, and this call returns nothing that is used here. Comparing
    // Row() afterwards is what tells the caller whether the move took place.
    grid.SetRow(row);
    return grid.Row() == row;
}

} // namespace

// Looks a menu entry up by object name. A submenu is represented by its menuAction(), so showing
// or greying works the same for both kinds. The result is null for an unknown name, and the
// callers use it untested: every name they pass must exist under mnuEdit.
QAction* TfrmAppSetup::EditMenuItem(const char* name) const
{
    if (auto* sub = mnuEdit->findChild<QMenu*>(QString::fromLatin1(name)))
        return sub->menuAction();
    return mnuEdit->findChild<QAction*>(QString::fromLatin1(name));
}

// The menu is shared, so the grid it was opened on is asked for at each use. The cast gives null
// when that component is not a TVuskDrawGrid, and callers must test for it.
TVuskDrawGrid* TfrmAppSetup::EditMenuGrid() const
{
    return qobject_cast<TVuskDrawGrid*>(PopupComponent(*mnuEdit));
}

void TfrmAppSetup::ConnectEditingAndCommands()
{
    grdApplications->OnEditPost = TVuskDrawGrid::TEditPostEvent2(this, &TfrmAppSetup::grdApplicationsEditPost);
    grdApplications->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdApplicationsCanEdit);
    grdAppGroups->OnSetBoundEditText = TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdAppGroupsSetBoundEditText);
    grdAppGroups->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdAppGroupsBoundDrawCell);
    grdAppGroups->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdAppGroupsCanEdit);
    grdAppGroups->OnSelectCell = ui::TSelectCellEvent(this, &TfrmAppSetup::grdAppGroupsSelectCell);
    grdUnits->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdUnitsCanEdit);
    grdParameters->OnTopLeftChanged = ui::TGridNotifyEvent(this, &TfrmAppSetup::grdParametersTopLeftChanged);
    grdParameters->OnClickNewLine = ui::TGridNotifyEvent(this, &TfrmAppSetup::grdParametersClickNewLine);
    grdParameters->OnAfterEditPost = TVuskDrawGrid::TEditEvent2(this, &TfrmAppSetup::grdParametersAfterEditPost);
    // Both grids report to one key handler, so grdParametersKeyDown has to cope with either of
    // them as its source.
    for (TVuskDrawGrid* grid : {grdParameters, grdQuantitySelector})
        grid->OnKeyDown = ui::TKeyEvent(this, &TfrmAppSetup::grdParametersKeyDown);
    // aboutToShow is sent before the menu appears, so mnuEditPopup() can set each entry for the
    // cell just clicked. Without it the entries would keep the state of the previous grid.
    QObject::connect(mnuEdit, &QMenu::aboutToShow, this, [this] { mnuEditPopup(); });
    const std::pair<const char*, void (TfrmAppSetup::*)()> commands[] = {
        {"mnuDeleteItem", &TfrmAppSetup::mnuDeleteItemClick},
        {"mnuMLUseOtherText", &TfrmAppSetup::mnuMLUseOtherTextClick},
        {"mnuManualSetRefGroupID", &TfrmAppSetup::mnuManualSetRefGroupIDClick},
        {"mnuToExcel", &TfrmAppSetup::mnuToExcelClick},
    };
    // The init capture copies the member pointer into the lambda. A plain capture of a structured
    // binding is not allowed before C++20, and a reference would dangle once the loop has ended.
    for (const auto& [name, handler] : commands)
        QObject::connect(EditMenuItem(name), &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    // "Afsplitsen" also splits off what follows the selected version.
    for (const auto& [name, splitAfter] : {std::pair{"mnuVersionSplit", false}, std::pair{"mnuVersionSeperate", true}})
        QObject::connect(EditMenuItem(name), &QAction::triggered, this,
                         [this, splitAfter = splitAfter] { mnuVersionSplitClick(splitAfter, EditMenuGrid()); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(btnUpdateViewer, &QPushButton::clicked, this, [this] { btnUpdateViewerClick(); });
    QObject::connect(mnuResetChangedFlags, &QAction::triggered, this, [this] { mnuResetChangedFlagsClick(); });
    WatchDeactivation();
}

void TfrmAppSetup::mnuEditPopup()
{
    // Everything listed here starts hidden, and the code below only shows what fits the grid. An
    // entry for one kind of grid that is missing from this list would stay visible when the menu
    // next opens on another kind.
    for (const char* name : {"mnuNewBitPar", "mnuUniqueTextID", "mnuExportApp", "mnuVersionSplit", "mnuMLUseOtherText",
                             "mnuDeleteTranslations", "mnuEnumFullPaste", "mnuMoveParameters", "mnuDeleteItem",
                             "mnuManualSetRefGroupID", "mnuToExcel", "mnuAsDefault", "mnuSortOrder"})
        EditMenuItem(name)->setVisible(false);
    TVuskDrawGrid* grid = EditMenuGrid();
    void* row = grid ? grid->GetRowObject(grid->PopupCell().Y) : nullptr;
    // A missing grid, row or column becomes null or -1 here. The tests below rely on that and must
    // keep checking row before they read through it.
    const int columnID = grid ? PopupColumnID(*grid) : -1;
    const bool readOnly = DatabaseReadOnly();
    bool canDelete = false;
    if (grid == grdQuantitySelector) {
        auto* item = static_cast<TQuantitySelectorItem*>(row);
        // The quantity selector is finished within this block: on its quantity rows it offers
        // mnuAsDefault only, and on its other rows none of the entries hidden above. Both paths
        // return before the general commands are composed.
        if (!item || item->Kind != TQuantitySelectorItem::QuantityRow)
            return;
        QAction* asDefault = EditMenuItem("mnuAsDefault");
        asDefault->setVisible(true);
        const bool checked = FQuantitySelectorList->IsRowChecked(item);
        asDefault->setEnabled(checked);
        asDefault->setCheckable(true);
        // Only the low byte of Key is compared with DefaultKey: a Key of 0x0305 matches a default
        // of 5. A row that is not checked shows no tick even if its key matches.
        asDefault->setChecked(checked && (item->Key & 0xFF) == FQuantitySelectorList->DefaultKey);
        return;
    }
    if (grid) {
        // Deleting needs a row under the mouse and a grid that allows editing. The read-only test
        // is added further down, where the entry gets its final state.
        canDelete = row && grid->Options().Contains(ui::goEditing);
        EditMenuItem("mnuToExcel")->setVisible(true);
        EditMenuItem("mnuDeleteItem")->setVisible(true);
    }
    bool textGrid = grid && (grid == grdApplications || grid == grdAlarms || grid == grdAppGroups);
    if (grid && (grid == grdApplications || grid == grdDevices)) {
        EditMenuItem("mnuExportApp")->setVisible(true);
        // The export entry is visible for both grids but can be chosen only while the user's
        // language is DefinitionsLanguage.
        EditMenuItem("mnuExportApp")->setEnabled(CurrentUserSettings.LanguageID == DefinitionsLanguage);
    }
    bool showSortOrder = false;
    if (grid && grid == grdParameters) {
        // The row may be null here; ComposeParameterItems() handles that. It reports the sort
        // order entry through showSortOrder, which is applied at the end of this method.
        ComposeParameterItems(static_cast<TParRow*>(row), columnID, showSortOrder);
        textGrid = true;
    }
    QAction* deleteTranslations = EditMenuItem("mnuDeleteTranslations");
    if (grid && grid == grdUnits) {
        textGrid = true;
        const auto* unit = static_cast<TUnitRow*>(row);
        // A unit whose FK_TextID is 0 leaves the command greyed, as does a click outside the rows.
        // A read-only database hides it altogether.
        deleteTranslations->setEnabled(unit && TUnitsInfoList::UnitOf(*unit).FK_TextID != 0 && !readOnly);
        deleteTranslations->setVisible(!readOnly);
    } else {
        deleteTranslations->setEnabled(false);
        deleteTranslations->setVisible(false);
    }
    EditMenuItem("mnuDeleteItem")->setEnabled(canDelete && !readOnly);
    QAction* otherText = EditMenuItem("mnuMLUseOtherText");
    otherText->setVisible(textGrid && !readOnly);
    // Language columns come in hundreds, and the first of each hundred is the one the others are
    // paired with. So 2101 and 2305 enable the command, while 2100 and 2300 do not, since they
    // would be paired with themselves.
    otherText->setEnabled(textGrid && columnID >= 2000 && columnID <= 2999 && columnID % 100 > 0);
    QAction* split = EditMenuItem("mnuVersionSplit");
    split->setVisible(editorsession::VersionMode);
    // A split writes its copies at once: a read-only database offers none.
    split->setEnabled(editorsession::VersionMode && !readOnly && grid && RowInSelectedVersion(*grid, row));
    if (grid && grid == grdEnumItems) {
        EditMenuItem("mnuEnumFullPaste")->setVisible(true);
        EditMenuItem("mnuEnumFullPaste")->setEnabled(true);
    }
    EditMenuItem("mnuSortOrder")->setVisible(showSortOrder);
}

// Sets the entries that belong to parameters alone. Without a usable row or application context,
// mnuNewBitPar and mnuMoveParameters still appear, the first greyed, and showSortOrder keeps the
// value the caller gave it.
void TfrmAppSetup::ComposeParameterItems(TParRow* row, int columnID, bool& showSortOrder)
{
    QAction* newBit = EditMenuItem("mnuNewBitPar");
    newBit->setEnabled(false);
    if (row && row->Record && FApplicationContext) {
        const TDefParameter& parameter = row->Parameter();
        // A new bit parameter can be started only while no row is being edited (edit state 0) and
        // only from a parameter whose Typedef is below 256.
        newBit->setEnabled(grdParameters->EditState() == 0 && parameter.Typedef < PlainClassLimit);
        QAction* copyTo = EditMenuItem("mnuParCopyTo");
        if (QMenu* targets = copyTo->menu())
            targets->clear();
        copyTo->setEnabled(copyTo->menu() && !copyTo->menu()->isEmpty());
        EditMenuItem("mnuManualSetRefGroupID")->setVisible((parameter.Typedef & ReferenceClassMask) == ReferenceClass);
        QAction* uniqueText = EditMenuItem("mnuUniqueTextID");
        uniqueText->setVisible(columnID == TextIDColumn);
        // The command is enabled only when another parameter shares the text id. For an id that is
        // already unique it stays visible but greyed.
        uniqueText->setEnabled(columnID == TextIDColumn && !FParsInfoList->IsTextIDUnique(parameter.FK_TextID));
        showSortOrder = columnID == SortOrderColumn;
    }
    EditMenuItem("mnuMoveParameters")->setVisible(true);
    newBit->setVisible(true);
}

// Tells whether a split may start from this row. The cast requires that the grid's rows derive
// from TRecordRow; a null row, or a record that carries no version, gives false.
bool TfrmAppSetup::RowInSelectedVersion(const TVuskDrawGrid& grid, void* row) const
{
    const auto* shown = static_cast<TRecordRow*>(row);
    const auto* record = shown ? dynamic_cast<const TBaseVersionedItem*>(shown->Record) : nullptr;
    if (!record)
        return false;
    // Alarms and application groups are compared with SourceVersion(), parameters with the version
    // their own list is showing. Any other grid ends in false, so it never offers a split.
    if (&grid == grdAlarms || &grid == grdAppGroups) {
        const TVersionEntry* version = SourceVersion();
        return version && record->IsForVersion(version->Version);
    }
    return &grid == grdParameters && FParsInfoList->CurrentVersion &&
           record->IsForVersion(FParsInfoList->CurrentVersionWord());
}

void TfrmAppSetup::mnuDeleteItemClick()
{
    // DeleteCurrentRow() works on the current row, not on the clicked one. The clicked row must
    // therefore become current first, and if the grid refuses the move nothing is deleted.
    if (TVuskDrawGrid* grid = EditMenuGrid(); grid && MakePopupRowCurrent(*grid))
        grid->DeleteCurrentRow();
}

void TfrmAppSetup::mnuMLUseOtherTextClick()
{
    TVuskDrawGrid* grid = EditMenuGrid();
    if (!grid)
        return;
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(grid->PopupCell().Y));
    auto* model = dynamic_cast<TBrakvelExDrawGridList*>(grid->DataList());
    const int columnID = PopupColumnID(*grid);
    // Dividing and multiplying by 100 gives the first column of the same hundred: for column 2103
    // the model gets 2100 and 2103. A grid whose list is not a TBrakvelExDrawGridList is left
    // alone.
    if (row && model && MakePopupRowCurrent(*grid))
        model->CopyLanguageColumn(row, columnID / 100 * 100, columnID);
}

void TfrmAppSetup::mnuManualSetRefGroupIDClick()
{
    auto* row = static_cast<TParRow*>(grdParameters->GetRowObject(grdParameters->PopupCell().Y));
    if (!row || !row->Record)
        return;
    TDefParameter& parameter = row->Parameter();
    QString text = QString::number(parameter.RefGroupDefID);
    const bool accepted = InputQuery(CoreText(RefGroupCaption), CoreText(RefGroupPrompt), text);
    // Focus goes back to the grid before the answer is examined, so it returns there after a
    // cancelled or unusable entry too.
    grdParameters->setFocus();
    std::int32_t typed = 0;
    // Text that is no integer is dropped without a message. An unchanged number also stops here,
    // so the row is not put into edit state or marked as modified for nothing.
    if (!accepted || !rtl::TryStrToInt(text, typed) || typed == parameter.RefGroupDefID)
        return;
    // The row is stored as a whole when the user leaves it: it must be the row being edited.
    if (!MakePopupRowCurrent(*grdParameters))
        return;
    // A row that is already being edited keeps its state, which may be that of a new row; only an
    // idle one is switched to editing. This comes before the value changes, so that the edit
    // starts from the old number.
    if (grdParameters->EditState() == 0)
        grdParameters->SetEditState(1);
    parameter.RefGroupDefID = typed;
    grdParameters->InvalidateRow(grdParameters->PopupCell().Y);
    // The number was written straight into the record, past the cell editor, so the grid has to be
    // told that the row changed. Without this mark, leaving the row would give it no reason to
    // store.
    grdParameters->SetRowModified(true);
}

void TfrmAppSetup::Button1Click()
{
    // The test is against EmptyApplication(), not null: FCurrentApplication must point to an
    // object before this runs.
    if (FCurrentApplication == EmptyApplication())
        return;
    QString message;
    for (const std::int32_t id : FCurrentApplication->GroupOrder)
        message += QStringLiteral(", ") + QString::number(id);
    ShowMessageText(message);
}
