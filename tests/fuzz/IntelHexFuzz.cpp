#include "client/IntelHexImage.h"

#include <cstdlib>

namespace {

// Whatever the file, the reader either names a fault with a line inside the file or yields
// ordered, disjoint ranges whose every address has a byte.
void ReadImage(const std::uint8_t* data, std::size_t size)
{
    TIntelHexImage image;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!image.Read(file)) {
        if (image.Fault() == TIntelHexImage::TFault::None || image.FaultLine() <= 0 || !image.Ranges().empty())
            std::abort();
        return;
    }
    std::uint64_t previousEnd = 0;
    bool first = true;
    for (const TIntelHexImage::TRange& r : image.Ranges()) {
        if (r.End < r.Start || (!first && r.Start <= previousEnd + 1))
            std::abort();
        if (image.ByteAt(r.Start) < 0 || image.ByteAt(r.End) < 0)
            std::abort();
        previousEnd = r.End;
        first = false;
    }
    image.CheckBanks({{0x2000, 0xFFFF}});
}

} // namespace

int FuzzIntelHex(const std::uint8_t* data, std::size_t size)
{
    ReadImage(data, size);
    return 0;
}
