// The decoder process: a child that passes a limit, crashes or answers nonsense is ended and the
// picture refused with the reason, and the next picture is decoded by a fresh one.
#include "platform/picture/DecoderChild.h"
#include "platform/picture/DecoderExchange.h"
#include "platform/picture/PictureDecoding.h"
#include "demo/plant/DemoImages.h"
#include "tests/support/CostlyMetafile.h"
#include "tests/support/EventPump.h"
#include "tests/support/PngBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TiledPng.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using picture::TDecodedPicture;
using picture::TPictureDecoding;

namespace {

// Asks the decoder processes started while it lives to misbehave.
class TMisbehaviour {
public:
    explicit TMisbehaviour(const char* how) { qputenv("ZUR_PICTURE_DECODER_MISBEHAVE", how); }
    ~TMisbehaviour() { qunsetenv("ZUR_PICTURE_DECODER_MISBEHAVE"); }
};

// What the decoders started while it lives write on their standard error, which they share with
// this process: taken through a pipe, and passed on to this process's own once it ends.
class TDecoderSayings {
public:
    TDecoderSayings()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        kept = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        reader = std::thread([this, from = ends[0]] {
            char chunk[4096];
            for (ssize_t got; (got = ::read(from, chunk, sizeof chunk)) > 0;)
                said.append(chunk, got);
            ::close(from);
        });
    }
    ~TDecoderSayings() { Said(); }
    // All they said, once every one of them has ended.
    const std::string& Said()
    {
        if (kept >= 0) {
            ::dup2(kept, STDERR_FILENO);
            ::close(kept);
            kept = -1;
            reader.join();
            std::cerr << said;
        }
        return said;
    }

private:
    int kept = -1;
    std::thread reader;
    std::string said;
};

// The processor time a misbehaving decoder said it had spent when it was ready (its start), from
// which its picture's processor time counts.
std::optional<std::chrono::milliseconds> StartSaid(const std::string& said)
{
    static const std::string prefix = "decoder ready after ";
    const std::size_t at = said.rfind(prefix);
    if (at == std::string::npos)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(std::stoll(said.substr(at + prefix.size()))));
}

// Processor time of the children this process has waited for.
std::chrono::milliseconds ChildrenProcessorTime()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return std::int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return std::chrono::milliseconds(ms(usage.ru_utime) + ms(usage.ru_stime));
}

// Decoder processes of this one still there (zombies included).
QStringList DecoderProcesses()
{
    QStringList found;
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        if (fields.size() > 3 && fields[1] == "(zurpicturedecod)" && fields[3] == self.toLatin1())
            found << entry;
    }
    return found;
}

int DecodersAlive()
{
    return static_cast<int>(DecoderProcesses().size());
}

// A signal set of a process's status ("SigBlk", "SigIgn", ...), as its bits.
std::uint64_t SignalSet(const QString& process, const char* name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().toULongLong(nullptr, 16);
    return 0;
}

bool InSet(std::uint64_t set, int signal)
{
    return (set >> (signal - 1)) & 1;
}

picture::TDrawAt Within(picture::TDrawAt at, std::int64_t pixels)
{
    at.Within = pixels;
    return at;
}

// The station watches the decoders started while it lives by `times`.
class TWallTimes {
public:
    explicit TWallTimes(const picture::TDecoderWallTimes& times) { picture::SetDecoderWallTimes(times); }
    ~TWallTimes() { picture::SetDecoderWallTimes({}); }
};

// The longest the station waits for a decoder, which a loaded machine may make it take: a
// decoder at work is given time while it works.
constexpr int DecoderBoundMs = static_cast<int>(std::chrono::milliseconds(picture::DecoderLongestWallTime).count()) + 10000;

TDecodedPicture Decoded(const QByteArray& bytes, const picture::TDrawAt& drawAt = {})
{
    TPictureDecoding decoding;
    std::optional<TDecodedPicture> result;
    decoding.Start(bytes, drawAt, [&](const TDecodedPicture& decoded) { result = decoded; });
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }, DecoderBoundMs)) << "the decoded picture";
    return result.value_or(TDecodedPicture());
}

} // namespace

#ifdef ZUR_DECODER_THREAD_SANITIZED
// The thread checker leaves the child without a memory limit: the checker's own allocator ends a
// greedy one as out of memory when it runs out. What it mapped is given back as it ends, and the
// kernel counts that to it too.
constexpr std::chrono::milliseconds GreedyEnding{500};
#else
constexpr std::chrono::milliseconds GreedyEnding{0};
#endif

TEST(DecoderChild, AChildThatMisbehavesIsEndedWithinItsLimitAndTheNextPictureGetsAFreshOne)
{
    struct Case {
        const char* how;
        bool costly;
        const char* reason;
        std::chrono::milliseconds ending{0};
    };
    for (const Case& c : {Case{"spin", true, "ms of the processor"}, Case{"spin on threads", true, "ms of the processor"},
                          Case{"allocate", true, "MB to decode", GreedyEnding},
                          Case{"crash", false, "crashed"}, Case{"nonsense", false, "no decoder says"},
                          Case{"oversized", false, "64 x 64 pixels, its own 32 x 32"}}) {
        // The picture's processor time counts from its decoder's ready: the start is on top. It
        // costs most where the build checks every step, and on a loaded machine more in one
        // decoder than in the next: it is this decoder's own.
        const std::chrono::milliseconds before = ChildrenProcessorTime();
        TDecodedPicture refused;
        std::optional<std::chrono::milliseconds> said;
        {
            TDecoderSayings sayings;
            const TMisbehaviour misbehaving(c.how);
            refused = Decoded(fake::DemoMetafile());
            said = StartSaid(sayings.Said());
        }
        const std::chrono::milliseconds spent = ChildrenProcessorTime() - before;
        ASSERT_TRUE(said.has_value()) << c.how << ": the decoder's start";
        const std::chrono::milliseconds start = *said;
        EXPECT_TRUE(refused.Image.isNull()) << c.how;
        EXPECT_EQ(refused.Costly, c.costly) << c.how << ": " << refused.Error.toStdString();
        EXPECT_EQ(refused.Damaged, !c.costly) << c.how << ": " << refused.Error.toStdString();
        EXPECT_TRUE(refused.Metafile) << c.how;
        EXPECT_TRUE(refused.Error.contains(QLatin1String(c.reason))) << c.how << ": " << refused.Error.toStdString();
        // The watch ends a spinning child at its processor time; the kernel at the latest at the
        // hard limit it was started with.
        EXPECT_LE(spent, picture::DecoderProcessorTime + start + std::chrono::seconds(3)) << c.how;
        // However many threads spend it, the bound is about the processor time it was given.
        EXPECT_LT(spent, picture::DecoderProcessorTime + start + std::chrono::milliseconds(150) + c.ending) << c.how;
        std::cout << c.how << ": refused after " << spent.count() << " ms of the child's processor, "
                  << start.count() << " of them its start: "
                  << refused.Error.toStdString() << "\n";
        const TDecodedPicture next = Decoded(fake::DemoMetafile());
        EXPECT_FALSE(next.Image.isNull()) << c.how << ": the next picture: " << next.Error.toStdString();
    }
}

TEST(DecoderChild, ADecoderStoppedOrKilledFromOutsideIsToldSoSoonAndNotCountedCostly)
{
    {
        const auto started = std::chrono::steady_clock::now();
        TDecodedPicture refused;
        {
            const TMisbehaviour stopping("stop");
            refused = Decoded(fake::DemoMetafile());
        }
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_TRUE(refused.Error.contains(QLatin1String("was stopped"))) << refused.Error.toStdString();
        EXPECT_EQ(refused.Undecoded, picture::TRefusal::DecoderStopped);
        EXPECT_FALSE(refused.Costly);
        EXPECT_FALSE(refused.Damaged);
        // Not the time a child waiting on something of its own is given.
        EXPECT_LT(waited, picture::DecoderWallTime / 2);
    }
    // As the out-of-memory killer, a user or the session's end ends a process.
    for (const int signal : {SIGKILL, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1}) {
        const TMisbehaviour sleeping("sleep");
        TPictureDecoding decoding;
        std::optional<TDecodedPicture> refused;
        decoding.Start(fake::DemoMetafile(), [&](const TDecodedPicture& decoded) { refused = decoded; });
        QStringList children;
        ASSERT_TRUE(PumpUntil([&] { return (children = DecoderProcesses()).size() == 1; })) << "the sleeping decoder";
        ASSERT_EQ(::kill(children[0].toInt(), signal), 0);
        ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }, DecoderBoundMs)) << "the refusal after " << strsignal(signal);
        EXPECT_TRUE(refused->Error.contains(QLatin1String("ended from outside"))) << refused->Error.toStdString();
        EXPECT_EQ(refused->Undecoded, picture::TRefusal::DecoderEndedFromOutside) << strsignal(signal);
        EXPECT_FALSE(refused->Costly) << strsignal(signal);
        EXPECT_FALSE(refused->Damaged) << strsignal(signal);
        ASSERT_TRUE(PumpUntil([] { return DecodersAlive() == 0; })) << "the ended decoder reaped";
    }
}

TEST(DecoderChild, AnotherProgramInTheDecodersPlaceIsToldAsWhatIsWrongWithIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile real(picture::DecoderProgram());
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray decoder = real.readAll();
    const auto placed = [&](const char* name, const QByteArray& content, bool executable) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) << name;
        file.close();
        EXPECT_TRUE(QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner)) << name;
        return path;
    };
    QFile shellFile(QStringLiteral("/bin/true"));
    ASSERT_TRUE(shellFile.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QString program;
        picture::TRefusal cause;
        const char* told;
    } cases[] = {
        {"a copy that may not be run", placed("unexecutable", decoder, false), picture::TRefusal::DecoderNotExecutable,
         "not executable"},
        {"a copy cut short within what it loads", placed("cut-short", decoder.left(16 * 1024), true),
         picture::TRefusal::DecoderNotADecoder,
         "damaged or another program"},
        {"its head only", placed("head-only", decoder.left(64), true), picture::TRefusal::DecoderNotADecoder,
         "damaged or another program"},
        {"a program that ends at once", placed("true", shellFile.readAll(), true), picture::TRefusal::DecoderNotADecoder,
         "damaged or another program"},
        {"a script that says something else", placed("chatty", "#!/bin/sh\necho hello >&0\nexec sleep 30\n", true),
         picture::TRefusal::DecoderNotADecoder, "damaged or another program"},
        {"a script that crashes", placed("crashing", "#!/bin/sh\nkill -SEGV $$\n", true), picture::TRefusal::DecoderNotADecoder,
         "damaged or another program"},
        {"text that is no program", placed("text", "just some words\n", true), picture::TRefusal::DecoderNotADecoder,
         "damaged or another program"},
    };
    for (const auto& c : cases) {
        picture::SetDecoderProgram(c.program);
        const TDecodedPicture refused = Decoded(fake::DemoMetafile());
        picture::SetDecoderProgram({});
        EXPECT_TRUE(refused.Image.isNull()) << c.name;
        EXPECT_EQ(refused.Undecoded, c.cause) << c.name << ": " << refused.Error.toStdString();
        EXPECT_EQ(picture::RefusalOf(refused), c.cause) << c.name;
        EXPECT_FALSE(refused.Costly) << c.name;
        EXPECT_FALSE(refused.Damaged) << c.name;
        EXPECT_TRUE(refused.Error.contains(QLatin1String(c.told))) << c.name << ": " << refused.Error.toStdString();
    }
}

TEST(DecoderChild, ADecoderOnManyThreadsEndsItselfAtItsProcessorTimeWithNoStationLooking)
{
    // The decoder started without the station's watch and the kernel's limits, asked to spin on
    // every processor: only its own bound can end it.
    const QByteArray program = QFile::encodeName(picture::DecoderProgram());
    ASSERT_FALSE(program.isEmpty());
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    const TMisbehaviour spinning("spin on threads");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(sockets[1], 0);
        ::execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    ::close(sockets[1]);
    char ready = 0;
    EXPECT_TRUE(picture::exchange::ReadAll(sockets[0], &ready, 1)) << "the decoder ready";
    // Its bound counts from here: its start is no work on the picture.
    const std::chrono::nanoseconds readyAt = picture::ProcessorTimeOf(child);
    EXPECT_TRUE(picture::exchange::WriteRequest(sockets[0], fake::DemoMetafile(), picture::TDrawAt(QSize(0, 0))));
    int status = 0;
    rusage usage{};
    const auto givenUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t ended = 0;
    while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < givenUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
    }
    ::close(sockets[0]);
    ASSERT_EQ(ended, child) << "the decoder ended by itself";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) << status;
    const auto ms = [](const timeval& t) { return std::int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    const std::chrono::milliseconds spent(ms(usage.ru_utime) + ms(usage.ru_stime) -
                                          std::chrono::duration_cast<std::chrono::milliseconds>(readyAt).count());
    EXPECT_GE(spent, picture::DecoderProcessorTime);
    EXPECT_LT(spent, picture::DecoderProcessorTime + std::chrono::milliseconds(150));
    std::cout << "ended itself after " << spent.count() << " ms of its processor since it was ready\n";
}

TEST(DecoderChild, ADecoderThatSleepsWithoutAnAnswerIsNotCountedCostly)
{
    // A shorter stretch, within the longest: the refusal comes once it is spent.
    const TWallTimes watched({std::chrono::seconds(4), std::chrono::seconds(60)});
    const TMisbehaviour sleeping("sleep");
    TPictureDecoding decoding;
    std::optional<TDecodedPicture> result;
    decoding.Start(fake::DemoMetafile(), [&](const TDecodedPicture& decoded) { result = decoded; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }, DecoderBoundMs)) << "the refusal";
    const TDecodedPicture& refused = *result;
    EXPECT_TRUE(refused.Error.contains(QLatin1String("gave no answer"))) << refused.Error.toStdString();
    EXPECT_EQ(refused.Undecoded, picture::TRefusal::DecoderNoAnswer);
    EXPECT_EQ(picture::RefusalOf(refused), picture::TRefusal::DecoderNoAnswer);
    EXPECT_FALSE(refused.Costly);
    EXPECT_FALSE(refused.Damaged);
}

// A decoder ended at the longest it is given is told as having given no answer within that, not
// within the stretch of wall time it must work in.
TEST(DecoderChild, ADecoderEndedAtTheLongestItIsGivenIsToldThatLongestAndNotCountedCostly)
{
    // The stretch is the longest: a loaded machine cannot make the decoder end before it.
    const picture::TDecoderWallTimes shorter{std::chrono::milliseconds(4000), std::chrono::milliseconds(4000)};
    const TWallTimes watched(shorter);
    const TMisbehaviour sleeping("sleep");
    const auto from = std::chrono::steady_clock::now();
    const TDecodedPicture refused = Decoded(fake::DemoMetafile());
    const auto waited = std::chrono::steady_clock::now() - from;
    EXPECT_EQ(refused.Undecoded, picture::TRefusal::DecoderNoAnswerAtLongest) << refused.Error.toStdString();
    EXPECT_TRUE(picture::IsDecoderFailure(picture::RefusalOf(refused)));
    EXPECT_TRUE(refused.Error.contains(QLatin1String("within 4 s, the longest it is given"))) << refused.Error.toStdString();
    EXPECT_FALSE(refused.Costly);
    EXPECT_FALSE(refused.Damaged);
    EXPECT_GE(waited, shorter.Longest);
}

// A decoder whose start a loaded machine stalls until its stretch of wall time is all but spent is
// given a whole stretch for the picture from the moment it is ready.
TEST(DecoderChild, ADecoderReadyLateInItsStretchHasAWholeStretchForThePicture)
{
    // Longer than the stalled start, shorter than the start and the stalled decode together.
    const picture::TDecoderWallTimes shorter{std::chrono::seconds(4), std::chrono::seconds(60)};
    const TWallTimes watched(shorter);
    const TMisbehaviour stalled("stall");
    const TDecodedPicture decoded = Decoded(fake::DemoMetafile());
    EXPECT_FALSE(decoded.Image.isNull()) << decoded.Error.toStdString();
}

TEST(DecoderChild, OneTextRecordOfAQuarterMillionCharactersEndsWithinTheLimitDrawnOrRefused)
{
    // A dozen scripts with their combining marks in one run: shaped as one, within one record.
    const QByteArray text = MixedScriptTextMetafile(230000);
    const std::chrono::milliseconds before = ChildrenProcessorTime();
    const TDecodedPicture decoded = Decoded(text);
    const std::chrono::milliseconds spent = ChildrenProcessorTime() - before;
    std::cout << "230,000 characters: " << (decoded.Image.isNull() ? "refused" : "drawn") << " after " << spent.count()
              << " ms of the child's processor: " << decoded.Error.toStdString() << "\n";
    EXPECT_TRUE(!decoded.Image.isNull() || decoded.Costly) << decoded.Error.toStdString();
    EXPECT_LE(spent, std::chrono::seconds(4));
    EXPECT_FALSE(Decoded(fake::DemoMetafile()).Image.isNull()) << "the next picture";
}

TEST(DecoderChild, ADroppedOrNewerDecodeEndsItsChildAtOnce)
{
    // A sleeping child would hold its worker for the whole time the station gives a child without
    // an answer, longer than this test waits.
    bool heard = false;
    TPictureDecoding dropped, superseded;
    {
        const TMisbehaviour sleeping("sleep");
        dropped.Start(fake::DemoMetafile(), [&](const TDecodedPicture&) { heard = true; });
        superseded.Start(fake::DemoMetafile(), [&](const TDecodedPicture&) { heard = true; });
        ASSERT_TRUE(PumpUntil([] { return DecodersAlive() == 2; })) << "two decoders at work";
    }
    dropped.Drop();
    std::optional<TDecodedPicture> newer;
    superseded.Start(QByteArray("no picture"), [&](const TDecodedPicture& decoded) { newer = decoded; });
    ASSERT_TRUE(PumpUntil([&] { return newer.has_value() && DecodersAlive() == 0; }))
        << "the dropped and superseded decoders ended";
    EXPECT_FALSE(heard);
    EXPECT_FALSE(dropped.Busy());
}

TEST(DecoderChild, TheChildGetsTheSignalsItsLimitsNeedAndTheStationKeepsItsOwn)
{
    // The station's own handler and mask, which starting a child must leave as they are.
    struct sigaction own {};
    own.sa_handler = [](int) {};
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &own, &before), 0);
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    sigset_t maskBefore;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr2, &maskBefore), 0);
    QStringList children;
    {
        // Asked on this thread, so that the child starts from its mask.
        const TMisbehaviour sleeping("sleep");
        picture::TDecoderChild child;
        std::thread ender([&] {
            for (int waited = 0; waited < LeastWaitMs && (children = DecoderProcesses()).isEmpty(); waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!children.isEmpty()) {
                // The C library blocks every signal for the moment it starts a thread, and the
                // decoder starts some: its own mask is the one it holds between them.
                std::uint64_t blocked = SignalSet(children[0], "SigBlk");
                for (int waited = 0; waited < LeastWaitMs && InSet(blocked, SIGTERM); waited += 5) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    blocked = SignalSet(children[0], "SigBlk");
                }
                EXPECT_FALSE(InSet(blocked, SIGTERM)) << "the child's own mask, past starting its threads";
                // The limit's signal reaches the child; a file it may not grow does not end it.
                EXPECT_FALSE(InSet(blocked, SIGXCPU));
                EXPECT_TRUE(InSet(blocked, SIGUSR2));
                EXPECT_TRUE(InSet(SignalSet(children[0], "SigIgn"), SIGXFSZ));
            }
            child.End();
        });
        child.Decode(fake::DemoMetafile());
        ender.join();
    }
    EXPECT_EQ(children.size(), 1) << "the sleeping child seen";
    sigset_t maskAfter;
    pthread_sigmask(SIG_SETMASK, &maskBefore, &maskAfter);
    struct sigaction after {};
    sigaction(SIGUSR1, &before, &after);
    EXPECT_EQ(after.sa_handler, own.sa_handler);
    EXPECT_TRUE(sigismember(&maskAfter, SIGUSR2));
    EXPECT_FALSE(sigismember(&maskAfter, SIGXCPU));
}

TEST(DecoderChild, DecodesStartedTogetherEachGetTheirOwnPicture)
{
    // More than there are workers: children start side by side and one after another.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    constexpr int Count = sizeof colours / sizeof colours[0];
    TPictureDecoding decodings[Count];
    std::optional<TDecodedPicture> results[Count];
    for (int i = 0; i < Count; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(colours[i]);
        decodings[i].Start(PngBytes(image), [&results, i](const TDecodedPicture& decoded) { results[i] = decoded; });
    }
    ASSERT_TRUE(PumpUntil([&] { return std::all_of(std::begin(results), std::end(results), [](const auto& r) { return r.has_value(); }); }))
        << "every picture decoded";
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(results[i]->Image.size(), QSize(40 + i, 30)) << i << ": " << results[i]->Error.toStdString();
        EXPECT_EQ(results[i]->Image.pixelColor(20, 15), colours[i]) << i;
    }
}

TEST(DecoderChild, ThePictureComesAtTheSizeAskedAndPlainWhenNothingShowsThrough)
{
    QImage opaque(300, 200, QImage::Format_ARGB32);
    opaque.fill(QColor(20, 120, 200));
    QImage seeThrough = opaque;
    seeThrough.setPixelColor(5, 5, QColor(0, 0, 0, 0));
    using picture::TDrawAt;
    struct Case {
        const char* name;
        QByteArray bytes;
        TDrawAt drawAt;
        QSize shown;
        QSize own;
        bool alpha;
    };
    for (const Case& c :
         {Case{"opaque png at its own size", PngBytes(opaque), {}, {300, 200}, {300, 200}, false},
          Case{"opaque png smaller", PngBytes(opaque), QSize(30, 20), {30, 20}, {300, 200}, false},
          Case{"see-through png", PngBytes(seeThrough), {}, {300, 200}, {300, 200}, true},
          Case{"png shown at a third", PngBytes(opaque), TDrawAt::Shown({100, 50}), {100, 50}, {300, 200}, false},
          Case{"png cropped to a quarter, shown at its own", PngBytes(opaque), TDrawAt::Shown({75, 50}, QRect(150, 100, 75, 50)),
               {300, 200}, {300, 200}, false},
          Case{"png cropped to a half, shown at a half", PngBytes(opaque), TDrawAt::Shown({75, 50}, QRect(0, 0, 150, 100)),
               {150, 100}, {300, 200}, false},
          Case{"metafile at the size asked", fake::DemoEnhancedMetafile(), QSize(160, 100), {160, 100}, {800, 500}, false},
          Case{"metafile shown at a tenth", fake::DemoEnhancedMetafile(), TDrawAt::Shown({80, 50}), {80, 50}, {800, 500}, false}}) {
        const TDecodedPicture decoded = Decoded(c.bytes, c.drawAt);
        EXPECT_EQ(decoded.Image.size(), c.shown) << c.name << ": " << decoded.Error.toStdString();
        EXPECT_EQ(decoded.OwnSize, c.own) << c.name;
        EXPECT_EQ(decoded.Image.hasAlphaChannel(), c.alpha) << c.name;
    }
    EXPECT_EQ(Decoded(PngBytes(opaque), QSize(30, 20)).Image.pixelColor(10, 10), QColor(20, 120, 200));
}

TEST(DecoderChild, APictureShownScaledIsHeldAtTheResolutionOfItsShownPartNeverAboveItsOwn)
{
    using picture::TDrawAt;
    const QSize own(5700, 3000);
    const struct {
        const char* name;
        TDrawAt at;
        QSize held;
    } cases[] = {
        {"its own size", TDrawAt(), own},
        {"an exact size, ratio and all", TDrawAt(QSize(10, 400)), QSize(10, 400)},
        {"the whole shown small", TDrawAt::Shown({570, 300}), QSize(570, 300)},
        {"rounded up, never coarser than shown", TDrawAt::Shown({2, 1}, QRect(0, 0, 7, 3)), QSize(1629, 1000)},
        {"stretched, each side for itself", TDrawAt::Shown({570, 3000}), QSize(570, 3000)},
        {"shown larger than its own", TDrawAt::Shown({9000, 9000}), own},
        {"a tenth of it shown at 285 x 150", TDrawAt::Shown({285, 150}, QRect(100, 100, 570, 300)), QSize(2850, 1500)},
        {"a part beyond the picture counts as the whole", TDrawAt::Shown({570, 300}, QRect(5000, 0, 1000, 300)), QSize(570, 300)},
        {"a sliver shown large is held whole", TDrawAt::Shown({800, 800}, QRect(0, 0, 1, 1)), own},
        {"its own size within a million pixels, ratio kept", Within(TDrawAt(), 1000000), QSize(1378, 725)},
        {"a size already within stays", Within(TDrawAt::Shown({570, 300}), 1000000), QSize(570, 300)},
        {"at least a pixel a side", Within(TDrawAt(QSize(100000, 1)), 10), QSize(10, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.at.For(own), c.held) << c.name;
        EXPECT_LE(std::int64_t(c.held.width()) * c.held.height(), c.at.Within > 0 ? c.at.Within : INT64_MAX) << c.name;
    }
}

TEST(DecoderChild, AWindowComesAsThatPartOfTheWholeDrawnAtTheSameSize)
{
    using picture::TDrawAt;
    QImage gradient(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    struct Case {
        const char* name;
        QByteArray bytes;
        TDrawAt drawAt;
        QRect window;
        QRect delivered;
    };
    for (const Case& c : {Case{"png at its own size", PngBytes(gradient), {}, QRect(100, 50, 200, 120), QRect(100, 50, 200, 120)},
                          Case{"png shown at a half", PngBytes(gradient), TDrawAt::Shown({320, 240}), QRect(10, 20, 100, 100),
                               QRect(10, 20, 100, 100)},
                          Case{"a window over the edge is cut to it", PngBytes(gradient), {}, QRect(600, 400, 100, 200),
                               QRect(600, 400, 40, 80)},
                          Case{"a window beside the picture delivers the whole", PngBytes(gradient), TDrawAt::Shown({64, 48}),
                               QRect(900, 900, 10, 10), QRect(0, 0, 64, 48)},
                          Case{"metafile at its own size", fake::DemoEnhancedMetafile(), {}, QRect(200, 100, 300, 250),
                               QRect(200, 100, 300, 250)},
                          Case{"metafile shown at a fifth", fake::DemoEnhancedMetafile(), TDrawAt::Shown({160, 100}),
                               QRect(40, 30, 80, 50), QRect(40, 30, 80, 50)}}) {
        TDrawAt windowed = c.drawAt;
        windowed.Window = c.window;
        const TDecodedPicture whole = Decoded(c.bytes, c.drawAt);
        const TDecodedPicture part = Decoded(c.bytes, windowed);
        ASSERT_FALSE(part.Image.isNull()) << c.name << ": " << part.Error.toStdString();
        EXPECT_EQ(part.OwnSize, whole.OwnSize) << c.name;
        EXPECT_EQ(windowed.Delivered(part.OwnSize), c.delivered) << c.name;
        EXPECT_TRUE(part.Image.convertToFormat(QImage::Format_RGB32) ==
                    whole.Image.copy(c.delivered).convertToFormat(QImage::Format_RGB32))
            << c.name;
    }
}

TEST(DecoderChild, TheChildDrawsAsTheStationWouldTextIncluded)
{
    // The child reads no file but its fonts: a picture with text comes as drawn here.
    for (const QByteArray& bytes : {fake::DemoMetafile(), fake::DemoEnhancedMetafile()}) {
        const QImage here = picture::DecodePicture(bytes).Image.convertToFormat(QImage::Format_RGB32);
        const QImage there = Decoded(bytes).Image.convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(there.isNull());
        EXPECT_TRUE(here == there);
    }
}

namespace {

// The fonts of the decoders started while it lives: a folder of their own whose cache the test
// built, then changed since (the cache is stale) and, while `Locked`, holds locked as a program
// rewriting the cache does.
class TStaleFontCache {
public:
    TStaleFontCache()
    {
        QDir(folder.path()).mkpath(QStringLiteral("fonts"));
        QDir(folder.path()).mkpath(QStringLiteral("cache"));
        const QByteArray config = QFile::encodeName(folder.filePath(QStringLiteral("fonts.conf")));
        QFile file(QFile::decodeName(config));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<?xml version='1.0'?><!DOCTYPE fontconfig SYSTEM 'urn:fontconfig:fonts.dtd'><fontconfig><dir>" +
                   QFile::encodeName(Fonts()) + "</dir><cachedir>" + QFile::encodeName(Cache()) +
                   "</cachedir></fontconfig>");
        file.close();
        FcConfig* fonts = FcConfigCreate();
        const bool built = FcConfigParseAndLoad(fonts, reinterpret_cast<const FcChar8*>(config.constData()), FcTrue) &&
                           FcConfigBuildFonts(fonts);
        FcConfigDestroy(fonts);
        const timespec changed[2] = {{1700000000, 0}, {1700000000, 0}};
        if (!built || QDir(Cache()).isEmpty() ||
            ::utimensat(AT_FDCWD, QFile::encodeName(Fonts()).constData(), changed, 0) != 0)
            return;
        qputenv("FONTCONFIG_FILE", config);
        made = true;
    }
    ~TStaleFontCache()
    {
        qunsetenv("FONTCONFIG_FILE");
        Unlock();
    }

    bool Made() const { return made; }
    QString Fonts() const { return folder.filePath(QStringLiteral("fonts")); }
    QString Cache() const { return folder.filePath(QStringLiteral("cache")); }

    bool Lock()
    {
        for (const QString& name : QDir(Cache()).entryList(QDir::Files)) {
            const int fd = ::open(QFile::encodeName(QDir(Cache()).filePath(name)).constData(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0)
                return false;
            locked.push_back(fd);
        }
        return !locked.empty();
    }
    void Unlock()
    {
        for (const int fd : locked)
            ::close(fd);
        locked.clear();
    }

    // The folder and each entry in it, with its size and the time it last changed: a file made and
    // removed again changes the folder's.
    static QStringList Listing(const QString& path)
    {
        QStringList entries;
        for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotDot))
            entries << QStringLiteral("%1 %2 %3").arg(entry.fileName()).arg(entry.size())
                           .arg(entry.lastModified().toMSecsSinceEpoch());
        return entries;
    }

private:
    QTemporaryDir folder;
    std::vector<int> locked;
    bool made = false;
};

} // namespace

// The decoder reads the font caches and never writes one: a stale cache another program holds
// locked costs it no wait, and one no program holds it leaves as it found it.
TEST(DecoderChild, AStaleFontCacheIsOnlyReadNeitherWaitedForNorWritten)
{
    TStaleFontCache fonts;
    ASSERT_TRUE(fonts.Made()) << "a font cache of the test's own, stale";
    const auto listings = [&] {
        return (TStaleFontCache::Listing(fonts.Cache()) + TStaleFontCache::Listing(fonts.Fonts())).join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = listings();
    QImage plain(64, 48, QImage::Format_RGB32);
    plain.fill(QColor(20, 120, 200));
    ASSERT_TRUE(fonts.Lock()) << "the cache locked";
    const TDecodedPicture whileLocked = Decoded(PngBytes(plain));
    EXPECT_EQ(whileLocked.Image.size(), plain.size()) << "while locked: " << whileLocked.Error.toStdString();
    fonts.Unlock();
    const TDecodedPicture unlocked = Decoded(PngBytes(plain));
    EXPECT_EQ(unlocked.Image.size(), plain.size()) << "unlocked: " << unlocked.Error.toStdString();
    EXPECT_EQ(listings(), before);
}

namespace {

// The decoders started while it lives find the system's fonts with no cache to read them from: a
// cache folder of the test's own, empty, which they may not fill, so each one scans the fonts as
// it starts.
class TColdFontCache {
public:
    TColdFontCache()
    {
        const QString config = folder.filePath(QStringLiteral("fonts.conf"));
        QFile file(config);
        made = QDir(folder.path()).mkpath(QStringLiteral("cache")) && file.open(QIODevice::WriteOnly) &&
               file.write("<?xml version='1.0'?><!DOCTYPE fontconfig SYSTEM 'urn:fontconfig:fonts.dtd'><fontconfig>"
                          "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir><cachedir>" +
                          QFile::encodeName(folder.filePath(QStringLiteral("cache"))) +
                          "</cachedir><include ignore_missing='yes'>/etc/fonts/conf.d</include></fontconfig>") > 0;
        file.close();
        if (made)
            qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    }
    ~TColdFontCache() { qunsetenv("FONTCONFIG_FILE"); }

    bool Made() const { return made; }

private:
    QTemporaryDir folder;
    bool made = false;
};

} // namespace

// The font scan of a decoder's start is no work on the picture: a text picture that takes most of
// its processor time is drawn, though its decoder's start and the picture together took more.
TEST(DecoderChild, APictureNearItsProcessorTimeIsDrawnByADecoderThatScannedTheFontsToStart)
{
    const TColdFontCache fonts;
    ASSERT_TRUE(fonts.Made()) << "fonts with an empty cache";
    const QByteArray text = fake::DemoEnhancedMetafile();
    auto from = ChildrenProcessorTime();
    const TDecodedPicture quick = Decoded(text);
    const std::chrono::milliseconds started = ChildrenProcessorTime() - from;
    ASSERT_FALSE(quick.Image.isNull()) << quick.Error.toStdString();

    const TMisbehaviour nearBudget("work near the budget");
    from = ChildrenProcessorTime();
    const TDecodedPicture slow = Decoded(text);
    const std::chrono::milliseconds spent = ChildrenProcessorTime() - from;
    std::cout << "a decoder scanning the fonts took " << started.count() << " ms to start and draw; near its budget, "
              << spent.count() << " ms\n";
    EXPECT_TRUE(slow.Image == quick.Image) << slow.Error.toStdString();
    EXPECT_GT(spent, picture::DecoderProcessorTime * 4 / 5) << "the picture worked near its budget";
    // Where the build gives the decoder many times the processor time, the scan is too small a part
    // of it to carry the two past it.
    if (started > picture::DecoderProcessorTime / 5)
        EXPECT_GT(spent, picture::DecoderProcessorTime) << "the start and the picture together past the picture's budget";
}

TEST(DecoderChild, WhatNoPictureCanBeIsRefusedBeforeAnyChildStarts)
{
    const int before = DecodersAlive();
    picture::TDecoderChild child;
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize drawAt;
    };
    for (const Case& c : {Case{"bytes beyond any picture", QByteArray(65 * 1024 * 1024, '\0'), {}},
                          Case{"a size beyond any picture", fake::DemoMetafile(), {100000, 100000}}}) {
        const TDecodedPicture refused = child.Decode(c.bytes, c.drawAt);
        EXPECT_TRUE(refused.Costly) << c.name << ": " << refused.Error.toStdString();
        EXPECT_FALSE(refused.Error.isEmpty()) << c.name;
    }
    EXPECT_EQ(DecodersAlive(), before);
}

TEST(DecoderChild, WithoutTheDecoderProgramThePictureIsRefusedWithTheReason)
{
    picture::SetDecoderProgram(QStringLiteral("/nonexistent/zurpicturedecoder"));
    const TDecodedPicture refused = Decoded(fake::DemoMetafile());
    picture::SetDecoderProgram({});
    EXPECT_TRUE(refused.Image.isNull());
    EXPECT_FALSE(refused.Costly);
    EXPECT_TRUE(refused.Error.contains(QLatin1String("decoder is missing"))) << refused.Error.toStdString();
    EXPECT_EQ(refused.Undecoded, picture::TRefusal::DecoderMissing);
}

namespace {

QByteArray Written(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// A TCP listener on 127.0.0.1 that never accepts: a connection made to it waits in its queue.
class TListener {
public:
    TListener() : fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 8) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~TListener() { ::close(fd); }
    bool Connected() const
    {
        const int accepted = ::accept(fd, nullptr, nullptr);
        if (accepted >= 0)
            ::close(accepted);
        return accepted >= 0;
    }

    const int fd;
    int port = 0;
};

struct TFileState {
    off_t size;
    mode_t mode;
    timespec modified;
    QByteArray kept;
    bool probed;
};

TFileState StateOf(const QByteArray& path)
{
    struct stat status {};
    ::stat(path.constData(), &status);
    char value[16] = {};
    const ssize_t length = ::getxattr(path.constData(), "user.kept", value, sizeof value);
    const bool probed = ::getxattr(path.constData(), "user.probe", nullptr, 0) >= 0;
    return {status.st_size, status.st_mode & 07777, status.st_mtim, QByteArray(value, std::max<ssize_t>(length, 0)),
            probed};
}

} // namespace

// The decoder's sandbox: a decoder taken over by a picture changes no file of the user and makes
// no connection, while every kind of picture still decodes inside it.
TEST(DecoderSandbox, ADecoderTakenOverChangesNoFileOfTheUserAndConnectsNowhere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("settings.ini")));
    {
        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    const timespec stamp[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), stamp, 0), 0);
    // Where the file system keeps no attributes of the user, their part is moot.
    const bool attributes = ::setxattr(path.constData(), "user.kept", "1", 1, 0) == 0;
    // As this file system tells it: a faked clock shifts the times it reports.
    const TFileState before = StateOf(path);
    const TListener listener;
    ASSERT_GT(listener.port, 0) << "a listener on 127.0.0.1";

    const TProgramRun probe = RunProgram(QStringLiteral(ZUR_DECODER_SANDBOX_PROBE),
                                         {QString::fromLocal8Bit(path), QString::number(listener.port)}, LeastWaitMs);
    ASSERT_TRUE(probe.Ended) << "the probe ended";
    const QString told = QString::fromLocal8Bit(probe.Output);
    std::cout << told.toStdString();
    const QStringList lines = told.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10) << told.toStdString();
    for (const QString& line : lines.mid(1, 8))
        EXPECT_TRUE(line.contains(QLatin1String(": refused"))) << line.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("thread: done"));

    const TFileState after = StateOf(path);
    EXPECT_EQ(after.size, 4);
    EXPECT_EQ(after.mode, 0640U);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    if (attributes) {
        EXPECT_EQ(after.kept, QByteArray("1"));
        EXPECT_FALSE(after.probed);
    }
    EXPECT_FALSE(listener.Connected()) << "the probe reached the listener";
}

TEST(DecoderSandbox, EveryKindOfPictureStillDecodesInside)
{
    QImage plain(320, 200, QImage::Format_RGB32);
    plain.fill(QColor(20, 120, 200));
    // Large enough that Qt scales it on its threads.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(QColor(200, 60, 30));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
                           "<rect width='120' height='80' fill='#1478c8'/><text x='10' y='40'>Kas 1</text></svg>";
    const struct {
        const char* name;
        QByteArray bytes;
        picture::TDrawAt at;
        QSize shown;
    } cases[] = {
        {"png", PngBytes(plain), {}, {320, 200}},
        {"jpeg", Written(plain, "jpeg"), {}, {320, 200}},
        {"progressive jpeg drawn scaled", Written(large, "jpeg", true), picture::TDrawAt::Shown({1000, 667}), {1000, 667}},
        {"svg", svg, {}, {120, 80}},
        {"wmf", fake::DemoMetafile(), QSize(200, 100), {200, 100}},
        {"emf", fake::DemoEnhancedMetafile(), QSize(160, 100), {160, 100}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        const TDecodedPicture decoded = Decoded(c.bytes, c.at);
        EXPECT_EQ(decoded.Image.size(), c.shown) << c.name << ": " << decoded.Error.toStdString();
    }
}

TEST(DecoderChild, ADecoderThatCannotStartItsThreadsIsToldSoAtOnce)
{
    // The decoder as a user with no process left to start a thread with (the process limit does
    // not hold for the superuser this may run as).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("threadless-decoder"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString decoder = picture::DecoderProgram();
        // Without a preloaded clock faker: the other user cannot reach the faker's shared memory.
        file.write(QStringLiteral("#!/bin/sh\nexec env -u LD_PRELOAD %1 prlimit --nproc=1:1 %2\n")
                       .arg(getuid() == 0 ? QStringLiteral("setpriv --reuid=65534 --regid=65534 --clear-groups") : QString(),
                            decoder)
                       .toLocal8Bit());
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    // Large enough that Qt scales it on its threads.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(QColor(200, 60, 30));
    picture::SetDecoderProgram(script);
    const auto started = std::chrono::steady_clock::now();
    const TDecodedPicture refused = Decoded(Written(large, "jpeg", true), picture::TDrawAt::Shown({1000, 667}));
    const auto waited = std::chrono::steady_clock::now() - started;
    picture::SetDecoderProgram({});
    EXPECT_TRUE(refused.Error.contains(QLatin1String("could not start its threads"))) << refused.Error.toStdString();
    EXPECT_EQ(refused.Undecoded, picture::TRefusal::DecoderNoThreads);
    EXPECT_FALSE(refused.Costly);
    EXPECT_LT(waited, picture::DecoderWallTime / 2);
}

// The largest pictures take most of the processor of all: a suite of their own, so that each of
// the two stays well within the bound of one run on a loaded machine.
TEST(DecoderChildLargePngs, TheLargestPngsAreShownAtTheirDepthOrRefusedForTheMemoryTheyNeed)
{
    using picture::TDrawAt;
    // As the tiles are drawn: the pixel at (7, 5), at 8 bits a channel.
    const QColor tile(0x1d, 0x18, 0x01, 0xfd);
    const QByteArray eightBits = TiledPng(5700, 5700, 8);
    const QByteArray sixteenBits = TiledPng(5700, 5700, 16);
    ASSERT_FALSE(eightBits.isEmpty());
    ASSERT_FALSE(sixteenBits.isEmpty());
    const struct {
        const char* name;
        const QByteArray& bytes;
        TDrawAt at;
        QSize shown;
    } cases[] = {
        {"8 bits at its own size", eightBits, {}, {5700, 5700}},
        {"16 bits at its own size", sixteenBits, {}, {5700, 5700}},
        {"16 bits shown smaller", sixteenBits, TDrawAt::Shown({1900, 1900}), {1900, 1900}},
    };
    for (const auto& c : cases) {
        const std::chrono::milliseconds before = ChildrenProcessorTime();
        const TDecodedPicture decoded = Decoded(c.bytes, c.at);
        const std::chrono::milliseconds spent = ChildrenProcessorTime() - before;
        std::cout << c.name << ": " << spent.count() << " ms of the child's processor, of "
                  << picture::DecoderProcessorTimeFor(c.bytes).count() << " it may take\n";
        ASSERT_EQ(decoded.Image.size(), c.shown) << c.name << ": " << decoded.Error.toStdString();
        EXPECT_EQ(decoded.OwnSize, QSize(5700, 5700)) << c.name;
        if (c.shown == decoded.OwnSize) {
            const QColor pixel = decoded.Image.pixelColor(7, 5);
            for (const auto& [got, wanted] : {std::pair{pixel.red(), tile.red()}, {pixel.green(), tile.green()},
                                              {pixel.blue(), tile.blue()}, {pixel.alpha(), tile.alpha()}})
                EXPECT_NEAR(got, wanted, 1) << c.name;
        }
    }
    // Past what a picture may take even at 8 bits a channel: refused for that, before its pixels are read.
    const TDecodedPicture refused = Decoded(PngClaiming(TiledPng(61, 53, 16), 8000, 8000));
    EXPECT_TRUE(refused.Costly) << refused.Error.toStdString();
    EXPECT_FALSE(refused.Damaged);
    EXPECT_TRUE(refused.Error.contains(QLatin1String("8000 x 8000"))) << refused.Error.toStdString();
}

TEST(DecoderChildLargePngs, EveryKindOfPngTakenAtItsOwnSizeIsDrawnAtAnySizeAsked)
{
    using picture::TDrawAt;
    // One-pixel stripes, as large as the station takes a PNG: shown smaller they average to grey.
    const struct {
        const char* name;
        TPngPixels pixels;
        int bits;
    } kinds[] = {
        {"grey, 8 bits", TPngPixels::Grey, 8},
        {"grey, 16 bits", TPngPixels::Grey, 16},
        {"grey and alpha, 8 bits", TPngPixels::GreyAlpha, 8},
        {"grey and alpha, 16 bits", TPngPixels::GreyAlpha, 16},
        {"palette, 8 bits", TPngPixels::Palette, 8},
        {"colour, 8 bits", TPngPixels::Colour, 8},
        {"colour, 16 bits", TPngPixels::Colour, 16},
        {"colour and alpha, 8 bits", TPngPixels::ColourAlpha, 8},
        {"colour and alpha, 16 bits", TPngPixels::ColourAlpha, 16},
    };
    const struct {
        const char* name;
        TDrawAt at;
        QSize shown;
    } sizes[] = {
        {"its own size", {}, {5700, 5700}},
        {"a form's size", TDrawAt::Shown({600, 600}), {600, 600}},
    };
    for (const auto& kind : kinds) {
        const QByteArray bytes = StripedPng(5700, 5700, kind.pixels, kind.bits);
        ASSERT_FALSE(bytes.isEmpty()) << kind.name;
        for (const auto& size : sizes) {
            const TDecodedPicture decoded = Decoded(bytes, size.at);
            ASSERT_EQ(decoded.Image.size(), size.shown) << kind.name << " at " << size.name << ": "
                                                        << decoded.Error.toStdString();
            EXPECT_EQ(decoded.OwnSize, QSize(5700, 5700)) << kind.name << " at " << size.name;
            // Along a row through the middle: black and white at its own size, grey when smaller.
            const int y = size.shown.height() / 2;
            int darkest = 255, lightest = 0;
            double sum = 0;
            for (int x = 0; x < 40; ++x) {
                const int grey = qGray(decoded.Image.pixel(size.shown.width() / 2 + x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
                sum += grey;
            }
            if (size.shown.width() == 5700)
                EXPECT_EQ(lightest - darkest, 255) << kind.name << " at " << size.name;
            else
                EXPECT_NEAR(sum / 40, 127.5, 4) << kind.name << " at " << size.name;
        }
    }
}
