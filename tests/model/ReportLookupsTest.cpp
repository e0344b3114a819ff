/*
 * Checks the lookups that reports use to find groups, parameter definitions and unit factors. The
 * fixture fills a fake tree of two terminals and keeps pointers to its four groups, so results can
 * be compared by identity. The group index has to be built before searching it, and it gathers
 * parameter ids per group until the next build. Other tests look directly in the tree or in a
 * hand-made index entry.
 */
#include "FakeGroups.h"

#include "model/ReportLookups.h"

#include <gtest/gtest.h>

namespace {

// Terminal 5 with two groups of definition 120 and one of 200, then terminal 3 with one of 120.
class ReportLookupsTest : public ::testing::Test {
protected:
    ReportLookupsTest()
    {
        // Terminal 5 is added before terminal 3 so that insertion order differs from sorted order.
        FakeTerminal* t5 = parameters.Add(5);
        a = t5->Add(11, 120);
        b = t5->Add(12, 120);
        c = t5->Add(13, 200);
        d = parameters.Add(3)->Add(21, 120);
    }

    FakeDefinitions definitions;
    FakeParameters parameters;
    FakeGroup *a, *b, *c, *d;
};

TEST_F(ReportLookupsTest, GroupIndex)
{
    ReportGroupIndex index;
    // Searching an index that was never built is allowed and finds nothing.
    EXPECT_EQ(FindReportGroup(index, {5, 120, 1}), nullptr);
    BuildReportGroupIndex(index, parameters);
    ASSERT_EQ(index.size(), 4u);
    // Keys sort by terminal, definition and sequence number. That number counts the groups within
    // a terminal and does not restart per definition: the group of definition 200 is the third of
    // terminal 5 and so gets 3. This is why {5, 120, 3} finds nothing below.
    const ReportGroupKey order[] = {{3, 120, 1}, {5, 120, 1}, {5, 120, 2}, {5, 200, 3}};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(index[i].Key, order[i]) << i;
    EXPECT_EQ(FindReportGroup(index, {5, 120, 1}), a);
    EXPECT_EQ(FindReportGroup(index, {5, 120, 2}), b);
    EXPECT_EQ(FindReportGroup(index, {5, 200, 3}), c);
    EXPECT_EQ(FindReportGroup(index, {3, 120, 1}), d);
    EXPECT_EQ(FindReportGroup(index, {4, 120, 1}), nullptr);
    EXPECT_EQ(FindReportGroup(index, {5, 120, 3}), nullptr);

    // A rebuild starts from empty id lists.
    AddParIdIfAbsent(index[0], 9);
    BuildReportGroupIndex(index, parameters);
    EXPECT_EQ(index.size(), 4u);
    EXPECT_TRUE(index[0].ParIDs.empty());
    ClearReportGroupIndex(index);
    EXPECT_TRUE(index.empty());

    EXPECT_EQ(ReportGroupKeyText({3, 120, 1}), QStringLiteral("(3, 120, 1)"));
}

TEST_F(ReportLookupsTest, ParameterIdSets)
{
    ReportGroupEntry entry{{5, 120, 1}, a, {7}};
    // The return value counts the ids really added: 7 is present already and the second 5 repeats
    // the first, so the result is 1. New ids go to the end.
    EXPECT_EQ(AddParIdsIfAbsent(entry, {5, 5, 7}), 1);
    EXPECT_EQ(entry.ParIDs, (std::vector<std::uint32_t>{7, 5}));
    EXPECT_EQ(AddParIdIfAbsent(entry, 8), 1);
    EXPECT_EQ(AddParIdIfAbsent(entry, 8), 0);
    EXPECT_EQ(AddParIdsIfAbsent(entry, {}), 0);
}

TEST_F(ReportLookupsTest, Definitions)
{
    // The options differ only in bit 0x02, which is the one the option check reads.
    a->Definitions[100].Fields.Options = 0x03;
    a->Definitions[101].Fields.Options = 0x01;
    const ReportGroupEntry entry{{5, 120, 1}, a, {}};
    const ReportGroupEntry orphan{{5, 120, 9}, nullptr, {}};
    EXPECT_EQ(FindEntryDefParameter(entry, 100), &a->Definitions[100]);
    // An unknown id gives the group's placeholder definition and not null; null comes back when
    // the entry has no group at all.
    EXPECT_EQ(FindEntryDefParameter(entry, 555), &a->Unknown);
    EXPECT_EQ(FindEntryDefParameter(orphan, 100), nullptr);
    EXPECT_TRUE(EntryParameterHasOption2(entry, 100));
    EXPECT_FALSE(EntryParameterHasOption2(entry, 101));
    EXPECT_FALSE(EntryParameterHasOption2(entry, 555));
    EXPECT_FALSE(EntryParameterHasOption2(orphan, 100));
}

TEST_F(ReportLookupsTest, GroupsAcrossTerminals)
{
    // The groups come in the order the terminals were added, 5 before 3, unlike the sorted index.
    EXPECT_EQ(CollectGroupsByDefinition(parameters, 120), (std::vector<IScadaGroupItem*>{a, b, d}));
    EXPECT_TRUE(CollectGroupsByDefinition(parameters, 999).empty());
    EXPECT_EQ(FindTerminalGroups(parameters, 3), parameters.Terminals[1].get());
    EXPECT_EQ(FindTerminalGroups(parameters, 4), nullptr);
    EXPECT_EQ(FindTerminalGroup(parameters, 5, 120, 12), b);
    // Terminal, definition and group id must all match: group 12 exists in terminal 5, but under
    // definition 120.
    EXPECT_EQ(FindTerminalGroup(parameters, 5, 200, 12), nullptr);
    EXPECT_EQ(FindTerminalGroup(parameters, 3, 120, 11), nullptr); // 11 belongs to terminal 5
    EXPECT_EQ(FindTerminalGroup(parameters, 4, 120, 11), nullptr);
}

TEST_F(ReportLookupsTest, VariantUnitFactors)
{
    definitions.UnitFactors = {{40, 1000.0}, {41, 1.0}, {42, 0.0}};
    // Sets just the two fields this lookup depends on, the type word and the unit.
    auto define = [this](std::uint32_t id, std::uint16_t typedefWord, std::uint32_t unit) {
        a->Definitions[id].Fields.Typedef = typedefWord;
        a->Definitions[id].Fields.SystemUnitID = unit;
    };
    define(1, 0x1100, 40); // variant, unit factor 1000
    define(2, 0x1101, 41); // factor 1
    define(3, 0x1100, 42); // factor 0
    define(4, 0x0100, 40); // not a variant
    define(5, 0x1100, 99); // unit not in the table
    // There is one factor per requested id, in request order and with repeats kept, so callers can
    // pair both lists by position. Where no usable factor exists, including a factor of 0, an
    // undefined id or a null group, 1.0 is returned and multiplying changes nothing.
    EXPECT_EQ(VariantUnitFactors(a, {1, 2, 3, 4, 5, 6, 1}),
              (std::vector<double>{1000.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1000.0}));
    EXPECT_EQ(VariantUnitFactors(nullptr, {1, 2}), (std::vector<double>{1.0, 1.0}));
}

} // namespace
