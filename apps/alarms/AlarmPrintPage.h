#pragma once
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QString>
#include <functional>

// The alignments of the printed columns; an ampersand prints as itself.
constexpr unsigned PrintLeft = ui::DT_LEFT | ui::DT_NOPREFIX;
constexpr unsigned PrintRight = ui::DT_RIGHT | ui::DT_NOPREFIX;

// A printed alarm page in 0.1 mm: the engine's content rectangle, a 5 mm header band in the grids'
// green with white bold captions, and 8 mm record bands with a grey separator below each.
class TAlarmPrintPage {
public:
    static constexpr int HeaderHeight = 50;
    static constexpr int BandHeight = 80;

    explicit TAlarmPrintPage(ui::TCanvas& canvas);

    // The records that fit on a page of the engine's content rectangle.
    static int RowsPerPage();
    // Whole pages for `rows` records; 0 for none.
    static int PageCount(int rows);

    const rtl::TRect& Content() const { return content; }
    // Fills the header band and sets the header font.
    void BeginHeader();
    // Sets the record font, the white brush and the separator pen.
    void BeginRows();
    void Text(const QString& text, int left, int top, int right, int bottom, unsigned flags);
    // One text line vertically centred in the header band or in a record band.
    void Line(const QString& text, int left, int right, int bandTop, int bandBottom, unsigned flags);
    // The 20 x 20 glyph at `glyphX` of the top row of the glyph strip (and, with `padlock`, the
    // padlock over it), printed 6 mm square.
    void Glyph(const QImage* strip, int glyphX, bool padlock, int left, int top);
    void Separator(int y);
    // Prints the records of page `page` (from 0) out of `count`, band after band under the header,
    // each followed by its separator, as long as whole bands fit.
    void PrintBands(int page, int count, const std::function<void(int index, int top, int bottom)>& printBand);

private:
    ui::TCanvas& canvas;
    rtl::TRect content;
    QImage glyph;
};
