// Drawing one dense graph line: 1,000,000 samples of a noisy sine with a gap every 10,000
// samples, as a step line into an 1800 x 600 chart, antialiased as on screen. The line's series
// draws by pixel column; a plain QPainter polyline of the same points (ready-made, split at the
// gaps) into the same chart is the bound it must beat. Then, with 100,000 samples in view, a zoom
// by the left button's drag rectangle and a pan by the right button, each with the redraw that
// follows it. Beside it, the least any column drawing costs: reading the samples once into each
// pixel column's lowest and highest value. With ZUR_BENCH_PICTURES naming a folder, the series'
// picture is saved there, to compare the drawing before and after a change.
#include "GraphicsBenchMain.h"

#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "views/graph/FastLineNullSeries.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int Samples = 1000000;
constexpr int GapEvery = 10000;
constexpr int Width = 1800;
constexpr int Height = 600;

struct DenseLine {
    chart::TChart chart;
    TDefParameter definition;
    TFastLineNullSeriesGDIPlus series;
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};

    DenseLine()
    {
        chart.resize(Width, Height);
        chart.BottomAxis().SetMinMax(0, 1);
        chart.LeftAxis().SetMinMax(-1.5, 1.5);
        definition.Typedef = 0x0000;
        series.Definition = &definition;
        series.SeriesColor = 0xC00000;
        series.SetParentChart(&chart);
        std::uint32_t noise = 12345;
        for (int i = 0; i < Samples; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double y = std::sin(i * 6.283 / 200000.0) + ((noise >> 16) % 1000) / 5000.0;
            series.AddXY(double(i) / Samples, y, i % GapEvery == GapEvery - 1 ? rtl::clNone : rtl::clDefault);
        }
    }
    void Draw()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        chart.Draw(painter, image.rect());
    }
};

DenseLine& Line()
{
    static DenseLine line;
    return line;
}

void SeriesByPixelColumn(benchmark::State& state)
{
    DenseLine& line = Line();
    line.series.Active = true;
    for (auto _ : state)
        line.Draw();
    if (const QString folder = qEnvironmentVariable("ZUR_BENCH_PICTURES"); !folder.isEmpty())
        line.image.save(QDir(folder).filePath(QStringLiteral("graph_series.png")));
}
BENCHMARK(SeriesByPixelColumn)->Unit(benchmark::kMillisecond);

void ColumnMinMaxBound(benchmark::State& state)
{
    DenseLine& line = Line();
    line.series.Active = true;
    line.Draw(); // lays the chart out
    const QRect plot = line.chart.ChartRect();
    const double left = line.chart.BottomAxis().Minimum();
    const double perColumn = (plot.width() - 1) / (line.chart.BottomAxis().Maximum() - left);
    const std::vector<double>& xs = line.series.XValues;
    const std::vector<double>& ys = line.series.YValues;
    std::vector<double> low(static_cast<std::size_t>(plot.width()));
    std::vector<double> high(low.size());
    for (auto _ : state) {
        int column = -1;
        double lo = 0;
        double hi = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const auto at = static_cast<int>((xs[i] - left) * perColumn + 0.5);
            if (at != column) {
                if (column >= 0) {
                    low[static_cast<std::size_t>(column)] = lo;
                    high[static_cast<std::size_t>(column)] = hi;
                }
                column = at;
                lo = hi = ys[i];
            }
            const double y = ys[i];
            lo = y < lo ? y : lo;
            hi = y > hi ? y : hi;
        }
        if (column >= 0) {
            low[static_cast<std::size_t>(column)] = lo;
            high[static_cast<std::size_t>(column)] = hi;
        }
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
}
BENCHMARK(ColumnMinMaxBound)->Unit(benchmark::kMillisecond);

void PlainPolylineBound(benchmark::State& state)
{
    DenseLine& line = Line();
    line.series.Active = false;
    line.Draw(); // lays the chart out
    std::vector<std::vector<QPointF>> runs(1);
    for (int i = 0; i < line.series.Count(); ++i) {
        if (line.series.ValueColors[static_cast<std::size_t>(i)] == rtl::clNone) {
            runs.emplace_back();
            continue;
        }
        runs.back().emplace_back(line.series.CalcXPos(i), line.series.CalcYPos(i));
    }
    for (auto _ : state) {
        line.image.fill(Qt::white);
        QPainter painter(&line.image);
        line.chart.Draw(painter, line.image.rect());
        painter.setClipRect(line.chart.ChartRect());
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(0, 0, 0xC0), 1));
        for (const std::vector<QPointF>& run : runs)
            painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
    line.series.Active = true;
}
BENCHMARK(PlainPolylineBound)->Unit(benchmark::kMillisecond);

void Mouse(chart::TChart& chart, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), chart.mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

// 100,000 of the samples in view, the chart laid out for them.
void ShowTenthOfTheLine(DenseLine& line)
{
    line.chart.BottomAxis().SetMinMax(0.45, 0.55);
    line.Draw();
}

void ZoomByDragRectangle(benchmark::State& state)
{
    DenseLine& line = Line();
    line.series.Active = true;
    for (auto _ : state) {
        state.PauseTiming();
        ShowTenthOfTheLine(line);
        const QRect plot = line.chart.ChartRect();
        const QPoint from(plot.left() + plot.width() / 4, plot.top() + 20);
        const QPoint to(plot.left() + plot.width() * 3 / 4, plot.bottom() - 20);
        state.ResumeTiming();
        Mouse(line.chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        line.chart.StartZoom(from);
        Mouse(line.chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(line.chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        line.Draw();
    }
    if (line.chart.BottomAxis().Maximum() - line.chart.BottomAxis().Minimum() > 0.06)
        state.SkipWithError("the drag did not zoom");
}
BENCHMARK(ZoomByDragRectangle)->Unit(benchmark::kMillisecond);

void PanByRightButton(benchmark::State& state)
{
    DenseLine& line = Line();
    line.series.Active = true;
    ShowTenthOfTheLine(line);
    const QRect plot = line.chart.ChartRect();
    const QPoint from = plot.center();
    bool back = false;
    for (auto _ : state) {
        const QPoint to = from + QPoint(back ? 120 : -120, 0);
        back = !back;
        Mouse(line.chart, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        Mouse(line.chart, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
        Mouse(line.chart, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
        line.Draw();
    }
}
BENCHMARK(PanByRightButton)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGraphicsBenchmarks(argc, argv);
}
