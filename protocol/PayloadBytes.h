#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Little-endian words of message payloads, and the texts that travel in fixed fields.

inline std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline double GetF64(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutF64(std::uint8_t* p, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline void PutU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 16-bit value high byte first, as the bus registers take it.
inline void PutU16BE(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

// The bytes of a zero-terminated text in a field of `width` bytes: up to the first zero, never
// past the field.
inline QByteArray FieldBytes(const std::uint8_t* p, std::size_t width)
{
    const void* zero = std::memchr(p, 0, width);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : width;
    return QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(length));
}

// The UTF-8 form of `text`, cut to at most `maxBytes` without splitting a character.
inline QByteArray Utf8Prefix(const QString& text, std::size_t maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (static_cast<std::size_t>(bytes.size()) <= maxBytes)
        return bytes;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(cut)]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(static_cast<qsizetype>(cut));
    return bytes;
}

// The code byte (after the message id) of an answer that says the server carried the request out.
constexpr std::uint8_t AnswerAccepted = 8;

// A zeroed payload of `length` bytes that starts with the message id.
inline std::vector<std::uint8_t> NewPayload(char letter, std::uint8_t code, std::size_t length)
{
    std::vector<std::uint8_t> payload(length, 0);
    payload[0] = static_cast<std::uint8_t>(letter);
    payload[1] = code;
    return payload;
}
