#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class QPainter;

// A small device-independent drawing surface that owner-drawn controls paint their content on.
// Colours are ARGB (alpha in the top byte); sizes and positions are device pixels.
namespace bkv::gfx {

struct rect_t {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    rect_t() = default;
    rect_t(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : x(x), y(y), width(width), height(height)
    {
    }
};

struct point_t {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class brush_t {
public:
    virtual std::uint32_t color() const = 0;
    virtual void set_color(std::uint32_t argb) = 0;
    virtual ~brush_t() = default;
};

class pen_t {
public:
    virtual std::uint32_t color() const = 0;
    virtual void set_color(std::uint32_t argb) = 0;
    virtual ~pen_t() = default;
};

class image_t {
public:
    virtual int height() const = 0;
    virtual int width() const = 0;
    virtual ~image_t() = default;
};

// Style codes in `styles`: 1 bold, 2 italic, 3 underline, 4 strike-out. Changes of name, size or
// styles reach the platform font with `realize`.
class font_t {
public:
    font_t() = default;
    font_t(const font_t&) = delete;
    virtual void assign(const font_t& other) = 0;
    virtual void realize() = 0;
    // Calls `assign` unless the other font is this one.
    virtual font_t& operator=(const font_t& other);
    virtual std::uint32_t color() const = 0;
    virtual double size() const = 0;
    virtual void set_color(std::uint32_t argb) = 0;
    virtual void set_size(double pixels) = 0;
    virtual ~font_t() = default;

    QString name;
    std::set<std::int32_t> styles;
};

// Text layout flags of the second `draw_text`: the last three count only together with 0x20.
enum : int { TextLayout = 0x20, TextCentre = 0x01, TextFar = 0x02, TextVCentre = 0x04 };

// The canvas owns its brush, font and pen, each made on first use by the accessors.
class basecanvas_t {
public:
    basecanvas_t() = default;
    basecanvas_t(const basecanvas_t&) = delete;
    basecanvas_t& operator=(const basecanvas_t&) = delete;
    virtual ~basecanvas_t();

    brush_t* brush();
    // "Helvetica" at 11.55 pixels, regular, unless set otherwise.
    font_t* font();
    pen_t* pen();

    virtual brush_t* create_brush() = 0;
    // style: 1 bold, 2 italic, 4 underline, 8 strike-out
    virtual font_t* create_font(const QString& name, double size, int style) = 0;
    virtual pen_t* create_pen() = 0;
    virtual void clear() = 0;
    virtual void draw_line(int x1, int y1, int x2, int y2) = 0;
    virtual void draw_polyline(const point_t* points, int count) = 0;
    virtual void draw_polygon(const point_t* points, int count) = 0;
    virtual void draw_rect(const rect_t& rect) = 0;
    virtual int draw_text(const QString& text, const rect_t& rect) = 0;
    virtual int draw_text(const QString& text, const rect_t& rect, int flags) = 0;
    virtual void fill_rect(const rect_t& rect) = 0;
    virtual void draw_image(const image_t* image, int x, int y) = 0;
    virtual void draw_image(const image_t* image, const rect_t& source, int x, int y) = 0;
    // The image belongs to the image cache.
    virtual image_t* get_image(const std::string& name, int width, int height) = 0;
    // The painter behind the surface; the canvas is not drawn on until `release_dc`.
    virtual QPainter* get_dc() = 0;
    virtual void release_dc(QPainter* dc) = 0;

    bool has_brush() const { return brush_ != nullptr; }
    bool has_font() const { return font_ != nullptr; }
    bool has_pen() const { return pen_ != nullptr; }

private:
    std::unique_ptr<brush_t> brush_;
    std::unique_ptr<font_t> font_;
    std::unique_ptr<pen_t> pen_;
};

// The process-wide images of the canvases by name (byte-wise, case-sensitive), kept until `Clear`.
class ImageCache {
public:
    static image_t* Find(const std::string& name);
    // Takes the image and returns true; false, leaving the image with the caller, when the name
    // is already present.
    static bool Add(const std::string& name, std::unique_ptr<image_t>& image);
    static void Clear();
    static int Count();
};

} // namespace bkv::gfx
