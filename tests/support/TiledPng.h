#pragma once
#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <vector>

#include <zlib.h>

// A PNG of w × h RGBA pixels at 8 or 16 bits a channel, written row by row: a picture of tens of
// millions of pixels is made in a second and in a few megabytes, with no image of its size in
// memory. Its pixels repeat in tiles of 61 × 53, so that it packs small while the reader still
// inflates every row. Empty when zlib fails.
inline QByteArray TiledPng(std::uint32_t w, std::uint32_t h, int bitsPerChannel)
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
    header[8] = static_cast<char>(bitsPerChannel);
    header[9] = 6; // RGBA
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);

    const std::size_t channelBytes = bitsPerChannel / 8;
    std::vector<unsigned char> row(1 + std::size_t(w) * 4 * channelBytes); // filter 0, then the pixels
    std::vector<unsigned char> packed(1 << 20);
    QByteArray data;
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK)
        return {};
    bool sound = true;
    for (std::uint32_t y = 0; y < h && sound; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t tx = x % 61, ty = y % 53;
            const std::uint32_t channels[4] = {tx * 1074, ty * 1236, ((tx + ty) * 37) & 0xffff, 0xffff - tx * ty * 16};
            for (int c = 0; c < 4; ++c) {
                unsigned char* at = row.data() + 1 + (std::size_t(x) * 4 + c) * channelBytes;
                at[0] = static_cast<unsigned char>(channels[c] >> 8);
                if (channelBytes == 2)
                    at[1] = static_cast<unsigned char>(channels[c]);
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
