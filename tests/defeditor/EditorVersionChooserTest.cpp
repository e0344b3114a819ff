/*
 * Drives the version chooser of the definition editor's main window and checks that screen, memory
 * and database agree after each step. Tests select a tree node, which fills the chooser, then
 * click an entry or call a version menu handler with FVersionMenuIndex set. Dialogs are answered
 * in advance through Answer, and messages are collected in shown. Results are read from the
 * window's lists and nodes, and again from the database through freshly loaded tables or SQL.
 * Chooser indexes count New... as entry 0 while the data is writable, with the versions after it
 * from newest to oldest, whereas the stored lists run from oldest to newest.
 */
#include "EditorFoldersFixture.h"

#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "foundation/VersionText.h"
#include "localdb/DefAlarm.h"
#include "localdb/DeviceRecords.h"
#include "localdb/TableMemos.h"
#include "platform/db/Database.h"
#include "tests/support/RightClick.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The versions of an application or group as the file holds them now.
std::vector<std::uint32_t> Words(const TVersionsList& versions)
{
    // Copies plain numbers in list order, so the result can be compared with a literal vector and
    // outlives the table the versions came from.
    std::vector<std::uint32_t> words;
    for (int i = 0; i < versions.Count(); ++i)
        words.push_back(versions.Entry(i)->Version);
    return words;
}

// Adds the chooser helpers to the editor fixture. The Stored... methods look at the database,
// while Click and SelectedText work on the window, so a test can tell a change that was merely
// shown from one that was saved.
class EditorVersionChooser : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the window and the database used by the helpers come
        // from it. The OK answer set afterwards is the default, which lets the removal tests run
        // without answering each confirmation themselves.
        EditorFoldersFixture::SetUp();
        Answer(mrOk);
    }
    // Loads a new table from the database on each call, so unsaved changes in the editor's own
    // objects do not show up here. The id has to exist, since the found record is used without a
    // check. The numbers are copied out before the local table goes away.
    std::vector<std::uint32_t> StoredApplicationVersions(std::int32_t id)
    {
        TTableApplications stored(sysDB->Database.get());
        stored.Load();
        return Words(static_cast<TDefApplication*>(stored.FindByID(id))->Versions);
    }
    // Does for groups what StoredApplicationVersions does for applications, with the same need for
    // an existing id.
    std::vector<std::uint32_t> StoredGroupVersions(std::int32_t id)
    {
        TTableGroups stored(sysDB->Database.get());
        stored.Load();
        return Words(static_cast<TDefGroup*>(stored.FindByID(id))->Versions);
    }
    // Chooses a chooser entry as a click does; New... is entry 0.
    void Click(int index)
    {
        // The index is set before the handler runs, so the handler finds New... already selected.
        // That is why a cancelled New... has to put the earlier selection back.
        window->mnuVersions->SetSelectedIndex(index);
        window->mnuVersionsClick(window->mnuVersions);
    }
    QString SelectedText() const
    {
        // An index of -1 means no entry is selected and gives an empty string, which keeps Strings
        // from being called with a negative index.
        const int index = window->mnuVersions->SelectedIndex();
        return index >= 0 ? window->mnuVersions->MenuItems().Strings(index) : QString();
    }
    // Opens and closes the edit menu with the right button on a grid row, as the user does.
    void OpenEditMenu(TVuskDrawGrid* grid, int row)
    {
        // Aims at the middle of column 2. The click goes to the viewport, the widget that receives
        // mouse input in a Qt scroll area. Closing the menu does not forget the row: the split
        // tests rely on the popup cell still being known afterwards.
        const rtl::TRect cell = grid->CellRect(2, row);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        RightClickAt(grid->viewport(), at);
        window->mnuEdit->close();
    }
    // Takes the first child of the device root without a type check, so the tests depend on a
    // device node standing there.
    TNodeDBDevice* DeviceNode() const { return static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0)); }
    TDefGroup* Heating() const { return Row(2)->Group; }
    // The heating group (versions 1.00 and 1.10) shown at 1.10.
    void ShowHeating()
    {
        // The versions go in before the node is selected, because selecting it is what fills the
        // chooser and picks the current version. The ASSERT below ends just this helper when it
        // fails; the calling test carries on.
        for (std::uint32_t v : {V100, V110})
            Heating()->Versions.AddVersion(v);
        Select(GroupNode(AppNode(5), 2));
        ASSERT_EQ(window->FViewMode, 7);
    }
};

// Follows one group through a cancelled, a duplicate and a new version number, and then a plain
// switch. After a switch the parameter and alarm lists must both follow the chooser.
TEST_F(EditorVersionChooser, GroupViewListsSwitchesAndAddsVersions)
{
    ShowHeating();
    EXPECT_EQ(ChooserTexts(), (QStringList{CoreText(2817), QStringLiteral("1.10"), QStringLiteral("1.00")}));
    EXPECT_EQ(SelectedText(), QStringLiteral("1.10"));

    // A null text with mrOk plays the part of a cancelled input.
    Answer(mrOk, nullptr);
    Click(0);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.10")) << "a cancelled New... goes back";
    EXPECT_EQ(Heating()->Versions.Count(), 2);

    Answer(mrOk, "1.00");
    Click(0);
    EXPECT_EQ(Heating()->Versions.Count(), 2) << "an existing number adds nothing";
    EXPECT_EQ(window->FParsInfoList->CurrentVersion->Version, V100);
    // Compares pointers, not numbers: both lists must refer to the same version entry of the
    // group.
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, window->FParsInfoList->CurrentVersion);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.00"));

    // The text 1.5 is read as 1.50, not 1.05, so it becomes the newest version: entry 1 in the
    // chooser but last in the stored list.
    Answer(mrOk, "1.5");
    Click(0);
    EXPECT_EQ(ChooserTexts(), (QStringList{CoreText(2817), QStringLiteral("1.50"), QStringLiteral("1.10"),
                                           QStringLiteral("1.00")}));
    EXPECT_EQ(StoredGroupVersions(1001), (std::vector<std::uint32_t>{V100, V110, V150}));
    EXPECT_EQ(window->FParsInfoList->CurrentVersion->Version, V150);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.50"));

    // The chooser now reads New..., 1.50, 1.10, 1.00, so entry 3 is 1.00.
    Click(3);
    EXPECT_EQ(window->FParsInfoList->CurrentVersion->Version, V100);
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion->Version, V100);
}

TEST_F(EditorVersionChooser, ApplicationViewSwitchesAddsAndIsReadOnlyWithoutNew)
{
    TNodeDBApplication* node = AppNode(5);
    Select(node);
    const int current = window->mnuVersions->SelectedIndex();
    // Greater than 0 rules out both no selection (-1) and New... (0), so the click below really
    // repeats the current version.
    ASSERT_GT(current, 0);
    // Kept to show that clicking the version already shown does not count as a change to the
    // application.
    const rtl::TDateTime modified = high->Modified;
    Click(current);
    EXPECT_EQ(window->FViewMode, 3);
    EXPECT_EQ(high->Modified, modified) << "the current version is only shown again";

    // With versions 1.00, 2.00 and 2.10 the entries are New..., 2.10, 2.00, 1.00, so entry 3 is
    // 1.00.
    Click(3);
    EXPECT_EQ(node->SelectedVersion()->Version, V100);
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion->Version, V100);

    Answer(mrOk, "3.00");
    Click(0);
    EXPECT_EQ(StoredApplicationVersions(5), (std::vector<std::uint32_t>{V100, V200, V210, V300}));
    EXPECT_EQ(node->SelectedVersion()->Version, V300);
    EXPECT_EQ(SelectedText(), QStringLiteral("3.00"));

    // A version the file refuses is said and not kept.
    sysDB->Database->ReadOnly = true;
    // The read-only flag is set on the database alone. sysDB still counts as writable, so entry 0
    // is still New... and the attempt gets as far as the refused write.
    Answer(mrOk, "4.00");
    Click(0);
    sysDB->Database->ReadOnly = false;
    // The list in memory must be back to four versions too; otherwise the editor would show a 4.00
    // that the database does not hold.
    EXPECT_EQ(Words(high->Versions), (std::vector<std::uint32_t>{V100, V200, V210, V300}));
    EXPECT_EQ(shown.value(0), CoreText(98901));
    EXPECT_EQ(node->SelectedVersion()->Version, V300);

    // This flag belongs to sysDB and governs what is offered: New... disappears, every version
    // moves up one place, and 3.00 becomes entry 0.
    sysDB->ReadOnly = true;
    window->FillVersionList();
    EXPECT_EQ(ChooserTexts().value(0), QStringLiteral("3.00"));
}

TEST_F(EditorVersionChooser, DeviceViewAddsAVersionOrSaysItExists)
{
    Select(DeviceNode());
    ASSERT_EQ(window->FViewMode, 5);
    ASSERT_NE(window->FCurrentDeviceVersion, nullptr);
    ASSERT_GE(window->mnuVersions->SelectedIndex(), 0);
    // Each entry carries its version record as its object. Comparing that pointer proves which
    // record is selected, which equal captions could not.
    EXPECT_EQ(window->mnuVersions->MenuItems().Objects(window->mnuVersions->SelectedIndex()),
              reinterpret_cast<rtl::TObject*>(window->FCurrentDeviceVersion))
        << "the chooser shows the device's version, not its new-version entry";
    // 2.00 already exists for this device. The user gets a message, and 2.00 is the current
    // version afterwards.
    Answer(mrOk, "2.00");
    Click(0);
    EXPECT_EQ(shown, QStringList{CoreText(2912)});
    ASSERT_NE(window->FCurrentDeviceVersion, nullptr);
    // Device versions hold a hundred times the number in the upper 16 bits: 2.00 is 200 << 16, or
    // 13107200.
    EXPECT_EQ(window->FCurrentDeviceVersion->Version, 200u << 16);

    Answer(mrOk, "3.00");
    Click(0);
    ASSERT_NE(window->FCurrentDeviceVersion, nullptr);
    EXPECT_EQ(window->FCurrentDeviceVersion->Version, 300u << 16);
    // The window and the tree node each keep the current version, so both have to move to the new
    // record, and the node's caption with them.
    EXPECT_EQ(DeviceNode()->CurrentVersion, window->FCurrentDeviceVersion);
    EXPECT_EQ(DeviceNode()->Caption, QStringLiteral("Klimaat [3.00]"));
    // Three stored versions, 1.00, 1.50 and 2.00, plus the new 3.00 make four rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Version FROM DeviceVersions WHERE DeviceType = 7 ORDER BY Version")).size(), 4);
    EXPECT_EQ(SelectedText(), QStringLiteral("3.00"));
}

TEST_F(EditorVersionChooser, FillsListNewestFirstAndOfferNewOnlyWhenWritable)
{
    TDefApplication* unversioned = AddApp(1, "Zonder versies");
    Select(DeviceNode());
    TDeviceRecord* device = window->FCurrentDevice;
    // A second 1.50 beside the stored one makes a tie, which shows whether sorting keeps equal
    // versions in record order.
    auto* twin = new TDeviceVersionRecord;
    twin->DeviceType = 7;
    twin->Version = 150u << 16;
    ASSERT_TRUE(sysDB->DeviceVersions->AddItem(twin));
    auto* older = static_cast<TDeviceVersionRecord*>(sysDB->DeviceVersions->FindByID(3));
    window->FillDeviceVersionList(device);
    const QStringList listed{QStringLiteral("2.00"), QStringLiteral("1.50"), QStringLiteral("1.50"), QStringLiteral("1.00")};
    EXPECT_EQ(ChooserTexts(), QStringList{CoreText(2817)} + listed) << "stored as 1.00, 2.00, 1.50, 1.50";
    // Entry 0 is New... and entry 1 is 2.00, so entry 2 is the first of the two 1.50 records. It
    // must be the earlier record, id 3, and not the twin.
    EXPECT_EQ(window->mnuVersions->MenuItems().Objects(2), reinterpret_cast<rtl::TObject*>(older))
        << "equal versions in the order of their records";
    // The same versions are expected in the same order, just without New... in front.
    sysDB->ReadOnly = true;
    window->FillDeviceVersionList(device);
    EXPECT_EQ(ChooserTexts(), listed);

    // Outside an application the chooser keeps what it shows.
    window->FApplicationContext = false;
    window->FillVersionList();
    EXPECT_EQ(ChooserTexts(), listed);
    window->FApplicationContext = true;
    // The current application is replaced directly, without selecting a node, so the two fills
    // below depend on this field and the flags alone.
    window->FCurrentApplication = unversioned;
    window->FillVersionList();
    EXPECT_TRUE(ChooserTexts().isEmpty()) << "no versions and read-only";
    sysDB->ReadOnly = false;
    window->FillVersionList();
    EXPECT_EQ(ChooserTexts(), QStringList{CoreText(2817)});
}

TEST_F(EditorVersionChooser, VersionMenuOpensOnlyOnAVersionOfAnApplicationDeviceOrGroup)
{
    Select(AppNode(5));
    // Gives the middle of an entry in the chooser's own coordinates, for use as a click position.
    auto at = [this](int item) {
        const rtl::TRect r = window->mnuVersions->GetItemRect(item);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    struct TCase {
        std::int32_t mode;
        int item; // -1: left of every item
        bool opens;
    };
    // Modes 3, 5 and 7 are the application, device and group views. There a version opens the
    // menu, while in modes 8 and 10 the same entry 1 does not. In mode 3, New... and the empty
    // space left of the entries are refused as well. The mode is written directly, so the node
    // selected above stays the same for all cases.
    for (const TCase& c : {TCase{3, 1, true}, TCase{3, 0, false}, TCase{3, -1, false}, TCase{5, 2, true},
                           TCase{7, 1, true}, TCase{8, 1, false}, TCase{10, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.item);
        window->FViewMode = c.mode;
        EXPECT_EQ(window->mnuVersionsContextPopup(c.item < 0 ? QPoint(1, 1) : at(c.item)), c.opens);
    }

    // A right click on the chooser opens the menu only over a version.
    window->FViewMode = 3;
    for (auto [item, opens] : {std::pair{1, true}, std::pair{0, false}}) {
        // Sends a real context menu event, so the link between the chooser and its handler is
        // tested as well as the handler. sendEvent delivers at once and does not take ownership,
        // which is why the event can live on the stack.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at(item), window->mnuVersions->mapToGlobal(at(item)));
        QApplication::sendEvent(window->mnuVersions, &click);
        EXPECT_EQ(window->submnuVersions->isVisible(), opens) << item;
        // Without this the menu opened for entry 1 would still be visible when entry 0 is checked.
        window->submnuVersions->close();
    }

    // Finds the action by its object name. The name must exist, because findChild returns null for
    // an unknown one.
    auto enabled = [this](const char* name) {
        return window->submnuVersions->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    };
    struct TEnabling {
        std::int32_t mode;
        bool readOnly;
        bool revision;
        bool removal;
    };
    // An application allows both a revision and a removal, a device allows a removal but no
    // revision, and read-only data allows neither. Versiesopschonen1 stays enabled in all three
    // cases.
    for (const TEnabling& c : {TEnabling{3, false, true, true}, TEnabling{5, false, false, true},
                               TEnabling{3, true, false, false}}) {
        window->FViewMode = c.mode;
        sysDB->ReadOnly = c.readOnly;
        // The enabled states are worked out when the menu is about to open, so this has to run
        // after the mode and the flag are set.
        window->submnuVersionsPopup();
        EXPECT_EQ(enabled("Revisietoevoegen1"), c.revision);
        EXPECT_EQ(enabled("Versieverwijderen1"), c.removal);
        EXPECT_TRUE(enabled("Versiesopschonen1"));
    }
    sysDB->ReadOnly = false;
}

TEST_F(EditorVersionChooser, ARevisionIsAddedOnceAndSelected)
{
    TNodeDBApplication* node = AppNode(5);
    Select(node);
    window->FVersionMenuIndex = 2; // 2.00
    Answer(mrOk, "3");
    window->Revisietoevoegen1Click();
    // The revision sits in the low bits of the version number, so revision 3 of 2.00 sorts after
    // 2.00 itself and before 2.10.
    const std::uint32_t revision = V200 | 3;
    EXPECT_EQ(StoredApplicationVersions(5), (std::vector<std::uint32_t>{V100, V200, revision, V210}));
    EXPECT_EQ(node->SelectedVersion()->Version, revision);
    EXPECT_EQ(SelectedText(), FormatVersionText(revision));

    const rtl::TDateTime modified = high->Modified;
    // The chooser now reads New..., 2.10, revision 3 of 2.00, 2.00, 1.00, so plain 2.00 has moved
    // from entry 2 to entry 3. The answer 3 still stands, so the same revision is asked for again.
    window->FVersionMenuIndex = 3; // 2.00 again, below the revision
    window->Revisietoevoegen1Click();
    EXPECT_EQ(high->Versions.Count(), 4);
    EXPECT_EQ(high->Modified, modified) << "an existing revision is not stored again";
}

TEST_F(EditorVersionChooser, RemovingAnApplicationVersionSelectsTheOneAtItsPlace)
{
    TDefApplication* low = App(6);
    for (std::uint32_t v : {V110, V120})
        low->Versions.AddVersion(v);
    struct TCase {
        int item;
        std::vector<std::uint32_t> left;
        std::uint32_t selected; // 0: none
    };
    // The chooser reads New..., 1.20, 1.10, 1.00.
    for (const TCase& c : {TCase{3, {V110, V120}, V120}, TCase{1, {V100, V110}, V110}}) {
        SCOPED_TRACE(c.item);
        // Puts back what the previous case removed. Versions that are still there are not doubled,
        // as the expected lists show.
        for (std::uint32_t v : {V100, V110, V120})
            low->Versions.AddVersion(v);
        // In the second round node 6 is still selected from the first. Going to node 5 in between
        // makes selecting it a real change again.
        Select(AppNode(5));
        Select(AppNode(6));
        window->FVersionMenuIndex = c.item;
        window->Versieverwijderen1Click();
        EXPECT_EQ(StoredApplicationVersions(6), c.left);
        ASSERT_NE(AppNode(6)->SelectedVersion(), nullptr);
        EXPECT_EQ(AppNode(6)->SelectedVersion()->Version, c.selected);
        // The alarm list must point at the node's own entry, not at the one just removed.
        EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, AppNode(6)->SelectedVersion());
        EXPECT_EQ(SelectedText(), FormatVersionText(c.selected));
    }

    // The only version (the kernel's 1.00): nothing is selected afterwards.
    Select(AppNode(1));
    window->FVersionMenuIndex = 1;
    window->Versieverwijderen1Click();
    EXPECT_TRUE(StoredApplicationVersions(1).empty());
    // An application without versions has a null selected version, unlike a group, whose lists
    // turn to a fallback entry.
    EXPECT_EQ(AppNode(1)->SelectedVersion(), nullptr);
    EXPECT_EQ(ChooserTexts(), QStringList{CoreText(2817)});
}

TEST_F(EditorVersionChooser, ARemovalTakesTheMemoAlongOrLeavesEverythingAsItWas)
{
    Select(AppNode(5));
    ASSERT_TRUE(window->StoreInfoBoxMemo(QStringLiteral("Tweede uitgave")));
    // The memo id is noted now, since the version that holds it is gone by the end of the test. It
    // must not be 0, or the queries below would prove nothing.
    const std::int32_t memo = window->SourceVersion()->MemoID;
    ASSERT_NE(memo, 0);
    const int item = window->mnuVersions->SelectedIndex();
    const QString memoRows = QStringLiteral("SELECT Memo FROM Memos WHERE MemoID = %1").arg(memo);

    // The file refuses the application: version, memo, lists and chooser stay.
    sysDB->Database->ReadOnly = true;
    window->FVersionMenuIndex = item;
    window->Versieverwijderen1Click();
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(shown, QStringList{CoreText(98902)});
    // Compares database and memory with each other, so a removal undone on just one side is
    // noticed.
    EXPECT_EQ(StoredApplicationVersions(5), Words(high->Versions));
    EXPECT_EQ(high->Versions.Count(), 3);
    EXPECT_EQ(Rows(memoRows), QStringList{QStringLiteral("Tweede uitgave")});
    EXPECT_NE(sysDB->Memos->FindMemo(memo), nullptr);
    // New... and the three versions.
    EXPECT_EQ(ChooserTexts().size(), 4);

    // FVersionMenuIndex still holds the same entry, so this repeats the refused removal, now with
    // a writable database.
    window->Versieverwijderen1Click();
    EXPECT_EQ(high->Versions.Count(), 2);
    EXPECT_EQ(StoredApplicationVersions(5), Words(high->Versions));
    // The memo has to go from the table and from the loaded Memos as well.
    EXPECT_TRUE(Rows(memoRows).isEmpty());
    EXPECT_EQ(sysDB->Memos->FindMemo(memo), nullptr);
}

TEST_F(EditorVersionChooser, RemovingAGroupVersionMovesTheGridsToTheNextOrTheFallback)
{
    ShowHeating();
    window->FVersionMenuIndex = 1; // 1.10, the current one
    window->Versieverwijderen1Click();
    EXPECT_EQ(StoredGroupVersions(1001), std::vector<std::uint32_t>{V100});
    EXPECT_EQ(window->FParsInfoList->CurrentVersion->Version, V100);
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, window->FParsInfoList->CurrentVersion);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.00"));

    // With 1.10 gone, 1.00 has moved up to entry 1.
    window->FVersionMenuIndex = 1;
    window->Versieverwijderen1Click();
    EXPECT_TRUE(StoredGroupVersions(1001).empty());
    // Without any version the lists point at the shared fallback entry instead of null, so their
    // current version can still be read.
    EXPECT_EQ(window->FParsInfoList->CurrentVersion, sysDB->FallbackVersionEntry.get());
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, sysDB->FallbackVersionEntry.get());
    EXPECT_EQ(window->mnuVersions->SelectedIndex(), -1) << "not the new-version entry";
}

TEST_F(EditorVersionChooser, RemovingTheCurrentDeviceVersionShowsTheNewestLeft)
{
    const QString versions = QStringLiteral("SELECT Version FROM DeviceVersions WHERE DeviceType = 7 ORDER BY Version");
    Select(DeviceNode());
    ASSERT_EQ(ChooserTexts(), (QStringList{CoreText(2817), QStringLiteral("2.00"), QStringLiteral("1.50"),
                                           QStringLiteral("1.00")}));
    ASSERT_EQ(window->FCurrentDeviceVersion->Version, 200u << 16);

    // Read-only: the version stays and is still shown.
    sysDB->ReadOnly = true;
    // The index is set directly, past the menu whose removal action would be disabled here, so the
    // handler itself has to refuse.
    window->FVersionMenuIndex = 1;
    window->Versieverwijderen1Click();
    sysDB->ReadOnly = false;
    EXPECT_EQ(Rows(versions).size(), 3);
    EXPECT_EQ(window->FCurrentDeviceVersion->Version, 200u << 16);
    EXPECT_EQ(shown, QStringList{CoreText(98902)});

    // The same entry 1, 2.00, is now removed for real.
    window->Versieverwijderen1Click();
    EXPECT_EQ(Rows(versions).size(), 2);
    ASSERT_NE(window->FCurrentDeviceVersion, nullptr);
    EXPECT_EQ(window->FCurrentDeviceVersion->Version, 150u << 16) << "the newest left, not the chooser's second-oldest";
    EXPECT_EQ(DeviceNode()->CurrentVersion, window->FCurrentDeviceVersion);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.50"));

    // The chooser reads New..., 1.50, 1.00. Removing a version other than the current one must
    // leave the current one and its selection alone.
    window->FVersionMenuIndex = 2; // 1.00, not the current one
    window->Versieverwijderen1Click();
    EXPECT_EQ(Rows(versions).size(), 1);
    EXPECT_EQ(window->FCurrentDeviceVersion->Version, 150u << 16);
    EXPECT_EQ(SelectedText(), QStringLiteral("1.50"));

    window->FVersionMenuIndex = 1;
    window->Versieverwijderen1Click();
    EXPECT_TRUE(Rows(versions).isEmpty());
    // With no versions left, both the window and the node hold null, so neither keeps pointing at
    // the removed record.
    EXPECT_EQ(window->FCurrentDeviceVersion, nullptr);
    EXPECT_EQ(DeviceNode()->CurrentVersion, nullptr);
    EXPECT_EQ(window->mnuVersions->SelectedIndex(), -1) << "not the new-version entry";
}

TEST_F(EditorVersionChooser, ARowIsSplitAtTheSelectedVersionOrLeftAsItWas)
{
    // The grid is clicked by position, so the window has to be shown and the detail page with the
    // alarms opened first.
    window->show();
    Select(AppNode(5));
    window->FDetailPage = 2;
    window->ShowDetailView(1);
    TVuskDrawGrid* grid = window->grdAlarms;
    ASSERT_FALSE(grid->isHidden());
    const std::uint32_t version = window->FAlarmsInfoList->SelectedVersion->Version;
    ASSERT_EQ(version, V210);
    auto* alarm = static_cast<TDefAlarm*>(sysDB->Alarms->FindByID(1));
    int row = -1;
    // List rows count from 0 and grid rows include the fixed heading rows, so the heading count is
    // added: with one heading row, list row 0 is grid row 1.
    for (int i = 0; i < window->FAlarmsInfoList->Count(); ++i)
        if (window->FAlarmsInfoList->RowAt(i)->Record == alarm)
            row = i + grid->FixedRows();
    ASSERT_GE(row, 0);
    OpenEditMenu(grid, row);
    // Confirms that the right click landed on the wanted row, because the split takes its row from
    // this cell.
    ASSERT_EQ(grid->PopupCell().Y, row);

    const QString ranges = QStringLiteral("SELECT AppVersionStart, AppVersionEnd FROM Alarms WHERE AlarmCode = 1 "
                                          "AND FK_AppID = 5 ORDER BY AppVersionStart");
    // One range covers every version: 4294967295 is the largest unsigned 32-bit number and serves
    // as the open end.
    const QStringList whole{QStringLiteral("0|4294967295")};
    ASSERT_EQ(Rows(ranges), whole);
    // Runs the same refusal through both flags: sysDB marked read-only, and a database that
    // rejects the write. Each must give one message and leave both the table and the record in
    // memory unchanged.
    for (bool* refusing : {&sysDB->ReadOnly, &sysDB->Database->ReadOnly}) {
        shown.clear();
        *refusing = true;
        window->mnuVersionSplitClick(false, grid);
        *refusing = false;
        EXPECT_EQ(shown, QStringList{CoreText(98904)});
        EXPECT_EQ(Rows(ranges), whole);
        EXPECT_EQ(alarm->VersionBegin, 0u);
    }

    // Chosen in the edit menu it splits the row the menu was opened on.
    window->mnuEdit->findChild<QAction*>(QStringLiteral("mnuVersionSplit"))->trigger();
    // The two ranges meet without gap or overlap: the first ends at V210 - 1 and the second starts
    // at V210. The open end now reads -1, which has the same 32 bits as 4294967295.
    EXPECT_EQ(Rows(ranges), (QStringList{QStringLiteral("0|%1").arg(version - 1), QStringLiteral("%1|-1").arg(version)})) << "the open end as the table keeps it";
    // The existing record becomes the later part, so the earlier versions go to the added row.
    EXPECT_EQ(alarm->VersionBegin, version);
    EXPECT_EQ(alarm->ID, 1) << "the split record keeps its id";
    // Here the chooser is passed as the sender. It is not a grid, so nothing may be split.
    window->mnuVersionSplitClick(false, window->mnuVersions);
    EXPECT_EQ(Rows(ranges).size(), 2) << "only a grid's row is split";
}

TEST_F(EditorVersionChooser, AGroupRowIsSplitAtTheSelectedVersionOrLeftAsItWas)
{
    window->show();
    Select(AppNode(5));
    window->FDetailPage = 1;
    window->ShowDetailView(1);
    TVuskDrawGrid* grid = window->grdAppGroups;
    ASSERT_FALSE(grid->isHidden());
    ASSERT_EQ(window->SourceVersion()->Version, V210);
    int row = -1;
    // Starts below the heading rows and allows for rows without an object. Inside this if, shown
    // is the row pointer and hides the fixture's message list of the same name.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        if (auto* shown = static_cast<TRecordRow*>(grid->GetRowObject(r)); shown && shown->Record->ID == 3)
            row = r;
    ASSERT_GE(row, 0);
    auto* record = static_cast<TDefAppGroup*>(static_cast<TRecordRow*>(grid->GetRowObject(row))->Record);
    OpenEditMenu(grid, row);
    // ID = 3 yields 1 for the record being split and 0 for any other, so the first column tells
    // which range kept the id.
    const QString ranges = QStringLiteral("SELECT ID = 3, AppVersionStart, AppVersionEnd FROM AppGroups"
                                          " WHERE FK_GroupID = 1001 AND FK_AppID = 5 ORDER BY AppVersionStart");
    const QStringList before = Rows(ranges);
    // Another record covers V100 up to just before V200, and record 3 runs from V200 to the open
    // end. Splitting at V210 therefore falls inside record 3 and must not touch the other.
    ASSERT_EQ(before, (QStringList{QStringLiteral("0|%1|%2").arg(V100).arg(V200 - 1),
                                   QStringLiteral("1|%1|4294967295").arg(V200)}));
    shown.clear();
    sysDB->Database->ReadOnly = true;
    window->mnuVersionSplitClick(false, grid);
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(shown, QStringList{CoreText(98904)});
    EXPECT_EQ(Rows(ranges), before);
    EXPECT_EQ(record->VersionBegin, V200);

    window->mnuVersionSplitClick(false, grid);
    // Record 3's range is cut in two: a new row takes V200 to V210 - 1, and record 3 keeps V210
    // onwards. With the untouched first range that makes three rows.
    EXPECT_EQ(Rows(ranges), (QStringList{QStringLiteral("0|%1|%2").arg(V100).arg(V200 - 1),
                                         QStringLiteral("0|%1|%2").arg(V200).arg(V210 - 1),
                                         QStringLiteral("1|%1|-1").arg(V210)}))
        << "the record keeps its id from the selected version on, its open end as the table writes it";
    EXPECT_EQ(record->VersionBegin, V210);
}

TEST_F(EditorVersionChooser, VersionModeShowsItsCaption)
{
    window->show();
    ASSERT_TRUE(window->mnuVersionMode->isChecked());
    EXPECT_EQ(window->labVersionMode->text(), CoreText(2943)) << "the words of the mode's menu command";
    // Each trigger flips the checked action, so the first hides the caption and the second brings
    // it back.
    window->mnuVersionMode->trigger();
    EXPECT_TRUE(window->labVersionMode->isHidden());
    window->mnuVersionMode->trigger();
    EXPECT_FALSE(window->labVersionMode->isHidden());
}

TEST_F(EditorVersionChooser, GroupRangeTakesOnlyNumbers)
{
    window->GroupRangeBegin = 5000;
    // Opening the settings copies the current value into the text box, so the value has to be set
    // beforehand.
    window->Instellingen1Click();
    EXPECT_EQ(window->txtGroupRangeBegin->text(), QStringLiteral("5000"));
    // Text that is not a number leaves the last good value, 5000, in place. A valid number takes
    // effect as soon as the text changes, with no confirming step.
    window->txtGroupRangeBegin->setText(QStringLiteral("abc"));
    EXPECT_EQ(window->GroupRangeBegin, 5000);
    window->txtGroupRangeBegin->setText(QStringLiteral("6000"));
    EXPECT_EQ(window->GroupRangeBegin, 6000);
}

} // namespace
