/*
 * Checks how the editor window and the explorer tree follow each other. Changes to applications
 * and devices must show up as nodes under the editor's folders, and selecting a node must set the
 * view mode, grid, title, page menu and version bar. Most tests select a node and then read the
 * window's fields directly, while others change the definitions and look at the tree. The last
 * tests cover typed version numbers and which version an application or group is shown at.
 */
#include "EditorFoldersFixture.h"

using EditorWindowFolders = EditorFoldersFixture;

TEST_F(EditorWindowFolders, FoldersFollowTheApplicationsAndDevicesAndLeaveWithTheWindow)
{
    TBaseNode* root = tree->Root();
    ASSERT_NE(window->FRootApplications, nullptr);
    EXPECT_EQ(window->FRootApplications->Parent, root);
    EXPECT_EQ(window->FRootDevices->Parent, root);
    EXPECT_EQ(Captions(window->FRootTables).size(), 6);
    EXPECT_EQ(AppNode(5)->Parent, window->FRootApplications);
    EXPECT_EQ(AppNode(1)->Parent, window->FRootDeviceApplications);
    // The folder for class 0 does not exist until the first such application is added below.
    EXPECT_EQ(window->FRootImported, nullptr);
    ASSERT_EQ(window->FRootDevices->Children->Count(), 1);

    TDefApplication* first = AddApp(0, "Eerste");
    TDefApplication* second = AddApp(0, "Tweede");
    AddApp(5, "Vijf");
    ASSERT_NE(window->FRootImported, nullptr);
    EXPECT_EQ(AppNode(first->ID)->Parent, window->FRootImported);
    EXPECT_EQ(AppNode(second->ID)->Parent, window->FRootImported) << "the same folder for the next";
    EXPECT_EQ(window->FRootImported->Children->Count(), 2) << "class 5 has no node";

    // A deleted application's node goes and is not selected again.
    AppNode(6)->Select();
    ASSERT_EQ(GetSelectedNode(tree.get()), AppNode(6));
    ASSERT_TRUE(sysDB->Applications->DeleteItem(App(6)));
    EXPECT_EQ(AppNode(6), nullptr);
    // 63 is the kind of an application node. No selection at all counts as 0 and passes too; what
    // must not happen is the selection jumping to another application.
    EXPECT_NE(GetSelectedNode(tree.get()) ? GetSelectedNode(tree.get())->Kind : 0, 63);

    // A new device joins at the end; the ones there keep their place.
    TBaseNode* existing = window->FRootDevices->Children->GetNode(0);
    auto* device = new TDeviceRecord;
    device->PendingDeviceType = 9;
    // A name that would come early in an alphabetical list, so the old node still standing at
    // index 0 shows that the new one was appended and not sorted in.
    device->Name = QStringLiteral("Aaa");
    ASSERT_TRUE(sysDB->Devices->AddItem(device));
    ASSERT_EQ(window->FRootDevices->Children->Count(), 2);
    EXPECT_EQ(window->FRootDevices->Children->GetNode(0), existing);

    window.reset();
    // The root and the explorer outlive the window here, so the window has to take its own nodes,
    // of kind 60 and up, out of the tree.
    for (int i = 0; i < root->Children->Count(); ++i)
        EXPECT_LT(root->Children->GetNode(i)->Kind, 60) << "no editor folder stays";
}

TEST_F(EditorWindowFolders, ADeviceStoredAnewKeepsItsNodeUnderItsNewName)
{
    // As an import stores a newer device over the one there.
    ASSERT_EQ(window->FRootDevices->Children->Count(), 1);
    auto* node = static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0));
    ASSERT_NE(node->Device, nullptr);
    node->Device->Name = QStringLiteral("Klimaat II");
    ASSERT_TRUE(sysDB->Devices->SaveItem(node->Device));
    ASSERT_EQ(window->FRootDevices->Children->Count(), 1);
    // The same node object must remain, not just an equal one: anything that holds the pointer,
    // such as a selection, stays valid. The caption is compared by its start because more text may
    // follow the name.
    EXPECT_EQ(window->FRootDevices->Children->GetNode(0), node);
    EXPECT_TRUE(node->Caption.startsWith(QStringLiteral("Klimaat II"))) << node->Caption.toStdString();
}

TEST_F(EditorWindowFolders, AnExplorerThatGoesFirstTakesTheFoldersAlong)
{
    // Nothing is checked with EXPECT in this test. It passes by getting through: after this reset
    // the window's folder nodes are gone, and neither the change notice nor the window's own end
    // may touch them.
    tree.reset();
    // The definitions change while the window outlives the explorer, then it closes.
    AddApp(1, "Later");
    window.reset();
}

TEST_F(EditorWindowFolders, AModifiedApplicationRebuildsItsGroupNodesAnUnmodifiedOneKeepsThem)
{
    TNodeDBApplication* node = AppNode(5);
    TNodeDBAppGroup* group = GroupNode(node, 2);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(GroupNode(node, 4)->Parent, node);
    // The new parent is set on the record before either notice, so the tree shows at once whether
    // a rebuild took place: node 4 under the application means no, under group 2 means yes.
    Row(4)->ParentID = 2; // group 4 moves below group 2's folder chain once rebuilt
    App(5)->Modified = 99.0; // a newer stamp alone is no change mark
    sysDB->Applications->BeginUpdate();
    sysDB->Applications->SetChanged(true);
    sysDB->Applications->EndUpdate();
    EXPECT_EQ(GroupNode(node, 4)->Parent, node) << "not modified: the nodes stay as they are";
    App(5)->Changed();
    EXPECT_EQ(GroupNode(node, 4)->Parent, GroupNode(node, 2));
}

TEST_F(EditorWindowFolders, TheExplorerShowsOnlyTheEditorsKindsWhileItIsActive)
{
    TViewQueryInfo info;
    // The message carries the address of info, and the window fills it in before SendMessage
    // returns; the result 1 says that the query was answered.
    ASSERT_EQ(window->Messages().SendMessage(WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&info), 0), 1);
    // All 256 kinds are tried, so a kind let in by mistake shows up as well. Kind 66 lies inside
    // the range and must stay out.
    for (int kind = 0; kind < 256; ++kind)
        EXPECT_EQ(info.ExplorerKinds.test(static_cast<std::size_t>(kind)),
                  (kind >= 60 && kind <= 65) || kind == 67 || kind == 68)
            << kind;
}

TEST_F(EditorWindowFolders, EachNodeKindShowsItsView)
{
    struct TCase {
        const char* name;
        // A function and not a pointer, so the node is looked up when its case runs, after the
        // earlier selections. The titles, in contrast, are read while the table is built.
        std::function<TBaseNode*()> node;
        std::int32_t mode;
        QWidget* TfrmAppSetup::*shown;
        QString title;
    };
    const TCase cases[] = {
        {"applications", [&] { return static_cast<TBaseNode*>(window->FRootApplications); }, 2,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdApplications), CoreText(2801)},
        {"devices", [&] { return static_cast<TBaseNode*>(window->FRootDevices); }, 4,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdDevices), window->FRootDevices->Caption},
        {"application", [&] { return static_cast<TBaseNode*>(AppNode(5)); }, 3,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdAppGroups), App(5)->Caption},
        {"group", [&] { return static_cast<TBaseNode*>(GroupNode(AppNode(5), 2)); }, 7,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdParameters),
         App(5)->Caption + QStringLiteral(".") + Row(2)->Group->Caption},
        {"general alarms", [&] { return GeneralAlarms(); }, 8,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdAlarms), CoreText(2840)},
        {"units", [&] { return FindNodeByKey(window->FRootTables, 1, 62); }, 10,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdUnits), CoreText(2805)},
        {"parameter codes", [&] { return FindNodeByKey(window->FRootTables, 6, 62); }, 14,
         reinterpret_cast<QWidget* TfrmAppSetup::*>(&TfrmAppSetup::grdParCodes), CoreText(1243)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBaseNode* node = c.node();
        ASSERT_NE(node, nullptr);
        Select(node);
        EXPECT_EQ(window->FViewMode, c.mode);
        // The case names the grid as a member of the window, so this compares the one grid on view
        // with the expected widget itself.
        EXPECT_EQ(VisibleGrid(), window.get()->*c.shown);
        EXPECT_EQ(window->Label1->text(), c.title);
    }

    const auto pages = [&] {
        QStringList texts;
        for (int i = 0; i < window->mnuDetailView->MenuItems().Count(); ++i)
            texts << window->mnuDetailView->MenuItems().Strings(i);
        return texts;
    };
    Select(AppNode(5));
    EXPECT_EQ(pages(), (QStringList{CoreText(2934), CoreText(2986)}));
    // This is the position in the menu, not the page number: an application's first entry belongs
    // to detail page 1, a device's first entry to page 0.
    EXPECT_EQ(window->mnuDetailView->SelectedIndex(), 0);
    EXPECT_GT(window->mnuDetailView->width(), 20) << "the page menu shows its entries";
    Select(window->FRootDevices->Children->GetNode(0));
    EXPECT_EQ(pages(), (QStringList{CoreText(2932), CoreText(2934), CoreText(2986)}));
    Select(GroupNode(AppNode(5), 2));
    EXPECT_EQ(pages(), (QStringList{CoreText(2985), CoreText(2986)}));

    // "Tables" itself changes nothing.
    const std::int32_t shown = window->FViewMode;
    Select(window->FRootTables);
    EXPECT_EQ(window->FViewMode, shown);
    // A folder inside an application shows the application.
    Select(GroupNode(AppNode(5), 1));
    EXPECT_EQ(window->FViewMode, 3);
    EXPECT_EQ(window->FCurrentApplication, App(5));
}

TEST_F(EditorWindowFolders, ListsTellWhatTheirNewLineDoesAndSelectionsAreRemembered)
{
    AddApp(0, "Eerste");
    Select(window->FRootImported);
    EXPECT_EQ(window->grdApplications->TextClickNewLine(), CoreText(2924));
    // The class comes from the selected folder: 0 for imported applications, 4 for
    // sub-applications. The new-line text changes with it.
    EXPECT_EQ(window->FAppInfoList->ApplicationClass, 0);
    Select(window->FRootSubApplications);
    EXPECT_EQ(window->grdApplications->TextClickNewLine(), CoreText(2923));
    EXPECT_EQ(window->FAppInfoList->ApplicationClass, 4);

    Select(AppNode(5));
    // LastNode holds the kind of the selected node and the Current settings hold its ID: 63 with
    // application 5 here, 61 with device 7 below.
    EXPECT_EQ(Setting("LastNode"), 63);
    EXPECT_EQ(Setting("CurrentApplication"), 5);
    auto* device = static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0));
    Select(device);
    EXPECT_EQ(Setting("LastNode"), 61);
    EXPECT_EQ(Setting("CurrentDevice"), 7);
    EXPECT_EQ(window->FDetailPage, 0) << "a device opens on its device page";
    EXPECT_FALSE(window->panDeviceDetail->isHidden());
    EXPECT_EQ(ChooserTexts(), (QStringList{CoreText(2817), QStringLiteral("2.00"), QStringLiteral("1.50"),
                                           QStringLiteral("1.00")}))
        << "device versions newest first";
}

TEST_F(EditorWindowFolders, AlarmViewsShowVersionColumnsOnlyForAnApplication)
{
    TBaseNode* general = GeneralAlarms();
    Select(general);
    // Column 113 belongs to the versions, and the general alarms have none. Their list works with
    // the database's fallback entry instead of a version chosen from an application.
    EXPECT_FALSE(window->grdAlarms->FindColumnById(113)->Visible());
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, sysDB->FallbackVersionEntry.get());
    TBaseNode* own = AppNode(5)->AlarmsNode();
    ASSERT_NE(own, nullptr);
    Select(own);
    EXPECT_TRUE(window->grdAlarms->FindColumnById(113)->Visible());
    EXPECT_EQ(window->Label1->text(), CoreText(2841).replace(QStringLiteral("%s"), App(5)->Caption));
    EXPECT_EQ(window->FAlarmsInfoList->ApplicationID, 5);
}

TEST_F(EditorWindowFolders, AnAlarmViewShowsOnlyItsOwnVersionBar)
{
    // Caption and entries joined into one string, so that a bar which changes just one of the two
    // still counts as different.
    const auto bar = [&] { return window->mnuVersions->Caption() + QLatin1Char(' ') + ChooserTexts().join(QLatin1Char(' ')); };
    Select(AppNode(5));
    const QString application = bar();
    auto* device = static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0));
    Select(device);
    ASSERT_FALSE(window->mnuVersions->isHidden());
    const QString deviceBar = bar();
    ASSERT_NE(deviceBar, application);

    // The alarms of no application have no versions: no bar, so none of the device's either.
    Select(GeneralAlarms());
    EXPECT_TRUE(window->mnuVersions->isHidden()) << bar().toStdString();

    // An application's alarms show that application's versions, whatever was shown before.
    for (TBaseNode* before : {static_cast<TBaseNode*>(device), GeneralAlarms()}) {
        Select(before);
        Select(AppNode(5)->AlarmsNode());
        EXPECT_FALSE(window->mnuVersions->isHidden());
        EXPECT_EQ(bar(), application);
    }
}

TEST_F(EditorWindowFolders, PagesAreKeptBetweenGroupsAndResetWhenEnteringOne)
{
    TNodeDBApplication* node = AppNode(5);
    Select(GroupNode(node, 2));
    EXPECT_EQ(window->FDetailPage, 4);
    // Written straight into the field, without the page menu, so the next selection has a page
    // other than the default 4 to keep.
    window->FDetailPage = 3; // the alarms page, as the page menu chooses it
    Select(GroupNode(node, 4));
    EXPECT_EQ(window->FDetailPage, 3);
    EXPECT_EQ(VisibleGrid(), window->grdAlarms);
    // Going back to the application ends the run of groups: the page becomes 1, and the alarms
    // page kept so far is forgotten.
    Select(node);
    EXPECT_EQ(window->FDetailPage, 1);
    Select(GroupNode(node, 4));
    EXPECT_EQ(window->FDetailPage, 4) << "entering a group starts on its parameters";
}

TEST_F(EditorWindowFolders, ANewVersionNumberIsReadAsTyped)
{
    // A version is held as hundredths in 16 bits. "1.2" gives 120, the same as a plain "120", and
    // "1.999" gives 199.9, rounded to 200. "655.35" gives 65535, the highest that fits; "70000" is
    // beyond it. Zero doubles as the answer for input that is no version.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"1.2", 120}, {"120", 120}, {"1.1", 110}, {"1.10", 110}, {"1.999", 200},
        {"0", 0},     {"70000", 0}, {"abc", 0},   {"1.x", 0},   {"655.35", 65535},
    };
    for (auto [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        Answer(mrOk, typed);
        EXPECT_EQ(window->AskNewVersionNumber(), expected);
    }
    // No typed text makes the prompt return as cancelled, whatever the button answer is.
    Answer(mrOk, nullptr);
    EXPECT_EQ(window->AskNewVersionNumber(), 0) << "cancelled";

    Select(AppNode(5));
    Answer(mrOk, "3");
    // The result is a whole version word: the version in the upper 16 bits and the revision in the
    // lower 16. Version 110 with revision 3 gives 110 * 65536 + 3 = 7208963.
    EXPECT_EQ(window->AskNewRevision(110), (110u << 16) | 3);
    // The word has to be in the list before the second question; asking alone does not add it.
    high->Versions.AddVersion((110u << 16) | 3);
    EXPECT_EQ(window->AskNewRevision(110), 0u) << "the same revision twice";
    for (const char* typed : {"0", "70000", "x"}) {
        Answer(mrOk, typed);
        EXPECT_EQ(window->AskNewRevision(110), 0u) << typed;
    }
}

TEST_F(EditorWindowFolders, ChoosingAVersionByWord)
{
    TNodeDBApplication* node = AppNode(5);
    Select(node);
    EXPECT_EQ(ChooserTexts(), (QStringList{CoreText(2817), QStringLiteral("2.10"), QStringLiteral("2.00"),
                                           QStringLiteral("1.00")}));
    EXPECT_FALSE(window->FVersionInfoLine1.isEmpty());
    const std::int32_t modeBefore = window->FViewMode;
    TVersionEntry* before = node->SelectedVersion();
    // Read as a version word this would be 46.60 with revision 22136, which the application does
    // not have. The same entry object must stay selected.
    window->SelectVersionByWord(0x12345678);
    EXPECT_EQ(node->SelectedVersion(), before) << "an unknown word changes nothing";
    window->SelectVersionByWord(V100);
    EXPECT_EQ(node->SelectedVersion()->Version, V100);
    // One choice has to reach three places: the node's own selection, the alarms list and the
    // marked entry of the version menu. The view mode is no part of it.
    EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion->Version, V100);
    EXPECT_EQ(window->mnuVersions->MenuItems().Strings(window->mnuVersions->SelectedIndex()), QStringLiteral("1.00"));
    EXPECT_EQ(window->FViewMode, modeBefore);
}

TEST_F(EditorWindowFolders, AGroupIsShownAtTheVersionItsRowNames)
{
    TDefGroup* heating = Row(2)->Group;
    for (std::uint32_t v : {V100, V110, V200})
        heating->Versions.AddVersion(v);
    TNodeDBAppGroup* node = GroupNode(AppNode(5), 2);
    TDefAppGroup* row = node->CurrentRecord();
    struct TCase {
        std::int32_t groupVersion;
        std::uint32_t shown;
        bool tickColumn;
    };
    const std::uint32_t end = row->VersionEnd;
    // The newest version not above the row's end. The expected value is looked up and not written
    // out, as it depends on the VersionEnd of the sample row.
    const std::uint32_t atEnd = heating->Versions.FindAtMost(end)->Version;
    // Words 0, 1 and 2 name no version of their own, so the group appears at the version that fits
    // the row's end. A real word such as V110 is shown as it is. Every word but 0 turns on the
    // tick column.
    for (const TCase& c : {TCase{0, atEnd, false}, TCase{1, atEnd, true}, TCase{2, atEnd, true}, TCase{std::int32_t(V110), V110, true}}) {
        SCOPED_TRACE(c.groupVersion);
        row->GroupVersion = c.groupVersion;
        // From the second pass on the group's node is already selected. Going by way of the
        // application makes the next Select a real change, which reads the new GroupVersion.
        Select(AppNode(5));
        Select(node);
        ASSERT_NE(window->FParsInfoList->CurrentVersion, nullptr);
        EXPECT_EQ(window->FParsInfoList->CurrentVersion->Version, c.shown);
        EXPECT_EQ(window->FAlarmsInfoList->SelectedVersion, window->FParsInfoList->CurrentVersion);
        EXPECT_EQ(window->FParsInfoList->TickMode, c.tickColumn);
        EXPECT_FALSE(window->FVersionInfoLine1.isEmpty());
    }
}
