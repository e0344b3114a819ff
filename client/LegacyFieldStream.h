#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>

// The field items of a legacy table stream: a field byte; a text length, 4 bytes little-endian
// when bit 7 of the field byte is set, else 1 byte; then the text. A 1-byte length of 0 takes
// the next byte, when there is one, as its one text byte. An item that would run past the bytes
// ends the stream (the items before it stand); an item too long for the reader's buffer is
// skipped.
namespace legacy_fields {

// The reader's text buffer holds at most this many bytes, its terminating NUL included.
constexpr std::size_t BufferSize = 65531;

using FieldSink = std::function<void(std::uint8_t field, const QByteArray& text)>;

// Reads every complete item of `length` bytes; returns the number of items given to `sink`.
int ReadFields(const std::uint8_t* bytes, std::size_t length, const FieldSink& sink);

// Numbers in field texts, little-endian; missing bytes count as 0.
std::int16_t TextInt16(const QByteArray& text);
std::uint16_t TextUInt16(const QByteArray& text);
std::uint32_t TextUInt32(const QByteArray& text);
// A text field's bytes up to its first NUL.
QByteArray TextBytes(const QByteArray& text);

} // namespace legacy_fields
