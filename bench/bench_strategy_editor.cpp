// The strategy editor with a year-long strategy of 64 points in a 640 x 480 control: rebuilding
// its series with a full paint, and one step of a drag (minutes word, reposition, wrap points,
// graph and grid repainted).
#include "GraphicsBenchMain.h"

#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/Rect.h"

#include <QMouseEvent>

#include <memory>

namespace {

// Returns a plain pointer: the caller takes the new strategy and Editor hands it to the control.
// Values run from 5 to 24, inside the 0 to 30 range set here.
TStrategy* YearStrategy()
{
    auto* s = new TStrategy;
    s->Type = TStrategy::DaysFromStart;
    s->DayCount = 365;
    s->Colour = 0x2080C0;
    s->Caption = QStringLiteral("Year");
    s->QuantityRanges.push_back({0, nullptr, 0, 30, 1});
    s->SetRange(1, 30, 0);
    for (int i = 0; i < 64; ++i) {
        bkv::parvalue::TParValue3 v{};
        bkv::parvalue::TParValue3::create_numeric(22, 0, 1000, &v, 1.0, 5 + i % 20);
        // Spreads the 64 start days evenly over the year: point 1 starts on day 5, point 2 on day
        // 11 and point 63 on day 359. With the 5 days added below, the last span ends on day 364,
        // the last of DayCount counted from zero.
        const auto day = static_cast<std::uint16_t>(i * 365 / 64);
        s->AddPointWithDays(day, static_cast<std::uint16_t>(day + 5), true, v, static_cast<std::uint16_t>(i * 97 % 1440));
    }
    s->SortPoints();
    s->UpdateValueScale();
    return s;
}

struct Editor {
    Editor()
    {
        control = std::make_unique<TStrategyControl>(nullptr, true);
        host = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, control.get());
        host->resize(640, 480);
        host->show();
        strategy = YearStrategy();
        control->AddStrategy(strategy);
        // Renders the widget once, so the first paint falls outside the timed loops.
        host->grab();
    }
    ~Editor()
    {
        // The host was built on a raw pointer to the control, so it has to go first.
        host.reset();
        control.reset();
    }
    // Takes p in host coordinates. sendEvent returns only after the event is handled, so the event
    // can live on the stack. button is the one that changed and buttons are those held, hence
    // NoButton with LeftButton for a move during a drag.
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, p, host->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &event);
    }
    std::unique_ptr<TStrategyControl> control;
    std::unique_ptr<BrakvelControls::TBrakvelUIHost> host;
    // Not deleted by Editor; it is the same object that was passed to AddStrategy.
    TStrategy* strategy = nullptr;
};

void BM_RebuildAndPaint(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state) {
        editor.control->RebuildSeries(editor.strategy);
        editor.control->Invalidate();
        benchmark::DoNotOptimize(editor.host->grab());
    }
}
BENCHMARK(BM_RebuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_DragMove(benchmark::State& state)
{
    Editor editor;
    TStrategyControl& control = *editor.control;
    // A point well inside its day, with that day shown.
    TMinutesPoint* point = nullptr;
    for (int i = 0; !point && i < editor.strategy->Series->Count(); ++i) {
        TMinutesPoint* p = editor.strategy->Series->GetPoint(i);
        if (p->Day >= 0 && p->Minute > 120 && p->Minute < 1200)
            point = p;
    }
    control.FirstDay = point->Day;
    control.Invalidate();
    // Paints with the new FirstDay before the rectangles below are read.
    editor.host->grab();
    const rtl::TRect plot = control.PlotBox()->GetRectInControl();
    // HitRect is relative to the plot, so the plot's own offset is added; the extra 4 pixels put
    // the cursor inside the corner.
    const QPoint at(plot.Left + point->HitRect.Left + 4, plot.Top + point->HitRect.Top + 4);
    editor.Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    editor.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Offsets cycle from (6, -1) to (24, -19) and then (5, 0), so successive moves always
        // differ and none returns to the press position.
        step = (step + 1) % 20;
        editor.Mouse(QEvent::MouseMove, at + QPoint(5 + step, -step), Qt::NoButton, Qt::LeftButton);
        benchmark::DoNotOptimize(editor.host->grab());
    }
    // A drag that never started would measure nothing.
    state.counters["dragging"] = control.DraggedPoint == point ? 1 : 0;
    editor.Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGraphicsBenchmarks(argc, argv);
}
