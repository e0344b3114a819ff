#include "AppFixtures.h"

#include "app/core/LanguagesList.h"
#include "app/core/SettingsRegistry.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/model/ParsInfoList.h"
#include "controls/VuskDrawGrid.h"
#include <QAction>
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/rtl/Variant.h"
#include "tests/support/SampleSysDB.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <vector>

// The editor window alone (no main window) over a copy of the sample definitions: what it hooks
// into the definitions and the core while it lives, and that nothing of it stays when it goes,
// also when its creation fails part-way.
class EditorWindowLifetime : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        CurrentUserSettings.LanguageID = 1;
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        ASSERT_TRUE(CopySampleSysDB(path));
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(1);
    }
    void TearDown() override
    {
        sysDB.reset();
        CoreFixture::TearDown();
    }

    // How many observers each list of the definitions has that the window's models watch.
    std::vector<int> ObserverCounts() const
    {
        std::vector<int> counts;
        for (TNotificationList* list : std::initializer_list<TNotificationList*>{
                 sysDB->Alarms.get(), sysDB->AppGroups.get(), sysDB->Applications.get(), sysDB->ColorValues.get(),
                 sysDB->Devices.get(), sysDB->DeviceVersions.get(), sysDB->Enums.get(), sysDB->Groups.get(),
                 sysDB->NamedRefs.get(), sysDB->ParCodes.get(), sysDB->Texts.get(), sysDB->Memos.get()})
            counts.push_back(list ? list->ObserverCount() : -1);
        return counts;
    }
    static bool SessionListsGone()
    {
        for (int slot = 0; slot < editorsession::LanguageSlots; ++slot)
            if (editorsession::LanguageTextLists[slot] || editorsession::LanguageMemoLists[slot])
                return false;
        return true;
    }
    // The lists and the core tell their observers and subscribers of a change: a model or a
    // window left behind would be called on freed memory.
    void TellEveryone() const
    {
        for (TNotificationList* list : std::initializer_list<TNotificationList*>{
                 sysDB->Alarms.get(), sysDB->Applications.get(), sysDB->Devices.get(), sysDB->Enums.get()}) {
            list->BeginUpdate();
            list->SetChanged(true);
            list->EndUpdate();
        }
        NotifyEvent(0, 1, 1, 0);
        NotifyEvent(0, 1, 9, 0);
    }

    std::unique_ptr<TSysDB> sysDB;
};

TEST_F(EditorWindowLifetime, AWindowWithFourLanguagesGoesWithoutATrace)
{
    const std::vector<int> before = ObserverCounts();
    auto* window = new TfrmAppSetup(nullptr);
    window->resize(1064, 674);
    window->show();
    window->SetLanguageColumnCount(4);
    QCoreApplication::processEvents();
    EXPECT_NE(ObserverCounts(), before);
    EXPECT_EQ(editorsession::LanguageTextLists[3], window->EditorTextList(3));
    delete window;

    EXPECT_EQ(ObserverCounts(), before);
    EXPECT_TRUE(SessionListsGone());
    TellEveryone();
    // The lists made for the window were the window's alone: the definitions keep their own.
    EXPECT_EQ(sysDB->Texts->Language, 1);
}

TEST_F(EditorWindowLifetime, TheParameterGridAsksItsModelAndFollowsTheVersionMode)
{
    auto window = std::make_unique<TfrmAppSetup>(nullptr);
    TParsInfoList& model = *window->FParsInfoList;
    model.SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(60)));
    model.SetCurrentVersion(0);
    ASSERT_EQ(model.Count(), 5);
    TParRow* row = model.GetRow(0);
    auto canEdit = [&](int columnID) {
        bool allow = true;
        window->grdParametersCanEdit(nullptr, window->grdParameters->FindColumnById(columnID), row, allow);
        return allow;
    };
    // Parameters are edited below an application only.
    EXPECT_FALSE(canEdit(TParsInfoList::colPN));
    window->FApplicationContext = true;
    EXPECT_TRUE(canEdit(TParsInfoList::colPN));
    EXPECT_FALSE(canEdit(TParsInfoList::colRecID));
    // The range and the ParID follow the version mode alone, the other cells the model.
    for (const bool versionMode : {true, false}) {
        editorsession::VersionMode = versionMode;
        for (int id : {TParsInfoList::colParID, TParsInfoList::colVersionStart, TParsInfoList::colVersionEnd})
            EXPECT_EQ(canEdit(id), versionMode) << id;
        EXPECT_TRUE(canEdit(TParsInfoList::colPN));
    }
    editorsession::VersionMode = true;
    for (const std::int32_t kind : {1, 2}) {
        row->Kind = kind;
        EXPECT_FALSE(canEdit(TParsInfoList::colPN)) << "a row not stored yet: " << kind;
    }
    row->Kind = 0;

    window->mnuVersionMode->trigger();
    EXPECT_FALSE(model.AllVersions());
    EXPECT_FALSE(window->AllVersionsMode);
    window->mnuVersionMode->trigger();
    EXPECT_TRUE(model.AllVersions());
}

TEST_F(EditorWindowLifetime, ACreationThatFailsPartWayUndoesWhatItDid)
{
    // Three stored columns read languages the definitions do not hold in memory, from a texts
    // table that is gone: creation fails after the models are watching the definitions.
    WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LanguagesCount"), rtl::Variant(3));
    const std::vector<int> before = ObserverCounts();
    sysDB->Database->ExecuteScript(QStringLiteral("DROP TABLE Texts"));
    EXPECT_ANY_THROW(new TfrmAppSetup(nullptr));

    EXPECT_EQ(ObserverCounts(), before);
    EXPECT_TRUE(SessionListsGone());
    TellEveryone();
}

TEST_F(EditorWindowLifetime, WithTwoLanguagesTheLaterSlotsShowTheUsersLanguage)
{
    const QString path = folder.filePath(QStringLiteral("two-languages-appDB.sqlite"));
    QFile schema(QStringLiteral(ZUR_APPDB_SQL));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    db::BuildDatabaseFile(path, {QString::fromUtf8(schema.readAll()),
                                 QStringLiteral("UPDATE Languages SET Active = 0 WHERE LangID > 2")});
    QFile built(path);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    core.reset();
    MakeCore(built.readAll());
    CurrentUserSettings.LanguageID = 2;
    ASSERT_EQ(VuskCore->Languages->Count(), 2);

    TfrmAppSetup window(nullptr);
    EXPECT_FALSE(window.N3kolommen1->isVisible());
    EXPECT_FALSE(window.N4kolommen1->isVisible());
    EXPECT_FALSE(window.N5kolommen1->isVisible());
    EXPECT_EQ(window.FLanguageRecords[0]->ID, 1);
    EXPECT_EQ(window.FLanguageRecords[1]->ID, 2);
    for (int slot = 2; slot < editorsession::LanguageSlots; ++slot)
        EXPECT_EQ(window.FLanguageRecords[slot]->ID, 2) << slot;
    EXPECT_EQ(window.FPrimaryLanguage->ID, 1);
}

TEST_F(EditorWindowLifetime, TheGroupRangeOfTheGroupsViewIsTakenUnlessTheEditorHasItsOwn)
{
    WriteFormSetting(11, QStringLiteral("GroupRangeBegin"), rtl::Variant(500));
    WriteFormSetting(11, QStringLiteral("GroupRangeEnd"), rtl::Variant(599));
    {
        TfrmAppSetup window(nullptr);
        EXPECT_EQ(window.GroupRangeBegin, 500);
        EXPECT_EQ(window.GroupRangeEnd, 599);
    }
    WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("GroupRangeBegin"), rtl::Variant(700));
    TfrmAppSetup window(nullptr);
    EXPECT_EQ(window.GroupRangeBegin, 700);
    EXPECT_EQ(window.GroupRangeEnd, 599);
}
