// The parameter grid's handlers and commands of the editor window, over its parameter model,
// and the quantity selector's default.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "localdb/SysDB.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

// The caption of the editor's questions.
constexpr std::int32_t ResetSortOrderQuestion = 98755;

} // namespace

// Routes the grid's three events and the menu commands to this window's members. The commands are
// found by object name beneath mnuEdit, and a name without a matching action is passed over
// silently, so renaming an action must go together with its entry in the table.
void TfrmAppSetup::ConnectParameterGrid()
{
    grdParameters->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdParametersCanEdit);
    grdParameters->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdParametersKeyPress);
    grdParameters->OnMouseDown = ui::TMouseEvent(this, &TfrmAppSetup::grdParametersMouseDown);
    const std::pair<const char*, void (TfrmAppSetup::*)()> commands[] = {
        {"mnuSOAutoNum", &TfrmAppSetup::mnuSOAutoNumClick},
        {"mnuSOMoveBack", &TfrmAppSetup::mnuSOMoveBackClick},
        {"mnuSOReset", &TfrmAppSetup::mnuSOResetClick},
        {"mnuUniqueTextID", &TfrmAppSetup::mnuUniqueTextIDClick},
        {"mnuAsDefault", &TfrmAppSetup::mnuAsDefaultClick},
    };
    // The handler is copied into the lambda because the table is local and gone by the time an
    // action fires.
    for (const auto& [name, handler] : commands)
        if (QAction* item = mnuEdit->findChild<QAction*>(QString::fromLatin1(name)))
            QObject::connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    QObject::connect(mnuVersionMode, &QAction::triggered, this, [this] { mnuVersionModeClick(); });
}

TParRow* TfrmAppSetup::CurrentParameterRow() const
{
    return static_cast<TParRow*>(grdParameters->GetRowObject(grdParameters->Row()));
}

// Rows of a Kind other than 0 are refused outright, before any column is considered.
void TfrmAppSetup::grdParametersCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    const auto* row = static_cast<const TParRow*>(ptr);
    if (!SysDB || SysDB->ReadOnly || !row || row->Kind != 0 || !column || !FApplicationContext) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    // The identity and version range columns follow the version mode alone; for the other columns
    // the model decides per row. With the mode off, colVersionStart is refused even on a row of
    // Kind 0.
    if (id == TParsInfoList::colParID || id == TParsInfoList::colVersionStart || id == TParsInfoList::colVersionEnd)
        allow = editorsession::VersionMode;
    else
        allow = FParsInfoList->IsFieldApplicable(*row, id);
}

void TfrmAppSetup::grdParametersKeyPress(QWidget*, QChar& key)
{
    const TVuskColumn* column = grdParameters->GetGridColumn(grdParameters->Col());
    if (key == QLatin1Char(' ') && column && column->ColumnID == TParsInfoList::colTick)
        FParsInfoList->ToggleTicked(CurrentParameterRow());
}

void TfrmAppSetup::grdParametersMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    int col = 0;
    int row = 0;
    grdParameters->MouseToCell(x, y, col, row);
    // Fixed rows carry no parameter: with one fixed row, a click in row 0 gives null here and ends
    // below.
    auto* parameterRow = row >= grdParameters->FixedRows() ? static_cast<TParRow*>(grdParameters->GetRowObject(row)) : nullptr;
    // Kind 1 is the opposite case to grdParametersCanEdit: these rows cannot be edited in place,
    // and a click adopts them instead.
    if (!parameterRow || parameterRow->Kind != 1 || !SysDB || SysDB->ReadOnly)
        return;
    // The clicked row becomes current before the edit state is raised, since that state belongs to
    // the grid and not to a given row. A grid already out of state 0 keeps the state it has.
    grdParameters->SetRow(row);
    if (grdParameters->EditState() == 0)
        grdParameters->SetEditState(1);
    FParsInfoList->AdoptRow(parameterRow);
    FParsInfoList->InvalidateItem(parameterRow);
}

void TfrmAppSetup::mnuSOAutoNumClick()
{
    FParsInfoList->ApplySortOrderTool(TParsInfoList::soAutoNumber);
}

void TfrmAppSetup::mnuSOMoveBackClick()
{
    FParsInfoList->ApplySortOrderTool(TParsInfoList::soMoveBack);
}

void TfrmAppSetup::mnuSOResetClick()
{
    // Only an explicit yes goes on; the other two sort order tools run without asking.
    if (AskYesNoText(QuestionCaption, ResetSortOrderQuestion) == mrYes)
        FParsInfoList->ApplySortOrderTool(TParsInfoList::soReset);
}

void TfrmAppSetup::mnuUniqueTextIDClick()
{
    // The command works on the cell the menu was opened over, which need not be the current one.
    const ui::TGridCoord cell = grdParameters->PopupCell();
    auto* row = static_cast<TParRow*>(grdParameters->GetRowObject(cell.Y));
    const TVuskColumn* column = cell.X >= 0 ? grdParameters->GetGridColumn(cell.X) : nullptr;
    if (!row || !column || column->ColumnID != TParsInfoList::colTextID)
        return;
    grdParameters->SetRow(cell.Y);
    // The grid may not have moved to the requested row, so the text ID is changed only once that
    // row really is current.
    if (grdParameters->Row() == cell.Y)
        FParsInfoList->MakeTextIDUnique(row);
}

void TfrmAppSetup::mnuAsDefaultClick()
{
    auto* row = static_cast<TQuantitySelectorItem*>(grdQuantitySelector->GetRowObject(grdQuantitySelector->PopupCell().Y));
    if (!row)
        return;
    // Only the low byte of the key is compared: a Key of 0x0305 matches a DefaultKey of 5.
    // Choosing the present default again passes null and so clears it.
    const bool isDefault = (row->Key & 0xFF) == FQuantitySelectorList->DefaultKey;
    // The default is chosen in the drop-down grid but counts as a change to the parameter row,
    // which is marked modified only when SetDefault reports true.
    if (FQuantitySelectorList->SetDefault(isDefault ? nullptr : row))
        grdParameters->SetRowModified(true);
}

void TfrmAppSetup::mnuVersionModeClick()
{
    // A checkable action has already switched when it reports the trigger, so this reads the new
    // state. The flags are stored before the lists refresh, and grdParametersCanEdit consults the
    // shared one from then on.
    const bool allVersions = mnuVersionMode->isChecked();
    editorsession::VersionMode = allVersions;
    AllVersionsMode = allVersions;
    FAlarmsInfoList->Refresh();
    FAppGroupsInfoList->Refresh();
    FParsInfoList->SetAllVersions(allVersions);
    labVersionMode->setVisible(allVersions);
}
