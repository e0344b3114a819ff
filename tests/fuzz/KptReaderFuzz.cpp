#include "model/KPTClipboard.h"
#include "model/KPTObject.h"

#include <cstdlib>

namespace {

// Whatever the input, the reader either refuses it or yields a tree that writes out and reads
// back to the same bytes.
void CheckRoundTrip(const TKPTObject& tree)
{
    const QByteArray written = tree.SaveToBytes();
    TKPTObject again;
    again.LoadFromBytes(written);
    if (again.SaveToBytes() != written)
        std::abort();
}

void ReadTree(const std::uint8_t* data, std::size_t size)
{
    TKPTObject tree;
    try {
        tree.LoadFromBytes(data, size);
    } catch (const EKPTError&) {
        if (tree.Children().Count() != 0)
            std::abort(); // a refused tree leaves nothing behind
        return;
    }
    CheckRoundTrip(tree);
}

void ReadClipboardBlock(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TKPTObject tree;
    try {
        if (!ReadKPTClipboardBlock(block, block.left(10), tree))
            return;
    } catch (const EKPTError&) {
        return;
    }
    CheckRoundTrip(tree);
}

} // namespace

int FuzzKptReader(const std::uint8_t* data, std::size_t size)
{
    ReadTree(data, size);
    ReadClipboardBlock(data, size);
    return 0;
}
