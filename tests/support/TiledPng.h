#pragma once
#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <vector>

#include <zlib.h>

// The kinds of pixel a PNG holds, as its header numbers them.
enum class TPngPixels : unsigned char { Grey = 0, Colour = 2, Palette = 3, GreyAlpha = 4, ColourAlpha = 6 };

inline int PngChannels(TPngPixels pixels)
{
    switch (pixels) {
    case TPngPixels::Grey:
    case TPngPixels::Palette:
        return 1;
    case TPngPixels::GreyAlpha:
        return 2;
    case TPngPixels::Colour:
        return 3;
    case TPngPixels::ColourAlpha:
        return 4;
    }
    return 1;
}

// A PNG of w × h pixels of that kind at 8 or 16 bits a sample, written row by row: a picture of
// tens of millions of pixels is made in a second or two and in a few megabytes, with no image of
// its size in memory. `sample(x, y, channel)` gives each sample as 16 bits (its upper byte at 8
// bits); a palette index is its upper byte, into a palette of 256 greys. Rows that repeat every
// `rowPeriod` rows (0: none do) are made once. Empty when zlib fails.
template <typename TSample>
QByteArray StreamedPng(std::uint32_t w, std::uint32_t h, TPngPixels pixels, int bitsPerSample, TSample sample,
                       std::uint32_t rowPeriod = 0)
{
    const auto chunk = [](QByteArray& png, const char* type, const QByteArray& body) {
        char length[4];
        qToBigEndian(static_cast<std::uint32_t>(body.size()), length);
        const QByteArray typed = QByteArray(type, 4) + body;
        char crc[4];
        qToBigEndian(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                                      static_cast<uInt>(typed.size()))),
                     crc);
        png += QByteArray(length, 4) + typed + QByteArray(crc, 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian(w, header.data());
    qToBigEndian(h, header.data() + 4);
    header[8] = static_cast<char>(bitsPerSample);
    header[9] = static_cast<char>(pixels);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    if (pixels == TPngPixels::Palette) {
        QByteArray palette;
        for (int grey = 0; grey < 256; ++grey)
            palette += QByteArray(3, static_cast<char>(grey));
        chunk(png, "PLTE", palette);
    }

    const int channels = PngChannels(pixels);
    const std::size_t sampleBytes = bitsPerSample / 8;
    const std::size_t rowBytes = 1 + std::size_t(w) * channels * sampleBytes; // filter 0, then the pixels
    std::vector<std::vector<unsigned char>> rows(rowPeriod != 0 ? rowPeriod : 1);
    std::vector<unsigned char> packed(1 << 20);
    QByteArray data;
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK)
        return {};
    bool sound = true;
    for (std::uint32_t y = 0; y < h && sound; ++y) {
        std::vector<unsigned char>& row = rows[rowPeriod != 0 ? y % rowPeriod : 0];
        if (rowPeriod == 0 || row.empty()) {
            row.assign(rowBytes, 0);
            unsigned char* at = row.data() + 1;
            for (std::uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    const std::uint16_t value = sample(x, y, c);
                    *at++ = static_cast<unsigned char>(value >> 8);
                    if (sampleBytes == 2)
                        *at++ = static_cast<unsigned char>(value);
                }
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            sound = deflate(&stream, flush) != Z_STREAM_ERROR;
            data.append(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size() - stream.avail_out));
        } while (sound && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    if (!sound)
        return {};
    chunk(png, "IDAT", data);
    chunk(png, "IEND", {});
    return png;
}

// A PNG of w × h RGBA pixels at 8 or 16 bits a channel whose pixels repeat in tiles of 61 × 53,
// so that it packs small while the reader still inflates every row.
inline QByteArray TiledPng(std::uint32_t w, std::uint32_t h, int bitsPerChannel)
{
    return StreamedPng(w, h, TPngPixels::ColourAlpha, bitsPerChannel, [](std::uint32_t x, std::uint32_t y, int c) {
        const std::uint32_t tx = x % 61, ty = y % 53;
        const std::uint32_t channels[4] = {tx * 1074, ty * 1236, ((tx + ty) * 37) & 0xffff, 0xffff - tx * ty * 16};
        return static_cast<std::uint16_t>(channels[c]);
    }, 53);
}

// One-pixel stripes, black in the even columns and white in the odd, in pixels of that kind.
inline QByteArray StripedPng(std::uint32_t w, std::uint32_t h, TPngPixels pixels, int bitsPerSample)
{
    const bool alpha = pixels == TPngPixels::GreyAlpha || pixels == TPngPixels::ColourAlpha;
    const int alphaChannel = PngChannels(pixels) - 1;
    return StreamedPng(w, h, pixels, bitsPerSample, [=](std::uint32_t x, std::uint32_t, int c) {
        return static_cast<std::uint16_t>((alpha && c == alphaChannel) || x % 2 ? 0xffff : 0);
    }, 1);
}

// The PNG with its header claiming w × h pixels: its size is read before its pixels are.
inline QByteArray PngClaiming(QByteArray png, std::uint32_t w, std::uint32_t h)
{
    constexpr int HeaderAt = 12; // the IHDR chunk's type, after the signature and its length
    constexpr int HeaderBytes = 17; // type, width, height and five bytes more
    qToBigEndian(w, png.data() + HeaderAt + 4);
    qToBigEndian(h, png.data() + HeaderAt + 8);
    const auto* header = reinterpret_cast<const Bytef*>(png.constData() + HeaderAt);
    qToBigEndian(static_cast<std::uint32_t>(crc32(0, header, HeaderBytes)), png.data() + HeaderAt + HeaderBytes);
    return png;
}
