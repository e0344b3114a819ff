#pragma once
#include "gfx/Canvas.h"

#include <QFont>
#include <QImage>
#include <QPen>
#include <QRgb>

// The canvas on a QPainter. Canvas fonts are sized in pixels on 96-dpi surfaces.
namespace bkv::gfx {

class gdiplus_brush_t final : public brush_t {
public:
    std::uint32_t color() const override { return argb; }
    void set_color(std::uint32_t value) override { argb = value; }

private:
    QRgb argb = 0xFFFFFFFF;
};

class gdiplus_pen_t final : public pen_t {
public:
    gdiplus_pen_t();
    std::uint32_t color() const override;
    void set_color(std::uint32_t argb) override;
    QPen pen;
};

class gdiplus_image_t final : public image_t {
public:
    explicit gdiplus_image_t(std::unique_ptr<QImage> image) : image(std::move(image)) {}
    int height() const override { return image ? image->height() : 0; }
    int width() const override { return image ? image->width() : 0; }
    std::unique_ptr<QImage> image;
};

class gdiplus_font_t final : public font_t {
public:
    gdiplus_font_t() = default;
    void assign(const font_t&) override {}
    // Rebuilds the platform font from name, size and styles, once one exists.
    void realize() override;
    // Takes the other's colour and platform font; name, styles and size stay.
    gdiplus_font_t& operator=(const font_t& other) override;
    std::uint32_t color() const override { return brush; }
    double size() const override { return size_; }
    void set_color(std::uint32_t argb) override { brush = argb; }
    // Stores the size only; `realize` applies it.
    void set_size(double pixels) override { size_ = pixels; }

    // The platform font, made from name and size (regular) when there is none yet.
    const QFont& native_font();
    bool has_native() const { return native != nullptr; }

    QRgb brush = 0xFF000000;
    std::unique_ptr<QFont> native;

private:
    double size_ = 10.0;
};

// A font of the family at the size in pixels with the style bits (1 bold, 2 italic, 4 underline,
// 8 strike-out).
QFont PixelFont(const QString& family, double pixels, int styleBits);

class gdiplus_canvas_t : public basecanvas_t {
public:
    // The painter stays the caller's; brush and pen are made at once, the font on first use.
    explicit gdiplus_canvas_t(QPainter& graphics);

    brush_t* create_brush() override { return new gdiplus_brush_t; }
    font_t* create_font(const QString& name, double size, int style) override;
    pen_t* create_pen() override { return new gdiplus_pen_t; }
    void clear() override;
    void draw_line(int x1, int y1, int x2, int y2) override;
    void draw_polyline(const point_t* points, int count) override;
    void draw_polygon(const point_t* points, int count) override;
    void draw_rect(const rect_t& rect) override;
    // Left aligned, vertically centred in the rectangle made one pixel taller, wrapped, never
    // trimmed; returns the laid-out width.
    int draw_text(const QString& text, const rect_t& rect) override;
    // Returns the rectangle's height.
    int draw_text(const QString& text, const rect_t& rect, int flags) override;
    // Hard edges whatever the painter's smoothing, which it keeps.
    void fill_rect(const rect_t& rect) override;
    void draw_image(const image_t* image, int x, int y) override;
    void draw_image(const image_t* image, const rect_t& source, int x, int y) override;
    image_t* get_image(const std::string& name, int width, int height) override;
    QPainter* get_dc() override { return &graphics; }
    void release_dc(QPainter*) override {}

    int text_width(const QString& text);

private:
    void UsePen();
    gdiplus_font_t& Font();

    QPainter& graphics;
};

// The named picture of the resources as a canvas image, scaled to width x height when width is
// not 0 (height 0: a square); null when there is none.
image_t* LoadCanvasImage(const std::string& name, int width, int height);

} // namespace bkv::gfx
