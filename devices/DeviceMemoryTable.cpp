/*
 * Turns the memory summary and block words of an object tree into a table, then renders that table
 * as a strip of grey pixels or as a text dump. The stored words carry sizes but no addresses, so
 * FromTree derives each block's start by adding up the sizes before it. Shades and Text both stop
 * at CountedBlocks, which keeps a summary that claims more blocks than were read from running past
 * the list.
 */
#include "devices/DeviceMemoryTable.h"

#include "model/KPTObject.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t TerminalNode = 1;
constexpr std::uint16_t SummaryNode = 10;
constexpr std::uint8_t SummaryType = 1;
constexpr std::uint32_t SummarySize = 16;
// The constant is unsigned because bit 31 does not fit a signed int. A block word holds this bit,
// the flag bit and, in its low 24 bits, the size; bits 24 to 29 are ignored.
constexpr std::uint32_t UsedBit = 1u << 31;
constexpr std::uint32_t FlagBit = 1u << 30;
constexpr std::uint32_t SizeMask = 0x00FFFFFF;
// A block's address as the terminal's debugger shows it: this prefix, then the pool offset + 64.
constexpr std::uint32_t PoolOffsetBias = 64;

std::uint32_t Word(const std::uint8_t* p)
{
    // Little-endian. The top byte is widened to unsigned before its shift, as a value of 0x80 or
    // more would reach the sign bit of an int. The bytes 10 00 00 80 give 0x80000010: a used block
    // of 16 bytes.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Lose(std::uint8_t& shade, double loss)
{
    // The floor at 0 matters when several blocks share a pixel: their losses add up, and a
    // negative double must not be cast to an unsigned byte.
    shade = static_cast<std::uint8_t>(std::max(0.0, std::trunc(shade - loss)));
}

} // namespace

std::optional<TDeviceMemoryTable> TDeviceMemoryTable::FromTree(const TKPTObject& tree, std::uint16_t terminal)
{
    std::int16_t number = 0;
    // The tree yields a signed number, so it is cast back before the comparison: terminal 40000
    // arrives as -25536.
    if (!tree.GetChildInt16(TerminalNode, number) || static_cast<std::uint16_t>(number) != terminal)
        return std::nullopt;
    const TKPTNode* list = tree.FindChild(SummaryNode);
    // The exact size check is what allows the reads at fixed offsets up to byte 15 below.
    if (!list || list->Type != SummaryType || list->Size() != SummarySize)
        return std::nullopt;
    TDeviceMemoryTable table;
    const std::uint8_t* s = list->Data();
    table.summary.UsedBlocks = static_cast<std::uint16_t>(s[0] | s[1] << 8);
    table.summary.FreeBlocks = static_cast<std::uint16_t>(s[2] | s[3] << 8);
    table.summary.BlockCount = static_cast<std::uint16_t>(table.summary.UsedBlocks + table.summary.FreeBlocks);
    table.summary.UsedBytes = Word(s + 4);
    table.summary.FreeBytes = Word(s + 8);
    table.summary.PoolSize = Word(s + 12);
    std::uint32_t offset = 0;
    for (const TKPTNode* child : list->Children()) {
        // A child that is not 4 bytes long still takes a place, as a free block of no length, so
        // later blocks keep their index against the summary's count.
        TBlock block{false, false, 0, offset, offset};
        if (child->Size() == 4) {
            const std::uint32_t w = Word(child->Data());
            block = {(w & UsedBit) != 0, (w & FlagBit) != 0, w & SizeMask, offset, offset + (w & SizeMask)};
            offset = block.End;
        }
        table.blocks.push_back(block);
    }
    return table;
}

std::size_t TDeviceMemoryTable::CountedBlocks() const
{
    return std::min<std::size_t>(summary.BlockCount, blocks.size());
}

std::vector<std::uint8_t> TDeviceMemoryTable::Shades(int width) const
{
    std::vector<std::uint8_t> shades(static_cast<std::size_t>(std::max(0, width)), 255);
    if (width <= 0 || summary.PoolSize == 0)
        return shades;
    const double pool = summary.PoolSize;
    const double pixelsPerByte = width / pool;
    const double bytesPerPixel = pool / width;
    const double shadePerByte = 255.0 / bytesPerPixel;
    for (std::size_t i = 0; i < CountedBlocks(); ++i) {
        const TBlock& b = blocks[i];
        if (!b.Used)
            continue;
        // With a pool of 1000 bytes and 100 pixels, a pixel stands for 10 bytes and a byte for
        // 25.5 shades. A used block from 5 to 25 gives x0 = 0 and x1 = 2: pixels 0 and 2 each lose
        // 127.5 and end at 127, pixel 1 becomes 0.
        const auto x0 = static_cast<long long>(std::trunc(b.Start * pixelsPerByte));
        const auto x1 = static_cast<long long>(std::trunc(b.End / bytesPerPixel));
        // The block covers the rest of its first pixel from its start, and its last pixel up to its end.
        if (x0 < width)
            Lose(shades[static_cast<std::size_t>(x0)], 255 - std::fmod(b.Start, bytesPerPixel) * shadePerByte);
        // A block that ends with the pool has x1 equal to width, one past the last pixel, and
        // nothing is left to shade there.
        if (x1 < width)
            Lose(shades[static_cast<std::size_t>(x1)], std::fmod(b.End, bytesPerPixel) * shadePerByte);
        for (long long x = x0 + 1; x < std::min<long long>(x1, width); ++x)
            shades[static_cast<std::size_t>(x)] = 0;
    }
    return shades;
}

QByteArray TDeviceMemoryTable::Text() const
{
    QString text = QStringLiteral("Header\r\n");
    text += QStringLiteral("UsedBlocks = %1, FreeBlocks = %2, UsedBytes  = %3, FreeBytes  = %4, PoolSize  = %5\r\n\r\n")
                .arg(summary.UsedBlocks)
                .arg(summary.FreeBlocks)
                .arg(summary.UsedBytes)
                .arg(summary.FreeBytes)
                .arg(summary.PoolSize);
    // 64 bits wide, as thousands of 24-bit sizes can add up to more than 32 bits hold.
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < CountedBlocks(); ++i) {
        const TBlock& b = blocks[i];
        text += QStringLiteral("Used = %1%2, Size = %3, Mem = 0x8103%4\r\n")
                    .arg(b.Used ? 1 : 0)
                    .arg(b.Flag ? QStringLiteral("v") : QString())
                    .arg(b.Size)
                    .arg(QString::number(b.Start + PoolOffsetBias, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        total += b.Size;
    }
    text += QStringLiteral("\r\nTotalSize = %1\r\n").arg(total);
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // The bytes are split by hand, low one first, so the result does not depend on the byte order
    // of the host.
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
