#pragma once
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZUR_DECODER_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUR_DECODER_ADDRESS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZUR_DECODER_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZUR_DECODER_THREAD_SANITIZED 1
#endif
#endif
#if defined(ZUR_DECODER_ADDRESS_SANITIZED) || defined(ZUR_DECODER_THREAD_SANITIZED)
#define ZUR_DECODER_SANITIZED 1
#endif

namespace picture {

// The most bytes a picture from outside may take: the largest uncompressed picture the program
// draws (4,096 pixels square at 32 bits) fits with room. Content beyond it is refused as it
// comes, before anything keeps or decodes it.
constexpr std::int64_t MaxPictureBytes = 64 * 1024 * 1024;

// A sanitized build checks every step the decoder takes, which costs it several times the
// processor of the shipped one: its processor allowances are as many times larger, so that a
// picture fares there as it does shipped. A normal build keeps the shipped limits.
#ifdef ZUR_DECODER_SANITIZED
constexpr int DecoderProcessorScale = 10;
#else
constexpr int DecoderProcessorScale = 1;
#endif

} // namespace picture
