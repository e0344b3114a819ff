// The main thread while a picture arrives through the views' own roads, on the demo installation:
// a form whose background blob on the server is the picture, and the image view opening it as a
// blob. A timer of 1 ms on the main thread records the longest gap between two of its ticks from
// the request to the picture shown or its refusal told: the longest time anything held the main
// thread meanwhile (a frame is 16 ms). The pictures are the demo's WMF and a metafile far costlier
// than a picture may be, and each file of the folder named by ZUR_BENCH_METAFILES (the script
// tests/platform_picture/make_costly_metafiles.py writes full-size costly ones), a raster
// background of 5,700 x 5,700 pixels (shown whole, and on a form of 800 x 800 that shows it at
// that size), and the largest blob a picture may be and one of 63 MB (a small PNG followed by
// zeros) and one of 41.7 MB (a small PNG holding 40 text chunks). Each road runs three times; the
// iteration time is the time to the answer, and the station's resident memory once it came, what
// a run raised it to at most and what it left, and the pixels the background holds are reported
// beside the longest hold. The demo server runs as a program of its own, and each run makes its
// picture, stores it on the server and lets go of it before the memory is measured, so that the
// memory measured is the station's alone.
#include "OffscreenBenchmarks.h"
#include "tests/views/synoptic/SynopticFixtures.h"

#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "client/BlobCache.h"
#include "demo/plant/DemoImages.h"
#include "platform/picture/PictureLimits.h"
#include "tests/support/CostlyMetafile.h"
#include "tests/support/DemoServerProgram.h"
#include "tests/support/PngBytes.h"
#include "tests/support/ResidentMemory.h"
#include "users/FrameShowImage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <zlib.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int WaitLimitMs = 120000;
constexpr int Runs = 3;

// Runs the event loop until `done` holds (or the limit passed), ticking every millisecond, and
// keeps the longest gap between two ticks.
class TMainThreadWatch {
public:
    // False when the limit passed first.
    bool RunUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer waited;
        waited.start();
        qint64 last = clock.nsecsElapsed();
        bool answered = false;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestNs = std::max(longestNs, now - last);
            last = now;
            answered = done();
            if (answered || waited.elapsed() > WaitLimitMs)
                loop.quit();
        });
        tick.start();
        loop.exec();
        return answered;
    }
    void Begin()
    {
        clock.start();
        longestNs = 0;
    }
    // The ticks while the road itself runs its own waits.
    double LongestMs() const { return static_cast<double>(longestNs) / 1e6; }

private:
    QElapsedTimer clock;
    qint64 longestNs = 0;
};

// The demo installation served by the demo server program, whose buffers are not the station's.
class TServerProgram {
public:
    // The port it listens on, or 0 when it did not start.
    std::uint16_t Start() { return StartDemoServerProgram(process, QStringLiteral(ZUR_DEMOSERVER_FILE), WaitLimitMs); }
    ~TServerProgram()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }

private:
    QProcess process;
};

// The demo installation's operator session with a picture frame, as the views' tests have it.
class TArrivalInstallation : public SynopticView {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }

    // The session goes over to the same installation served on that port; false when it did not
    // come online there.
    bool MoveTo(std::uint16_t port)
    {
        if (port == 0)
            return false;
        StopSession();
        StartSession(port);
        return WaitOnline([&] {
            return session->Tables->Forms->FindByID(fake::DemoInstallation::TableFormID) != nullptr;
        });
    }

    // A new blob on the server holding the bytes, so no cache shows it before it is fetched.
    std::uint32_t StoreBlob(const QByteArray& bytes)
    {
        TRemoteGdiImageObject stored(session.get());
        stored.Content().buffer() = bytes;
        return stored.SaveToServer() ? stored.BlobID : 0;
    }

    // The longest hold of the main thread from asking for a form on that background until its
    // picture is shown or the form says it cannot be.
    double OpenForm(std::uint32_t blobID, const QString& keys, bool& answered)
    {
        if (PopupStrip())
            PopupStrip()->ClearMessages();
        watch.Begin();
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = LocalForm(QStringLiteral("BackgroundID=%1,BGOrigID=-1,").arg(blobID) + keys);
        SendFormMessage(visual, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        answered = watch.RunUntil([&] {
            return visual->BackgroundShown || visual->BackgroundMissing ||
                   (PopupStrip() && !PopupStrip()->Messages().empty());
        });
        return watch.LongestMs();
    }

    // The same for the image view opened on the blob, until it shows the picture or says why not.
    double OpenImageView(std::uint32_t blobID, bool& answered)
    {
        answered = false;
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            QPointer<TfrmShowImage> view;
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* found = dynamic_cast<TfrmShowImage*>(widget))
                    view = found;
            answered = view && watch.RunUntil([&] {
                return !view || !view->Problem().isEmpty() || !view->ShownImage().isNull();
            }) && view;
            return TfrmModal::mrOk;
        });
        watch.Begin();
        ShowImageDialog(session.get(), 1714, blobID, nullptr);
        const double longest = watch.LongestMs();
        SetDialogRunner({});
        return longest;
    }

    // The pixels the form's background holds now, its sharp detail included.
    double HeldBackgroundMegabytes() const
    {
        const TVisualViewInfoItem* shown = visual->ViewInfo();
        return shown ? double(shown->Blob->Image.sizeInBytes() + shown->Blob->Detail.sizeInBytes()) / (1024 * 1024) : 0;
    }

private:
    TMainThreadWatch watch;
};

TArrivalInstallation* Installation = nullptr;

// A plant drawing as a site scans it: a large, mostly flat raster that compresses to little.
QByteArray LargeRasterPng()
{
    QImage image(5700, 5700, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 232));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(40, 60, 90), 6));
    for (int i = 0; i < 40; ++i)
        painter.drawRect(100 + i * 130, 200 + (i % 7) * 700, 110, 500);
    painter.end();
    return PngBytes(image);
}

// Processor time of the decoder processes that have ended.
double ChildrenProcessorMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The bytes of a picture, made anew for each run.
using TPictureBytes = std::function<QByteArray()>;

// A new blob on the server holding the picture, which the benchmark then no longer holds: what
// the memory shows after it is the station's. 0 when the server did not store it.
std::uint32_t StoreAndLetGo(const TPictureBytes& picture)
{
    const std::uint32_t blobID = Installation->StoreBlob(picture());
    // The pages the picture and its sending took go back to the system, not into the baseline.
    malloc_trim(0);
    return blobID;
}

void Arrive(benchmark::State& state, const TPictureBytes& picture, const QString& formKeys, bool imageView)
{
    double longest = 0;
    double peakRise = 0;
    double keptRise = 0;
    bool allAnswered = true;
    const double childrenBefore = ChildrenProcessorMs();
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint32_t blobID = StoreAndLetGo(picture);
        if (blobID == 0) {
            state.SkipWithError("the server did not store the picture");
            return;
        }
        // The rows of the run before are in: their writing is not this run's.
        blobcache::WaitUntilWritten();
        const double residentBefore = ResidentMegabytes();
        StartPeak();
        state.ResumeTiming();
        bool answered = false;
        longest = std::max(longest, imageView ? Installation->OpenImageView(blobID, answered)
                                              : Installation->OpenForm(blobID, formKeys, answered));
        allAnswered = allAnswered && answered;
        state.PauseTiming();
        blobcache::WaitUntilWritten();
        peakRise = std::max(peakRise, PeakResidentMegabytes() - residentBefore);
        keptRise = std::max(keptRise, ResidentMegabytes() - residentBefore);
        state.ResumeTiming();
    }
    if (!allAnswered)
        state.SkipWithError("no picture and no refusal within the limit");
    state.counters["longest_hold_ms"] = longest;
    state.counters["station_rss_mb"] = ResidentMegabytes();
    // What a run added at its most and what it left.
    state.counters["peak_rise_mb"] = peakRise;
    state.counters["kept_rise_mb"] = keptRise;
    if (!imageView)
        state.counters["held_picture_mb"] = Installation->HeldBackgroundMegabytes();
    state.counters["decoder_cpu_ms"] = (ChildrenProcessorMs() - childrenBefore) / Runs;
}

void RegisterRoad(const QString& name, const TPictureBytes& picture, const QString& formKeys, bool imageView)
{
    benchmark::RegisterBenchmark(name.toStdString().c_str(),
                                 [picture, formKeys, imageView](benchmark::State& state) {
                                     Arrive(state, picture, formKeys, imageView);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Runs)
        ->UseRealTime();
}

// A form of 300 pixels' width shows its background at the picture's own size.
void Register(const QString& name, const TPictureBytes& picture)
{
    const QString ownSize = QStringLiteral("FormWidth=300");
    RegisterRoad(QStringLiteral("Background/") + name, picture, ownSize, false);
    RegisterRoad(QStringLiteral("ImageView/") + name, picture, ownSize, true);
}

// A small PNG the zeros after it leave readable, padded to `size` bytes.
QByteArray PaddedBlob(qsizetype size)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 60));
    QByteArray png = PngBytes(image);
    png.append(QByteArray(size - png.size(), '\0'));
    return png;
}

// A PNG chunk of that type and body, its CRC over both.
QByteArray PngChunk(const QByteArray& type, const QByteArray& body)
{
    const auto bigEndian = [](std::uint32_t value) {
        QByteArray bytes(4, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const QByteArray typed = type + body;
    const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                           static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<std::uint32_t>(body.size())) + typed + bigEndian(static_cast<std::uint32_t>(crc));
}

// A small PNG carrying `chunks` text chunks of equal size before its pixels, `size` bytes in all.
QByteArray TextChunkBlob(qsizetype size, int chunks)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(60, 90, 140));
    const QByteArray png = PngBytes(image);
    // The signature (8 bytes) and the header chunk (25) come first; a chunk adds 12 to its body.
    constexpr qsizetype Head = 8 + 25;
    const QByteArray keyword("Comment");
    const qsizetype body = (size - png.size()) / chunks - 12;
    QByteArray blob = png.left(Head);
    for (int i = 0; i < chunks; ++i) {
        const qsizetype last = i == chunks - 1 ? (size - png.size()) % chunks : 0;
        blob += PngChunk("tEXt", keyword + '\0' + QByteArray(body + last - keyword.size() - 1, 'x'));
    }
    return blob + png.mid(Head);
}

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    TArrivalInstallation installation;
    installation.Start();
    TServerProgram server;
    if (!installation.MoveTo(server.Start())) {
        std::fprintf(stderr, "the demo server program %s did not serve the station\n", ZUR_DEMOSERVER_FILE);
        installation.Stop();
        return 1;
    }
    Installation = &installation;
    Register(QStringLiteral("demo.wmf"), fake::DemoMetafile);
    Register(QStringLiteral("polygon.wmf"), CostlyMetafile);
    Register(QStringLiteral("large-background.png"), LargeRasterPng);
    RegisterRoad(QStringLiteral("Background/large-background.png-on-800x800-form"), LargeRasterPng,
                 QStringLiteral("ImgW=800,ImgH=800,FormWidth=800,FormHeight=800"), false);
    // The largest blob a picture may be, and one just under it as a site's padded file is.
    Register(QStringLiteral("largest-blob.png"), [] { return PaddedBlob(picture::MaxPictureBytes); });
    Register(QStringLiteral("padded-63mb.png"), [] { return PaddedBlob(63 * 1024 * 1024); });
    Register(QStringLiteral("text-chunks-41.7mb.png"), [] { return TextChunkBlob(qsizetype(41.7 * 1024 * 1024), 40); });
    if (const QString folder = qEnvironmentVariable("ZUR_BENCH_METAFILES"); !folder.isEmpty()) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name))
            Register(name, [path = dir.filePath(name)] {
                QFile file(path);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            });
    }
    const int result = benchmarks.Run();
    // The cache's file goes with the installation: the rows still on their way go in first.
    blobcache::WaitUntilWritten();
    Installation = nullptr;
    installation.Stop();
    return result;
}
