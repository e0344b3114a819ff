// The main thread while a picture arrives through the views' own roads, on the demo installation:
// a form whose background blob on the server is the picture, and the image view opening it as a
// blob. A timer of 1 ms on the main thread records the longest gap between two of its ticks from
// the request to the picture shown or its refusal told: the longest time anything held the main
// thread meanwhile (a frame is 16 ms). The pictures are the demo's WMF and a metafile far costlier
// than a picture may be, and each file of the folder named by ZUR_BENCH_METAFILES (the script
// tests/platform_picture/make_costly_metafiles.py writes full-size costly ones). Each road runs
// three times; the iteration time is the time to the answer.
#include "OffscreenBenchmarks.h"
#include "tests/views/synoptic/SynopticFixtures.h"

#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "demo/plant/DemoImages.h"
#include "tests/support/CostlyMetafile.h"
#include "users/FrameShowImage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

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

// The demo installation's operator session with a picture frame, as the views' tests have it.
class TArrivalInstallation : public SynopticView {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }

    // A new blob on the server holding the bytes, so no cache shows it before it is fetched.
    std::uint32_t StoreBlob(const QByteArray& bytes)
    {
        TRemoteGdiImageObject stored(session.get());
        stored.Content().buffer() = bytes;
        return stored.SaveToServer() ? stored.BlobID : 0;
    }

    // The longest hold of the main thread from asking for a form on that background until its
    // picture is shown or the strip says it cannot be.
    double OpenForm(std::uint32_t blobID, bool& answered)
    {
        if (PopupStrip())
            PopupStrip()->ClearMessages();
        watch.Begin();
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = LocalForm(QStringLiteral("BackgroundID=%1,BGOrigID=-1,FormWidth=300").arg(blobID));
        SendFormMessage(visual, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        answered = watch.RunUntil([&] {
            return visual->BackgroundShown || (PopupStrip() && !PopupStrip()->Messages().empty());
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

private:
    TMainThreadWatch watch;
};

TArrivalInstallation* Installation = nullptr;

void Arrive(benchmark::State& state, const QByteArray& bytes, bool imageView)
{
    double longest = 0;
    bool allAnswered = true;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint32_t blobID = Installation->StoreBlob(bytes);
        if (blobID == 0) {
            state.SkipWithError("the server did not store the picture");
            return;
        }
        state.ResumeTiming();
        bool answered = false;
        longest = std::max(longest, imageView ? Installation->OpenImageView(blobID, answered)
                                              : Installation->OpenForm(blobID, answered));
        allAnswered = allAnswered && answered;
    }
    if (!allAnswered)
        state.SkipWithError("no picture and no refusal within the limit");
    state.counters["longest_hold_ms"] = longest;
}

void Register(const QString& name, const QByteArray& bytes)
{
    for (const bool imageView : {false, true}) {
        const QString road = imageView ? QStringLiteral("ImageView/") : QStringLiteral("Background/");
        benchmark::RegisterBenchmark((road + name).toStdString().c_str(),
                                     [bytes, imageView](benchmark::State& state) { Arrive(state, bytes, imageView); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Runs)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    TArrivalInstallation installation;
    installation.Start();
    Installation = &installation;
    Register(QStringLiteral("demo.wmf"), fake::DemoMetafile());
    Register(QStringLiteral("polygon.wmf"), CostlyMetafile());
    if (const QString folder = qEnvironmentVariable("ZUR_BENCH_METAFILES"); !folder.isEmpty()) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                Register(name, file.readAll());
        }
    }
    const int result = benchmarks.Run();
    Installation = nullptr;
    installation.Stop();
    return result;
}
