// The holiday editor's rows over a server's table 24: edits stay in the editor until a commit,
// which only a level above 19 may make, and a row the server refuses keeps its edit.
#include "apps/holidays/HolidayRows.h"

#include "apps/holidays/HolidayClipboard.h"
#include "client/HolidaysListEx.h"
#include "client/SitesList.h"
#include "tests/client/TableFixtures.h"

#include <gtest/gtest.h>

namespace {

using fake::F64;
using fake::U32;

// Builds a record as the server sends it: ID, site ID, first and last day, then the yearly flag as
// a single zero byte, with the name in child 1. Site 0 stands for no particular site.
fake::TreeNode HolidayNode(std::uint32_t id, std::uint32_t site, rtl::TDateTime from, rtl::TDateTime to, const QString& name)
{
    return Node(1, U32(id) + U32(site) + F64(from) + F64(to) + QByteArray(1, 0), {TextNode(1, name)});
}

class HolidayRowsFixture : public TableFixture {
protected:
    // Holds fatal checks, so a test has to wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise it
    // would go on with rows still null.
    void Load()
    {
        Open(146);
        // Lets the table keep what is written to it, so that a test can read the outcome of a
        // commit from Records.
        tables.KeepWrites(THolidaysList::HolidaysTableID);
        tables.SetRecords(THolidaysList::HolidaysTableID, {HolidayNode(1, 0, 45285, 45286, QStringLiteral("Kerst")),
                                                           HolidayNode(2, 3, 45300, 45300, QStringLiteral("Onderhoud"))});
        holidays = std::make_unique<THolidaysListEx>(session.get());
        holidays->Open();
        ASSERT_TRUE(PumpUntil([&] { return holidays->Loaded; }));
        rows = std::make_unique<THolidayRows>(*holidays);
        // The rows are filled from the loaded list by this call. The tests repeat it by hand
        // whenever the list has changed.
        rows->HolidaysChanged();
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (int i = 0; i < rows->Count(); ++i)
            names.push_back(rows->Values(i)->Name);
        return names;
    }
    void TearDown() override
    {
        // The rows were built on a reference to the list, and the list on the session, so they go
        // in that order.
        rows.reset();
        holidays.reset();
        TableFixture::TearDown();
    }
    std::unique_ptr<THolidaysListEx> holidays;
    std::unique_ptr<THolidayRows> rows;
};

TEST_F(HolidayRowsFixture, EditsFollowTheDayRulesAndStayInTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Onderhoud"), QStringLiteral("Kerst")}))
        << "loaded in one pass: last first day first";
    // Row 1 is Kerst, 45285 to 45286, so the new first day lies past its last.
    rows->SetFirstDay(1, 45290);
    EXPECT_EQ(rows->Values(1)->EndDate, 45290) << "a first day after the last pulls it along";
    EXPECT_FALSE(rows->SetLastDay(1, 45289));
    EXPECT_EQ(rows->Values(1)->EndDate, 45290);
    EXPECT_EQ(holidays->FindByID(1)->Date, 45285) << "the list's record is untouched";

    // The second toggle below takes the mark off again, after which the yearly flag can be
    // changed.
    rows->ToggleDeleted(0);
    EXPECT_FALSE(rows->ToggleYearly(0)) << "a marked row keeps its yearly flag";
    rows->ToggleDeleted(0);
    EXPECT_TRUE(rows->ToggleYearly(0));

    const int added = rows->Insert(1, 45500.4);
    EXPECT_TRUE(rows->IsNew(added));
    EXPECT_EQ(rows->Values(added)->Date, 45500.4);
    EXPECT_EQ(rows->Values(added)->SelectorID, 0u);
    // Cancelling an inserted row removes it, whereas cancelling the edit of a loaded row further
    // down only restores its old values.
    rows->CancelEdit(added, true);
    EXPECT_EQ(rows->Count(), 2);

    rows->BeginEdit(1);
    rows->SetName(1, QStringLiteral("Kerstmis"));
    rows->CancelEdit(1, false);
    EXPECT_EQ(rows->Values(1)->Name, QStringLiteral("Kerst")) << "a cancelled edit is undone";

    // A paste compares with the rows from the server only, and knows the session's sites.
    TSitesList sites(nullptr);
    const THolidayPasteTarget target = rows->PasteTarget(&sites);
    EXPECT_EQ(target.LoadedFirstDays, (std::vector<rtl::TDateTime>{45300, 45285}));
    EXPECT_EQ(target.SiteIDs, (std::vector<std::uint32_t>{1})) << "the default site";
    rows->Append(THolidayRecord());
    // The appended row did not come from the server, so its first day is not among those a paste
    // must skip.
    EXPECT_EQ(rows->PasteTarget(&sites).LoadedFirstDays.size(), 2u);
    rows->CancelEdit(rows->Count() - 1, true);

    // Earliest first: Kerst at 45290, its edited day, before Onderhoud at 45300.
    rows->SortByFirstDay();
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Kerst"), QStringLiteral("Onderhoud")}));

    // The record goes on the server: its row goes with its edits.
    tables.SetRecords(THolidaysList::HolidaysTableID, {HolidayNode(1, 0, 45285, 45286, QStringLiteral("Kerst"))});
    // Taken out of the client's list as well, since changing the server's table alone sends
    // nothing to the rows here.
    holidays->Delete(holidays->IndexOf(static_cast<rtl::TObject*>(holidays->FindByID(2))));
    rows->HolidaysChanged();
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Kerst")}));
}

TEST_F(HolidayRowsFixture, ACommitNeedsLevelTwentyAndKeepsWhatTheServerRefuses)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    rows->SetName(1, QStringLiteral("Kerstmis")); // the update of record 1
    rows->ToggleDeleted(0);                       // record 2 goes
    const int added = rows->Insert(-1, 45400);
    rows->SetName(added, QStringLiteral("Nieuw"));
    server.ClearReceived();
    // -1 means that the level was too low and nothing was tried; from 0 up the result counts the
    // refused rows.
    EXPECT_EQ(rows->Commit(19), -1);
    // A round trip to the server, so that anything the commit had sent would have arrived before
    // the check.
    Sync();
    EXPECT_TRUE(server.Received().empty()) << "level 19 sends nothing";

    // The first write is refused: that row stays with its edit, the others are done.
    tables.Refuse(5);
    EXPECT_EQ(rows->Commit(50), 1);
    EXPECT_EQ(errors.size(), 1) << "the refusal is said";
    Sync();
    rows->HolidaysChanged();
    ASSERT_GE(rows->Count(), 1);
    // The test does not fix which write goes out first: the row left over may be the renamed one
    // or the one marked for deletion.
    bool refusedKept = false;
    for (int i = 0; i < rows->Count(); ++i)
        refusedKept = refusedKept || (rows->Values(i)->Name == QStringLiteral("Kerstmis") || rows->IsDeleted(i));
    EXPECT_TRUE(refusedKept);

    EXPECT_EQ(rows->Commit(50), 0) << "a second OK sends what was refused";
    Sync();
    std::vector<QString> names;
    // Once both commits are done, record 1 has its new name, record 2 is gone and the inserted row
    // is stored.
    for (const fake::TreeNode& record : tables.Records(THolidaysList::HolidaysTableID))
        names.push_back(record.children.empty() ? QString() : QString::fromUtf8(record.children[0].payload));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Kerstmis"), QStringLiteral("Nieuw")}));
}

} // namespace
