// Printing a graph on one landscape page: the chart above a table of the visible lines with
// their minimum, maximum and average, drawn in 0.1 mm on the printer.
#include "views/graph/FrameGraph.h"

#include "app/core/CoreGlobals.h"
#include "app/core/PrintEngine.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/ValueCellText.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr rtl::TColor HeaderColor = 0x1FC092;
constexpr rtl::TColor GridLineColor = 0xC7D6D8;
// The chart is drawn as on a screen of this density, then scaled onto the page.
constexpr double ScreenDpi = 96.0;
// Image pixels per logical pixel in each direction: a chart laid out at 1000 by 500 is rendered at
// 3000 by 1500.
constexpr int ChartSharpness = 3;

// One table column: From and To bound the cell, TextX is where the header text starts, and a
// TextID of 0 leaves the header blank.
struct TPrintColumn {
    int From;
    int To;
    int TextX;
    std::int32_t TextID;
};

// Marker, parameter, minimum, maximum, average; 0.1 mm from the content's left edge.
constexpr TPrintColumn Columns[] = {
    {0, 48, 0, 0}, {48, 1100, 60, 2202}, {1100, 1360, 1100, 2204}, {1360, 1620, 1360, 2205}, {1620, 1880, 1620, 2206},
};
// The header's separators follow each cell; the first one at 60, as the rows' at 48.
constexpr int HeaderSeparators[] = {60, 1100, 1360, 1620};
// Lines between a row's cells; they equal the To values of the first four columns and must move
// with them.
constexpr int RowSeparators[] = {48, 1100, 1360, 1620};

// A line without a record counts as hidden. PrintGraphPage applies this test to axes and rows
// alike, so both show the same lines, and PrintLineRow may use the record unchecked.
bool IsVisible(const TGraphItem& line)
{
    return line.Record && line.Record->Visible;
}

// Works on a copy, so the shared font keeps its size and colour; a null pointer gives the default
// font. Bold is set or cleared explicitly, whatever the shared style says.
ui::TFont PrintFontOf(const QFont* shared, double size, bool bold)
{
    ui::TFont font = shared ? ui::TFont::FromQFont(*shared) : ui::TFont{};
    font.Size = size;
    font.Style = bold ? (font.Style | ui::fsBold) : (font.Style & ~unsigned(ui::fsBold));
    font.Color = rtl::clBlack;
    return font;
}

} // namespace

// The callbacks capture this frame, so it has to outlive the returned source. The page count is 1
// whatever the engine passes in.
TPrintSource TfrmGraph::PrintSource()
{
    TPrintSource source;
    source.OnDrawPage = [this](int, QPainter& canvas) { PrintGraphPage(canvas); };
    source.OnGetPageCount = [](int, int, QPainter&) { return 1; };
    source.OnJobBegin = [this] { PrintJobStart(); };
    return source;
}

void TfrmGraph::PrintJobStart()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    engine->CoverPage = false;
    engine->SetOrientation(1);
    const TFormsRecord* form = Sync.ViewInfo ? Sync.ViewInfo->Form() : nullptr;
    // The engine prints its title on the left and its subtitle in the centre of every footer:
    // the form on the name the view was opened under.
    engine->Title = PrintTitleText(form ? form->Caption : QString(), ViewText);
    engine->SubTitle = PrintDateText();
}

// Draws the table from the bottom up to TableTop and gives the chart the space above it. It
// changes the live chart's margin and axes for the time of printing and restores them at the end;
// a return added in between would leave the screen altered. Without an engine or view the layout
// comes back untouched.
TGraphPrintLayout TfrmGraph::PrintGraphPage(QPainter& painter)
{
    TGraphPrintLayout layout;
    IPrintEngine* engine = VuskPrinter();
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!engine || !info)
        return layout;
    const rtl::TRect content = engine->GetContentRect();
    const rtl::TRect c = print::TenthMmRectToDevice(content);
    ui::TCanvas canvas(painter);

    // Every visible line's axis stands beside the others at the left while printing; lines that
    // share their scale and side (the temperatures of several sections) share one printed axis,
    // which would otherwise be printed again and again over the one beside it.
    const int leftMargin = Graph->MarginLeft;
    Graph->MarginLeft = 0;
    std::vector<std::pair<chart::TChartAxis*, bool>> axes;
    int printed = 0;
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        chart::TChartAxis* axis = line->Series ? line->Series->CustomVertAxis : nullptr;
        if (!IsVisible(*line) || !axis)
            continue;
        // Compares only with axes still visible, so of several equal ones the first is printed and
        // the rest are hidden.
        const bool repeated = std::any_of(axes.begin(), axes.end(), [axis](const auto& placed) {
            const chart::TChartAxis& other = *placed.first;
            return other.Visible && other.OtherSide == axis->OtherSide && other.Minimum() == axis->Minimum() &&
                   other.Maximum() == axis->Maximum();
        });
        // The former visibility is saved before it is changed, for the restoring loop below.
        axes.emplace_back(axis, axis->Visible);
        axis->Visible = !repeated;
        if (repeated)
            continue;
        // Three distinct axes end up at 0, 4 and 8 percent with a left margin of 9. Only the first
        // draws its grid, which keeps several grids from overlapping.
        Graph->MarginLeft += 3;
        axis->GridVisible = printed == 0;
        // Outwards by 4 percent of the width per axis.
        axis->PositionPercent = 4.0 * static_cast<double>(printed++);
    }

    canvas.Font = PrintFontOf(CoreBoldFont, 12, false);
    const int h = canvas.TextHeight(QStringLiteral("qbBG|/"));
    layout.RowHeight = h;
    // Reserves the header and a row for every line, hidden ones included. With four lines, one of
    // them hidden, and a height of 50, the table starts 250 above the bottom and leaves the last
    // 50 empty.
    layout.TableTop = c.Bottom - (info->LineCount() + 1) * h;
    const int top = layout.TableTop;
    const auto x = [&](int tenthMm) { return print::TenthMmToDeviceX(content.Left + tenthMm); };
    const auto gridLine = [&](int x1, int y1, int x2, int y2) {
        canvas.Pen.Color = GridLineColor;
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    for (std::size_t k = 0; k < std::size(Columns); ++k) {
        const TPrintColumn& column = Columns[k];
        canvas.Font.Color = rtl::clWhite;
        canvas.Brush.Style = ui::bsSolid;
        canvas.Brush.Color = HeaderColor;
        // Set anew for each column, since gridLine leaves the pen in its own colour.
        canvas.Pen.Color = HeaderColor;
        canvas.Rectangle(x(column.From), top, x(column.To), top + h);
        canvas.Brush.Color = rtl::clWhite;
        // A clear brush lets the text stand on the coloured cell without a background box.
        canvas.Brush.Style = ui::bsClear;
        if (column.TextID != 0)
            canvas.TextOut(x(column.TextX), top, CoreText(column.TextID));
        // There is one separator fewer than columns, so the last cell gets none.
        if (k < std::size(HeaderSeparators))
            gridLine(x(HeaderSeparators[k]), top, x(HeaderSeparators[k]), top + h);
    }
    gridLine(c.Left, top + h, c.Right, top + h);

    // Replaces the white header font with a black one; the smaller size fits the row height
    // measured at 12.
    canvas.Font = PrintFontOf(CoreTextFont, 10, false);
    int rowTop = top + h;
    for (int i = 0; i < info->LineCount(); ++i) {
        const TGraphItem& line = *info->LineAt(i);
        if (!IsVisible(line))
            continue;
        PrintLineRow(canvas, *info, line, rowTop, h);
        for (int separator : RowSeparators)
            gridLine(x(separator), rowTop, x(separator), rowTop + h);
        gridLine(c.Left, rowTop + h, c.Right, rowTop + h);
        rowTop += h;
        ++layout.Rows;
    }

    // Must come before the restoring below, because the chart prints with the temporary margin and
    // axis positions.
    PrintChart(painter, QRect(c.Left, c.Top, c.Width(), top - c.Top));
    Graph->MarginLeft = leftMargin;
    for (auto& [axis, visible] : axes) {
        // Grid and position return to fixed values, not saved ones, so printing takes a visible
        // grid and position 0 as the normal state.
        axis->GridVisible = true;
        axis->Visible = visible;
        axis->PositionPercent = 0;
    }
    Graph->Invalidate();
    return layout;
}

// Prints marker, caption and the three statistics of one line. Without a display parameter the row
// ends after the caption.
void TfrmGraph::PrintLineRow(ui::TCanvas& canvas, const TGraphViewInfo& info, const TGraphItem& line, int rowTop,
                             int h)
{
    const rtl::TRect content = VuskPrinter()->GetContentRect();
    const auto x = [&](int tenthMm) { return print::TenthMmToDeviceX(content.Left + tenthMm); };
    const auto y = [&](int tenthMm) { return rowTop + print::TenthMmToDeviceHeight(tenthMm); };
    canvas.Pen.Color = rtl::clBlack;
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = line.Series ? line.Series->SeriesColor : line.Record->Color;
    canvas.RoundRect(x(10), y(10), x(41), y(41), print::TenthMmToDeviceWidth(5), print::TenthMmToDeviceHeight(5));
    canvas.Brush.Style = ui::bsClear;
    canvas.Pen.Color = GridLineColor;
    rtl::TRect cell{x(Columns[1].From), rowTop, x(Columns[1].To), rowTop + h};
    canvas.DrawText(DistinctCaption(info, line), cell, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);

    const TDefParameter* display = line.DisplayParameter;
    if (!display)
        return;
    // The statistics are indexed by quantity code for variant values: a last value with code 2
    // selects entry 2 of each list. Other lines use entry 0.
    std::size_t slot = 0;
    if (display->TypeClass() == VariantClass && (line.LastValue.flags & bkv::parvalue::pvf_aux) &&
        line.LastValue.aux < MaxQuantityCode)
        slot = line.LastValue.aux;
    const double now = NowUniversal();
    // The order must match columns 2 to 4 of the table.
    const std::vector<double>* statistics[] = {&line.Minimum, &line.Maximum, &line.Average};
    for (int k = 0; k < 3; ++k) {
        const std::vector<double>& values = *statistics[k];
        // No figure exists for this quantity, so the cell stays blank.
        if (slot >= values.size())
            continue;
        const TPrintColumn& column = Columns[2 + k];
        const rtl::TRect valueCell{x(column.From), rowTop, x(column.To), rowTop + h};
        // A statistic has no sample time of its own, so the current time serves as its stamp.
        DrawParValueCell(canvas, *display, &valueCell, MakeVariantValue(display, now, values[slot]));
    }
}

void TfrmGraph::PrintChart(QPainter& painter, const QRect& target)
{
    // With so many lines that the table reaches the top of the page, no height is left and the
    // chart is omitted.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Laid out at screen density, so its texts and pens keep their proportions on paper.
    const double scale = painter.device()->logicalDpiX() / ScreenDpi;
    // On a 600 dpi printer the scale is 6.25, so a target 6250 wide is laid out at 1000. The lower
    // bound of 1 keeps a tiny target from truncating to an empty image.
    const QSize logical(std::max(1, static_cast<int>(target.width() / scale)),
                        std::max(1, static_cast<int>(target.height() / scale)));
    QImage picture(logical * ChartSharpness, QImage::Format_RGB32);
    // Lets the chart draw in logical coordinates while the image keeps its higher resolution.
    picture.setDevicePixelRatio(ChartSharpness);
    picture.fill(Qt::white);
    {
        // The inner block ends this painter before the picture is drawn onto the page.
        QPainter offscreen(&picture);
        Graph->Print(offscreen, QRect(QPoint(0, 0), logical));
    }
    painter.drawImage(target, picture);
}
