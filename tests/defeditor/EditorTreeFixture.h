/*
 * Builds a live explorer tree over database rows and drives it the way a user would, with dialogs
 * and popup menus answered by code. SetUp loads the rows, gives the applications their versions,
 * installs the editor finder and only then creates the tree and its nodes; TearDown undoes this in
 * an order that keeps the editor reachable until the tree is gone. Tests reach definitions through
 * App and Row, nodes through GroupNode and Captions, and user actions through Answer and
 * NewFromPopup. Dialog texts collect in a shared list.
 */
#pragma once
#include "EditorGridFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "platform/sys/Registry.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

// A version is its number times 100 in the upper 16 bits: 1.50 is 150 * 65536 = 9830400. The rows
// below use the same encoding in decimal. AppVersionEnd 13107199 is V200 - 1, so for group 2
// version 1.50 falls in row 2, while 2.00 and 2.10 fall in row 3, which starts at 13107200.
inline constexpr std::uint32_t V150 = 0x00960000;
inline constexpr std::uint32_t V200 = 0x00C80000;
inline constexpr std::uint32_t V210 = 0x00D20000;
inline constexpr std::uint32_t V300 = 0x012C0000;

// Applications 5 ("High", type 77) and 6 ("Low", type 78) of class 1 and the device kernel
// (application 1); group definitions 1001 "Heating" and 1002 "Cooling" of application 5 and 1003
// of the kernel. Application 5: folder 1 holding group 2 (rows for 1.00..1.99 and 2.00..), and
// group 4 whose parent does not exist (2.00..). Application 6: group 10 borrows 1001, folder 11.
inline const char* EditorTreeRows =
    "INSERT INTO Texts VALUES (70, 1, 1.0, 'Verwarming'), (70, 2, 1.0, 'Heating'), (71, 2, 1.0, 'Cooling'),"
    " (72, 1, 1.0, 'Map A'), (72, 2, 1.0, 'Folder A');"
    "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID) VALUES"
    " (6, 1.0, 1.0, 1, 78, 61), (1, 1.0, 1.0, 3, 0, 7);"
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID) VALUES"
    " (1001, 1.0, 1.0, 'heating', 5, 70, 0), (1002, 1.0, 1.0, 'cooling', 5, 71, 0),"
    " (1003, 1.0, 1.0, 'kernel', 1, 70, 0);"
    "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,"
    " AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, Offset, ParCount, MaxCount,"
    " DefaultLabelTextID) VALUES"
    " (1, 1.0, 1.0, 1, 0, 1, 5, 0, 4294967295, 0, 0, 1, 72, 0, 0, 0, 0),"
    " (2, 1.0, 1.0, 2, 1, 0, 5, 6553600, 13107199, 1001, 0, 1, 0, 3, 4, 8, 0),"
    " (3, 1.0, 1.0, 2, 1, 0, 5, 13107200, 4294967295, 1001, 0, 1, 0, 3, 4, 8, 0),"
    " (4, 1.0, 1.0, 4, 99, 0, 5, 13107200, 4294967295, 1002, 0, 1, 0, 0, 2, 2, 0),"
    " (10, 1.0, 1.0, 10, 0, 0, 6, 0, 4294967295, 1001, 6553600, 1, 0, 0, 0, 0, 0),"
    " (11, 1.0, 1.0, 11, 0, 1, 6, 0, 4294967295, 0, 0, 1, 72, 0, 0, 0, 0),"
    " (20, 1.0, 1.0, 20, 0, 1, 1, 0, 4294967295, 0, 0, 1, 72, 0, 0, 0, 0),"
    " (21, 1.0, 1.0, 21, 20, 0, 1, 0, 4294967295, 1003, 0, 1, 0, 0, 0, 0, 0),"
    " (22, 1.0, 1.0, 22, 23, 0, 1, 0, 4294967295, 1003, 0, 1, 0, 0, 0, 0, 0),"
    " (23, 1.0, 1.0, 23, 0, 1, 1, 0, 4294967295, 0, 0, 1, 72, 0, 0, 0, 0);"
    "INSERT INTO Devices (DeviceType, Created, Modified, Name) VALUES (7, 1.0, 1.0, 'Klimaat');"
    "INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion) VALUES"
    " (1, 1.0, 1.0, 7, 100, 6553600), (2, 1.0, 1.0, 7, 200, 6553600), (3, 1.0, 1.0, 7, 150, 6553600);";

// The editor's tree in an offscreen explorer tree over the fixture definitions: the
// "Applications" folder with the nodes of applications 5 and 6 (versions 1.00, 2.00, 2.10 and
// 1.00), the tree's own editor answering for the window.
class EditorTreeFixture : public EditorGridFixture {
protected:
    void SetUp() override
    {
        // Redirected before the core unit starts, so that settings read or written from here on
        // stay inside the test's own folder.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        RegisterAppSetupKinds();
        // The rows must be loaded before the first App call, which looks them up in sysDB.
        // Application 5 is not inserted by EditorTreeRows and has to come from the base fixture's
        // data. Row 22 names parent 23, which is inserted after it, so the data also covers a
        // child stored ahead of its folder.
        OpenWithGrid({EditorTreeRows}, {{1, "ID"}});
        high = App(5);
        // V150 and V300 are not among the versions, although the open-ended row 3 would cover
        // V300.
        for (std::uint32_t v : {V100, V200, V210})
            high->Versions.AddVersion(v);
        App(6)->Versions.AddVersion(V100);
        App(1)->Versions.AddVersion(V100);
        // This range lies clear of the group definitions 1001 to 1003, so an ID from it cannot
        // collide with a loaded one.
        editor->GroupRangeBegin = 5000;
        editor->GroupRangeEnd = 5999;
        // The finder reads the editor member at each call instead of keeping a pointer. It
        // captures this, so it must be taken out again before the fixture dies.
        previousFinder = SetDefinitionsEditorFinder([this] { return static_cast<IDefinitionsEditor*>(editor.get()); });
        tree = std::make_unique<TVuskTreeView>();
        TKindSet all;
        all.set();
        // With every kind visible, no node is missing from the tree because of a kind filter.
        tree->SetVisibleKinds(all);
        tree->resize(400, 600);
        tree->show();
        apps = new TNodeDBRootFolder(tree->Root());
        apps->SetCaptionTextID(2801);
        apps->ApplicationClass = 1;
        apps->CreatableKinds.set(63);
        apps->SetID(1);
        tree->AddNode(tree->GetTopLevelNodes(), apps);
        // This folder is itself a child of apps, so Captions(apps) includes it beside the two
        // applications.
        subApps = new TNodeDBRootFolder(apps);
        subApps->SetCaptionTextID(2813);
        subApps->ApplicationClass = 4;
        subApps->CreatableKinds.set(63);
        subApps->SetID(2);
        tree->AddNode(apps->Children.get(), subApps);
        highNode = AddApplication(apps, 5);
        lowNode = AddApplication(apps, 6);
        tree->SetExpandedRecursive(apps, true);
    }
    void TearDown() override
    {
        // The installed runner captures this and must not outlive the test.
        SetDialogRunner({});
        // The tree goes first, while the finder and the definitions its nodes refer to still
        // exist. The raw node pointers are dangling from here on.
        tree.reset();
        SetDefinitionsEditorFinder(previousFinder);
        EditorGridFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    // The cast is unchecked, so the id must belong to an application row. The result is borrowed
    // from sysDB.
    TDefApplication* App(std::int32_t id) const
    {
        return static_cast<TDefApplication*>(sysDB->Applications->FindByID(id));
    }
    // Looks up by the row's ID, not its OriginalID: Row(2) and Row(3) are two version ranges of
    // the same group 2.
    TDefAppGroup* Row(std::int32_t id) const { return static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(id)); }
    // The node joins the tree before it receives its application, and parent must already have its
    // Children list.
    TNodeDBApplication* AddApplication(TBaseNode* parent, std::int32_t id)
    {
        auto* node = new TNodeDBApplication(parent);
        tree->AddNode(parent->Children.get(), node);
        node->SetApplication(App(id));
        return node;
    }
    // The group node of an OriginalID below a node.
    static TNodeDBAppGroup* GroupNode(TBaseNode* below, std::int32_t id)
    {
        // Depth first: a child is tested before its own subtree, and the first match wins. The
        // result is null when no group node below has the id.
        for (int i = 0; i < below->Children->Count(); ++i) {
            TBaseNode* child = below->Children->GetNode(i);
            if (auto* group = dynamic_cast<TNodeDBAppGroup*>(child); group && group->ID == id)
                return group;
            if (TNodeDBAppGroup* found = GroupNode(child, id))
                return found;
        }
        return nullptr;
    }
    // Direct children only, in tree order.
    static QStringList Captions(TBaseNode* node)
    {
        QStringList captions;
        for (int i = 0; i < node->Children->Count(); ++i)
            captions << node->Children->GetNode(i)->Caption;
        return captions;
    }
    // Answers every dialog: `text` into an input line (cancelled when null), `answer` otherwise;
    // keeps what the boxes said.
    void Answer(int answer, const char* text = nullptr)
    {
        // The runner stays installed until the next call or TearDown. It keeps only the pointer
        // text, so the string must live that long; a literal does. Dialogs with an input line
        // ignore answer and are not recorded in shown.
        SetDialogRunner([this, answer, text](QDialog& dialog) {
            if (auto* line = dialog.findChild<QLineEdit*>()) {
                if (!text)
                    return mrCancel;
                line->setText(QString::fromUtf8(text));
                return mrOk;
            }
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box ? box->text() : dialog.windowTitle());
            return answer;
        });
    }
    // Chooses the node's New entry of `kind` from its popup, as the user does.
    void NewFromPopup(TBaseNode* node, std::int32_t kind)
    {
        node->Select();
        // Forces pending layout, since visualItemRect needs the item's current position.
        tree->doItemsLayout();
        bool offered = false;
        // Queued before the popup opens, so that it fires in the menu's event loop and closes the
        // menu, letting DoContextPopup return. It uses offered and kind by reference and must
        // therefore run before this method ends.
        QTimer::singleShot(0, tree.get(), [&] {
            for (QAction* item : tree->NewMenu()->actions())
                if (item->property("GroupIndex").toInt() == kind) {
                    offered = true;
                    tree->NewNodeClick(item);
                }
            tree->PopupMenu()->close();
        });
        tree->DoContextPopup(tree->visualItemRect(node->Item).center());
        EXPECT_TRUE(offered) << "New offers kind " << kind;
    }

    std::unique_ptr<TVuskCore> core;
    // The finder that was active before SetUp, put back by TearDown.
    TDefinitionsEditorFinder previousFinder;
    std::unique_ptr<TVuskTreeView> tree;
    // The node pointers are borrowed: AddNode hands the nodes to the tree and nothing here deletes
    // them.
    TNodeDBRootFolder* apps = nullptr;
    TNodeDBRootFolder* subApps = nullptr;
    TNodeDBApplication* highNode = nullptr;
    TNodeDBApplication* lowNode = nullptr;
    TDefApplication* high = nullptr;
    // Grows over all dialogs of a test; Answer does not clear it.
    QStringList shown;
};
