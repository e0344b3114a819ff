/*
 * Draws the frame of a printed alarm page in tenths of a millimetre and leaves the content of each
 * record to a callback. The caller takes the number of pages from PageCount, and per page calls
 * BeginHeader before the captions and BeginRows before PrintBands, since both leave font, brush
 * and pen set on the shared canvas. PrintBands then walks down the page and hands each record its
 * index and band. Page counts and bands rest on the same content rectangle, so the engine's
 * settings must not change between counting and printing.
 */
#include "apps/alarms/AlarmPrintPage.h"

#include "app/core/PrintEngine.h"
#include "apps/alarms/AlarmCodes.h"
#include "gfx/PngImages.h"
#include "platform/print/TenthMm.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

namespace {

constexpr rtl::TColor HeaderColor = 0x001FC092; // red 146, green 192, blue 31
constexpr int GlyphSize = 20;
constexpr int PrintedGlyph = 60;
constexpr int PadlockX = 360;

// Without a print engine a fixed rectangle of 1700 by 2370 stands in, so that layout and page
// counts still work.
rtl::TRect EngineContent()
{
    IPrintEngine* engine = VuskPrinter();
    return engine ? engine->GetContentRect() : rtl::TRect{200, 350, 1900, 2720};
}

} // namespace

TAlarmPrintPage::TAlarmPrintPage(ui::TCanvas& canvas)
    : canvas(canvas), content(EngineContent()), glyph(GlyphSize, GlyphSize, QImage::Format_ARGB32)
{
}

// With the fallback rectangle this is (2720 - 350 - 50) / 80 = 29 rows. A rectangle lower than the
// header gives 0 instead of a negative count.
int TAlarmPrintPage::RowsPerPage()
{
    const rtl::TRect c = EngineContent();
    return std::max((c.Bottom - c.Top - HeaderHeight) / BandHeight, 0);
}

int TAlarmPrintPage::PageCount(int rows)
{
    const int perPage = RowsPerPage();
    // Rounds up: 30 rows at 29 per page give (30 + 28) / 29 = 2 pages. The test for perPage also
    // prevents a division by zero.
    return rows <= 0 || perPage <= 0 ? 0 : (rows + perPage - 1) / perPage;
}

void TAlarmPrintPage::BeginHeader()
{
    canvas.Brush.Color = HeaderColor;
    canvas.Brush.Style = ui::bsSolid;
    print::FillRectTenthMm(canvas, {content.Left, content.Top, content.Right, content.Top + HeaderHeight});
    canvas.Font.Color = rtl::clWhite;
    canvas.Font.Size = 8;
    canvas.Font.Style = ui::fsBold;
    // The solid brush was needed for the band alone; cleared, it lets the captions be drawn
    // without a filled background.
    canvas.Brush.Style = ui::bsClear;
}

void TAlarmPrintPage::BeginRows()
{
    canvas.Font.Color = rtl::clBlack;
    canvas.Font.Size = 8;
    canvas.Font.Style = 0;
    canvas.Brush.Color = rtl::clWhite;
    canvas.Brush.Style = ui::bsClear;
    canvas.Pen.Color = SeparatorColor;
    // A thin line could round to 0 device pixels at a low resolution, so at least 1 is kept.
    canvas.Pen.Width = std::max(print::TenthMmToDeviceHeight(2), 1);
}

void TAlarmPrintPage::Text(const QString& text, int left, int top, int right, int bottom, unsigned flags)
{
    print::DrawTextTenthMm(canvas, text, {left, top, right, bottom}, flags);
}

void TAlarmPrintPage::Line(const QString& text, int left, int right, int bandTop, int bandBottom, unsigned flags)
{
    Text(text, left, bandTop, right, bandBottom, flags | ui::DT_SINGLELINE | ui::DT_VCENTER);
}

void TAlarmPrintPage::Glyph(const QImage* strip, int glyphX, bool padlock, int left, int top)
{
    // The image is reused from glyph to glyph, so the previous one has to be erased, or it would
    // show through transparent parts.
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    const rtl::TRect cell{0, 0, GlyphSize, GlyphSize};
    DrawPngImage(strip, glyphX, 0, painter, cell, 255);
    if (padlock)
        DrawPngImage(strip, PadlockX, 0, painter, cell, 255);
    // Painting on the image has to be finished before the image itself is drawn on the canvas.
    painter.end();
    print::DrawGraphicTenthMm(canvas, glyph, left, top, PrintedGlyph, PrintedGlyph);
}

void TAlarmPrintPage::Separator(int y)
{
    print::MoveToTenthMm(canvas, content.Left, y);
    print::LineToTenthMm(canvas, content.Right, y);
}

void TAlarmPrintPage::PrintBands(int page, int count, const std::function<void(int index, int top, int bottom)>& printBand)
{
    int top = content.Top + HeaderHeight;
    // Page 1 at 29 rows per page starts with record 29, right after records 0 to 28 of page 0.
    for (int i = RowsPerPage() * page; i < count; ++i) {
        const int bottom = top + BandHeight;
        printBand(i, top, bottom);
        Separator(bottom);
        top = bottom;
        // Stops when another whole band would pass the lower edge: in the fallback rectangle the
        // 29th band ends at 400 + 29 * 80 = 2720, and 2720 is less than 2800.
        if (content.Bottom < top + BandHeight)
            break;
    }
}
