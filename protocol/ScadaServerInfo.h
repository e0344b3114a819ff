#pragma once
#include <QString>
#include <cstdint>

struct TScadaVersionRecord {
    std::uint16_t Word0 = 0;
    std::uint16_t Word1 = 0;
    std::uint16_t Word2 = 0;
    std::uint16_t Word3 = 0;
    std::uint32_t Word4 = 0;
};

// What a connection knows of its server: filled from the server's information messages by the
// login sequence. Versions are packed as major * 65536 + minor.
struct TScadaServerInfo {
    std::int32_t ServerNodeID = 0;
    std::uint32_t ServerVersion = 0;
    std::uint32_t ServerVersion2 = 0;
    TScadaVersionRecord VersionRecord;
    std::uint16_t ProtocolMinor = 0;
    std::uint16_t ProtocolVersion = 0;
    std::uint32_t ServerNumber = 0;
    QString ServerTitle;
    QString ServerName;
    // The name the user gave the connection when setting it up.
    QString ConnectionName;
    std::uint8_t ServerFlag = 0;
    bool LoginRequired = false;

    std::uint32_t PackedProtocol() const { return (std::uint32_t(ProtocolVersion) << 16) | ProtocolMinor; }
};
