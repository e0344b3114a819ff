/*
 * Serves picture previews from a small map by image id, decoding the PNG only when the id, the
 * data or the size differs from what is kept.
 */
#include "defeditor/form/PicturePreviews.h"

#include "gfx/PngToSize.h"

#include <QImage>

QPixmap TPicturePreviews::Preview(std::int32_t imageID, const QByteArray& png, QSize size)
{
    const auto kept = entries.find(imageID);
    if (kept != entries.end() && kept->second.Png == png && kept->second.Preview.size() == size)
        return kept->second.Preview;
    const QImage picture = ReadPngToSize(png, size);
    if (picture.isNull())
        return {};
    QPixmap preview = QPixmap::fromImage(picture);
    Keep(imageID, png, preview);
    return preview;
}

void TPicturePreviews::Keep(std::int32_t imageID, const QByteArray& png, const QPixmap& preview)
{
    // Replacing a known id does not grow the map; only a seventeenth id empties it first.
    if (entries.size() >= MostKept && !entries.contains(imageID))
        entries.clear();
    entries[imageID] = {png, preview};
}
