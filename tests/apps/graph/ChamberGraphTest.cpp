// A chamber's graph against the demo installation: series ids, answers merged into the series
// asked for only, reference series resolved segment by segment, live values, the share of the
// height, and pictures of lines, steps, ramps, gaps, bands and planned values.
#include "ChamberGraphFixture.h"
#include "tests/apps/RecordingPainter.h"

#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"
#include "AppFixtures.h"
#include "app/core/EventChannels.h"
#include "app/core/ViewRegistry.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAppGraphViewer.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "client/ServerHandlerParameters.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelOnOffSlider.h"
#include "controls/GridVariants.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaReply.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSet>

#include <random>
#include <tuple>

using bkv::parvalue::TParValue3;

TEST_F(ChamberGraph, SeriesIdsAndTheAnswersOfTheirLatestWindow)
{
    EXPECT_NEAR(graph->TimeAxis->WindowEnd - NowUniversal(), 4.0 / 24, 1e-3);
    EXPECT_NEAR(graph->TimeAxis->WindowEnd - graph->TimeAxis->WindowStart, 1 + 10.0 / 24, 1e-6);
    auto [temperature, axis] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->Id, 201);
    auto [humidity, shared] = graph->AddSeries(1, Chamber, 1, 3, 0xFF0000, 0x02, 0, axis);
    ASSERT_NE(humidity, nullptr);
    EXPECT_EQ(humidity->Id, 203);
    EXPECT_EQ(shared, axis);
    EXPECT_EQ(graph->OwnedAxes.size(), 1u);
    EXPECT_EQ(graph->AddSeries(1, Chamber, 1, 999, 0, 0x02, 0, nullptr).first, nullptr);
    EXPECT_EQ(graph->AddSeries(1, Chamber, 7, 1, 0, 0x02, 0, nullptr).first, nullptr);
    ASSERT_TRUE(Loaded(temperature));
    ASSERT_TRUE(Loaded(humidity));
    EXPECT_GT(temperature->Samples.size(), 300u) << "30 hours in five-minute steps";
    EXPECT_TRUE(graph->Area->SelectedSerie == temperature || graph->Area->SelectedSerie == humidity);
    EXPECT_TRUE(temperature->Axis->Valid);
    EXPECT_GE(temperature->Axis->TickCount, 2);

    // After local numbers 1 and 7 the next series gets 9.
    humidity->Id = 207;
    auto [third, thirdAxis] = graph->AddSeries(1, Chamber, 1, 20, 0x00FF00, 0x00, 0, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Id, 209);
    EXPECT_FALSE(graph->IsSerieVisible(2)) << "option bit 1 clear: switched off, nothing asked";
    humidity->Id = 203;

    // A late answer for the earlier window merges nothing; the latest one does.
    const std::size_t before = temperature->Samples.size();
    const std::uint32_t oldTag = app->SeriesRequests.front().Tag;
    server.ClearReceived();
    graph->RequestSerieValues(temperature, graph->TimeAxis->WindowEnd, graph->TimeAxis->WindowStart);
    EXPECT_TRUE(temperature->Samples.empty());
    auto late = std::make_unique<TSeriesAnswerItemCrt>();
    late->Tag = oldTag;
    late->GroupDefID = Chamber;
    late->Samples = {Number(1000, 99)};
    graph->OnSerieAnswer(std::move(late));
    EXPECT_TRUE(temperature->Samples.empty());
    // The window is taken anew from the clock: a five-minute step may have passed meanwhile.
    TScadaSerie* const taken = temperature;
    ASSERT_TRUE(PumpUntil([&] { return taken->Samples.size() + 1 >= before; }, 3000)) << taken->Samples.size();
    EXPECT_LE(temperature->Samples.size(), before + 1);

    // Cleared: the requests go and a late answer lands nowhere.
    const std::uint32_t lastTag = app->SeriesRequests.front().Tag;
    graph->ClearSeries();
    EXPECT_TRUE(graph->Series.empty());
    EXPECT_EQ(graph->Legend->RowCount(), 1);
    EXPECT_EQ(graph->SetSerieSwitch(0, true), 0) << "no switch is left";
    EXPECT_TRUE(graph->LegendRows.empty());
    EXPECT_TRUE(app->SeriesRequests.empty());
    auto orphan = std::make_unique<TSeriesAnswerItemCrt>();
    orphan->Tag = lastTag;
    graph->OnSerieAnswer(std::move(orphan));
    auto [again, againAxis] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    EXPECT_EQ(again->Id, 201) << "the same id after clearing, in a new generation";
    EXPECT_NE(graph->Series.front(), nullptr);
}

TEST_F(ChamberGraph, ReferenceSeriesAsksTheReferredGroupPerSegment)
{
    auto [linked, axis] = graph->AddSeries(1, Chamber, 1, 21, 0x008000, 0x02, 0, nullptr);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->RefGroupDefID, static_cast<std::int32_t>(Lighting));
    linked->RefDefinition = session->ParametersClient->FindGroupByDefinition(1, Lighting, 1)->GetDefParameter(1);
    EXPECT_EQ(linked->SetReferenceParID(1), 13);
    // The reference values (all 1), as the server logs them, give one segment: the light level
    // of lighting 1 over the window.
    server.ClearReceived();
    ASSERT_EQ(app->SeriesRequests.size(), 1u);
    auto references = std::make_unique<TSeriesAnswerItemCrt>();
    references->Tag = app->SeriesRequests.front().Tag;
    references->GroupDefID = Chamber;
    const ParStamp from = DateTimeToSeconds2000(graph->TimeAxis->WindowStart);
    references->Samples = {Number(from + 600, 1), Number(from + 1200, 1), Number(from + 1800, 1)};
    graph->OnSerieAnswer(std::move(references));
    EXPECT_TRUE(linked->Samples.empty()) << "reference numbers are not shown";
    ASSERT_TRUE(Loaded(linked));
    const auto segments = [&] {
        std::vector<fake::Frame> found;
        for (const fake::Frame& f : Requests())
            if (GetU32(reinterpret_cast<const std::uint8_t*>(f.payload.constData()) + 34) == 1)
                found.push_back(f);
        return found;
    };
    ASSERT_TRUE(PumpUntil([&] { return segments().size() == 1; }, 3000));
    PumpFor(300);
    const std::vector<fake::Frame> sent = segments();
    ASSERT_EQ(sent.size(), 1u) << "segment answers are not segmented again";
    const auto* segment = reinterpret_cast<const std::uint8_t*>(sent[0].payload.constData());
    EXPECT_EQ(GetU32(segment + 30), session->ParametersClient->FindGroupByDefinition(1, Lighting, 1)->GroupID());
    EXPECT_EQ(GetU32(segment + 34), 1u);
    EXPECT_DOUBLE_EQ(GetF64(segment + 10), graph->TimeAxis->WindowStart);
    EXPECT_GT(linked->Samples.size(), 300u);
    EXPECT_GE(TParValue3::as_double(&linked->Maximum), 10) << "light levels, not reference numbers";
    QString caption;
    linked->GetCaption(caption);
    EXPECT_EQ(caption, QStringLiteral("Light level"));
}

// Samples go by whole seconds: a live value placed in the second of the line's last sample adds
// nothing, so a test of live values waits until the graph's present is a second past it.
static ::testing::AssertionResult PresentPastTheLastSample(TScadaAppGraph& graph, const TScadaSerie& serie)
{
    if (PumpUntil([&] { return DateTimeToSeconds2000(graph.TimeAxis->Present()) > serie.Samples.back().stamp; }, 3000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the graph's present to pass the last sample's second";
}

TEST_F(ChamberGraph, LiveValuesAreAppendedOncePerNewerStamp)
{
    auto [temperature, axis] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    ASSERT_TRUE(Loaded(temperature));
    const std::size_t loaded = temperature->Samples.size();
    graph->AppendLiveValues(2);
    EXPECT_EQ(temperature->Samples.size(), loaded) << "another terminal";
    // A pushed value of the chamber's temperature, stored as the session stores it: stamped with
    // its local receive time, which in the hour the clock repeats reads as an hour earlier too.
    TImplScadaGroupItem* group = FindTerminalGroup(app.get(), session.get(), 1, 1, Chamber);
    ASSERT_TRUE(PresentPastTheLastSample(*graph, *temperature));
    TParValue3 pushed{};
    TParValue3::create_numeric(22, 0, 0, &pushed, 1.0, 23.5);
    StoreParValue(*group->Values, 1, pushed, // newer than any logged sample
                  {CurrentDateTime() + 5.0 / 86400, CurrentUniversalDateTime() + 5.0 / 86400, NextReceiveOrder()});
    graph->AppendLiveValues(1);
    EXPECT_EQ(temperature->Samples.size(), loaded + 1);
    graph->AppendLiveValues(1);
    EXPECT_EQ(temperature->Samples.size(), loaded + 1) << "the same stamp again";

    // A window ending in the past takes no live values; one reaching ahead slides by more than a
    // minute to keep its distance to now.
    const double now = NowUniversal();
    graph->SetTimeWindow(now - 1, now - 0.5);
    temperature->LastSampleTime = temperature->LastReceivedTime = 0;
    graph->AppendLiveValues(1);
    EXPECT_EQ(temperature->Samples.size(), loaded + 1);
    ASSERT_TRUE(PresentPastTheLastSample(*graph, *temperature));
    graph->SetTimeWindow(now - 1, now + 0.1);
    graph->TimeAxis->EndOffset = 0.1 + 5.0 / 1440; // set five minutes ago
    graph->TimeAxis->RangeSetTick -= 5 * 60 * 1000;
    StoreParValue(*group->Values, 1, pushed, // at the present
                  {CurrentDateTime() + 5.0 / 86400, CurrentUniversalDateTime() + 5.0 / 86400, NextReceiveOrder()});
    graph->AppendLiveValues(1);
    EXPECT_NEAR((graph->TimeAxis->WindowEnd - now) * 1440, 144 + 5, 0.1);
}

// Values stamped by a station clock set back an hour or ahead ten minutes: each new one goes on,
// after the last sample and never past the present.
TEST_F(ChamberGraph, LiveValuesGoOnAtThePresentWhenTheStationsClockIsSetBackOrAhead)
{
    auto [temperature, axis] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    ASSERT_TRUE(Loaded(temperature));
    TImplScadaGroupItem* group = FindTerminalGroup(app.get(), session.get(), 1, 1, Chamber);
    for (const double step : {-1.0 / 24, 10.0 / 1440}) {
        SCOPED_TRACE(step);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(PresentPastTheLastSample(*graph, *temperature));
            const std::size_t before = temperature->Samples.size();
            const ParStamp last = temperature->Samples.back().stamp;
            TParValue3 pushed{};
            TParValue3::create_numeric(22, 0, 0, &pushed, 1.0, 23.5 + k);
            StoreParValue(*group->Values, 1, pushed,
                          {CurrentDateTime() + step, CurrentUniversalDateTime() + step, NextReceiveOrder()});
            graph->AppendLiveValues(1);
            ASSERT_EQ(temperature->Samples.size(), before + 1) << "value " << k;
            EXPECT_GT(temperature->Samples.back().stamp, last);
            EXPECT_LE(temperature->Samples.back().stamp, DateTimeToSeconds2000(NowUniversal()) + 1);
            PumpFor(1100); // the next value a second later: samples go by whole seconds
        }
    }
}

// An axis over a narrow range: the labels take the decimals of their step, also those of a
// parameter the definitions give fewer decimals or whole numbers, so that no two read alike.
TEST_F(ChamberGraph, ValueAxisLabelsTakeTheDecimalsOfTheirStep)
{
    struct Case {
        const char* what;
        std::uint32_t definition, parID;
        double low, high;
        QString first; // the lowest label
    } cases[] = {
        {"the chamber's temperature, in hundredths shown with one decimal", Chamber, 1, 17.0, 17.2, "17.00"},
        {"the light level, in whole percents", Lighting, 1, 17, 18, "17.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graph->ClearSeries();
        auto [serie, axis] = graph->AddSeries(1, c.definition, 1, c.parID, 0x0000FF, 0x03, 0, nullptr);
        ASSERT_NE(serie, nullptr);
        ASSERT_TRUE(Loaded(serie));
        const ParStamp start = DateTimeToSeconds2000(graph->TimeAxis->WindowStart);
        serie->Samples = {Number(start + 60, c.low), Number(start + 120, c.high)};
        graph->UpdateValueAxes();
        ASSERT_GE(axis->TickCount, 5);
        RecordingDevice device;
        {
            QPainter painter(&device);
            graph->PaintTo(painter, ui::Region(QRect(0, 0, 1000, 560)));
        }
        // The labels of the left axis strip, lowest first: numbers, not the unit.
        std::vector<std::pair<double, QString>> labels;
        for (const RecordingEngine::Text& t : device.engine.texts)
            if (t.at.x() < TScadaAppGraph::AxisStripWidth && !t.text.isEmpty() &&
                (t.text[0].isDigit() || t.text[0] == QLatin1Char('-')))
                labels.emplace_back(-t.at.y(), t.text);
        std::sort(labels.begin(), labels.end());
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(axis->TickCount));
        QStringList texts;
        for (const auto& label : labels)
            texts << label.second;
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(' ').toStdString();
        EXPECT_EQ(texts.front(), c.first) << texts.join(' ').toStdString();
    }
}

TEST_F(ChamberGraph, LegendRowsSwitchesAndTheSelectedSerie)
{
    auto [temperature, own] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    auto [humidity, other] = graph->AddSeries(1, Chamber, 1, 3, 0xFF0000, 0x02, 0, nullptr);
    auto [third, thirdAxis] = graph->AddSeries(1, Chamber, 1, 20, 0x00FF00, 0x00, 0, nullptr);
    ASSERT_TRUE(temperature && humidity && third);
    EXPECT_EQ(graph->Area->SelectedSerie, humidity) << "a visible series on another axis takes the selection";
    EXPECT_EQ(graph->Legend->RowCount(), 4);
    ASSERT_EQ(graph->Legend->GetControlCount(), 3);
    const auto* second = graph->SwitchOf(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTop(), 31 + 38);
    EXPECT_EQ(second->OnColor, 0xFF0000u);
    EXPECT_FALSE(graph->SwitchOf(2)->Checked);
    ASSERT_TRUE(Loaded(temperature));

    // Value columns: the statistics of a visible series, nothing for a switched-off one.
    const auto cell = [&](int column, int row) {
        QString text;
        rtl::TColor gradient = 0;
        graph->LegendGetText(nullptr, graph->Legend->Columns().GetItem(column), graph->LegendRows[row - 1], text,
                             gradient);
        return text;
    };
    EXPECT_FALSE(cell(2, 1).isEmpty());
    EXPECT_TRUE(cell(2, 3).isEmpty());
    EXPECT_TRUE(cell(0, 1).isEmpty()) << "the caption column is drawn";

    // Space flips the switch of the current row; the series is asked for then.
    graph->Legend->Row = 3;
    QChar space(' ');
    graph->LegendKeyPress(nullptr, space);
    EXPECT_TRUE(third->Visible);
    EXPECT_EQ(graph->Area->SelectedSerie, third);
    ASSERT_TRUE(Loaded(third));
    // Switching off the selected series hands the selection to the first visible one on its side.
    EXPECT_EQ(graph->SetSerieSwitch(2, false), 3);
    EXPECT_EQ(graph->Area->SelectedSerie, temperature);
    EXPECT_EQ(graph->Area->LeftAxisSerie, temperature);
    graph->SetSerieVisible(temperature, false);
    EXPECT_FALSE(graph->SwitchOf(0)->Checked) << "the switch follows";
    EXPECT_EQ(graph->Area->SelectedSerie, humidity);
    graph->ShowGroupSeries(Chamber, 0);
    EXPECT_TRUE(graph->IsSerieVisible(0) && graph->IsSerieVisible(1) && graph->IsSerieVisible(2));
    EXPECT_EQ(graph->Area->SelectedSerie, humidity) << "the selection stays where it was";

    // Folding the legend hides the switches; unfolding shows them.
    graph->ToggleLegend();
    EXPECT_EQ(graph->Legend->RowCount(), 1);
    EXPECT_FALSE(graph->SwitchOf(0)->Visible);
    graph->ToggleLegend();
    EXPECT_EQ(graph->Legend->RowCount(), 4);
    EXPECT_TRUE(graph->SwitchOf(2)->Visible);

    // "Automatic Y-axis" only for an axis with a typed range; it drops that range.
    const auto automatic = [&] {
        for (QAction* item : graph->LegendMenu->actions())
            if (item->property("Tag").toInt() == 2217)
                return item;
        return static_cast<QAction*>(nullptr);
    };
    graph->Legend->PopupCell = {0, 1};
    graph->LegendMenuPopup();
    EXPECT_FALSE(automatic()->isVisible());
    own->ManualRange = 1;
    graph->LegendMenuPopup();
    EXPECT_TRUE(automatic()->isVisible());
    automatic()->trigger();
    EXPECT_FALSE(own->ManualRange);
}

TEST_F(ChamberGraph, ALostLinkGreysTheValueUnderThePointerUntilTheSessionIsReadyAgain)
{
    auto [temperature, axis] = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr);
    ASSERT_TRUE(temperature);
    // The text colour the legend draws a cell of the series' row in.
    const auto ink = [&](int column) {
        QImage surface(8, 8, QImage::Format_RGB32);
        QPainter g(&surface);
        rtl::TRect rect{0, 0, 8, 8};
        QColor brush(Qt::black);
        bool defaultDraw = true;
        graph->LegendDrawCell(g, graph->Legend->Columns().GetItem(column), graph->LegendRows[0], rect, brush,
                              defaultDraw);
        return brush;
    };
    const QColor grey(0x80, 0x80, 0x80);
    const auto server = static_cast<std::uint32_t>(session->ServerID());
    EXPECT_EQ(ink(1), QColor(Qt::black));
    NotifyEvent(server, 2, 3, 0);
    EXPECT_EQ(ink(1), grey);
    // The statistics of the period shown stay as they are.
    EXPECT_EQ(ink(2), QColor(Qt::black));
    NotifyEvent(server + 1, 2, 2, 0);
    EXPECT_EQ(ink(1), grey) << "another server's session says nothing of this one";
    NotifyEvent(server, 2, 2, 0);
    EXPECT_EQ(ink(1), QColor(Qt::black));
}

TEST(ChamberGraphLayout, HeightIsSharedBetweenGraphAndLegend)
{
    EXPECT_EQ(TScadaAppGraph::LayoutRows(600, true, 30, 1), std::make_pair(500, 31));
    EXPECT_EQ(TScadaAppGraph::LayoutRows(300, false, 30, 10), std::make_pair(126, 150));
    // The same on a graph: 300 pixels high with ten legend rows.
    BrakvelControls::TBrakvelControl root;
    root.SetBounds(rtl::TRect{0, 0, 900, 300});
    auto* graph = new TScadaAppGraph(&root, 1, nullptr);
    graph->SetBounds(rtl::TRect{0, 0, 900, 300});
    graph->Legend->SetRowCount(10);
    graph->LayoutRows();
    EXPECT_EQ(graph->GraphRow->GetHeight(), 126);
    EXPECT_EQ(graph->LegendRow->GetHeight(), 150);
    delete graph;
}

namespace {

// Series drawn without a server: samples, bands and planned values by hand.
class GraphPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateSharedFonts();
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("UTC")));
        now = NowUniversal();
        root.SetBounds(rtl::TRect{0, 0, 900, 400});
        graph = new TScadaAppGraph(&root, 1, nullptr);
        graph->SetBounds(rtl::TRect{0, 0, 900, 400});
        graph->SetTimeWindow(now - 0.25, now + 0.125);
        start = graph->TimeAxis->WindowStart;
    }
    void TearDown() override
    {
        delete graph;
        UseSystemTimeZone();
        FreeSharedFonts();
    }
    TScadaSerie* Add(std::uint32_t color, bool solid, const TDefParameter* definition)
    {
        auto* s = new TScadaSerie(nullptr, 101 + 2 * int(graph->Series.size()), 1, 462, 1, 1, color, solid, false, nullptr);
        s->BindDefinition(definition);
        s->Loaded = 1;
        graph->Series.push_back(s);
        graph->OwnedAxes.push_back(s->Axis);
        return s;
    }
    // Stamp of a minute after the window's start.
    ParStamp At(double minutes) const { return DateTimeToSeconds2000(start + minutes / 1440); }

    double now = 0, start = 0;
    BrakvelControls::TBrakvelControl root;
    TScadaAppGraph* graph = nullptr;
};

} // namespace

TEST_F(GraphPictures, LinesStepsRampsGapsBandsAndPlannedValues)
{
    TDefParameter held;
    held.DefUserMin = 0;
    held.DefUserMax = 100;
    // A solid staircase with a gap, carried flat to now.
    TScadaSerie* steps = Add(0x0000FF, true, &held);
    for (int i = 0; i < 12; ++i)
        steps->Samples.push_back(Number(At(i * 30), i == 6 ? NAN : 20 + (i % 3) * 10));
    steps->Samples[6] = Number(At(180), 0);
    TParValue3::set_nan(&steps->Samples[6], 1, At(180), &steps->Samples[6]);
    // A dashed interpolated line: held, then ramped over the last spacing, with a band.
    TDefParameter interpolated;
    interpolated.Options = 2;
    interpolated.DefUserMin = 0;
    interpolated.DefUserMax = 100;
    interpolated.Format = QStringLiteral("0");
    TScadaSerie* ramp = Add(0x008000, false, &interpolated);
    ramp->SampleSpacing = 10.0 / 1440;
    for (int i = 0; i < 12; ++i) {
        const double x = 60 + 15 * (i % 2);
        ramp->Samples.push_back(Number(At(i * 30), x));
        ramp->Bands.push_back({Number(At(i * 30), x - 5), Number(At(i * 30), x + 5)});
    }
    // Planned values after now, joined to the line by a dotted vertical.
    const double nowMinutes = (now - start) * 1440;
    steps->PlannedValues = {Number(At(nowMinutes - 30), 40), Number(At(nowMinutes + 60), 70),
                            Number(At(nowMinutes + 120), 30)};
    // A value far above its axis' range is drawn 20 pixels above the plot.
    graph->SelectSerie(steps);
    graph->UpdateValueAxes();
    EXPECT_EQ(steps->Axis->TickCount, ramp->Axis->TickCount);

    const QImage picture = Grab(root, 900, 400);
    SavePicture(picture, "chamber-graph");
    const int plotTop = TScadaAppGraph::GapHeight * 2;
    const TAppGraphArea& area = *graph->Area;
    // The selected series' value grid reaches over the whole width.
    const std::int32_t y = TAppGraphArea::GridValueToPixel(steps->Axis->ShownLow + steps->Axis->Step, *steps->Axis);
    int dots = 0;
    for (int x = 0; x < area.GetWidth(); ++x)
        dots += qGray(picture.pixel(60 + x, plotTop + y)) < 128;
    EXPECT_GT(dots, area.GetWidth() / 8);
    // The staircase is red (a TColor: red in the low byte), the band a pale green.
    bool red = false, pale = false;
    for (int x = 60; x < 60 + area.GetWidth(); ++x)
        for (int yy = plotTop; yy < plotTop + area.GetHeight(); ++yy) {
            const QColor c = picture.pixelColor(x, yy);
            red = red || (c.red() > 200 && c.blue() < 60 && c.green() < 60);
            pale = pale || (c.green() > 200 && c.red() > 150 && c.red() < 250 && c.blue() > 150 && c.blue() < 250);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(pale);
    EXPECT_EQ(TAppGraphArea::ValueToPixel(Number(0, 1e6), *steps->Axis), -20);
    EXPECT_EQ(TAppGraphArea::ValueToPixel(Number(0, -1e6), *steps->Axis), steps->Axis->Height + 20);

    // A pointer move draws its line over the painted plot and sets the values under it.
    TAppGraphArea& plot = *graph->Area;
    plot.DoMouseMove(ui::TShiftState(), 250, 50);
    EXPECT_EQ(plot.PointerX, 250);
    EXPECT_FALSE(plot.BoxState.Contains(bsInvalid)) << "no series is painted again";
    EXPECT_TRUE(TParValue3::is_valid(&steps->PointerValue));
    const QImage pointed = Grab(root, 900, 400);
    SavePicture(pointed, "chamber-graph-pointer");
    EXPECT_LT(qGray(pointed.pixel(60 + 250, plotTop + 5)), 60);

    // The pointer value follows the held-then-ramped shape.
    TAppGraphArea::UpdatePointerValue(*ramp, start + 10.0 / 1440, graph->TimeAxis->Present());
    EXPECT_EQ(TParValue3::as_double(&ramp->PointerValue), 60) << "held";
    EXPECT_DOUBLE_EQ(ramp->SampleSpacing * 1440, 2) << "spacing is at most two minutes";
    TAppGraphArea::UpdatePointerValue(*ramp, start + 25.0 / 1440, graph->TimeAxis->Present());
    EXPECT_EQ(TParValue3::as_double(&ramp->PointerValue), 60) << "held until a spacing before the next";
    TAppGraphArea::UpdatePointerValue(*ramp, start + 29.0 / 1440, graph->TimeAxis->Present());
    EXPECT_NEAR(TParValue3::as_double(&ramp->PointerValue), 67.5, 0.2) << "halfway up the ramp";
    TAppGraphArea::UpdatePointerValue(*steps, start + 40.0 / 1440, graph->TimeAxis->Present());
    EXPECT_EQ(TParValue3::as_double(&steps->PointerValue), 30) << "a step holds";
}

TEST_F(GraphPictures, ATickBeforeTheWindowLeavesNoCutLabelAtTheAxisStart)
{
    // Six-hour ticks (UTC here); the window starts twenty minutes after the one at 06:00.
    const double tick = std::floor(now) + 6.0 / 24;
    const double from = tick + 20.0 / 1440;
    graph->SetTimeWindow(from, from + 1 + 10.0 / 24);
    TScadaAxisDateTime& axis = *graph->TimeAxis;
    ASSERT_DOUBLE_EQ(axis.TickStep * 24, 6);
    ASSERT_LT(axis.TimeToPixel(axis.FirstTick), 0);
    const int second = axis.TimeToPixel(axis.FirstTick + axis.TickStep);
    const rtl::TRect place = axis.GetAbsoluteRect();
    const QImage picture = Grab(root, 900, 400).copy(place.Left, place.Top, axis.GetWidth(), axis.GetHeight());
    SavePicture(picture, "chamber-time-axis");
    auto darkIn = [&](int left, int right) {
        int dark = 0;
        for (int x = std::max(left, 0); x < std::min(right, picture.width()); ++x)
            for (int y = 15; y < 55; ++y)
                dark += qGray(picture.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(darkIn(0, second - 50), 0) << "a label of the tick before the window";
    EXPECT_GT(darkIn(second - 50, second + 50), 20) << "the next tick's label";
}

// The plan runs between its points as its strategy does: under value mode 0 in a straight line
// from each value to the next, under the others each value held until the next point, on screen
// and under the pointer alike.
TEST_F(GraphPictures, ThePlannedLineRunsBetweenPointsAsItsStrategyDoes)
{
    TDefParameter held;
    held.DefUserMin = 0;
    held.DefUserMax = 100;
    TScadaSerie* s = Add(0x0000FF, true, &held);
    const double nowMinutes = (graph->TimeAxis->Present() - start) * 1440;
    s->Samples = {Number(At(0), 40), Number(At(nowMinutes - 30), 40)};
    s->PlannedValues = {Number(At(nowMinutes - 1), 40), Number(At(nowMinutes + 60), 70),
                        Number(At(nowMinutes + 120), 30)};
    struct Case {
        bool straight;
        double at30, at90; // the plan half an hour and an hour and a half after now
    } cases[] = {{false, 40, 70}, {true, 40 + 30.0 * 31 / 61, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.straight ? "straight" : "held");
        s->PlannedStraight = c.straight;
        graph->UpdateValueAxes();
        graph->Area->Invalidate();
        const double present = graph->TimeAxis->Present();
        const QImage picture = Grab(root, 900, 400);
        SavePicture(picture, c.straight ? "chamber-plan-straight" : "chamber-plan-held");
        const int plotTop = TScadaAppGraph::GapHeight * 2;
        // A red pixel of the plan near the value's height in the minutes' column.
        const auto drawnNear = [&](double minutes, double value) {
            const int x = 60 + graph->TimeAxis->TimeToPixel(present + minutes / 1440);
            const int y = plotTop + TAppGraphArea::ValueToPixel(Number(0, value), *s->Axis);
            for (int dx = -4; dx <= 4; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    const QColor p = picture.pixelColor(x + dx, y + dy);
                    if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                        return true;
                }
            return false;
        };
        for (const auto& [minutes, value, other] : {std::tuple{30.0, c.at30, c.straight ? 40.0 : 55.25},
                                                    std::tuple{90.0, c.at90, c.straight ? 70.0 : 50.0}}) {
            EXPECT_TRUE(drawnNear(minutes, value)) << "at +" << minutes << " min: " << value;
            EXPECT_FALSE(drawnNear(minutes, other)) << "at +" << minutes << " min not " << other;
            TAppGraphArea::UpdatePointerValue(*s, present + minutes / 1440, present);
            EXPECT_NEAR(TParValue3::as_double(&s->PointerValue), value, 0.5) << "under the pointer at +" << minutes;
        }
    }
}

TEST_F(GraphPictures, ABandResumesAfterInvalidEntriesInARow)
{
    TDefParameter held;
    held.DefUserMin = 0;
    held.DefUserMax = 100;
    TScadaSerie* steps = Add(0x0000FF, true, &held);
    for (int i = 0; i < 12; ++i) {
        steps->Samples.push_back(Number(At(i * 30), 50));
        steps->Bands.push_back({Number(At(i * 30), 40), Number(At(i * 30), 60)});
    }
    // Two invalid entries in a row: the band stops at the first and has no edge to hold at the
    // second.
    for (int i : {4, 5})
        TParValue3::set_nan(&steps->Bands[i].first, 1, At(i * 30), &steps->Bands[i].first);
    graph->SelectSerie(steps);
    graph->UpdateValueAxes();

    const QImage picture = Grab(root, 900, 400);
    const int plotTop = TScadaAppGraph::GapHeight * 2;
    const int y = plotTop + TAppGraphArea::GridValueToPixel(45, *steps->Axis);
    // The band is a pale red; a few pixels side by side step over the dotted grid.
    const auto banded = [&](double minutes) {
        const int x = 60 + graph->TimeAxis->TimeToPixel(start + minutes / 1440);
        bool pale = false;
        for (int dx = 0; dx < 4; ++dx) {
            const QColor c = picture.pixelColor(x + dx, y);
            pale = pale || (c.red() > 200 && c.green() < 250 && c.blue() < 250 && c.green() > 120);
        }
        return pale;
    };
    EXPECT_TRUE(banded(45)) << "before the gap";
    EXPECT_FALSE(banded(160)) << "in the gap";
    EXPECT_TRUE(banded(250)) << "after the gap";
}

// A band is filled in pieces: each pixel of the whole band, and none twice (its colour is
// see-through, so a pixel filled twice shows darker).
TEST(GraphBand, PiecesFillThePixelsOfTheWholeBandOnce)
{
    struct Case {
        const char* name;
        QTransform transform;
        int backwardsAt; // index of a point left of the one before; -1: none
    };
    const Case cases[] = {
        {"plain", QTransform(), -1},
        {"moved by whole pixels", QTransform::fromTranslate(7, -3), -1},
        {"scaled", QTransform::fromScale(1.5, 0.75), -1},
        {"going back", QTransform(), 300},
    };
    std::mt19937 random(80);
    std::uniform_int_distribution<int> step(-6, 6), jump(0, 40), column(0, 2);
    for (const Case& c : cases) {
        // Steep runs (many rows per column), crossing edges and points beyond the picture.
        std::vector<QPointF> low, high;
        int x = 0, yLow = 150, yHigh = 120;
        for (int i = 0; i < 1200; ++i) {
            x += i == c.backwardsAt ? -30 : column(random) == 0 ? 0 : 1;
            yLow += step(random) * (jump(random) == 0 ? 30 : 1);
            yHigh += step(random);
            low.emplace_back(x, yLow);
            high.emplace_back(x, yHigh);
        }
        const auto picture = [&](auto paint) {
            QImage image(700, 300, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter g(&image);
            g.setTransform(c.transform);
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(40, 90, 200, 60));
            paint(g);
            return image;
        };
        const QImage pieces = picture([&](QPainter& g) { TAppGraphArea::FillBand(g, low, high); });
        const QImage whole = picture([&](QPainter& g) {
            std::vector<QPointF> figure(low);
            figure.insert(figure.end(), high.rbegin(), high.rend());
            g.drawPolygon(figure.data(), static_cast<int>(figure.size()));
        });
        EXPECT_EQ(pieces, whole) << c.name;
    }
}

TEST_F(GraphPictures, ZoomDragsAndTheReturnTowardsNow)
{
    TAppGraphArea& area = *graph->Area;
    const auto drag = [&](int from, int to, bool frameWanted) {
        area.DoMouseDown(ui::mbLeft, ui::TShiftState{ui::ssLeft}, from, 50);
        area.DoMouseMove(ui::TShiftState{ui::ssLeft}, to, 80);
        EXPECT_EQ(!area.ZoomFrame.isNull(), frameWanted) << from << " to " << to;
        area.DoMouseUp(ui::mbLeft, ui::TShiftState(), to, 80);
        EXPECT_TRUE(area.ZoomFrame.isNull());
    };
    const double end = graph->TimeAxis->WindowEnd;
    drag(100, 105, false);
    EXPECT_EQ(graph->TimeAxis->WindowEnd, end) << "5 pixels do nothing";
    const double t1 = area.PixelToTime(100), t2 = area.PixelToTime(300);
    drag(100, 300, true);
    EXPECT_DOUBLE_EQ(graph->TimeAxis->WindowStart, t1);
    EXPECT_DOUBLE_EQ(graph->TimeAxis->WindowEnd, t2);
    const double t3 = area.PixelToTime(106);
    drag(100, 106, true);
    EXPECT_NEAR((graph->TimeAxis->WindowEnd - t3) * 86400, 0, 1e-3) << "6 pixels zoom";

    // Leftwards, by hours: a window ending 3 hours ago ends half an hour later; one reaching 5
    // hours ahead ends a quarter of an hour after now.
    constexpr double Hour = 1.0 / 24;
    graph->PeriodCombo->SetItemIndex(1);
    graph->SetTimeWindow(now - 1, now - 3 * Hour);
    drag(300, 200, true);
    EXPECT_NEAR((graph->TimeAxis->WindowEnd - (now - 2.5 * Hour)) * 86400, 0, 0.01);
    EXPECT_NEAR((graph->TimeAxis->WindowEnd - graph->TimeAxis->WindowStart) / Hour, 1, 1e-9);
    graph->SetTimeWindow(now - 1, now + 5 * Hour);
    drag(300, 190, true);
    EXPECT_NEAR((graph->TimeAxis->WindowEnd - NowUniversal()) * 1440, 15, 0.05);
}

TEST_F(GraphPictures, LinkedGraphsFollowEachOtherAndTheRightDrag)
{
    auto* other = new TScadaAppGraph(&root, 2, nullptr);
    other->SetBounds(rtl::TRect{0, 0, 900, 400});
    other->LinkTimeAxis(graph);
    graph->LinkTimeAxis(other);
    EXPECT_EQ(other->TimeAxis->WindowEnd, graph->TimeAxis->WindowEnd);
    graph->SetTimeWindow(now - 1, now - 2);
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowStart, now - 2);
    other->SetTimeWindow(now - 3, now - 2.5);
    EXPECT_DOUBLE_EQ(graph->TimeAxis->WindowEnd, now - 2.5) << "both ways";
    graph->ZoomToPixels(rtl::TRect{100, 0, 400, 10});
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowStart, graph->TimeAxis->WindowStart);
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowEnd, graph->TimeAxis->WindowEnd);

    // A right-button drag of 100 pixels scrolls both; the release moves both windows back.
    graph->SetTimeWindow(now - 1, now);
    TAppGraphArea& area = *graph->Area;
    const std::int32_t w = graph->TimeAxis->AxisWidth;
    area.DoMouseDown(ui::mbRight, ui::TShiftState{ui::ssRight}, 200, 50);
    area.DoMouseMove(ui::TShiftState{ui::ssRight}, 300, 50);
    EXPECT_NEAR(graph->TimeAxis->ScrollOffset, 100.0 / w, 1e-12);
    EXPECT_EQ(other->TimeAxis->PixelOffset, 100);
    EXPECT_EQ(graph->PointerTimeLabel->Caption, QString()) << "no pointer time while dragging";
    area.DoMouseUp(ui::mbRight, ui::TShiftState(), 300, 50);
    EXPECT_NEAR(graph->TimeAxis->WindowEnd, now - 100.0 / w, 1e-9);
    EXPECT_EQ(graph->TimeAxis->ScrollOffset, 0);
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowEnd, graph->TimeAxis->WindowEnd);

    // The pointer shows its time and draws its line on the linked graph as well.
    area.DoMouseMove(ui::TShiftState(), 420, 50);
    EXPECT_FALSE(graph->PointerTimeLabel->Caption.isEmpty());
    EXPECT_EQ(other->Area->PointerX, other->TimeAxis->TimeToPixel(area.PixelToTime(420)));
    graph->LinkTimeAxis(nullptr);
    delete other;
}

namespace {

// The program's texts, in English and Dutch.
class GraphTexts : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        CreateSharedFonts();
    }
    void TearDown() override
    {
        FreeSharedFonts();
        CoreFixture::TearDown();
    }
};

} // namespace

TEST_F(GraphTexts, CaptionsFollowTheLanguageAndTheApplicationIsRegistered)
{
    ASSERT_TRUE(core->SetLanguage(2));
    BrakvelControls::TBrakvelControl root;
    root.SetBounds(rtl::TRect{0, 0, 900, 620});
    auto* graph = new TScadaAppGraph(&root, 1, nullptr);
    graph->SetBounds(rtl::TRect{0, 0, 900, 620});
    const auto column = [&](int i) { return graph->Legend->Columns().GetItem(i)->Caption(); };
    const auto menu = [](QMenu& m, int i) { return m.actions().at(i)->text(); };
    EXPECT_EQ(graph->TodayButton->Caption, QStringLiteral("Today"));
    EXPECT_EQ(column(0), QStringLiteral("Parameter"));
    EXPECT_EQ(column(4), QStringLiteral("Average"));
    EXPECT_EQ(graph->PeriodCombo->GetItems()[1], QStringLiteral("Hours"));
    EXPECT_EQ(graph->PeriodCombo->GetItemIndex(), 2);
    EXPECT_EQ(menu(*graph->ContextMenu, 0), QStringLiteral("Remember period"));
    EXPECT_EQ(menu(*graph->LegendMenu, 0), QStringLiteral("Select range Y axis"));
    SavePicture(Grab(root, 900, 620), "chamber-graph-english");

    ASSERT_TRUE(core->SetLanguage(1));
    graph->ApplyTexts();
    EXPECT_EQ(graph->TodayButton->Caption, QStringLiteral("Vandaag"));
    EXPECT_EQ(column(4), QStringLiteral("Gemiddelde"));
    EXPECT_EQ(graph->PeriodCombo->GetItems()[1], QStringLiteral("Uren"));
    EXPECT_EQ(graph->PeriodCombo->GetItemIndex(), 2);
    EXPECT_EQ(menu(*graph->ContextMenu, 2), QStringLiteral("Kopieer als plaatje naar klembord"));
    EXPECT_EQ(menu(*graph->LegendMenu, 1), QStringLiteral("Automatic Y-axis")) << "kept from creation";
    const QImage dutch = Grab(root, 900, 620);
    SavePicture(dutch, "chamber-graph-dutch");
    delete graph;

    // The graph application is the registry's application of its type.
    RegisterGraphApp();
    auto* viewer = dynamic_cast<TScadaAppGraphViewer*>(GetViewerSingleton(TScadaAppGraph::ApplicationType));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Graph()->Series.size(), 0u);
    FreeViewerSingleton(TScadaAppGraph::ApplicationType);
}
