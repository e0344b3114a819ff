/*
 * Paints menu items and grid cell buttons straight onto the caller's canvas. The size from
 * MeasureMenuItem fits the offsets DrawMenuItemPlain uses. The button is put together from
 * straight edges and four corner pieces cut out of one shared picture, so LoadGridButtonCorners
 * has to run before buttons are drawn.
 */
#include "gfx/DrawFunctions.h"

#include "gfx/PngImages.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPen>

QImage* GridButtonCorners = nullptr;

namespace {

constexpr rtl::TColor SelectedMenuColor = 0x637277;
constexpr rtl::TColor GridButtonOutline = 0x1FC092;

// A tick in the colour of the item's text, two pixels wide, in the 13-pixel square at (x, y): the
// style's own mark took the palette's light colour and hardly showed on the menu.
void DrawCheckMark(QPainter& painter, int x, int y, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{x + 2.5, y + 6.5}, {x + 5.5, y + 9.5}, {x + 11.0, y + 3.0}};
    painter.drawPolyline(tick, 3);
    painter.restore();
}

void Segment(ui::TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void Corner(ui::TCanvas& canvas, int srcX, int srcY, int size, int left, int top)
{
    DrawPngImage(GridButtonCorners, srcX, srcY, canvas.Painter(), {left, top, left + size, top + size}, 255);
}

} // namespace

void DrawMenuItemPlain(const QAction* item, ui::TCanvas& canvas, const rtl::TRect& rect, bool selected)
{
    if (!item)
        return;
    canvas.Brush.Color = selected ? SelectedMenuColor : rtl::clMenu;
    canvas.Brush.Style = ui::bsSolid;
    // The grey has to be set before the tick and the caption, because both take their colour from
    // the canvas font.
    if (!item->isEnabled())
        canvas.Font.Color = rtl::clGrayText;
    canvas.FillRect(rect);
    if (item->isChecked())
        DrawCheckMark(canvas.Painter(), rect.Left + 3, rect.Top + 3, ui::ToQColor(canvas.Font.Color));
    rtl::TRect textRect = rect;
    textRect.Left += 19;
    canvas.DrawText(item->text(), textRect, ui::DT_SINGLELINE | ui::DT_VCENTER);
}

void MeasureMenuItem(QObject*, ui::TCanvas*, int& width, int& height)
{
    // The 22 pixels are the 19 before the caption and 3 after it; the height is the 13-pixel tick
    // with 3 above and 3 below.
    width += 22;
    height = 19;
}

void DrawGridButton(ui::TCanvas& canvas, rtl::TRect& rect, int state)
{
    if ((state & 3) == 0)
        return;
    const ui::TPen previousPen = canvas.Pen;
    const ui::TBrush previousBrush = canvas.Brush;
    canvas.Brush = {rtl::clWhite, ui::bsSolid};
    canvas.Pen = {GridButtonOutline, 1, ui::psSolid};
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    // The small button has 3-pixel corners from the picture's row 8 and no face; the large one
    // 6-pixel corners from row 0 on a white face.
    const bool small = width < 15 || height < 14;
    const int c = small ? 3 : 6;
    const int row = small ? 8 : 0;
    const auto [left, top, right, bottom] = rect;
    if (!small) {
        // Two crossing bands fill the face and leave out the 6 x 6 squares at the corners, which
        // the corner pieces cover.
        canvas.FillRect({left + 6, top + 1, right - 6, bottom - 1});
        canvas.FillRect({left + 1, top + 6, right - 1, bottom - 6});
    }
    Segment(canvas, left + c, top, right - c, top);
    Segment(canvas, right - 1, top + c, right - 1, bottom - c);
    Segment(canvas, left + c, bottom - 1, right - c, bottom - 1);
    Segment(canvas, left, top + c, left, bottom - c);
    // The four pieces lie side by side in the picture: at x = 0, 6, 12 and 18 for the large
    // button, at 0, 3, 6 and 9 for the small one.
    Corner(canvas, 0, row, c, left, top);
    Corner(canvas, c, row, c, right - c, top);
    Corner(canvas, 2 * c, row, c, left, bottom - c);
    Corner(canvas, 3 * c, row, c, right - c, bottom - c);
    // The shift follows the drawing, so the button itself stays put and only the rectangle handed
    // back moves.
    if (state & 2) {
        rect.Left += 1;
        rect.Top += 1;
        rect.Right += 1;
        rect.Bottom += 1;
    }
    canvas.Pen = previousPen;
    canvas.Brush = previousBrush;
}

void LoadGridButtonCorners()
{
    if (GridButtonCorners)
        return;
    // The local pointer owns the image until loading has returned, so an exception frees it and
    // the global stays null.
    auto image = std::make_unique<QImage>();
    LoadGraphicFromResource(*image, QStringLiteral("GRIDBTN_CORNERS"));
    GridButtonCorners = image.release();
}

void FreeGridButtonCorners()
{
    delete GridButtonCorners;
    GridButtonCorners = nullptr;
}
