#include "demo/plant/DemoBlobs.h"

#include "demo/server/FakeFrames.h"

namespace fake {

QByteArray DemoBlobs::Store(const Frame& request)
{
    constexpr int HeaderSize = 24;
    if (request.payload.size() < HeaderSize)
        return Message('t', 11, U32(0) + U16(0) + U32(1) + U32(0));
    std::lock_guard lock(guard);
    std::uint32_t id = U32At(request.payload, 6);
    if (id == 0)
        id = nextID++;
    blobs[id] = {request.stream, F64At(request.payload, 16)};
    return Message('t', 12, U32(0) + U16(0) + U32(id) + U32(0));
}

std::optional<DemoBlobs::Blob> DemoBlobs::Find(std::uint32_t id) const
{
    std::lock_guard lock(guard);
    const auto it = blobs.find(id);
    return it == blobs.end() ? std::nullopt : std::optional<Blob>(it->second);
}

} // namespace fake
