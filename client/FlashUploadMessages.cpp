/*
 * Packs the firmware upload header and brings bus notifications to one 19-byte layout. The fixed
 * part of the header ends in two parallel tables of eight 4-byte slots, the first bank numbers
 * from byte 14 and the second from byte 46, so the destinations start at 78.
 */
#include "client/FlashUploadMessages.h"

#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"

#include <algorithm>
#include <cstring>

namespace flashmsg {

std::vector<std::uint8_t> BuildFlashUploadHeader(std::uint32_t windowHandle, std::uint16_t terminal,
                                                 const std::vector<TBank>& banks,
                                                 const std::vector<std::uint16_t>& addresses,
                                                 std::uint32_t imageSize)
{
    // The clamps keep each count within its single byte and the banks within their slots; 255
    // destinations make 78 + 510 = 588 bytes.
    const std::size_t count = std::min(addresses.size(), MaxDestinations);
    const std::size_t bankCount = std::min(banks.size(), MaxBanks);
    std::vector<std::uint8_t> header(HeaderSize + 2 * count, 0);
    header[0] = 'B';
    header[1] = UploadCode;
    PutU32(&header[2], windowHandle);
    PutU16(&header[6], terminal);
    header[8] = static_cast<std::uint8_t>(count);
    PutU32(&header[9], imageSize);
    header[13] = static_cast<std::uint8_t>(bankCount);
    for (std::size_t i = 0; i < bankCount; ++i) {
        PutU32(&header[14 + 4 * i], banks[i].first);
        PutU32(&header[46 + 4 * i], banks[i].second);
    }
    for (std::size_t i = 0; i < count; ++i)
        PutU16(&header[HeaderSize + 2 * i], addresses[i]);
    return header;
}

std::optional<TNotification> ReadBusNotification(const std::uint8_t* record, std::uint32_t length)
{
    TNotification n{};
    // Widening lets the field readers use fixed offsets for both lengths; Value reads up to byte
    // 18.
    if (length == 17)
        TScadaConnection::WidenRecord17To19(record, n.data());
    else if (length == NotificationSize)
        std::memcpy(n.data(), record, NotificationSize);
    else
        return std::nullopt;
    return n;
}

} // namespace flashmsg
