/*
 * Tests TAppGroupsInfoList, the list of an application's groups at a selected version, together
 * with the allocation of group ids and the deletion of groups. Data goes from the AppGroups table
 * through a TListAppGroups view, which picks application and version, to the model that fills the
 * grid. After a change in the records the view therefore has to be refreshed before the model. The
 * fixture also starts the core and replaces the dialogs with a function that records the question
 * and gives a fixed answer.
 */
#include "EditorGridFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/AppGroupDeletion.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/GroupIDAllocation.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/Registry.h"

#include <QMessageBox>

namespace {

// Application 5 at 1.10: two segment functions at segment offset 3 (one of 1.10 only), a group
// of a definition owned by application 9, an expanded sub-application (application 6, type 88)
// with one group, and a folder.
const char* AppGroupRows =
    "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID) VALUES (6, 1.0, 1.0, 4, 88, 61);"
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID) VALUES"
    " (100, 1.0, 1.0, 'heater', 5, 60, 12), (101, 1.0, 1.0, 'cooler', 5, 61, 0),"
    " (102, 1.0, 1.0, 'borrowed', 9, 61, 0), (200, 1.0, 1.0, 'included', 6, 60, 0);"
    "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,"
    " AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, Offset, ParCount, MaxCount,"
    " DefaultLabelTextID) VALUES"
    " (1, 1.0, 1.0, 1, 0, 5, 5, 6553600, 4294967295, 100, 0, 1, 0, 3, 4, 4, 0),"
    " (2, 1.0, 1.0, 2, 0, 5, 5, 7208960, 7864319, 101, 0, 1, 0, 3, 4, 4, 0),"
    " (3, 1.0, 1.0, 3, 0, 0, 5, 6553600, 4294967295, 102, 0, 1, 0, 10, 4, 4, 0),"
    " (4, 1.0, 1.0, 4, 0, 4, 5, 6553600, 4294967295, 88, 2, 1, 0, 0, 0, 0, 0),"
    " (5, 1.0, 1.0, 5, 0, 1, 5, 6553600, 4294967295, 0, 0, 1, 61, 0, 0, 0, 0),"
    " (20, 1.0, 1.0, 20, 0, 0, 6, 6553600, 4294967295, 200, 0, 1, 0, 1, 2, 2, 0);";

class AppGroupsInfoListTest : public EditorGridFixture {
protected:
    void SetUp() override
    {
        // The registry folders are set before the core starts, so that its settings come from this
        // test's folder.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        OpenWithGrid({AppGroupRows}, {{6, "Offset"}, {1, "ID"}, {2000, "Text"}, {2500, "Label"}, {2100, "Memo"}});
        application = static_cast<TDefApplication*>(sysDB->Applications->FindByID(5));
        // The versions have to exist before the view is refreshed: 1.10 is selected and ends where
        // 1.20 begins.
        application->Versions.AddVersion(V100);
        const TVersionEntry* selected = application->Versions.AddVersion(V110);
        application->Versions.AddVersion(V120);
        editor->AllVersionsMode = false;
        view = CreateListAppGroups(sysDB->AppGroups.get());
        view->SetApplication(application);
        view->Version = selected;
        view->Refresh();
        model = std::make_unique<TAppGroupsInfoList>(grid.get(), editor.get());
        // The model reads the rows of the view, which was refreshed just above.
        model->SetSource(view.get());
        model->Refresh();
    }
    // Takes things down against the order of SetUp: the model refers to the view, and the core was
    // there before the database. The dialog function goes first because it holds a pointer to this
    // fixture.
    void TearDown() override
    {
        SetDialogRunner({});
        model.reset();
        view.reset();
        EditorGridFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    QList<int> ShownIDs() const
    {
        QList<int> ids;
        for (int i = 0; i < model->Count(); ++i)
            ids << model->GroupRow(i)->Record->ID;
        return ids;
    }
    // Gives null for a row that is not shown, which the tests use to check that a group has left
    // the list.
    TAppGroupRow* RowOf(std::int32_t id) const
    {
        for (int i = 0; i < model->Count(); ++i)
            if (model->GroupRow(i)->Record->ID == id)
                return model->GroupRow(i);
        return nullptr;
    }
    // Answers every question with `answer` and keeps what was asked or told.
    void Answer(int answer)
    {
        SetDialogRunner([this, answer](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            // A message box is recorded by its text, another dialog by its window title.
            shown << (box ? box->text() : dialog.windowTitle());
            return answer;
        });
    }

    std::unique_ptr<TVuskCore> core;
    TDefApplication* application = nullptr;
    std::unique_ptr<TListAppGroups> view;
    std::unique_ptr<TAppGroupsInfoList> model;
    QStringList shown;
};

TEST_F(AppGroupsInfoListTest, SubApplicationsComeFirstWhateverTheOrder)
{
    struct Case {
        int column;
        bool descending;
        QList<int> ids;
    };
    const Case cases[] = {
        {6, false, {4, 1, 2, 20, 3}},
        {6, true, {4, 3, 20, 2, 1}},
        {1, false, {4, 1, 2, 3, 20}},
        {1, true, {4, 20, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        // Column and direction in one number: 61 is column 6 descending.
        SCOPED_TRACE(c.column * 10 + c.descending);
        SortBy(c.column, c.descending);
        model->Sort();
        // Row 4, the sub-application, leads in both directions while the others turn round: 1, 2,
        // 20, 3 becomes 3, 20, 2, 1. The folder, record 5, is not in this list.
        EXPECT_EQ(ShownIDs(), c.ids);
    }
    // Row 4 stores 88, the type of application 6, and the model finds the application by it.
    EXPECT_EQ(RowOf(4)->SubApplication, sysDB->Applications->FindByID(6));
    EXPECT_TRUE(RowOf(4)->Expanded);
    EXPECT_EQ(RowOf(1)->InternalName, QStringLiteral("heater"));
    EXPECT_EQ(RowOf(1)->Text[0], QStringLiteral("High"));
    EXPECT_EQ(RowOf(1)->Memo[0], QStringLiteral("one"));
}

TEST_F(AppGroupsInfoListTest, OverlappingSegmentFunctionsAndBorrowedGroupsAreFlagged)
{
    // Both stand at offset 3, and the range of group 2, 1.10 alone, lies within that of group 1.
    // The flag goes on both rows.
    EXPECT_EQ(RowOf(1)->ShownFlags[0], TFlaggedRow::ConflictFlag);
    EXPECT_EQ(RowOf(2)->ShownFlags[0], TFlaggedRow::ConflictFlag);
    EXPECT_EQ(RowOf(3)->ShownFlags[0], 0);
    // Group 102 belongs to application 9, while the row belongs to application 5.
    EXPECT_EQ(RowOf(3)->ShownFlags[1], TFlaggedRow::ForeignGroupFlag);
    // Group 200 belongs to application 6, as its row does. Seen from application 5 it comes with
    // the sub-application and is not borrowed.
    EXPECT_EQ(RowOf(20)->ShownFlags[1], 0);

    // Collapsed, the sub-application's groups leave at the next refresh.
    TDefAppGroup& sub = TAppGroupsInfoList::GroupOf(*RowOf(4));
    // A GroupVersion of 0 means collapsed; the fixture stores 2, which showed the row as expanded.
    sub.GroupVersion = 0;
    view->Refresh();
    model->Refresh();
    EXPECT_EQ(RowOf(20), nullptr);
    EXPECT_NE(RowOf(4), nullptr);
}

TEST_F(AppGroupsInfoListTest, ChangedNumbersAtOneVersionSplitTheGroup)
{
    TAppGroupRow* row = RowOf(1);
    TDefAppGroup& record = TAppGroupsInfoList::GroupOf(*row);
    // The record runs from 1.00 on and 1.10 is selected, so the new count holds for the middle
    // part alone and the parts around it keep 4.
    ASSERT_TRUE(EditAndPost(model->IndexOf(row), [&] { record.ParCount = 9; }));
    EXPECT_EQ(Rows("SELECT ParCount, AppVersionStart & 4294967295, AppVersionEnd & 4294967295 FROM AppGroups"
                   " WHERE FK_GroupID = 100 ORDER BY AppVersionStart"),
              (QStringList{"4|6553600|7208959", "9|7208960|7864319", "4|7864320|4294967295"}));
    // A new caption is the group's, stored once for every version.
    ASSERT_TRUE(EditAndPost(model->IndexOf(row), [&] { model->SetLanguageText(*row, 2000, QStringLiteral("Heater")); }));
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 60 AND FK_LangID = 2"), QStringList{"Heater"});
    // Still the three parts of the first edit: the caption caused no further cut.
    EXPECT_EQ(Rows("SELECT count(*) FROM AppGroups WHERE FK_GroupID = 100"), QStringList{"3"});
}

TEST_F(AppGroupsInfoListTest, GroupIdsComeFromTheRangeUpward)
{
    editor->GroupRangeBegin = 5000;
    editor->GroupRangeEnd = 5999;
    EXPECT_EQ(AllocateGroupID(editor.get()), 5000);
    // No group with id 5000 was stored in between. The editor remembers the last id given out, so
    // two calls in a row do not give the same one.
    EXPECT_EQ(AllocateGroupID(editor.get()), 5001);
    // The remembered id lies above a lower range; a higher range starts at its beginning.
    editor->GroupRangeBegin = 1000;
    editor->GroupRangeEnd = 1999;
    // The remembered 5001 is already above 1999, so nothing is left in this range.
    EXPECT_THROW(AllocateGroupID(editor.get()), rtl::Exception);
    editor->GroupRangeBegin = 7000;
    editor->GroupRangeEnd = 7999;
    EXPECT_EQ(AllocateGroupID(editor.get()), 7000);

    sysDB->Database->ExecuteScript("INSERT INTO Groups (GroupID, FK_AppID) VALUES (5999, 5);");
    // Forgets the remembered id, so that the outcome depends on the stored groups. The last id of
    // the range is taken, and the lower ones are not searched for gaps.
    editor->LastGroupID = 0;
    editor->GroupRangeBegin = 5000;
    editor->GroupRangeEnd = 5999;
    try {
        AllocateGroupID(editor.get());
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "Out of free GROUP ID's!");
    }
}

TEST_F(AppGroupsInfoListTest, ANewRowGetsANewGroupOfTheSelectedVersion)
{
    editor->GroupRangeBegin = 5000;
    editor->GroupRangeEnd = 5999;
    grid->NewRow(true);
    auto* row = static_cast<TAppGroupRow*>(grid->GetRowObject(grid->Row()));
    model->SetLanguageText(*row, 2000, QStringLiteral("Fan"));
    ASSERT_TRUE(model->SetLanguageText(*row, 2500, QStringLiteral("Fan %d")));
    // The texts were set on the row object and not through the grid, so the grid has to be told of
    // the change before Post.
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    // The label is a text of its own, found through the id in the record and not through the
    // group's caption.
    const std::int32_t label = TAppGroupsInfoList::GroupOf(*row).DefaultLabelTextID;
    EXPECT_EQ(Rows(QStringLiteral("SELECT Text FROM Texts WHERE TextID = %1").arg(label)), QStringList{"Fan %d"});
    QString shownLabel;
    model->GetLanguageText(*row, 2500, shownLabel);
    EXPECT_EQ(shownLabel, QStringLiteral("Fan %d"));
    // The first id of the range, owned by the application that is being edited.
    EXPECT_EQ(Rows("SELECT GroupID, FK_AppID FROM Groups WHERE GroupID = 5000"), QStringList{"5000|5"});
    // The new row holds for 1.10 alone, from 7208960 up to one below 1.20.
    EXPECT_EQ(Rows("SELECT FK_GroupID, AppVersionStart, AppVersionEnd FROM AppGroups WHERE FK_GroupID = 5000"),
              QStringList{"5000|7208960|7864319"});
    EXPECT_EQ(TAppGroupsInfoList::GroupOf(*row).Group->Caption, QStringLiteral("Fan"));
}

TEST_F(AppGroupsInfoListTest, DeletingAsksAndRemovesOnlyTheSelectedVersionsPart)
{
    // A folder asks its own question; declining changes nothing.
    Answer(mrNo);
    // Taken from the table, because the model does not list folders.
    auto* folder = static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(5));
    EXPECT_FALSE(ConfirmDeleteAppGroup(editor.get(), folder, model.get()));
    EXPECT_EQ(shown, QStringList{"Are you sure folder [Low] should be deleted?"});
    EXPECT_EQ(Rows("SELECT count(*) FROM AppGroups"), QStringList{"6"});

    // A group another application still uses is refused with a message.
    shown.clear();
    // The editor reports group 100 as used elsewhere, which has to stop the deletion before any
    // question is asked.
    editor->groupsInUse = {100};
    const int focused = editor->focusedAppGroups;
    // An index in the model becomes a grid row by adding the fixed rows at the top.
    grid->SetRow(model->IndexOf(RowOf(1)) + grid->FixedRows());
    grid->DeleteCurrentRow();
    EXPECT_EQ(shown, QStringList{"Group can not be deleted while it is still used in an other application!"});
    EXPECT_EQ(editor->focusedAppGroups, focused + 1);
    EXPECT_NE(RowOf(1), nullptr);

    // Confirmed in version mode: the parts before and after 1.10 stay.
    shown.clear();
    editor->groupsInUse.clear();
    // The dialog function still answers No from the first part, so it is replaced before the
    // deletion that should go through.
    Answer(mrYes);
    grid->SetRow(model->IndexOf(RowOf(1)) + grid->FixedRows());
    grid->DeleteCurrentRow();
    EXPECT_EQ(shown, QStringList{"Are you sure that this group [High] to be removed?"});
    // The parts that remain lie outside the selected version, so the group is no longer listed
    // although it is still stored.
    EXPECT_EQ(RowOf(1), nullptr);
    EXPECT_EQ(Rows("SELECT AppVersionStart & 4294967295, AppVersionEnd & 4294967295 FROM AppGroups"
                   " WHERE FK_GroupID = 100 ORDER BY AppVersionStart"),
              (QStringList{"6553600|7208959", "7864320|4294967295"}));
}

} // namespace
