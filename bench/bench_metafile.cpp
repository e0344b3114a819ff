#include "bench/OffscreenBenchmarks.h"
#include "demo/plant/DemoImages.h"
#include "platform/picture/Metafile.h"

#include <QDir>
#include <QFile>
#include <QImage>

// A background or an image view decodes its blob on a worker, which a costly picture holds: any
// metafile of up to 16 MB should be drawn, or refused, within about a second. Each file
// of the folder named by ZUR_BENCH_METAFILES (the fuzzer's seed metafiles when unset; the script
// tests/platform_picture/make_costly_metafiles.py writes full-size costly ones) is one benchmark,
// run once; the demo's own pictures show what a good file costs. With ZUR_BENCH_PICTURES set, each
// decoded picture is saved there as PNG to compare two builds' drawings.
namespace {

void Decode(benchmark::State& state, const QString& name, const QByteArray& bytes)
{
    QImage image;
    QString error;
    for (auto _ : state) {
        error.clear();
        image = picture::DecodePictureBytes(bytes, &error);
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel(image.isNull() ? ("refused: " + error).toStdString()
                                  : QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()).toStdString());
    if (const QString folder = qEnvironmentVariable("ZUR_BENCH_PICTURES"); !folder.isEmpty() && !image.isNull())
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void Register(const QString& name, const QByteArray& bytes, bool once)
{
    benchmark::internal::Benchmark* bench =
        benchmark::RegisterBenchmark(("Decode/" + name).toStdString().c_str(),
                                     [name, bytes](benchmark::State& state) { Decode(state, name, bytes); });
    bench->Unit(benchmark::kMillisecond);
    if (once)
        bench->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    Register(QStringLiteral("demo.wmf"), fake::DemoMetafile(), false);
    Register(QStringLiteral("demo.emf"), fake::DemoEnhancedMetafile(), false);
    QString folder = qEnvironmentVariable("ZUR_BENCH_METAFILES");
    if (folder.isEmpty())
        folder = QStringLiteral(ZUR_METAFILE_CORPUS);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            Register(name, file.readAll(), true);
    }
    return benchmarks.Run();
}
