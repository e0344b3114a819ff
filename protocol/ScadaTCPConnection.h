#pragma once
#include "protocol/ScadaConnection.h"
#include "protocol/SocketLink.h"

#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The connection over TCP that every server session uses. It picks one of `Hosts` per connect,
// preferring an address in the same subnet as this computer, and moves on to the next host after
// a failed connect.
class TScadaTCPConnection : public TScadaConnection {
public:
    static constexpr std::uint32_t GuardValue = 0x5CADA7C9;

    struct TLocalAddress {
        std::string Address; // dotted IPv4
        std::string Netmask;
    };
    using LocalAddressList = std::function<std::vector<TLocalAddress>()>;
    // A host name or dotted address to its dotted IPv4 address; empty when it does not resolve.
    using HostResolver = std::function<std::optional<std::string>(const std::string& host)>;

    TScadaTCPConnection();
    ~TScadaTCPConnection() override;

    void Execute() override;
    void Open() override;
    void Close() override;
    std::int32_t ReadData(std::uint8_t* buffer) override;
    bool WriteData(const std::uint8_t* bytes, std::int32_t length) override;
    int WaitHandle() const override { return Client.Handle(); }

    // The address for the next connect (worker; reads `FailureCode`, moves `HostIndex`). Raises
    // when a host name does not resolve.
    std::string SelectServerAddress();
    static std::array<int, 4> ParseIPv4Octets(const std::string& text);

    static std::vector<TLocalAddress> SystemLocalAddresses();
    static std::optional<std::string> SystemResolve(const std::string& host);

    std::uint16_t Port = 0;
    QStringList Hosts;
    std::int32_t HostIndex = 0;
    std::uint8_t Option = 0; // belongs to the server settings; the transport does not use it
    int ConnectTimeoutMs = 20000;
    LocalAddressList LocalAddresses = SystemLocalAddresses;
    HostResolver Resolve = SystemResolve;

private:
    TSocketLink Client;
    std::uint32_t GuardWord = GuardValue;
};
