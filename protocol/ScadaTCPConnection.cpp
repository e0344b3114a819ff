/*
 * Runs a server link over TCP and chooses which configured host to connect to. `Open` asks
 * `SelectServerAddress` for a host, resolves it if it is still a name, connects and keeps a
 * failure in `FailureCode`. The next choice reads that code: zero starts a fresh search of
 * `Hosts`, anything else steps `HostIndex` to the following entry. `Execute` wraps the base
 * class's run so that the socket is closed however it ends.
 */
#include "protocol/ScadaTCPConnection.h"

#include "protocol/ResultCodes.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <stdexcept>

namespace {

bool IsDottedIPv4(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::string Dotted(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// The text as a whole decimal number, 0 when it is none.
int NumberOrZero(const std::string& text)
{
    // At most nine digits keep the value below 1,000,000,000, which a 32-bit int holds.
    if (text.empty() || text.size() > 9)
        return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

class EResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

TScadaTCPConnection::TScadaTCPConnection() = default;

TScadaTCPConnection::~TScadaTCPConnection()
{
    // The worker uses `Client` and the overrides here, so it must end before they are gone.
    StopWorker();
}

void TScadaTCPConnection::Execute()
{
    try {
        if (GuardWord != GuardValue)
            throw rtl::Exception("Overflow before Execute");
        TScadaConnection::Execute();
        if (GuardWord != GuardValue)
            throw rtl::Exception("Overflow after Execute");
    } catch (...) {
        Client.Close();
        throw;
    }
    Client.Close();
}

std::vector<TScadaTCPConnection::TLocalAddress> TScadaTCPConnection::SystemLocalAddresses()
{
    std::vector<TLocalAddress> result;
    ifaddrs* list = nullptr;
    // Without a list no subnet can match, which leaves loopback or the first host.
    if (::getifaddrs(&list) != 0)
        return result;
    // An interface may have no address, and only IPv4 entries fit the cast in `Dotted`.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_netmask && entry->ifa_addr->sa_family == AF_INET)
            result.push_back({Dotted(entry->ifa_addr), Dotted(entry->ifa_netmask)});
    ::freeifaddrs(list);
    return result;
}

std::optional<std::string> TScadaTCPConnection::SystemResolve(const std::string& host)
{
    if (IsDottedIPv4(host))
        return host;
    addrinfo hints{};
    // IPv4 only, because `Dotted` reads the result as a `sockaddr_in`.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    std::string text = Dotted(found->ai_addr);
    ::freeaddrinfo(found);
    return text;
}

std::array<int, 4> TScadaTCPConnection::ParseIPv4Octets(const std::string& text)
{
    std::array<int, 4> octets{};
    std::string rest = text;
    // Once no dot is left, `rest` stays as it is: "10.1" gives 10, 1, 1, 1.
    for (int& octet : octets) {
        const auto dot = rest.find('.');
        if (dot == std::string::npos) {
            octet = NumberOrZero(rest);
            continue;
        }
        octet = NumberOrZero(rest.substr(0, dot));
        rest = rest.substr(dot + 1, 99);
    }
    return octets;
}

std::string TScadaTCPConnection::SelectServerAddress()
{
    // Leaves early so that neither the modulo nor `Hosts[0]` below meets an empty list.
    if (Hosts.isEmpty())
        return "localhost";
    if (FailureCode != 0) {
        // Wraps round: with three hosts, index 2 gives (2 + 1) % 3 = 0. The entry goes back
        // unresolved; `Open` looks it up.
        HostIndex = (HostIndex + 1) % static_cast<std::int32_t>(Hosts.size());
        return Hosts[HostIndex].toStdString();
    }
    HostIndex = 0;
    const std::vector<TLocalAddress> locals = LocalAddresses();
    for (qsizetype i = 0; i < Hosts.size(); ++i) {
        const std::optional<std::string> resolved = Resolve(Hosts[i].toStdString());
        if (!resolved)
            throw EResolveError("host not found");
        if (*resolved == "127.0.0.1") {
            HostIndex = static_cast<std::int32_t>(i);
            return *resolved;
        }
        const auto remote = ParseIPv4Octets(*resolved);
        for (const TLocalAddress& local : locals) {
            const auto mine = ParseIPv4Octets(local.Address);
            const auto mask = ParseIPv4Octets(local.Netmask);
            bool sameSubnet = true;
            for (int k = 0; k < 4; ++k)
                sameSubnet = sameSubnet && ((remote[k] ^ mine[k]) & mask[k]) == 0;
            if (sameSubnet) {
                HostIndex = static_cast<std::int32_t>(i);
                return *resolved;
            }
        }
    }
    return Hosts[0].toStdString();
}

void TScadaTCPConnection::Open()
{
    int result;
    try {
        std::string address = SelectServerAddress();
        if (!IsDottedIPv4(address)) {
            const std::optional<std::string> resolved = Resolve(address);
            if (!resolved)
                throw EResolveError("host not found");
            address = *resolved;
        }
        // Taken offline while the address was chosen (a closing station takes its servers so):
        // the connect is not begun.
        if (DisconnectRequested) {
            ConnectAttempted = false;
            return;
        }
        ConnectAttempted = true;
        result = Client.ConnectTcp(address, Port, ConnectTimeoutMs, WakeFd);
    } catch (const EResolveError&) {
        // Counts as a failed connect, handled below; other exceptions go to `FailFromWorker` and
        // close the link.
        result = EC_UNKNOWNERROR;
    } catch (...) {
        FailFromWorker(EC_UNKNOWNERROR);
        Close();
        return;
    }
    if (result == EC_OK) {
        LinkConnected();
        if (!FailureTold)
            FailureCode = 0; // a failure the user was told of stays on show until a login completes
    } else if (result == TSocketLink::Cancelled) {
        ConnectAttempted = false; // a shutdown or disconnect request interrupted the connect
    } else if (!DisconnectRequested) {
        // Skipped during a requested disconnect, so that one does not push the next connect to
        // another host.
        FailureCode = result;
    }
}

void TScadaTCPConnection::Close()
{
    CloseLink(Client);
}

std::int32_t TScadaTCPConnection::ReadData(std::uint8_t* buffer)
{
    return ReadLink(Client, buffer, BufferSize - 4);
}

bool TScadaTCPConnection::WriteData(const std::uint8_t* bytes, std::int32_t length)
{
    return WriteLink(Client, bytes, length);
}
