/*
 * Decodes a PNG held in memory to a requested size. ReadPngToSize checks the signature and sets up
 * libpng; DecodeRows then reads one row at a time into TBoxShrinker, so a large picture is never
 * held at full size on this path. Interlaced pictures, and those narrower or lower than the
 * requested size, are instead decoded whole by Qt and scaled. A failure on either path gives a
 * null image.
 */
#include "gfx/PngToSize.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct TPngSource {
    const unsigned char* Data;
    std::size_t Size;
    std::size_t Position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length)
{
    auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
    // Position never passes Size, so the subtraction cannot wrap; adding length to Position
    // instead could overflow.
    if (length > source->Size - source->Position)
        png_error(png, "truncated");
    std::memcpy(out, source->Data + source->Position, length);
    source->Position += length;
}

[[noreturn]] void StopDecoding(png_structp png, png_const_charp)
{
    // libpng does not allow an error handler to return. The jump makes the setjmp in DecodeRows
    // return 1.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Folds the rows of a large picture, top to bottom, into a picture of a size no larger in either
// direction: each target pixel sums the source pixels it covers (colours weighted by their alpha
// when the rows carry one) and takes their average.
class TBoxShrinker {
public:
    TBoxShrinker(int sourceWidth, int sourceHeight, QSize size, int channels)
        : sourceHeight(sourceHeight), channels(channels),
          image(size, channels == 4 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
          column(static_cast<std::size_t>(sourceWidth)), columnSpan(static_cast<std::size_t>(size.width())),
          sums(static_cast<std::size_t>(size.width()) * 4)
    {
        for (int x = 0; x < sourceWidth; ++x) {
            // Ten columns into four give targets 0 0 0 1 1 2 2 2 3 3, so the spans are 3, 2, 3 and
            // 2. As the target is never wider than the source, each target column covers at least
            // one and EmitRow never divides by zero. The 64-bit product avoids overflow.
            const int target = static_cast<int>(std::int64_t{x} * size.width() / sourceWidth);
            // Each target column owns four neighbouring sums: red, green, blue and alpha.
            column[static_cast<std::size_t>(x)] = target * 4;
            ++columnSpan[static_cast<std::size_t>(target)];
        }
    }

    bool IsNull() const { return image.isNull(); }

    void AddRow(const unsigned char* pixels)
    {
        // Rows are spread like the columns and must arrive from top to bottom. Once the target
        // changes, the previous target row has all its source rows and can be written.
        const int target = static_cast<int>(std::int64_t{nextRow++} * image.height() / sourceHeight);
        if (target != row) {
            EmitRow();
            row = target;
        }
        ++rowSpan;
        std::uint64_t* sum = sums.data();
        if (channels == 4) {
            for (const int t : column) {
                const std::uint32_t alpha = pixels[3];
                // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                // average.
                sum[t] += pixels[0] * alpha;
                sum[t + 1] += pixels[1] * alpha;
                sum[t + 2] += pixels[2] * alpha;
                sum[t + 3] += alpha;
                pixels += 4;
            }
        } else {
            for (const int t : column) {
                sum[t] += pixels[0];
                sum[t + 1] += pixels[1];
                sum[t + 2] += pixels[2];
                pixels += 3;
            }
        }
    }

    QImage Result()
    {
        // No further row follows to push out the last target row, so it is written here.
        EmitRow();
        return image;
    }

private:
    void EmitRow()
    {
        // Nothing is pending, as when Result is called again.
        if (rowSpan == 0)
            return;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint64_t count = std::uint64_t{columnSpan[static_cast<std::size_t>(x)]} * rowSpan;
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
            if (channels == 4) {
                // Gives premultiplied colour, as the image's format requires. One opaque red pixel
                // and one transparent pixel sum to 65025 red and 255 alpha; with count 2 that
                // becomes 65025 / 510 = 127 red and 255 / 2 = 127 alpha.
                const std::uint64_t weight = count * 255;
                line[x] = qRgba(static_cast<int>(sum[0] / weight), static_cast<int>(sum[1] / weight),
                                static_cast<int>(sum[2] / weight), static_cast<int>(sum[3] / count));
            } else {
                line[x] = qRgb(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                               static_cast<int>(sum[2] / count));
            }
        }
        // The sums start from zero for the next target row.
        std::fill(sums.begin(), sums.end(), 0);
        rowSpan = 0;
    }

    const int sourceHeight;
    const int channels;
    QImage image;
    std::vector<int> column;              // per source column: where its sums start
    std::vector<std::uint32_t> columnSpan; // per target column: source columns it covers
    std::vector<std::uint64_t> sums;
    int nextRow = 0;
    int row = 0;
    std::uint32_t rowSpan = 0;
};

enum class TDecoding { Done, Failed, NeedsWholePicture };

// libpng reports errors by a long jump back into this frame, which holds nothing to unwind: the
// row buffer and the shrinker belong to the caller.
TDecoding DecodeRows(png_structp png, png_infop info, QSize size, std::vector<unsigned char>& pixels,
                     std::unique_ptr<TBoxShrinker>& shrinker)
{
    // Must precede the first libpng call that can fail: an error in a later one comes back here
    // with a non-zero value.
    if (setjmp(png_jmpbuf(png)))
        return TDecoding::Failed;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Interlaced rows come in passes, and a larger size is no shrink: both need the whole picture.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || width < static_cast<png_uint_32>(size.width()) ||
        height < static_cast<png_uint_32>(size.height()))
        return TDecoding::NeedsWholePicture;
    // These three conversions bring palette, grey, low-depth and 16-bit pictures to 8-bit rows of
    // three channels, or four with transparency, the two layouts AddRow reads.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Has to follow the conversions, so that the row size and channel count asked for below
    // describe the converted rows.
    png_read_update_info(png, info);
    pixels.resize(png_get_rowbytes(png, info));
    shrinker = std::make_unique<TBoxShrinker>(static_cast<int>(width), static_cast<int>(height), size,
                                              png_get_channels(png, info));
    // The image is null when its memory could not be allocated.
    if (shrinker->IsNull())
        return TDecoding::Failed;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, pixels.data(), nullptr);
        shrinker->AddRow(pixels.data());
    }
    // Reads what follows the pixels; an error there still fails the whole picture, even though its
    // rows are complete.
    png_read_end(png, nullptr);
    return TDecoding::Done;
}

QImage ReadWholeToSize(const QByteArray& png, QSize size)
{
    QImage picture;
    if (!picture.loadFromData(png, "PNG"))
        return {};
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage ReadPngToSize(const QByteArray& png, QSize size)
{
    // The length test comes first because the signature check reads 8 bytes. It consumes nothing:
    // the source starts at position 0 and libpng reads the signature again.
    if (size.isEmpty() || png.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(png.constData()), 0, 8) != 0)
        return {};
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopDecoding, IgnoreWarning);
    if (!reader)
        return {};
    png_infop info = png_create_info_struct(reader);
    TPngSource source{reinterpret_cast<const unsigned char*>(png.constData()), static_cast<std::size_t>(png.size())};
    std::vector<unsigned char> pixels;
    std::unique_ptr<TBoxShrinker> shrinker;
    TDecoding decoding = TDecoding::Failed;
    if (info) {
        png_set_read_fn(reader, &source, ReadFromMemory);
        decoding = DecodeRows(reader, info, size, pixels, shrinker);
    }
    // Runs for every outcome, including a failed info struct, which leaves `decoding` at Failed.
    // The result below needs only the shrinker or the original bytes.
    png_destroy_read_struct(&reader, info ? &info : nullptr, nullptr);
    switch (decoding) {
    case TDecoding::Done: return shrinker->Result();
    // Starts again from the first byte, as only the header has been read by then.
    case TDecoding::NeedsWholePicture: return ReadWholeToSize(png, size);
    case TDecoding::Failed: break;
    }
    return {};
}
