#include "foundation/ByteBuffer.h"

#include <cstring>
#include <utility>

TByteBuffer::TByteBuffer(const TByteBuffer& other)
{
    Assign(other.data, other.data ? other.length : 0);
}

TByteBuffer& TByteBuffer::operator=(const TByteBuffer& other)
{
    if (this != &other)
        Assign(other.data, other.data ? other.length : 0);
    return *this;
}

TByteBuffer::TByteBuffer(TByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0))
{
}

TByteBuffer& TByteBuffer::operator=(TByteBuffer&& other) noexcept
{
    if (this != &other) {
        Free();
        data = std::exchange(other.data, nullptr);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

TByteBuffer TByteBuffer::FromBytes(const void* bytes, std::int32_t length)
{
    TByteBuffer buffer;
    buffer.Assign(bytes, length);
    return buffer;
}

TByteBuffer TByteBuffer::WithSize(std::int32_t length)
{
    TByteBuffer buffer;
    buffer.Assign(nullptr, length);
    return buffer;
}

void TByteBuffer::Assign(const void* bytes, std::int32_t newLength)
{
    length = newLength;
    Allocate();
    if (bytes && data)
        std::memcpy(data, bytes, static_cast<size_t>(length));
}

void TByteBuffer::Allocate()
{
    Free();
    if (length > 0)
        data = new std::uint8_t[static_cast<size_t>(length)];
}

void TByteBuffer::Free()
{
    delete[] data;
    data = nullptr;
}

void TByteBuffer::Zero()
{
    if (data && length > 0)
        std::memset(data, 0, static_cast<size_t>(length));
}
