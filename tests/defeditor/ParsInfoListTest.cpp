/*
 * Checks the parameter list of a definition group, mostly by comparing the rows in memory with
 * what SQL reads from the file after each action. Show picks the group, the current version and
 * one of two modes: every version, or only the records valid in the current one. In the second
 * mode a change may touch only the current version's range, so a wider record is cut up and the
 * other versions keep their values. Several tests install a trigger that aborts a write, to prove
 * that a failed action leaves file, records and rows as they were. Tests that need untouched data
 * halfway call Reopen.
 */
#include "EditorGridFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "defeditor/form/AppSetupGridColumns.h"
#include "defeditor/model/ParsInfoList.h"
#include "foundation/VersionText.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParCode.h"
#include "localdb/DefUnit.h"
#include "localdb/TableParameters.h"
#include "model/ParValue3.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"
#include "tests/support/AnsweredQuestions.h"

#include <random>
#include <stdexcept>

namespace {

// Group 9: PN 1 (a long, every version, caption 60 with memo 12), PN 2 in two version records
// sharing caption 61 (1.00 up to 1.20, and from 1.20 on), PN 7 from 1.10 on without caption.
// Group 10 has no parameters; application group 1 shows group 9.
const char* GroupRows =
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID)"
    " VALUES (9, 1.0, 1.0, 'G9', 5, 0, 0, 7), (10, 1.0, 1.0, 'G10', 5, 0, 0, 0);"
    "INSERT INTO Pars (ID, Created, Modified, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID,"
    " ViewUnitID, VersionBegin, VersionEnd, FK_TextID, FK_MemoID, InternalName, UserPrivilege, Factor, Min, Max,"
    " Increment, Class) VALUES"
    " (1, 1.0, 1.0, 9, 1, 1, 0, 0, 2, 0, 0, 0, 6553600, 4294967295, 60, 12, 'one', 2570, 1.0, 0, 100, 1.0, 0),"
    " (2, 1.0, 1.0, 9, 2, 2, 5, 0, 0, 0, 0, 0, 6553600, 7864319, 61, 0, 'two', 2570, 1.0, 0, 100, 1.0, 0),"
    " (3, 1.0, 1.0, 9, 2, 2, 0, 0, 0, 0, 0, 0, 7864320, 4294967295, 61, 0, 'two', 2570, 1.0, 0, 100, 1.0, 0),"
    " (4, 1.0, 1.0, 9, 7, 7, 0, 0, 0, 0, 0, 0, 7208960, 4294967295, 0, 0, 'seven', 2570, 1.0, 0, 100, 1.0, 0);"
    "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,"
    " AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, \"Offset\", ParCount, MaxCount,"
    " DefaultLabelTextID) VALUES (1, 1.0, 1.0, 1, 0, 0, 5, 6553600, 4294967295, 9, 0, 1, 0, 0, 8, 8, 0);";

// A parameter of its own for rows made by hand.
TDefParameter* NewParameter(std::uint16_t pn, std::uint16_t typedef_, std::uint16_t mask, std::uint32_t begin,
                            std::uint32_t end, std::uint16_t parameterClass = 0)
{
    // Sets just the fields that the overlap, applicability and cell text tests vary; the record is
    // not added to any database table, and the caller receives the raw pointer.
    auto* p = new TDefParameter;
    p->PN = pn;
    p->Typedef = typedef_;
    p->Mask = mask;
    p->VersionBegin = begin;
    p->VersionEnd = end;
    p->Class = parameterClass;
    return p;
}

class ParsInfoListTest : public EditorGridFixture {
protected:
    void SetUp() override
    {
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        OpenWithGrid({GroupRows}, {{1, "PN"}});
        // The window's parameter grid, offscreen, sorted on PN.
        grid.reset(appsetupcolumns::MakeEditorGrid(nullptr, "grdParameters", appsetupcolumns::ParameterColumns(), 3,
                                                   appsetupcolumns::RangeSelect | appsetupcolumns::ColumnSizing));
        grid->resize(600, 300);
        SortBy(TParsInfoList::colPN);
        // The versions bound the ranges used throughout. With V110 current the range runs to just
        // before V120, so 7208960 to 7864319 in the file; after V120, the last version, it is open
        // up to 4294967295.
        group = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
        for (std::uint32_t version : {V100, V110, V120})
            group->Versions.AddVersion(version);
        model = std::make_unique<TParsInfoList>(grid.get(), editor.get());
    }
    void TearDown() override
    {
        // The model works on the grid, the editor and the group's records, so it has to go before
        // the base fixture takes those down.
        model.reset();
        EditorGridFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    // A fresh copy of the fixture database with its language lists and a model over it.
    void Reopen()
    {
        // Model and editor are released in that order before Open replaces the database they work
        // on. The group is a new object afterwards, so the pointer is fetched again and the
        // versions are added once more; the grid stays.
        model.reset();
        editor.reset();
        Open({GroupRows});
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{2, 1, 3, 4, 5}, 1);
        group = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
        for (std::uint32_t version : {V100, V110, V120})
            group->Versions.AddVersion(version);
        model = std::make_unique<TParsInfoList>(grid.get(), editor.get());
    }
    void Show(bool allVersions, std::uint32_t version = V110, std::int32_t groupID = 9)
    {
        model->SetAllVersions(allVersions);
        model->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(groupID)));
        model->SetCurrentVersion(version);
    }
    QList<int> ShownIDs() const
    {
        QList<int> ids;
        for (int i = 0; i < model->Count(); ++i)
            ids << model->GetRow(i)->Record->ID;
        return ids;
    }
    int IndexOfRecord(std::int32_t id) const
    {
        for (int i = 0; i < model->Count(); ++i)
            if (model->GetRow(i)->Record->ID == id)
                return i;
        return -1;
    }
    // Searches again on each call, so tests can use it after an action that reorders or rebuilds
    // the rows. The record must be in the list, because the -1 of a failed search goes straight to
    // GetRow.
    TParRow* RowOf(std::int32_t id) const { return model->GetRow(IndexOfRecord(id)); }
    // A row of the list for a parameter that is not stored.
    TParRow* AddRow(TDefParameter* parameter)
    {
        auto* row = new TParRow;
        // The row holds its record by a counted reference, hence AddRef instead of storing the
        // bare pointer.
        row->Record = parameter->AddRef();
        model->Add(row);
        return row;
    }
    QStringList Ranges(std::uint32_t parID)
    {
        // Selects by ParID and not by ID: the copies made by a split are records of their own but
        // keep the ParID, so the result shows all parts of one parameter, in version order.
        return Rows(QStringLiteral("SELECT VersionBegin, VersionEnd, InternalName, PN FROM Pars WHERE ParID = %1"
                                   " ORDER BY VersionBegin, PN")
                        .arg(parID));
    }

    std::unique_ptr<TVuskCore> core;
    TDefGroup* group = nullptr;
    std::unique_ptr<TParsInfoList> model;
};

TEST_F(ParsInfoListTest, ListsTheCurrentVersionOrEveryVersionAndAppendsAfterTheHighestPN)
{
    Show(false);
    // Record 3 starts at V120 and is left out at V110; record 4 starts exactly at V110 and is in.
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 4}));
    EXPECT_EQ(model->MaxPN, 7);
    model->SetAllVersions(true);
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 3, 4}));

    // Appending follows the highest PN whatever the sort column.
    SortBy(12);
    ASSERT_TRUE(model->NewItem(true, -1));
    // The highest PN is 7, so the new row gets 8. Its validity is the range of the current
    // version, V110 up to V120 - 1, even though all versions are shown.
    EXPECT_EQ(model->GetRow(model->Count() - 1)->Parameter().PN, 8);
    const TDefParameter& fresh = model->GetRow(model->Count() - 1)->Parameter();
    EXPECT_EQ(fresh.VersionBegin, V110);
    EXPECT_EQ(fresh.VersionEnd, V120 - 1);
    EXPECT_EQ(fresh.UserPrivilege, 0x0A0A);
    model->Remove(model->Get(model->Count() - 1));

    Show(true, V100, 10);
    EXPECT_EQ(model->Count(), 0);
    // A MaxPN of -1 for an empty group makes the first appended number 0 by the same step of one.
    EXPECT_EQ(model->MaxPN, -1);
    EXPECT_TRUE(grid->ShowClickNewLine());
    ASSERT_TRUE(model->NewItem(true, -1));
    EXPECT_EQ(model->GetRow(0)->Parameter().PN, 0);
}

TEST_F(ParsInfoListTest, OverlapMarksFollowTheWordsAValueTakes)
{
    struct Case {
        const char* name;
        std::uint16_t typedefA, maskA, classA;
        std::uint32_t endA;
        std::uint16_t maskB;
        std::uint32_t beginB;
        bool overlap;
    };
    // Row a has PN 10 and row b PN 11, so they can only meet when a takes two numbers. A long
    // does, occupying 10 and 11; a short, or a class with bit 1 set, stops at 10. The masks must
    // also be equal once 0 is read as 0xFFFF, and the version ranges must meet. Both rows of a
    // pair are marked, or neither.
    const Case cases[] = {
        {"longs a PN apart, mask 0 reads as all bits", 0x0002, 0, 0, 0xFFFFFFFF, 0xFFFF, V100, true},
        {"different bits of a word", 0x0002, 1, 0, 0xFFFFFFFF, 2, V100, false},
        {"version ranges that do not meet", 0x0002, 0, 0, V110 - 1, 0, V110, false},
        {"a short takes one PN", 0x0000, 0, 0, 0xFFFFFFFF, 0, V100, false},
        {"a class with bit 1 takes one PN", 0x0002, 0, 2, 0xFFFFFFFF, 0, V100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->Clear();
        TParRow* a = AddRow(NewParameter(10, c.typedefA, c.maskA, V100, c.endA, c.classA));
        TParRow* b = AddRow(NewParameter(11, 0x0002, c.maskB, c.beginB, 0xFFFFFFFF));
        model->MarkOverlaps();
        EXPECT_EQ((a->Marks & TParRow::OverlapMark) != 0, c.overlap);
        EXPECT_EQ((b->Marks & TParRow::OverlapMark) != 0, c.overlap);
    }
}

TEST_F(ParsInfoListTest, OverlapMarksEqualThePairwiseRuleOnRandomRows)
{
    // The seed is fixed, so a failing round can be run again. Spreading 200 rows over 24 numbers,
    // four masks and six version bounds gives plenty of matches as well as near misses.
    std::mt19937 random(104);
    const std::uint32_t versions[] = {V100, V110 - 1, V110, V120 - 1, V120, 0xFFFFFFFF};
    const std::uint16_t masks[] = {0, 1, 2, 0xFFFF};
    for (int round = 0; round < 5; ++round) {
        model->Clear();
        for (int i = 0; i < 200; ++i) {
            std::uint32_t begin = versions[random() % 6];
            std::uint32_t end = versions[random() % 6];
            if (begin > end)
                std::swap(begin, end);
            AddRow(NewParameter(static_cast<std::uint16_t>(random() % 24), static_cast<std::uint16_t>((random() % 8) << 1),
                                masks[random() % 4], begin, end, static_cast<std::uint16_t>(random() % 2 * 2)));
        }
        model->MarkOverlaps();
        static constexpr int pnSlots[] = {1, 2, 1, 2, 3, 4, 4, 1};
        std::vector<bool> expected(model->Count(), false);
        for (int i = 0; i < model->Count(); ++i)
            for (int j = i + 1; j < model->Count(); ++j) {
                const TDefParameter& a = model->GetRow(i)->Parameter();
                const TDefParameter& b = model->GetRow(j)->Parameter();
                // The reference rule is not symmetric: a is the earlier row, and b must start
                // within the numbers a takes, so a later row with a lower PN is no match. For
                // versions it asks whether b holds for either end of a's range. A faster marking
                // method has to reproduce exactly this, list order included.
                const int span = (a.Class & 2) ? 1 : pnSlots[a.SizeCode()];
                const auto mask = [](std::uint16_t m) { return m == 0 ? 0xFFFF : m; };
                if (b.PN >= a.PN && b.PN < a.PN + span && mask(a.Mask) == mask(b.Mask) &&
                    (b.IsForVersion(a.VersionBegin) || b.IsForVersion(a.VersionEnd)))
                    expected[i] = expected[j] = true;
            }
        for (int i = 0; i < model->Count(); ++i)
            ASSERT_EQ((model->GetRow(i)->Marks & TParRow::OverlapMark) != 0, expected[i]) << "row " << i;
    }
}

TEST_F(ParsInfoListTest, AnEditInVersionModeChangesTheCurrentRangeOnly)
{
    struct Case {
        const char* name;
        bool allVersions;
        std::int32_t record;
        std::uint32_t parID;
        QStringList ranges;
    };
    // The range of V110 is 7208960 to 7864319. Record 1 sticks out on both sides and leaves two
    // untouched copies, record 2 sticks out only below and record 4 only above. With every version
    // shown nothing is cut, and the edit holds for the record's whole range.
    const Case cases[] = {
        {"a record around the range splits in three", false, 1, 1,
         {"6553600|7208959|one|1", "7208960|7864319|edited|1", "7864320|4294967295|one|1"}},
        {"a record ending at the range's end splits in two", false, 2, 2,
         {"6553600|7208959|two|2", "7208960|7864319|edited|2", "7864320|4294967295|two|2"}},
        {"a record starting at the range splits off its upper part", false, 4, 7,
         {"7208960|7864319|edited|7", "7864320|4294967295|seven|7"}},
        {"every version edits in place", true, 1, 1, {"6553600|4294967295|edited|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        Show(c.allVersions);
        // The lambda looks the row up when it runs and keeps no pointer from before the edit. The
        // edited part keeps the record's ID, which is why the same lookup works for the second
        // edit.
        ASSERT_TRUE(EditAndPost(IndexOfRecord(c.record), [&] { RowOf(c.record)->Parameter().InternalName = "edited"; }));
        EXPECT_EQ(Ranges(c.parID), c.ranges);
        // The record now lies within the range: a second edit makes no more copies.
        ASSERT_TRUE(EditAndPost(IndexOfRecord(c.record), [&] { RowOf(c.record)->Parameter().InternalName = "edited"; }));
        EXPECT_EQ(Ranges(c.parID), c.ranges);
    }
}

TEST_F(ParsInfoListTest, TheSplitCommandCutsOnlyARecordOfTheCurrentVersion)
{
    Show(true);
    // A record of later versions only is left whole.
    ASSERT_TRUE(model->VersionSplit(&RowOf(3)->Parameter(), true));
    EXPECT_EQ(Ranges(2), (QStringList{"6553600|7864319|two|2", "7864320|4294967295|two|2"}));
    // The flag decides about the upper cut. With false, record 1 is cut only where V110 begins and
    // keeps the part from there on; the next call with true finds that lower cut made and adds the
    // one at V120. A split with nothing to cut, as for record 3 above, still returns true.
    ASSERT_TRUE(model->VersionSplit(&RowOf(1)->Parameter(), false));
    EXPECT_EQ(Ranges(1), (QStringList{"6553600|7208959|one|1", "7208960|4294967295|one|1"}));
    ASSERT_TRUE(model->VersionSplit(&RowOf(1)->Parameter(), true));
    EXPECT_EQ(Ranges(1), (QStringList{"6553600|7208959|one|1", "7208960|7864319|one|1", "7864320|4294967295|one|1"}));
    // Every version is shown: the copies come in as rows.
    EXPECT_EQ(model->Count(), 6);
}

TEST_F(ParsInfoListTest, ARefusedTextWriteKeepsTheRowInEditAndStoresNothing)
{
    // Record 1 is wider than the current range, so this post needs a split as well as a text
    // write. The trigger refuses only the text, and the split must not survive on its own.
    sysDB->Database->ExecuteScript("CREATE TRIGGER NoText BEFORE UPDATE ON Texts BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Show(false);
    const QStringList before = Ranges(1);
    grid->SetRow(IndexOfRecord(1) + grid->FixedRows());
    grid->SetEditState(1);
    TParRow* row = RowOf(1);
    row->Text[0] = "Other";
    row->Parameter().InternalName = "edited";
    grid->SetRowModified(true);
    EXPECT_FALSE(grid->Post());
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_EQ(Ranges(1), before);
    // The bounds in memory have to return to the full range too, and the unchanged count of 4
    // shows that no copy stayed behind among the loaded parameters.
    EXPECT_EQ(row->Parameter().VersionBegin, V100);
    EXPECT_EQ(row->Parameter().VersionEnd, 0xFFFFFFFFu);
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 60 AND FK_LangID = 2"), QStringList{"High"});
    EXPECT_EQ(sysDB->Parameters->Count(), 4);
}

TEST_F(ParsInfoListTest, DeletingInVersionModeKeepsTheOtherVersionsAndTheirTexts)
{
    Show(false);
    // Deleting may ask for confirmation; this object answers yes for as long as it lives.
    const TAnsweredQuestions questions(mrYes);
    ASSERT_TRUE(model->DeleteItem(RowOf(1)));
    // Only the part from V110 up to V120 is taken out. Record 2 leaves its part below V110, and
    // record 3 already covers V120 onwards. Since those parts still use captions 60 and 61 and
    // memo 12, the texts must stay.
    EXPECT_EQ(Ranges(1), (QStringList{"6553600|7208959|one|1", "7864320|4294967295|one|1"}));
    ASSERT_TRUE(model->DeleteItem(RowOf(2)));
    EXPECT_EQ(Ranges(2), (QStringList{"6553600|7208959|two|2", "7864320|4294967295|two|2"}));
    EXPECT_EQ(ShownIDs(), QList<int>{4});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Texts WHERE TextID IN (60, 61)"), QStringList{"5"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Memos WHERE MemoID = 12"), QStringList{"4"});
}

TEST_F(ParsInfoListTest, SortOrderToolsChangeEveryRowOrNone)
{
    struct Case {
        int tool;
        QStringList orders;
    };
    // Tool 1 fills in ten times the PN where the order is 0, so 1 becomes 10 and 7 becomes 70
    // while the 5 of PN 2 is kept. Tool 2 puts the largest signed 32-bit number in the same
    // places, and tool 3 sets every order to 0.
    const Case cases[] = {{1, {"1|10", "2|5", "7|70"}}, {2, {"1|2147483647", "2|5", "7|2147483647"}}, {3, {"1|0", "2|0", "7|0"}}};
    const QString query = "SELECT ParID, SortOrder FROM Pars WHERE ID IN (1, 2, 4) ORDER BY ParID";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Reopen();
        Show(false);
        ASSERT_TRUE(model->ApplySortOrderTool(c.tool));
        EXPECT_EQ(Rows(query), c.orders);
    }
    // A refused row leaves every order as it was.
    Reopen();
    // Only the row of PN 7 reaches 70. The row of PN 1 would be accepted with 10, so the unchanged
    // result shows that its write is undone as well.
    sysDB->Database->ExecuteScript(
        "CREATE TRIGGER NoOrder BEFORE UPDATE ON Pars WHEN NEW.SortOrder = 70 BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Show(false);
    EXPECT_FALSE(model->ApplySortOrderTool(1));
    EXPECT_EQ(Rows(query), (QStringList{"1|0", "2|5", "7|0"}));
    EXPECT_EQ(RowOf(1)->Parameter().SortOrder, 0);
}

TEST_F(ParsInfoListTest, ShiftingNumbersIsAllOrNothing)
{
    const QString pns = "SELECT ID, PN FROM Pars ORDER BY ID";
    Show(true);
    // PN 2 would still fit at 65532, but 7 + 65530 = 65537 exceeds 16 bits, so nothing moves. The
    // second call would bring PN 1 to -1.
    EXPECT_FALSE(model->ShiftParameterNumbers(2, 65530));
    EXPECT_FALSE(model->ShiftParameterNumbers(1, -2));
    EXPECT_EQ(Rows(pns), (QStringList{"1|1", "2|2", "3|2", "4|7"}));

    sysDB->Database->ExecuteScript(
        "CREATE TRIGGER NoPN BEFORE UPDATE ON Pars WHEN NEW.PN = 17 BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // The trigger stops 7 + 10 = 17. Numbers out of range give false, while a failed write throws;
    // in both cases the file keeps its numbers. The loop makes sure that no row in memory was left
    // at 2 + 10 = 12.
    EXPECT_THROW(model->ShiftParameterNumbers(2, 10), std::exception);
    EXPECT_EQ(Rows(pns), (QStringList{"1|1", "2|2", "3|2", "4|7"}));
    for (int i = 0; i < model->Count(); ++i)
        EXPECT_NE(model->GetRow(i)->Parameter().PN, 12);
    sysDB->Database->ExecuteScript("DROP TRIGGER NoPN;");

    // The records of the current version move; in version mode the other versions stay behind.
    model->SetAllVersions(false);
    ASSERT_TRUE(model->ShiftParameterNumbers(2, 10));
    // Record 2 is split at V110 and only its upper part moves to 12. Record 3 starts at V120 and
    // keeps PN 2, and the part of record 4 from V120 on keeps 7.
    EXPECT_EQ(Ranges(2), (QStringList{"6553600|7208959|two|2", "7208960|7864319|two|12", "7864320|4294967295|two|2"}));
    EXPECT_EQ(Ranges(7), (QStringList{"7208960|7864319|seven|17", "7864320|4294967295|seven|7"}));
    EXPECT_EQ(model->MaxPN, 17);
    // The rows are the shown version's, with their new numbers, in number order.
    QStringList rows;
    for (int i = 0; i < model->Count(); ++i)
        rows << QString("%1|%2").arg(model->GetRow(i)->Record->ID).arg(model->GetRow(i)->Parameter().PN);
    EXPECT_EQ(rows, (QStringList{"1|1", "2|12", "4|17"}));

    // A moved number is news to the servers' copies of the definition; the numbers that stay
    // are not.
    Reopen();
    Show(true);
    ASSERT_EQ(Rows("SELECT DISTINCT DefStamp FROM Pars"), QStringList{"1"});
    ASSERT_TRUE(model->ShiftParameterNumbers(7, 1));
    EXPECT_EQ(Rows("SELECT PN FROM Pars WHERE DefStamp > 1"), QStringList{"8"});
}

TEST_F(ParsInfoListTest, TicksAreStoredOnlyWhenChangedAndFoldedRowsKeepTheirs)
{
    auto* appGroup = static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(1));
    ASSERT_NE(appGroup, nullptr);
    Show(true);
    model->SetSelection(&appGroup->Selection);
    model->SetTickMode(true);
    for (int i = 0; i < model->Count(); ++i)
        EXPECT_TRUE(model->GetRow(i)->Ticked);
    const QStringList stored = Rows("SELECT Modified FROM AppGroups WHERE ID = 1");
    // No tick has changed since the selection was set, so storing must not write: the Modified
    // value stays the same.
    model->StoreSelection();
    EXPECT_EQ(Rows("SELECT Modified FROM AppGroups WHERE ID = 1"), stored);

    // Folding PN 2 takes its second version record out of the list, ticks and all.
    model->ToggleExpanded(RowOf(2));
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 4}));
    model->ToggleTicked(RowOf(1));
    model->StoreSelection();
    // The words are the ParIDs of the ticked records, one for each version record: 2 and 7 from
    // the visible rows, then 2 again for the folded record 3. Leaving folded rows out would lose
    // their ticks on storing.
    EXPECT_EQ(appGroup->Selection.Words, (std::vector<std::int32_t>{2, 7, 2}));
    EXPECT_NE(Rows("SELECT Modified FROM AppGroups WHERE ID = 1"), stored);
    model->ToggleExpanded(RowOf(2));
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 3, 4}));

    // A stored selection ticks only its own rows.
    Show(false, V100);
    // At V100 the list holds records 1 and 2. ParID 1 is not among the stored words, so row 1
    // comes up without a tick.
    model->SetSelection(&appGroup->Selection);
    EXPECT_FALSE(RowOf(1)->Ticked);
    EXPECT_TRUE(RowOf(2)->Ticked);
}

// Renumbering keeps the ticks the engineer set: rows without them would store an empty selection
// for the application group when he leaves it.
TEST_F(ParsInfoListTest, ShiftingNumbersKeepsTheTicksAndUnfoldsTheRows)
{
    auto* appGroup = static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(1));
    ASSERT_NE(appGroup, nullptr);
    Show(true);
    model->SetSelection(&appGroup->Selection);
    model->SetTickMode(true);
    model->ToggleTicked(RowOf(4));
    model->ToggleExpanded(RowOf(2));
    ASSERT_EQ(ShownIDs(), (QList<int>{1, 2, 4}));

    ASSERT_TRUE(model->ShiftParameterNumbers(2, 10));
    // In number order, unfolded; the record of PN 2 outside the current version stays behind.
    QStringList rows;
    for (int i = 0; i < model->Count(); ++i) {
        const TParRow& row = *model->GetRow(i);
        rows << QString("%1|%2|%3|%4").arg(row.Parameter().PN).arg(row.Record->ID).arg(row.Ticked).arg(row.Expanded);
    }
    // Each group reads PN, ID, tick and expanded state. With every version shown, record 2 moves
    // whole to 12 without a split, record 3 keeps PN 2, and record 4 reaches 17 still unticked.
    EXPECT_EQ(rows.join(' ').toStdString(), "1|1|1|1 2|3|1|1 12|2|1|1 17|4|0|1");
    EXPECT_EQ(model->MaxPN, 17);
    model->StoreSelection();
    // The selection goes by ParID, which renumbering does not touch: the record now at PN 12 is
    // still stored as 2.
    EXPECT_EQ(appGroup->Selection.Words, (std::vector<std::int32_t>{1, 2, 2}));
}

TEST_F(ParsInfoListTest, TypedLimitsFitTheirType)
{
    Show(true);
    TParRow& row = *RowOf(4);
    TDefParameter& p = row.Parameter();
    // Text that is no number leaves the limit as it was. With both limits at 0 they count as
    // unset, so typing a minimum of 5 also sets the maximum to the top of an unsigned short,
    // 65535.
    model->SetLimitText(TParsInfoList::colMax, row, "no number");
    EXPECT_EQ(p.Max, 100.0);
    p.Min = 0.0;
    p.Max = 0.0;
    model->SetLimitText(TParsInfoList::colMin, row, "5");
    EXPECT_EQ(p.Min, 5.0);
    EXPECT_EQ(p.Max, 65535.0);

    p.Typedef = 0x0500; // temperature
    // For this type the factor is not typed: setting a limit brings it to 0.01. The ceiling is the
    // content type's maximum times that factor, and 100000 is cut down to it.
    model->SetLimitText(TParsInfoList::colMax, row, "100");
    EXPECT_DOUBLE_EQ(p.Factor, 0.01);
    EXPECT_DOUBLE_EQ(p.Max, 100.0);
    // A limit beyond what the type holds is brought back to the type's limit.
    model->SetLimitText(TParsInfoList::colMax, row, "100000");
    EXPECT_DOUBLE_EQ(p.Max, 0.01 * bkv::parvalue::ContentTypeMax(p.GetContentType()));
    // False means that nothing had to be adjusted, so the limit just cut down already fits.
    EXPECT_FALSE(TParsInfoList::FitLimitsToType(p));
}

TEST_F(ParsInfoListTest, FieldsApplyByTypeClassAndOptions)
{
    struct Case {
        std::uint16_t typedef_;
        std::uint32_t options;
        int column;
        bool applies;
    };
    // The high byte of the type decides most cases. Option bit 0 takes away the write right, and
    // the list too for 0x0010 but not for 0x0600. For 0x0500 the factor is closed, in line with
    // the limits test, where it is set along with the limit.
    const Case cases[] = {
        {0x0000, 0, TParsInfoList::colFactor, true},     {0x0500, 0, TParsInfoList::colFactor, false},
        {0x0200, 0, TParsInfoList::colMin, false},       {0x1500, 0, TParsInfoList::colMax, true},
        {0x1300, 0, TParsInfoList::colIncrement, false}, {0x0F00, 0, TParsInfoList::colIncrement, true},
        {0x0000, 1, TParsInfoList::colWriteRight, false}, {0x0000, 0, TParsInfoList::colWriteRight, true},
        {0x0010, 0, TParsInfoList::colList, true},       {0x0010, 1, TParsInfoList::colList, false},
        {0x0600, 1, TParsInfoList::colList, true},       {0x1100, 0, TParsInfoList::colUnit, false},
        {0x0000, 0, TParsInfoList::colUnit, true},       {0x0000, 0, TParsInfoList::colViewUnit, false},
        {0x0000, 0, TParsInfoList::colRecID, false},     {0x0000, 0, 2003, true},
        {0x0000, 0, TParsInfoList::colVersionEnd, true}, {0x0000, 0, TParsInfoList::colTextID, false},
    };
    for (const Case& c : cases) {
        TParRow* row = AddRow(NewParameter(1, c.typedef_, 0, V100, V100));
        row->Parameter().Options = c.options;
        EXPECT_EQ(model->IsFieldApplicable(*row, c.column), c.applies)
            << std::hex << c.typedef_ << " options " << c.options << std::dec << " column " << c.column;
    }
}

TEST_F(ParsInfoListTest, CellTextsInDutchAndEnglish)
{
    struct Case {
        int column;
        std::uint16_t typedef_;
        std::uint16_t mask;
        std::vector<std::uint16_t> selection;
        QString dutch;
        QString english;
    };
    // Taken from the lookup before any language is set and used in both columns, so this name must
    // not depend on the language.
    const QString code5 = GetParCodeConstName(5);
    // A mask with one bit set shows as that bit's number, so 0x8000 is Bit15; 0x00FF has a name of
    // its own, and others show as a decimal number. Types without a name do the same: 0x1600 is
    // 5632 and 0x0700 is 1792. In a list cell for 0x0010, key 255 stands for everything and ends
    // the text, so the 7 behind it is not shown.
    const Case cases[] = {
        {TParsInfoList::colMask, 0, 0x0001, {}, "Bit0", "Bit0"},
        {TParsInfoList::colMask, 0, 0x8000, {}, "Bit15", "Bit15"},
        {TParsInfoList::colMask, 0, 0x0003, {}, "3", "3"},
        {TParsInfoList::colMask, 0, 0, {}, "0", "0"},
        {TParsInfoList::colMask, 0, 0x00FF, {}, "Low", "Low"},
        {TParsInfoList::colTypedef, 0x0000, 0, {}, "unsigned short", "unsigned short"},
        {TParsInfoList::colTypedef, 0x0001, 0, {}, "short", "short"},
        {TParsInfoList::colTypedef, 0x0006, 0, {}, "float", "float"},
        {TParsInfoList::colTypedef, 0x0007, 0, {}, "float", "float"},
        {TParsInfoList::colTypedef, 0x0013, 0, {}, "long(gemeten)", "long(measured)"},
        {TParsInfoList::colTypedef, 0x0B0A, 0, {}, "*Link In (64bit)", "*Link In (64bit)"},
        {TParsInfoList::colTypedef, 0x0C00, 0, {}, "*Link Out (ushort)", "*Link Out (ushort)"},
        {TParsInfoList::colTypedef, 0x1600, 0, {}, "5632", "5632"},
        {TParsInfoList::colTypedef, 0x0700, 0, {}, "1792", "1792"},
        {TParsInfoList::colTypedef, 0x0200, 0, {}, "keuze lijst", "dropdown list"},
        {TParsInfoList::colTypedef, 0x0A00, 0, {}, "temperatuur (relatief)", "temperature (relatief)"},
        {TParsInfoList::colTypedef, 0x0F02, 0, {}, "Relatieve tijd long", "Relative time long"},
        {TParsInfoList::colList, 0x1100, 0, {255, 1255}, "<Alle quantities><Alle parcodes>", "<All quantities><All parcodes>"},
        {TParsInfoList::colList, 0x0010, 0, {5, 255, 7}, code5 + "<Alles>", code5 + "<ALL>"},
        {TParsInfoList::colMin, 0x0200, 0, {}, "", ""},
    };
    for (const int language : {1, 2}) {
        core->SetLanguage(language);
        for (const Case& c : cases) {
            TParRow* row = AddRow(NewParameter(1, c.typedef_, c.mask, V100, V100));
            row->Parameter().EnumSelection = c.selection;
            QString text;
            model->GetCellText(c.column, *row, text, false);
            EXPECT_EQ(text, language == 1 ? c.dutch : c.english) << std::hex << c.typedef_ << std::dec << " column " << c.column;
        }
    }
    // An end of 0x0000FFFF leaves the cell empty, while the open end 0xFFFFFFFF is formatted like
    // any other version.
    TParRow* row = AddRow(NewParameter(1, 0, 0, V100, 0x0000FFFF));
    QString text;
    model->GetCellText(TParsInfoList::colVersionEnd, *row, text, false);
    EXPECT_EQ(text, "");
    row->Parameter().VersionEnd = 0xFFFFFFFF;
    model->GetCellText(TParsInfoList::colVersionEnd, *row, text, false);
    EXPECT_EQ(text, FormatVersionText(0xFFFFFFFF));
}

} // namespace

TEST_F(ParsInfoListTest, ARefusedSplitLeavesFileRecordAndRowsAsTheyWere)
{
    // Record 1 would be cut into three here, which changes its own bounds and adds two rows, so a
    // split undone halfway would show up in one of the checks.
    Show(true);
    const QStringList before = Ranges(1);
    TDefParameter& record = RowOf(1)->Parameter();
    const std::uint32_t begin = record.VersionBegin;
    const std::uint32_t end = record.VersionEnd;
    const int rows = model->Count();
    sysDB->Database->ReadOnly = true;
    // A write refused by a read-only database comes back as false, unlike the exception thrown
    // when shifting numbers fails. The reference to the record is used again afterwards, which
    // relies on the row surviving the refused split.
    EXPECT_FALSE(model->VersionSplit(&record, true));
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(Ranges(1), before);
    EXPECT_EQ(record.VersionBegin, begin);
    EXPECT_EQ(record.VersionEnd, end);
    EXPECT_EQ(model->Count(), rows);
}
