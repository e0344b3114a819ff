#include "model/GroupModel.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "reports/logdata/GraphDataExporter.h"
#include "reports/logdata/LogDataRows.h"
#include "reports/logdata/PhytotronCells.h"
#include "reports/logdata/ReportSelection.h"
#include "reports/report/WizardReport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

using bkv::GraphDataExporter;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class Group : public IScadaGroupItem {
public:
    Group(std::uint32_t definition, std::uint16_t index) : definition(definition), index(index) {}
    std::uint32_t ScadaGroupID() const override { return 100u + index; }
    std::uint32_t GroupDefinitionID() const override { return definition; }
    std::uint16_t Index() const override { return index; }
    void GetParValue(std::uint32_t, bkv::parvalue::TParValue3& out) const override { out = {}; }
    const TDefParameter* GetDefParameter(std::uint32_t) const override { return nullptr; }

private:
    std::uint32_t definition;
    std::uint16_t index;
};

class Terminal : public IScadaGroupsList {
public:
    explicit Terminal(std::uint32_t id) : id(id) {}
    std::uint32_t TerminalID() const override { return id; }
    std::int32_t Count() const override { return static_cast<std::int32_t>(groups.size()); }
    IScadaGroupItem* GetGroup(std::int32_t i) const override { return groups.at(static_cast<std::size_t>(i)).get(); }
    void Add(std::uint32_t definition, std::int32_t instance)
    {
        groups.push_back(std::make_unique<Group>(definition, static_cast<std::uint16_t>(instance - 1)));
    }

private:
    std::uint32_t id;
    std::vector<std::unique_ptr<Group>> groups;
};

// The groups of chamber F202: the chamber terminal 21, the tanks on 18, the meteo station on 0.
class Chamber : public IScadaClientParameters {
public:
    explicit Chamber(const std::vector<std::pair<std::uint32_t, std::int32_t>>& skip = {})
    {
        const auto add = [&](Terminal& t, std::uint32_t definition, std::initializer_list<std::int32_t> instances) {
            for (const std::int32_t k : instances)
                if (std::find(skip.begin(), skip.end(), std::make_pair(definition, k)) == skip.end())
                    t.Add(definition, k);
        };
        auto& c = *terminals.emplace_back(std::make_unique<Terminal>(21));
        add(c, 268, {1, 2});
        add(c, 471, {1, 2});
        add(c, 2253, {1, 2, 3, 4});
        add(c, 2004, {1, 2});
        add(c, 2003, {1});
        add(c, 2028, {2, 6});
        add(c, 473, {1});
        add(c, 2295, {1});
        add(c, 637, {1});
        add(c, 2291, {1});
        add(c, 615, {1, 2, 3, 4, 5});
        add(*terminals.emplace_back(std::make_unique<Terminal>(18)), 618, {5, 11});
        add(*terminals.emplace_back(std::make_unique<Terminal>(0)), 924, {1});
    }
    std::int32_t Count() const override { return static_cast<std::int32_t>(terminals.size()); }
    IScadaGroupsList* GetGroupsListAt(std::int32_t i) const override { return terminals.at(static_cast<std::size_t>(i)).get(); }

private:
    std::vector<std::unique_ptr<Terminal>> terminals;
};

class Exporter : public ::testing::Test {
protected:
    void Use(const Chamber& groups)
    {
        exporter = std::make_unique<GraphDataExporter>(nullptr, &groups);
        exporter->RebuildGroupIndex();
    }
    bool Request(const ReportSelection& selection, QString* missing = nullptr)
    {
        TwizReport page(nullptr);
        return page.request(selection, *exporter, missing);
    }
    static ReportSelection F202()
    {
        ReportSelection s;
        TwizReport::SetupChamberF202(s, QStringLiteral("CG02"));
        return s;
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const ExportColumn& c : exporter->Columns)
            keys << c.KeyText();
        return keys;
    }
    // A reply of one item with series of the given values per parameter.
    static GraphReplyData Reply(std::initializer_list<std::vector<double>> series)
    {
        GraphReplyData reply;
        reply.ItemSeries.emplace_back();
        for (const std::vector<double>& values : series) {
            TimeSeries s;
            for (std::size_t i = 0; i < values.size(); ++i)
                s.Append(static_cast<ParStamp>(60 * i), values[i]);
            reply.ItemSeries.back().push_back(s);
        }
        return reply;
    }
    static ColumnSource Source(std::int32_t item, std::int32_t position, double factor)
    {
        ColumnSource s;
        s.ItemIndex = item;
        s.ParameterPosition = position;
        s.Factor = factor;
        return s;
    }

    Chamber chamber;
    std::unique_ptr<GraphDataExporter> exporter;
};

} // namespace

TEST_F(Exporter, DeviceKindTable)
{
    using namespace devicekind;
    EXPECT_EQ(DeviceKindGroupId(4), DeviceKindGroupId(6));
    EXPECT_EQ(DeviceKindGroupId(0), 0);
    EXPECT_EQ(DeviceKindGroupId(16), 0);
    EXPECT_FALSE(KindParameterPosition(16, 15).Known);
    EXPECT_EQ(KindParameterPosition(2, 135).Position, 2);
    EXPECT_EQ(KindParameterFlags(13, 36), 0x218);
    EXPECT_EQ(KindParameterFlags(0, 1), 0);
    EXPECT_EQ(KindParameterFormat(4, 7), (ExportNumberFormat{ExportNumberFormat::Exponent, 12, 4}));
    EXPECT_EQ(KindParameterFormat(6, 7), KindParameterFormat(4, 7));
    EXPECT_EQ(KindParameterFormat(3, 15), (ExportNumberFormat{ExportNumberFormat::Fixed, 7, 2}));
    EXPECT_EQ(KindParameterFormat(15, 15), (ExportNumberFormat{ExportNumberFormat::Fixed, 8, 3}));
    EXPECT_EQ(KindParameterUnit(12, 2), QString());
    EXPECT_EQ(RequestedParIds(2), std::vector<std::uint32_t>{140});
    EXPECT_EQ(RequestedParIds(9), (std::vector<std::uint32_t>{45, 50, 51, 34}));
}

TEST_F(Exporter, SelectionKeepsWhatItIsGiven)
{
    ReportSelection s;
    s.SetTerminalAll(21);
    s.SetTerminal(14, 18);
    s.SetTerminal(16, 5);
    s.AddInstance(2, 1);
    s.AddInstance(2, 1);
    s.AddSubInstance(2, 1, 7);
    s.AddSubInstance(2, 9, 8); // never added: nothing
    s.AddInstance(0, 1);
    EXPECT_EQ(s.GetTerminal(1), 21);
    EXPECT_EQ(s.GetTerminal(14), 18);
    EXPECT_EQ(s.GetTerminal(16), 0);
    EXPECT_EQ(s.GetInstances(2), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(s.GetSubInstances(2, 1), std::vector<std::int32_t>{7});
    EXPECT_TRUE(s.GetSubInstances(2, 9).empty());
    EXPECT_TRUE(s.GetInstances(0).empty());
    EXPECT_TRUE(s.GetParIds(-1).empty());
}

TEST_F(Exporter, ChamberF202AsksFiftyColumnsInOrder)
{
    Use(chamber);
    ASSERT_TRUE(Request(F202()));
    QStringList expected;
    for (const int k : {1, 2})
        for (const int p : {1, 2, 16, 21, 23, 3, 25})
            expected << QStringLiteral("[(21, 268, %1), %2]").arg(k).arg(p);
    for (const auto& [control, channels] : {std::pair{1, std::pair{1, 2}}, std::pair{2, std::pair{3, 4}}}) {
        expected << QStringLiteral("[(21, 471, %1), 140]").arg(control) << QStringLiteral("[(21, 471, %1), 142]").arg(control);
        for (const int c : {channels.first, channels.second})
            expected << QStringLiteral("[(21, 2253, %1), 15]").arg(c);
        expected << QStringLiteral("[(21, 471, %1), 135]").arg(control);
        for (const int c : {channels.first, channels.second})
            expected << QStringLiteral("[(21, 2253, %1), 11]").arg(c);
    }
    expected << "[(21, 2004, 1), 7]" << "[(21, 2003, 1), 18]" << "[(21, 2004, 2), 7]" << "[(21, 2028, 2), 11]"
             << "[(21, 2028, 6), 11]" << "[(21, 473, 1), 6]";
    for (const int p : {45, 50, 51, 34})
        expected << QStringLiteral("[(21, 2295, 1), %1]").arg(p);
    expected << "[(21, 637, 1), 24]" << "[(21, 2291, 1), 8]" << "[(0, 924, 1), 2]" << "[(0, 924, 1), 3]";
    for (const int k : {1, 2, 3, 4, 5})
        expected << QStringLiteral("[(21, 615, %1), 36]").arg(k);
    expected << "[(21, 615, 0), 36]" << "[(18, 618, 5), 25]" << "[(18, 618, 11), 25]";
    EXPECT_EQ(Keys(), expected);
    ASSERT_EQ(exporter->Columns.size(), 50u);
    const ExportColumn& onTime = exporter->Columns[14];
    EXPECT_TRUE(onTime.OnTime);
    EXPECT_EQ(onTime.SumSources.size(), 2u);
    const ExportColumn& lightSum = exporter->Columns[18];
    EXPECT_TRUE(lightSum.SumSources.empty());
    ASSERT_EQ(lightSum.SeriesSources.size(), 2u);
    EXPECT_DOUBLE_EQ(lightSum.SeriesSources[1].Factor, 6e-5);
    EXPECT_EQ(exporter->Columns[47].CategoryText, QStringLiteral("Irrigation sum"));
    EXPECT_EQ(exporter->Columns[47].SumSources.size(), 5u);
    // Texts without definitions: the item's number, the ParID and the kind's unit.
    EXPECT_EQ(exporter->Columns[0].CategoryText, QStringLiteral("[Category 1]"));
    EXPECT_EQ(exporter->Columns[0].ParameterText, QStringLiteral("[ParId = 1]"));
    EXPECT_EQ(exporter->Columns[0].UnitText, QStringLiteral("°C"));
    EXPECT_EQ(exporter->Columns[40].UnitText, QStringLiteral("[???]")); // the meteo temperature
}

TEST_F(Exporter, RequestStopsAtTheFirstRefusedGroup)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::int32_t>> missingGroups;
        bool repeat;
        std::size_t itemsAdded; // before the refused one
    } cases[] = {
        {"a light channel", {{2253, 4}}, false, 7},
        {"a water tank", {{618, 11}}, false, 24},
        {"an instance listed twice", {}, true, 2},
    };
    for (const Case& c : cases) {
        const Chamber groups(c.missingGroups);
        Use(groups);
        ReportSelection s = F202();
        if (c.repeat)
            s.AddInstance(1, 2);
        EXPECT_FALSE(Request(s)) << c.name;
        EXPECT_TRUE(exporter->Columns.empty()) << c.name;
        EXPECT_EQ(exporter->Items.size(), c.itemsAdded) << c.name;
    }
}

TEST_F(Exporter, RequestCornerCases)
{
    Use(chamber);
    EXPECT_TRUE(Request(ReportSelection{}));
    EXPECT_TRUE(exporter->Items.empty());
    EXPECT_TRUE(exporter->Columns.empty());

    // One channel under a light control: its on-time, sum and light sum, nothing per channel.
    exporter->Reset();
    exporter->RebuildGroupIndex();
    ReportSelection one;
    one.SetTerminalAll(21);
    one.AddInstance(2, 1);
    one.AddInstance(3, 1);
    one.AddSubInstance(3, 1, 2);
    one.AddInstance(13, 1);
    one.AddParId(13, 7); // no ParID 36: no irrigation sum
    ASSERT_TRUE(Request(one));
    EXPECT_EQ(Keys(), (QStringList{"[(21, 471, 1), 140]", "[(21, 471, 1), 142]", "[(21, 471, 1), 135]"}));

    // A light control without channels: only the light sum, with no sources.
    exporter->Reset();
    exporter->RebuildGroupIndex();
    ReportSelection none;
    none.SetTerminalAll(21);
    none.AddInstance(2, 1);
    ASSERT_TRUE(Request(none));
    ASSERT_EQ(Keys(), QStringList{"[(21, 471, 1), 135]"});
    EXPECT_FALSE(exporter->Columns[0].EvaluateSeries(GraphReplyData{}));
}

TEST_F(Exporter, ItemsTakeEachParameterOnce)
{
    Use(chamber);
    std::int32_t count = -1;
    EXPECT_TRUE(exporter->AddGroupItems(1, 21, count, 1));
    EXPECT_EQ(count, 7);
    EXPECT_FALSE(exporter->AddGroupItems(1, 21, count, 1));
    EXPECT_EQ(count, 0);
    // Kinds 4 and 6 are the same group and parameter.
    EXPECT_TRUE(exporter->AddGroupItems(4, 21, count, 2));
    EXPECT_FALSE(exporter->AddGroupItems(6, 21, count, 2));
    count = -1;
    EXPECT_FALSE(exporter->AddGroupItems(16, 21, count, 1));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(exporter->AddItemParameters({21, 268, 1}, {25, 99, 1, 98}), 2);
    EXPECT_EQ(exporter->Items[0].ParIDs, (std::vector<std::uint32_t>{1, 2, 16, 3, 21, 23, 25, 99, 98}));
    EXPECT_EQ(exporter->AddItemParameter({21, 268, 7}, 1), 0); // no such group
    EXPECT_EQ(exporter->Items.size(), 2u);
    // Known but not fetched: the column is made and finds no series.
    EXPECT_FALSE(exporter->AddColumn(2, 21, 142, 1)); // no item of light control 1
    EXPECT_FALSE(exporter->AddSumColumn(2, 21, {1.0, 1.0}, 15, {1, 2, 3}, 3, 142, 1));
}

TEST_F(Exporter, SumFormRenormalisesAveragesAndCountsOnTime)
{
    ExportColumn average;
    average.SumSources = {Source(0, 0, 0.5), Source(0, 5, 0.5)}; // the second is not in the reply
    ASSERT_TRUE(average.EvaluateSum(Reply({{4.0, 6.0}})));
    EXPECT_EQ(average.Values, (std::vector<double>{4.0, 6.0}));

    ExportColumn sum;
    sum.SumSources = {Source(0, 0, 1.0), Source(0, 5, 1.0)};
    ASSERT_TRUE(sum.EvaluateSum(Reply({{4.0, 6.0}})));
    EXPECT_EQ(sum.Values, (std::vector<double>{4.0, 6.0}));

    ExportColumn both;
    both.SumSources = {Source(0, 0, 1.0), Source(0, 1, 2.0)};
    ASSERT_TRUE(both.EvaluateSum(Reply({{1.0, 1.0, 1.0}, {10.0}})));
    EXPECT_EQ(both.Values, (std::vector<double>{21.0, 1.0, 1.0}));

    ExportColumn onTime;
    onTime.OnTime = true;
    onTime.SumSources = {Source(0, 0, 1.0), Source(0, 1, 1.0)};
    ASSERT_TRUE(onTime.EvaluateSum(Reply({{0.0, 5.0, NaN, 0.0}, {0.0, 0.0, NaN, 0.0}})));
    EXPECT_EQ(onTime.Values, (std::vector<double>{0.0, 60.0, 60.0, 60.0}));

    ExportColumn beyond;
    beyond.SumSources = {Source(3, 0, 1.0)};
    EXPECT_FALSE(beyond.EvaluateSum(Reply({{1.0}})));
    EXPECT_TRUE(beyond.Values.empty());
}

TEST_F(Exporter, RequestOptionsFollowTheColumnsThatUseAParameter)
{
    Use(chamber);
    ASSERT_TRUE(Request(F202()));
    exporter->BuildRequest(rtl::EncodeDate(2024, 3, 2), rtl::EncodeDate(2024, 3, 1));
    const TLogDataRequest& r = exporter->Request;
    // Series follow the items and their ParIDs: 7 + 7 of the measuring boxes, then the controls.
    ASSERT_GE(r.ParameterCount(), 16);
    EXPECT_EQ(r.Parameters[14][0].ParID, 140u);
    const auto seriesOf = [&](std::uint32_t definition, std::uint32_t instance, std::uint32_t parId) {
        for (std::int32_t s = 0; s < r.ParameterCount(); ++s) {
            const TLogParItem& item = r.Parameters[static_cast<std::size_t>(s)][0];
            if (item.Words[0] == definition && item.Words[1] == instance && item.ParID == parId)
                return s;
        }
        return -1;
    };
    const std::int32_t irrigation = seriesOf(615, 1, 36);
    const std::int32_t channel = seriesOf(2253, 1, 15);
    const std::int32_t volume = seriesOf(2004, 1, 7);
    ASSERT_GE(irrigation, 0);
    ASSERT_GE(channel, 0);
    ASSERT_GE(volume, 0);
    EXPECT_EQ(logdata::RowOption2(exporter->Request, irrigation), 0); // no rows yet: read the items
    EXPECT_EQ(r.Parameters[static_cast<std::size_t>(irrigation)][0].Bytes[1], 1);
    EXPECT_EQ(r.Parameters[static_cast<std::size_t>(volume)][0].Bytes[1], 0);
    EXPECT_EQ(r.Parameters[static_cast<std::size_t>(channel)][0].Bytes[0], 0);
    EXPECT_EQ(r.Parameters[static_cast<std::size_t>(channel)][0].Numbers[2], 1.0);
    EXPECT_EQ(r.Parameters[static_cast<std::size_t>(volume)][0].Numbers[2], 0.0);
}

namespace {

class Table : public Exporter {
protected:
    void SetUp() override
    {
        saved = rtl::DefaultFormatSettings();
        rtl::DefaultFormatSettings().DecimalSeparator = QLatin1Char('.');
        rtl::DefaultFormatSettings().TimeSeparator = QLatin1Char(':');
        Use(chamber);
    }
    void TearDown() override { rtl::DefaultFormatSettings() = saved; }
    static ExportColumn Column(std::vector<ParStamp> stamps, std::vector<double> values)
    {
        ExportColumn c;
        c.Key = {9, 268, 1, 16};
        c.CategoryText = QStringLiteral("Chamber 1");
        c.ParameterText = QStringLiteral("Humidity");
        c.UnitText = QStringLiteral("%");
        c.Format = {ExportNumberFormat::Fixed, 6, 2};
        c.Stamps = std::move(stamps);
        c.Values = std::move(values);
        return c;
    }
    QString Written() const
    {
        QString text;
        return exporter->WriteTable(text);
    }

    rtl::FormatSettings saved;
};

const ParStamp At0506 = DateTimeToSeconds2000(rtl::EncodeDate(2021, 3, 4) + rtl::EncodeTime(5, 6, 0, 0));

} // namespace

TEST_F(Table, OneColumnByteForByte)
{
    exporter->AppendColumn(Column({At0506 + 59}, {12.5}));
    EXPECT_EQ(Written(), QStringLiteral("1\t2\t3\t4\t\n1\t2\t3\t[(9, 268, 1), 16]\t\nTiming\tTiming\tTiming\tChamber 1\t\n"
                                        "DateTime\tDate\tTime\tHumidity\t\nyyyy-mm-dd hh:mm\tyyyy-mm-dd\thh:mm\t%\t\n"
                                        "2021-03-04 05:06\t2021-03-04\t05:06\t12.50\t"));
}

TEST_F(Table, EmptyMissingAndBrokenCells)
{
    EXPECT_EQ(Written(), QString()); // no columns: nothing at all

    exporter->AppendColumn(Column({}, {}));
    EXPECT_TRUE(Written().endsWith(QStringLiteral("hh:mm\t%\t")));
    exporter->Reset();

    // A shorter column and a NaN give empty cells; a server caption with TAB, CR or LF stays one cell.
    exporter->AppendColumn(Column({At0506, At0506 + 60, At0506 + 120}, {1.0, NaN, 3.0, 4.0}));
    ExportColumn second = Column({}, {7.0});
    second.CategoryText = QStringLiteral("Cel\t1\r\nnoord");
    exporter->AppendColumn(second);
    const QStringList lines = Written().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("Timing\tTiming\tTiming\tChamber 1\tCel 1  noord\t"));
    EXPECT_EQ(lines[5], QStringLiteral("2021-03-04 05:06\t2021-03-04\t05:06\t1.00\t7.00\t"));
    EXPECT_EQ(lines[6], QStringLiteral("2021-03-04 05:07\t2021-03-04\t05:07\t\t\t"));
    EXPECT_EQ(lines[7], QStringLiteral("2021-03-04 05:08\t2021-03-04\t05:08\t3.00\t\t"));
}

TEST_F(Table, ManyColumnsAndTheVolumesInExponentForm)
{
    for (int i = 0; i < 250; ++i)
        exporter->AppendColumn(Column({}, {}));
    EXPECT_TRUE(Written().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("\t252\t253\t")));
    EXPECT_EQ(phytotron::FormatColumnValue(devicekind::KindParameterFormat(4, 7), 12.3456),
              QStringLiteral("1.23456000000E+0001"));
    EXPECT_EQ(phytotron::FormatStampText(3, At0506), QString());
}
