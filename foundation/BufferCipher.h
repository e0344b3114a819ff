#pragma once
#include "foundation/ByteBuffer.h"

#include <cstddef>
#include <cstdint>

// Enciphers or deciphers `data` in place with RC4 keyed by the 16-byte MD5 digest of key part 1
// followed by key part 2 (no salt). RC4 is its own inverse, so the same call deciphers. A buffer
// without a block (null data) counts as empty. Raises rtl::EOSError when the digest fails.
void EncryptBufferRC4(TByteBuffer& data, const TByteBuffer& key1, const TByteBuffer& key2);

// The plain RC4 transform of `length` bytes under a key of 1..256 bytes.
void Rc4Transform(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length);
