/*
 * Tests TAlarmsInfoList, which lists the alarms of one application for a selected version or for
 * all versions. Versions are numbers with 65536 steps per hundredth: 1.00 is 100 * 65536 =
 * 6553600, 1.10 is 7208960 and 1.20 is 7864320, and a range includes its last number. The fixture
 * opens the database, adds the three versions, selects 1.10 and refreshes the model. Edits then go
 * through the grid and are checked in the tables, because an edit in version mode may cut one
 * record into several.
 */
#include "EditorGridFixture.h"

#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/FlaggedRow.h"
#include "localdb/VersionsList.h"

#include <random>

namespace {

// Alarms of application 5 next to those of the common fixture: code 20 from 1.00 on, code 21
// from 1.00 up to one below 1.20, code 22 of 1.20 on only.
const char* VersionedAlarms =
    "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,"
    " AppVersionStart, AppVersionEnd) VALUES"
    " (10, 100.0, 300.0, 5, 0, 20, 1, 60, 12, 6553600, 4294967295),"
    " (11, 100.0, 200.0, 5, 0, 21, 1, 61, 0, 6553600, 7864319),"
    " (12, 100.0, 100.0, 5, 0, 22, 1, 61, 0, 7864320, 4294967295);";

class AlarmsInfoListTest : public EditorGridFixture {
protected:
    void SetUp() override
    {
        OpenWithGrid({VersionedAlarms}, {{2, "Code"}, {1, "ID"}, {2000, "Text"}, {2100, "Memo"}, {112, "Modified"}});
        versions.AddVersion(V100);
        // The selected version covers 7208960 up to 7864319, one below the 1.20 that is added
        // next.
        selected = versions.AddVersion(V110);
        versions.AddVersion(V120);
        // Version mode has to be set before the Refresh below, which decides by it which alarms
        // are listed.
        editor->AllVersionsMode = false;
        model = std::make_unique<TAlarmsInfoList>(grid.get(), editor.get());
        model->ApplicationID = 5;
        model->Versions = &versions;
        model->SelectedVersion = selected;
        model->Refresh();
    }
    // The model holds plain pointers to grid and editor, so it goes before the base class releases
    // them.
    void TearDown() override
    {
        model.reset();
        EditorGridFixture::TearDown();
    }

    // Gives -1 for an alarm that is not listed, which in version mode includes alarms of other
    // versions.
    int IndexOfAlarm(std::int32_t id) const
    {
        for (int i = 0; i < model->Count(); ++i)
            if (model->AlarmRow(i)->Record->ID == id)
                return i;
        return -1;
    }
    // The mask keeps the low 32 bits, so an open end reads 4294967295 even where it is stored as
    // -1. The order uses the masked value too, so that parts come out from the oldest version to
    // the newest.
    QStringList AlarmRanges(const QString& codes)
    {
        return Rows(QStringLiteral("SELECT AlarmCode, AppVersionStart & 4294967295, AppVersionEnd & 4294967295, Level"
                                   " FROM Alarms"
                                   " WHERE AlarmCode IN (%1) ORDER BY AppVersionStart & 4294967295")
                        .arg(codes));
    }
    QList<int> ShownIDs() const
    {
        QList<int> ids;
        for (int i = 0; i < model->Count(); ++i)
            ids << model->AlarmRow(i)->Record->ID;
        return ids;
    }

    TVersionsList versions;
    TVersionEntry* selected = nullptr;
    std::unique_ptr<TAlarmsInfoList> model;
};

TEST_F(AlarmsInfoListTest, VersionModeListsTheSelectedVersionAndNewAlarmsStartThere)
{
    // Alarm 12 begins at 7864320, just after the selected range, and is left out until all
    // versions are shown.
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 10, 11}));
    editor->AllVersionsMode = true;
    model->Refresh();
    EXPECT_EQ(ShownIDs(), (QList<int>{1, 2, 10, 11, 12}));

    ASSERT_TRUE(model->NewItem(true, -1));
    const TDefAlarm& fresh = TAlarmsInfoList::AlarmOf(*model->AlarmRow(model->Count() - 1));
    // Even with all versions shown, a new alarm gets the range of the selected version.
    EXPECT_EQ(fresh.VersionBegin, V110);
    EXPECT_EQ(fresh.VersionEnd, V120 - 1);
    EXPECT_EQ(fresh.FK_AppID, 5);
}

// A change of the code at 1.10 concerns 1.10 alone: the parts before and after keep the old code
// and get texts of their own; a record that ends where the selected range ends is cut in two.
TEST_F(AlarmsInfoListTest, ChangingTheCodeSplitsTheAlarmAtTheSelectedVersion)
{
    struct Case {
        std::int32_t id;
        QStringList expected;
    };
    // Alarm 10 runs on past 1.20 and is cut at both ends of 1.10, which gives three parts. Alarm
    // 11 ends at 7864319, where the selected range ends too, so nothing is left after it and it
    // gives two.
    const Case cases[] = {
        {10, {"20|6553600|7208959|1", "30|7208960|7864319|1", "20|7864320|4294967295|1"}},
        {11, {"21|6553600|7208959|1", "31|7208960|7864319|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The old code is the id plus 10 and the new one the id plus 20: alarm 10 goes from code
        // 20 to 30.
        const std::uint16_t newCode = static_cast<std::uint16_t>(c.id + 20);
        const int index = IndexOfAlarm(c.id);
        ASSERT_GE(index, 0);
        TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*model->AlarmRow(index));
        ASSERT_TRUE(EditAndPost(index, [&] { alarm.AlarmCode = newCode; }));
        EXPECT_EQ(AlarmRanges(QStringLiteral("%1, %2").arg(c.id + 10).arg(newCode)), c.expected);
        // The edited record itself becomes the part of the selected version; the parts around it
        // are the new records.
        EXPECT_EQ(alarm.VersionBegin, V110);
        // Every part has its own caption, with the old words.
        const QStringList texts =
            Rows(QStringLiteral("SELECT DISTINCT FK_TextID FROM Alarms WHERE AlarmCode IN (%1, %2)").arg(c.id + 10).arg(newCode));
        // As many different text ids as parts: a shared id would let a later caption edit change
        // other versions too.
        EXPECT_EQ(texts.size(), c.expected.size());
        for (const QString& id : texts)
            EXPECT_EQ(Rows(QStringLiteral("SELECT Text FROM Texts WHERE TextID = %1 AND FK_LangID = 2").arg(id)),
                      QStringList{alarm.Text});
        // The parts lie outside the selected version: not listed.
        EXPECT_EQ(model->Count(), 4);
    }
    EXPECT_EQ(Rows("SELECT FK_MemoID FROM Alarms WHERE AlarmCode = 20 ORDER BY AppVersionStart & 4294967295").size(), 2);
    // The memo is copied like the caption, so the two remaining parts of code 20 do not both refer
    // to memo 12.
    EXPECT_NE(Rows("SELECT FK_MemoID FROM Alarms WHERE AlarmCode = 20 ORDER BY AppVersionStart & 4294967295"),
              (QStringList{"12", "12"}));
}

TEST_F(AlarmsInfoListTest, ALevelChangeOrAnAllVersionsEditChangesTheAlarmInPlace)
{
    const int index = IndexOfAlarm(10);
    // The level is no reason to split, even in version mode: the record keeps its whole range.
    ASSERT_TRUE(EditAndPost(index, [&] { TAlarmsInfoList::AlarmOf(*model->AlarmRow(index)).Level = 3; }));
    EXPECT_EQ(AlarmRanges("20"), QStringList{"20|6553600|4294967295|3"});

    editor->AllVersionsMode = true;
    // The mode takes effect at the next Refresh, and indexes from before it may no longer fit, so
    // the alarm is looked up again.
    model->Refresh();
    const int again = IndexOfAlarm(10);
    ASSERT_TRUE(EditAndPost(again, [&] { TAlarmsInfoList::AlarmOf(*model->AlarmRow(again)).AlarmCode = 40; }));
    EXPECT_EQ(AlarmRanges("20, 40"), QStringList{"40|6553600|4294967295|3"});
}

TEST_F(AlarmsInfoListTest, TheSplitCommandShowsThePartsInAllVersionsModeAndLeavesOtherVersionsAlone)
{
    editor->AllVersionsMode = true;
    model->Refresh();
    auto* outside = &TAlarmsInfoList::AlarmOf(*model->AlarmRow(IndexOfAlarm(12)));
    // Alarm 12 does not touch 1.10, so there is nothing to cut. That counts as success and not as
    // a failure.
    ASSERT_TRUE(model->SplitAlarmAtVersion(outside, true));
    EXPECT_EQ(AlarmRanges("22"), QStringList{"22|7864320|4294967295|1"});

    auto* alarm = &TAlarmsInfoList::AlarmOf(*model->AlarmRow(IndexOfAlarm(10)));
    ASSERT_TRUE(model->SplitAlarmAtVersion(alarm, true));
    EXPECT_EQ(AlarmRanges("20"),
              (QStringList{"20|6553600|7208959|1", "20|7208960|7864319|1", "20|7864320|4294967295|1"}));
    // Five alarms were listed, and the split adds two.
    EXPECT_EQ(model->Count(), 7);
    // Three parts of one code that do not overlap are no conflict.
    for (int i = 0; i < model->Count(); ++i)
        EXPECT_EQ(model->AlarmRow(i)->ShownFlags[0] & TFlaggedRow::ConflictFlag, 0) << i;
}

TEST_F(AlarmsInfoListTest, ARefusedPartChangesNothing)
{
    // Fails the insert of the new parts, after which the change of the edited record and the
    // copied texts have to be undone as well.
    sysDB->Database->ExecuteScript(
        "CREATE TRIGGER refuse_new_alarms BEFORE INSERT ON Alarms BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const QStringList alarmsBefore = Rows("SELECT * FROM Alarms ORDER BY ID");
    const QStringList textsBefore = Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID");
    const int index = IndexOfAlarm(10);
    TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*model->AlarmRow(index));
    EXPECT_FALSE(EditAndPost(index, [&] { alarm.AlarmCode = 30; }));
    // The refused row stays in edit, with the new code still in it, until CancelEdit below brings
    // code 20 back.
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_EQ(Rows("SELECT * FROM Alarms ORDER BY ID"), alarmsBefore);
    EXPECT_EQ(Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID"), textsBefore);
    EXPECT_EQ(alarm.VersionBegin, V100);
    EXPECT_EQ(alarm.VersionEnd, 0xFFFFFFFFu);
    // One more than the five of application 5, because the table also holds an alarm that this
    // model does not list.
    EXPECT_EQ(sysDB->Alarms->Count(), 6);
    grid->CancelEdit();
    EXPECT_EQ(alarm.AlarmCode, 20);

    editor->AllVersionsMode = true;
    EXPECT_FALSE(model->SplitAlarmAtVersion(&alarm, true));
    EXPECT_EQ(Rows("SELECT * FROM Alarms ORDER BY ID"), alarmsBefore);
    // The command shortens the record before or while it adds parts, so after a refusal the old
    // begin must be back in memory.
    EXPECT_EQ(alarm.VersionBegin, V100);
}

TEST_F(AlarmsInfoListTest, RowsSortByTheChosenColumnThenByVersionAndId)
{
    editor->AllVersionsMode = true;
    model->Refresh();
    struct Case {
        int column;
        bool descending;
        QList<int> ids;
    };
    // Alarms 1, 2 and 3..: Modified 100 (1, 2, 12), 200 (11), 300 (10); captions High (1, 10),
    // Low (2, 11, 12).
    const Case cases[] = {
        {2, false, {1, 2, 10, 11, 12}},
        {2, true, {12, 11, 10, 2, 1}},
        {1, false, {1, 2, 10, 11, 12}},
        {112, false, {10, 11, 1, 2, 12}},
        {2000, false, {1, 10, 2, 11, 12}},
    };
    // Column 112 puts the newest first without descending: 300 (10), 200 (11), then the three of
    // 100 by version. Captions that are equal also fall back on the version, so 1 comes before 10
    // and 2 before 11 and 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SortBy(c.column, c.descending);
        model->Sort();
        EXPECT_EQ(ShownIDs(), c.ids);
    }
}

// The conflict pass sets exactly the flags the pairwise rule gives: same code, ranges that
// overlap; and the empty-caption mark.
TEST_F(AlarmsInfoListTest, ConflictFlagsMatchThePairwiseRule)
{
    // A fixed seed, and the sequence of mt19937 is laid down by the standard, so each run tests
    // the same 300 alarms.
    std::mt19937 random(7);
    // The numbers on both sides of a version's edge are included, so that ranges which just touch,
    // such as one up to V110 - 1 and one from V110, occur too.
    const std::uint32_t bounds[] = {0, V100, V110 - 1, V110, V120 - 1, V120, 0xFFFFFFFFu};
    QStringList values;
    for (int i = 0; i < 300; ++i) {
        const int a = static_cast<int>(random() % 7);
        const int b = static_cast<int>(random() % 7);
        // The smaller bound becomes the begin, so no range runs backwards. With 25 codes for 300
        // alarms many share a code, and about one in four gets no text.
        values << QStringLiteral("(%1, 100.0, 100.0, 7, 0, %2, 1, %3, 0, %4, %5)")
                      .arg(100 + i)
                      .arg(random() % 25)
                      .arg(random() % 4 == 0 ? 0 : 60)
                      .arg(bounds[std::min(a, b)])
                      .arg(bounds[std::max(a, b)]);
    }
    sysDB.reset();
    Open({VersionedAlarms, "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level,"
                           " FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd) VALUES " +
                               values.join(',') + ';'});
    editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{2, 1, 3, 4, 5}, 1);
    // No versions are given to this model, so all of them are shown and the 300 alarms are listed.
    editor->AllVersionsMode = true;
    model = std::make_unique<TAlarmsInfoList>(grid.get(), editor.get());
    model->ApplicationID = 7;
    model->Refresh();
    ASSERT_EQ(model->Count(), 300);
    for (int i = 0; i < model->Count(); ++i) {
        const TDefAlarm& a = TAlarmsInfoList::AlarmOf(*model->AlarmRow(i));
        bool conflict = false;
        for (int j = 0; j < model->Count(); ++j) {
            const TDefAlarm& b = TAlarmsInfoList::AlarmOf(*model->AlarmRow(j));
            // Both ends belong to the range, hence <= on both sides. An alarm ending at V110 - 1
            // and one beginning at V110 do not overlap, since V110 <= V110 - 1 is false.
            conflict |= i != j && a.AlarmCode == b.AlarmCode && a.VersionBegin <= b.VersionEnd &&
                        b.VersionBegin <= a.VersionEnd;
        }
        const std::uint8_t expected = static_cast<std::uint8_t>((conflict ? TFlaggedRow::ConflictFlag : 0) |
                                                                (a.FK_TextID == 0 ? TFlaggedRow::EmptyTextFlag : 0));
        // Compares the whole byte, so a flag too many fails the test just as a missing one does.
        EXPECT_EQ(model->AlarmRow(i)->ShownFlags[0], expected) << "alarm " << a.ID;
    }
}

} // namespace
