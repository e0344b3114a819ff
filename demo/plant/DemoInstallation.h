#pragma once
#include "demo/server/FakeServer.h"
#include "demo/server/FakeTables.h"
#include "demo/plant/DemoAlarms.h"
#include "demo/plant/DemoBlobs.h"
#include "demo/plant/DemoBus.h"
#include "demo/plant/DemoGroupStore.h"
#include "demo/plant/DemoFlashing.h"
#include "demo/plant/DemoPlant.h"
#include "demo/plant/DemoTerminalClocks.h"
#include "demo/plant/DemoTerminalMemory.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace fake {

// The demo installation: a scripted server that holds the small plant and serves it over the
// real frame protocol through a FakeServer. It greets and logs users in (operator, service and
// admin, levels 20, 30 and 40), serves the session tables, the CAN terminal list with the boards on each terminal's bus
// (`Bus`) and the names a station gives terminals, the terminals'
// group tables and their values (the whole set once subscribed, then what changed every
// `PushIntervalMs`), stores parameter writes of users with the level for them and echoes them
// as changed values. It keeps the current alarms (raised and cleared every `AlarmIntervalMs`,
// acknowledged and reset on request), each terminal's alarm settings and pages of alarm
// history, answers logged-data and export requests with samples computed from the time stamps,
// and serves the blobs drawn for it (the logo, the synoptic picture's background and a metafile)
// and the pictures stations store. Protocol 146 unless told; 141 and 140 greet, answer the hello
// and list the terminals as those servers do.
// The plant and its alarms: one for every station the demo server serves at once.
struct DemoSite {
    DemoSite();
    DemoPlant plant;
    DemoAlarms alarms;
};

class DemoInstallation {
public:
    static constexpr std::uint16_t DefaultProtocol = 146;
    // Every terminal reports a serial number of its own and boot loader 1.02.
    static constexpr std::uint32_t TerminalSerial(std::uint16_t terminal) { return 2300100 + terminal; }
    static constexpr std::uint16_t TerminalBootLoader = 102;
    // Form, node and record numbers the road tests and the explorer's checks look for.
    static constexpr std::uint32_t TableFormID = 501;
    static constexpr std::uint32_t GraphFormID = 502;
    static constexpr std::uint32_t PictureFormID = 503;
    // The picture's balloon (its inner value is the next record) and its parameter list.
    static constexpr std::uint32_t BalloonObjectID = 13;
    static constexpr std::uint32_t ParListObjectID = 15;
    static constexpr std::uint32_t SouthFormID = 504;
    // A stored desktop with a clock and the table form in its panels.
    static constexpr std::uint32_t DesktopFormID = 505;
    static constexpr std::uint32_t DesktopFormNode = 3106;
    static constexpr std::uint32_t NorthFormsFolder = 3100;
    static constexpr std::uint32_t TableFormNode = 3101;
    static constexpr std::uint32_t GraphFormNode = 3102;
    static constexpr std::uint32_t SouthFormsFolder = 3200;
    // The lights' day strategy of terminal 1 with its user group and clock, as a table form.
    static constexpr std::uint32_t LightsFormID = 506;
    static constexpr std::uint32_t LightsFormNode = 3107;
    // The report nodes under the first site's "Rapporten": the energy report, the WKO
    // monitoring, the kWh registration and the green-label registration.
    static constexpr std::uint32_t EnergyReportNode = 3110;
    static constexpr std::uint32_t WkoReportNode = 3111;
    static constexpr std::uint32_t KwhReportNode = 3112;
    static constexpr std::uint32_t GreenLabelReportNode = 3113;
    static constexpr std::uint32_t PhytotronReportNode = 3114;
    static constexpr std::uint32_t LogoBlobID = 1;
    static constexpr std::uint32_t BackgroundBlobID = 2;
    // The northern greenhouses kept as a placeable Windows metafile and as an enhanced metafile,
    // each the background of a picture form of its own.
    static constexpr std::uint32_t MetafileBlobID = 3;
    static constexpr std::uint32_t EnhancedMetafileBlobID = 4;
    static constexpr std::uint32_t MetafileFormID = 511;
    static constexpr std::uint32_t EnhancedMetafileFormID = 512;
    static constexpr std::uint32_t MetafileFormNode = 3108;
    static constexpr std::uint32_t EnhancedMetafileFormNode = 3109;
    static inline const QByteArray ServerBlob{"demo-installation"};

    // Serves a plant of its own, or the site's that other stations share.
    explicit DemoInstallation(FakeServer& server, std::uint16_t protocol = DefaultProtocol,
                              std::shared_ptr<DemoSite> site = nullptr);
    ~DemoInstallation();
    DemoInstallation(const DemoInstallation&) = delete;
    DemoInstallation& operator=(const DemoInstallation&) = delete;

    DemoPlant& Plant() { return plant; }
    DemoAlarms& Alarms() { return alarms; }
    DemoBus& Bus() { return bus; }
    // The SCADA groups stations stored, edited and deleted, with the refusals tests script.
    DemoGroupStore& StoredGroups() { return storedGroups; }
    DemoFlashing& Flashing() { return flashing; }
    FakeTables& Tables() { return tables; }
    std::uint16_t Protocol() const { return protocol; }
    void SetPassword(const QString& login, const QString& password) { plant.SetPassword(login, password); }
    // Receives one line per connection and per request (the demo server's log), on the server's
    // thread. The log it replaces (`{}`: none) is no longer running once it returns.
    void SetLog(std::function<void(const QString&)> log);
    // Puts a change made by `user` at `time` (UTC) into the change log without telling viewers;
    // changes are given oldest first, as they were made.
    void AddLoggedChange(std::uint16_t terminal, std::uint32_t group, std::uint32_t parID, double time, double after,
                         std::uint32_t user = 0);

    // Tests change it while the server thread schedules the next push.
    std::atomic<int> PushIntervalMs{1000};
    // Days the server's clock stands off the machine's: a test sets the server's clock back or
    // ahead, as on a machine whose clock was set, while the server thread reads it.
    std::atomic<double> ClockShift{0};
    // The minor number of the server's protocol (146.10 unless told, before a station connects).
    std::uint16_t ProtocolMinor = 10;
    int AlarmIntervalMs = 30000;
    // A test tool: on every link, once its station has subscribed to the alarms (after the
    // login), later frames go out in small pieces with garbage between them, and an alarm change
    // that would clear the first alarm comes twice damaged, with a wrong checksum and cut off by
    // the next frame.
    std::atomic<bool> DamageAfterLogin{false};
    // A test tool: above 0, the server ends each link that many milliseconds after taking its
    // login, as a server (or a gateway) that drops every session would.
    std::atomic<int> DropLinkAfterLoginMs{0};
    // A test tool: from 0 up, every login is refused in the refusal form with this result word,
    // as a server (or a proxy) that refuses for another cause than the password; -1 checks them.
    std::atomic<std::int64_t> RefuseLoginsWith{-1};
    // A test tool: that many of the next logins are answered by bytes of an accepted answer's
    // length that read as neither an acceptance nor a refusal, as a faulty server or a proxy that
    // spoils the answer would send.
    std::atomic<int> UnreadableLoginAnswers{0};
    // A test tool: from 0 up, every back-up of a terminal's memory is answered as failed ('P'12)
    // with this result word, as a faulty server or a proxy that spoils the answer would; -1
    // serves them.
    std::atomic<std::int64_t> FailBackUpsWith{-1};
    // A test tool: every back-up of a terminal's memory is answered with its first half only and
    // a size word of 0, as a proxy that spoils the answer would: the station cannot tell it short.
    std::atomic<bool> HalveBackUps{false};
    // A test tool: the bytes served as the picture form's background blob instead of the drawn
    // picture, when not empty. Set before the station connects.
    QByteArray Background;
    // A test tool: every word a station asks a controller of the bus is logged, so a hand run can
    // count how often the device tools ask.
    std::atomic<bool> LogBusWords{false};
    // A test tool: a spell of damaged frames that every link of a server shares. From `DelayMs`
    // after the first login on any link, for `LengthMs`, one frame of `Target` in `OneIn` goes out
    // with a wrong checksum, and with `WholeKeepAliveMs` above 0 a keep-alive passes whole that
    // often (`FakeServer::DamageFrames`).
    struct FrameDamageSpell {
        int OneIn = 1;
        int DelayMs = 10000;
        int LengthMs = 120000;
        FakeServer::DamageTarget Target = FakeServer::DamageTarget::AllFrames;
        int WholeKeepAliveMs = 0;
        // The first login on any link sets when it begins.
        void Begin(std::chrono::steady_clock::time_point login);
        bool Begun() const { return started.load(); }
        std::chrono::steady_clock::time_point Start() const { return start; }

    private:
        std::once_flag begun;
        std::atomic<bool> started{false};
        std::chrono::steady_clock::time_point start;
    };
    // Set before a station connects.
    std::shared_ptr<FrameDamageSpell> DamageSpell;

    // Sends a numbered value packet: every value first, then those that moved.
    void SendValues();

private:
    struct State;

    // The server's clock (days since 1899-12-30): local, for the plant's curves, and universal.
    double Now() const;
    double NowUtc() const;
    void Handle(char letter, std::uint8_t code, FakeServer::Handler handler, const char* what);
    void Log(const QString& line) const;
    void LogBusWord(const QByteArray& payload) const;
    void Greet(FakeServer& s);
    void Hello(FakeServer& s, const Frame& f);
    void Login(FakeServer& s, const Frame& f);
    void Verify(FakeServer& s, const Frame& f);
    void SaveAccount(FakeServer& s, const Frame& f);
    void SaveLockCode(FakeServer& s, const Frame& f);
    void ChangePassword(FakeServer& s, const Frame& f);
    void SetUserDisabled(FakeServer& s, const Frame& f);
    // The writer of this link.
    TableWriter LinkWriter() const;
    // What differs between the two saves of a user's own lock settings: the request's size, whom
    // it is for, and what it stores beside the lock code (false when out of range).
    struct LockSave {
        QString what;
        std::uint32_t userID = 0;
        qsizetype payloadSize = 0;
        std::function<bool(const QString& lockCode)> store;
    };
    void SaveLockSettings(FakeServer& s, const Frame& f, const LockSave& save);
    // Whether one of the two secret nodes of the request holds the password or the lock code of
    // the user.
    bool Proves(std::uint32_t userID, const QByteArray& stream, std::uint16_t node, std::uint16_t other) const;
    void ListTerminals(FakeServer& s, const Frame& f);
    void ListDevices(FakeServer& s, const Frame& f);
    void TerminalInfo(FakeServer& s, const Frame& f);
    void SetTerminalClock(FakeServer& s, const Frame& f);
    void Parameters(FakeServer& s, const Frame& f);
    // 'P'10 back-up (sub-command 20) and restore (21) of a terminal's parameter memory.
    void TransferMemory(FakeServer& s, const Frame& f, std::uint32_t terminal, std::uint8_t sub);
    void WriteValues(FakeServer& s, const Frame& f);
    // 'P'15, 'P'19 and 'P'20: groups stored, deleted, and configurations pushed by a station.
    void StoreGroups(FakeServer& s, const Frame& f);
    void DeleteGroup(FakeServer& s, const Frame& f);
    void PushConfiguration(FakeServer& s, const Frame& f);
    void LogChange(FakeServer& s, const DemoPlant::Group& group, std::uint32_t parID, double before, double after,
                   const QString& reason);
    // Adds a change record, the newest first; the parameter's records, newest first.
    std::vector<TreeNode> StoreChange(std::uint16_t terminal, std::uint32_t group, std::uint32_t parID, double time,
                                      double before, double after, std::uint32_t user, const QString& reason);
    // Decrypts a secret node of a request tree; empty when missing.
    static QString Secret(const QByteArray& stream, std::uint16_t id);
    QByteArray GroupTables(std::int32_t terminal) const;
    // Every value (full) or those that moved since the last packet.
    QByteArray ValuePacket(bool full);
    void Push(std::uint64_t subscription);
    void Subscribe(FakeServer& s, const Frame& f);
    void AlarmHistory(FakeServer& s, const Frame& f);
    void SubscribeAlarms(FakeServer& s, const Frame& f);
    void AlarmCommand(FakeServer& s, const Frame& f);
    void AlarmTurn(std::uint64_t subscription);
    void SendDamagedAlarmChange(FakeServer& s);
    void ApplyDamageSpell(FakeServer& s);
    void LoggedData(FakeServer& s, const Frame& f);
    void ExportData(FakeServer& s, const Frame& f);
    void PeriodTable(FakeServer& s, const Frame& f);
    void AlarmSettings(FakeServer& s, const Frame& f);
    void Blob(FakeServer& s, const Frame& f);
    void FlashUpload(FakeServer& s, const Frame& f);
    void BusEvents(FakeServer& s, const Frame& f);
    // A rescan of the terminal's bus ends a moment later with its device list and the event
    // that its bus flag is off again.
    void ReportRescan(FakeServer& s, std::uint16_t terminal);
    // 'B'20: the boot block of a device takes the values its mask names; the terminal's bus then
    // reports a changed device list.
    void WriteBootblock(FakeServer& s, const Frame& f);

    FakeServer& server;
    std::shared_ptr<DemoSite> site;
    FakeTables tables;
    DemoPlant& plant;
    const std::uint16_t protocol;
    DemoAlarms& alarms;
    DemoBus bus;
    DemoFlashing flashing{bus};
    DemoTerminalClocks clocks;
    DemoTerminalMemory memory;
    DemoGroupStore storedGroups;
    DemoBlobs blobs;
    std::unique_ptr<State> state;
};

} // namespace fake
