// The parameter grid's scrolling, new-line and after-post events, and the Escape key of the
// drop-down grids that open over its cells.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ParsInfoList.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefApplication.h"
#include "localdb/VersionsList.h"

namespace {

constexpr int TextColumn = 2000;

// The column's place among the shown columns; -1 when it is not shown.
int GridIndexOf(const TVuskColumn* column)
{
    int index = -1;
    return column && column->GetGridIndex(index) ? index : -1;
}

} // namespace

void TfrmAppSetup::grdParametersTopLeftChanged(QWidget*)
{
    if (ScrollGuard)
        return;
    TVuskColumn* left = grdParameters->GetLeftColumn();
    TVuskColumn* pn = grdParameters->FindColumnById(TParsInfoList::colPN);
    TVuskColumn* pinnedPN = grdParameters->FindColumnById(TParsInfoList::colPinnedPN);
    TVuskColumn* pinnedText = grdParameters->FindColumnById(TParsInfoList::colPinnedText);
    TVuskColumn* text = grdParameters->FindColumnById(TextColumn);
    if (!pn || !pinnedPN || !pinnedText || !text)
        return;
    if (const int leftIndex = GridIndexOf(left); leftIndex >= 0) {
        if (GridIndexOf(pn) < leftIndex && pinnedPN->Width() <= 0) {
            pinnedPN->SetWidth(pn->Width());
            pinnedText->SetWidth(text->Width());
            // The fixed area grew over the current cell: a step aside and back scrolls it into view.
            const int col = grdParameters->Col();
            if (col < grdParameters->ColCount() - 2 && col > leftIndex) {
                ScrollGuard = true;
                grdParameters->SetCol(col - 1);
                grdParameters->SetCol(col);
                ScrollGuard = false;
            }
        }
    }
    if (left == pn) {
        pinnedPN->SetWidth(-1);
        pinnedText->SetWidth(-1);
    }
}

void TfrmAppSetup::grdParametersClickNewLine(QWidget*)
{
    grdParameters->NewRow(true);
}

void TfrmAppSetup::grdParametersAfterEditPost(QWidget*, void*)
{
    // A refused row changed nothing the application's versions should record.
    if (!FApplicationContext || !grdParameters->PostStored())
        return;
    if (TVersionEntry* version = SourceVersion())
        version->VersionStamp = NowUniversal();
    FCurrentApplication->VersionsChanged = true;
    FCurrentApplication->Save();
}

void TfrmAppSetup::grdParametersKeyDown(QWidget* sender, std::uint16_t& key, ui::TShiftState)
{
    constexpr std::uint16_t Escape = 27;
    if (sender == grdParameters || key != Escape)
        return;
    for (TVuskDrawGrid* dropDown : {grdParEnumItems, grdGroupsSelector, grdQuantitySelector})
        if (dropDown->EditorMode() || dropDown->EditState() != 0) {
            key = 0;
            return;
        }
}
