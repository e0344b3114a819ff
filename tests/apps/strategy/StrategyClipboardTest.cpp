/*
 * Follows a strategy over the clipboard and back: WriteStrategyTree turns it into a tree of nodes,
 * the block functions carry that tree as bytes, and the read and paste functions put it into
 * another strategy. In a written tree the first node holds the settings and the later ones the
 * points. The parameter's key and value type in the settings decide which strategy may take the
 * paste. Most expected numbers come from the two points of WeekStrategy, one at a plain time and
 * one bound to sunset. The last test answers the question about differing settings through a
 * dialog runner.
 */
#include "app/core/MessageDialogs.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyClipboard.h"
#include "foundation/DefinitionsServices.h"
#include "model/KPTClipboard.h"
#include "tests/apps/strategy/StrategyFixtures.h"

#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

// Fills only the two key fields, which is enough to tell parameters apart: 269 with 9 and 269 with
// 10 count as different ones below.
TDefParameterFields Parameter(std::uint32_t fk, std::uint32_t parId)
{
    TDefParameterFields fields;
    fields.GroupKey = fk;
    fields.ParID = parId;
    return fields;
}

std::unique_ptr<TStrategy> WeekStrategy()
{
    auto s = std::make_unique<TStrategy>();
    s->Type = TStrategy::Week;
    s->ParDataType = 21;
    s->ClockIdx = 2;
    s->DayCount = 7;
    s->RunMode = 1;
    // 360 minutes is 06:00, so one point has a plain clock time on days 1 to 5 and the other a
    // sun-bound time on day 6.
    s->AddPointWithDays(1, 5, true, Number(21.5), 360);
    s->AddPointWithDays(6, 6, true, Number(18), 0x9000 + 0x0800 + 30); // half an hour before sunset
    return s;
}

// The tree as the clipboard carries it, read back.
std::unique_ptr<TKPTObject> ThroughTheBlock(const TKPTObject& tree)
{
    // ASSERT macros need a void function, so the checks here are EXPECTs: after a failure the
    // caller still gets a tree, which may be incomplete.
    const QByteArray block = MakeKPTClipboardBlock(tree, StrategyClipboardName);
    EXPECT_EQ(block.left(10), QByteArray("BrkStrateg"));
    auto back = std::make_unique<TKPTObject>();
    EXPECT_TRUE(ReadKPTClipboardBlock(block, StrategyClipboardName, *back));
    return back;
}

} // namespace

TEST(StrategyClipboardTest, HeaderAndPointsInTheirOrder)
{
    const auto source = WeekStrategy();
    const TDefParameterFields parameter = Parameter(269, 9);
    TKPTObject tree;
    WriteStrategyTree(*source, &parameter, tree);
    // One settings node and two points make three children.
    ASSERT_EQ(tree.Children().Count(), 3);
    const TKPTNode* header = tree.FindChild(1);
    ASSERT_NE(header, nullptr);
    std::vector<std::uint16_t> ids;
    for (const TKPTNode* child : header->Children())
        ids.push_back(child->ID);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Points are reached by position, because FindChild looks for an ID; position 0 is the
    // settings node, so 1 is the first point.
    const TKPTNode* point = tree.Children()[1];
    ids.clear();
    for (const TKPTNode* child : point->Children())
        ids.push_back(child->ID);
    // The comparison covers the order too: node 6, the value, stands between 3 and 4, and writing
    // the nodes sorted by ID would fail here.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 6, 4, 5}));
    EXPECT_EQ(point->FindChild(1)->Size(), 4u);
    EXPECT_EQ(point->FindChild(2)->AsInt16(), 1); // made from a double
    EXPECT_EQ(point->FindChild(3)->Size(), 8u);
    // 16 bytes is a whole TParValue3; the reader leaves out a point whose value has another size.
    EXPECT_EQ(point->FindChild(6)->Size(), 16u);
    EXPECT_EQ(point->FindChild(4)->AsInt16(), 1);

    // Without the strategy's parameter the tree stays empty.
    TKPTObject empty;
    WriteStrategyTree(*source, nullptr, empty);
    EXPECT_EQ(empty.Children().Count(), 0);
}

TEST(StrategyClipboardTest, PastedPointsReplaceTheTargets)
{
    const auto source = WeekStrategy();
    const TDefParameterFields parameter = Parameter(269, 9);
    TKPTObject tree;
    WriteStrategyTree(*source, &parameter, tree);
    const auto back = ThroughTheBlock(tree);

    TStrategyTreeHeader header;
    header.Type = 1; // the target's settings stand where a node is missing
    ASSERT_TRUE(ReadStrategyTreeHeader(*back, header));
    // The three calls change one thing at a time: all equal fits, another ParID does not, and
    // another value type does not.
    EXPECT_TRUE(StrategyTreeFits(header, parameter, 21));
    EXPECT_FALSE(StrategyTreeFits(header, Parameter(269, 10), 21));
    EXPECT_FALSE(StrategyTreeFits(header, parameter, 20));
    EXPECT_EQ(header.Type, 2);
    EXPECT_EQ(header.ClockIdx, 2);
    EXPECT_EQ(header.Days, 7);
    EXPECT_EQ(header.RunMode, 1);

    TStrategy week;
    week.Type = TStrategy::Week;
    // This point counts as loaded. The paste removes it and brings two others, yet the loaded
    // count stays 1, so that count and GetPointCount can differ after a paste.
    week.AddPointWithDays(0, 0, true, Number(1), 100);
    ReadStrategyTreePoints(*back, week);
    ASSERT_EQ(week.GetPointCount(), 2);
    // The word is 0x981E, far above the 1440 minutes of a day, so limiting pasted times to one day
    // would destroy it.
    EXPECT_EQ(week.GetPoint(1)->Minutes, 0x9000 + 0x0800 + 30); // sun-bound words survive
    EXPECT_EQ(week.GetPoint(1)->DayFrom, 6);
    EXPECT_EQ(TParValue3::as_double(&week.GetPoint(0)->Value), 21.5);
    EXPECT_EQ(week.GetLoadedPointCount(), 1); // pasted points are not as loaded

    // A one-day strategy knows only day 0, so the source's days 1 to 5 become 0 to 0 while both
    // points are kept.
    TStrategy oneDay;
    oneDay.Type = TStrategy::OneDay;
    ReadStrategyTreePoints(*back, oneDay);
    ASSERT_EQ(oneDay.GetPointCount(), 2);
    EXPECT_EQ(oneDay.GetPoint(0)->DayFrom, 0);
    EXPECT_EQ(oneDay.GetPoint(0)->DayTo, 0);
}

TEST(StrategyClipboardTest, DamagedTreesPasteNothingOrSkipThePoint)
{
    // A header without its value type, and no header at all.
    TKPTObject partial;
    TKPTNode* header = partial.AddChild(1);
    header->AddInt16(1, 0);
    // The two parts of the parameter's key are stored as doubles in nodes 2 and 3.
    header->AddDouble(2, 269);
    header->AddDouble(3, 9);
    TStrategyTreeHeader read;
    EXPECT_FALSE(ReadStrategyTreeHeader(partial, read));
    TKPTObject none;
    EXPECT_FALSE(ReadStrategyTreeHeader(none, read));

    // A point whose value is not 16 bytes is left out.
    TKPTObject points;
    TKPTNode* bad = points.AddChild(2);
    bad->AddInt32(1, 60);
    bad->AddData(6, "short", 5);
    TKPTNode* good = points.AddChild(2);
    // The good point has only nodes 1 and 6, which shows that the other nodes of a point may be
    // missing.
    good->AddInt32(1, 90);
    const TParValue3 value = Number(3);
    good->AddData(6, &value, sizeof value);
    TStrategy target;
    target.Type = TStrategy::Days;
    ReadStrategyTreePoints(points, target);
    ASSERT_EQ(target.GetPointCount(), 1);
    EXPECT_EQ(target.GetPoint(0)->Minutes, 90);

    // A block whose length runs past its end is refused.
    TKPTObject tree;
    const TDefParameterFields parameter = Parameter(269, 9);
    WriteStrategyTree(*WeekStrategy(), &parameter, tree);
    QByteArray block = MakeKPTClipboardBlock(tree, StrategyClipboardName);
    // Cutting 20 bytes off leaves the length stored in the block unchanged; the reader then throws
    // instead of returning false.
    block.truncate(block.size() - 20);
    TKPTObject back;
    EXPECT_THROW(ReadKPTClipboardBlock(block, StrategyClipboardName, back), EKPTError);
}

TEST(StrategyClipboardTest, PastingAsksBeforeTakingOtherSettings)
{
    const auto source = WeekStrategy();
    const TDefParameterFields parameter = Parameter(269, 9);
    const TDefParameterFields other = Parameter(269, 10);
    TKPTObject tree;
    WriteStrategyTree(*source, &parameter, tree);

    TStrategy elsewhere; // another parameter's strategy comes first and is passed by
    elsewhere.ParDataType = 21;
    TStrategy target;
    target.ParDataType = 21;
    // Type and day count differ from the source's week of 7 days, which is what makes the paste
    // ask.
    target.Type = TStrategy::DaysFromStart;
    target.DayCount = 3;
    target.AddPointWithDays(0, 0, true, Number(1), 100);
    // Strategies are told apart by address. For `none` the answer is null, and the paste has to
    // pass over a strategy without a parameter.
    const auto parameterOf = [&](const TStrategy& s) -> const TDefParameterFields* {
        return &s == &target ? &parameter : &s == &elsewhere ? &other : nullptr;
    };
    TStrategy none;

    int asked = 0;
    int answer = mrNo;
    // The runner holds `answer` by reference, so setting it later changes the reply without
    // installing a new runner.
    SetDialogRunner([&](QDialog&) {
        ++asked;
        return answer;
    });

    // No keeps the settings but replaces the points.
    TStrategyPaste paste = PasteStrategyTree(tree, {&none, &elsewhere, &target}, parameterOf);
    EXPECT_EQ(paste.Target, &target);
    EXPECT_FALSE(paste.SettingsTaken);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(target.Type, TStrategy::DaysFromStart);
    EXPECT_EQ(target.DayCount, 3);
    EXPECT_EQ(target.GetPointCount(), 2);
    EXPECT_EQ(target.Modified, 1);
    EXPECT_EQ(elsewhere.GetPointCount(), 0);

    // The No above left the target's settings different, so the same tree asks again.
    answer = mrYes;
    paste = PasteStrategyTree(tree, {&target}, parameterOf);
    EXPECT_TRUE(paste.SettingsTaken);
    EXPECT_EQ(target.Type, TStrategy::Week);
    EXPECT_EQ(target.ClockIdx, 2);
    EXPECT_EQ(target.DayCount, 7);
    EXPECT_EQ(target.RunMode, 1);

    // Equal settings ask nothing; a strategy of another parameter takes nothing.
    asked = 0;
    EXPECT_EQ(PasteStrategyTree(tree, {&target}, parameterOf).Target, &target);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(PasteStrategyTree(tree, {&elsewhere}, parameterOf).Target, nullptr);
    EXPECT_EQ(elsewhere.GetPointCount(), 0);
    // The runner refers to locals of this test, so it must be removed before they go out of scope.
    SetDialogRunner({});
}
