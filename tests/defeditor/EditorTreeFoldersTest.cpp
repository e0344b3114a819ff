/*
 * Builds small editor trees of folders and devices by hand and checks what they show, remember and
 * store. Each test adds its folder nodes through AddFolder and then drives them by expanding
 * items, answering dialogs or sorting. Results are read back from the nodes themselves, from the
 * form settings and from the rows of the database. The expanded state belongs to a folder's id and
 * not to its node, so one folder can change what the next one with that id shows.
 */
#include "EditorTreeFixture.h"

#include "defeditor/nodes/CompareEditorNodes.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBTable.h"
#include "localdb/DeviceRecords.h"
#include "platform/rtl/Variant.h"

class EditorTreeFolders : public EditorTreeFixture {
protected:
    // The id goes in before AddNode, because a folder is expected to have its stored expanded
    // state as soon as this returns, and the setting is looked up by id.
    TNodeDBRootFolder* AddFolder(TBaseNode* parent, std::int32_t id)
    {
        auto* node = new TNodeDBRootFolder(parent);
        node->SetID(id);
        tree->AddNode(parent->Children.get(), node);
        return node;
    }
    // Returns false and leaves value alone when nothing is stored for the id, so a caller can tell
    // a missing setting from a stored collapse.
    static bool Setting(std::int32_t id, bool& value)
    {
        rtl::Variant stored;
        if (!ReadFormSetting(22, ExpandedNodeSetting(id), stored))
            return false;
        value = stored.AsBool();
        return true;
    }
};

TEST_F(EditorTreeFolders, FoldersSharingAnIdShareTheirExpandedState)
{
    TNodeDBRootFolder* devices = AddFolder(tree->Root(), 3);
    devices->CreatableKinds.set(61);
    auto* device = new TNodeDBDevice(devices);
    tree->AddNode(devices->Children.get(), device);
    device->SetDevice(static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(7)));
    devices->Item->setExpanded(true);
    bool value = false;
    ASSERT_TRUE(Setting(3, value));
    EXPECT_TRUE(value);
    device->Item->setExpanded(true);
    device->Item->setExpanded(false);
    EXPECT_TRUE(Setting(3, value) && value) << "a device's collapse ends at its folder";
    devices->Item->setExpanded(false);
    EXPECT_TRUE(Setting(3, value) && !value);

    // The first folder is expanded and so stores true under the id; the second is not touched and
    // can only have its state from the setting. Id 3 was last stored as collapsed above, so that
    // round also shows the newer value winning.
    for (auto [first, second] : {std::pair{2, 2}, std::pair{4, 4}, std::pair{3, 3}}) {
        SCOPED_TRACE(first);
        TNodeDBRootFolder* one = AddFolder(apps, first);
        one->Item->setExpanded(true);
        TNodeDBRootFolder* other = AddFolder(apps, second);
        EXPECT_TRUE(other->Expanded) << "the same setting";
    }

    int changes = 0;
    apps->OnNodeChanged = [&](TBaseNode* sender) { changes += sender == apps; };
    apps->Notify(TBaseNode::ncStructure, apps, 0, TBaseNode::ndUp);
    apps->Notify(TBaseNode::ncStructure, apps, 1, TBaseNode::ndUp);
    EXPECT_EQ(changes, 1) << "only structure changes with param 0";
}

TEST_F(EditorTreeFolders, ADeviceShowsItsHighestVersionWithTheKernelGroups)
{
    TNodeDBRootFolder* devices = AddFolder(tree->Root(), 3);
    auto* device = new TNodeDBDevice(devices);
    tree->AddNode(devices->Children.get(), device);
    auto* record = static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(7));
    device->SetDevice(record);
    EXPECT_EQ(device->Caption, QStringLiteral("Klimaat [2.00]"));
    EXPECT_EQ(device->ID, 7);
    EXPECT_EQ(Captions(device), (QStringList{"Folder A", "Heating", "Folder A"}))
        << "group 22's parent (23) comes later: it stands under the device";
    TBaseNode* firstChild = device->Children->GetNode(0);
    EXPECT_EQ(Captions(firstChild), (QStringList{"Heating"}));
    EXPECT_TRUE(device->OnRename.IsEmpty());
    EXPECT_TRUE(static_cast<TNodeDBAppGroup*>(firstChild)->OnDelete.IsEmpty()) << "device groups are not edited";

    // Another version with the same kernel version: only the caption changes.
    device->SetVersion(static_cast<TDeviceVersionRecord*>(sysDB->DeviceVersions->FindByID(1)));
    EXPECT_EQ(device->Caption, QStringLiteral("Klimaat [1.00]"));
    // The same node pointer proves that the groups were kept and not built again.
    EXPECT_EQ(device->Children->GetNode(0), firstChild);
    device->SetDevice(nullptr);
    EXPECT_EQ(device->Caption, CoreText(2910));
}

TEST_F(EditorTreeFolders, NewDevicesTakeAFreeTypeFromOneTo255)
{
    TNodeDBRootFolder* devices = AddFolder(tree->Root(), 3);
    devices->CreatableKinds.set(61);
    struct Case {
        const char* answer;
        QString told;
    };
    // Zero, a negative number, text, an empty answer and 256 get the range message. 7 is in range
    // but taken by an existing device, so its message carries the number. A null answer stands for
    // cancel and shows nothing.
    const Case cases[] = {
        {"0", CoreText(2900)},
        {"-5", CoreText(2900)},
        {"abc", CoreText(2900)},
        {"", CoreText(2900)},
        {"256", CoreText(2900)},
        {"7", CoreText(2899).replace(QStringLiteral("%d"), QStringLiteral("7"))},
        {nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        shown.clear();
        Answer(mrOk, c.answer);
        NewFromPopup(devices, 61);
        EXPECT_EQ(shown, c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        EXPECT_EQ(devices->Children->Count(), 0);
    }
    shown.clear();
    Answer(mrOk, "255");
    NewFromPopup(devices, 61);
    ASSERT_EQ(devices->Children->Count(), 1);
    EXPECT_EQ(devices->Children->GetNode(0)->Caption, CoreText(2901));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DeviceType, Name FROM Devices WHERE DeviceType = 255")),
              (QStringList{QStringLiteral("255|") + CoreText(2901)}));
    EXPECT_TRUE(editor->DefinitionsChanged);

    // The device goes only after a yes, and then its row goes with the node.
    Answer(mrNo);
    tree->DeleteNode(devices->Children->GetNode(0), true);
    EXPECT_EQ(devices->Children->Count(), 1);
    EXPECT_EQ(shown, (QStringList{CoreText(2896).replace(QStringLiteral("%s"), CoreText(2901))}));
    Answer(mrYes);
    tree->DeleteNode(devices->Children->GetNode(0), true);
    EXPECT_EQ(devices->Children->Count(), 0);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT DeviceType FROM Devices WHERE DeviceType = 255")).isEmpty());
}

TEST_F(EditorTreeFolders, SiblingsSortFoldersThenGroupsThenAlarms)
{
    TNodeDBRootFolder* holder = AddFolder(tree->Root(), 4);
    struct Made {
        std::int32_t kind;
        const char* caption;
    };
    for (const Made& m : {Made{65, "B"}, Made{64, "A"}, Made{68, "Alarms"}, Made{65, "a"}, Made{62, "Tables"}}) {
        auto* node = new TNodeDBTable(holder);
        node->Kind = m.kind;
        node->SetCaption(QString::fromUtf8(m.caption));
        tree->AddNode(holder->Children.get(), node);
    }
    holder->Children->SortNodes(CompareEditorNodes);
    // The order of kinds is 62, 65, 64, 68 and not numeric. Within kind 65 "a" comes before "B",
    // which a plain comparison of character codes (97 and 66) would reverse, so case does not
    // decide.
    EXPECT_EQ(Captions(holder), (QStringList{"Tables", "a", "B", "A", "Alarms"}));
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->child(1)->text(0), QStringLiteral("a"))
        << "the items follow";
}
