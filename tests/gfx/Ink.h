#pragma once
#include <QImage>

#include <utility>

// The leftmost and rightmost columns holding a pixel darker than the threshold; (-1, -1) when
// there is none.
inline std::pair<int, int> InkColumns(const QImage& image, int threshold = 128)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < threshold) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

inline QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
