/*
 * Packs a serialised tree into a named, length-prefixed block and unpacks it again. Copying builds
 * the block and hands it to the clipboard; pasting checks the format, then the name, then the
 * length, and only then loads the tree. A different name is therefore an ordinary false, while a
 * damaged block under the right name throws.
 */
#include "model/KPTClipboard.h"

#include <string>

namespace {

constexpr qsizetype NameSize = 10;
constexpr qsizetype HeaderSize = NameSize + 4;

QByteArray BlockName(const QByteArray& name)
{
    // Nine blanks bring any name of at least one character up to 10 or more, and the cut drops the
    // excess: "ABC" grows to 12 bytes, then becomes 10.
    return (name + QByteArray(NameSize - 1, ' ')).left(NameSize);
}

} // namespace

QByteArray MakeKPTClipboardBlock(const TKPTObject& object, const QByteArray& name)
{
    const QByteArray tree = object.SaveToBytes();
    // Counts the spare byte too: a 300-byte tree gives 301, stored as 2D 01 00 00.
    const auto length = static_cast<std::uint32_t>(tree.size() + 1);
    QByteArray block = BlockName(name);
    block.reserve(HeaderSize + tree.size() + 1);
    for (int shift = 0; shift < 32; shift += 8)
        block.append(char(length >> shift & 0xFF));
    block.append(tree);
    // The spare byte carries nothing; 0 is an ordinary byte that the reader drops.
    block.append('\0');
    return block;
}

bool ReadKPTClipboardBlock(const QByteArray& block, const QByteArray& name, TKPTObject& object)
{
    if (block.left(NameSize) != BlockName(name))
        return false;
    if (block.size() < HeaderSize)
        throw EKPTError("Invalid clipboard block: it ends inside its header.");
    const auto* header = reinterpret_cast<const std::uint8_t*>(block.constData()) + NameSize;
    const std::uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t(header[3]) << 24;
    const auto present = static_cast<std::uint64_t>(block.size() - HeaderSize);
    // Zero must be refused because `length - 1` below would wrap around. Bytes beyond the stated
    // length are accepted and ignored.
    if (length == 0 || length > present)
        throw EKPTError("Invalid clipboard block: its length " + std::to_string(length) + " does not fit the "
                        + std::to_string(present) + " bytes that follow its header.");
    // The spare byte is left out: whatever its value, it cannot add to a complete tree.
    object.LoadFromBytes(block.constData() + HeaderSize, length - 1);
    return true;
}

bool CopyTreeToClipboard(const TKPTObject& object, sys::Clipboard& clipboard, const QString& format,
                         const QByteArray& name)
{
    if (clipboard.HasFormat(format))
        clipboard.Clear();
    clipboard.SetData(format, MakeKPTClipboardBlock(object, name));
    return true;
}

bool PasteTreeFromClipboard(sys::Clipboard& clipboard, const QString& format, const QByteArray& name,
                            TKPTObject& object)
{
    return clipboard.HasFormat(format) && ReadKPTClipboardBlock(clipboard.Data(format), name, object);
}
