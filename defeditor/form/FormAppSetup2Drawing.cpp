// How the parameter grid looks and where its current cell may go: text colours, option glyphs,
// tick boxes, the ParID highlight, caution glyphs, translation bars and the header's language
// buttons.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "app/core/LanguagesList.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/ParsInfoList.h"
#include "gfx/GdiImages.h"
#include "gfx/PngImages.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "model/ParValue3.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

#include <cmath>

namespace {

// Paints the parameter grid and controls moves of its current cell. The plain draw handler takes
// the fixed cells and the ViewUnit text; the bound one adjusts font colour, rectangle and default
// drawing by column. Later colour choices override earlier ones: grey for parameters out of
// version or of another group, then green for limits that are both zero, then silver for unticked
// rows in tick mode. Selecting another row repaints the ParID column, because its highlight
// depends on the current row.
constexpr rtl::TColor Green = 0x008000;
constexpr rtl::TColor Silver = 0xC0C0C0;
constexpr rtl::TColor ParIDHighlight = 0xFFE0FF;
constexpr int GlyphSize = 12;
constexpr int WideCell = 20;
constexpr int WideCellShift = 5;
constexpr int WideCellNarrowing = 8;
constexpr int MarkedRowAlpha = 192;
constexpr int OptionGlyph = 11;
constexpr int FaintGlyph = 64;
constexpr std::int32_t UserConfigText = 1246;

// The parameter's row when it is a stored one.
TParRow* StoredRow(void* ptr)
{
    auto* row = static_cast<TParRow*>(ptr);
    // Rows of another kind give null, so callers skip them with the same test as an empty row.
    return row && row->Kind == 0 ? row : nullptr;
}

// Whether a translation of slot k is missing or older than the first language's text.
bool TranslationOutdated(rtl::TDateTime first, rtl::TDateTime own, const QString& text, std::int32_t id)
{
    // The whole part of a stamp counts days, so a stamp below 1 is taken as not set and is not
    // compared. With a first text at 45000.5, a translation at 45000.25 is outdated, while one at
    // 0 is not caught here.
    if (std::floor(own) != 0 && first > own)
        return true;
    // Without a text ID there is nothing to translate, so an empty slot is not flagged.
    return id != 0 && text.isEmpty();
}

// The text of the ViewUnit cell and whether it is the quantity's (shown green).
QString ViewUnitText(const TDefParameter& parameter, bool& fromQuantity)
{
    fromQuantity = false;
    // The parameter's own unit wins over the quantity's and keeps the normal colour.
    if (parameter.ViewUnit)
        return parameter.ViewUnit->GetUnitText();
    if (!parameter.SystemUnit)
        return {};
    fromQuantity = true;
    const TDefQuantity* quantity = FindQuantity(parameter.SystemUnit->FK_QuantityID);
    if (!quantity)
        return {};
    // The fallback unit is treated as no unit at all, so the choice moves on to the quantity's
    // stored ID, where -1 selects the user configuration text.
    if (TDefUnit* unit = quantity->GetViewUnit(); unit && unit != SysDB->FallbackUnit)
        return unit->GetUnitText();
    return quantity->FK_ViewUnitID == -1 ? CoreText(UserConfigText) : QString();
}

} // namespace

void TfrmAppSetup::ConnectParameterDrawing()
{
    grdParameters->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdParametersGetBoundText);
    grdParameters->OnDrawCell = TVuskDrawGrid::TVuskDrawCellEvent(this, &TfrmAppSetup::grdParametersDrawCell);
    grdParameters->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdParametersBoundDrawCell);
    grdParameters->OnSelectCell = ui::TSelectCellEvent(this, &TfrmAppSetup::grdParametersSelectCell);
}

void TfrmAppSetup::DrawCellGlyph(ui::TCanvas& canvas, rtl::TRect& rect, int alpha)
{
    // In a cell from 0 to 100 the glyph first spans 88 to 100, then moves to 83 to 95 because the
    // cell is wider than 20. The rectangle handed back ends at 80, which keeps the text clear of
    // the glyph. A cell just 20 wide keeps its glyph at 8 to 20 and ends at 8.
    rtl::TRect glyph{rect.Right - GlyphSize, rect.Top + 3, rect.Right, rect.Bottom - 2};
    if (rect.Right - rect.Left > WideCell) {
        glyph.Left -= WideCellShift;
        glyph.Right -= WideCellShift;
        rect.Right -= WideCellNarrowing;
    }
    // The room is taken from the rectangle even when no glyph is loaded, so the text position does
    // not depend on the image.
    if (FCautionGlyph)
        DrawImageWithAlpha(canvas.Painter(), FCautionGlyph, glyph, 0, 0, GlyphSize, GlyphSize, alpha);
    rect.Right -= GlyphSize;
}

void TfrmAppSetup::grdParametersGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (auto* row = static_cast<TParRow*>(ptr); row && column)
        FParsInfoList->GetCellText(column->ColumnID, *row, value, false);
}

void TfrmAppSetup::grdParametersDrawCell(QWidget*, int col, int row, rtl::TRect& rect, TVuskGridDrawState state)
{
    ui::TCanvas* canvas = grdParameters->Canvas();
    TVuskColumn* column = grdParameters->GetGridColumn(col);
    if (!column)
        return;
    const int id = column->ColumnID;
    if (state.Contains(vgdFixed)) {
        if (!canvas)
            return;
        // Header cells of language columns get a button when there are at least two languages to
        // choose from.
        if (row == 0 && id >= 2000 && id < 3000 && FLanguageColumnCount >= 2) {
            DrawLanguageButton(*grdParameters, *column, rect);
            return;
        }
        if (col == 0 && row > 0)
            if (auto* parRow = static_cast<TParRow*>(grdParameters->GetRowObject(row));
                parRow && (parRow->Marks != 0 || parRow->Checks != 0)) {
                // DrawCellGlyph narrows the rectangle it is given, so it works on a copy and the
                // fixed cell keeps its size.
                rtl::TRect marked = rect;
                DrawCellGlyph(*canvas, marked, MarkedRowAlpha);
            }
        return;
    }
    auto* parRow = static_cast<TParRow*>(grdParameters->GetRowObject(row));
    if (id == TParsInfoList::colViewUnit && parRow && canvas) {
        bool fromQuantity = false;
        const QString text = ViewUnitText(parRow->Parameter(), fromQuantity);
        // The colour must be set before the text is drawn, since the brush below is built from the
        // canvas font.
        if (fromQuantity)
            canvas->Font.Color = Green;
        if (!text.isEmpty() && G_Font8)
            DrawString(canvas->Painter(), text, *G_Font8,
                       QRectF(rect.Left + 2, rect.Top + 2, rect.Width() - 4, rect.Height() - 4), G_StringFormat,
                       QBrush(ui::ToQColor(canvas->Font.Color)));
    }
    // Neighbouring cells meet without a seam: the rectangle handed back reaches one pixel into each.
    if (grdParameters->LeftCol() < col)
        rect.Left -= 1;
    if (col < grdParameters->ColCount())
        rect.Right += 1;
}

void TfrmAppSetup::grdParametersBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                              rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw)
{
    TParRow* row = StoredRow(ptr);
    // Rows that are not stored parameters have no values to paint, so default drawing is switched
    // off as well.
    if (!row) {
        defaultDraw = false;
        return;
    }
    const TDefParameter& parameter = row->Parameter();
    const std::uint32_t version = FParsInfoList->CurrentVersionWord();
    // Both version bounds are inclusive, and they matter only in version mode.
    if (editorsession::VersionMode && (version < parameter.VersionBegin || version > parameter.VersionEnd))
        canvas.Font.Color = Grey;
    if (parameter.Group != FParsInfoList->Group)
        canvas.Font.Color = Grey;
    const int id = column->ColumnID;
    const double factor = parameter.GetFactor();
    // The content type's limits are raw values and the parameter's limits are scaled, so the
    // factor brings them to one scale. A raw maximum of 255 with a factor of 0.1 allows up to
    // 25.5.
    const double typeMin = bkv::parvalue::ContentTypeMin(parameter.GetContentType()) * factor;
    const double typeMax = bkv::parvalue::ContentTypeMax(parameter.GetContentType()) * factor;
    const bool limitsChecked = (row->Checks & TParRow::LimitsCheck) != 0;
    switch (id) {
    case 7:
        if (FAppSetupGlyphs) {
            const int h = rect.Height();
            // Four square buttons, each as wide as the cell is high, stand for option bits 0 to 3.
            // Options of 5 show the first and third at full strength and the others faint.
            for (int i = 0; i < 4; ++i) {
                rtl::TRect button{rect.Left + i * h, rect.Top, rect.Left + (i + 1) * h, rect.Bottom};
                grdParameters->DrawCellButton(button);
                const bool set = (parameter.Options >> i) & 1u;
                // The image holds three glyphs side by side, at 0, 11 and 22, and the last two
                // buttons share the third.
                const int glyph = std::min(i, 2) * OptionGlyph;
                DrawPngImage(FAppSetupGlyphs, glyph, 0, canvas.Painter(),
                             rtl::TRect{button.Left + 3, button.Top + 3, button.Left + 14, button.Top + 14},
                             set ? 255 : FaintGlyph);
            }
        }
        break;
    case TParsInfoList::colParID:
        // Other rows with the current row's ParID are highlighted; a selected cell keeps its
        // selection colour.
        if (!state.Contains(vgdSelected))
            if (auto* current = static_cast<TParRow*>(grdParameters->GetRowObject(grdParameters->Row()));
                current && current->Record && current->Parameter().ParID == parameter.ParID) {
                canvas.Brush.Color = ParIDHighlight;
                canvas.FillRect(rect);
            }
        break;
    case TParsInfoList::colTick: {
        const rtl::TRect box = GetCenteredCheckRect(rect);
        // The box looks hot when the grid's HotRect equals it exactly, so a change to how either
        // rectangle is computed must be made to both.
        DrawThemedCheckBox(canvas.Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()), row->Ticked,
                           grdParameters->HotRect() == box);
        break;
    }
    case TParsInfoList::colMin:
    case TParsInfoList::colMax: {
        // Leaving here keeps both the green colour and the caution glyph off a limit that does not
        // apply to this parameter.
        if (!FParsInfoList->IsFieldApplicable(*row, id))
            break;
        const double low = parameter.GetMinimum();
        const double high = parameter.GetMaximum();
        if (low == 0 && high == 0)
            canvas.Font.Color = Green;
        // A minimum above the maximum marks both cells, while a limit outside the content type
        // marks just its own cell. With type limits of 0 to 25.5, a range of -1 to 20 puts the
        // glyph on the minimum alone.
        if (limitsChecked && (low > high || (id == TParsInfoList::colMin && typeMin > low) ||
                              (id == TParsInfoList::colMax && high > typeMax)))
            DrawCellGlyph(canvas, rect, 255);
        break;
    }
    case TParsInfoList::colDefUserMin:
    case TParsInfoList::colDefUserMax:
        if (FParsInfoList->IsFieldApplicable(*row, id) && limitsChecked &&
            (parameter.DefUserMin > parameter.DefUserMax ||
             (id == TParsInfoList::colDefUserMin && typeMin > parameter.DefUserMin) ||
             (id == TParsInfoList::colDefUserMax && parameter.DefUserMax > typeMax)))
            DrawCellGlyph(canvas, rect, 255);
        break;
    case TParsInfoList::colWriteRight:
        if (parameter.Options & 1u)
            defaultDraw = false;
        break;
    case TParsInfoList::colList:
        defaultDraw = FParsInfoList->IsFieldApplicable(*row, id);
        break;
    default:
        // Starts above 2000 because slot 0 is the first language, the one the others are measured
        // against. Memo columns follow the same rule from 2100.
        if (id > 2000 && id < 2000 + TLanguageTexts::Slots) {
            const int k = id - 2000;
            if (TranslationOutdated(row->TextModified[0], row->TextModified[k], row->Text[k], parameter.FK_TextID))
                DrawTranslationBar(canvas, rect);
        } else if (id > 2100 && id < 2100 + TLanguageTexts::Slots) {
            const int k = id - 2100;
            if (TranslationOutdated(row->MemoModified[0], row->MemoModified[k], row->Memo[k], parameter.FK_MemoID))
                DrawTranslationBar(canvas, rect);
        }
        break;
    }
    // This stands after the switch so that silver replaces any grey or green set above.
    if (FParsInfoList->TickMode && !row->Ticked)
        canvas.Font.Color = Silver;
}

void TfrmAppSetup::grdParametersSelectCell(QWidget*, int col, int row, bool& canSelect)
{
    auto* parRow = static_cast<TParRow*>(grdParameters->GetRowObject(row));
    // Rows of kind 1 cannot be entered while the database is read-only, even if the grid would
    // allow it.
    if (parRow && parRow->Kind == 1 && SysDB->ReadOnly) {
        canSelect = false;
        return;
    }
    if (!canSelect)
        return;
    ui::TGridRect selection = grdParameters->Selection();
    // The selection follows the cell to its new column and keeps its rows.
    if (col != selection.Left) {
        selection.Left = selection.Right = col;
        grdParameters->SetSelection(selection);
    }
    // Row() still gives the row being left. The ParID highlights belong to that row, so the whole
    // column is repainted, not just two cells.
    if (row != grdParameters->Row())
        grdParameters->InvalidateColumn(grdParameters->IndexOfVisibleColumnId(TParsInfoList::colParID));
}
