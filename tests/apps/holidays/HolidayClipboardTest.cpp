// Holiday rows through the clipboard: the block's bytes, what a paste takes and what it leaves.
#include "apps/holidays/HolidayClipboard.h"

#include "client/HolidaysList.h"
#include "model/KPTClipboard.h"
#include "tests/model/FakeClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {


// Exercises copying holiday rows to a clipboard block and pasting them back as new records.
// Records built here go through CopyHolidaysToClipboard into a fake clipboard, and
// PasteHolidaysFromClipboard reads them against a target that holds the known sites and the first
// days already loaded. The later tests build blocks by hand to reach shapes that copying does not
// produce. A paste reports in two ways: the returned rows, and a list of refused ones that blocks
// the whole paste when it is filled.
THolidayRecord Holiday(std::int32_t id, std::uint32_t site, double from, double to, std::uint8_t yearly, QString name)
{
    THolidayRecord r;
    r.ID = id;
    r.SelectorID = site;
    r.Date = from;
    r.EndDate = to;
    r.Yearly = yearly;
    r.Name = std::move(name);
    return r;
}

// The same key serves for reading the copied bytes and for planting handmade blocks, so both meet
// the paste code under one format.
const QString Format = QString::fromLatin1(KPTClipboardFormat);

// The block is a 10-byte name, a 4-byte length and then the content. The length counts one byte
// more than the saved tree, so the whole block is 14 + length bytes.
TEST(HolidayClipboard, TheBlockCarriesTheHeaderAndEveryRowAsWholeDays)
{
    // 25 December 2023 is day 45285; the time of day goes.
    const THolidayRecord christmas = Holiday(7, 2, 45285.75, 45286.5, 1, QStringLiteral("Kerst é"));
    FakeClipboard clipboard;
    ASSERT_TRUE(CopyHolidaysToClipboard({&christmas}, clipboard));
    const QByteArray block = clipboard.Data(Format);
    EXPECT_EQ(block.left(10), "BrkHoliday");

    TKPTObject tree;
    ASSERT_TRUE(ReadKPTClipboardBlock(block, "BrkHoliday", tree));
    // The expected length comes from saving the parsed tree again, so it holds only while reading
    // and saving give the same number of bytes.
    const auto length = static_cast<std::uint32_t>(tree.SaveToBytes().size() + 1);
    EXPECT_EQ(block.mid(10, 4), QByteArray::fromRawData(reinterpret_cast<const char*>(&length), 4));
    EXPECT_EQ(block.size(), 14 + static_cast<int>(length));

    // Starts at -1 so that a read which stores nothing cannot pass for version 0.
    std::int16_t version = -1;
    ASSERT_NE(tree.FindChild(1), nullptr);
    EXPECT_TRUE(tree.FindChild(1)->GetChildInt16(1, version));
    EXPECT_EQ(version, 0);
    const TKPTNode* row = tree.FindChild(2);
    ASSERT_NE(row, nullptr);
    std::vector<std::uint16_t> ids;
    for (const TKPTNode* child : row->Children())
        ids.push_back(child->ID);
    // The order counts as well as the set: the row's fields must be stored as 1 to 6 in sequence.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));
    std::int32_t id = 0, site = 0, first = 0, last = 0;
    std::uint8_t yearly = 0;
    QString name;
    EXPECT_TRUE(row->GetChildInt32(1, id) && row->GetChildInt32(2, site) && row->GetChildInt32(3, first) &&
                row->GetChildInt32(4, last) && row->GetChildByte(5, yearly) && row->GetChildString(6, name));
    // Days are cut, not rounded: 45285.75 is stored as 45285, where rounding would give 45286.
    EXPECT_EQ((std::vector<std::int32_t>{id, site, first, last, yearly}), (std::vector<std::int32_t>{7, 2, 45285, 45286, 1}));
    EXPECT_EQ(name, QStringLiteral("Kerst é"));
}

TEST(HolidayClipboard, AnEmptyListLeavesTheClipboardAsItWas)
{
    FakeClipboard clipboard;
    clipboard.SetData(QStringLiteral("text/plain"), "kept");
    // The false result and the untouched text belong together: with no rows, the copy must return
    // before it clears or writes anything.
    EXPECT_FALSE(CopyHolidaysToClipboard({}, clipboard));
    EXPECT_EQ(clipboard.Data(QStringLiteral("text/plain")), "kept");
    EXPECT_FALSE(clipboard.HasFormat(Format));
}

TEST(HolidayClipboard, PastedRowsAreNewWholeDayRecordsOfKnownSites)
{
    const THolidayRecord all = Holiday(3, 0, 45285.75, 45286.25, 1, QStringLiteral("Christmas"));
    const THolidayRecord known = Holiday(4, 2, 45300, 45302, 0, QStringLiteral("Maintenance"));
    const THolidayRecord unknown = Holiday(5, 9, 45310, 45310, 0, QStringLiteral("Elsewhere"));
    FakeClipboard clipboard;
    ASSERT_TRUE(CopyHolidaysToClipboard({&all, &known, &unknown}, clipboard));

    // Sites 1 and 2 are known and no first days are loaded. Site 0 is not in the list, yet its row
    // is accepted; site 9 is dropped without an entry in the refused list.
    const THolidayPasteTarget target{{1, 2}, {}};
    QStringList refused;
    std::vector<THolidayRecord> rows = PasteHolidaysFromClipboard(clipboard, target, refused);
    EXPECT_TRUE(refused.isEmpty());
    ASSERT_EQ(rows.size(), 2u) << "an unknown site is skipped";
    // The copied ID 3 comes back as 0, so a pasted row cannot be taken for the record it was
    // copied from.
    EXPECT_EQ(rows[0].ID, 0);
    EXPECT_EQ(rows[0].SelectorID, 0u);
    EXPECT_EQ(rows[0].Date, 45285.0);
    EXPECT_EQ(rows[0].EndDate, 45286.0);
    EXPECT_EQ(rows[0].Yearly, 1);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Christmas"));
    EXPECT_EQ(rows[1].ID, 0);
    EXPECT_EQ(rows[1].SelectorID, 2u);
    // The target is passed in unchanged, so the rows of the first paste do not count as loaded and
    // both are returned again.
    EXPECT_EQ(PasteHolidaysFromClipboard(clipboard, target, refused).size(), 2u) << "pasting again adds again";

    // A loaded row on the same whole first day keeps its pasted twin out; one with a time of day
    // on that day does not.
    EXPECT_EQ(PasteHolidaysFromClipboard(clipboard, THolidayPasteTarget{{2}, {45285.0}}, refused).size(), 1u);
    EXPECT_EQ(PasteHolidaysFromClipboard(clipboard, THolidayPasteTarget{{2}, {45285.75}}, refused).size(), 2u);
}

TEST(HolidayClipboard, DaysTheCalendarCannotShowAreNamedAndNothingIsPasted)
{
    const THolidayRecord sound = Holiday(3, 0, 45285, 45286, 1, QStringLiteral("Christmas"));
    // 0.5 is cut to day 0 in the block, and that day is refused although the end day is later.
    const THolidayRecord dayZero = Holiday(6, 0, 0.5, 3, 0, QStringLiteral("Too early"));
    const THolidayRecord reversed = Holiday(8, 0, 45320, 45319, 0, QStringLiteral("Backwards"));
    // 2147483647 is the largest signed 32-bit value, so it survives the block unchanged and is
    // refused for its size, not for an overflow on the way.
    const THolidayRecord endless = Holiday(9, 0, 1, 2147483647.0, 0, QStringLiteral("Forever"));
    FakeClipboard clipboard;
    ASSERT_TRUE(CopyHolidaysToClipboard({&sound, &dayZero, &reversed, &endless}, clipboard));
    QStringList refused;
    // The sound row is held back too: one refused row empties the whole result. The target knows
    // no sites, but the rows all use site 0, so the site check does not decide the outcome.
    EXPECT_TRUE(PasteHolidaysFromClipboard(clipboard, THolidayPasteTarget{}, refused).empty());
    ASSERT_EQ(refused.size(), 3) << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Too early")));
    EXPECT_TRUE(refused[1].startsWith(QStringLiteral("Backwards")));
    EXPECT_TRUE(refused[2].startsWith(QStringLiteral("Forever")) && refused[2].contains(QStringLiteral("2147483647")));
}

// A tree under the holiday name, as another writer might have made it.
QByteArray Block(const std::function<void(TKPTObject&)>& build, const QByteArray& name = "BrkHoliday")
{
    TKPTObject tree;
    build(tree);
    return MakeKPTClipboardBlock(tree, name);
}

// Uses site 0, so the row is accepted by an empty target. Leaving out field 3 gives a row that is
// incomplete but still readable as a node.
void GoodRow(TKPTObject& tree, bool withFirstDay = true)
{
    TKPTNode* row = tree.AddChild(2);
    row->AddInt32(1, 0);
    row->AddInt32(2, 0);
    if (withFirstDay)
        row->AddInt32(3, 45285);
    row->AddInt32(4, 45286);
    row->AddByte(5, 0);
    row->AddString(6, QStringLiteral("Day"));
}

TEST(HolidayClipboard, BlocksThatDoNotFitPasteNothingOfThem)
{
    const auto header = [](TKPTObject& tree, std::int16_t version) { tree.AddChild(1)->AddInt16(1, version); };
    QByteArray pastLength = Block([&](TKPTObject& t) { header(t, 0); GoodRow(t); });
    // Byte 10 is the first byte of the length, right behind the ten-character name. Changing it
    // leaves the content itself intact, so only the length check can turn the block down.
    pastLength[10] = static_cast<char>(pastLength[10] + 40);
    // Each case departs from the sound block in one point, so a wrong count points to one check. A
    // wrong name, version, header or length loses the whole block, whereas a row lacking a field
    // is skipped alone and its neighbour is still pasted.
    const struct {
        const char* what;
        QByteArray block;
        std::size_t rows;
    } cases[] = {
        {"a sound block", Block([&](TKPTObject& t) { header(t, 0); GoodRow(t); }), 1},
        {"a strategy", Block([&](TKPTObject& t) { header(t, 0); GoodRow(t); }, "BrkStrategy"), 0},
        {"version 1", Block([&](TKPTObject& t) { header(t, 1); GoodRow(t); }), 0},
        {"no header", Block([&](TKPTObject& t) { GoodRow(t); }), 0},
        {"a length past the block", pastLength, 0},
        {"a row without its first day beside a sound one",
         Block([&](TKPTObject& t) { header(t, 0); GoodRow(t, false); GoodRow(t); }), 1},
    };
    for (const auto& c : cases) {
        FakeClipboard clipboard;
        clipboard.SetData(Format, c.block);
        QStringList refused;
        EXPECT_EQ(PasteHolidaysFromClipboard(clipboard, THolidayPasteTarget{}, refused).size(), c.rows) << c.what;
    }
}

} // namespace
