/*
 * Carries out the canvas interface on a QPainter that belongs to the caller. Outlines take the
 * canvas pen, fills the canvas brush, and text the canvas font with the colour stored beside it. A
 * font object keeps its description apart from the QFont built from it, which is made late and
 * rebuilt by realize. Pictures asked for by name go through a shared cache, so repeated requests
 * do not decode them again.
 */
#include "gfx/GdiCanvas.h"

#include "gfx/ResourceIndex.h"
#include "gfx/StringFormat.h"

#include <QPainter>

#include <vector>

namespace bkv::gfx {

gdiplus_pen_t::gdiplus_pen_t() : pen(QColor::fromRgba(0xFF000000), 1.0) {}

// A pen whose QPen has been given a gradient or texture has no single colour and reports opaque
// black.
std::uint32_t gdiplus_pen_t::color() const
{
    return pen.brush().style() == Qt::SolidPattern ? pen.color().rgba() : 0xFF000000;
}

void gdiplus_pen_t::set_color(std::uint32_t argb)
{
    pen.setColor(QColor::fromRgba(argb));
}

QFont PixelFont(const QString& family, double pixels, int styleBits)
{
    QFont font(family);
    // Three quarters turns pixels into points at 96 dpi: 16 pixels are 12 points.
    font.setPointSizeF(pixels * 0.75);
    font.setBold(styleBits & 1);
    font.setItalic(styleBits & 2);
    font.setUnderline(styleBits & 4);
    font.setStrikeOut(styleBits & 8);
    return font;
}

void gdiplus_font_t::realize()
{
    if (!native)
        return;
    int bits = 0;
    // Style codes 1 to 4 become the bits 1, 2, 4 and 8, and other codes are skipped: codes 1 and 3
    // give 5, bold and underlined.
    for (const std::int32_t code : styles)
        if (code >= 1 && code <= 4)
            bits |= 1 << (code - 1);
    native = std::make_unique<QFont>(PixelFont(name, size_, bits));
}

gdiplus_font_t& gdiplus_font_t::operator=(const font_t& other)
{
    // The QFont is copied, not shared, because each object owns its own. A font of another class,
    // or the object itself, skips this part.
    if (const auto* same = dynamic_cast<const gdiplus_font_t*>(&other); same && same != this) {
        brush = same->brush;
        native = same->native ? std::make_unique<QFont>(*same->native) : nullptr;
    }
    font_t::operator=(other);
    return *this;
}

const QFont& gdiplus_font_t::native_font()
{
    if (!native)
        native = std::make_unique<QFont>(PixelFont(name, size_, 0));
    return *native;
}

gdiplus_canvas_t::gdiplus_canvas_t(QPainter& g) : graphics(g)
{
    // Asked for in this body because virtual calls from the base constructor would not yet reach
    // this class's create_brush and create_pen.
    brush();
    pen();
}

font_t* gdiplus_canvas_t::create_font(const QString& name, double size, int style)
{
    auto* font = new gdiplus_font_t;
    font->set_size(size);
    // Built here with the style bits, so native_font finds it and does not fall back to a regular
    // font.
    font->native = std::make_unique<QFont>(PixelFont(name, size, style));
    return font;
}

gdiplus_font_t& gdiplus_canvas_t::Font()
{
    // The cast holds as long as the canvas's font was made by create_font.
    return static_cast<gdiplus_font_t&>(*font());
}

void gdiplus_canvas_t::UsePen()
{
    // Set before each outline, since the pen may have changed after the last one. Without NoBrush
    // the painter would fill rectangles and polygons with whatever brush it holds.
    graphics.setPen(static_cast<gdiplus_pen_t*>(pen())->pen);
    graphics.setBrush(Qt::NoBrush);
}

void gdiplus_canvas_t::clear()
{
    graphics.save();
    graphics.setCompositionMode(QPainter::CompositionMode_Source);
    graphics.fillRect(graphics.window(), QColor::fromRgba(0xFF000000));
    graphics.restore();
}

void gdiplus_canvas_t::draw_line(int x1, int y1, int x2, int y2)
{
    UsePen();
    graphics.drawLine(x1, y1, x2, y2);
}

namespace {
std::vector<QPoint> ToPoints(const point_t* points, int count)
{
    std::vector<QPoint> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}
} // namespace

void gdiplus_canvas_t::draw_polyline(const point_t* points, int count)
{
    if (count <= 0)
        return;
    UsePen();
    const auto qpoints = ToPoints(points, count);
    graphics.drawPolyline(qpoints.data(), count);
}

void gdiplus_canvas_t::draw_polygon(const point_t* points, int count)
{
    if (count <= 0)
        return;
    UsePen();
    const auto qpoints = ToPoints(points, count);
    graphics.drawPolygon(qpoints.data(), count);
}

void gdiplus_canvas_t::draw_rect(const rect_t& rect)
{
    UsePen();
    // Qt's one-pixel outline covers one column and one row more than the size it is given, so 10 x
    // 5 is passed as 9 x 4 and stays within the rectangle.
    graphics.drawRect(QRectF(rect.x, rect.y, rect.width - 1, rect.height - 1));
}

int gdiplus_canvas_t::draw_text(const QString& text, const rect_t& rect)
{
    StringFormat format;
    format.LineAlignment = StringAlignment::Center;
    format.Trimming = StringTrimming::None;
    const QRectF layout(rect.x, rect.y, rect.width, rect.height + 1.0);
    gdiplus_font_t& font = Font();
    const QFont& native = font.native_font();
    DrawString(graphics, text, native, layout, &format, QBrush(QColor::fromRgba(font.brush)));
    return static_cast<int>(MeasureString(text, native, layout, &format, graphics.device()).width());
}

int gdiplus_canvas_t::draw_text(const QString& text, const rect_t& rect, int flags)
{
    StringFormat format;
    // The alignment flags count only together with TextLayout, and TextFar overrides TextCentre
    // because it is tested last.
    if (flags & TextLayout) {
        format.Trimming = StringTrimming::None;
        if (flags & TextVCentre)
            format.LineAlignment = StringAlignment::Center;
        if (flags & TextCentre)
            format.Alignment = StringAlignment::Center;
        if (flags & TextFar)
            format.Alignment = StringAlignment::Far;
    }
    const QRectF layout(rect.x, rect.y, rect.width, rect.height);
    gdiplus_font_t& font = Font();
    DrawString(graphics, text, font.native_font(), layout, &format, QBrush(QColor::fromRgba(font.brush)));
    return rect.height;
}

void gdiplus_canvas_t::fill_rect(const rect_t& rect)
{
    const bool smoothing = graphics.testRenderHint(QPainter::Antialiasing);
    // Only this hint is changed and put back; the painter's other settings are not touched.
    graphics.setRenderHint(QPainter::Antialiasing, false);
    graphics.fillRect(QRect(rect.x, rect.y, rect.width, rect.height), QColor::fromRgba(brush()->color()));
    graphics.setRenderHint(QPainter::Antialiasing, smoothing);
}

void gdiplus_canvas_t::draw_image(const image_t* image, int x, int y)
{
    // The cast gives null for a null image and for one of another class; neither is drawn.
    const auto* own = dynamic_cast<const gdiplus_image_t*>(image);
    if (!own || !own->image)
        return;
    graphics.drawImage(QPoint(x, y), *own->image);
}

void gdiplus_canvas_t::draw_image(const image_t* image, const rect_t& source, int x, int y)
{
    const auto* own = dynamic_cast<const gdiplus_image_t*>(image);
    if (!own || !own->image)
        return;
    graphics.drawImage(QRectF(x, y, source.width, source.height), *own->image,
                       QRectF(source.x, source.y, source.width, source.height));
}

image_t* gdiplus_canvas_t::get_image(const std::string& name, int width, int height)
{
    if (image_t* cached = ImageCache::Find(name))
        return cached;
    std::unique_ptr<image_t> loaded(LoadCanvasImage(name, width, height));
    if (!loaded)
        return nullptr;
    // Read before Add, which takes the unique_ptr by reference and may empty it. A failed load is
    // not stored, so the next request tries again.
    image_t* image = loaded.get();
    ImageCache::Add(name, loaded);
    return image;
}

int gdiplus_canvas_t::text_width(const QString& text)
{
    return static_cast<int>(MeasureString(text, Font().native_font(), QRectF(), nullptr, graphics.device()).width());
}

image_t* LoadCanvasImage(const std::string& name, int width, int height)
{
    // Width 16 with height 0 gives 16 x 16; width 0 keeps the picture's own size, whatever the
    // height.
    if (height == 0)
        height = width;
    QImage image = DecodeResourceImage(FindResourcePath(QString::fromLatin1(name)),
                                       width != 0 ? QSize(width, height) : QSize());
    if (image.isNull())
        return nullptr;
    return new gdiplus_image_t(std::make_unique<QImage>(std::move(image)));
}

} // namespace bkv::gfx
