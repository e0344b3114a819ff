// The graph's lines across rebuilds, their order and stored properties, their statistics and the
// shared ranges of their axes.
#include "GraphFixtures.h"

#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "foundation/DecimalWords.h"
#include "localdb/DefParameter.h"
#include "tests/support/AnsweredQuestions.h"

#include <cmath>

namespace {

class GraphLines : public GraphFixture {
protected:
    // Line 0 alone with samples of its own on an automatic axis.
    TGraphItem* AutomaticLine(const std::vector<std::pair<double, double>>& points)
    {
        TGraphItem* line = Line(0);
        line->Record->AxisMinimum = 0;
        line->Record->AxisMaximum = 0;
        for (int i = 1; i < Info()->LineCount(); ++i)
            Line(i)->Series->Clear();
        line->Series->Clear();
        for (const auto& [x, y] : points) // a NaN marks a gap
            line->Series->AddXY(x, std::isnan(y) ? 0 : y, std::isnan(y) ? rtl::clNone : rtl::clDefault);
        Info()->UpdateLineStatistics(line);
        return line;
    }
    std::pair<double, double> Range(const TGraphItem* line) const
    {
        return {line->Series->CustomVertAxis->Minimum(), line->Series->CustomVertAxis->Maximum()};
    }
};

TEST_F(GraphLines, ARebuildKeepsTheLineOfAnUnchangedRecordAndDropsADeletedOne)
{
    OpenGraphForm();
    TGraphItem* first = Line(0);
    TFastLineNullSeriesGDIPlus* series = first->Series.get();
    Info()->OnGraphsChanged();
    EXPECT_EQ(Line(0), first);
    EXPECT_EQ(Line(0)->Series.get(), series);
    // The server deletes a record: its line goes, the others stay as they are.
    std::vector<fake::TreeNode> kept;
    for (const fake::TreeNode& record : plant.Tables().Records(13))
        if (record.payload.left(4) != fake::U32(2))
            kept.push_back(record);
    server.Send(fake::FakeTables::Content(fake::DemoInstallation::GraphFormID, 13, fake::DemoInstallation::GraphFormID,
                                          0, kept));
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 3; }));
    EXPECT_EQ(TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), 2), nullptr);
    EXPECT_EQ(Line(0), first);
    graph->Graph->repaint();
}

TEST_F(GraphLines, MovingALineRenumbersTheOthersAndStoresTheOrder)
{
    OpenGraphForm();
    for (int i = 0; i < 4; ++i)
        Line(i)->Record->Position = static_cast<std::uint16_t>(i);
    TGraphItem* moved = Line(3);
    server.ClearReceived();
    Info()->MoveLine(3, 1);
    EXPECT_EQ(Line(1), moved);
    std::vector<int> positions;
    for (int id = 1; id <= 4; ++id)
        positions.push_back(TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), id)->Record->Position);
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 3, 1}));
    // A rebuild keeps the moved line where it is.
    moved->Record->Changed = true;
    Info()->OnGraphsChanged();
    EXPECT_EQ(Line(1), moved);
    // The series follow the line order, the first line drawn last.
    EXPECT_EQ(graph->Graph->SeriesList().back(), Line(0)->Series.get());
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 41).size() == 1; }));
    EXPECT_TRUE(server.ReceivedWith('t', 41)[0].payload.contains("SortOrder"));
    EXPECT_TRUE(server.ReceivedWith('t', 41)[0].payload.contains("1,4,2,3,"));
}

TEST_F(GraphLines, TheRightAxisLinesAreStoredAlsoWhenThereAreNone)
{
    OpenGraphForm();
    server.ClearReceived();
    Info()->SaveAxisRight();
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 41).size() == 1; }));
    EXPECT_TRUE(server.ReceivedWith('t', 41)[0].payload.contains("AxisRight"));
    Line(2)->Series->CustomVertAxis->OtherSide = true;
    Info()->SaveAxisRight();
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 41).size() == 2; }));
    EXPECT_TRUE(server.ReceivedWith('t', 41)[1].payload.contains("3,"));
}

TEST_F(GraphLines, AutomaticAxesFollowTheLinesStatistics)
{
    OpenGraphForm();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        double low;
        double high;
    };
    const std::vector<Case> cases = {
        {"a constant 5 alone", {{46000.1, 5}, {46000.2, 5}, {46000.3, 5}}, 4, 6},
        {"a constant 50", {{46000.1, 50}, {46000.2, 50}, {46000.3, 50}}, 45, 55},
        {"a constant 0", {{46000.1, 0}, {46000.2, 0}, {46000.3, 0}}, -1, 1},
        {"10 to 20", {{46000.1, 10}, {46000.2, 20}, {46000.3, 15}}, 9.99, 20.01},
    };
    for (const Case& c : cases) {
        TGraphItem* line = AutomaticLine(c.points);
        EXPECT_NEAR(Range(line).first, c.low, 1e-9) << c.name;
        EXPECT_NEAR(Range(line).second, c.high, 1e-9) << c.name;
    }
    // A line with a fixed range keeps it, and does not stretch the others of its group.
    TGraphItem* fixed = Line(1);
    fixed->Series->AddXY(46000.1, 500);
    fixed->Series->AddXY(46000.2, 500);
    Info()->UpdateLineStatistics(fixed);
    EXPECT_EQ(Range(fixed), std::make_pair(10.0, 30.0));
    TGraphItem* automatic = AutomaticLine({{46000.1, 10}, {46000.2, 20}, {46000.3, 15}});
    EXPECT_NEAR(Range(automatic).second, 20.01, 1e-9);
}

// The legend's figures are those of the line as drawn over the period of 0 to 4 hours: each
// value holds from its sample to the next, within the period; the value holding at its start
// counts from there; the line ends at its last sample, and a gap holds nothing. A continuous line
// goes straight to the next value, or holds until the ramp after a silence.
TEST_F(GraphLines, TheFiguresAreThoseOfTheLineDrawnOverThePeriod)
{
    OpenGraphForm();
    constexpr double Day = 46000.0;
    constexpr double H = 1.0 / 24;
    const double Gap = std::nan("");
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points; // hours after the period's start, value
        bool continuous;
        double rampHours;
        double minimum, maximum, average;
    } cases[] = {
        // 10 x 1 h + 20 x 1 h + 30 x 2 h over 4 h; 40 comes after the period.
        {"the data go on after the period", {{0, 10}, {1, 20}, {2, 30}, {5, 40}}, false, 0, 10, 30, 22.5},
        // 10 x 1 h + 20 x 1 h over 2 h: the line ends at 30, which holds no time and is not in
        // a step line's range.
        {"the period runs past the last sample", {{0, 10}, {1, 20}, {2, 30}}, false, 0, 10, 20, 15},
        {"the sample before the period holds at its start", {{-1, 10}, {1, 20}, {2, 30}, {5, 40}}, false, 0, 10, 30, 22.5},
        {"one sample", {{1, 25}}, false, 0, 25, 25, 25},
        // 10 x 2 h + 30 x 2 h over 4 h.
        {"one sample after the one before the period", {{-1, 10}, {2, 30}, {5, 40}}, false, 0, 10, 30, 20},
        {"a period between two samples", {{-1, 10}, {5, 20}}, false, 0, 10, 10, 10},
        // 10 x 1 h + 30 x 1 h + 40 x 1 h over the 3 h that hold a value.
        {"a gap holds nothing", {{0, 10}, {1, Gap}, {2, 30}, {3, 40}, {5, 50}}, false, 0, 10, 40, 80.0 / 3},
        {"a gap before the period", {{-1, Gap}, {2, 30}, {3, 40}, {5, 50}}, false, 0, 30, 40, 35},
        // 6 at the start on the way from 0 to 12: (6 + 12) / 2 x 1 h + 12 x 3 h over 4 h.
        {"straight across the start", {{-1, 0}, {1, 12}, {4, 12}}, true, 0, 6, 12, 11.25},
        // 0 held for 1.5 h, the half-hour ramp to 12 (6 x 0.5 h), then 12 x 2 h.
        {"held up to the ramp after a silence", {{0, 0}, {2, 12}, {4, 12}}, true, 0.5, 0, 12, 6.75},
        // 8 held into the gap for 2 h, nothing until 4 at 3 h, then 4 x 1 h.
        {"held into a gap", {{0, 8}, {2, Gap}, {3, 4}, {4, 4}}, true, 0, 4, 8, 20.0 / 3},
    };
    Info()->PeriodStart = Day;
    Info()->PeriodEnd = Day + 4 * H;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphItem* line = Line(0);
        if (c.continuous && !(line->DisplayParameter->Options & 2)) {
            auto* continuous = new TDefParameter;
            continuous->Typedef = line->DisplayParameter->Typedef;
            continuous->Options = 2;
            line->SetDisplayParameter(continuous, Info()->HighestQuantity + 1);
        }
        line->Series->TimeOffset = c.rampHours * H;
        line->Series->GapOffset = 1.3 * c.rampHours * H;
        std::vector<std::pair<double, double>> points;
        for (const auto& [hours, value] : c.points)
            points.emplace_back(Day + hours * H, value);
        AutomaticLine(points);
        ASSERT_EQ(line->Average.size(), 1u);
        EXPECT_NEAR(line->Average[0], c.average, 1e-9);
        EXPECT_NEAR(line->Minimum[0], c.minimum, 1e-9);
        EXPECT_NEAR(line->Maximum[0], c.maximum, 1e-9);
    }
}

TEST_F(GraphLines, ABinaryLinesMaximumIsItsHighestSetBit)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    auto* binary = new TDefParameter;
    binary->Typedef = 0x0600;
    line->SetDisplayParameter(binary, Info()->HighestQuantity + 1);
    line->Series->IsBinary = true;
    const double values[] = {8.0, 1.0, 0.0};
    for (int i = 0; i < 3; ++i)
        line->Series->AddXY(46000.0 + i / 100.0, values[i]);
    EXPECT_EQ(Info()->GetLineMax(line), 3.0);
    EXPECT_EQ(Info()->GetLineMin(line), 0.0);
}

TEST_F(GraphLines, AVariantLineKeepsStatisticsPerQuantity)
{
    OpenGraphForm();
    Info()->HighestQuantity = 10;
    TGraphItem* line = Line(0);
    auto* variant = new TDefParameter;
    variant->Typedef = 0x1100;
    line->SetDisplayParameter(variant, Info()->HighestQuantity + 1);
    ASSERT_EQ(line->Minimum.size(), 11u);
    line->Record->AxisMinimum = line->Record->AxisMaximum = 0;
    // The figures are those of the period shown: it holds the four points.
    Info()->PeriodStart = 46000.0;
    Info()->PeriodEnd = 46000.5;
    const double points[][3] = {{46000.1, 3, 2.0}, {46000.2, 3, 6.0}, {46000.3, 5, 100.0}, {46000.4, 5, 300.0}};
    for (const auto& p : points)
        line->Series->AddXY(p[0], static_cast<double>(TVariant32::Make(static_cast<std::uint16_t>(p[1]), p[2])));
    Info()->UpdateLineStatistics(line);
    EXPECT_EQ(line->QuantitySeen, -2);
    auto value = [](double word) { return TVariant32::DecodeWord(static_cast<std::uint32_t>(word)); };
    EXPECT_NEAR(value(line->Minimum[3]).value, 2.0, 1e-6);
    EXPECT_NEAR(value(line->Maximum[3]).value, 6.0, 1e-6);
    EXPECT_EQ(value(line->Maximum[3]).quantity, 3);
    EXPECT_NEAR(value(line->Minimum[5]).value, 100.0, 1e-6);
    EXPECT_NEAR(value(line->Maximum[5]).value, 300.0, 1e-6);
    EXPECT_EQ(value(line->Minimum[4]).value, 0.0);
    // Each value holds up to the next sample, whatever its quantity; the last holds nothing.
    EXPECT_NEAR(value(line->Average[3]).value, 4.0, 1e-6);
    EXPECT_NEAR(value(line->Average[5]).value, 100.0, 1e-6);
}

TEST_F(GraphLines, FindSampleIndexBisectsToTheSampleBeforeTheTime)
{
    OpenGraphForm();
    chart::TChartSeries* series = graph->Graph->Series(0);
    series->Clear();
    series->AddXY(1, 1);
    EXPECT_EQ(graph->FindSampleIndex(0, 1), -1);
    series->Clear();
    for (int x = 0; x <= 4; ++x)
        series->AddXY(x, x);
    const std::pair<double, int> cases[] = {{0, 0}, {2.5, 2}, {4, 3}, {-0.1, -1}, {4.1, -1}, {1, 0}};
    for (const auto& [time, index] : cases)
        EXPECT_EQ(graph->FindSampleIndex(0, time), index) << time;
    EXPECT_EQ(graph->FindSampleIndex(99, 1), -1);
}

TEST_F(GraphLines, AParameterListAddsALinePerEntry)
{
    OpenGraphForm();
    TParameterInfoList entries;
    TImplScadaGroupItem* group = session->ParametersClient->FindGroup(2, 1);
    ASSERT_NE(group, nullptr);
    entries.Add(group, group->GetDefParameter(14), 0);
    entries.Add(group, group->GetDefParameter(9), 1);
    SendFormMessage(graph, sys::WM_APP + 537, reinterpret_cast<sys::WParam>(&entries), 0);
    EXPECT_FALSE(Info()->LineRecords->Local);
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 6; }));
    EXPECT_NE(Line(5)->Series, nullptr);
}

// A line of a stored graph goes for every station: it asks first, naming the line and the graph.
TEST_F(GraphLines, RemovingTheLineWhoseAxisIsShownAsksThenShowsAnotherLinesAxis)
{
    OpenGraphForm();
    const std::int32_t shown = Line(0)->RecordID();
    ASSERT_EQ(Info()->LeftAxisLineID, shown);
    {
        TAnsweredQuestions no(mrNo);
        graph->RemoveLine(shown);
        EXPECT_EQ(no.Asked, QStringList{CoreText(2487).arg(Line(0)->Caption, Info()->Form()->Caption)});
    }
    PumpFor(50);
    EXPECT_EQ(Info()->LineCount(), 4) << "No keeps the line";
    TAnsweredQuestions yes(mrYes);
    graph->RemoveLine(shown);
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 3; }));
    EXPECT_EQ(TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), shown), nullptr);
    ASSERT_NE(Info()->LeftAxisLineID, 0);
    EXPECT_NE(Info()->LeftAxisLineID, shown);
    TGraphItem* now = TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), Info()->LeftAxisLineID);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->Series->CustomVertAxis->Visible);
    EXPECT_FALSE(graph->RemovingLine);
}

TEST_F(GraphLines, DroppingAParameterThatIsAlreadyALineAddsNothing)
{
    OpenGraphForm();
    TParameterInfoList entries;
    TImplScadaGroupItem* kas1 = session->ParametersClient->FindGroup(1, 1);
    TImplScadaGroupItem* kas2 = session->ParametersClient->FindGroup(2, 1);
    ASSERT_NE(kas1, nullptr);
    ASSERT_NE(kas2, nullptr);
    entries.Add(kas1, kas1->GetDefParameter(9), 0);
    graph->AddDroppedParameters(entries);
    PumpFor(100);
    EXPECT_EQ(Info()->LineCount(), 4);
    entries.Add(kas2, kas2->GetDefParameter(14), 1);
    graph->AddDroppedParameters(entries);
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 5; }));
}

TEST_F(GraphLines, ADraggedParameterIsWelcomeOnlyWhenItIsNoLineYetAndIsDropped)
{
    OpenGraphForm();
    TImplScadaGroupItem* kas1 = session->ParametersClient->FindGroup(1, 1);
    TImplScadaGroupItem* kas2 = session->ParametersClient->FindGroup(2, 1);
    ASSERT_NE(kas1, nullptr);
    ASSERT_NE(kas2, nullptr);
    TParameterDragObject drag(nullptr);
    drag.Parameters.Add(kas1, kas1->GetDefParameter(9), 0);
    bool accept = true;
    graph->GraphDragOver(&drag, QPoint(100, 100), ui::dsDragEnter, accept);
    EXPECT_FALSE(accept) << "already a line";

    drag.Parameters.Add(kas2, kas2->GetDefParameter(14), 1);
    graph->GraphDragOver(&drag, QPoint(100, 100), ui::dsDragEnter, accept);
    EXPECT_TRUE(accept);
    // Held still over the graph, the host hears of it.
    const int told = panel.Count(sys::WM_APP + 528);
    graph->GraphDragOver(&drag, QPoint(100, 100), ui::dsDragMove, accept);
    graph->GraphDragOver(&drag, QPoint(103, 102), ui::dsDragMove, accept);
    EXPECT_EQ(panel.Count(sys::WM_APP + 528), told + 1);

    graph->GraphDragOver(nullptr, QPoint(100, 100), ui::dsDragMove, accept);
    EXPECT_FALSE(accept) << "no parameters";
    graph->GraphDragDrop(&drag);
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 5; }));
}

TEST_F(GraphLines, ReferenceAndStrategyLinesWithoutAnInstanceShowTheirOwnParameter)
{
    OpenGraphForm();
    // Two more lines on the first greenhouse: a reference (ParID 18, type class 0x0D) and a
    // strategy parameter (ParID 29, class 0x82), neither pointing at an implementation.
    std::vector<fake::TreeNode> records = plant.Tables().Records(13);
    for (std::uint32_t id : {5u, 6u})
        records.push_back(fake::TreeNode{1, fake::U32(id) + fake::U32(fake::DemoInstallation::GraphFormID) +
                                                fake::U16(1) + fake::U32(1) + fake::U32(id == 5 ? 18 : 29) +
                                                QByteArray(1, 1) + fake::F64(0) + fake::F64(0) + fake::U32(0x808080) +
                                                fake::U16(0) + fake::U16(1),
                                            {}});
    server.Send(fake::FakeTables::Content(fake::DemoInstallation::GraphFormID, 13, fake::DemoInstallation::GraphFormID,
                                          0, records));
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 6; })) << Info()->LineCount();
    const TGraphItem* reference = TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), 5);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->Parameter->TypeClass(), 0x0D);
    EXPECT_EQ(reference->Implementation, nullptr);
    EXPECT_EQ(reference->ReferenceIndex, 0);
    EXPECT_EQ(reference->DisplayParameter, reference->Parameter);
    const TGraphItem* strategy = TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), 6);
    ASSERT_NE(strategy, nullptr);
    EXPECT_TRUE(strategy->IsStrategyLine());
    EXPECT_EQ(strategy->DisplayParameter, strategy->Parameter);
    EXPECT_EQ(strategy->ResolvedParameter, strategy->Parameter);
    EXPECT_NE(strategy->Series, nullptr);
}

TEST_F(GraphLines, TheViewLetsGoOfItsLinesWhenTheSessionIsDestroyed)
{
    OpenGraphForm();
    server.ClearReceived();
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 4, 0);
    EXPECT_EQ(graph->ViewInfo(), nullptr);
    EXPECT_EQ(graph->Graph->SeriesCount(), 0);
    EXPECT_TRUE(graph->Graph->CustomAxes().empty());
    session.reset();
    graph->Graph->repaint();
}

} // namespace
