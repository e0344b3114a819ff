#include "client/LegacyFieldStream.h"

namespace legacy_fields {

int ReadFields(const std::uint8_t* bytes, std::size_t length, const FieldSink& sink)
{
    int items = 0;
    std::size_t at = 0;
    while (at < length) {
        const std::uint8_t field = bytes[at++];
        std::uint64_t size = 0;
        if (field & 0x80) {
            if (length - at < 4)
                break;
            size = std::uint64_t(bytes[at]) | (std::uint64_t(bytes[at + 1]) << 8) |
                   (std::uint64_t(bytes[at + 2]) << 16) | (std::uint64_t(bytes[at + 3]) << 24);
            at += 4;
        } else {
            if (at >= length)
                break;
            size = bytes[at++];
            if (size == 0)
                size = at < length ? 1 : 0;
        }
        if (size > length - at)
            break;
        if (size + 1 <= BufferSize) {
            sink(field, QByteArray(reinterpret_cast<const char*>(bytes + at), static_cast<qsizetype>(size)));
            ++items;
        }
        at += static_cast<std::size_t>(size);
    }
    return items;
}

namespace {

std::uint32_t TextWord(const QByteArray& text, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width && i < text.size(); ++i)
        value |= std::uint32_t(static_cast<std::uint8_t>(text[i])) << (8 * i);
    return value;
}

} // namespace

std::int16_t TextInt16(const QByteArray& text)
{
    return static_cast<std::int16_t>(TextWord(text, 2));
}

std::uint16_t TextUInt16(const QByteArray& text)
{
    return static_cast<std::uint16_t>(TextWord(text, 2));
}

std::uint32_t TextUInt32(const QByteArray& text)
{
    return TextWord(text, 4);
}

QByteArray TextBytes(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

} // namespace legacy_fields
