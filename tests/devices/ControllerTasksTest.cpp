// The controller's service tasks: the Modbus slave's register maps, a new MP device by its serial
// number, the service mailbox and the interfaces module, against the demo installation.
#include "ControllerToolFixture.h"

#include "app/core/ModalHost.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/NodeToolApp_Device.h"
#include "devices/tools/Tool_Interfaces.h"
#include "devices/tools/ToolInterfacesModuleItems.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "devices/tools/ToolSubApp_QVBus.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"
#include "protocol/ScadaUserInfo.h"
#include "demo/server/FakeChangeSets.h"

#include <QLineEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;
using fake::SentChange;
using Plant = fake::DemoPlant;

// The tests share one path: wait for the register groups, select the Modbus slave, execute a task
// by its ID, then read the change sets the server received. The helpers return null on failure,
// which the tests assert before going on.
class ControllerTasks : public ControllerToolFixture {
protected:
    // The QV register groups of the controllers' terminal, bound to their definition.
    TScadaGroupsList* RegisterGroups()
    {
        TScadaGroupsList* list = nullptr;
        // Waits for two things, the list and the definition behind the group of index 0. A group
        // without its definition cannot take values, so a map written too early would fail. The
        // list may be set even when the wait runs out, hence the result goes by loaded.
        const bool loaded = PumpUntil([&] {
            list = session->ParametersClient->GetTerminalGroups(Bus::ControllerTerminal);
            if (!list)
                return false;
            TScadaGroupItem* first = list->FindGroupByIndex(TToolSubApp_QVBus::GroupIndexWord(500));
            return first && first->GetDefParameter(1) != nullptr;
        });
        return loaded ? list : nullptr;
    }
    // Controller A's tool with its Modbus slave selected: the QV sub-application.
    TToolSubApp_QVBus* SlaveOf(TToolApp_Tarn& tool)
    {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // A failed pass is recorded and the helper goes on.
        EXPECT_TRUE(Enumerate(tool));
        // ID 4 is the Modbus slave. The cast gives null if selecting it brought a different
        // sub-application.
        tool.SelectInterface(static_cast<TDeviceInterfaceItem*>(tool.Interfaces->FindByID(4)));
        return dynamic_cast<TToolSubApp_QVBus*>(tool.SubApp.get());
    }
    static void Click(TToolSubApp_QVBus& sub, std::int32_t task)
    {
        // An ID that no task carries does nothing and reports nothing, so a test must check an
        // effect of the click.
        for (int i = 0; i < sub.TaskGroup->Tasks().Count(); ++i)
            if (sub.TaskGroup->Tasks()[i]->ID() == task)
                sub.TaskGroup->Tasks()[i]->Execute();
    }
    // The change sets the server received, once every posted one was answered.
    std::vector<std::vector<SentChange>> ChangeSets()
    {
        // The server's frames are read after the last posted set was answered. Read earlier, the
        // count would depend on timing. A refused set fails here, for whichever test asked.
        EXPECT_TRUE(PumpUntil([&] { return session->ParametersClient->PostedChangesInFlight() == 0; }));
        EXPECT_EQ(session->ParametersClient->RefusedPostedChanges, 0);
        std::vector<std::vector<SentChange>> sets;
        for (const fake::Frame& f : server.ReceivedWith('P', 17))
            sets.push_back(fake::ChangesOf(f));
        return sets;
    }
    // The seven values of a register as the map sends them, in their order.
    static std::vector<SentChange> Entry(std::uint32_t group, double offset, std::uint32_t link, double pn, bool writable)
    {
        // The link is split by bytes: 0x01220040 gives 0x40 in parameter 2, 0x22 in 3 and 1 in 4.
        // The order 1, 7, 2, 3, 4, 5, 8 matters, since the sets are compared element by element.
        // Parameter 8, the write permission, is last, which a test relies on when it takes back().
        return {{group, 1, 1},         {group, 7, offset},
                {group, 2, double(link & 0xFFFF)}, {group, 3, double((link >> 16) & 0xFF)},
                {group, 4, double(link >> 24)},    {group, 5, pn},
                {group, 8, writable ? 1.0 : 0.0}};
    }
    // The engineer's session with the terminal's register groups bound and controller A's Modbus
    // slave selected; message boxes are answered with OK.
    TToolSubApp_QVBus* LoggedInSlave(TScadaGroupsList*& groups)
    {
        // The order counts: the session must be started before its groups can be waited for. The
        // groups are handed out through the reference, and a null list ends here.
        if (!Start() || !(groups = RegisterGroups()))
            return nullptr;
        AnswerDialogs(mrOk);
        return SlaveOf(TarnA());
    }
    void LevelTo(std::int32_t level)
    {
        // Both values are set, so that the level and its upper limit agree.
        session->Session->Level = level;
        session->Session->MaxLevel = level;
    }
};

// ---- the Modbus slave's register maps ----

TEST_F(ControllerTasks, AModbusSlaveBringsTheMapTasksAndNoControl)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = TarnA();
    // Counted before the slave is selected, since selecting adds one task group and selecting
    // nothing must take it away again.
    const int groups = tool.TaskGroups.Count();
    TToolSubApp_QVBus* sub = SlaveOf(tool);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->HostedControl, nullptr);
    ASSERT_EQ(tool.TaskGroups.Count(), groups + 1);
    EXPECT_EQ(sub->TaskGroup->Caption(), Text(5400));
    ASSERT_EQ(sub->TaskGroup->Tasks().Count(), 2);
    EXPECT_EQ(sub->TaskGroup->Tasks()[0]->Caption(), QStringLiteral("*Hemstra VKO 2"));
    EXPECT_EQ(sub->TaskGroup->Tasks()[1]->Caption(), QStringLiteral("*Hemstra VKR 2"));
    bool idle = false;
    // idle starts as false, so finding it true shows that the step itself reported having nothing
    // to do.
    sub->Step(idle);
    EXPECT_TRUE(idle);
    // The sub-application has no control of its own. Switching to its view must therefore leave
    // the tool without a view control.
    tool.ShowInterfaceDevices(sub->Interface);
    tool.SetView(TToolApp_Tarn::cvSubApp, false);
    EXPECT_EQ(tool.ViewControl, nullptr);
    tool.SelectInterface(nullptr);
    EXPECT_EQ(tool.TaskGroups.Count(), groups);
    // The later tests build on these sizes: 197 change sets for one map, and 72 for the other one
    // written twice.
    EXPECT_EQ(TToolSubApp_QVBus::MapVKO().size(), 197u);
    EXPECT_EQ(TToolSubApp_QVBus::MapVKR().size(), 36u);
    // Register 100 and 500 share the group of index 0.
    EXPECT_EQ(TToolSubApp_QVBus::GroupIndexWord(500), TToolSubApp_QVBus::GroupIndexWord(100));
    // The index word is 0x0129 in the upper half and the register less 100 in the lower: 297 gives
    // 197, which is 0xC5. Register 500 is the exception and takes index 0.
    EXPECT_EQ(TToolSubApp_QVBus::GroupIndexWord(500), 0x01290000u);
    EXPECT_EQ(TToolSubApp_QVBus::GroupIndexWord(297), 0x012900C5u);
}

TEST_F(ControllerTasks, TheMapsReachTheServerRegisterByRegisterAndMissingGroupsAreMade)
{
    TScadaGroupsList* groups = nullptr;
    TToolSubApp_QVBus* sub = LoggedInSlave(groups);
    ASSERT_NE(sub, nullptr);
    server.ClearReceived();
    // One click posts one change set for each register of the map, in the map's order. That is why
    // sets can be indexed by the position of a register in the map.
    Click(*sub, TToolSubApp_QVBus::TaskVKO);
    auto sets = ChangeSets();
    ASSERT_EQ(sets.size(), 197u) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const std::uint32_t first = Plant::FirstQVGroupID;
    // 500 in the group of index 0 at offset 400; local 16609 split into 0x40 and 0xE1.
    EXPECT_EQ(sets[0], Entry(first, 400, 0x01220040, 0xE1, true));
    // The offset is the register less 100. Here register 101 gives index 1 and offset 1, while 500
    // above gives 400 although its group has index 0.
    EXPECT_EQ(sets[1], Entry(first + 1, 1, 0x01220040, 0xE0, true));
    // 191: parameter 2 of the linked device, its link and number whole.
    const auto at = [&](std::uint16_t reg) {
        // Gives the position of a register in the map, and so of its change set. An absent
        // register gives the map's size, which would be past the end of sets, so ask for registers
        // the map contains.
        const auto map = TToolSubApp_QVBus::MapVKO();
        for (std::size_t i = 0; i < map.size(); ++i)
            if (map[i].Register == reg)
                return i;
        return map.size();
    };
    // The group of 191 was made during this run and its ID is not known beforehand, so it is taken
    // from the change set itself.
    const std::uint32_t linkedGroup = sets[at(191)][0].group;
    EXPECT_EQ(sets[at(191)], Entry(linkedGroup, 91, 0x2D010000, 2, true));
    // The last value is parameter 8, and 0 means that register 297 may not be written.
    EXPECT_EQ(sets[at(297)].back(), (SentChange{sets[at(297)][0].group, 8, 0}));
    // The groups beyond index 3 were made through 'P'15 at their registers' indexes.
    EXPECT_EQ(server.ReceivedWith('P', 15).size(), 193u);
    // Index 4 is the first one without a group at the start: four registers find theirs and 197 -
    // 4 = 193 are made. The new group must be in the client's list with the server's ID, and the
    // values must have gone to that ID.
    TScadaGroupItem* g104 = groups->FindGroupByIndex(TToolSubApp_QVBus::GroupIndexWord(104));
    ASSERT_NE(g104, nullptr);
    EXPECT_NE(g104->GroupID(), 0u);
    EXPECT_EQ(sets[at(104)][0].group, g104->GroupID());
    // Register 290 is not in the map, so no group may appear for it.
    EXPECT_EQ(groups->FindGroupByIndex(TToolSubApp_QVBus::GroupIndexWord(290)), nullptr);

    // The other map twice: the groups are found, every register written twice.
    server.ClearReceived();
    Click(*sub, TToolSubApp_QVBus::TaskVKR);
    // The second click comes without waiting for the answers to the first. The 36 sets of each
    // click must still arrive whole and in order, so sets[36] is the first register again.
    Click(*sub, TToolSubApp_QVBus::TaskVKR);
    sets = ChangeSets();
    ASSERT_EQ(sets.size(), 72u);
    // No group is made now, because the map written before already left one for each register of
    // this map. The order of the two maps in this test matters.
    EXPECT_TRUE(server.ReceivedWith('P', 15).empty());
    EXPECT_EQ(sets[0], Entry(first, 400, 0x29090000, 1, false));
    EXPECT_EQ(sets[36], sets[0]);
    EXPECT_EQ(sets[35], Entry(sets[35][0].group, 35, 0x29090005, 6, true));
}

TEST_F(ControllerTasks, AHalfWrittenRegisterSendsNothingAndEndsTheMap)
{
    TScadaGroupsList* groups = nullptr;
    TToolSubApp_QVBus* sub = LoggedInSlave(groups);
    ASSERT_NE(sub, nullptr);
    // Register 102's group cannot take its values: its definition is gone.
    TScadaGroupItem* broken = groups->FindGroupByIndex(TToolSubApp_QVBus::GroupIndexWord(102));
    ASSERT_NE(broken, nullptr);
    // 102 comes third in the map, after 500 and 101. Taking the definition away makes its values
    // fail after two registers have gone out.
    broken->DefParameters = nullptr;
    server.ClearReceived();
    Click(*sub, TToolSubApp_QVBus::TaskVKO);
    const auto sets = ChangeSets();
    ASSERT_EQ(sets.size(), 2u);
    for (const auto& set : sets)
        EXPECT_NE(set[0].group, broken->GroupID());
    // Nothing of the broken register may stay collected in the client, where a later post could
    // carry it along.
    EXPECT_EQ(session->ParametersClient->ChangeCount, 0);
    // A register that fails while its values are written ends the map at once, with one message
    // naming it. A group that cannot be made is treated differently: it is counted and the map
    // goes on.
    EXPECT_EQ(messages, QStringList{Text(98153).arg(102)});
}

TEST_F(ControllerTasks, RegistersWhoseGroupCannotBeMadeAreCountedAndReported)
{
    TScadaGroupsList* groups = nullptr;
    TToolSubApp_QVBus* sub = LoggedInSlave(groups);
    ASSERT_NE(sub, nullptr);
    // The server now refuses to store new groups. The four registers whose groups exist are still
    // written, and the other 193 of 197 appear in one closing message.
    plant.StoredGroups().RefuseStores = true;
    server.ClearReceived();
    const int before = groups->Count();
    Click(*sub, TToolSubApp_QVBus::TaskVKO);
    EXPECT_EQ(ChangeSets().size(), 4u);
    // A refused group must not leave an entry behind in the client's list, or the next run would
    // find it and write to it.
    EXPECT_EQ(groups->Count(), before);
    EXPECT_EQ(messages, QStringList{Text(98152).arg(193).arg(197)});
    plant.StoredGroups().RefuseStores = false;
}

TEST_F(ControllerTasks, TheOperatorsClickWritesNothing)
{
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    TToolApp_Tarn& tool = TarnA();
    TToolSubApp_QVBus* sub = SlaveOf(tool);
    ASSERT_NE(sub, nullptr);
    AnswerDialogs(mrOk);
    server.ClearReceived();
    // The operator has the task and can execute it. The refusal comes before a group is made or a
    // value is sent, so both kinds of frame are absent and one message tells it.
    Click(*sub, TToolSubApp_QVBus::TaskVKR);
    EXPECT_TRUE(ChangeSets().empty());
    EXPECT_TRUE(server.ReceivedWith('P', 15).empty());
    EXPECT_EQ(messages, QStringList{Text(99703)});
}

// ---- a new MP device from the explorer ----

class NewMPDevice : public ControllerTasks {
protected:
    // One run of the dialog: what is typed, how it is answered, what is arranged at the controller
    // first, and what must result. Repeated attempts at a register appear in written one by one.
    struct Case {
        const char* name;
        std::array<const char*, 4> fields;
        int answer;
        std::function<void(C&)> prepare;
        bool kept;
        std::vector<std::uint16_t> written; // registers 0 to 4, none when nothing is written
    };
    // The MP-Bus interface node of controller A, its tool running.
    TNodeDeviceInterface* MPBusNode(TToolApp_Tarn*& tool)
    {
        if (!Start())
            return nullptr;
        TNodeDevice* device = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
        if (!device)
            return nullptr;
        // The function table as the controller reports it: the MP table's status is row 4's.
        tool = &Tarn(Bus::ControllerA, 100, 423, {282, 5378, 6400, 6401});
        // The set-up window shows the sites, terminals and boards, and the kinds its tool asks for.
        TKindSet shown = form->ExplorerTree()->VisibleKinds() | tool->NodeKinds;
        for (int kind : {8, 50, 51})
            shown.set(static_cast<std::size_t>(kind));
        shown.set(TToolApp_Tarn::DeviceNodeKind);
        // The rows must be visible for the menu to be opened on one. The kinds are therefore set
        // before the tool gets its node and the pass makes the interface nodes.
        form->ExplorerTree()->SetVisibleKinds(shown);
        tool->SetNode(device);
        if (!Enumerate(*tool))
            return nullptr;
        // The cast needs no check, because the search compares the kind before it accepts a node.
        auto* mpBus = static_cast<TNodeDeviceInterface*>(FindNodeMatching(device, [](TBaseNode* n) {
            return n->Kind == TNodeDeviceInterface::NodeKind && n->ID == 3;
        }));
        if (!mpBus)
            return nullptr;
        // The branches open from the top, each bringing the rows of the next.
        std::vector<TBaseNode*> above;
        // Inserting at the front turns the way up from the node into a list from the root down. A
        // branch has to be open before the next one can have its row.
        for (TBaseNode* n = mpBus->Parent; n; n = n->Parent)
            above.insert(above.begin(), n);
        for (TBaseNode* n : above)
            if (n->GetTreeNode()) {
                n->GetTreeNode()->setExpanded(true);
                // The rows of an opened branch arrive through the event loop, so it runs briefly
                // before the next branch is tried.
                PumpFor(20);
            }
        // A node without a row counts as a failure, since the menu is opened at the position of
        // the row.
        return mpBus->GetTreeNode() ? mpBus : nullptr;
    }
    // Opens the node's menu and picks its "MP Device"; the caption it offered.
    QString NewFromMenu(TBaseNode* node)
    {
        TVuskTreeView* tree = form->ExplorerTree();
        QString offered;
        // The timer is set before the menu opens and has to fire while DoContextPopup is still
        // running, because offered is a local taken by reference. It closes the menu and calls the
        // tree's handler directly with the matching entry.
        QTimer::singleShot(0, tree, [&] {
            tree->PopupMenu()->close();
            // The entries are told apart by the node kind in their GroupIndex property and not by
            // their text. If the kind is not offered, the returned caption stays empty.
            for (QAction* entry : tree->NewMenu()->actions())
                if (entry->property("GroupIndex").toInt() == TNodeToolApp_Device::NodeKind) {
                    offered = entry->text();
                    tree->NewNodeClick(entry);
                }
        });
        tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
        return offered;
    }
    std::vector<std::uint16_t> SerialWrites()
    {
        std::vector<std::uint16_t> values;
        // Keeps the writes up to the commit register, in the order they were sent and with each
        // attempt. Writes to higher properties are left out.
        for (const auto& r : Controller(Bus::ControllerA).Requests())
            if (r.write && r.property <= C::MPCommitRegister)
                values.push_back(r.value);
        return values;
    }
};

TEST_F(NewMPDevice, TheSerialNumberGoesToTheControllerAndTheNodeStaysOnlyWhenAllWasConfirmed)
{
    const std::vector<std::uint16_t> prefilled{919, 30293, 142, 126, 3};
    // Two cases need their numbers traced. 70000 is cut to 16 bits and gives 70000 - 65536 = 4464,
    // and the device is still made. When register 2 refuses, 142 is tried five times and neither
    // 126 nor the final 3 is sent, so the half-written device is never committed.
    const Case cases[] = {
        {"OK with the prefilled numbers", {"919", "30293", "142", "126"}, mrOk, {}, true, prefilled},
        {"a number above 65535", {"70000", "30293", "142", "126"}, mrOk, {}, true, {4464, 30293, 142, 126, 3}},
        {"-1", {"919", "-1", "142", "126"}, mrOk, {}, false, {}},
        {"an empty field", {"919", "30293", "", "126"}, mrOk, {}, false, {}},
        {"Cancel", {"919", "30293", "142", "126"}, mrCancel, {}, false, {}},
        {"a failed status read", {"919", "30293", "142", "126"}, mrOk,
         [](C& c) { c.Forget(C::FunctionStatus, 4); }, false, {}},
        {"a refused write", {"919", "30293", "142", "126"}, mrOk,
         [](C& c) { c.RefuseWrites(2, true); }, false, {919, 30293, 142, 142, 142, 142, 142}}, // five attempts
    };
    TToolApp_Tarn* tool = nullptr;
    TNodeDeviceInterface* mpBus = MPBusNode(tool);
    ASSERT_NE(mpBus, nullptr);
    C& controller = Controller(Bus::ControllerA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The free place is read before the case is arranged, because one case makes this very
        // value unreadable.
        const std::uint16_t place = controller.Value(C::FunctionStatus, 4).value_or(0);
        if (c.prepare)
            c.prepare(controller);
        controller.ClearRequests();
        messages.clear();
        // The same handler answers whatever dialog appears. A message box has no serial fields, so
        // the loop passes over it and it just gets the answer.
        AnswerDialogs(mrOk, [&](QDialog& dialog) {
            for (int i = 0; i < 4; ++i)
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edSerial%1").arg(i + 1)))
                    edit->setText(QLatin1String(c.fields[static_cast<std::size_t>(i)]));
            return c.answer;
        });
        EXPECT_EQ(NewFromMenu(mpBus), Text(5006));
        TNodeList made;
        FindNodesOfKind(mpBus, made, TNodeToolApp_Device::NodeKind, false);
        EXPECT_EQ(made.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(SerialWrites(), c.written);
        if (c.kept) {
            EXPECT_EQ(static_cast<TBaseToolAppNode*>(made[0])->ToolApp, tool);
            EXPECT_EQ(made[0]->Image, GetResourceImage(QStringLiteral("DEVICE"), 20, 20));
            // The status word named the place, shown to the engineer; the device is there.
            EXPECT_EQ(messages, QStringList{QString::number(place)});
            // The numbers must be stored at the place the status named, with the bus number in the
            // fifth register. The status then moves on by one, so the next device does not
            // overwrite this one.
            EXPECT_EQ(controller.Value(C::MPFamily1, place), c.written[0]);
            EXPECT_EQ(controller.Value(C::MPFamily1 + 4, place), C::MPBusNumber);
            EXPECT_EQ(controller.Value(C::FunctionStatus, 4), place + 1);
        } else if (!c.written.empty()) {
            // The message belongs to a write that had begun. The cases that wrote nothing expect
            // an empty list of writes and no node, and their messages are not checked.
            EXPECT_EQ(messages.last(), Text(98154));
        }
        // The new nodes are removed so that the next case again counts from none.
        for (TBaseNode* node : made)
            delete node;
        controller.RefuseWrites(2, false);
        // Puts the status back where the failed read had removed it. Where it still exists its
        // present value is kept, so a place taken by an earlier case stays taken.
        controller.Set(C::FunctionStatus, 4, controller.Value(C::FunctionStatus, 4).value_or(place));
    }
}

// ---- the service mailbox ----

class ServiceMailbox : public ControllerTasks {
protected:
    // The level is raised before the tool is made, and the frame is created after the interfaces
    // were found. Null means one of these steps failed.
    TfrmToolTarn* Frame(TToolApp_Tarn*& tool)
    {
        if (!Start())
            return nullptr;
        LevelTo(TToolApp_Tarn::ServiceLevel); // the service engineer
        tool = &TarnA();
        if (!Enumerate(*tool))
            return nullptr;
        tool->CreateFrame(nullptr);
        return tool->ControllerFrame;
    }
    static void Request(TfrmToolTarn& frame, int n, int m, std::vector<int> bytes)
    {
        const auto set = [&](int column, int row, const QString& text) {
            // The helper takes column before row, while setItem takes row before column. Setting a
            // cell replaces and deletes its old item. Rows past the given bytes keep what an
            // earlier request left in them.
            frame.StringGrid1->setItem(row, column, new QTableWidgetItem(text));
        };
        set(1, 1, QString::number(n));
        set(1, 2, QString::number(m));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            set(1, 3 + static_cast<int>(i), QString::number(bytes[i]));
    }
    static QStringList Answer(const TfrmToolTarn& frame, int rows)
    {
        QStringList cells;
        // The answer stands in column 2 from row 3 down. A missing cell and an empty one both come
        // back as an empty string.
        for (int row = 3; row < 3 + rows; ++row) {
            const QTableWidgetItem* item = frame.StringGrid1->item(row, 2);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
    // The mailbox words written (word, value), in order.
    std::vector<std::pair<int, std::uint16_t>> Written()
    {
        std::vector<std::pair<int, std::uint16_t>> words;
        // The upper half of the property selects the mailbox and the lower half is the word. Word
        // 0 serves twice: a write to it starts the request, a read asks for the status.
        for (const auto& r : Controller(Bus::ControllerA).Requests())
            if (r.write && (r.property & 0xFFFF0000u) == C::Mailbox)
                words.emplace_back(static_cast<int>(r.property & 0xFFFF), r.value);
        return words;
    }
    int StatusReads()
    {
        int reads = 0;
        for (const auto& r : Controller(Bus::ControllerA).Requests())
            reads += !r.write && r.property == C::Mailbox;
        return reads;
    }
};

TEST_F(ServiceMailbox, TheRequestGoesOutWordByWordAndTheAnswerComesBackReversed)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    AnswerDialogs(mrOk);
    // n 3: bytes 0-1 and 2-3, two words.
    Request(*frame, 3, 3, {1, 2, 3, 0});
    Controller(Bus::ControllerA).ClearRequests();
    frame->Button1Click();
    // Words 1 and 2 carry the lengths n and m, the data follows from word 3, and word 0 is written
    // last, so that the request is complete when it starts. Bytes go in pairs with the first one
    // low: 1 and 2 give 0x0201.
    EXPECT_EQ(Written(), (std::vector<std::pair<int, std::uint16_t>>{{1, 3}, {2, 3}, {3, 0x0201}, {4, 3}, {0, 1}}));
    // The answer is shown as two hex digits for each byte. Three bytes fill two words, so a fourth
    // cell "00" appears and the fifth stays empty.
    EXPECT_EQ(Answer(*frame, 5), (QStringList{"03", "02", "01", "00", ""}));
    EXPECT_TRUE(messages.isEmpty());

    // n 4: a third word from rows 7 and 8.
    Request(*frame, 4, 0, {1, 2, 3, 4, 5, 6});
    Controller(Bus::ControllerA).ClearRequests();
    frame->Button1Click();
    EXPECT_EQ(Written(), (std::vector<std::pair<int, std::uint16_t>>{{1, 4}, {2, 0}, {3, 0x0201}, {4, 0x0403}, {5, 0x0605}, {0, 1}}));

    // An unknown request: status 2, column 2 stays empty.
    Request(*frame, 2, 2, {7, 8, 0});
    frame->Button1Click();
    EXPECT_EQ(Controller(Bus::ControllerA).Value(C::Mailbox, 0), 2);
    EXPECT_EQ(Answer(*frame, 4), (QStringList{"", "", "", ""}));
}

TEST_F(ServiceMailbox, AReadyMailboxIsReadOnceAStuckOneTimesOutAndLongLengthsWriteNothing)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    AnswerDialogs(mrOk);
    C& controller = Controller(Bus::ControllerA);
    // Without a delay the first status read already finds the answer, so a second read would be
    // one too many.
    controller.SetMailboxDelay(0);
    Request(*frame, 1, 1, {1, 0});
    controller.ClearRequests();
    frame->Button1Click();
    EXPECT_EQ(StatusReads(), 1);
    EXPECT_EQ(Answer(*frame, 2), (QStringList{"01", "00"}));

    controller.HoldMailboxBusy(true);
    // Shortens the wait for this frame. The request from above is still in the grid and is sent
    // again.
    frame->MailboxTimeoutMs = 300;
    frame->Button1Click();
    EXPECT_EQ(messages, QStringList{Text(98156)});
    // The answer "01", "00" of the previous request must be gone. Left in place, it would look
    // like the answer to the one that timed out.
    EXPECT_EQ(Answer(*frame, 2), (QStringList{"", ""}));
    controller.HoldMailboxBusy(false);

    // The grid holds six words: 11 bytes at most.
    EXPECT_EQ(frame->MailboxMaxLength(), 11);
    messages.clear();
    controller.ClearRequests();
    // A length of n takes n / 2 + 1 words: 11 gives six and fits, 12 would need seven. The three
    // pairs test n too long, m too long and a negative n, and each must be refused before the
    // first word is written.
    for (const auto& [n, m] : {std::pair{12, 1}, std::pair{1, 12}, std::pair{-1, 1}}) {
        Request(*frame, n, m, {});
        frame->Button1Click();
    }
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.first(), Text(98157).arg(12).arg(11));
}

TEST_F(ServiceMailbox, AMailboxThatNeverAnswersIsAskedWithRestsUntilTheFiveSecondsArePast)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    AnswerDialogs(mrOk);
    C& controller = Controller(Bus::ControllerA);
    // The mailbox stays busy and the timeout is left at its default, so this test measures the
    // real wait of five seconds.
    controller.HoldMailboxBusy(true);
    Request(*frame, 1, 1, {1, 0});
    controller.ClearRequests();
    // Counts the bus requests already made, so that the limit below covers what was asked from the
    // click on.
    const int before = static_cast<int>(server.ReceivedWith('B', 1).size());
    QElapsedTimer waited;
    waited.start();
    frame->Button1Click();
    EXPECT_GE(waited.elapsed(), 5000);
    EXPECT_EQ(messages, QStringList{Text(98156)});
    // About ten a second: the link alone would answer hundreds.
    const int reads = StatusReads();
    // Puts the number of reads into the test report, where a change of pace can be seen before it
    // breaks the limits.
    RecordProperty("StatusReads", reads);
    EXPECT_GE(reads, 2);
    // One read in about 100 ms makes some 50 in five seconds, and 60 leaves a margin. Asking
    // without rests would go far beyond it.
    EXPECT_LE(reads, 60);
    // All bus requests of the command (five words of the request, the start and the reads) and
    // whatever the tool's own rounds asked meanwhile.
    EXPECT_LE(static_cast<int>(server.ReceivedWith('B', 1).size()) - before, 70);
}

TEST_F(ServiceMailbox, TheGridCaptionsItsCellsAndALengthThatIsNoNumberIsToldByItsCaption)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    AnswerDialogs(mrOk);
    // Takes column before row, unlike the grid itself. A missing item reads as an empty text.
    const auto cell = [&](int column, int row) {
        const QTableWidgetItem* item = frame->StringGrid1->item(row, column);
        return item ? item->text() : QString();
    };
    EXPECT_EQ(cell(1, 0), Text(98162));
    EXPECT_EQ(cell(2, 0), Text(98163));
    EXPECT_EQ(cell(0, 1), Text(98160));
    EXPECT_EQ(cell(0, 2), Text(98161));
    EXPECT_EQ(cell(0, 3), Text(98164).arg(0));
    // The byte captions start at 0 in row 3, so row 14 is byte 11, the twelfth and last of six
    // words.
    EXPECT_EQ(cell(0, 14), Text(98164).arg(11));
    for (const auto& [column, row] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 1}})
        EXPECT_FALSE(frame->StringGrid1->item(row, column)->flags() & Qt::ItemIsEditable) << column << "," << row;

    Controller(Bus::ControllerA).ClearRequests();
    const struct {
        QString n, m;
        QString told;
    } cases[] = {
        {QString(), QStringLiteral("1"), Text(98159).arg(Text(98160), QString())},
        {QStringLiteral("1"), QStringLiteral("x"), Text(98159).arg(Text(98161), QStringLiteral("x"))},
    };
    // The lengths are checked in order: the first case fails at n, and the second has a valid n
    // and fails at m. The message joins the caption of the cell with the text that was typed, here
    // even an empty one.
    for (const auto& c : cases) {
        messages.clear();
        frame->StringGrid1->setItem(1, 1, new QTableWidgetItem(c.n));
        frame->StringGrid1->setItem(2, 1, new QTableWidgetItem(c.m));
        frame->Button1Click();
        EXPECT_EQ(messages, QStringList{c.told}) << c.n.toStdString() << "/" << c.m.toStdString();
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(ServiceMailbox, TheServiceTaskAndTheMailboxAreTheServiceEngineersAndUp)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    AnswerDialogs(mrOk);
    TTaskItem* service = nullptr;
    for (int i = 0; i < tool->DeviceTasks->Tasks().Count(); ++i)
        if (tool->DeviceTasks->Tasks()[i]->ID() == TToolApp_Tarn::TaskService)
            service = tool->DeviceTasks->Tasks()[i];
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Caption(), QStringLiteral("Service..."));
    // Visibility is worked out by Update and not when the level changes, so each check is preceded
    // by a call.
    service->Update();
    EXPECT_TRUE(service->Visible());

    // The dialog shows the service area; the header stays with the tool.
    bool gridShown = false;
    // The handler looks at the widgets while the dialog is open. The service panel must have moved
    // into the dialog, and the interface panel must not show there.
    AnswerDialogs(mrOk, [&](QDialog& dialog) {
        dialog.show();
        gridShown = dynamic_cast<TfrmModal*>(&dialog) && frame->StringGrid1->isVisibleTo(&dialog) &&
                    !frame->panInterface->isVisibleTo(&dialog) && frame->panService->window() == &dialog;
        return mrOk;
    });
    service->Execute();
    EXPECT_TRUE(gridShown);
    // After the dialog the panel must be a child of the frame again, and hidden. Left in the
    // dialog, it would be destroyed together with it.
    EXPECT_EQ(frame->panService->parentWidget(), frame);
    EXPECT_FALSE(frame->panService->isVisibleTo(frame));

    LevelTo(20);
    service->Update();
    EXPECT_FALSE(service->Visible());
    AnswerDialogs(mrOk);
    // Hiding the task is not the only barrier. The dialog and the button are called directly here,
    // and each must refuse on its own, which gives the same message twice.
    tool->ShowServiceDialog();
    Request(*frame, 1, 1, {1, 0});
    Controller(Bus::ControllerA).ClearRequests();
    frame->Button1Click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(messages, (QStringList{Text(98158), Text(98158)}));
}

TEST_F(ServiceMailbox, TheDumpsListTheInterfacesTheMPDevicesAndTheFans)
{
    TToolApp_Tarn* tool = nullptr;
    TfrmToolTarn* frame = Frame(tool);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(EnumerateFans(*tool));
    auto* device = new TTool_MPDeviceItem(2);
    device->InterfaceNr = 3;
    device->Serial1 = 919;
    device->Serial2 = 30293;
    device->Serial3 = 142;
    device->Serial4 = 126;
    tool->MPDevices->Add(static_cast<rtl::TObject*>(device));
    // Returns the lines and empties the list, so each button is judged by its own output. The
    // first call below throws away what was there before.
    const auto lines = [&] {
        QStringList all;
        for (int i = 0; i < frame->ListBox1->count(); ++i)
            all << frame->ListBox1->item(i)->text();
        frame->ListBox1->clear();
        return all;
    };
    lines();
    frame->Button2Click();
    const QStringList interfaces = lines();
    // Five interfaces with seven lines each make 35. The third one, at index 2, starts at 2 * 7 =
    // 14.
    ASSERT_EQ(interfaces.size(), 35);
    EXPECT_EQ(interfaces.mid(14, 7), (QStringList{"2.No = 3", "2.HardwareNo = 3", "2.HardwareType = 3", "2.LabelID = 1",
                                                 "2.Type = 9", "2.ListIndex = 2", "2.Caption = MP-Bus-1"}));
    frame->Button4Click();
    EXPECT_TRUE(lines().isEmpty());
    frame->Button5Click();
    // The interface number 3 follows the first point, then the four serial numbers set above.
    EXPECT_EQ(lines(), QStringList{"2.3|919.30293.142.126"});
    frame->Button6Click();
    const QStringList fans = lines();
    ASSERT_EQ(fans.size(), 9);
    EXPECT_EQ(fans.first(), QStringLiteral("0.1|1"));
    EXPECT_EQ(fans.last(), QStringLiteral("8.2|3"));
}

// ---- the interfaces module ----

class InterfacesModule : public ControllerTasks {
protected:
    static bool Pass(TTool_Interfaces& module)
    {
        // Ready is cleared before the pass, or the wait would end after one step on the result of
        // the previous one. False is returned if the module does not become ready in time.
        module.Ready = false;
        module.Items->Reset(); // a new pass, which keeps what it finds again
        return PumpUntil([&] {
            bool idle = true;
            module.Step(idle);
            return module.Ready;
        });
    }
    static std::map<std::int32_t, TBaseNode*> Nodes(TBaseNode* folder)
    {
        // Keyed by ID like the items, so a node can be compared with the one that had the same ID
        // in an earlier pass.
        std::map<std::int32_t, TBaseNode*> nodes;
        TNodeList list;
        FindNodesOfKind(folder, list, TTool_Interfaces::InterfaceKind, false);
        for (TBaseNode* n : list)
            nodes[n->ID] = n;
        return nodes;
    }
};

TEST_F(InterfacesModule, TheRegisteredFactoryMakesNoModuleAndTheToolRunsWithout)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = TarnA();
    // The functions are emptied before the start, so having the function afterwards shows that the
    // tool read its table from the controller. The missing module is then not due to a missing
    // function.
    tool.Functions.clear();
    tool.FunctionCount = 0;
    ASSERT_TRUE(RunUntilState(tool, TBaseToolApp::StateRunning));
    ASSERT_TRUE(tool.HasFunction(TTool_Interfaces::FunctionId));
    EXPECT_TRUE(tool.Modules.empty());
}

TEST_F(InterfacesModule, PassesKeepTheItemsFoundAgainAndTheNodesFollow)
{
    ASSERT_TRUE(Start());
    TNodeDevice* device = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    ASSERT_NE(device, nullptr);
    TToolApp_Tarn& tool = TarnA();
    // Position 2 (the MP-Bus) reports hardware type 7: the module takes it for none.
    Controller(Bus::ControllerA).Set(C::InterfaceHardware, 2, 7);
    ASSERT_TRUE(Enumerate(tool));
    // The tool's own list keeps the reported 7, while the module's item for the same interface has
    // 0. The two lists hold separate items.
    EXPECT_EQ(static_cast<TDeviceInterfaceItem*>(tool.Interfaces->FindByID(3))->HardwareType, 7);

    TTool_Interfaces module(&tool);
    EXPECT_TRUE(tool.NodeKinds.test(5) && tool.NodeKinds.test(80));
    // The first pass runs without a tool node: the items are found but get no folder. The second
    // pass adds folder and nodes to those same items, which is why mp can be compared with the
    // node's item.
    module.Reset();
    // No tool node yet: no folder until a pass finds one.
    ASSERT_TRUE(Pass(module));
    EXPECT_EQ(module.Folder, nullptr);
    ASSERT_EQ(module.Items->Count(), 5);
    auto* mp = static_cast<TDeviceInterfaceItem*>(module.Items->FindByID(3));
    EXPECT_EQ(mp->HardwareType, 0);
    EXPECT_EQ(mp->BaudRate, 0u); // no serial settings read
    tool.SetNode(device);
    ASSERT_TRUE(Pass(module));
    ASSERT_NE(module.Folder, nullptr);
    EXPECT_EQ(module.Folder->Caption, Text(5015));
    EXPECT_EQ(module.Folder->Parent, device);
    const auto nodes = Nodes(module.Folder);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(static_cast<TNodeDeviceInterface*>(nodes.at(3))->InterfaceItem, mp);

    // The next pass ends before the Modbus slave: three items keep their objects and nodes.
    Controller(Bus::ControllerA).Forget(C::InterfaceTable, 3);
    // Without clearing the cache the pass could be answered from values already read, and the
    // removed position would go unnoticed.
    tool.ClearCache();
    ASSERT_TRUE(Pass(module));
    ASSERT_EQ(module.Items->Count(), 3);
    // The same pointer is expected and not just an equal item, because the nodes and the selection
    // refer to the objects.
    EXPECT_EQ(module.Items->FindByID(3), mp);
    const auto after = Nodes(module.Folder);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at(3), nodes.at(3));
}

// Stands in for the page that holds the tool. It counts one message, WM_APP + 402 with 2001, and
// ignores the others. asked is declared before messages, whose handler uses it, so it is
// initialised first.
class RequestCounter : public QWidget, public IMessageForm {
public:
    RequestCounter()
        : messages([this](unsigned m, sys::WParam w, sys::LParam) {
              asked += m == sys::WM_APP + 402 && w == 2001;
              return sys::LResult(0);
          })
    {
    }
    sys::MessageTarget& Messages() override { return messages; }
    int asked = 0;
    sys::MessageTarget messages;
};

TEST_F(InterfacesModule, TheFolderShowsTheListAndItsRowsAreDrawn)
{
    ASSERT_TRUE(Start());
    TNodeDevice* device = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    ASSERT_NE(device, nullptr);
    TToolApp_Tarn& tool = TarnA();
    tool.SetNode(device);
    TTool_Interfaces module(&tool);
    module.Reset();
    ASSERT_TRUE(Pass(module));
    RequestCounter page;
    // The container is a child of the page, and the module's requests must find their way from the
    // container to the page.
    QWidget container(&page);
    tool.HostContainer = &container;
    const auto nodes = Nodes(module.Folder);
    module.NodeSelected(nodes.at(2));
    EXPECT_TRUE(module.HasSelection);
    EXPECT_EQ(module.Selected, module.Items->FindByID(2));
    EXPECT_EQ(page.asked, 1);
    // Selecting the folder clears the single selection and shows the list of all items, which
    // again asks the page once.
    module.NodeSelected(module.Folder);
    EXPECT_FALSE(module.HasSelection);
    EXPECT_EQ(tool.ViewKind, TBaseToolApp::ViewKindList);
    EXPECT_EQ(tool.ViewList, module.Items.get());
    EXPECT_EQ(tool.ViewItemHeight, 48);
    EXPECT_EQ(page.asked, 2);
    // Another folder is not the module's.
    TNodeFolder other(nullptr);
    // Emptied first, so that a wrong reaction to the foreign folder would show as a list set
    // again.
    tool.ViewList = nullptr;
    module.NodeSelected(&other);
    EXPECT_EQ(tool.ViewList, nullptr);
    EXPECT_EQ(page.asked, 2);
    // The container is a local of this test and the tool outlives it, so the pointer is taken back
    // before the end.
    tool.HostContainer = nullptr;

    QImage row(600, 48, QImage::Format_RGB32);
    row.fill(Qt::white);
    {
        // The painter must be finished before the image is saved or read, so it lives in a block
        // of its own.
        QPainter painter(&row);
        ui::TCanvas canvas(painter);
        module.DrawInterfaceRow(canvas, module.Items->FindByID(3), 0, {0, 0, 600, 48});
        // A row without an item must be tolerated. It draws in the same rectangle, so stray marks
        // from it would count in the areas checked below.
        module.DrawInterfaceRow(canvas, nullptr, 0, {0, 0, 600, 48});
    }
    // The picture is saved only when the variable names a folder, and the checks do not depend on
    // it.
    const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!pictures.isEmpty())
        row.save(pictures + QStringLiteral("/interfaces-module-row.png"));
    // Counts the pixels that are not pure white, with right and bottom excluded. The limits are
    // low on purpose, so that they hold with different fonts and smoothing.
    const auto inked = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += row.pixelColor(x, y) != QColor(Qt::white);
        return count;
    };
    EXPECT_GT(inked(3, 6, 23, 26), 20);     // the MP-Bus glyph
    EXPECT_GT(inked(26, 10, 200, 38), 10);  // the caption
    EXPECT_GT(inked(400, 0, 528, 36), 30);  // BusNo, HardwareNo, HardwareType
    EXPECT_GT(inked(528, 0, 600, 36), 30);  // LabelID, Type, ListIndex
    // Below the caption the left part must stay empty: one pixel drawn lower than row 37 there
    // fails the test.
    EXPECT_EQ(inked(0, 38, 400, 48), 0);
}

} // namespace
