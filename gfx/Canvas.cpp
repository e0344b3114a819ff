/*
 * Creates a canvas's brush, font and pen on first request and keeps named images in one map shared
 * by the whole process. The tools stay owned by the canvas, so the returned pointers must not
 * outlive it.
 */
#include "gfx/Canvas.h"

#include <map>

namespace bkv::gfx {

font_t& font_t::operator=(const font_t& other)
{
    if (&other != this)
        assign(other);
    return *this;
}

basecanvas_t::~basecanvas_t() = default;

brush_t* basecanvas_t::brush()
{
    if (!brush_)
        brush_.reset(create_brush());
    return brush_.get();
}

font_t* basecanvas_t::font()
{
    if (!font_)
        font_.reset(create_font(QStringLiteral("Helvetica"), 11.55, 0));
    return font_.get();
}

pen_t* basecanvas_t::pen()
{
    if (!pen_)
        pen_.reset(create_pen());
    return pen_.get();
}

namespace {
std::map<std::string, std::unique_ptr<image_t>>& Images()
{
    static std::map<std::string, std::unique_ptr<image_t>> images;
    return images;
}
} // namespace

image_t* ImageCache::Find(const std::string& name)
{
    const auto found = Images().find(name);
    return found == Images().end() ? nullptr : found->second.get();
}

bool ImageCache::Add(const std::string& name, std::unique_ptr<image_t>& image)
{
    // Checked before the move, so a duplicate name leaves the caller's pointer intact.
    if (Images().count(name))
        return false;
    Images().emplace(name, std::move(image));
    return true;
}

void ImageCache::Clear()
{
    // Destroys the images, so pointers obtained earlier from Find dangle afterwards.
    Images().clear();
}

int ImageCache::Count()
{
    return static_cast<int>(Images().size());
}

} // namespace bkv::gfx
