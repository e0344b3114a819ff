#pragma once
#include "model/KPTNode.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>

class QIODevice;

// A serialised tree that cannot be taken: it ends inside a node, holds no node at all, nests
// deeper than `TKPTObject::MaxDepth`, or its stream failed.
class EKPTError : public rtl::Exception {
public:
    using Exception::Exception;
};

// The root of a tree (id 1). It owns the pool that holds the small payloads of all nodes made for
// it, and reads and writes the binary form:
//   node   = 0x10 [0x03 type] 0x02 idLow idHigh 0x11 payload child* 0x11
// where every payload byte 0x10, 0x11 or 0x12 is preceded by the escape byte 0x12; type 0 is not
// written. Pool space is only freed with the root, so a tree that is loaded again and again
// keeps growing: read each message into a fresh object.
class TKPTObject : public TKPTNode {
public:
    // Trees from servers, files and the clipboard nest no deeper than this (the top node is
    // level 1), so no consumer can be driven into unbounded recursion.
    static constexpr int MaxDepth = 256;
    static constexpr std::uint32_t PoolChunkSize = 4096;
    static constexpr std::uint32_t MaxPoolPayload = 1024;

    TKPTObject();
    ~TKPTObject() override;

    // The node that saving writes and loading fills; the object itself unless set otherwise
    // (null sets it back).
    TKPTNode* TopNode() const { return topNode; }
    void SetTopNode(TKPTNode* node) { topNode = node ? node : this; }

    // Does nothing for a null stream; rtl::Exception when the stream takes fewer bytes.
    void SaveToStream(QIODevice* stream) const;
    QByteArray SaveToBytes() const;

    // Removes the top node's children, then reads one tree from the stream's position to its end
    // (nothing more for a null stream). The top node takes the id, type and payload the stream
    // gives it. A tree that cannot be taken raises EKPTError and leaves the top node without
    // children and with its id, type and payload as they were.
    void LoadFromStream(QIODevice* stream);
    void LoadFromBytes(const void* bytes, std::size_t length);
    void LoadFromBytes(const QByteArray& bytes) { LoadFromBytes(bytes.constData(), bytes.size()); }

    // Destroys all children of the top node.
    void Clear();

    std::int32_t PoolFree() const { return poolFree; }
    std::int32_t ChunkCount() const { return static_cast<std::int32_t>(chunks.size()); }

private:
    friend class TKPTNode;
    class Reader;

    std::uint8_t* AllocatePool(std::uint32_t length);
    template <typename Feed>
    void Load(Feed&& feed);

    std::int32_t poolFree = 0;
    std::uint8_t* poolCursor = nullptr;
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks;
    TKPTNode* topNode;
};
