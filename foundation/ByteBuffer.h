#pragma once
#include <cstdint>

// An owned block of bytes with its length: key material, session tokens, cipher input.
// `Free` drops the block but keeps the length, as the cipher relies on.
class TByteBuffer {
public:
    TByteBuffer() = default;
    ~TByteBuffer() { Free(); }
    TByteBuffer(const TByteBuffer& other);
    TByteBuffer& operator=(const TByteBuffer& other);
    TByteBuffer(TByteBuffer&& other) noexcept;
    TByteBuffer& operator=(TByteBuffer&& other) noexcept;

    static TByteBuffer FromBytes(const void* bytes, std::int32_t length);
    static TByteBuffer WithSize(std::int32_t length);

    // Length := length, a fresh block, and a copy of `bytes` when given.
    void Assign(const void* bytes, std::int32_t length);
    void Allocate();
    void Free();
    void Zero();

    std::int32_t Length() const { return length; }
    std::uint8_t* Data() { return data; }
    const std::uint8_t* Data() const { return data; }

private:
    std::uint8_t* data = nullptr;
    std::int32_t length = 0;
};
