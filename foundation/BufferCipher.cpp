#include "foundation/BufferCipher.h"

#include "platform/rtl/OSError.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <utility>

void Rc4Transform(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length)
{
    std::uint8_t state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[static_cast<std::size_t>(i) % keyLength]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    for (std::size_t n = 0; n < length; ++n) {
        x = static_cast<std::uint8_t>(x + 1);
        y = static_cast<std::uint8_t>(y + state[x]);
        std::swap(state[x], state[y]);
        data[n] ^= state[static_cast<std::uint8_t>(state[x] + state[y])];
    }
    OPENSSL_cleanse(state, sizeof state);
}

namespace {

[[noreturn]] void Fail(const char* step)
{
    const unsigned long code = ERR_get_error();
    throw rtl::EOSError(std::string("The cipher key could not be derived (") + step + ")", code);
}

void HashPart(EVP_MD_CTX* context, const TByteBuffer& part)
{
    if (part.Data() && part.Length() > 0 &&
        EVP_DigestUpdate(context, part.Data(), static_cast<std::size_t>(part.Length())) != 1)
        Fail("hash data");
}

} // namespace

void EncryptBufferRC4(TByteBuffer& data, const TByteBuffer& key1, const TByteBuffer& key2)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        Fail("create hash");
    if (EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        Fail("create hash");
    HashPart(context.get(), key1);
    HashPart(context.get(), key2);
    std::uint8_t key[EVP_MAX_MD_SIZE];
    unsigned int keyLength = 0;
    if (EVP_DigestFinal_ex(context.get(), key, &keyLength) != 1 || keyLength != 16)
        Fail("derive key");
    if (data.Data() && data.Length() > 0)
        Rc4Transform(key, keyLength, data.Data(), static_cast<std::size_t>(data.Length()));
    OPENSSL_cleanse(key, sizeof key);
}
