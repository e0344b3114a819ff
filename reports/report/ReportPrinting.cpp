// The printed reports: one page per group, the general table in bands of period columns with
// its totals, or the WKO form in landscape.
#include "reports/report/WizardReport.h"

#include "app/core/PrintEngine.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/RemoteGraphicObject.h"
#include "client/ScadaGroupsList.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "client/VuskClient.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "foundation/DateHelpers.h"
#include "reports/report/ReportTexts.h"
#include "reports/report/WkoCells.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

#include <cmath>

using namespace report;

namespace {

// A TColor holds red in its lowest byte and blue in its third, so 0x1FC092 is blue 0x1F, green
// 0xC0 and red 0x92 (146).
constexpr rtl::TColor TableGreen = 0x1FC092;      // RGB(146, 192, 31)
constexpr rtl::TColor GridGrey = 0xC7D6D8;        // RGB(216, 214, 199)
constexpr rtl::TColor FrameGreen = 0x23C096;      // RGB(150, 192, 35)
constexpr rtl::TColor InputGreen = 0x90E0CA;      // RGB(202, 224, 144)
constexpr rtl::TColor FormGrey = 0x969696;
constexpr rtl::TColor Red = 0x0000FF;
constexpr rtl::TColor Blue = 0xFF0000;
// Lengths on the page are in tenths of a millimetre, so a period column is 33.3 mm wide.
constexpr int ColumnWidth = 333;
constexpr int CaptionWidth = 350;
constexpr int LineHeight = 47;
constexpr int TitleHeight = 100;
constexpr int BandGap = 50;
// Room for the heading, a caption line and a value line of the totals: 100 + 2 * 47 = 194.
// DrawReportPage draws these three parts, so a change there belongs here too.
constexpr int TotalsHeight = TitleHeight + 2 * LineHeight;
constexpr std::int32_t TotalsTextID = 15430;
// DT_NOPREFIX prints an ampersand in a caption as it is instead of underlining the next letter.
constexpr unsigned CellFormat = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX;

// Leaving out the style clears a bold or italic left by earlier drawing.
void SetFont(ui::TCanvas& canvas, double size, rtl::TColor color, unsigned style = 0)
{
    canvas.Font.Name = ReportFontName();
    canvas.Font.Size = size;
    canvas.Font.Color = color;
    canvas.Font.Style = style;
}

// Sets the solid style again for each fill, because Text leaves the brush clear.
void Fill(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TColor color)
{
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = color;
    print::FillRectTenthMm(canvas, rect);
}

// Clears the brush so that the cell colour stays visible behind the text; a filled shape drawn
// afterwards has to set the brush again.
void Text(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect, unsigned flags)
{
    canvas.Brush.Style = ui::bsClear;
    print::DrawTextTenthMm(canvas, text, rect, flags);
}

rtl::TRect Inset(rtl::TRect r, int dx, int dy)
{
    return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
}

// A month value: its text, "-,-" without one, and the caution sign before a flagged one.
void DrawWkoCell(ui::TCanvas& canvas, const TWkoCellValue& cell, const rtl::TRect& rect)
{
    const unsigned format = ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_SINGLELINE;
    if (cell.Status == TWkoCellValue::NoValue) {
        Text(canvas, QStringLiteral("-,-"), rect, format);
        return;
    }
    Text(canvas, cell.Text, rect, format);
    // A flagged cell still shows its text. The sign goes to the left end, away from the
    // right-aligned number, and is skipped when the core or its image is absent.
    if (cell.Status != TWkoCellValue::Problem || !VuskCore)
        return;
    if (const QImage* caution = VuskCore->GetPngImage(QStringLiteral("DEVICEAPPSETUP_CAUTION"))) {
        // The sign gets a square as high as the cell: a table cell 37 high leaves it 27 by 27
        // after the inset of 5.
        const int side = rect.Bottom - rect.Top;
        print::DrawGraphicInRectTenthMm(canvas, Inset({rect.Left, rect.Top, rect.Left + side, rect.Bottom}, 5, 5),
                                        *caution);
    }
}

// The permit group's value by the parameter's view format, cut to at most `decimals` decimals.
void DrawParameterCell(ui::TCanvas& canvas, const TImplScadaGroupItem* group, std::uint32_t number,
                       std::int32_t decimals, const rtl::TRect& rect)
{
    // Without a permit group, a definition or a valid value the cell stays blank; unlike a month
    // value it gets no "-,-".
    if (!group)
        return;
    const bkv::parvalue::TParValue3 value = group->GetParValue(number);
    const TDefParameter* def = group->GetDefParameter(number);
    if (!def || !bkv::parvalue::TParValue3::is_valid(&value))
        return;
    TValueDisplayFormat format;
    def->GetViewDisplayFormat(format);
    format.LimitFormatDecimals(decimals);
    Text(canvas, bkv::parvalue::FormatParValue(&value, format), rect, ui::DT_RIGHT | CellFormat);
}

void DrawNumberText(ui::TCanvas& canvas, double value, std::int32_t decimals, const rtl::TRect& rect, unsigned format)
{
    Text(canvas, FormatReportNumber(value, decimals), rect, format);
}


} // namespace

// The callbacks capture this wizard, so it has to outlive a job that uses the source. ReportID is
// read when a callback runs, not here.
TPrintSource TwizReport::MakePrintSource()
{
    TPrintSource source;
    source.OnJobEnd = [] {};
    source.OnDrawPage = [this](int page, QPainter& painter) {
        if (ReportID == WkoReport)
            DrawWkoPage(page, painter);
        else
            DrawReportPage(page, painter);
    };
    // The WKO form takes one page per selected group. For the table, counting also fills
    // PrintSheets, which DrawReportPage reads, so the count has to come before the drawing.
    source.OnGetPageCount = [this](int, int, QPainter&) {
        return ReportID == WkoReport ? static_cast<int>(Selection.Groups.size()) : PlanPrintSheets();
    };
    source.OnJobBegin = [this] {
        IPrintEngine* engine = VuskPrinter();
        engine->Title = txtTitle->text();
        engine->SubTitle = txtSubTitle->text();
        engine->CoverPage = chkLetterHead->isChecked();
        if (Session)
            if (const TPictureRecord* logo = Session->GetLogo())
                engine->Logo = QImage::fromData(logo->Bytes);
        // The form needs the wide side: its frame runs to 2910, beyond the 2100 of upright A4. The
        // table report leaves the orientation as it is.
        if (ReportID == WkoReport)
            engine->SetOrientation(1);
    };
    return source;
}

void TwizReport::PrintReport()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    // The source is a local, so RunJob must be finished with the pointer when it returns.
    TPrintSource source = MakePrintSource();
    engine->RunJob(&source, true);
}

// Takes the same path as PrintReport; ReportID picks the form inside the callbacks, not this call.
void TwizReport::PrintWkoReport()
{
    PrintReport();
}

namespace {

// The index of the grid bucket that holds the date; -1 before the first.
std::int32_t BucketOf(const TLogDataGrid& grid, double date)
{
    // Keeps the last entry not later than the day, which is the latest one because the grid runs
    // oldest first. With entries at days 100, 131 and 159, date 131.5 gives 1, date 99 gives -1
    // and a date past 159 gives 2.
    std::int32_t found = -1;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (grid[i].Time <= std::trunc(date))
            found = static_cast<std::int32_t>(i);
    return found;
}

// The period columns that fit beside the caption column; one at least.
std::int32_t ColumnsPerBand(const rtl::TRect& content)
{
    // Whole columns count: a content width of 1900 gives (1900 - 350) / 333 = 4. The minimum of
    // one also keeps PlanPrintSheets from dividing by zero.
    return std::max((content.Right - content.Left - CaptionWidth) / ColumnWidth, 1);
}

// Counts the period starts up to and including the last date; a start after the end gives 0. The
// loop relies on NextPeriod moving the date forward.
std::int32_t PeriodCount(TPeriodKind kind, double from, double until)
{
    std::int32_t count = 0;
    for (double date = from; date <= until; date = NextPeriod(kind, date))
        ++count;
    return count;
}

} // namespace

// Works out which group and bands go on which sheet and keeps the plan in PrintSheets for
// DrawReportPage. The old plan is dropped first, so without a printer no sheet is left to draw.
std::int32_t TwizReport::PlanPrintSheets()
{
    PrintSheets.clear();
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return 0;
    const rtl::TRect content = engine->GetContentRect();
    const std::int32_t perBand = ColumnsPerBand(content);
    // Rounds up so that a part-filled last band counts: at 4 columns per band, 12 periods give 15
    // / 4 = 3 bands and 13 give 16 / 4 = 4.
    const std::int32_t bands = (PeriodCount(PeriodKind, PeriodStart, PeriodEnd) + perBand - 1) / perBand;
    std::vector<std::int32_t> bandHeights;
    for (std::size_t g = 0; g < Selection.Groups.size(); ++g) {
        const auto rows = static_cast<std::int32_t>(Selection.RowsOf(static_cast<std::int32_t>(g)).size());
        // A heading line, the rows and the gap: 11 rows take 12 * 47 + 50 = 614. DrawReportPage
        // moves down by the same amount per band; if the two differ, the bands no longer fit the
        // plan.
        bandHeights.push_back((rows + 1) * LineHeight + BandGap);
    }
    // The title's height comes off first, since the group caption is repeated on a sheet that
    // continues a group.
    PrintSheets = PlanReportSheets(bandHeights, bands, content.Bottom - content.Top - TitleHeight, TotalsHeight,
                                   chkPrintTotals->isChecked());
    return static_cast<std::int32_t>(PrintSheets.size());
}

// Draws one planned sheet: the caption, the bands one below the other, and the totals where the
// plan puts them. The content rectangle must be the one used for planning, since both sides derive
// the columns per band from it.
void TwizReport::DrawReportPage(int page, QPainter& painter)
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine || page < 0 || page >= static_cast<int>(PrintSheets.size()))
        return;
    const TReportSheet sheet = PrintSheets[page];
    // Keeps a plan made for a longer group list from reaching past the present one.
    if (sheet.Group >= static_cast<std::int32_t>(Selection.Groups.size()))
        return;
    ui::TCanvas canvas(painter);
    const rtl::TRect content = engine->GetContentRect();
    const int L = content.Left, T = content.Top, R = content.Right;
    const double until = PeriodEnd;
    SetFont(canvas, 16, rtl::clBlack);
    Text(canvas, Selection.Groups[sheet.Group]->GetCaption(), {L, T, R, T + TitleHeight}, ui::DT_NOPREFIX);
    int y = T + TitleHeight;
    const std::vector<std::int32_t> rows = Selection.RowsOf(sheet.Group);
    SetFont(canvas, 10, rtl::clBlack);
    canvas.Pen.Color = GridGrey;
    canvas.Pen.Width = std::max(1, print::TenthMmToDeviceWidth(2));
    const QStringList months = MonthEntries();
    // The table passes no permit group and false, where DrawWkoPage passes the permit group and
    // the state of chkSignalProblems.
    TWkoCellContext context{&Selection, &Grid, nullptr, ReportID, false};
    double date = PeriodStart;
    // Steps over the periods of earlier bands: with 4 columns per band and FirstBand 2, the first
    // column here is the ninth period.
    for (std::int32_t skipped = 0; skipped < sheet.FirstBand * ColumnsPerBand(content); ++skipped)
        date = NextPeriod(PeriodKind, date);
    for (std::int32_t band = 0; band < sheet.Bands && date <= until; ++band) {
        const int top = y;
        // The caption column.
        rtl::TRect cell{L, top, L + CaptionWidth, top + LineHeight};
        // The rectangle moves down before a row is filled, so the first row lands one line below
        // the top and the corner beside the column heads stays empty.
        for (std::int32_t r : rows) {
            print::DrawLineTenthMm(canvas, cell.Left, cell.Bottom, cell.Right - 1, cell.Bottom);
            cell.Top += LineHeight;
            cell.Bottom += LineHeight;
            Fill(canvas, cell, TableGreen);
            canvas.Font.Color = rtl::clWhite;
            Text(canvas, Selection.Rows[r].Caption, Inset(cell, 10, 0), CellFormat);
        }
        const int bottom = cell.Bottom;
        int x = L + CaptionWidth;
        // Runs at least once, as the band loop has already checked the date. Columns go on while
        // another whole one fits: with L = 0 and R = 1900 they start at 350, 683, 1016 and 1349,
        // and 1349 + 666 > 1900 ends the band after 4, the number ColumnsPerBand gives.
        for (;;) {
            rtl::TRect head{x, top, x + ColumnWidth, top + LineHeight};
            Fill(canvas, head, TableGreen);
            canvas.Font.Color = rtl::clWhite;
            Text(canvas, PeriodColumnHead(PeriodKind, date, months), head, ui::DT_CENTER | CellFormat);
            // Back to black before the values, which DrawWkoCell draws in whatever colour the font
            // has.
            canvas.Font.Color = rtl::clBlack;
            print::DrawLineTenthMm(canvas, x, top, x, bottom - 1);
            const std::int32_t bucket = BucketOf(Grid, date);
            // The values go down in the order of the caption column, one line at a time, so that a
            // value and its caption share a line.
            rtl::TRect c = head;
            for (std::int32_t r : rows) {
                c.Top += LineHeight;
                c.Bottom += LineHeight;
                print::DrawLineTenthMm(canvas, c.Left, c.Top, c.Right - 1, c.Top);
                DrawWkoCell(canvas, ComputeWkoCell(context, bucket, r, Selection.Rows[r].Decimals), Inset(c, 10, 5));
            }
            // Moves on before the test below, so the next band starts with the first period not
            // yet drawn.
            date = NextPeriod(PeriodKind, date);
            // The period ends with the column whose next period starts after its last day.
            if (x + 2 * ColumnWidth > R || std::trunc(date) > std::trunc(until))
                break;
            x += ColumnWidth;
        }
        y += bottom + BandGap - top;
    }
    if (!sheet.Totals)
        return;
    // The totals cover the whole report period, not just the columns on this sheet, because a
    // group's bands may be spread over several sheets.
    SumReportRows(rows);
    SetFont(canvas, 16, rtl::clBlack);
    Text(canvas, CoreText(TotalsTextID), {L, y, R, y + TitleHeight}, ui::DT_NOPREFIX);
    y += TitleHeight;
    SetFont(canvas, 10, rtl::clBlack);
    rtl::TRect box{L, y, L + 300, y + LineHeight};
    bool first = true;
    for (std::int32_t r : rows) {
        const TLogDataRow& row = Selection.Rows[r];
        // Rows of averages, minima and maxima have no meaningful sum; they are passed over without
        // taking up a box.
        if (row.Aggregation() != LogTotal)
            continue;
        Fill(canvas, box, TableGreen);
        canvas.Font.Color = rtl::clWhite;
        Text(canvas, row.Caption, box, ui::DT_CENTER | CellFormat);
        canvas.Font.Color = rtl::clBlack;
        print::DrawLineTenthMm(canvas, box.Left, box.Bottom, box.Right, box.Bottom);
        // The divider spans the caption and the value line; the first box has none at its left.
        if (!first)
            print::DrawLineTenthMm(canvas, box.Left, box.Top, box.Left, box.Bottom + LineHeight);
        first = false;
        const rtl::TRect below{box.Left, box.Top + LineHeight, box.Right, box.Bottom + LineHeight};
        DrawNumberText(canvas, row.Total, row.Decimals, Inset(below, 10, 5), ui::DT_RIGHT | CellFormat);
        box.Left += 300;
        box.Right += 300;
    }
}

// Fills Total of the given rows by computing their cells again, period by period. Total lives in
// Selection and DrawWkoPage uses it too, so it is set to zero first; drawing a sheet twice would
// otherwise double the sums.
void TwizReport::SumReportRows(const std::vector<std::int32_t>& rows)
{
    const TWkoCellContext context{&Selection, &Grid, nullptr, ReportID, false};
    for (std::int32_t r : rows)
        Selection.Rows[r].Total = 0;
    for (double date = PeriodStart; date <= PeriodEnd; date = NextPeriod(PeriodKind, date)) {
        const std::int32_t bucket = BucketOf(Grid, date);
        for (std::int32_t r : rows) {
            TLogDataRow& row = Selection.Rows[r];
            const TWkoCellValue value = ComputeWkoCell(context, bucket, r, row.Decimals);
            // A cell without a value adds nothing, while one flagged as a problem still counts.
            if (value.Status != TWkoCellValue::NoValue)
                row.Total += value.Number;
        }
    }
}

namespace {

// The x range of a sheet column D (4) to O (15) on the WKO form.
struct TColumnSpan {
    int Left;
    int Right;
};

// Neighbouring spans share an edge, and DrawWkoForm and DrawWkoHeads repeat the same x values, so
// they have to move together. Column 4 gives 340 to 530 and column 15 gives 2220 to 2390; the
// clamp keeps any other index within the array.
TColumnSpan WkoSpan(std::int32_t column)
{
    static const TColumnSpan spans[] = {{340, 530},   {530, 725},   {725, 915},   {915, 1110},
                                        {1110, 1260}, {1260, 1405}, {1405, 1560}, {1560, 1710},
                                        {1710, 1870}, {1870, 2040}, {2040, 2220}, {2220, 2390}};
    return spans[std::clamp(column, 4, 15) - 4];
}

void Line(ui::TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    print::DrawLineTenthMm(canvas, x1, y1, x2, y2);
}

// Paints from back to front, since a fill covers what was drawn under it: the frame, then white
// panels that leave 30 of it visible at either side, and in each quarter the shaded cells before
// their lines.
void DrawWkoForm(ui::TCanvas& canvas)
{
    Fill(canvas, {60, 210, 2910, 1825}, FrameGreen);
    Fill(canvas, {90, 230, 2880, 498}, rtl::clWhite);
    const char* labels[] = {"Adres WKO", "Plaats WKO", "Besluitnummer", "Rapportagejaar"};
    for (int i = 0; i < 4; ++i)
        Text(canvas, QString::fromUtf8(labels[i]), {130, 280 + 45 * i, 340, 325 + 45 * i}, CellFormat);
    // Set again because Text has just cleared the brush, from which the rectangle takes its
    // colour.
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = InputGreen;
    canvas.Pen.Color = FormGrey;
    print::RectangleTenthMm(canvas, {340, 280, 725, 460});
    for (int y : {325, 370, 415})
        Line(canvas, 340, y, 725, y);
    Fill(canvas, {90, 520, 2880, 1800}, rtl::clWhite);
    for (int y : {520, 565, 655, 700, 745, 790})
        Line(canvas, 340, y, 2850, y);
    // Column lines start at three depths: 520 at the edges of the main heads, 565 where these
    // split, and 655 where a column splits once more.
    for (int x : {340, 725, 1110, 1710, 1870, 2040, 2390, 2560, 2850})
        Line(canvas, x, 520, x, 790);
    for (int x : {530, 915, 1405, 2220, 2700})
        Line(canvas, x, 565, x, 790);
    for (int x : {1260, 1560})
        Line(canvas, x, 655, x, 790);
    for (int q = 0; q < 4; ++q) {
        // A quarter takes 225: three month lines and a quarter line of 45 each, then a gap of 45.
        // The four start at 835, 1060, 1285 and 1510.
        const int Y = 835 + 225 * q;
        // In the second and fourth quarter the quarter line runs on to 2850, over the last two
        // columns; in the others it stops at 2560.
        const int X = q % 2 == 0 ? 2560 : 2850;
        // The shading alternates: the month lines have it in the columns where the quarter line
        // has none, and the other way round.
        Fill(canvas, {340, Y, 725, Y + 135}, InputGreen);
        Fill(canvas, {725, Y + 135, 1110, Y + 180}, InputGreen);
        Fill(canvas, {1110, Y, 2390, Y + 135}, InputGreen);
        Fill(canvas, {2390, Y + 135, X, Y + 180}, InputGreen);
        for (int y : {Y, Y + 45, Y + 90})
            Line(canvas, 340, y, 2390, y);
        Line(canvas, 340, Y + 135, X, Y + 135);
        Line(canvas, 725, Y + 180, 1110, Y + 180);
        Line(canvas, 2390, Y + 180, X, Y + 180);
        for (int x : {340, 530, 1260, 1405, 1560, 1710, 1870, 2040, 2220})
            Line(canvas, x, Y, x, Y + 135);
        for (int x : {725, 915, 1110, 2390})
            Line(canvas, x, Y, x, Y + 180);
        Line(canvas, 2560, Y + 135, 2560, Y + 180);
        if (q % 2 == 1)
            for (int x : {2700, 2850})
                Line(canvas, x, Y + 135, x, Y + 180);
    }
    Fill(canvas, {340, 1735, 1110, 1780}, InputGreen);
    Fill(canvas, {1710, 1735, 1870, 1780}, InputGreen);
}

// Expects the black font of size 8 that DrawWkoPage sets and puts it back at the end, because the
// page goes on drawing with it.
void DrawWkoHeads(ui::TCanvas& canvas)
{
    const unsigned head = ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_BOTTOM | ui::DT_CENTER;
    const struct {
        const char* Text;
        int Left, Right;
    } heads[] = {{"Waterhoeveelheden", 340, 725},  {"Energiehoeveelheden", 725, 1110},
                 {"Onttrekking en Infiltratie", 1110, 1710}, {"Gespuid", 1710, 1870},
                 {"Debiet", 1870, 2040},            {"Infiltratietemperatuur", 2040, 2390},
                 {"Stijghoogte", 2390, 2560},       {"Chloride", 2560, 2850}};
    for (const auto& h : heads)
        Text(canvas, QString::fromUtf8(h.Text), {h.Left, 520, h.Right, 565}, head);
    canvas.Font.Size = 7;
    // The widths follow the columns below: 1110 + 295 = 1405 covers two of them, while 2040 + 180
    // = 2220 and the two of 190 cover one.
    for (int x : {340, 725, 1110, 2040}) {
        canvas.Font.Color = Red;
        Text(canvas, QStringLiteral("warmtelevering"), {x, 565, x + (x == 1110 ? 295 : x == 2040 ? 180 : 190), 655},
             ui::DT_CENTER | CellFormat);
    }
    // These spans take the space the red heads leave free; 1405 to 1710 is again two columns wide.
    for (const TColumnSpan s : {TColumnSpan{530, 725}, {915, 1110}, {1405, 1710}, {2220, 2390}}) {
        canvas.Font.Color = Blue;
        Text(canvas, QStringLiteral("koudelevering"), {s.Left, 565, s.Right, 655}, ui::DT_CENTER | CellFormat);
    }
    canvas.Font.Color = rtl::clBlack;
    canvas.Font.Style = ui::fsItalic;
    // The text brings its own line breaks, so DT_SINGLELINE, which ignores them, is left out here.
    Text(canvas, QStringLiteral("indien\r\nopgenomen in\r\nvergunning"), {2390, 565, 2560, 655},
         ui::DT_NOPREFIX | ui::DT_CENTER);
    canvas.Font.Style = 0;
    canvas.Font.Size = 8;
    const struct {
        const char* Text;
        int Left, Right;
    } units[] = {{"m³", 340, 530},    {"m³", 530, 725},    {"m³", 1710, 1870},  {"MWht", 725, 915},
                 {"MWht", 915, 1110}, {"°C", 1110, 1260},  {"°C", 1260, 1405},  {"°C", 1405, 1560},
                 {"°C", 1560, 1710},  {"°C", 2040, 2220},  {"°C", 2220, 2390},  {"m³/u", 1870, 2040},
                 {"m NAP", 2390, 2560}, {"mg/l", 2560, 2700}, {"meetdatum", 2700, 2850}};
    for (const auto& u : units)
        Text(canvas, QString::fromUtf8(u.Text), {u.Left, 655, u.Right, 700}, ui::DT_CENTER | CellFormat);
    const char* rowLabels[] = {"Eenheid", "Ontwerp", "Vergunning"};
    // The third label lands at 745, the line on which DrawWkoPage puts the permit values.
    for (int i = 0; i < 3; ++i)
        Text(canvas, QString::fromUtf8(rowLabels[i]), {130, 655 + 45 * i, 340, 700 + 45 * i}, CellFormat);
    canvas.Font.Size = 7;
    const struct {
        const char* Text;
        int Left, Right;
    } subs[] = {{"Onttrekking", 1120, 1250}, {"Infiltratie", 1270, 1395}, {"Onttrekking", 1415, 1550},
                {"Infiltratie", 1570, 1700}, {"Maximum", 1880, 2030},     {"Minimum", 2050, 2210},
                {"Maximum", 2230, 2380}};
    for (const auto& s : subs)
        Text(canvas, QString::fromUtf8(s.Text), {s.Left, 790, s.Right, 835}, head);
    canvas.Font.Size = 8;
}

} // namespace

// Fills in the form for one group, page being its index in Selection.Groups. The quarter and total
// lines come from running sums built up while the months are drawn, so the months have to be drawn
// in order.
void TwizReport::DrawWkoPage(int page, QPainter& painter)
{
    if (page < 0 || page >= static_cast<int>(Selection.Groups.size()))
        return;
    // The shifted origin is this page's own: the engine's stationery keeps its place.
    painter.save();
    painter.translate(print::TenthMmToDeviceHeight(30), print::TenthMmToDeviceHeight(75));
    {
        // The inner block ends the canvas before painter.restore() takes back the shift.
        ui::TCanvas canvas(painter);
        SetFont(canvas, 8, rtl::clBlack);
        canvas.Pen.Color = FormGrey;
        canvas.Pen.Width = 1;
        DrawWkoForm(canvas);
        const QString values[] = {Setting(QStringLiteral("AdresWKO")), Setting(QStringLiteral("PlaatsWKO")),
                                  Setting(QStringLiteral("Besluitnummer")),
                                  QString::number(YearOf(GetPeriodDate(0, -1)))};
        // Uses the same steps of 45 as the labels in DrawWkoForm, so the values must stay in the
        // order of those labels.
        for (int i = 0; i < 4; ++i)
            Text(canvas, values[i], {350, 280 + 45 * i, 715, 325 + 45 * i}, CellFormat);
        DrawWkoHeads(canvas);
        TScadaGroupItem* group = Selection.Groups[page];
        const TImplScadaGroupItem* permit = PermitGroupOf(*group);
        const struct {
            std::uint32_t Number;
            int Left, Right;
        } permits[] = {{21, 350, 520},    {11, 540, 715},   {5, 1270, 1395},  {6, 1570, 1700},
                       {31, 1720, 1860},  {10, 1880, 2030}, {3, 2050, 2210},  {4, 2230, 2380}};
        for (const auto& cell : permits) {
            // The cells under °C get at most one decimal, the others none.
            const bool tenths = cell.Number == 5 || cell.Number == 6 || cell.Number == 3 || cell.Number == 4;
            DrawParameterCell(canvas, permit, cell.Number, tenths ? 1 : 0, {cell.Left, 745, cell.Right, 790});
        }
        const TWkoCellContext context{&Selection, &Grid, permit, ReportID,
                                      chkSignalProblems->isChecked()};
        const std::vector<std::int32_t> rows = Selection.RowsOf(page);
        // The rows keep their sums in Selection between calls, so these restart whenever the page
        // is drawn.
        for (std::int32_t r : rows) {
            Selection.Rows[r].Total = 0;
            Selection.Rows[r].PreviousTotal = 0;
        }
        const QStringList months = MonthEntries();
        for (int q = 0; q < 4; ++q) {
            for (int k = 0; k < 3; ++k) {
                // Serves as index of the month name and of the grid row alike, so the grid needs
                // one row per month from the first on. With q = 2 and k = 1 it is 7, the eighth
                // month, at y = 835 + 450 + 45 = 1330.
                const int m = 3 * q + k;
                const int y = 835 + 225 * q + 45 * k;
                if (m < months.size())
                    Text(canvas, months[m], {130, y, 340, y + 45}, CellFormat);
                for (std::int32_t r : rows) {
                    TLogDataRow& row = Selection.Rows[r];
                    const std::int32_t c = WkoColumnOf(row.ParNumber());
                    // A parameter without a column from 4 to 15 is neither printed nor summed.
                    if (c < 4 || c > 15)
                        continue;
                    const TColumnSpan span = WkoSpan(c);
                    const TWkoCellValue value = ComputeWkoCell(context, m, r, row.Decimals);
                    DrawWkoCell(canvas, value, Inset({span.Left, y, span.Right, y + 45}, 10, 0));
                    if (value.Status != TWkoCellValue::NoValue)
                        row.Total += value.Number;
                }
            }
            const int y = 835 + 225 * q + 135;
            Text(canvas, QString::number(q + 1) + QStringLiteral("e kwartaal"), {130, y, 340, y + 45}, CellFormat);
            for (std::int32_t r : rows) {
                TLogDataRow& row = Selection.Rows[r];
                if (row.ParNumber() != 14 && row.ParNumber() != 42)
                    continue;
                const TColumnSpan span = WkoSpan(WkoColumnOf(row.ParNumber()));
                // A quarter is the growth of the running sum since the previous quarter line: sums
                // of 120 and then 200 print 120 and 80. PreviousTotal may move on only after this.
                DrawNumberText(canvas, row.Total - row.PreviousTotal, row.Decimals,
                               Inset({span.Left, y, span.Right, y + 45}, 10, 0), ui::DT_RIGHT | CellFormat);
                row.PreviousTotal = row.Total;
            }
        }
        // Bold also applies to the numbers of this line, as nothing sets the style back before the
        // canvas ends.
        canvas.Font.Style = ui::fsBold;
        Text(canvas, QStringLiteral("Totaal"), {130, 1735, 340, 1780}, CellFormat);
        for (std::int32_t r : rows) {
            const TLogDataRow& row = Selection.Rows[r];
            const std::uint32_t n = row.ParNumber();
            // These five are the LogTotal rows of a WKO group and have the same numbers in both
            // layouts; summed temperatures would mean nothing.
            if (n != 0 && n != 28 && n != 14 && n != 42 && n != 240)
                continue;
            const TColumnSpan span = WkoSpan(WkoColumnOf(n));
            DrawNumberText(canvas, row.Total, row.Decimals, Inset({span.Left, 1735, span.Right, 1780}, 10, 0),
                           ui::DT_RIGHT | CellFormat);
        }
    }
    painter.restore();
}
