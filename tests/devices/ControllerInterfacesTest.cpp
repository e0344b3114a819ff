// A controller's interfaces: the three ways of finding them, their explorer nodes across passes.
#include "ControllerToolFixture.h"

#include "app/explorer/ExplorerSearches.h"
#include "devices/tools/NodeDeviceInterface.h"

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// Items copies the tool's interface list into plain values, ExpectItems compares them in order,
// and InterfaceNodes looks at the same interfaces from the explorer's side. The tests therefore
// check the list and the tree separately.
class ControllerInterfaces : public ControllerToolFixture {
protected:
    // The fields' order is the order of the numbers in the expected rows: {4, 4, 4, 1, 13} is bus
    // number 4, hardware number 4, hardware type 4, label 1, type 13. Reordering the fields
    // changes the meaning of those rows wherever the types still fit.
    struct Seen {
        std::uint32_t busNo;
        std::uint16_t hardwareNo, hardwareType, label, type;
    };
    static std::vector<Seen> Items(const TToolApp_Tarn& tool)
    {
        std::vector<Seen> seen;
        for (int i = 0; i < tool.Interfaces->Count(); ++i) {
            const TDeviceInterfaceItem* item = tool.Interfaces->Item(i);
            seen.push_back({item->BusNo(), item->HardwareNo, item->HardwareType, item->LabelID, item->InterfaceType});
        }
        return seen;
    }
    static void ExpectItems(const TToolApp_Tarn& tool, const std::vector<Seen>& expected)
    {
        const std::vector<Seen> seen = Items(tool);
        // ASSERT leaves this helper but not the calling test. It is needed because the loop below
        // indexes expected by the size of seen.
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].busNo, expected[i].busNo);
            EXPECT_EQ(seen[i].hardwareNo, expected[i].hardwareNo);
            EXPECT_EQ(seen[i].hardwareType, expected[i].hardwareType);
            EXPECT_EQ(seen[i].label, expected[i].label);
            EXPECT_EQ(seen[i].type, expected[i].type);
        }
    }
    std::map<std::int32_t, TNodeDeviceInterface*> InterfaceNodes(TBaseNode* device)
    {
        TNodeList nodes;
        FindNodesOfKind(device, nodes, TNodeDeviceInterface::NodeKind, false);
        // Keyed by ID, so two nodes with one ID would count once. A node of another class is
        // stored as null, which is why the test checks the pointer before using it.
        std::map<std::int32_t, TNodeDeviceInterface*> byId;
        for (TBaseNode* node : nodes)
            byId[node->ID] = dynamic_cast<TNodeDeviceInterface*>(node);
        return byId;
    }
};

TEST_F(ControllerInterfaces, EachModelAndFirmwareFindsItsInterfacesItsOwnWay)
{
    ASSERT_TRUE(Start());
    C& a = Controller(Bus::ControllerA);
    C& b = Controller(Bus::ControllerB);

    // Model 19: the two MP-Bus interfaces, without a word on the bus.
    a.ClearRequests();
    TToolApp_Tarn& fixed = Tarn(Bus::ControllerA, 19, 423);
    ASSERT_TRUE(Enumerate(fixed));
    ExpectItems(fixed, {{1, 0, 3, 0, 0}, {2, 1, 3, 1, 0}});
    EXPECT_TRUE(a.Requests().empty());

    // Model 23 at 4.10: the legacy table at 0 and 8192, labelled 1 and 2.
    b.ClearRequests();
    TToolApp_Tarn& legacy = Tarn(Bus::ControllerB, 23, 410);
    ASSERT_TRUE(Enumerate(legacy));
    ExpectItems(legacy, {{1, 1, 1, 1, 3}, {2, 2, 1, 2, 2}});
    // The second position is asked at 8192, which is 1 << 13, and not at 1.
    EXPECT_EQ(IndexesAsked(Bus::ControllerB, 0x10000000), (std::vector<std::uint16_t>{0, 8192}));
    EXPECT_EQ(IndexesAsked(Bus::ControllerB, 0x10000001), (std::vector<std::uint16_t>{0, 8192}));

    // 4.21 with function 282 still takes the legacy path (without the index bits: one interface).
    b.ClearRequests();
    TToolApp_Tarn& early = Tarn(Bus::ControllerB, 23, 421, {282});
    ASSERT_TRUE(Enumerate(early));
    ExpectItems(early, {{1, 1, 1, 1, 3}});
    // 282 is 0x011A, the upper half of the interface table's property. Having the function is not
    // enough for this table: at firmware 421 it must not be asked.
    EXPECT_TRUE(IndexesAsked(Bus::ControllerB, 0x011A0000).empty());

    // 4.23 with function 282: the interface table until the refused sixth position; the CAN-Bus
    // (port 5) reads no serial settings.
    a.ClearRequests();
    TToolApp_Tarn& table = TarnA();
    ASSERT_TRUE(Enumerate(table));
    ExpectItems(table, {{1, 1, 1, 1, 3}, {2, 2, 1, 2, 8}, {3, 3, 3, 1, 9}, {4, 4, 4, 1, 13}, {5, 5, 2, 1, 0}});
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, 0x011A0000), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    // Serial settings are asked at the port number less one: ports 1, 2 and 4 give 0, 1 and 3. The
    // MP-Bus at port 3 is left out as well as the CAN-Bus.
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, 0x010A0000), (std::vector<std::uint16_t>{0, 1, 3}));
    const TDeviceInterfaceItem* first = table.Interfaces->Item(0);
    EXPECT_EQ(first->BaudRate, 19200u);
    EXPECT_EQ(first->DataBits, 8);
    EXPECT_EQ(first->Parity, 1);
    EXPECT_EQ(first->StopBits, 1);
    EXPECT_EQ(table.Interfaces->Item(3)->BaudRate, 115200u);
}

TEST_F(ControllerInterfaces, PortZeroReadsItsSettingsAtTheTopIndexAndUnknownHardwareIsNone)
{
    ASSERT_TRUE(Start());
    C& a = Controller(Bus::ControllerA);
    // With port 0 the index of the serial settings, port less one, wraps in 16 bits to 0xFFFF.
    a.Set(0x011A0002, 0, 0);
    // The four serial words must exist at 0xFFFF to be answered there. The first carries the baud
    // code 99, the others 1.
    for (std::uint32_t m = 0; m < 4; ++m)
        a.Set(C::SerialBaud + m, 0xFFFF, static_cast<std::uint16_t>(m == 0 ? 99 : 1));
    // Hardware type 11 at position 3 is turned into 0, and an interface without hardware reads no
    // serial settings. That is why index 3 is absent from the indexes asked below.
    a.Set(C::InterfaceHardware, 3, 11);
    a.ClearRequests();
    TToolApp_Tarn& tool = TarnA();
    ASSERT_TRUE(Enumerate(tool));
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, 0x010A0000), (std::vector<std::uint16_t>{0xFFFF, 1}));
    EXPECT_EQ(tool.Interfaces->Item(0)->BaudRate, 0u); // code 99 is no rate
    EXPECT_EQ(tool.Interfaces->Item(3)->HardwareType, 0);
}

TEST_F(ControllerInterfaces, BaudCodesGiveTheirRates)
{
    // The codes 0 and 11 lie just outside the range 1 to 10 and give rate 0, the value used for no
    // rate.
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {{0, 0}, {1, 300}, {6, 9600}, {7, 19200}, {10, 115200}, {11, 0}};
    for (const auto& [code, rate] : cases)
        EXPECT_EQ(BaudRateOfCode(code), rate) << code;
}

TEST_F(ControllerInterfaces, NodesStayAcrossPassesAndVanishedOnesGo)
{
    ASSERT_TRUE(Start());
    TNodeDevice* device = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    ASSERT_NE(device, nullptr);
    TToolApp_Tarn& tool = TarnA();
    // The interface nodes are placed below this node, so it is set before the pass that finds the
    // interfaces.
    tool.SetNode(device);
    ASSERT_TRUE(Enumerate(tool));
    auto nodes = InterfaceNodes(device);
    ASSERT_EQ(nodes.size(), 5u);
    // Caption and picture state by interface ID, read at id - 1. The number in the caption is the
    // label and not the ID: interface 4 is RS-232-1.
    const std::pair<const char*, int> shown[] = {{"RS-485-1", 20}, {"RS-485-2", 20}, {"MP-Bus-1", 40}, {"RS-232-1", 0}, {"CAN-Bus-1", 60}};
    for (int id = 1; id <= 5; ++id) {
        TNodeDeviceInterface* node = nodes[id];
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Caption, QLatin1String(shown[id - 1].first));
        EXPECT_EQ(node->StateNumber, shown[id - 1].second);
        EXPECT_NE(node->Image, nullptr);
        EXPECT_EQ(node->InterfaceItem, tool.Interfaces->FindByID(id));
        // Only the MP-Bus takes the tool's device nodes, as the controller has function 6401.
        EXPECT_EQ(node->CreatableKinds.test(81), id == 3) << id;
    }

    // The next pass ends before the Modbus slave: the three first nodes stay, two go.
    Controller(Bus::ControllerA).Forget(0x011A0000, 3);
    tool.Refresh();
    ASSERT_TRUE(Enumerate(tool));
    const auto after = InterfaceNodes(device);
    ASSERT_EQ(after.size(), 3u);
    // The old map still holds the pointers of nodes 4 and 5, which are gone by now. The loop ends
    // at 3, and equal pointers show that the nodes were kept and not made anew.
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(after.at(id), nodes[id]);
        EXPECT_EQ(after.at(id)->InterfaceItem, tool.Interfaces->FindByID(id));
    }

    // Without function 6401 the MP-Bus takes nothing.
    tool.Functions.pop_back();
    tool.FunctionCount = 1;
    tool.RebuildInterfaceNodes();
    EXPECT_FALSE(after.at(3)->CreatableKinds.test(81));
}

// Counts the redraws and passes them on, so the node behaves as usual. A call from the base
// constructor does not reach this override, so the count covers what happens after construction.
class CountingInterfaceNode : public TNodeDeviceInterface {
public:
    using TNodeDeviceInterface::TNodeDeviceInterface;
    void UpdateImage() override
    {
        ++updates;
        TNodeDeviceInterface::UpdateImage();
    }
    int updates = 0;
};

TEST_F(ControllerInterfaces, AnInterfaceNodeRedrawsOnlyForAnotherKind)
{
    auto* item = new TDeviceInterfaceItem;
    // This is the test's own reference. It keeps the item alive past the node's block, so that the
    // count of 1 afterwards proves the node gave back what it took.
    item->AddRef();
    item->HardwareType = TDeviceInterfaceItem::HardwareRS232;
    item->LabelID = 1;
    {
        CountingInterfaceNode node(nullptr, item, nullptr);
        EXPECT_EQ(node.StateNumber, 0);
        // The first kind set causes a redraw although the state stays 0. Setting 4 again causes
        // none, and 2 moves the state to 60, the CAN-Bus picture.
        node.SetInterfaceKind(4);
        EXPECT_EQ(node.updates, 1);
        EXPECT_EQ(node.StateNumber, 0);
        node.SetInterfaceKind(4);
        EXPECT_EQ(node.updates, 1);
        node.SetInterfaceKind(2);
        EXPECT_EQ(node.updates, 2);
        EXPECT_EQ(node.StateNumber, 60);
    }
    EXPECT_EQ(item->RefCount, 1);
    item->Release();
}

} // namespace
