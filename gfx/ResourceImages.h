#pragma once
#include <QString>

class QImage;

namespace picture {
class TVectorPicture;
}

// Cached glyphs and pictures of the program's resources, each decoded once and kept until
// `ReleaseResourceCaches`. Callers draw them and never free them.

// The named picture, scaled to width x height when width is not 0 (a height of 0 meaning a
// square). A resource named "NAME_WxH" is preferred for a request of that size. Null when the
// name is no resource or cannot be decoded; such a request is remembered and not searched again.
const QImage* GetResourceImage(const QString& name, int width, int height);
// The named vector picture (an SVG), or null; its default size is the picture's size.
picture::TVectorPicture* GetResourceMetafile(const QString& name);
// Frees every cached image and picture; called once at the end.
void ReleaseResourceCaches();
// How many requests the image cache holds (failed ones included).
int ResourceImageCacheCount();
