#pragma once
#include <QRectF>
#include <QSize>

class QPainter;

namespace picture {

// A picture drawn from its drawing commands at whatever size it is given: an SVG of the
// program's own, or a metafile from a server or a file.
class TVectorPicture {
public:
    virtual ~TVectorPicture() = default;
    // The picture's own size in pixels; empty when it has none.
    virtual QSize DefaultSize() const = 0;
    virtual void Render(QPainter& painter, const QRectF& target) const = 0;
};

} // namespace picture
