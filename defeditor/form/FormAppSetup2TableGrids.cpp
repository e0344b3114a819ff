// The event wiring of the colour value, named reference, parameter code and groups selector
// grids, the check-box cells the first and third share, and the word on a refused number cell.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "localdb/SysDB.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

namespace {

constexpr std::int32_t RefusedNumberTextID = 98823;
constexpr int ErrorPopup = 3;

} // namespace

// Each grid gets its own text, editing and drawing handlers, and the grids must exist before this
// runs. Only the colour value and parameter code grids get key and mouse handlers here, and only
// the named reference grid gets one for a click on its new line.
void TfrmAppSetup::ConnectTableGrids()
{
    using G = TVuskDrawGrid;
    grdColorValues->OnGetBoundText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdColorValuesGetBoundText);
    grdColorValues->OnCanEdit = G::TCanEditEvent(this, &TfrmAppSetup::grdColorValuesCanEdit);
    grdColorValues->OnGetBoundEditText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdColorValuesGetBoundEditText);
    grdColorValues->OnSetBoundEditText = G::TSetBoundEditEvent(this, &TfrmAppSetup::grdColorValuesSetBoundEditText);
    grdColorValues->OnBoundDrawCell = G::TBoundDrawCellEvent(this, &TfrmAppSetup::grdColorValuesBoundDrawCell);
    grdColorValues->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdColorValuesKeyPress);
    grdColorValues->OnMouseDown = ui::TMouseEvent(this, &TfrmAppSetup::grdColorValuesMouseDown);

    grdNamedRefs->OnGetBoundText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdNamedRefsGetBoundText);
    grdNamedRefs->OnCanEdit = G::TCanEditEvent(this, &TfrmAppSetup::grdNamedRefsCanEdit);
    grdNamedRefs->OnGetBoundEditText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdNamedRefsGetBoundEditText);
    grdNamedRefs->OnSetBoundEditText = G::TSetBoundEditEvent(this, &TfrmAppSetup::grdNamedRefsSetBoundEditText);
    grdNamedRefs->OnBoundDrawCell = G::TBoundDrawCellEvent(this, &TfrmAppSetup::grdNamedRefsBoundDrawCell);
    grdNamedRefs->OnClickNewLine = ui::TGridNotifyEvent(this, &TfrmAppSetup::grdNamedRefsClickNewLine);

    grdParCodes->OnGetBoundText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdParCodesGetBoundText);
    grdParCodes->OnCanEdit = G::TCanEditEvent(this, &TfrmAppSetup::grdParCodesCanEdit);
    grdParCodes->OnGetBoundEditText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdParCodesGetBoundEditText);
    grdParCodes->OnSetBoundEditText = G::TSetBoundEditEvent(this, &TfrmAppSetup::grdParCodesSetBoundEditText);
    grdParCodes->OnBoundDrawCell = G::TBoundDrawCellEvent(this, &TfrmAppSetup::grdParCodesBoundDrawCell);
    grdParCodes->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdParCodesKeyPress);
    grdParCodes->OnMouseDown = ui::TMouseEvent(this, &TfrmAppSetup::grdParCodesMouseDown);

    grdGroupsSelector->OnGetBoundText = G::TGetBoundEditEvent(this, &TfrmAppSetup::grdGroupsSelectorGetBoundText);
    grdGroupsSelector->OnCanEdit = G::TCanEditEvent(this, &TfrmAppSetup::grdGroupsSelectorCanEdit);
    grdGroupsSelector->OnGetBoundEditText =
        G::TGetBoundEditEvent(this, &TfrmAppSetup::grdGroupsSelectorGetBoundEditText);
    grdGroupsSelector->OnSetBoundEditText =
        G::TSetBoundEditEvent(this, &TfrmAppSetup::grdGroupsSelectorSetBoundEditText);
    grdGroupsSelector->OnBoundDrawCell = G::TBoundDrawCellEvent(this, &TfrmAppSetup::grdGroupsSelectorBoundDrawCell);
    // A drop-down of the parameter grid: it keeps out of the tab order.
    grdGroupsSelector->resize(345, 199);
    grdGroupsSelector->setFocusPolicy(Qt::ClickFocus);
    // The font starts as a copy of the cell font and only its name is replaced, so the size and
    // style carry over.
    ui::TFont font = grdGroupsSelector->CellFont();
    font.Name = QStringLiteral("Arial Unicode MS");
    grdGroupsSelector->SetFont(font);
}

void TfrmAppSetup::TellRefusedNumber(const TVuskColumn& column, const QString& typed)
{
    // Both values go in with one arg call, the typed text as the first and the column caption as
    // the second. Chained calls would go wrong on a typed text such as "%2", because the second
    // call would fill that mark too.
    ShowPopupMessage(CoreText(RefusedNumberTextID).arg(typed, column.Caption()), ErrorPopup);
}

// The box is drawn as hot only when the grid's HotRect equals the centred box exactly. Code that
// sets HotRect for these cells therefore has to derive it from the same cell rectangle with
// GetCenteredCheckRect.
void TfrmAppSetup::DrawCheckCell(TVuskDrawGrid* grid, ui::TCanvas& canvas, const rtl::TRect& rect, bool checked)
{
    const rtl::TRect box = GetCenteredCheckRect(rect);
    DrawThemedCheckBox(canvas.Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()), checked,
                       grid->HotRect() == box);
}

// Returns the row whose box the caller may switch, already selected and in edit, or null when the
// press must change nothing. The switch itself is left to the caller.
void* TfrmAppSetup::BeginCheckCellPress(TVuskDrawGrid* grid, int columnID, int x, int y)
{
    const ui::TGridCoord cell = grid->MouseCoord(x, y);
    // Fixed rows and the new-line row hold no record to switch. With one fixed row, a press at Y 0
    // is turned away and Y 1 is the first row that can pass.
    if (cell.X < 0 || cell.Y < grid->FixedRows() || cell.Y == grid->ClickNewLineRow())
        return nullptr;
    const TVuskColumn* column = grid->GetGridColumn(cell.X);
    void* row = grid->GetRowObject(cell.Y);
    // A read-only database refuses the post: switching the box would show a state never stored.
    if (!column || column->ColumnID != columnID || !row || !SysDB || SysDB->ReadOnly)
        return nullptr;
    // Selecting another row can fail, so the selection is read back afterwards instead of being
    // taken for granted.
    if (grid->Row() != cell.Y)
        grid->SetRow(cell.Y);
    if (grid->Row() != cell.Y)
        return nullptr; // the row left could not be stored
    // The edit begins before the switch, so that cancelling it restores the box.
    if (grid->EditState() == 0)
        grid->SetEditState(1);
    return row;
}

// The keyboard counterpart of BeginCheckCellPress: it works on the current cell, so no row has to
// be selected first. Any key but the space returns null and stays as it was.
void* TfrmAppSetup::BeginCheckCellKey(TVuskDrawGrid* grid, int columnID, QChar& key)
{
    const TVuskColumn* column = grid->GetGridColumn(grid->Col());
    void* row = grid->GetRowObject(grid->Row());
    if (key != QLatin1Char(' ') || !column || column->ColumnID != columnID || !row || !SysDB || SysDB->ReadOnly)
        return nullptr;
    if (grid->EditState() == 0)
        grid->SetEditState(1);
    // The key is a reference, so the caller goes on with a carriage return in place of the space.
    // It is replaced only after every check has passed; a refused space reaches the caller
    // unchanged.
    key = QChar(13);
    return row;
}
