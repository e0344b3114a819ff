#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The firmware upload 'B'8 and the bus notifications that follow it ('B'10, 'B'11, 'B'13).
namespace flashmsg {

constexpr std::uint8_t UploadCode = 8;
constexpr std::uint8_t SuccessCode = 10;
constexpr std::uint8_t FailureCode = 11;
constexpr std::uint8_t StatusCode = 13;
constexpr std::size_t HeaderSize = 78;
constexpr std::size_t MaxBanks = 8;
constexpr std::size_t MaxDestinations = 255;
constexpr std::size_t NotificationSize = 19;

using TBank = std::pair<std::uint32_t, std::uint32_t>;
using TNotification = std::array<std::uint8_t, NotificationSize>;

// The upload header, 78 + 2N bytes, zero wherever no field is written. Banks past 8 and
// destinations past 255 are not expressible: the caller refuses such uploads before.
std::vector<std::uint8_t> BuildFlashUploadHeader(std::uint32_t windowHandle, std::uint16_t terminal,
                                                 const std::vector<TBank>& banks,
                                                 const std::vector<std::uint16_t>& addresses,
                                                 std::uint32_t imageSize);

// The 19-byte view of a notification (a 17-byte one widened); none for any other length.
std::optional<TNotification> ReadBusNotification(const std::uint8_t* record, std::uint32_t length);

// Fields of the 19-byte view.
inline std::uint8_t Code(const TNotification& n) { return n[1]; }
inline std::uint32_t Word(const TNotification& n, std::size_t at)
{
    return n[at] | n[at + 1] << 8 | n[at + 2] << 16 | static_cast<std::uint32_t>(n[at + 3]) << 24;
}
inline std::uint32_t Terminal(const TNotification& n) { return Word(n, 6); }
inline std::uint8_t Command(const TNotification& n) { return n[10]; }
inline std::uint32_t Status(const TNotification& n) { return Word(n, 11); }
inline std::uint32_t Value(const TNotification& n) { return Word(n, 15); }

} // namespace flashmsg
