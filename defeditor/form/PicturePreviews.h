#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QSize>

#include <cstdint>
#include <unordered_map>

class QImage;

// Previews of stored pictures, each kept with the PNG it was read from: a picture shown again,
// or one just stored, is not read a second time, and a picture changed under the same id is read
// anew.
class TPicturePreviews {
public:
    // The preview of `png` at `size`; null when the data is no picture.
    QPixmap Preview(std::int32_t imageID, const QByteArray& png, QSize size);
    // Keeps `preview` as the one of `png` under `imageID`.
    void Keep(std::int32_t imageID, const QByteArray& png, const QPixmap& preview);

private:
    // A device version has a handful of pages: past this many, all are read anew.
    static constexpr std::size_t MostKept = 16;
    struct TEntry {
        QByteArray Png;
        QPixmap Preview;
    };
    std::unordered_map<std::int32_t, TEntry> entries;
};
