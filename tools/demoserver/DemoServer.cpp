// The demo installation on a TCP port of this machine: a small greenhouse plant to log in to
// (operator, service or admin; the password is the user name) when no real server is at hand.
// Several stations may use it at once, each with a session of its own.
#include "demo/plant/DemoStations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <utility>
#include <vector>

namespace {

// Reads the options into locals, builds a fake::DemoStations from port and protocol, passes it the
// remaining settings and then sleeps in sigwait until SIGINT or SIGTERM. Print serves both main
// and the stations, which get it as their log function. Bad arguments lead to Usage and exit code
// 2, a failed start of the stations to 1, a stop by signal to 0. The signals must be blocked
// before anything that may start a thread, and the passwords wait in a list because the stations
// exist only after all arguments are read.
constexpr std::uint16_t DefaultPort = 2685;

void Print(const QString& line)
{
    // One lock for all callers, as the stations may log from threads other than main's.
    static std::mutex guard;
    std::lock_guard lock(guard);
    // The time is read under the lock, so stamps and lines come out in the same order.
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line;
    std::fprintf(stdout, "%s\n", stamped.toLocal8Bit().constData());
    // Without the flush, lines would sit in the buffer when stdout is a pipe or a file.
    std::fflush(stdout);
}

// Goes to stdout for --help and to stderr for a bad command line. The text is a printf format
// whose one conversion is the port, so a literal percent sign added to it must be doubled.
void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: demoserver [--port N] [--protocol 141|146] [--password USER=TEXT]...\n"
                     "                  [--damage-frame-after-login] [--damage-every-frame SECONDS]\n"
                     "                  [--drop-after-login MS] [--background-file PATH]\n"
                     "                  [--mailbox-never-answers] [--log-bus-words]\n"
                     "Serves the demo installation on 127.0.0.1 (port %u unless told) until SIGINT or SIGTERM.\n"
                     "Users operator, service and admin; each one's password is the user name unless set.\n"
                     "--damage-frame-after-login: a test tool; on every link, once the station has subscribed\n"
                     "  to the alarms, frames go out in pieces of 1-7 bytes with garbage between them, and an\n"
                     "  alarm change clearing the first alarm is sent with a wrong checksum and cut off.\n"
                     "--damage-every-frame SECONDS: a test tool; from 10 s after the first login, every frame\n"
                     "  on every link goes out with a wrong checksum for SECONDS, then whole again.\n"
                     "--drop-after-login MS: a test tool; every link is ended MS milliseconds after the\n"
                     "  server took its login, as a server or gateway that drops each session would.\n"
                     "--background-file PATH: a test tool; the picture form's background blob is the file's\n"
                     "  bytes as they stand (say a costly metafile), instead of the drawn picture.\n"
                     "--mailbox-never-answers: a test tool; the service mailbox of both controllers on\n"
                     "  terminal 5 stays busy after a command, as a controller that never answers it.\n"
                     "--log-bus-words: a test tool; every word a station asks a bus controller is logged\n"
                     "  (\"bus word: terminal 5 device 20 read 0x1500000b[0]\"), to count how often it asks.\n",
                 DefaultPort);
}

// A number in [low, high], or -1.
long Number(const char* text, long low, long high)
{
    // The whole text must be digits after an optional sign: "80x" leaves end on the x, and an
    // empty text leaves end at its start; both give -1. A value too large for long comes back as
    // the largest long and fails the range check. As -1 means failure, low must not be negative.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == 0 && end != text && value >= low && value <= high ? value : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // The signals wait for the main thread alone: every thread made later inherits the mask.
    sigset_t stopSignals;
    // sigwait below needs these signals blocked; otherwise their default action would end the
    // process without the orderly stop.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Qt's image and resource code expects an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    long port = DefaultPort;
    long protocol = fake::DemoInstallation::DefaultProtocol;
    std::vector<std::pair<QString, QString>> passwords;
    bool damageAfterLogin = false;
    long damageEveryFrameSeconds = 0;
    long dropAfterLoginMs = 0;
    QByteArray background;
    bool mailboxNeverAnswers = false;
    bool logBusWords = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch with hasValue and ends in
        // the usage text. The value is taken as it stands, even when it starts with "--".
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            // 0 is accepted too; the start message therefore asks the stations for their port
            // instead of printing this variable.
            port = Number(argv[++i], 0, 65535);
        } else if (std::strcmp(argv[i], "--protocol") == 0 && hasValue) {
            // Stations of protocol 140 read every table in that protocol's own forms, which the
            // demo installation does not serve.
            protocol = Number(argv[++i], 141, 146);
            // The range alone would let 142 to 145 through.
            if (protocol != 141 && protocol != 146)
                protocol = -1;
        } else if (std::strcmp(argv[i], "--password") == 0 && hasValue) {
            const QString given = QString::fromLocal8Bit(argv[++i]);
            const qsizetype at = given.indexOf(QLatin1Char('='));
            // Covers a missing "=" (-1) and an empty user name (0). Only the first "=" separates:
            // "admin=a=b" sets the password "a=b", and "admin=" an empty one.
            if (at <= 0) {
                Usage(stderr);
                return 2;
            }
            passwords.emplace_back(given.left(at), given.mid(at + 1));
        } else if (std::strcmp(argv[i], "--damage-frame-after-login") == 0) {
            damageAfterLogin = true;
        } else if (std::strcmp(argv[i], "--damage-every-frame") == 0 && hasValue) {
            damageEveryFrameSeconds = Number(argv[++i], 1, 24 * 3600);
        } else if (std::strcmp(argv[i], "--drop-after-login") == 0 && hasValue) {
            dropAfterLoginMs = Number(argv[++i], 1, 3600 * 1000);
        } else if (std::strcmp(argv[i], "--background-file") == 0 && hasValue) {
            QFile file(QString::fromLocal8Bit(argv[++i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "demoserver: cannot read %s\n", argv[i]);
                return 2;
            }
            // An empty file leaves the same empty array as not giving the option.
            background = file.readAll();
        } else if (std::strcmp(argv[i], "--mailbox-never-answers") == 0) {
            mailboxNeverAnswers = true;
        } else if (std::strcmp(argv[i], "--log-bus-words") == 0) {
            logBusWords = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            Usage(stdout);
            return 0;
        } else {
            Usage(stderr);
            return 2;
        }
        // Checked after each argument, since Number reports failure as -1. The defaults are 0 or
        // more and pass, so 0 can stand for "not given" in the two times.
        if (port < 0 || protocol < 0 || damageEveryFrameSeconds < 0 || dropAfterLoginMs < 0) {
            Usage(stderr);
            return 2;
        }
    }

    std::unique_ptr<fake::DemoStations> stations;
    try {
        // Both values were range-checked above, so the casts to 16 bits lose nothing.
        stations = std::make_unique<fake::DemoStations>(static_cast<std::uint16_t>(port),
                                                        static_cast<std::uint16_t>(protocol));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demoserver: cannot listen on 127.0.0.1:%ld (%s)\n", port, e.what());
        return 1;
    }
    stations->SetLog(Print);
    stations->DamageFramesAfterLogin(damageAfterLogin);
    stations->DropLinksAfterLogin(static_cast<int>(dropAfterLoginMs));
    stations->ServeBackground(background);
    // Times go over in milliseconds: a start 10 s after the first login, then the duration. The
    // longest, 86400 s, becomes 86400000 and still fits an int.
    if (damageEveryFrameSeconds > 0)
        stations->DamageEveryFrame(10000, static_cast<int>(damageEveryFrameSeconds * 1000));
    // Applied in command line order, so a user named twice is set twice, the later text last.
    for (const auto& [user, password] : passwords)
        stations->SetPassword(user, password);
    stations->HoldMailboxesBusy(mailboxNeverAnswers);
    stations->LogBusWords(logBusWords);
    Print(QStringLiteral("demo installation listening on 127.0.0.1:%1, protocol %2; users operator, service, "
                         "admin; every station a session of its own")
              .arg(stations->Port())
              .arg(protocol));

    int received = 0;
    // A signal that came during start-up has stayed pending and is taken here at once.
    sigwait(&stopSignals, &received);
    Print(QStringLiteral("stopping on %1").arg(QLatin1String(received == SIGINT ? "SIGINT" : "SIGTERM")));
    // Ends the stations after the stop message and before main returns, while the application
    // object and the lock in Print still exist.
    stations.reset();
    return 0;
}
