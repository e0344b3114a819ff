/*
 * Loads an SVG once at construction and serves its size and drawing from that one Qt renderer.
 */
#pragma once
#include "platform/picture/VectorPicture.h"

#include <QSvgRenderer>

namespace picture {

class TSvgPicture : public TVectorPicture {
public:
    explicit TSvgPicture(const QString& fileName) : renderer(fileName) {}

    bool IsValid() const { return renderer.isValid(); }
    QSize DefaultSize() const override { return renderer.defaultSize(); }
    void Render(QPainter& painter, const QRectF& target) const override;

private:
    // Mutable because Render is const while QSvgRenderer::render is not.
    mutable QSvgRenderer renderer;
};

} // namespace picture
