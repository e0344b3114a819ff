/*
 * Draws the already loaded SVG into the target through Qt's renderer.
 */
#include "platform/picture/SvgPicture.h"

namespace picture {

void TSvgPicture::Render(QPainter& painter, const QRectF& target) const
{
    renderer.render(&painter, target);
}

} // namespace picture
