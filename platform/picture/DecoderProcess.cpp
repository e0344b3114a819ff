#include "platform/picture/DecoderProcess.h"

#include "platform/picture/DecoderChild.h"
#include "platform/picture/DecoderExchange.h"
#include "platform/picture/DecoderSandbox.h"
#include "platform/rtl/AnsiString.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace picture {

namespace {

constexpr int StationSocket = 0;

[[noreturn]] void OutOfMemory()
{
    _exit(DecoderOutOfMemory);
}

QtMessageHandler otherMessages = nullptr;

// A thread Qt cannot start leaves the work handed to it undone and the decode waiting for it for
// ever: the decoder ends at once instead, with the exit the station tells as that.
void EndWithoutThreads(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error")))
        _exit(DecoderNoThreads);
    if (otherMessages)
        otherMessages(type, context, message);
}

// What a decode opens later it must find now: the image plug-ins are loaded and the font
// database read before the process gives up opening files.
void LoadWhatDecodingOpens()
{
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, format);
        reader.canRead();
    }
    QFontDatabase::families();
    // Metafile text in the Windows code page: the converter is loaded on first use.
    rtl::AnsiToString(QByteArray("A"));
}

// Qt converts and scales large pictures on a pool of threads and waits for them: all started now,
// before a picture takes the address space, and kept, they cannot fail to start later, however
// large the picture asks the pool to grow. A few are enough, and each holds address space for its
// stack. The kernel holds only the threads started after the sandbox to its rules, so they start
// inside it.
constexpr int DrawingThreads = 4;

void StartDrawingThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(DrawingThreads);
    // Kept for the process's life: a thread may still be leaving them when this returns.
    static QSemaphore started;
    static QSemaphore release;
    for (int thread = 0; thread < DrawingThreads; ++thread)
        pool->start([] {
            started.release();
            release.acquire();
        });
    // Each waits until all are running, so none takes a second task and all are started. Left
    // idle, not waited for: the pool ends the threads it waits for.
    started.acquire(DrawingThreads);
    release.release(DrawingThreads);
}

// The processor time of all the decoder's threads together so far, as the kernel accounts it:
// the account its processor timer runs on, which no clock a library fakes can shift.
std::chrono::nanoseconds ProcessorTimeSoFar()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto time = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

// The processor time of all its threads together reaching `until` (the picture's budget, the one
// the station's watch keeps, past where the decoder said it was ready) ends the decoder with the
// signal the kernel's own limit sends. The kernel counts it at each tick of any of its threads,
// so the bound holds however many threads draw and however late the station looks. Armed before
// the sandbox, which leaves the decoder no call to disarm it. Armed for what is left, not for the
// moment: a library that fakes the clocks shifts a moment given to the timer, not a span.
void LimitProcessorTime(std::chrono::nanoseconds until)
{
    sigevent atLimit{};
    atLimit.sigev_notify = SIGEV_SIGNAL;
    atLimit.sigev_signo = SIGXCPU;
    timer_t timer;
    if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &atLimit, &timer) != 0)
        return;
    // A timer of zero is disarmed: one spent already fires at once.
    const std::chrono::nanoseconds left = std::max(until - ProcessorTimeSoFar(), std::chrono::nanoseconds(1));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    itimerspec limit{};
    limit.it_value.tv_sec = static_cast<time_t>(seconds.count());
    limit.it_value.tv_nsec = static_cast<long>((left - seconds).count());
    ::timer_settime(timer, 0, &limit, nullptr);
}

[[noreturn]] void Spin()
{
    std::atomic<std::uint64_t> turns{0};
    for (;;)
        turns.fetch_add(1, std::memory_order_relaxed);
}

// As a decoder whose start and decode a loaded machine stalls: two seconds before it says it is
// ready (with the fonts found), three more once it has read its request.
constexpr std::chrono::seconds SlowStart{2};
constexpr std::chrono::seconds SlowDecode{3};

bool Asked(const char* misbehaviour)
{
    return qgetenv("ZUR_PICTURE_DECODER_MISBEHAVE") == misbehaviour;
}

// The misbehaviour a test asks of the decoder, after it has read its request; `readyAt` is its
// processor time when it said it was ready, from which the picture's `budget` counts.
void MisbehaveWhenAsked(std::chrono::nanoseconds readyAt, std::chrono::milliseconds budget)
{
    const QByteArray asked = qgetenv("ZUR_PICTURE_DECODER_MISBEHAVE");
    // The test that bounds what it spends counts from its own start, which a loaded machine
    // makes cost more in one decoder than in the next.
    if (!asked.isEmpty()) {
        char said[64];
        const int length = std::snprintf(said, sizeof said, "decoder ready after %lld us\n",
                                         static_cast<long long>(readyAt.count() / 1000));
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, static_cast<std::size_t>(length));
    }
    if (asked == "stall")
        std::this_thread::sleep_for(SlowDecode);
    // As a picture that takes most of its budget: four fifths of it, then the picture itself.
    if (asked == "work near the budget")
        while (ProcessorTimeSoFar() - readyAt < budget * 4 / 5) {
        }
    if (asked == "spin")
        Spin();
    if (asked == "spin on threads") {
        // As a picture drawn on the pool of threads Qt scales with, one on each processor.
        for (unsigned thread = 1; thread < std::max(std::thread::hardware_concurrency(), 2U); ++thread)
            std::thread(&Spin).detach();
        Spin();
    }
    if (asked == "allocate") {
        // Taken, not filled: the limits count what is mapped, so the decoder reaches them within
        // its processor time however slowly the machine hands out pages.
        std::vector<char*> held;
        for (;;)
            held.push_back(new char[64 * 1024 * 1024]);
    }
    if (asked == "crash")
        std::abort();
    if (asked == "nonsense") {
        // Longer than an answer's head, so that the station reads it as one.
        static const char nonsense[] = "nonsense, and more nonsense, and yet more nonsense";
        exchange::WriteAll(StationSocket, nonsense, sizeof nonsense - 1);
        _exit(DecoderDone);
    }
    if (asked == "oversized") {
        // A picture with more pixels than the own size it names allows.
        TDecodedPicture claimed;
        claimed.Image = QImage(64, 64, QImage::Format_RGB32);
        claimed.Image.fill(Qt::red);
        claimed.OwnSize = QSize(32, 32);
        exchange::WriteAnswer(StationSocket, claimed);
        _exit(DecoderDone);
    }
    if (asked == "stop")
        raise(SIGSTOP);
    // As the out-of-memory killer ends a process.
    if (asked == "killed")
        raise(SIGKILL);
    // The sandbox leaves no call to pause with: the decoder sleeps instead.
    if (asked == "sleep")
        for (;;)
            ::sleep(1000);
}

} // namespace

int RunPictureDecoder(int argc, char** argv)
{
    std::set_new_handler(&OutOfMemory);
    otherMessages = qInstallMessageHandler(&EndWithoutThreads);
    // The font library rewrites a cache it finds stale, waiting for the lock another program holds
    // on it as long as that program likes: the decoder only reads the caches.
    KeepFilesUnchanged();
    // The decoder draws onto images only; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    LoadWhatDecodingOpens();
    if (Asked("stall"))
        std::this_thread::sleep_for(SlowStart);
    // The picture's budget counts from here, as the station's watch does: what the start took (a
    // stale font cache scanned, say) is no work on the picture.
    const std::chrono::nanoseconds readyAt = ProcessorTimeSoFar();
    if (!exchange::WriteAll(StationSocket, &exchange::Ready, 1))
        return DecoderNoRequest;
    // Only read, not yet decoded: the budget of the picture follows from its header.
    QByteArray bytes;
    TDrawAt drawAt;
    if (!exchange::ReadRequest(StationSocket, bytes, drawAt))
        return DecoderNoRequest;
    const std::chrono::milliseconds budget = DecoderProcessorTimeFor(bytes);
    LimitProcessorTime(readyAt + budget);
    EnterDecoderSandbox();
    StartDrawingThreads();
    MisbehaveWhenAsked(readyAt, budget);
    TDecodedPicture decoded;
    try {
        decoded = DecodePicture(bytes, drawAt);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::exception& failure) {
        decoded.Error = QString::fromLocal8Bit(failure.what());
        decoded.Damaged = true;
    }
    return exchange::WriteAnswer(StationSocket, decoded) ? DecoderDone : DecoderNoRequest;
}

} // namespace picture
