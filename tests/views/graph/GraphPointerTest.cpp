// The pointer over a graph's chart: the cursor line and the values under it, zooming by a drag,
// undoing the zoom, panning, the chart menu, and the bottom axis labels at the chart's edges.
#include "GraphFixtures.h"

#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/TickCount.h"
#include "views/graph/AmountUpDown.h"
#include "views/graph/ResolutionCombo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTimeZone>

#include "tests/platform/FormatTestSettings.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <QLabel>
#include <QScreen>

namespace {

constexpr double OneHour = 1.0 / 24;

class GraphPointer : public GraphFixture {
protected:
    // Values stand still: a live value redraws the series, as it should, and a slow machine
    // would count that against the pointer.
    void PreparePlant() override { plant.PushIntervalMs = 3600 * 1000; }
    void SetUp() override
    {
        GraphFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetLocalTimeZone(QTimeZone::utc());
        now = rtl::EncodeDate(2022, 3, 15) + 10 * OneHour;
        rtl::SetClock([this] { return now; });
        logging.SetSamples(Ramp(now - 2, 0.01, 200, 10, 0.05));
        OpenGraphForm();
        panel.show();
        graph->show();
        // The served samples, and perhaps a live value pushed meanwhile.
        ASSERT_TRUE(PumpUntil([&] {
            for (int i = 0; i < Info()->LineCount(); ++i)
                if (!Line(i)->Series || Line(i)->Series->Count() < 200)
                    return false;
            return true;
        }, 10000));
        PumpFor(50);
    }
    void TearDown() override
    {
        rtl::SetClock({});
        UseSystemTimeZone();
        GraphFixture::TearDown();
    }
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(pos), graph->Graph->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(graph->Graph, &event);
    }
    // A point on line 0's drawn series, in the chart.
    QPoint OnSeries() const
    {
        const auto* series = Line(0)->Series.get();
        const int i = series->Count() / 2;
        return {series->CalcXPos(i) + 1, series->CalcYPos(i)};
    }
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, from + QPoint(to.x() > from.x() ? 1 : -1, 0), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    double now = 0;
};

TEST_F(GraphPointer, ADragFromASeriesZoomsFromSixPixelsOn)
{
    for (int dx : {5, 6}) {
        SCOPED_TRACE(dx);
        graph->SetPeriodRange(now - 2, now - 0.5);
        graph->PeriodChanged(false);
        graph->btnMoveNext->setEnabled(false);
        const QPoint from = OnSeries();
        Drag(from, from + QPoint(dx, 10));
        const double start = graph->Graph->BottomAxis().Minimum();
        const double end = graph->Graph->BottomAxis().Maximum();
        if (dx == 5) {
            EXPECT_DOUBLE_EQ(end - start, 1.5);
        } else {
            EXPECT_LT(end - start, 0.05);
            EXPECT_DOUBLE_EQ(Info()->PeriodEnd, end);
            // The zoomed period lies in the past: both buttons move on, nothing follows now.
            EXPECT_TRUE(graph->btnMoveBigNext->isEnabled());
            EXPECT_FALSE(graph->TimerRunning(TfrmGraph::FollowTimer));
        }
        EXPECT_TRUE(graph->btnMoveNext->isEnabled());
    }
}

// The legend's minimum, maximum and average describe the period shown, the three together: at
// once after a zoom, from the samples at hand, and again once the zoom's own data came. This
// logging service sends its two days whatever period is asked, as any request's margin brings
// samples from beyond the period's ends; of those before it, the last one's value holds at its
// start and counts.
TEST_F(GraphPointer, TheLegendsFiguresDescribeTheZoomedPeriodTogether)
{
    graph->SetPeriodRange(now - 2, now);
    graph->PeriodChanged(false);
    TGraphItem* line = Line(0);
    const double wholeLow = line->Minimum[0];
    const double wholeHigh = line->Maximum[0];
    const QPoint from = OnSeries();
    Drag(from, from + QPoint(60, 10));
    const double start = Info()->PeriodStart;
    const double end = Info()->PeriodEnd;
    ASSERT_LT(end - start, 1.0);
    const auto expectFigures = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto* series = line->Series.get();
        double low = INFINITY;
        double high = -INFINITY;
        for (int i = 0; i < series->Count(); ++i)
            if (const double x = series->XValues[static_cast<std::size_t>(i)];
                x <= end && (x >= start || (i + 1 < series->Count() && series->XValues[static_cast<std::size_t>(i) + 1] > start))) {
                low = std::min(low, series->YValues[static_cast<std::size_t>(i)]);
                high = std::max(high, series->YValues[static_cast<std::size_t>(i)]);
            }
        ASSERT_LT(low, high) << "the zoom holds samples";
        EXPECT_GT(low, wholeLow);
        EXPECT_LT(high, wholeHigh);
        EXPECT_DOUBLE_EQ(line->Minimum[0], low);
        EXPECT_DOUBLE_EQ(line->Maximum[0], high);
        EXPECT_GE(line->Average[0], low);
        EXPECT_LE(line->Average[0], high);
    };
    expectFigures("at the zoom");
    ASSERT_TRUE(PumpUntil([&] { return !graph->TimerRunning(TfrmGraph::RequestTimer) && line->Series->Count() >= 200; },
                          10000))
        << "the zoom's own data";
    expectFigures("with the zoom's own data");
}

// A period so short that it shows one sample, or none: the figures are those of the values its
// line holds, the one holding at its start included; after the last sample, nothing at all,
// rather than a code or an average of 0.
TEST_F(GraphPointer, AShortPeriodsFiguresAreTheValuesItsLineHolds)
{
    TGraphItem* line = Line(0);
    const auto& times = line->Series->XValues;
    const auto& values = line->Series->YValues;
    const std::size_t last = times.size() - 1;
    const double half = (times[1] - times[0]) / 5;
    const struct {
        const char* name;
        double start;
        double minimum, maximum, average;
    } cases[] = {
        // Sample 99 holds up to 100 in the middle of the period, 100 holds on.
        {"around a sample", times[100] - half, values[99], values[100], (values[99] + values[100]) / 2},
        {"between two samples", times[100] + half, values[100], values[100], values[100]},
        // The line ends at the last sample: the one before holds up to it.
        {"around the last sample", times[last] - half, values[last - 1], values[last - 1], values[last - 1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph->SetPeriodRange(c.start, c.start + 2 * half);
        graph->PeriodChanged(false);
        EXPECT_NEAR(line->Minimum[0], c.minimum, 1e-9);
        EXPECT_NEAR(line->Maximum[0], c.maximum, 1e-9);
        EXPECT_NEAR(line->Average[0], c.average, 1e-9);
    }
    graph->SetPeriodRange(times[last] + half, times[last] + 2 * half);
    graph->PeriodChanged(false);
    EXPECT_TRUE(std::isnan(line->Minimum[0]) && std::isnan(line->Maximum[0]) && std::isnan(line->Average[0]));
    // The three cells of line 0 stay blank.
    TVuskDrawGrid* legend = graph->grdLegend;
    const QImage picture = Picture("graph_figures_of_an_empty_period").copy(legend->geometry());
    const int row = legend->FixedRows();
    for (int id : {4, 5, 6}) {
        SCOPED_TRACE(id);
        const rtl::TRect cell = legend->CellRect(legend->IndexOfVisibleColumnId(id), row);
        int ink = 0;
        for (int x = cell.Left + 2; x < cell.Right - 2; ++x)
            for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
                ink += qGray(picture.pixel(x, y)) < 90 ? 1 : 0;
        EXPECT_EQ(ink, 0);
    }
}

// The legend at the end of the data, as an operator gets there: three zooms, "▶▶" and a pan
// past the last sample, with the pointer away from the plot and a server that answers each
// request with its own period. Once a period's data came, the legend shows without a move of
// the pointer the minimum, maximum and time-weighted average of the samples drawn, none of them
// leaning to the last sample for the empty stretch after it, and no value under a cursor that
// was at another period. Each value holds from its sample up to the next, as the step line
// draws it, the value holding at the period's start included.
TEST_F(GraphPointer, TheLegendAtTheEndOfTheDataDescribesTheSamplesShownWithoutAPointerMove)
{
    // A wave of 0.1 day whose last sample, 0.01 day before now, lies well above the middle
    // without being an extreme.
    std::vector<fake::FakeLogging::Sample> samples = Ramp(now - 2, 0.01, 200, 0, 0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i].Value = 15 + 2 * std::sin(2 * std::numbers::pi * (double(i) - 199) / 10 + std::numbers::pi / 6);
    logging.SetSamples(samples);
    logging.SetAskedPeriodOnly(true);
    const QRect plot = graph->Graph->ChartRect();
    const auto shownOf = [&](const TGraphItem* line) {
        std::vector<std::pair<double, double>> shown;
        const auto* series = line->Series.get();
        for (int i = 0; i < series->Count(); ++i)
            if (const double x = series->XValues[static_cast<std::size_t>(i)];
                x >= Info()->PeriodStart && x <= Info()->PeriodEnd)
                shown.emplace_back(x, series->YValues[static_cast<std::size_t>(i)]);
        return shown;
    };
    const auto periodsDataCame = [&] {
        if (graph->TimerRunning(TfrmGraph::RequestTimer))
            return false;
        for (int i = 0; i < Info()->LineCount(); ++i)
            if (shownOf(Line(i)).size() < 5)
                return false;
        return true;
    };
    // The point of line 0's drawn series nearest to a share of the plot's width.
    const auto onSeriesAt = [&](double share) {
        const auto* series = Line(0)->Series.get();
        const int target = plot.left() + static_cast<int>(share * plot.width());
        QPoint best(-1, -1);
        for (int i = 0; i < series->Count(); ++i)
            if (std::abs(series->CalcXPos(i) - target) < std::abs(best.x() - target))
                best = {series->CalcXPos(i) + 1, series->CalcYPos(i)};
        return best;
    };
    const auto pointerAway = [&] { Send(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton); };
    // What the screen holds of the legend's value and figure cells, against a drawing of them now.
    const auto figureCells = [&](const QImage& legend) {
        TVuskDrawGrid* grid = graph->grdLegend;
        const rtl::TRect first = grid->CellRect(grid->IndexOfVisibleColumnId(3), grid->FixedRows());
        const rtl::TRect last =
            grid->CellRect(grid->IndexOfVisibleColumnId(6), grid->FixedRows() + Info()->LineCount() - 1);
        const QPoint origin = grid->viewport()->mapTo(grid, QPoint(0, 0));
        return legend.copy(QRect(QPoint(first.Left, first.Top) + origin, QPoint(last.Right - 1, last.Bottom - 1) + origin));
    };
    const auto screenOf = [&](QWidget* widget) {
        QWidget* top = widget->window();
        const QImage window = top->screen()->grabWindow(top->winId()).toImage();
        return window.copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).convertToFormat(QImage::Format_RGB32);
    };
    const auto onScreen = [&] { return figureCells(screenOf(graph->grdLegend)); };
    const auto drawnNow = [&] { return figureCells(graph->grdLegend->grab().toImage().convertToFormat(QImage::Format_RGB32)); };

    graph->SetPeriodRange(now - 2, now);
    graph->PeriodChanged(false);
    for (int zoom = 0; zoom < 3; ++zoom) {
        ASSERT_TRUE(PumpUntil(periodsDataCame, 10000)) << "the data of zoom " << zoom;
        // The cursor's values at this zoom, then the pointer leaves the plot.
        Send(QEvent::MouseMove, plot.center(), Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(Line(3)->LastValueValid);
        pointerAway();
        const QPoint from = onSeriesAt(0.2);
        Drag(from, from + QPoint(plot.width() * 6 / 10, 10));
    }
    ASSERT_LT(Info()->PeriodEnd, now - 0.5) << "three zooms in the past";
    ASSERT_TRUE(PumpUntil(periodsDataCame, 10000)) << "the third zoom's data";
    Send(QEvent::MouseMove, plot.center(), Qt::NoButton, Qt::NoButton);
    pointerAway();

    const auto toEnd = [&] { graph->btnMoveBigNext->click(); };
    // The pan leaves the cursor at the new place, with the values there: the value column tells
    // of the cursor only after "▶▶", which the pointer gives away from the plot.
    const auto panPastEnd = [&] {
        const QPoint middle = plot.center();
        Send(QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseMove, middle - QPoint(plot.width() / 4, 0), Qt::NoButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, middle - QPoint(plot.width() / 4, 0), Qt::RightButton, Qt::NoButton);
        pointerAway();
    };
    // Back a day, and to the end again with the cursor left on the plot while the pointer went
    // to the button: the values under it are taken from the period's samples once they came.
    const auto toEndCursorLeft = [&] {
        graph->btnMoveBigBack->click();
        ASSERT_TRUE(PumpUntil(periodsDataCame, 10000)) << "the data of the day before";
        Send(QEvent::MouseMove, plot.center(), Qt::NoButton, Qt::NoButton);
        graph->btnMoveBigNext->click();
    };
    const struct {
        const char* name;
        std::function<void()> move;
        bool cursorAway;
    } moves[] = {{"to the end", toEnd, true}, {"past the end", panPastEnd, false},
                 {"to the end with the cursor left", toEndCursorLeft, false}};
    for (const auto& [name, move, cursorAway] : moves) {
        SCOPED_TRACE(name);
        move();
        for (int i = 0; i < Info()->LineCount() && cursorAway; ++i)
            EXPECT_FALSE(Line(i)->LastValueValid) << "line " << i << " keeps the value of another period";
        ASSERT_TRUE(PumpUntil(periodsDataCame, 10000)) << "the period's data";
        ASSERT_GT(Info()->PeriodEnd, samples.back().Time + 0.02) << "the period runs past the last sample";
        for (int i = 0; i < Info()->LineCount(); ++i) {
            SCOPED_TRACE(i);
            const TGraphItem* line = Line(i);
            if (cursorAway) {
                EXPECT_FALSE(line->LastValueValid) << "the demo's logged values are scaled: a reply brings no value";
            }
            // The step line drawn: the value of the sample before the period from its start,
            // then each sample's value up to the next; the last sample ends the line.
            auto drawn = shownOf(line);
            const auto* series = line->Series.get();
            const auto before = std::lower_bound(series->XValues.begin(), series->XValues.end(), Info()->PeriodStart);
            ASSERT_NE(before, series->XValues.begin()) << "the request reached back for the value holding at the start";
            const auto held = static_cast<std::size_t>(before - series->XValues.begin()) - 1;
            drawn.insert(drawn.begin(), {Info()->PeriodStart, series->YValues[held]});
            double low = INFINITY;
            double high = -INFINITY;
            for (const auto& [x, y] : drawn) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
            ASSERT_LT(low, drawn.back().second);
            ASSERT_GT(high, drawn.back().second);
            ASSERT_LT(drawn.back().first, Info()->PeriodEnd - 0.02);
            double sum = 0;
            for (std::size_t k = 1; k < drawn.size(); ++k)
                sum += drawn[k - 1].second * (drawn[k].first - drawn[k - 1].first);
            const double average = sum / (drawn.back().first - drawn.front().first);
            EXPECT_DOUBLE_EQ(line->Minimum[0], low);
            EXPECT_DOUBLE_EQ(line->Maximum[0], high);
            EXPECT_NEAR(line->Average[0], average, 1e-9);
        }
        // Line 0, drawn over the others of its values and axis, begins at the plot's left edge
        // with the value holding there.
        const QImage chart = graph->Graph->grab().toImage();
        const auto* first = Line(0)->Series.get();
        const auto held = std::lower_bound(first->XValues.begin(), first->XValues.end(), Info()->PeriodStart) - 1;
        const int level = first->CalcYPosValue(first->YValues[static_cast<std::size_t>(held - first->XValues.begin())]);
        bool red = false;
        for (int y = level - 1; y <= level + 1; ++y) {
            const QColor c = chart.pixelColor(plot.left() + 1, y);
            red = red || (c.red() > 100 && c.red() > c.green() + 50 && c.red() > c.blue() + 50);
        }
        EXPECT_TRUE(red) << "line 0 at the plot's left edge, row " << level;
        if (graph->CursorX != -1) {
            const double time = graph->Graph->BottomAxis().CalcPosPoint(graph->CursorX);
            for (int s = 0; s < graph->Graph->SeriesCount(); ++s)
                for (int i = 0; i < Info()->LineCount(); ++i)
                    if (Line(i)->Series.get() == graph->Graph->Series(s)) {
                        SCOPED_TRACE(i);
                        const int at = graph->FindSampleIndex(s, time);
                        ASSERT_GE(at, 0);
                        ASSERT_TRUE(PumpUntil([&] { return Line(i)->LastValueValid; }, 3000)) << "the value under the cursor";
                        EXPECT_EQ(Line(i)->LastValue.stamp,
                                  DateTimeToSeconds2000(Line(i)->Series->XValues[static_cast<std::size_t>(at)]));
                    }
        }
        // The figures reach the screen by themselves; the pointer stays away.
        EXPECT_TRUE(PumpUntil([&] { return onScreen() == drawnNow(); }, 3000)) << "the legend on the screen";
        SavePicture(screenOf(graph), (QByteArray("graph_legend_") + QByteArray(name).replace(' ', '_')).constData());
    }
}

// The cursor stays where the pointer left it while a zoom or a pan moves the period under it:
// once the chart is drawn on the new period the values and the time are those of the new place.
TEST_F(GraphPointer, TheCursorsValuesFollowTheNewPlaceOnceAZoomOrPanIsDrawn)
{
    const auto timeUnderCursor = [&] { return graph->Graph->BottomAxis().CalcPosPoint(graph->CursorX); };
    // The time of line 0's sample under the cursor, as the graph writes it.
    const auto sampleTime = [&]() -> QString {
        for (int s = 0; s < graph->Graph->SeriesCount(); ++s)
            if (graph->Graph->Series(s) == Line(0)->Series.get()) {
                const int i = graph->FindSampleIndex(s, timeUnderCursor());
                if (i >= 0)
                    return rtl::DateTimeToStr(
                        UniversalToLocalTime(Line(0)->Series->XValues[static_cast<std::size_t>(i)]));
            }
        return {};
    };
    for (bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "zoom" : "pan");
        graph->SetPeriodRange(now - 2, now - 0.5);
        graph->PeriodChanged(false);
        PumpFor(30);
        const QPoint from = OnSeries();
        const QPoint to = from + QPoint(zoom ? 40 : 100, zoom ? 10 : 0);
        // The time under the place where the cursor will stay, before the period moves.
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
        const double before = graph->Sync.CursorTime;
        if (zoom) {
            Drag(from, to);
        } else {
            Send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
            Send(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
            Send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
        }
        ASSERT_EQ(graph->CursorX, to.x());
        graph->Graph->repaint();
        EXPECT_GT(std::abs(timeUnderCursor() - before), 1e-6) << "the period under the cursor moved";
        EXPECT_NEAR(graph->Sync.CursorTime, timeUnderCursor(), 1e-9);
        EXPECT_EQ(graph->labSampleDateTime->text(), sampleTime());
        EXPECT_TRUE(Line(0)->LastValueValid);
        Send(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    }
}

TEST_F(GraphPointer, AZoomUpToNowFollowsThePresent)
{
    graph->SetPeriodRange(now - 2, now + 0.5);
    graph->PeriodChanged(false);
    const QRect plot = graph->Graph->ChartRect();
    graph->SeriesHit = true;
    const QPoint from = OnSeries();
    graph->MouseDownX = from.x();
    graph->MouseDownY = from.y();
    Send(QEvent::MouseButtonRelease, QPoint(plot.right(), from.y()), Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(graph->Graph->BottomAxis().Maximum(), now);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));
    EXPECT_FALSE(graph->btnMoveBigNext->isEnabled());
    EXPECT_TRUE(graph->btnMoveNext->isEnabled());
}

TEST_F(GraphPointer, UndoingAZoomEndsTheResolutionsPeriodAtTheZoomsDay)
{
    graph->cboResolution->setCurrentIndex(2); // days
    Info()->Resolution = 1;
    Info()->Amount = 7;
    graph->SetPeriodRange(now - 7, now);
    graph->PeriodChanged(false);
    const double yesterday = std::trunc(now) - 1;
    const auto& axis = graph->Graph->BottomAxis();
    graph->Graph->ZoomRect(QRect(QPoint(axis.CalcPosValue(yesterday + 10 * OneHour), 50),
                                 QPoint(axis.CalcPosValue(yesterday + 12 * OneHour), 80)));
    EXPECT_NEAR(Info()->PeriodStart, yesterday + 10 * OneHour, 0.01);
    // Dragged to the left over the plot, away from every line.
    const QRect plot = graph->Graph->ChartRect();
    Drag(QPoint(plot.center().x(), plot.top() + 1), QPoint(plot.center().x() - 40, plot.top() + 1));
    const double end = yesterday + 1 - 1.0 / 86400000;
    EXPECT_NEAR(Info()->PeriodEnd, end, 1e-8);
    EXPECT_NEAR(Info()->PeriodStart, end - 7, 1e-8);
}

TEST_F(GraphPointer, APanMovesThePeriodAndSwallowsTheNextContextMenuOnly)
{
    graph->SetPeriodRange(now - 2, now - 1);
    graph->PeriodChanged(false);
    const QPoint middle = graph->Graph->ChartRect().center();
    Send(QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, middle + QPoint(100, 0), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, middle + QPoint(100, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_LT(Info()->PeriodEnd, now - 1);
    EXPECT_NEAR(Info()->PeriodEnd - Info()->PeriodStart, 1, 1e-9);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::RequestTimer));

    for (bool opens : {false, true}) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, middle, graph->Graph->mapToGlobal(middle));
        QApplication::sendEvent(graph->Graph, &menu);
        EXPECT_EQ(graph->PopupMenu2->isVisible(), opens);
    }
    graph->PopupMenu2->close();
}

// Here the window system asks for the menu right after the press: the chart answers at the
// release, so a right drag pans and a right click still opens the menu.
TEST_F(GraphPointer, AContextRequestAtThePressWaitsForTheReleaseSoARightDragPans)
{
    graph->SetPeriodRange(now - 2, now - 1);
    graph->PeriodChanged(false);
    const QPoint middle = graph->Graph->ChartRect().center();
    auto request = [&] {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, middle, graph->Graph->mapToGlobal(middle));
        QApplication::sendEvent(graph->Graph, &menu);
    };
    Send(QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
    request();
    EXPECT_FALSE(graph->PopupMenu2->isVisible());
    Send(QEvent::MouseMove, middle + QPoint(100, 0), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, middle + QPoint(100, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_LT(Info()->PeriodEnd, now - 1);
    EXPECT_FALSE(graph->PopupMenu2->isVisible());

    Send(QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
    request();
    Send(QEvent::MouseButtonRelease, middle, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(graph->PopupMenu2->isVisible());
    graph->PopupMenu2->close();
}

TEST_F(GraphPointer, TheCursorFollowsThePointerInEveryGraphOfTheConnectionWithoutRedrawingSeries)
{
    TfrmGraph other(&panel);
    SendGraphForm(other);
    ASSERT_TRUE(PumpUntil([&] {
        return other.ViewInfo()->LineCount() == 4 && other.ViewInfo()->LineAt(0)->Series;
    }, 5000));
    other.Sync.FormID = 0; // another form: cursors are followed all the same
    graph->SetPeriodRange(now - 2, now);
    graph->PeriodChanged(false);
    PumpFor(50);
    // The legend has taken its height: the chart keeps its size from here on.
    ASSERT_TRUE(PumpUntil([&] { return !graph->TimerRunning(TfrmGraph::LegendTimer); }));
    // The period's request empties the series and its answer fills them again, late on a loaded
    // machine: the pointer waits for the answer, or it would find no series under it.
    ASSERT_TRUE(PumpUntil([&] {
        if (graph->TimerRunning(TfrmGraph::RequestTimer))
            return false;
        for (int i = 0; i < Info()->LineCount(); ++i)
            if (!Line(i)->Series || Line(i)->Series->Count() < 200)
                return false;
        return true;
    })) << "the period's series";
    // Their arrival draws the chart whole: the pointer is moved only once the drawing has settled.
    for (int round = 0; round < 30; ++round) {
        const int before = graph->Graph->FullDraws();
        PumpFor(300);
        if (graph->Graph->FullDraws() == before)
            break;
    }

    const int draws = graph->Graph->FullDraws();
    const QPoint point = OnSeries();
    Send(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
    PumpFor(30);
    EXPECT_EQ(graph->CursorX, point.x());
    EXPECT_NEAR(graph->Sync.CursorTime, graph->Graph->BottomAxis().CalcPosPoint(point.x()), 1e-9);
    EXPECT_TRUE(Line(0)->LastValueValid);
    EXPECT_FALSE(graph->labSampleDateTime->text().isEmpty());
    EXPECT_NE(other.CursorX, -1);
    Send(QEvent::MouseMove, point + QPoint(3, 0), Qt::NoButton, Qt::NoButton);
    PumpFor(30);
    EXPECT_EQ(graph->Graph->FullDraws(), draws);
    // The cursor is an XOR column over the picture.
    const QImage withCursor = graph->Graph->grab().toImage();
    EXPECT_NE(withCursor.pixel(point.x() + 3, graph->Graph->ChartRect().top() + 2),
              withCursor.pixel(point.x() + 5, graph->Graph->ChartRect().top() + 2))
        << "cursor at " << graph->CursorX << " for the pointer at " << point.x() + 3 << ", chart from "
        << graph->Graph->ChartRect().left() << " to " << graph->Graph->ChartRect().right() << ", drawn "
        << graph->Graph->FullDraws() - draws << " times more";

    // Off the plot the cursor time is 0 and the other graph takes its line away.
    Send(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(graph->Sync.CursorTime, 0.0);
    EXPECT_EQ(other.CursorX, -1);
}

TEST_F(GraphPointer, BottomLabelsStayWholeInsideTheChart)
{
    chart::TChart* chart = graph->Graph;
    const QFontMetrics metrics(chart->font());
    for (int width : {300, 457, 640, 800, 1033}) {
        for (double span : {0.1, 1.0, 2.5, 7.0, 31.0}) {
            chart->BottomAxis().SetMinMax(now - span, now);
            const QRect target(0, 0, width, 300);
            chart->Layout(target);
            for (double v : chart->BottomAxis().TickValues()) {
                const int x = chart->BottomAxis().CalcPosValue(v);
                for (const QString& line : chart->BottomAxis().LabelText(v).split(QLatin1Char('\n'))) {
                    const int w = metrics.horizontalAdvance(line);
                    EXPECT_GE(x - w / 2, 0) << chart->ChartRect().left() << "," << chart->ChartRect().right() << " " << width << " " << span << " " << line.toStdString();
                    EXPECT_LE(x - w / 2 + w, width) << width << " " << span << " " << line.toStdString();
                }
            }
        }
    }
}

} // namespace

namespace {

class AxisLabels : public GraphPointer {
protected:
    void TearDown() override
    {
        rtl::DefaultFormatSettings() = saved;
        GraphPointer::TearDown();
    }
    rtl::FormatSettings saved = rtl::DefaultFormatSettings();
};

TEST_F(AxisLabels, TheBottomAxisShowsLocalDateAndTimeWithoutMonthNamesOrMarkers)
{
    struct Case {
        const char* ShortDate;
        char Separator;
        const char* ShortTime;
        const char* Want;
    };
    const Case cases[] = {
        {"dd-mm-yyyy", '-', "hh:nn", "15-3-2022 22:30"},
        {"dd-mmm-yyyy", '-', "hh:nn", "15-3-2022 22:30"},
        {"dd-mm-yyyy", '-', "h:nn AMPM", "15-3-2022 10:30"},
        // A month name between blanks (the C locale): the number that replaces it is not
        // left between blanks.
        {"d mmm yyyy", '/', "hh:nn:ss", "15/3/2022 22:30:00"},
    };
    const double value = rtl::EncodeDate(2022, 3, 15) + 22.5 * OneHour;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ShortDate + std::string(" ") + c.ShortTime);
        rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
        fs.DateSeparator = QLatin1Char(c.Separator);
        fs.ShortDateFormat = QString::fromLatin1(c.ShortDate);
        fs.ShortTimeFormat = QString::fromLatin1(c.ShortTime);
        EXPECT_EQ(graph->Graph->BottomAxis().LabelText(value).toStdString(), c.Want);
    }
}

TEST_F(AxisLabels, ABinaryAxisNamesTheBitOfEachLevel)
{
    TGraphItem* line = Line(0);
    TDefParameter* display = line->DisplayParameter;
    const auto typedefWas = display->Typedef;
    const auto enumWas = display->FK_EnumID;
    display->Typedef = 0x0600;
    display->FK_EnumID = 0;
    chart::TChartAxis* axis = line->Series->CustomVertAxis;
    ASSERT_NE(axis, nullptr);
    struct Case {
        std::int32_t Mask;
        double Value;
        QString Want;
    };
    // A label of 8 characters or more breaks once near its middle, and from then on the axis
    // keeps the words of shorter labels together.
    const QChar nb(0x00A0);
    const Case cases[] = {
        {0, 2, QStringLiteral("bit 3")},
        {0x4, 2, QStringLiteral("bit") + nb + QStringLiteral("327\n71")},
        {0x4, 0, QStringLiteral("bit") + nb + QStringLiteral("1")},
        {-1, 40, QStringLiteral("bit") + nb + QStringLiteral("41")},
    };
    for (const Case& c : cases) {
        line->Series->BitXorMask = c.Mask;
        EXPECT_EQ(axis->LabelText(c.Value), c.Want) << c.Mask << " " << c.Value;
    }
    display->Typedef = typedefWas;
    display->FK_EnumID = enumWas;
}

TEST(AxisLabelSpaces, LongLabelsBreakAtOneSpaceNearTheirMiddle)
{
    const QChar nb(0x00A0);
    struct Case {
        QString Text, Want;
    };
    const Case cases[] = {
        {QStringLiteral("1234,5 kWh"), QStringLiteral("1234,5 kWh")},
        {QStringLiteral("12,5 m3/h x"), QStringLiteral("12,5") + nb + QStringLiteral("m3 /h") + nb + QStringLiteral("x")},
        {QStringLiteral("123456789012345678 %"), QStringLiteral("1234567 890123456")},
        {QStringLiteral("12 34 56 78"), QStringLiteral("12") + nb + QStringLiteral("34 56") + nb + QStringLiteral("78")},
    };
    for (const Case& c : cases) {
        chart::TChartAxis axis(nullptr, false);
        QString text = c.Text;
        TfrmGraph::SpaceLongLabel(&axis, text);
        EXPECT_EQ(text, c.Want) << c.Text.toStdString();
        EXPECT_TRUE(axis.LabelsMultiLine);
    }
    // Once the axis breaks its labels, a short one does not break: its spaces hold.
    chart::TChartAxis axis(nullptr, false);
    axis.LabelsMultiLine = true;
    QString text = QStringLiteral("1 2 C");
    TfrmGraph::SpaceLongLabel(&axis, text);
    EXPECT_EQ(text, QStringLiteral("1") + nb + QStringLiteral("2") + nb + QStringLiteral("C"));
}

} // namespace

namespace {

TEST_F(GraphPointer, TheTimerShowsTheAgeOfTheDataAndTheClockOfTheSelectedLinesTerminal)
{
    // The age counts by the tick: the calendar set forward an hour, as summer time begins, adds none.
    sys::TestClock ticks;
    Info()->LastUpdate = sys::GetTickCount() - 90000;
    now += OneHour;
    Info()->CurrentLineID = 0;
    graph->Timer1Timer();
    EXPECT_EQ(graph->labAge->text(), rtl::TimeToStr(90.0 / 86400));
    EXPECT_EQ(graph->Label2->text(), QStringLiteral("-"));

    Info()->CurrentLineID = Line(0)->RecordID();
    graph->Timer1Timer();
    EXPECT_NE(graph->Label2->text(), QStringLiteral("-"));

    TfrmGraph unbound(&panel);
    unbound.labAge->setText(QStringLiteral("x"));
    unbound.Timer1Timer();
    EXPECT_TRUE(unbound.labAge->text().isEmpty());
}

} // namespace

namespace {

TEST_F(GraphPointer, TheBarReportsThePointerToTheHostAsTheChartDoes)
{
    const int moves = panel.Count(sys::WM_APP + 511);
    const int clicks = panel.Count(sys::WM_APP + 514);
    for (QWidget* target : {static_cast<QWidget*>(graph->pnlGraph), static_cast<QWidget*>(graph->udAmount)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), target->mapToGlobal(QPointF(3, 4)), Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(graph->MouseDownX, 3);
        EXPECT_EQ(graph->MouseDownY, 4);
    }
    // A label's events reach the bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), graph->labAge->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph->labAge, &move);
    EXPECT_EQ(panel.Count(sys::WM_APP + 511), moves + 3);
    EXPECT_EQ(panel.Count(sys::WM_APP + 514), clicks + 2);
}

} // namespace

namespace {

// A line shown in a view unit of its own, on an axis whose ticks lie closer than the unit's one
// decimal: every label takes the decimals of the step, so that no two read alike.
TEST_F(AxisLabels, ValueLabelsTakeTheDecimalsTheirStepNeeds)
{
    TGraphItem* line = Line(0);
    TDefParameter* display = line->DisplayParameter;
    chart::TChartAxis* axis = line->Series->CustomVertAxis;
    ASSERT_NE(axis, nullptr);
    // The parameter's reference keeps the unit, and frees it when it lets go.
    auto* unit = new TDefUnit;
    unit->Format = QStringLiteral("0.0");
    display->SetViewUnit(unit);
    ASSERT_NE(display->GetViewUnit(), display->SystemUnit);
    struct Case {
        double low, high;
    } cases[] = {{17.0, 17.2}, {17.0, 18.0}, {-0.01, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        axis->SetMinMax(c.low, c.high);
        const std::vector<double> ticks = axis->TickValues();
        ASSERT_GE(ticks.size(), 3u);
        QStringList labels;
        for (double t : ticks)
            labels << axis->LabelText(t);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
    }
    display->SetViewUnit(nullptr);
}

} // namespace
