#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class TVuskClient;
class TTerminalDeviceData;

// How a followed scan ended: the server told its end, told none in time, or went.
enum class TSubnetScanEnd : int { Found, NoEnd, ServerLost };

// Follows a rescan of a terminal's sub-network. The station marks the terminal as scanning (its
// bus flag, the flame on its node) once the server took the command; the server clears the mark
// when the scan is over, with the terminal's new device list before it. A scan whose end never
// comes, or whose server goes, would keep the mark for the session: the watch then takes back the
// mark the station made, and says so.
class TSubnetScanWatch : public QObject {
public:
    // The end, and for `Found` the number of devices the terminal now lists.
    using TReport = std::function<void(TSubnetScanEnd end, int devices)>;

    explicit TSubnetScanWatch(TReport report, QObject* parent = nullptr);

    // Follows the scan the terminal of `session` now runs; one followed before is given up untold.
    void Start(TVuskClient& session, std::uint16_t terminal);
    // Gives the scan up untold: its session is going.
    void Stop();
    bool Running() const { return FSession != nullptr; }
    TVuskClient* Session() const { return FSession; }
    std::uint16_t Terminal() const { return FTerminal; }
    // How long a scan may run before its missing end is told; tests shorten it.
    void SetLimit(int ms) { FLimitMs = ms; }
    int Limit() const { return FLimitMs; }

private:
    void Check();
    TTerminalDeviceData* TerminalData() const;
    void End(TSubnetScanEnd end, int devices);

    TReport FReport;
    TVuskClient* FSession = nullptr;
    std::uint16_t FTerminal = 0;
    int FLimitMs = 120000;
    int FWaitedMs = 0;
    QTimer FPoll;
};
