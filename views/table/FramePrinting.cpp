// Printing the table: the grid's rows under its group columns, cut into bands of columns that fit
// the page width and blocks of rows that fit the page height, drawn in 0.1 mm on the printer.
#include "views/table/FrameViewTable2.h"

#include "app/core/CoreGlobals.h"
#include "app/core/PrintEngine.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/RawValueFormat.h"
#include "gfx/GdiText.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "model/ParValueText.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace bkv::parvalue;
using namespace table;

namespace {

constexpr std::int32_t UnitTextID = 2410;
// In 0.1 mm: a block that follows another on the page starts 5 mm below it, and needs 15 mm above
// the page's bottom to start there at all.
constexpr int BlockGap = 50;
constexpr int LeastBlockRoom = 150;
constexpr int RowSlack = 5;
constexpr int Margin = 5;
constexpr int ValueInset = 8; // printer pixels
constexpr int SwatchShift = 30;
constexpr int ColumnMargin = 20;
// Letters an operator reads on paper without a loupe; the rows and the header grow with them.
constexpr double TextPoints = 10;
constexpr int LineSpacing = 12; // 0.1 mm above and below a line of text
// The session level from which the stored number of a strategy parameter is printed in brackets
// after its text.
constexpr int StrategyLevel = 30;
// Compared with device pixels in PrintSubGridCell, unlike the column widths of the layout, which
// are in 0.1 mm.
constexpr int LeastSubColumn = 100;
constexpr std::uint8_t BinaryClass = 6;
constexpr std::uint8_t ColorClass = 18;
constexpr std::uint8_t SegmentReferenceClass = 13;
constexpr rtl::TColor GridLineColor = 0xC7D6D8;
constexpr rtl::TColor HeaderGreen = 0x1FC092;
constexpr std::uint16_t WhiteColorWord = 0x7FFF;

// Measured against the painter's device, so the result is in printer pixels and needs FPrintScale
// before it can be used with the 0.1 mm layout.
int PrinterTextWidth(QPainter& painter, const QFont& font, const QString& text)
{
    return QFontMetrics(font, painter.device()).horizontalAdvance(text);
}

// The widest line of a text that may hold several.
int PrinterLinesWidth(QPainter& painter, const QFont& font, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, PrinterTextWidth(painter, font, line));
    return widest;
}

int PrinterTextHeight(QPainter& painter, const QFont& font)
{
    return QFontMetrics(font, painter.device()).height();
}

// A system unit whose text is printed after the number.
const TDefUnit* TrailingUnit(const TDefParameter* def, bool alsoPosition3)
{
    const TDefUnit* unit = def ? def->SystemUnit : nullptr;
    if (!unit || !(unit->Position == 0 || (alsoPosition3 && unit->Position == 3)))
        return nullptr;
    return unit;
}

rtl::TRect Device(const rtl::TRect& r)
{
    return print::TenthMmRectToDevice(r);
}

void Line(ui::TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    print::MoveToTenthMm(canvas, x1, y1);
    print::LineToTenthMm(canvas, x2, y2);
}

// Fills a rectangle given in device pixels with a colour.
void Fill(ui::TCanvas& canvas, rtl::TRect rect, rtl::TColor color)
{
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = color;
    canvas.FillRect(rect);
}

// A group row names its group, numbered when the group keeps its definition's default name.
QString GroupRowText(TImplScadaGroupItem* group)
{
    // A group without an AppGroup has no name to print, so its cell stays empty.
    if (!group || !group->AppGroup)
        return QString();
    QString text = group->GetCaption();
    if (text == group->GetDefaultCaption())
        text += QLatin1Char(' ') + QString::number(group->InstanceNumber);
    return text;
}

void DrawIn(ui::TCanvas& canvas, const QString& text, rtl::TRect rect, unsigned flags)
{
    if (text.isEmpty())
        return;
    // The clear brush keeps the text from painting a background over the fill beneath it, and
    // DT_NOPREFIX prints an ampersand as it is.
    canvas.Brush.Style = ui::bsClear;
    canvas.DrawText(text, rect, flags | ui::DT_NOPREFIX);
}

} // namespace

// The callbacks hold this frame's bare pointer, so it must outlive the print source.
// PrintCountPages builds the blocks that PrintPage draws, so the count has to run before the first
// page.
TPrintSource TFrameViewTable2::PrintSource()
{
    TPrintSource source;
    source.OnJobEnd = [this] { PrintEnd(); };
    source.OnDrawPage = [this](int page, QPainter& canvas) { PrintPage(page, canvas); };
    source.OnGetPageCount = [this](int width, int height, QPainter& canvas) {
        return PrintCountPages(width, height, canvas);
    };
    source.OnJobBegin = [this] { PrintBegin(); };
    return source;
}

void TFrameViewTable2::PrintBegin()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    engine->CoverPage = false;
    // The engine prints its title on the left and its subtitle in the centre of every footer.
    // The form on the name the view was opened under.
    engine->Title = PrintTitleText(FormRecord() ? FormRecord()->Caption : QString(), FPrintTitle);
    engine->SubTitle = PrintDateText();
}

void TFrameViewTable2::PrintEnd()
{
    FreePrintResources();
}

// The definition the values are read with. Captions and units go by ShownDefinition instead. Group
// rows have neither.
const TDefParameter* TFrameViewTable2::PrintDefinition(const TGridRowInfo* row) const
{
    return row->Kind == rkGroup ? nullptr : TGridRowInfoList::GetDefParameter(row);
}

// The height is the tallest value among the given columns, so one row may differ in height between
// two bands. Counting and drawing must pass the same columns, or the rows leave the block's
// rectangle.
int TFrameViewTable2::GetPrintRowHeight(int rowIndex, int firstCol, int endCol)
{
    // A row number past the end gives 0, which lets PrintCountPages ask for the height of the next
    // row when it stands on the last.
    if (rowIndex < 0 || rowIndex >= FRowList->Count())
        return 0;
    const TGridRowInfo* row = FRowList->GetRow(rowIndex);
    const TDefParameter* def = PrintDefinition(row);
    int lines = 1;
    if (def && TypeClass(def) == BinaryClass)
        for (int k = firstCol; k < endCol; ++k) {
            TImplScadaGroupItem* group = GetRowGroup(row, k);
            // Compared in 64 bits, so that an FK of -1 cannot match a group's unsigned ID.
            if (!group || static_cast<std::int64_t>(group->GroupDefID) != def->FK)
                continue;
            const TParValue3 value = group->GetParValue(def->ParID);
            if (!TParValue3::is_valid(&value) || !IsBinaryType(TParValue3::type_of(&value)))
                continue;
            TValueDisplayFormat format;
            def->GetDisplayFormatForUnit(0, format);
            // Only binary values can take more than one line here. Three lines at a line height of
            // 44 make a row of 132.
            lines = std::max(lines, static_cast<int>(FormatParValue(&value, format).split(QStringLiteral("\r\n")).size()));
        }
    return FPrint.LineHeight * lines;
}

// Measures all texts, turns them into column widths, and cuts the table into blocks that are kept
// in FPrint for PrintPage. The room on the page comes from the engine's content rectangle, not
// from the two unnamed arguments.
int TFrameViewTable2::PrintCountPages(int, int, QPainter& canvas)
{
    // From the job's own printer: a preview and a print may differ in resolution.
    FPrintScale = 1.0 / print::PixelsPerTenthMmX;
    // The count may run again before the job ends, so the blocks and fonts of the earlier run are
    // released first.
    if (FPrint.Blocks)
        FreePrintResources();
    if (!FViewInfo)
        return 0;
    FPrint = TTablePrintLayout();
    FPrint.Blocks = std::make_unique<std::vector<TPrintBlock>>();
    const QFont base = CoreTextFont ? *CoreTextFont : canvas.font();
    FPrint.HeaderFont = std::make_unique<QFont>(base);
    FPrint.HeaderFont->setBold(true);
    FPrint.HeaderFont->setPointSizeF(TextPoints);
    FPrint.CaptionFont = std::make_unique<QFont>(*FPrint.HeaderFont);
    FPrint.ValueFont = std::make_unique<QFont>(base);
    FPrint.ValueFont->setPointSizeF(TextPoints);
    FPrint.ValueFont->setBold(false);
    FPrint.ValueFont->setItalic(false);
    FPrint.ValueFont->setUnderline(false);
    FPrint.ValueFont->setStrikeOut(false);

    // Every column as wide as the widest text printed in it, so that no name or value is cut.
    int desc = PrinterTextWidth(canvas, *FPrint.CaptionFont, CoreText(DescriptionTextID));
    int unit = PrinterTextWidth(canvas, *FPrint.CaptionFont, CoreText(UnitTextID));
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        desc = std::max(desc, PrinterTextWidth(canvas, *FPrint.CaptionFont, PrintRowCaption(row)));
        if (const TDefUnit* u = TrailingUnit(row->Kind == rkGroup ? nullptr : ShownDefinition(row), true))
            unit = std::max(unit, PrinterTextWidth(canvas, *FPrint.CaptionFont, u->GetUnitText()));
    }
    const int groups = GroupCount();
    std::vector<int> widest(static_cast<std::size_t>(groups), 0);
    for (int j = 0; j < groups; ++j) {
        const auto* column = FGrid->GetColumn(FGrid->FixedCols() + j);
        widest[static_cast<std::size_t>(j)] = column ? PrinterTextWidth(canvas, *FPrint.HeaderFont, column->Caption()) : 0;
    }
    TVuskClient* session = Session();
    // Worked out as in PrintPage, so that the bracketed numbers are part of the measured width
    // when they are going to be printed.
    const bool showRaw = session && session->GetSessionLevel() >= StrategyLevel;
    ui::TCanvas measuring(canvas);
    for (int r = 0; r < FRowList->Count(); ++r)
        for (int j = 0; j < groups; ++j) {
            int& width = widest[static_cast<std::size_t>(j)];
            if (FRowList->GetRow(r)->Kind != rkPPF && GetRowSubGrid(FRowList->GetRow(r), j))
                width = std::max(width, ScreenScaledPrintWidth(canvas, j)); // its instances share the column out
            else
                width = std::max(width, PrinterLinesWidth(canvas, *FPrint.ValueFont, PlainCellText(measuring, r, j, showRaw)));
        }
    // From here on the widths are in 0.1 mm. At 2 printer pixels per 0.1 mm the scale is 0.5, so a
    // text of 600 pixels gives 300 + 20 = 320.
    FPrint.DescWidth = static_cast<int>(FPrintScale * desc + ColumnMargin);
    FPrint.UnitWidth = static_cast<int>(FPrintScale * unit + ColumnMargin);
    // A printer that reports no vertical resolution would lead to a division by zero; the height
    // is then just the spacing.
    FPrint.HeaderHeight = static_cast<int>(print::PixelsPerTenthMmY > 0
                                               ? PrinterTextHeight(canvas, *FPrint.HeaderFont) / print::PixelsPerTenthMmY
                                               : 0) + 2 * LineSpacing;
    // A font 40 pixels high at 2 pixels per 0.1 mm gives 20 + 24 = 44. The value font sets the
    // line height, the header font the height of the header.
    FPrint.LineHeight = static_cast<int>(print::PixelsPerTenthMmY > 0
                                             ? PrinterTextHeight(canvas, *FPrint.ValueFont) / print::PixelsPerTenthMmY
                                             : 0) + 2 * LineSpacing;

    IPrintEngine* engine = VuskPrinter();
    const rtl::TRect c = engine ? engine->GetContentRect() : rtl::TRect{200, 350, 1900, 2720};
    // The room for value columns, as captions and units are repeated in each block. A page from
    // 200 to 1900 with 400 for captions and 100 for units leaves 1200.
    const int avail = c.Right - c.Left - FPrint.DescWidth - FPrint.UnitWidth;
    // A column never runs past the page: a text wider than a whole page is the only one cut.
    FPrint.ColWidths.resize(static_cast<std::size_t>(groups));
    // The upper limit is applied first and ColumnMargin last, so a column keeps a positive width
    // even when captions and units use up the page.
    for (int j = 0; j < groups; ++j)
        FPrint.ColWidths[static_cast<std::size_t>(j)] = std::max(
            ColumnMargin, std::min(avail, static_cast<int>(FPrintScale * widest[static_cast<std::size_t>(j)] + ColumnMargin)));
    // Carried over from one band of columns to the next, so a new band can start below the last
    // one on the same page.
    int y = c.Top;
    int page = 0;
    // Without group columns no block is made, and PrintPage draws nothing on the one page
    // reported.
    if (groups == 0)
        return 1;
    for (int first = 0; first < groups;) {
        int end = first + 1;
        int bandWidth = FPrint.ColWidths[static_cast<std::size_t>(first)];
        // A band takes its first column whatever its width, so the outer loop always moves on.
        // With 1200 available and columns of 500, 400 and 400, the first two make a band of 900
        // and the third starts the next.
        while (end < groups && bandWidth + FPrint.ColWidths[static_cast<std::size_t>(end)] <= avail)
            bandWidth += FPrint.ColWidths[static_cast<std::size_t>(end++)];
        TPrintBlock* block = nullptr;
        int top = 0;
        for (int r = 0; r < FRowList->Count(); ++r) {
            if (!block) {
                // At the top of the page there is nothing to keep a distance from, so the gap is
                // left out.
                int off = y == c.Top ? y : y + BlockGap;
                if (off + LeastBlockRoom > c.Bottom) {
                    ++page;
                    off = c.Top;
                }
                // The right edge is drawn in by the unused room: with a page edge at 1900, 1200
                // available and a band of 900, the block ends at 1600. The bottom is provisional
                // and follows the rows.
                FPrint.Blocks->push_back(TPrintBlock{page, {c.Left, off, c.Right + (bandWidth - avail), c.Bottom}, first,
                                                     end - first, r, 0});
                // Points into the vector, so the next push_back may make it invalid. It is used
                // only until the block is closed and is taken anew for the next one.
                block = &FPrint.Blocks->back();
                top = off + FPrint.HeaderHeight;
            }
            const int bottom = top + GetPrintRowHeight(r, first, end);
            block->Rect.Bottom = bottom;
            block->RowCount = r - block->FirstRow + 1;
            y = bottom;
            top = bottom;
            // Looks ahead to the next row and closes the block if that row would not fit. With the
            // page ending at 2720, a bottom of 2650 and a next row of 70 give 2725 with the slack,
            // so the next row opens a new block with its own header.
            if (bottom + GetPrintRowHeight(r + 1, first, end) + RowSlack > c.Bottom)
                block = nullptr;
        }
        first = end;
    }
    // Pages are numbered from 0 in the blocks, so the count is one more than the last number.
    return page + 1;
}

void TFrameViewTable2::PrintPage(int pageIndex, QPainter& painter)
{
    if (!FPrint.Blocks)
        return;
    ui::TCanvas canvas(painter);
    canvas.Brush.Style = ui::bsClear;
    TVuskClient* session = Session();
    const bool showRaw = session && session->GetSessionLevel() >= StrategyLevel;
    // One page may hold several blocks, such as the end of one band and the start of the next, so
    // the whole list is searched.
    for (const TPrintBlock& block : *FPrint.Blocks)
        if (block.Page == pageIndex)
            PrintBlock(canvas, block, showRaw);
}

// Draws one block with the column widths and row heights that PrintCountPages used, which keeps it
// inside the counted rectangle. Lines come first, then the green header and caption fills, which
// cover the lines they meet, and the values last.
void TFrameViewTable2::PrintBlock(ui::TCanvas& canvas, const TPrintBlock& block, bool showRaw)
{
    const int L = block.Rect.Left;
    const int T = block.Rect.Top;
    const int R = block.Rect.Right;
    const int B = block.Rect.Bottom;
    // The left edge of the value columns; captions and units lie between L and this line.
    const int xU = L + FPrint.DescWidth + FPrint.UnitWidth;
    const int yH = T + FPrint.HeaderHeight;
    const int endCol = block.FirstCol + block.ColCount;
    const int margin = print::TenthMmToDeviceWidth(Margin);
    auto width = [&](int k) { return FPrint.ColWidths[static_cast<std::size_t>(k)]; };

    // 1. Grid lines.
    canvas.Pen.Color = GridLineColor;
    // At a low resolution 0.2 mm may round to no pixel at all, so the pen is kept at one pixel or
    // more.
    canvas.Pen.Width = std::max(1, print::TenthMmToDeviceWidth(2));
    canvas.Pen.Style = ui::psSolid;
    Line(canvas, L, yH, R, yH);
    Line(canvas, xU, T, xU, B);
    int y = yH;
    for (int r = block.FirstRow; r < block.FirstRow + block.RowCount; ++r) {
        y += GetPrintRowHeight(r, block.FirstCol, endCol);
        Line(canvas, L, y, R - 1, y);
    }
    int x = xU;
    for (int k = block.FirstCol; k < endCol; ++k) {
        x += width(k);
        Line(canvas, x, T, x, B - 1);
    }

    // 2. Header row.
    ui::TFont header = ui::TFont::FromQFont(*FPrint.HeaderFont);
    header.Style = 0;
    header.Color = rtl::clWhite;
    canvas.Font = header;
    x = xU;
    for (int k = block.FirstCol; k < endCol; ++k) {
        const rtl::TRect cell = Device({x, T + 1, x + width(k), T + 1 + FPrint.HeaderHeight});
        Fill(canvas, cell, HeaderGreen);
        const auto* column = FGrid->GetColumn(FGrid->FixedCols() + k);
        DrawIn(canvas, column ? column->Caption() : QString(),
               {cell.Left + margin, cell.Top, cell.Right - margin, cell.Bottom},
               ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS);
        x += width(k);
    }

    // 3. Row captions and units; 4. values.
    y = yH;
    for (int r = block.FirstRow; r < block.FirstRow + block.RowCount; ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        const int h = GetPrintRowHeight(r, block.FirstCol, endCol);
        const TDefParameter* shown = row->Kind == rkGroup ? nullptr : ShownDefinition(row);
        const QString caption = PrintRowCaption(row);
        ui::TFont captionFont = ui::TFont::FromQFont(*FPrint.CaptionFont);
        captionFont.Color = rtl::clWhite;
        canvas.Font = captionFont;
        rtl::TRect desc = Device({L, y, L + FPrint.DescWidth, y + h});
        // The fill reaches two device pixels past the row, over the grid line on its lower edge.
        // The unit cell beside it does the same, so the two stay level.
        desc.Bottom += 2;
        Fill(canvas, desc, HeaderGreen);
        DrawIn(canvas, caption, {desc.Left + margin + 1, desc.Top, desc.Right - margin - 1, desc.Bottom},
               ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS);
        rtl::TRect unitCell = Device({L + FPrint.DescWidth, y, xU, y + h});
        unitCell.Bottom += 2;
        Fill(canvas, unitCell, HeaderGreen);
        if (const TDefUnit* unit = TrailingUnit(shown, true))
            DrawIn(canvas, unit->GetUnitText(), {unitCell.Left + margin, unitCell.Top, unitCell.Right - margin, unitCell.Bottom},
                   ui::DT_SINGLELINE | ui::DT_VCENTER);

        ui::TFont valueFont = ui::TFont::FromQFont(*FPrint.ValueFont);
        valueFont.Color = rtl::clBlack;
        x = xU;
        for (int k = block.FirstCol; k < endCol; ++k) {
            canvas.Font = valueFont;
            canvas.Brush.Color = rtl::clWhite;
            const rtl::TRect area = Device({x, y, x + width(k), y + h});
            const int inset = print::PrinterPixelsToDeviceHeight(ValueInset);
            // Margins are taken off in device pixels, because the area has already been converted
            // from 0.1 mm.
            const rtl::TRect text{area.Left + margin, area.Top + inset, area.Right - margin, area.Bottom - inset};
            // Lines of 3.3 mm leave the second line's descenders below the inset: not clipped.
            const unsigned flags = h <= FPrint.LineHeight ? ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS
                                                          : ui::DT_END_ELLIPSIS | ui::DT_NOCLIP;
            TTableSubGrid* subGrid = row->Kind == rkPPF ? nullptr : GetRowSubGrid(row, k);
            // A sub-grid covers its owner row and the rows after it, up to its row count: with the
            // owner at 4 and 3 rows it prints in rows 4, 5 and 6, and row 4 carries the captions.
            // An owner that is not in the list gives a negative index, and the cell prints as a
            // plain one.
            const int owner = subGrid ? FRowList->IndexOf(subGrid->OwnerRow) : -1;
            if (subGrid && owner >= 0 && r >= owner && r < owner + subGrid->RowCount())
                PrintSubGridCell(canvas, subGrid, row, r == owner, area, text, flags, width(k), k, showRaw);
            else
                PrintPlainCell(canvas, GetRowGroup(row, k), row, PrintDefinition(row), text, flags, showRaw);
            x += width(k);
        }
        y += h;
    }
}

int TFrameViewTable2::ScreenScaledPrintWidth(QPainter& canvas, int groupIndex)
{
    // 80 % of the screen's column, scaled by its title's printed width over its screen width.
    const QString t = GroupRecord(groupIndex)->GroupCaption;
    const int s = MeasureTextWidth(t, true);
    // A title without width on the screen would divide by zero, so it counts as ratio 1. A column
    // of 200 pixels with a title of 100 gives 1.6, and a title that prints 300 pixels wide then
    // asks for 480.
    const double ratio = s == 0 ? 1.0 : FGrid->GetColWidth(FGrid->FixedCols() + groupIndex) * 0.8 / s;
    return static_cast<int>(ratio * PrinterTextWidth(canvas, *FPrint.HeaderFont, t));
}

// Gives the text that PrintPlainCell would draw, for measuring alone. The two must stay in step,
// or columns come out too narrow for their values.
QString TFrameViewTable2::PlainCellText(ui::TCanvas& canvas, int rowIndex, int groupIndex, bool showRaw)
{
    const TGridRowInfo* row = FRowList->GetRow(rowIndex);
    TImplScadaGroupItem* group = GetRowGroup(row, groupIndex);
    if (row->Kind == rkGroup)
        return GroupRowText(group);
    const TDefParameter* def = PrintDefinition(row);
    if (!BelongsTo(def, group))
        return QString();
    QString text = group->GetParValueText(def);
    bool swatch = false;
    // The null rectangle keeps PrintCellText from drawing a swatch; a colour value is then
    // measured by its ordinary value text.
    PrintCellText(canvas, group, nullptr, swatch, text, showRaw, def);
    return text;
}

QString TFrameViewTable2::PrintRowCaption(const TGridRowInfo* row)
{
    const TDefParameter* shown = row->Kind == rkGroup ? nullptr : ShownDefinition(row);
    QString caption = row->Kind == rkGroup ? GetGroupCaption(GetRowGroup(row, -1))
                      : shown             ? const_cast<TDefParameter*>(shown)->GetCaption()
                                          : QString();
    // The level shows as dashes in front: a row of level 2 reads "-- " and then its caption.
    if (row->Level >= 1)
        caption = QString(row->Level, QLatin1Char('-')) + QLatin1Char(' ') + caption;
    return caption;
}

void TFrameViewTable2::PrintPlainCell(ui::TCanvas& canvas, TImplScadaGroupItem* group, const TGridRowInfo* row,
                                      const TDefParameter* def, rtl::TRect rect, unsigned flags, bool showRaw)
{
    QString text;
    if (row->Kind == rkGroup) {
        text = GroupRowText(group);
    } else {
        if (!BelongsTo(def, group))
            return;
        text = group->GetParValueText(def);
        bool swatch = false;
        // Runs before the text is drawn because it may replace the text, and may paint a colour
        // swatch at the left of the cell.
        PrintCellText(canvas, group, &rect, swatch, text, showRaw, def);
        // The swatch is five times 0.5 mm wide and the text moves in by 3 mm, which leaves about
        // 0.5 mm between them.
        if (swatch)
            rect.Left += print::TenthMmToDeviceWidth(SwatchShift);
    }
    canvas.Font.Color = rtl::clBlack;
    DrawIn(canvas, text, rect, flags);
}

// Shares one printed column among the instances of a sub-grid, in proportion to their widths on
// the screen. The owner row prints the instance captions, the rows below it the values.
void TFrameViewTable2::PrintSubGridCell(ui::TCanvas& canvas, TTableSubGrid* subGrid, const TGridRowInfo* row,
                                        bool headerRow, const rtl::TRect& area, const rtl::TRect& text,
                                        unsigned flags, int printedWidth, int columnIndex, bool showRaw)
{
    const int screenWidth = FGrid->GetColWidth(FGrid->FixedCols() + columnIndex);
    const int columns = subGrid->ColCount();
    const int margin = print::TenthMmToDeviceWidth(Margin);
    // The width not yet given out, in device pixels. When it reaches 0 the loop ends, and
    // instances further to the right are not printed.
    int free = print::TenthMmToDeviceWidth(printedWidth);
    int x = area.Left;
    const TDefParameter* rowDef = PrintDefinition(row);
    for (int j = 0; j < columns && free > 0; ++j) {
        // With 600 pixels printed for 200 on the screen, a sub-column of 50 gets 150. A main
        // column under 2 pixels gives no usable ratio, so the width is split evenly.
        int w = screenWidth < 2 ? print::TenthMmToDeviceWidth(printedWidth) / columns
                                : static_cast<int>(static_cast<double>(print::TenthMmToDeviceWidth(printedWidth)) *
                                                   subGrid->GetColWidth(j) / screenWidth);
        // The lower limit is applied before the room left, so the last sub-column may be narrower
        // than the limit but does not run past the printed column.
        w = std::min(std::max(w, LeastSubColumn), free);
        free -= w;
        TImplScadaGroupItem* instance = subGrid->Groups ? subGrid->Groups->GetGroup(j) : nullptr;
        TImplScadaGroupItem* group =
            instance ? GetSubGridRowGroup(subGrid, row, instance->Terminal, j) : nullptr;
        const TDefParameter* def = rowDef;
        // A row of several versions takes the definition from the instance's own list, since the
        // row's definition may be another version with the same ParID.
        if (def && group && row->Kind == rkParameter && !row->SingleDefinition && group->DefParameters)
            def = group->DefParameters->FindByParID(def->ParID);
        if (headerRow) {
            const rtl::TRect cell{x + margin, area.Top, x + w - margin, area.Bottom};
            Fill(canvas, cell, HeaderGreen);
            const auto* column = subGrid->GetColumn(j);
            // The green cell is painted in any case; the caption is left out when the row's
            // definition does not belong to this instance.
            if (column && !(group && def && !BelongsTo(def, group))) {
                canvas.Font.Color = rtl::clWhite;
                DrawIn(canvas, column->Caption(), cell, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS);
            }
        } else {
            PrintPlainCell(canvas, group, row, def, {x + margin, text.Top, x + w - margin, text.Bottom}, flags, showRaw);
        }
        canvas.Pen.Color = rtl::clGray;
        canvas.MoveTo(x + w, area.Top + 1);
        canvas.LineTo(x + w, text.Bottom);
        x += w;
    }
}

// Rewrites the caller's text for strategy parameters, references and colours, and leaves it alone
// for other values. A null rectangle means measuring: nothing is drawn. The result tells whether
// the value was one of these kinds, not whether the text changed.
bool TFrameViewTable2::PrintCellText(ui::TCanvas& canvas, TImplScadaGroupItem* group, const rtl::TRect* rect,
                                     bool& drawnSwatch, QString& text, bool showRaw, const TDefParameter* def)
{
    drawnSwatch = false;
    if (!def || !group)
        return false;
    const std::uint8_t typeClass = TypeClass(def);
    if (!def->IsStrategyParameter() && typeClass != ColorClass && typeClass != SegmentReferenceClass)
        return false;
    const TParValue3 value = group->GetParValue(def->ParID);
    if (!TParValue3::is_valid(&value))
        return false;
    if (def->IsStrategyParameter() && ContentTypeIsNumeric(TParValue3::type_of(&value))) {
        const double x = TParValue3::as_double(&value);
        const auto n = static_cast<std::int64_t>(x);
        // The text is built from the back: the bracketed number first, then the group number or a
        // dash in front. A stored 5 whose group number formats as 2 reads "2  ( 5 )", and "-  ( 5
        // )" if no group is found. Without showRaw the brackets are missing.
        text = showRaw ? QStringLiteral("  ( ") + QString::number(n) + QStringLiteral(" )") : QString();
        TVuskClient* session = Session();
        // Only a group reference names the kind of group to look in; for other classes the lookup
        // gets 0.
        const auto refDef = typeClass == GroupReferenceClass ? static_cast<std::uint32_t>(def->FK_EnumID) : 0u;
        TScadaGroupImpl* impl = session && session->ParametersClient
                                    ? session->ParametersClient->FindGroupImpl(group->Terminal, refDef,
                                                                               static_cast<std::uint16_t>(n))
                                    : nullptr;
        if (impl && impl->GetGroup()) {
            TRawValueFormat format;
            def->GetDefaultDisplayFormat(format);
            TParValue3 number{};
            // The group number is made into a value of the parameter's own type, so that it passes
            // through the same format and unit as any other value of that parameter.
            TParValue3::create_from_raw(def->GetContentType(), format, CurrentParStamp(), &number,
                                        static_cast<std::int64_t>(impl->GetGroupNumber()));
            TValueDisplayFormat display;
            def->GetDisplayFormatForUnit(0, display);
            text.prepend(FormatParValueWithUnit(&number, display));
        } else {
            text.prepend(QLatin1Char('-'));
        }
    } else if (TParValue3::is_reference(&value) || TParValue3::is_link(&value)) {
        // A reference that does not resolve keeps the text it came with; otherwise the target's
        // caption is added after it.
        if (TImplScadaGroupItem* target = ResolveReferenceValue(group, def, value))
            text += QStringLiteral(" - ") + target->GetCaption();
    } else if (IsColorType(TParValue3::type_of(&value))) {
        if (rect) {
            text = PrintColorCell(canvas, *rect, value);
            drawnSwatch = true;
        }
    }
    return true;
}

// Paints the swatch and returns the name the database has for the colour, or an empty string if it
// has none, in which case the swatch stands alone.
QString TFrameViewTable2::PrintColorCell(ui::TCanvas& canvas, const rtl::TRect& rect, const TParValue3& value)
{
    if (!IsColorType(TParValue3::type_of(&value)))
        return QString();
    const int m = print::TenthMmToDeviceWidth(5);
    // Fits the height to the resolution: with m at 30 the swatch grows 6 pixels above and below,
    // at 12 not at all, and below 12 it shrinks.
    const int grow = m / 3 - 4;
    rtl::TRect swatch{rect.Left, rect.Top - grow, rect.Left + 5 * m, rect.Bottom + grow};
    const std::uint16_t word = TParValue3::color_word(&value);
    canvas.Brush.Style = ui::bsSolid;
    // This brush fills the outer rectangle, which stays visible as a border 4 pixels wide. It is
    // black for white, which would otherwise vanish on the paper. The top bit of the word is
    // ignored, so 0x7FFF and 0xFFFF both count as white.
    canvas.Brush.Color = (word & WhiteColorWord) == WhiteColorWord ? rtl::clBlack : rtl::clWhite;
    canvas.Rectangle(swatch);
    swatch = {swatch.Left + 4, swatch.Top + 4, swatch.Right - 4, swatch.Bottom - 4};
    canvas.Brush.Color = TParValue3::color_as_tcolor(&value);
    canvas.FillRect(swatch);
    canvas.Brush.Color = rtl::clWhite;
    const TDefColorValue* name = SysDB && SysDB->ColorValues ? SysDB->ColorValues->FindByColorValue(word) : nullptr;
    return name ? name->Text : QString();
}
