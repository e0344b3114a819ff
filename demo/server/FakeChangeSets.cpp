/*
 * Flattens the tree in a frame's stream into a list of parameter changes, walking three levels:
 * terminal, group, value. Values of different wire types all end up as double, so that SentChange
 * can be compared directly.
 */
#include "demo/server/FakeChangeSets.h"

#include "model/KPTObject.h"

#include <cstring>

namespace fake {

std::vector<SentChange> ChangesOf(const Frame& frame)
{
    constexpr std::uint16_t TerminalNode = 1;
    constexpr std::uint16_t GroupNode = 11;
    constexpr std::uint16_t ValueNode = 2;
    constexpr std::uint32_t ValueSize = 12;
    std::vector<SentChange> changes;
    TKPTObject tree;
    tree.LoadFromBytes(frame.stream);
    for (const TKPTNode* terminal : tree.Children())
        for (const TKPTNode* group : terminal->Children())
            for (const TKPTNode* value : group->Children()) {
                // Nodes with another id or size are skipped silently, so a malformed value shows
                // up as a missing change.
                if (terminal->ID != TerminalNode || group->ID != GroupNode || value->ID != ValueNode ||
                    value->Size() != ValueSize)
                    continue;
                const QByteArray bytes(reinterpret_cast<const char*>(value->Data()), ValueSize);
                // Bytes 0 to 3 hold the ParID and bytes 4 to 11 the value, low word first. Type 0
                // reinterprets the bits as a double, type 1 reads a signed integer (all bits set
                // gives -1), and other types use the low 32 bits unsigned.
                const std::uint64_t bits = U32At(bytes, 4) | (std::uint64_t(U32At(bytes, 8)) << 32);
                double x = 0;
                if (value->Type == 0)
                    std::memcpy(&x, &bits, sizeof x);
                else if (value->Type == 1)
                    x = static_cast<double>(static_cast<std::int64_t>(bits));
                else
                    x = static_cast<double>(bits & 0xFFFFFFFFu);
                changes.push_back({group->AsPointer(), U32At(bytes, 0), x});
            }
    return changes;
}

} // namespace fake
