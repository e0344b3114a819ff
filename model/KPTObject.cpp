#include "model/KPTObject.h"

#include <QIODevice>
#include <limits>
#include <string>

namespace {

constexpr std::uint8_t NodeStart = 0x10;
constexpr std::uint8_t NodeEnd = 0x11; // also ends a header
constexpr std::uint8_t Escape = 0x12;
constexpr std::uint8_t IdField = 0x02;
constexpr std::uint8_t TypeField = 0x03;

constexpr std::size_t MaxPayload = std::numeric_limits<std::int32_t>::max();

bool IsSpecial(std::uint8_t byte)
{
    return byte == NodeStart || byte == NodeEnd || byte == Escape;
}

void AppendNode(QByteArray& out, const TKPTNode& node)
{
    out.append(char(NodeStart));
    if (node.Type != 0) {
        out.append(char(TypeField));
        out.append(char(node.Type));
    }
    out.append(char(IdField));
    out.append(char(node.ID & 0xFF));
    out.append(char(node.ID >> 8));
    out.append(char(NodeEnd));

    const auto* payload = reinterpret_cast<const char*>(node.Data());
    std::uint32_t runStart = 0;
    for (std::uint32_t i = 0; i < node.Size(); ++i) {
        if (IsSpecial(node.Data()[i])) {
            out.append(payload + runStart, i - runStart);
            out.append(char(Escape));
            runStart = i; // the byte itself follows unchanged
        }
    }
    out.append(payload + runStart, node.Size() - runStart);

    for (const TKPTNode* child : node.Children())
        AppendNode(out, *child);
    out.append(char(NodeEnd));
}

} // namespace

// The reader's state lives only for one load. It hangs the nodes it reads straight under the
// top node, but keeps the top node's own id, type and payload aside until the whole tree has
// been read, so that a refused tree changes none of them.
class TKPTObject::Reader {
public:
    explicit Reader(TKPTNode& top) : top(top), topID(top.ID), topType(top.Type) { pending.reserve(1024); }

    void Feed(const std::uint8_t* bytes, std::size_t count)
    {
        std::size_t i = 0;
        while (i < count) {
            if (!inHeader && !escapePending) {
                std::size_t runEnd = i;
                while (runEnd < count && !IsSpecial(bytes[runEnd]))
                    ++runEnd;
                if (runEnd > i) {
                    Store(bytes + i, runEnd - i);
                    i = runEnd;
                    continue;
                }
            }
            ParseByte(bytes[i++]);
        }
    }

    void Finish()
    {
        if (!sawNode)
            throw EKPTError("Invalid tree: the data holds no node.");
        if (current)
            throw EKPTError("Invalid tree: the data ends inside a node.");
        // Payload bytes still pending after the top node's end belong to no node and are dropped.
        top.ID = topID;
        top.Type = topType;
        if (topPayloadSet)
            top.SetData(topPayload.data(), static_cast<std::uint32_t>(topPayload.size()));
    }

private:
    void ParseByte(std::uint8_t byte)
    {
        if (inHeader) {
            ParseHeaderByte(byte);
        } else if (escapePending) {
            escapePending = false;
            Store(&byte, 1);
        } else if (byte == Escape) {
            escapePending = true;
        } else if (byte == NodeEnd) {
            CloseNode();
        } else if (byte == NodeStart) {
            OpenNode();
        } else {
            Store(&byte, 1);
        }
    }

    // Fields may come in any order and repeat (the last wins); other bytes are skipped.
    void ParseHeaderByte(std::uint8_t byte)
    {
        if (headerField != 0) {
            scratch[scratchCount++] = byte;
            if (headerField == IdField && scratchCount == 2)
                (current == &top ? topID : current->ID) = std::uint16_t(scratch[0] | scratch[1] << 8);
            else if (headerField == TypeField)
                (current == &top ? topType : current->Type) = scratch[0];
            else
                return;
            headerField = 0;
        } else if (byte == IdField || byte == TypeField) {
            headerField = byte;
            scratchCount = 0;
        } else if (byte == NodeEnd) {
            inHeader = false;
        }
    }

    void OpenNode()
    {
        if (!current) {
            // The outermost level is the top node itself; bytes before it stay pending for it.
            current = &top;
            depth = 1;
            sawNode = true;
        } else {
            Flush();
            if (depth >= MaxDepth)
                throw EKPTError("Invalid tree: nodes nested deeper than " + std::to_string(MaxDepth) + " levels.");
            auto child = current->CreateChild(0);
            if (!child)
                throw EKPTError("Invalid tree: a node could not be created.");
            child->ID = 0;
            current = current->Children().Add(std::move(child));
            ++depth;
        }
        inHeader = true;
        headerField = 0;
    }

    void CloseNode()
    {
        if (!current)
            return; // unbalanced end bytes at the outermost level are ignored
        Flush();
        // The top node may have a parent of its own: reading never climbs out of it.
        current = --depth == 0 ? nullptr : current->Parent();
    }

    void Store(const std::uint8_t* bytes, std::size_t count)
    {
        if (count > MaxPayload - pending.size())
            throw EKPTError("Invalid tree: a payload is larger than 2 GiB.");
        pending.insert(pending.end(), bytes, bytes + count);
    }

    // A flush replaces the node's payload, so bytes after a node's first child replace those
    // before it.
    void Flush()
    {
        if (pending.empty())
            return;
        if (current == &top) {
            topPayload.assign(pending.begin(), pending.end());
            topPayloadSet = true;
        } else {
            current->SetData(pending.data(), static_cast<std::uint32_t>(pending.size()));
        }
        pending.clear();
    }

    TKPTNode& top;
    TKPTNode* current = nullptr;
    int depth = 0;
    bool sawNode = false;
    bool inHeader = false;
    bool escapePending = false;
    std::uint8_t headerField = 0;
    std::uint8_t scratch[2] = {};
    int scratchCount = 0;
    std::vector<std::uint8_t> pending;

    std::uint16_t topID;
    std::uint8_t topType;
    std::vector<std::uint8_t> topPayload;
    bool topPayloadSet = false;
};

TKPTObject::TKPTObject() : TKPTNode(*this), topNode(this)
{
    ID = 1;
}

// The chunks go first, then (as a node) the own block and the children, none of which touch
// the pool on the way out.
TKPTObject::~TKPTObject() = default;

std::uint8_t* TKPTObject::AllocatePool(std::uint32_t length)
{
    if (poolFree < static_cast<std::int32_t>(length)) {
        // The rest of the old chunk is given up.
        chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(PoolChunkSize));
        poolCursor = chunks.back().get();
        poolFree = PoolChunkSize;
    }
    std::uint8_t* block = poolCursor;
    poolCursor += length;
    poolFree -= static_cast<std::int32_t>(length);
    return block;
}

QByteArray TKPTObject::SaveToBytes() const
{
    QByteArray out;
    AppendNode(out, *topNode);
    return out;
}

void TKPTObject::SaveToStream(QIODevice* stream) const
{
    if (!stream)
        return;
    const QByteArray bytes = SaveToBytes();
    if (stream->write(bytes) != bytes.size())
        throw rtl::Exception("Could not write the tree: " + stream->errorString().toStdString());
}

template <typename Feed>
void TKPTObject::Load(Feed&& feed)
{
    topNode->Children().Clear();
    Reader reader(*topNode);
    try {
        feed(reader);
        reader.Finish();
    } catch (...) {
        topNode->Children().Clear();
        throw;
    }
}

void TKPTObject::LoadFromStream(QIODevice* stream)
{
    if (!stream) {
        topNode->Children().Clear();
        return;
    }
    Load([stream](Reader& reader) {
        char block[1024];
        for (;;) {
            const qint64 count = stream->read(block, sizeof block);
            if (count < 0)
                throw EKPTError("Could not read the tree: " + stream->errorString().toStdString());
            if (count == 0)
                break;
            reader.Feed(reinterpret_cast<const std::uint8_t*>(block), static_cast<std::size_t>(count));
        }
    });
}

void TKPTObject::LoadFromBytes(const void* bytes, std::size_t length)
{
    Load([&](Reader& reader) { reader.Feed(static_cast<const std::uint8_t*>(bytes), length); });
}

void TKPTObject::Clear()
{
    topNode->Children().Clear();
}
