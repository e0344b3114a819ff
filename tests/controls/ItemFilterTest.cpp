/*
 * Checks which entries of a complete list FilterStrings copies into a target and when it consults
 * the can-filter event. A test builds its source with ListOf, passes a RecordingTarget and reads
 * back the texts, complete-list indices and update balance that the run left there.
 * FilterSourceIndex lives outside the target, so the recorder samples it during the run and one
 * test reads it afterwards. Event handlers are methods bound to local objects, which must outlive
 * the call.
 */
#include "controls/ItemFilter.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingTarget final : FilterTarget {
    // A balance rather than a count: zero afterwards means that begins and ends matched, not that
    // there was an update.
    void BeginUpdate() override { ++brackets; }
    void EndUpdate() override { --brackets; }
    void ClearItems() override { texts.clear(), indices.clear(); }
    void AddItem(const QString& text, int completeIndex) override
    {
        texts.push_back(text);
        indices.push_back(completeIndex);
        // Must be sampled during the add, because the value moves on with the run and stands at 3
        // after three entries.
        sourceIndexAtAdd.push_back(FilterSourceIndex);
    }
    std::vector<QString> texts;
    std::vector<int> indices;
    std::vector<int> sourceIndexAtAdd;
    int brackets = 0;
};

struct EventLog {
    // Leaves the flag as it came in, so the filter's own verdict stands and the log shows what
    // that verdict was.
    void CanFilter(int index, bool& visible) { calls.push_back({index, visible}); }
    std::vector<std::pair<int, bool>> calls;
};

rtl::TStringList ListOf(std::initializer_list<const char16_t*> texts)
{
    rtl::TStringList list;
    for (const char16_t* text : texts)
        list.Add(QString::fromUtf16(text));
    return list;
}

struct FilterCase {
    const char16_t* filter;
    std::vector<int> shown;
};

TEST(ItemFilter, ShowsTheEntriesTheWordsSelectInCompleteListOrder)
{
    const rtl::TStringList source = ListOf({u"Pump speed", u"valve open", u"pump valve", u"XABCX", u"area m2",
                                            u"area m\u00B2", u"volume m\u00B3", u"volume m3", u"\u00B23 code",
                                            u"23 code", u"2\u00B3 code"});
    // A blank separates alternatives and a plus demands both words. "pump+ valve" still needs both
    // and gives entry 2, but in "pump +valve" the blank before the plus wins and gives 0, 1 and 2.
    // "23" finds "²3 code" but not "2³ code", although "m3" does find "m³".
    const FilterCase cases[] = {
        {u"abc", {3}},
        {u"PUMP", {0, 2}},
        {u"m2", {4, 5}},
        {u"m3", {6, 7}},
        {u"23", {8, 9}},
        {u"pump valve", {0, 1, 2}},
        {u"pump+valve", {2}},
        {u"pump +valve", {0, 1, 2}},
        {u"pump+ valve", {2}},
        {u"nothing", {}},
    };
    for (const FilterCase& c : cases) {
        RecordingTarget target;
        FilterStrings(source, target, QString::fromUtf16(c.filter), {});
        EXPECT_EQ(target.indices, c.shown) << QString::fromUtf16(c.filter).toStdString();
        EXPECT_EQ(target.brackets, 0);
        for (std::size_t k = 0; k < target.indices.size(); ++k)
            EXPECT_EQ(target.texts[k], source[target.indices[k]]);
    }
}

TEST(ItemFilter, AlternativeWhoseFirstWordIsMissingHidesTheEntry)
{
    // "a+b c": the first alternative's last word occurs, so its verdict stands.
    const rtl::TStringList source = ListOf({u"b c", u"a b", u"c"});
    // In "b c" the word a is missing but b occurs, so c is not tried. The entry "c" has neither a
    // nor b, so the filter goes on to c and shows it.
    RecordingTarget target;
    FilterStrings(source, target, QStringLiteral("a+b c"), {});
    EXPECT_EQ(target.indices, (std::vector<int>{1, 2}));
}

TEST(ItemFilter, EmptyAndBlankTextsCopyEverythingWithoutEvents)
{
    const rtl::TStringList source = ListOf({u"one", u"two", u"three"});
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral(" \t\r\n ")}) {
        RecordingTarget target;
        EventLog log;
        FilterStrings(source, target, text, TVuskCanFilterEvent(&log, &EventLog::CanFilter));
        EXPECT_EQ(target.indices, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(target.sourceIndexAtAdd, (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(log.calls.empty());
        EXPECT_EQ(FilterSourceIndex, 3);
    }
}

TEST(ItemFilter, PlusAloneHasNoWordsButAsksTheEventForEveryEntry)
{
    const rtl::TStringList source = ListOf({u"one", u"two"});
    RecordingTarget target;
    EventLog log;
    // A plus is not blank text, so this does not take the plain copy path: with no word to fail,
    // entries reach the event already marked visible.
    FilterStrings(source, target, QStringLiteral("+"), TVuskCanFilterEvent(&log, &EventLog::CanFilter));
    EXPECT_EQ(target.indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
}

TEST(ItemFilter, EventMayVetoOrAdmitEntries)
{
    struct Veto {
        // Decides by index alone and so overrides the words both ways: entry 0 matches but is
        // hidden, entry 1 does not match but is shown.
        void CanFilter(int index, bool& visible) { visible = index != 0; }
    } veto;
    const rtl::TStringList source = ListOf({u"pump", u"valve", u"pump 2"});
    RecordingTarget target;
    FilterStrings(source, target, QStringLiteral("pump"), TVuskCanFilterEvent(&veto, &Veto::CanFilter));
    EXPECT_EQ(target.indices, (std::vector<int>{1, 2}));
    EXPECT_EQ(target.sourceIndexAtAdd, (std::vector<int>{1, 2}));
}

TEST(ItemFilter, OnlyTheFirstTenWordsCount)
{
    const rtl::TStringList source = ListOf({u"w1", u"w10", u"w11"});
    RecordingTarget target;
    // w10 is the tenth word and still counts, w11 is the eleventh and is dropped, so entry 2 stays
    // hidden.
    FilterStrings(source, target, QStringLiteral("x1 x2 x3 x4 x5 x6 x7 x8 x9 w10 w11"), {});
    EXPECT_EQ(target.indices, (std::vector<int>{1}));
}

TEST(ItemFilter, BracketIsClosedWhenTheEventThrows)
{
    struct Thrower {
        void CanFilter(int, bool&) { throw std::runtime_error("veto failed"); }
    } thrower;
    const rtl::TStringList source = ListOf({u"pump"});
    RecordingTarget target;
    EXPECT_THROW(FilterStrings(source, target, QStringLiteral("pump"),
                               TVuskCanFilterEvent(&thrower, &Thrower::CanFilter)),
                 std::runtime_error);
    // The exception leaves FilterStrings in the middle of the update, so the balance would be 1 if
    // unwinding did not end it.
    EXPECT_EQ(target.brackets, 0);
}

} // namespace
