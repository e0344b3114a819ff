#include "platform/picture/DecoderChild.h"

#include "platform/picture/DecoderExchange.h"
#include "platform/picture/DecoderProcess.h"
#include "platform/picture/PictureLimits.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace picture {

namespace {

const char DecoderName[] = "zurpicturedecoder";
// What the kernel allows beyond the watch: a station too loaded to look.
constexpr rlim_t KernelSecondsBeyondWatch = 2;
// What the kernel allows a child to get ready in, however slowly it finds its fonts (a stale
// cache is scanned at each start); the picture's own limit counts from its readiness.
constexpr rlim_t KernelSecondsToStart = 20 * DecoderProcessorScale;
constexpr std::chrono::seconds EndPatience{2};

std::mutex settingsLock;
QString named;
TDecoderWallTimes wallTimes;

QString ExecutableFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

#ifdef ZUR_DECODER_SANITIZED
// A checker's options for the child: the station's, then `ours`, read after them so that they
// hold. A child the checker ends for want of memory ends as one out of memory.
void SetCheckerOptions(std::vector<std::string>& environment, const std::string& name, const std::string& ours)
{
    const std::string prefix = name + "=";
    std::string options = prefix;
    for (std::string& entry : environment)
        if (entry.rfind(prefix, 0) == 0) {
            options += entry.substr(prefix.size()) + ":";
            entry.clear();
        }
    std::erase(environment, std::string());
    environment.push_back(options + ours + "exitcode=" + std::to_string(DecoderOutOfMemory));
}
#endif

// The environment the child gets: the station's. A sanitized build reserves more address space
// than any limit allows. Under the address checker its own limit on the memory it maps stands in,
// checked at each mapping as the kernel's is, and a child at it ends as one out of memory; the
// thread checker has none that fits, so there the processor watch holds a greedy child, unless
// the checker's own allocator runs out first: that child too ends as one out of memory.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // Each thread's own heap reserves 64 MB of address space: within the child's limit they would
    // leave no room for the threads Qt draws with.
    environment.emplace_back("MALLOC_ARENA_MAX=2");
#ifdef ZUR_DECODER_ADDRESS_SANITIZED
    // The checker keeps what the decoder frees mapped a while (its quarantine) and counts it in
    // what it maps: the limit is the shipped decoder's and that quarantine on top, set here so that
    // a large picture fares under the checker as it does shipped, whatever the caller's options.
    constexpr long long CheckerQuarantineMb = 256;
    SetCheckerOptions(environment, "ASAN_OPTIONS",
                      "detect_leaks=0:abort_on_error=0:quarantine_size_mb=" + std::to_string(CheckerQuarantineMb) +
                          ":mmap_limit_mb=" + std::to_string(DecoderAddressSpace / (1024 * 1024) + CheckerQuarantineMb) + ":");
#endif
#ifdef ZUR_DECODER_THREAD_SANITIZED
    SetCheckerOptions(environment, "TSAN_OPTIONS", "");
#endif
    return environment;
}

// The child shares the station's memory until it runs the program (vfork: a fork would copy the
// page tables of the whole station, and the station's main thread waits for the copy whenever it
// maps memory or takes a page meanwhile). So up to the exec only calls that take no lock and
// write no memory but this function's own frame, which lies below the waiting caller's: it is
// never inlined into it. A signal for the station must not run the station's handler here: with
// every signal still blocked the handlers go back to their defaults, then the caller's mask holds.
[[noreturn]] __attribute__((noinline)) void BecomeDecoder(int socket, const char* program, char* const* arguments,
                                                          char* const* environment, const sigset_t* callerMask,
                                                          rlim_t kernelSeconds)
{
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction handling {};
        if (::sigaction(number, nullptr, &handling) == 0 && handling.sa_handler != SIG_DFL &&
            handling.sa_handler != SIG_IGN) {
            handling = {};
            handling.sa_handler = SIG_DFL;
            ::sigaction(number, &handling, nullptr);
        }
    }
    ::pthread_sigmask(SIG_SETMASK, callerMask, nullptr);
    // A child outlives neither the thread that waits for it nor the station.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(socket, 0);
    ::dup2(2, 1);
    ::close_range(3, ~0U, 0);
    const auto limit = [](int resource, rlim_t soft, rlim_t hard) {
        const rlimit value{soft, hard};
        ::setrlimit(resource, &value);
    };
#ifndef ZUR_DECODER_SANITIZED
    limit(RLIMIT_AS, DecoderAddressSpace, DecoderAddressSpace);
#endif
    limit(RLIMIT_CPU, kernelSeconds, kernelSeconds + 1);
    // No file grows, also on a kernel that lets the decoder hold itself to nothing more.
    limit(RLIMIT_FSIZE, 0, 0);
    ::signal(SIGXFSZ, SIG_IGN);
    limit(RLIMIT_CORE, 0, 0);
    ::execve(program, arguments, environment);
    ::_exit(errno == ENOENT    ? DecoderMissing
            : errno == EACCES  ? DecoderNotExecutable
            : errno == ENOEXEC ? DecoderNotAProgram
                               : DecoderNotStarted);
}

// The fields of the child's /proc stat that follow its name (its state first); empty when the
// child is gone. The name may hold any character: the fields follow its last parenthesis.
std::string StatFieldsOf(pid_t child)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(child));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char stat[1024];
    const ssize_t got = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    stat[got] = '\0';
    const char* nameEnd = std::strrchr(stat, ')');
    return nameEnd && nameEnd[1] == ' ' ? std::string(nameEnd + 2) : std::string();
}

// Stopped by a signal or a tracer: its state in /proc.
bool IsStopped(pid_t child)
{
    const std::string fields = StatFieldsOf(child);
    return !fields.empty() && (fields[0] == 'T' || fields[0] == 't');
}

TDecodedPicture Refused(const QString& reason, bool costly, bool damaged)
{
    TDecodedPicture refused;
    refused.Error = reason;
    refused.Costly = costly;
    refused.Damaged = damaged;
    return refused;
}

// How a child that gave no whole answer ended, as far as it has ended: a child that closed its
// socket may still be on its way out, late on a loaded machine.
bool PeekEnd(pid_t child, siginfo_t& end, std::chrono::milliseconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        end = {};
        if (::waitid(P_PID, static_cast<id_t>(child), &end, WEXITED | WNOHANG | WNOWAIT) == 0 && end.si_pid == child)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(5000);
    }
}

// A refusal for a cause of the decoder's own: the picture may well decode another time.
TDecodedPicture Undecoded(TRefusal cause, const QString& reason)
{
    TDecodedPicture refused = Refused(reason, false, false);
    refused.Undecoded = cause;
    return refused;
}

TDecodedPicture OverProcessorTime(std::chrono::milliseconds budget)
{
    return Refused(QStringLiteral("the picture takes more than %1 ms of the processor to decode").arg(budget.count()), true, false);
}

// The kernel's soft limit for a child given `budget`, in whole seconds past where it counts from:
// the hard one is a second on.
rlim_t KernelSecondsFor(std::chrono::milliseconds budget)
{
    return static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(budget).count()) + KernelSecondsBeyondWatch;
}

// The kernel's limit of a child that has just said it is ready, at `readyAt` of its processor
// time: the picture's budget counts from there, as the watch does. The new soft limit; the one of
// the start stays when the child is already gone.
rlim_t LimitFromReady(pid_t child, std::chrono::nanoseconds readyAt, std::chrono::milliseconds budget, rlim_t startLimit)
{
    const rlim_t soft = static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(readyAt).count()) + KernelSecondsFor(budget);
    const rlimit limit{soft, soft + 1};
    return ::prlimit(child, RLIMIT_CPU, &limit, nullptr) == 0 ? soft : startLimit;
}

std::uint32_t BigEndianAt(const QByteArray& bytes, int at)
{
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The signals a picture can bring on the decoder: its faults, the filter's kill of a call the
// sandbox forbids and a write the station no longer reads. Any other comes from outside.
bool PictureCanCause(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGABRT:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGPIPE:
        return true;
    default:
        return false;
    }
}

QString HowItEnded(const siginfo_t& end)
{
    if (end.si_code == CLD_EXITED)
        return QStringLiteral("exit status %1").arg(end.si_status);
    return QString::fromUtf8(strsignal(end.si_status));
}

// A decoder that ended, or went on, without saying it is ready was given no picture yet: the
// program in its place is cut short or another one.
TDecodedPicture NotADecoder(const QString& how)
{
    return Undecoded(TRefusal::DecoderNotADecoder, QStringLiteral("the picture decoder ended before it was ready (%1): it is damaged or another program").arg(how));
}

TDecodedPicture RefusalForEnd(const siginfo_t& end, std::chrono::nanoseconds processorTime, std::chrono::milliseconds budget,
                              rlim_t kernelSeconds, const QString& nonsense, bool ready)
{
    const bool exited = end.si_code == CLD_EXITED;
    const bool signalled = end.si_code == CLD_KILLED || end.si_code == CLD_DUMPED;
    if (exited && end.si_status == DecoderOutOfMemory && ready)
        return Refused(QStringLiteral("the picture needs more than %1 MB to decode").arg(DecoderAddressSpace >> 20), true, false);
    if (exited && end.si_status == DecoderNoThreads)
        return Undecoded(TRefusal::DecoderNoThreads, QStringLiteral("the picture decoder could not start its threads (too few processes left to the user)"));
    if (exited && end.si_status == DecoderMissing)
        return Undecoded(TRefusal::DecoderMissing, QStringLiteral("the picture decoder is missing"));
    if (exited && end.si_status == DecoderNotExecutable)
        return Undecoded(TRefusal::DecoderNotExecutable, QStringLiteral("the picture decoder is not executable"));
    if (exited && end.si_status == DecoderNotAProgram)
        return NotADecoder(QStringLiteral("no program this system runs"));
    if (exited && end.si_status == DecoderNotStarted)
        return Undecoded(TRefusal::DecoderNotStarted, QStringLiteral("the picture decoder could not be started"));
    // The kernel's limit kills at its hard limit; a kill before that came from outside (the
    // out-of-memory killer, a user), as does any signal no picture brings on, which says nothing
    // of the picture.
    const bool atKernelLimit = processorTime >= std::chrono::seconds(kernelSeconds);
    const bool byLimit = end.si_status == SIGXCPU || (end.si_status == SIGKILL && atKernelLimit);
    if (signalled && !byLimit && !PictureCanCause(end.si_status))
        return Undecoded(TRefusal::DecoderEndedFromOutside, QStringLiteral("the picture's decoder was ended from outside (%1)").arg(HowItEnded(end)));
    if (!ready)
        return NotADecoder(HowItEnded(end));
    // The decoder's own watch ends it at its processor time, as the kernel's soft limit does.
    if (signalled && end.si_status == SIGXCPU)
        return OverProcessorTime(budget);
    if (signalled && end.si_status == SIGKILL)
        return Refused(QStringLiteral("the picture's decoder was ended at its limit (%1)").arg(HowItEnded(end)), true, false);
    if (signalled)
        return Refused(QStringLiteral("the picture's decoder crashed (%1)").arg(HowItEnded(end)), false, true);
    return Refused(nonsense, false, true);
}

} // namespace

std::chrono::nanoseconds ProcessorTimeOf(pid_t child)
{
    // Its state, then ten fields, then the user and the system time in clock ticks.
    std::istringstream fields(StatFieldsOf(child));
    std::string skipped;
    for (int field = 0; field < 11; ++field)
        fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system))
        return {};
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return {};
    const auto tick = std::chrono::nanoseconds(std::chrono::seconds(1)) / ticksPerSecond;
    return tick * static_cast<std::int64_t>(user + system);
}

std::chrono::milliseconds DecoderProcessorTimeFor(const QByteArray& bytes)
{
    // The PNG signature, then its first chunk, the header: its length, type, width, height and depth.
    static const QByteArray signature("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (bytes.size() < 25 || !bytes.startsWith(signature))
        return DecoderProcessorTime;
    const std::uint64_t pixels = std::uint64_t(BigEndianAt(bytes, 16)) * BigEndianAt(bytes, 20) * (bytes[24] == 16 ? 2 : 1);
    const auto most = std::chrono::duration_cast<std::chrono::nanoseconds>(DecoderMostProcessorTime - DecoderProcessorTime);
    const std::uint64_t mostPixels = static_cast<std::uint64_t>(most / DecoderProcessorTimePerPixel);
    const auto more = DecoderProcessorTimePerPixel * static_cast<std::int64_t>(std::min(pixels, mostPixels));
    return DecoderProcessorTime + std::chrono::duration_cast<std::chrono::milliseconds>(more);
}

QString DecoderProgram()
{
    {
        const std::lock_guard<std::mutex> hold(settingsLock);
        if (!named.isEmpty())
            return named;
    }
    const QString folder = ExecutableFolder();
    const QString beside = folder + QLatin1Char('/') + QLatin1String(DecoderName);
    // One there that may not be run is told as that, not as none.
    if (QFileInfo::exists(beside))
        return beside;
#ifdef ZUR_BUILD_TREE
    // Programs of the build tree (tests, benchmarks) use the decoder built in it; an installed
    // program never looks there.
    const QString tree = QStringLiteral(ZUR_BUILD_TREE);
    const QString built = QStringLiteral(ZUR_BUILT_PICTURE_DECODER);
    if (folder.startsWith(tree + QLatin1Char('/')) && QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

void SetDecoderProgram(const QString& program)
{
    const std::lock_guard<std::mutex> hold(settingsLock);
    named = program;
}

TDecoderWallTimes DecoderWallTimes()
{
    const std::lock_guard<std::mutex> hold(settingsLock);
    return wallTimes;
}

void SetDecoderWallTimes(const TDecoderWallTimes& times)
{
    const std::lock_guard<std::mutex> hold(settingsLock);
    wallTimes = times;
}

bool TDecoderChild::Started(pid_t child)
{
    const std::lock_guard<std::mutex> hold(lock);
    if (ended)
        return false;
    pid = child;
    return true;
}

void TDecoderChild::Finished()
{
    const std::lock_guard<std::mutex> hold(lock);
    if (pid > 0)
        ::kill(pid, SIGKILL);
    pid = 0;
}

void TDecoderChild::End()
{
    const std::lock_guard<std::mutex> hold(lock);
    ended = true;
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

bool TDecoderChild::Ended() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return ended;
}

TDecodedPicture TDecoderChild::Decode(const QByteArray& bytes, const TDrawAt& drawAt)
{
    TDecodedPicture decoded = DecodeInChild(bytes, drawAt);
    decoded.Metafile = TMetafile::IsMetafile(bytes);
    return decoded;
}

TDecodedPicture TDecoderChild::DecodeInChild(const QByteArray& bytes, const TDrawAt& asked)
{
    if (bytes.size() > MaxPictureBytes)
        return Refused(QStringLiteral("%1 bytes are more than any picture the program draws").arg(bytes.size()), true, false);
    TDrawAt drawAt = asked;
    // An empty size asks for the picture's own.
    if (drawAt.Size.isEmpty())
        drawAt.Size = QSize(0, 0);
    if (std::int64_t(drawAt.Size.width()) * drawAt.Size.height() > exchange::MaxPixels)
        return Refused(QStringLiteral("a picture of %1 x %2 pixels is more than any the program draws")
                           .arg(drawAt.Size.width()).arg(drawAt.Size.height()), true, false);
    // A part no picture can have shows the whole.
    const QRect sides(0, 0, exchange::MaxOwnSide, exchange::MaxOwnSide);
    if (!drawAt.Part.isEmpty() && !sides.contains(drawAt.Part))
        drawAt.Part = QRect();
    if (!drawAt.Window.isEmpty() && !sides.contains(drawAt.Window))
        drawAt.Window = QRect();
    drawAt.Within = std::max<std::int64_t>(drawAt.Within, 0);
    const QByteArray program = QFile::encodeName(DecoderProgram());
    if (program.isEmpty())
        return Undecoded(TRefusal::DecoderMissing, QStringLiteral("no picture decoder beside the program"));
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return Undecoded(TRefusal::DecoderNotStarted, QStringLiteral("no socket for the picture decoder: %1").arg(QString::fromUtf8(strerror(errno))));
    const std::chrono::milliseconds budget = DecoderProcessorTimeFor(bytes);
    const rlim_t startLimit = KernelSecondsToStart + KernelSecondsFor(budget);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    QByteArray programCopy = program;
    char* const arguments[] = {programCopy.data(), nullptr};

    sigset_t everySignal;
    sigset_t callerMask;
    ::sigfillset(&everySignal);
    ::pthread_sigmask(SIG_SETMASK, &everySignal, &callerMask);
    const pid_t child = ::vfork();
    if (child == 0)
        BecomeDecoder(sockets[1], program.constData(), arguments, environmentPointers.data(), &callerMask,
                      startLimit);
    ::pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    ::close(sockets[1]);
    const int socket = sockets[0];
    if (child < 0) {
        ::close(socket);
        return Undecoded(TRefusal::DecoderNotStarted, QStringLiteral("the picture decoder could not be started: %1").arg(QString::fromUtf8(strerror(errno))));
    }
    if (!Started(child))
        ::kill(child, SIGKILL);

    // The kernel's soft limit in force: the start's until the child is ready.
    rlim_t kernelSeconds = startLimit;
    const TDecoderWallTimes watch = DecoderWallTimes();
    const auto startedAt = std::chrono::steady_clock::now();
    const auto longestUntil = startedAt + watch.Longest;
    auto wallLimit = startedAt + watch.Stretch;
    std::chrono::nanoseconds readyAt{-1};
    // The child's processor time where this stretch of wall time began counting its work.
    std::chrono::nanoseconds stretchFrom{0};
    std::chrono::nanoseconds workedAtWallLimit{0};
    std::optional<std::chrono::steady_clock::time_point> stoppedSince;
    enum class TOver { None, ProcessorTime, WallTime, LongestWallTime, Stopped } over = TOver::None;
    const exchange::TWaitUntil waitUntil = [&](int fd, short events) {
        for (;;) {
            if (Ended())
                return false;
            if (readyAt.count() >= 0 && ProcessorTimeOf(child) - readyAt > budget) {
                over = TOver::ProcessorTime;
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now > wallLimit) {
                const std::chrono::nanoseconds worked = ProcessorTimeOf(child);
                if (worked - stretchFrom >= DecoderLeastWork && now < longestUntil) {
                    stretchFrom = worked;
                    wallLimit = std::min(now + watch.Stretch, longestUntil);
                    continue;
                }
                if (readyAt.count() >= 0)
                    workedAtWallLimit = worked - readyAt;
                over = now >= longestUntil ? TOver::LongestWallTime : TOver::WallTime;
                return false;
            }
            if (!IsStopped(child)) {
                stoppedSince.reset();
            } else if (!stoppedSince) {
                stoppedSince = now;
            } else if (now - *stoppedSince > DecoderStoppedTime) {
                over = TOver::Stopped;
                return false;
            }
            pollfd watched{fd, events, 0};
            if (::poll(&watched, 1, 20) > 0)
                return true;
        }
    };
    char ready = 0;
    TDecodedPicture decoded;
    QString nonsense = QStringLiteral("the picture decoder took no request");
    bool answered = false;
    if (exchange::ReadAll(socket, &ready, 1, waitUntil) && ready == exchange::Ready) {
        readyAt = ProcessorTimeOf(child);
        kernelSeconds = LimitFromReady(child, readyAt, budget, kernelSeconds);
        // What it did to get ready is no work on the picture: its stretch of wall time starts
        // here, not where the start's left off, which a slow start may leave all but spent.
        stretchFrom = readyAt;
        wallLimit = std::min(std::chrono::steady_clock::now() + watch.Stretch, longestUntil);
        if (exchange::WriteRequest(socket, bytes, drawAt, waitUntil))
            answered = exchange::ReadAnswer(socket, drawAt, decoded, nonsense, waitUntil);
    }
    ::close(socket);
    siginfo_t end{};
    const bool endKnown = !answered && over == TOver::None && !Ended() && PeekEnd(child, end, EndPatience);
    Finished();
    rusage usage{};
    while (::wait4(child, nullptr, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto time = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    const std::chrono::nanoseconds processorTime = time(usage.ru_utime) + time(usage.ru_stime);
    if (Ended())
        return Refused(QStringLiteral("the decode was dropped"), false, false);
    if (answered)
        return decoded;
    if (over == TOver::ProcessorTime)
        return OverProcessorTime(budget);
    // Only a decoder that spent the picture's processor time on it says the picture is costly; one
    // that slept, waited on something of its own or worked too slowly says nothing of the picture.
    const bool overWallTime = over == TOver::WallTime || over == TOver::LongestWallTime;
    if (overWallTime && workedAtWallLimit >= budget)
        return OverProcessorTime(budget);
    const QString worked = QStringLiteral("having worked %1 ms").arg(std::chrono::duration_cast<std::chrono::milliseconds>(workedAtWallLimit).count());
    if (over == TOver::LongestWallTime)
        return Undecoded(TRefusal::DecoderNoAnswerAtLongest, QStringLiteral("the picture's decoder gave no answer within %1 s, the longest it is given, %2")
                                                               .arg(std::chrono::duration_cast<std::chrono::seconds>(watch.Longest).count()).arg(worked));
    if (over == TOver::WallTime)
        return Undecoded(TRefusal::DecoderNoAnswer, QStringLiteral("the picture's decoder gave no answer within %1 s, %2")
                                                      .arg(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startedAt).count())
                                                      .arg(worked));
    if (over == TOver::Stopped)
        return Undecoded(TRefusal::DecoderStopped, QStringLiteral("the picture's decoder was stopped for more than %1 s").arg(DecoderStoppedTime.count()));
    const bool saidReady = readyAt.count() >= 0;
    if (!endKnown)
        return saidReady ? Refused(nonsense, false, true) : NotADecoder(QStringLiteral("it did not end"));
    return RefusalForEnd(end, processorTime, budget, kernelSeconds, nonsense, saidReady);
}

} // namespace picture
