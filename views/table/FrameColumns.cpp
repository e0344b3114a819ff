// Column widths and order: automatic widths from the captions, widths and orders stored in the
// form's group records, the set-up of a new sub-grid and the expand glyph of column 0.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/GdiText.h"
#include "gfx/SharedFonts.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableSubGrid.h"

#include <QImage>
#include <QPainter>

using namespace bkv::controls::grids;

namespace {

// A column this narrow or narrower is taken as shut, and the next sizing gives it its automatic
// width.
constexpr int SprungShutWidth = 23;
constexpr int GroupNumberExtra = 12;
constexpr int CaptionMargin = 4;
// Lowest session level at which a column move is recorded.
constexpr std::int32_t MoveLevel = 10;
// Used when no width is given or a stored one is not a number.
constexpr int DefaultSubGridColumnWidth = 150;
constexpr int FirstPlacementPitch = 18;
constexpr std::int32_t SubGridKindCode = 401;

// The definition id the stored widths of a sub-grid go under: its first instance's, else the
// covered column's group's.
std::uint32_t WidthKeyDefinition(const TTableSubGrid* subGrid, const TGroupPerFormRecordEx* record)
{
    // Null instances are skipped, so the first usable one decides. Reading and writing widths both
    // go through here and so agree on the key.
    for (int i = 0; subGrid->Groups && i < subGrid->Groups->Count(); ++i)
        if (const TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(i))
            return instance->GroupDefID;
    const TImplScadaGroupItem* group = record ? record->GetGroup() : nullptr;
    return group ? group->GroupDefID : 0;
}

} // namespace

// Finds the column by looking for the sub-grid's own pointer among the groups of its owner row.
// The index counts group columns, without the fixed ones, and is -1 when there is no owner or no
// match.
int TFrameViewTable2::SubGridColumnIndex(const TTableSubGrid* subGrid) const
{
    const TGridRowInfo* owner = subGrid ? subGrid->OwnerRow : nullptr;
    if (!owner || !owner->Groups)
        return -1;
    for (int k = 0; k < owner->Groups->Count(); ++k)
        if (owner->Groups->GetItem(k).SubGrid() == subGrid)
            return k;
    return -1;
}

// Only the row that owns a sub-grid contributes it, so one that other rows also return is not
// listed again for them.
std::vector<TTableSubGrid*> TFrameViewTable2::SubGridsOfColumn(int groupIndex) const
{
    std::vector<TTableSubGrid*> result;
    for (int r = 0; r < FRowList->Count(); ++r)
        if (TTableSubGrid* s = GetRowSubGrid(FRowList->GetRow(r), groupIndex);
            s && s->OwnerRow == FRowList->GetRow(r))
            result.push_back(s);
    return result;
}

// Walks the group columns from left to right, opens shut ones to their caption width, stores
// changed widths in the records and fits the sub-grids to them. The columns must be taken in
// order, because x is the running left edge.
void TFrameViewTable2::GridAfterColSizing(rtl::TObject*)
{
    if (!FViewInfo)
        return;
    TGroupsPerFormExList& groups = *FViewInfo->GroupsList;
    groups.BeginUpdate();
    try {
        // Each column takes its width plus one pixel for the grid line, so fixed columns of 20 and
        // 30 put x at 52 with two of them.
        int x = 0;
        for (int c = 0; c < FGrid->FixedCols(); ++c)
            x += FGrid->GetColWidth(c) + 1;
        bool moved = false;
        // A form with ID 0 has its widths changed in memory only.
        const bool storedForm = FormRecord() && FormRecord()->ID != 0;
        for (int k = 0; k < groups.Count(); ++k) {
            TGroupPerFormRecordEx* record = groups.GetItem(k);
            const int c = FGrid->FixedCols() + k;
            // Room for the group number. It is added to the column on screen but kept out of the
            // record's width.
            int extra = 0;
            if (record && FGrid->GetColWidth(c) <= SprungShutWidth) {
                TScadaGroupItem* group = record->GetGroup();
                if (FShowGroupNo && group)
                    extra = MeasureTextWidth(QString::number(group->InstanceNumber), false) + GroupNumberExtra;
                // The caption given on this form wins, unless it is empty or original names are to
                // be shown.
                const QString caption =
                    !record->Caption.isEmpty() && !FShowOrigGrpNames ? record->Caption : record->GroupCaption;
                record->AutoWidth = MeasureTextWidth(caption, true) + CaptionMargin;
                FGrid->SetColWidth(c, record->AutoWidth + extra);
            }
            const int width = FGrid->GetColWidth(c);
            const std::vector<TTableSubGrid*> subGrids = SubGridsOfColumn(k);
            // A column of 120 with 20 extra matches a stored width of 100 and needs no update.
            if (record && width - extra == record->Width) {
                // Sub-grids in a column of unchanged width only shift, and only after sub-grids
                // further left were resized.
                if (moved)
                    for (TTableSubGrid* s : subGrids)
                        s->SetLeft(x + 1);
            } else if (record) {
                record->Width = static_cast<std::uint16_t>(width - extra);
                if (storedForm)
                    groups.UpdateRecord(record);
                for (TTableSubGrid* s : subGrids) {
                    // One pixel is left for the grid line. A column of 201 gives a sub-grid of
                    // 200, and with four columns each automatic one gets a minimum of 200 / 4 - 2
                    // = 48. The division cannot meet zero, as the loop does not run without
                    // columns.
                    s->SetWidth(width - 1);
                    const int columns = s->ColCount();
                    for (int j = 0; j < columns; ++j)
                        if (TBrakvelColumn* column = s->GetColumn(j); column->AutoSize())
                            column->SetMinWidth(static_cast<std::uint16_t>(s->GetWidth() / columns - 2));
                    // Scrolls back to the first column, since the offset belonged to the old
                    // width.
                    if (columns > 0 && s->LeftCol() > 0)
                        s->SetLeftCol(0);
                    moved = true;
                }
            }
            x += width + 1;
        }
    } catch (...) {
        // The update must be closed on this path too, or the list would stay held; the exception
        // then goes on to the caller.
        groups.EndUpdate();
        FitHostPanel(true);
        throw;
    }
    groups.EndUpdate();
    FitHostPanel(true);
}

// Serves the main grid and the sub-grids alike. The positions arrive counted with the fixed
// columns, while the lists count from the first group, hence the subtraction and the range check
// before anything moves.
void TFrameViewTable2::GridColumnMoved(rtl::TObject* sender, int from, int to)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid || SessionLevel() < MoveLevel || !FViewInfo)
        return;
    const int f = from - grid->FixedCols();
    const int t = to - grid->FixedCols();
    if (f < 0 || t < 0 || from >= grid->ColCount() || to >= grid->ColCount())
        return;
    if (grid == FGrid) {
        // In the main grid the column order is the order of the form's group records.
        FViewInfo->GroupsList->MoveRow(f, t);
    } else if (auto* subGrid = dynamic_cast<TTableSubGrid*>(grid); subGrid && subGrid->Groups) {
        subGrid->Groups->Move(f, t);
        // The new order belongs to the record of the main column that the sub-grid lies in.
        TGroupPerFormRecordEx* record = GroupRecord(SubGridColumnIndex(subGrid));
        TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
        if (!record || !group)
            return;
        // The ids are collected after the move, so they give the new order. For definition 40 with
        // instances now 7, 9, 12, the property "SrtGrp40" becomes "7,9,12".
        QStringList ids;
        for (int i = 0; i < subGrid->Groups->Count(); ++i)
            if (const TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(i))
                ids << QString::number(instance->GroupID());
        record->Properties.SetValue(QStringLiteral("SrtGrp%1").arg(group->GroupDefID), ids.join(QLatin1Char(',')));
        if (FViewInfo->GroupsList->FormID != 0)
            FViewInfo->GroupsList->UpdateRecord(record);
    }
    grid->Invalidate();
}

// Writes the widths of all group columns, not just the dragged one, because InitSubGrid matches
// them to columns by position. Nothing is stored for a form with ID 0.
void TFrameViewTable2::SubGridAfterColSizing(rtl::TObject* sender)
{
    auto* subGrid = dynamic_cast<TTableSubGrid*>(sender);
    if (!subGrid || !FViewInfo || FViewInfo->GroupsList->FormID == 0 || !subGrid->Groups)
        return;
    TGroupPerFormRecordEx* record = GroupRecord(SubGridColumnIndex(subGrid));
    if (!record || !record->GetGroup())
        return;
    QStringList widths;
    for (int i = 0; i < subGrid->Groups->Count(); ++i)
        widths << QString::number(subGrid->GetColWidth(i));
    record->Properties.SetValue(QStringLiteral("Width%1").arg(WidthKeyDefinition(subGrid, record)),
                                widths.join(QLatin1Char(',')));
    FViewInfo->GroupsList->UpdateRecord(record);
}

// Picks the glyph from the row's state and the mouse position. The image is left as it came for
// other expand kinds, though the rectangle is still reduced to the 9 by 9 glyph area.
void TFrameViewTable2::GridGetColZeroImage(rtl::TObject*, int gridRow, QRectF& rect, const QImage*& image)
{
    // Grid rows include the header rows and list rows do not.
    TGridRowInfo* row = FRowList->GetRow(gridRow - FGrid->FixedRows);
    if (!row)
        return;
    const bool hot = gridRow == FHotRow;
    if (row->ExpandKind == 2) {
        image = hot ? FGlyphCrossHot : FGlyphCross;
    } else if (row->ExpandKind == 1 && row->Expanded) {
        image = hot ? FGlyphClosedHot : FGlyphClosed;
    } else if (row->ExpandKind == 1) {
        // Whether the row can open is worked out anew at each drawing, so the glyph follows the
        // current data.
        row->HasChildren = CanExpandRow(gridRow);
        image = row->HasChildren ? (hot ? FGlyphOpenHot : FGlyphOpen) : FGlyphDisabled;
    }
    rect = QRectF(rect.x() + 2, rect.y() + 4, 9, 9);
}

// Connects a sub-grid to the frame's handlers, then sets its options, column widths and first
// position. Its columns must exist by now, since their number is read here, and the main column
// must have its width.
void TFrameViewTable2::InitSubGrid(TTableSubGrid* subGrid, int col, int row, TGroupPerFormRecordEx* record, int width)
{
    subGrid->OnAfterColSizing = rtl::TNotifyEvent(this, &TFrameViewTable2::SubGridAfterColSizing);
    subGrid->OnCanEdit = TCanEditEvent(this, &TFrameViewTable2::SubGridCanEdit);
    subGrid->OnCanEditModify = TCanBoundEditEvent(this, &TFrameViewTable2::GridCanEditModify);
    subGrid->OnSelectCell = TCheckboxToggleEvent(this, &TFrameViewTable2::GridSelectCell);
    subGrid->OnDblClick = rtl::TNotifyEvent(this, &TFrameViewTable2::GridDblClick);
    subGrid->OnDrawCell = TDrawCellEvent2(this, &TFrameViewTable2::SubGridDrawCell);
    subGrid->OnGetText = TGetTextEvent2(this, &TFrameViewTable2::SubGridTextEvent);
    subGrid->OnShowHint = BrakvelControls::TShowHintEvent(this, &TFrameViewTable2::GridShowHint);
    subGrid->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameViewTable2::GridKeyDown);
    subGrid->OnKeyPress = BrakvelControls::TKeyPressEvent(this, &TFrameViewTable2::GridKeyPress);
    subGrid->OnMouseUp = BrakvelControls::TMouseEvent(this, &TFrameViewTable2::GridMouseUp);
    subGrid->OnMouseWheel = TGridMouseWheelEvent(this, &TFrameViewTable2::GridMouseWheel);
    subGrid->OnColumnMoved = TCheckboxToggleEvent(this, &TFrameViewTable2::GridColumnMoved);
    // Cached cell details must not outlive one painting, as the data may have changed in between.
    // This lambda and the next hold the frame's pointer, so the frame must exist whenever they
    // run.
    subGrid->OnPaintStart = [this] { FCellCache = TCellInfo(); };
    subGrid->OnFree = [this](TTableSubGrid* freed) { SubGridFreed(freed); };
    subGrid->OnContextPopup = TContextPopupEvent(this, &TFrameViewTable2::GridContextPopup);
    subGrid->OnStartDrag = TStartDragEvent(this, &TFrameViewTable2::GridStartDrag);
    subGrid->OnEndDrag = TEndDragEvent(this, &TFrameViewTable2::GridEndDrag);
    subGrid->SetScrollBars(ui::ssHorizontal);
    // Adds to the options already set; the changed copy takes effect through SetOptions.
    ui::TGridOptions options = subGrid->GridOptions;
    for (ui::TGridOption o : {ui::goRangeSelect, ui::goColSizing, ui::goTabs, ui::goThumbTracking, ui::goFixedColClick})
        options.Include(o);
    subGrid->SetOptions(options);
    subGrid->KindCode = SubGridKindCode;
    subGrid->FixedRows = 1;
    subGrid->SetRowCount(1);
    subGrid->SetFixedCols(0);

    // Stays empty when no widths were stored, and every column then takes the path without a
    // stored width.
    QStringList stored;
    if (record && record->FormID != 0 && record->GetGroup())
        stored = record->Properties.Values(QStringLiteral("Width%1").arg(WidthKeyDefinition(subGrid, record)))
                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int columns = subGrid->ColCount();
    // Shares the main column evenly: 301 wide with three columns gives 300 / 3 - 2 = 98. Without
    // columns there is nothing to divide.
    const int minimum = columns > 0 ? (FGrid->GetColWidth(col) - 1) / columns - 2 : 0;
    // Carried from column to column. With "80,60" stored and three columns, the widths are 80, 60
    // and 60, the last one repeating the one before.
    int w = width < 1 ? DefaultSubGridColumnWidth : width;
    // Never shown; the painter needs a surface to measure text on.
    QImage surface(std::max(w, 1), 20, QImage::Format_ARGB32);
    QPainter measure(&surface);
    const QFont font = subGrid->CellFont ? *subGrid->CellFont : (G_Font8 ? *G_Font8 : QFont());
    for (int i = 0; i < columns; ++i) {
        TBrakvelColumn* column = subGrid->GetColumn(i);
        if (i < stored.size()) {
            bool number = false;
            const int value = stored[i].trimmed().toInt(&number);
            w = number ? value : DefaultSubGridColumnWidth;
        } else {
            column->SetAutoSize(false);
            column->SetMinWidth(static_cast<std::uint16_t>(minimum));
        }
        subGrid->SetColWidth(i, w);
        const int captionWidth = MeasureTextHeight(measure, font, column->Caption());
        column->SetHeaderAlignment(captionWidth > w ? ui::taRightJustify : ui::taLeftJustify);
    }
    measure.end();
    // Starting at -1 makes the sum the right edge without the last grid line. Widths 20 and 100
    // with col 1 give -1 + 21 + 101 = 121, so the sub-grid spans 21 to 121. For row 2 it runs from
    // 34 to 53.
    int right = -1;
    for (int c = 0; c <= col; ++c)
        right += FGrid->GetColWidth(c) + 1;
    subGrid->SetBounds(rtl::TRect(right - FGrid->GetColWidth(col), FirstPlacementPitch * row - 2, right,
                                  FirstPlacementPitch * row + 17));
}
