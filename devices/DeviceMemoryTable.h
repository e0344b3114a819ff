#pragma once
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

class TKPTObject;

// A terminal's memory manager as the debug page keeps it: the pool's summary and its blocks end
// to end from offset 0, read from the 'B'45 tree of that terminal.
class TDeviceMemoryTable {
public:
    struct TSummary {
        std::uint16_t UsedBlocks = 0;
        std::uint16_t FreeBlocks = 0;
        std::uint16_t BlockCount = 0; // used + free, modulo 65536
        std::uint32_t UsedBytes = 0;
        std::uint32_t FreeBytes = 0;
        std::uint32_t PoolSize = 0;
    };
    struct TBlock {
        bool Used = false;
        bool Flag = false; // the second flag, "v" in the text file
        std::uint32_t Size = 0;
        std::uint32_t Start = 0;
        std::uint32_t End = 0;
    };

    // None when the tree is not of that terminal or holds no valid summary.
    static std::optional<TDeviceMemoryTable> FromTree(const TKPTObject& tree, std::uint16_t terminal);

    const TSummary& Summary() const { return summary; }
    const std::vector<TBlock>& Blocks() const { return blocks; }
    // The blocks the summary counts, never more than there are: the smaller of the two.
    std::size_t CountedBlocks() const;

    // The grey level of each of `width` pixels over the pool: 255 free down to 0 fully used.
    std::vector<std::uint8_t> Shades(int width) const;
    // The memory manager text file: UTF-16LE without byte-order mark.
    QByteArray Text() const;

private:
    TSummary summary;
    std::vector<TBlock> blocks;
};
