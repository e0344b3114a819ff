#pragma once
#include "platform/picture/Metafile.h"
#include "platform/picture/PictureLimits.h"

#include <QByteArray>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <functional>

namespace picture {

// What the station and its decoder process say to each other over one socket. The decoder, once
// started, sends one byte: it is ready, and its processor time from then on is the picture's. The
// station then sends the request (the size to draw at, empty for the picture's own, the most pixels
// and the window asked, and the bytes) and the decoder answers with the outcome, the reason, the
// picture's own size and, for a picture, the pixels of the window asked at the size asked. Every count read is checked against what the other side may send
// before it is used.
namespace exchange {

constexpr char Ready = 'R';
// The most pixels the station takes back (the bytes it hands over: MaxPictureBytes): a picture
// beyond them is refused without a decoder, a decoder that claims more answered nonsense.
constexpr std::int64_t MaxPixels = 64 * 1024 * 1024;
constexpr std::int32_t MaxReasonBytes = 4096;
// The longest side a picture may claim as its own: beyond it no layout places it.
constexpr std::int32_t MaxOwnSide = 1 << 20;

enum class TOutcome : std::uint32_t { Drawn = 0, NotAPicture = 1, Damaged = 2, Costly = 3, NoDrawableSize = 4 };

// Reads or writes exactly `size` bytes, false at the end of the stream or on an error. When given,
// `waitUntil` waits before each step until the socket is ready for it (POLLIN or POLLOUT); false
// from it gives up.
using TWaitUntil = std::function<bool(int fd, short events)>;
bool ReadAll(int fd, void* into, std::size_t size, const TWaitUntil& waitUntil = {});
bool WriteAll(int fd, const void* from, std::size_t size, const TWaitUntil& waitUntil = {});

bool WriteRequest(int fd, const QByteArray& bytes, const TDrawAt& drawAt, const TWaitUntil& waitUntil = {});
// False when the stream ends early or claims more than a station sends.
bool ReadRequest(int fd, QByteArray& bytes, TDrawAt& drawAt);

bool WriteAnswer(int fd, const TDecodedPicture& decoded);
// The decoder's answer, or false with `nonsense` saying what was wrong with it. A picture must
// come as the part `drawAt` delivers of the own size it names.
bool ReadAnswer(int fd, const TDrawAt& drawAt, TDecodedPicture& decoded, QString& nonsense,
                const TWaitUntil& waitUntil = {});

} // namespace exchange
} // namespace picture
