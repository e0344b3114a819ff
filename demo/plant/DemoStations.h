#pragma once
#include "demo/plant/DemoInstallation.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace fake {

// The demo installation for several stations at once, as a real server serves them: it listens
// on 127.0.0.1 and gives every station that connects a session of its own (a demo installation
// on a scripted server of its own, whose link it relays), all on the one plant, so a value one
// station writes is the value every station reads, and a user its user manager writes is who
// every station logs in, and a table one station changes is so for the next (`DemoPlant::SharedTables`). A station that connects never ends the link
// of another.
class DemoStations {
public:
    // `port` 0: any free port.
    explicit DemoStations(std::uint16_t port = 0, std::uint16_t protocol = DemoInstallation::DefaultProtocol);
    ~DemoStations();
    DemoStations(const DemoStations&) = delete;
    DemoStations& operator=(const DemoStations&) = delete;

    std::uint16_t Port() const { return port; }
    DemoPlant& Plant() { return site->plant; }
    void SetPassword(const QString& login, const QString& password) { site->plant.SetPassword(login, password); }
    // Receives the sessions' log lines, each with the number of its station, on their threads. The
    // log it replaces (`{}`: none) is no longer running once it returns.
    void SetLog(std::function<void(const QString&)> log);
    // Links accepted so far, and those open now.
    int Connections() const { return connections.load(); }
    int OpenLinks() const;
    // Ends every station's link, as a server that restarts its sessions would.
    void DropLinks();
    // Links accepted from now on damage frames after the login (`DemoInstallation::DamageAfterLogin`).
    void DamageFramesAfterLogin(bool on) { damageAfterLogin = on; }
    // Links accepted from now on end `ms` after their login (`DemoInstallation::DropLinkAfterLoginMs`;
    // 0: never).
    void DropLinksAfterLogin(int ms) { dropAfterLoginMs = ms; }
    // From `delayMs` after the first login, every frame on every link goes out with a wrong
    // checksum for `lengthMs` (`DemoInstallation::DamageSpell`). Before the first link.
    void DamageEveryFrame(int delayMs, int lengthMs);
    // Links accepted from now on find the service mailbox of every controller held busy
    // (`DemoController::HoldMailboxBusy`): a command started there is never answered.
    void HoldMailboxesBusy(bool on) { mailboxesHeld = on; }
    // Links accepted from now on log every word asked of a bus controller
    // (`DemoInstallation::LogBusWords`).
    void LogBusWords(bool on) { busWordsLogged = on; }
    // The bytes every station gets as the picture form's background blob
    // (`DemoInstallation::Background`). Before the first link.
    void ServeBackground(const QByteArray& bytes) { background = bytes; }

private:
    struct Station;

    void AcceptLoop();
    void Serve(int stationFd, int number);
    void Reap(bool all);

    std::shared_ptr<DemoSite> site = std::make_shared<DemoSite>();
    const std::uint16_t protocol;
    std::uint16_t port = 0;
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<int> connections{0};
    std::atomic<bool> damageAfterLogin{false};
    std::atomic<int> dropAfterLoginMs{0};
    std::atomic<bool> mailboxesHeld{false};
    std::atomic<bool> busWordsLogged{false};
    std::shared_ptr<DemoInstallation::FrameDamageSpell> damageSpell;
    QByteArray background;
    mutable std::mutex guard;
    std::mutex logCall; // held while the log runs
    std::function<void(const QString&)> log;
    std::list<std::unique_ptr<Station>> stations;
    std::thread acceptor;
};

} // namespace fake
