// The set-up window's commands in the explorer's popup menu of terminal and device nodes, their
// states, the CO2 calibration gas and the boot-block dialog, on the demo installation.
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "controls/VuskButton.h"
#include "devices/BootblockPanel.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// Each test logs in, opens the set-up window and stores it in `window`, then goes through the
// helpers: `Popup` reads the menu, `Command` triggers an entry in it, `StateOf` asks the window
// directly without a menu, and `Commands` reads what reached the fake server.
class NodeCommands : public SystemSetupFixture {
protected:
    void TearDown() override
    {
        // The runners the tests install capture their locals by reference, and those are gone once
        // the test body ends. The runner therefore has to go before the base class takes the rest
        // down.
        SetDialogRunner({});
        SystemSetupFixture::TearDown();
    }
    // The captions and tags of the "Taken" submenu while the node's popup shows; `inside` runs then.
    QList<std::pair<int, QString>> Popup(TBaseNode* node, const std::function<void(QMenu*)>& inside = {})
    {
        Select(node);
        TVuskTreeView* tree = form->ExplorerTree();
        QList<std::pair<int, QString>> items;
        // The popup holds control inside `DoContextPopup` until it closes, so the reading is
        // queued beforehand and runs while the menu is open. That is also why capturing `items`
        // and `inside` by reference works.
        QTimer::singleShot(0, tree, [&] {
            for (QAction* item : tree->TasksMenu()->actions())
                if (item->isVisible())
                    items.append({item->property("Tag").toInt(), item->text()});
            // Runs before the close below, so a command is triggered while its menu is still
            // showing.
            if (inside)
                inside(tree->TasksMenu());
            tree->PopupMenu()->close();
        });
        tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
        return items;
    }
    // Clicks the command with this tag in the node's popup.
    void Command(TBaseNode* node, int tag)
    {
        // A tag that the node's menu lacks triggers nothing and raises no failure here; the caller
        // notices only by the missing effect.
        Popup(node, [tag](QMenu* tasks) {
            for (QAction* item : tasks->actions())
                if (item->property("Tag").toInt() == tag)
                    item->trigger();
        });
    }
    // The state the window gives a command with this tag for the node.
    struct State {
        bool enabled, visible, checked;
        int tag;
    };
    // Runs the window's update on a loose action, which Qt creates enabled and visible. The tag is
    // read back because the update may replace it: 1522 can come back as 1523.
    State StateOf(TBaseNode* node, int tag)
    {
        QAction action(QStringLiteral("x"));
        action.setProperty("Tag", tag);
        window->FMenuNode = node;
        window->UpdateNodeCommand(&action);
        return {action.isEnabled(), action.isVisible(), action.isChecked(), action.property("Tag").toInt()};
    }
    // Frames under 19 bytes are passed over, which also keeps the read of byte 10, the command
    // number, within the payload.
    std::vector<fake::Frame> Commands(std::uint8_t command) const
    {
        std::vector<fake::Frame> found;
        for (const fake::Frame& f : server.ReceivedWith('B', 14))
            if (f.payload.size() >= 19 && static_cast<std::uint8_t>(f.payload[10]) == command)
                found.push_back(f);
        return found;
    }

    TfrmSystemSetup2* window = nullptr;
};

TEST_F(NodeCommands, ATerminalGetsSevenCommandsADeviceTwoAndOtherNodesNone)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    QList<int> tags;
    for (const auto& [tag, caption] : Popup(TerminalNode(1))) {
        tags << tag;
        EXPECT_EQ(caption, VuskCore->GetText(tag)) << tag;
    }
    // The order counts as well as the content, since the lists are compared element by element.
    EXPECT_EQ(tags, (QList<int>{1513, 1512, 1514, 1515, 1511, 1517, 1523}));
    tags.clear();
    for (const auto& item : Popup(DeviceNode(1, NoSub | 13)))
        tags << item.first;
    EXPECT_EQ(tags, (QList<int>{1515, 1511}));
    EXPECT_TRUE(Popup(Node<TNodeSite>([](TNodeSite*) { return true; })).isEmpty());
}

TEST_F(NodeCommands, StatesFollowProtocolServerVersionAndTheTerminalsConnection)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    TNodeCanTerm* terminal = TerminalNode(1);
    TNodeDevice* device = DeviceNode(1, NoSub | 13);
    auto* data = dynamic_cast<TTerminalDeviceData*>(terminal->TerminalEntry->GetData());
    ASSERT_TRUE(data && data->Online);
    const TScadaServerInfo info = session->ServerInfo;
    struct Case {
        std::uint16_t protocol;
        std::uint32_t server;
        bool online;
        std::int32_t state;
        bool commands, device, connection, connectionShown;
        int connectionTag;
    };
    // The server number goes into the high word of the version, so 147 is stored as 147 << 16 =
    // 9633792. Between protocol 136 and 137 the commands become enabled; at server 148 the
    // connection command is hidden and disabled. With server 147 and protocol 137 or above, state
    // 3 turns tag 1522 into 1523, while state 1 leaves it. Being offline disables the terminal's
    // commands but not the device's.
    const Case cases[] = {
        {136, 147, true, 3, false, false, false, true, 1522},  // nothing changes the command
        {137, 147, true, 3, true, true, true, true, 1523},
        {141, 147, true, 1, true, true, true, true, 1522},
        {141, 147, false, 3, false, true, true, true, 1523},
        {141, 148, true, 3, true, true, false, false, 1522},
        {141, 148, false, 3, false, true, false, false, 1522},
    };
    for (const Case& c : cases) {
        session->ServerInfo.ProtocolVersion = c.protocol;
        session->ServerInfo.ServerVersion = c.server << 16;
        data->Online = c.online;
        data->ConnectionState = c.state;
        for (int tag : {1513, 1514, 1515, 1511, 1517})
            EXPECT_EQ(StateOf(terminal, tag).enabled, c.commands) << c.protocol << " " << tag;
        EXPECT_EQ(StateOf(device, 1511).enabled, c.device) << c.protocol;
        const State connection = StateOf(terminal, 1522);
        EXPECT_EQ(connection.enabled, c.connection) << c.protocol << " " << c.server;
        EXPECT_EQ(connection.visible, c.connectionShown) << c.protocol << " " << c.server;
        EXPECT_EQ(connection.tag, c.connectionTag) << c.protocol << " " << c.server << " " << c.state;
    }
    // The cases wrote into the live session and terminal data, so both are put back before
    // anything else uses them.
    session->ServerInfo = info;
    data->Online = true;
    data->ConnectionState = TTerminalDeviceData::StateOnline;
    // With no node chosen and an action that carries no tag, the update must still leave the
    // action disabled.
    window->FMenuNode = nullptr;
    QAction loose(QStringLiteral("x"));
    window->UpdateNodeCommand(&loose);
    EXPECT_FALSE(loose.isEnabled());
}

TEST_F(NodeCommands, ScansResetsAndTheContinuousScanReachTheTerminal)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    // Answers yes to every question, so that a command asking for confirmation goes on to the
    // server.
    SetDialogRunner([](QDialog&) { return mrYes; });
    TNodeCanTerm* terminal = TerminalNode(2);
    auto* data = dynamic_cast<TTerminalDeviceData*>(terminal->TerminalEntry->GetData());
    Command(terminal, 1513);
    // Exactly one frame is expected; a command sent twice would fail here. The tags map to command
    // bytes as follows: 1513 to 21, 1512 to 20, 1511 to 23 and 1514 to 25.
    ASSERT_TRUE(PumpUntil([&] { return Commands(21).size() == 1; }, 10000));
    EXPECT_TRUE(data->HasFlag(TTerminalDeviceData::FlagBus)) << "a rescan runs";
    Popup(terminal, [](QMenu* tasks) {
        for (QAction* item : tasks->actions())
            if (item->property("Tag").toInt() == 1512)
                EXPECT_TRUE(item->isChecked());
    });
    Command(terminal, 1512);
    ASSERT_TRUE(PumpUntil([&] { return Commands(20).size() == 1; }, 10000));
    EXPECT_FALSE(data->HasFlag(TTerminalDeviceData::FlagBus));
    Command(DeviceNode(2, NoSub | 14), 1511);
    ASSERT_TRUE(PumpUntil([&] { return Commands(23).size() == 1; }, 10000));
    Command(terminal, 1514);
    ASSERT_TRUE(PumpUntil([&] { return Commands(25).size() == 1 && data->Devices->Count() == 0; }, 10000));
    EXPECT_EQ(DeviceNode(2, NoSub | 14), nullptr) << "the explorer drops the devices of a cleared bus";
}

TEST_F(NodeCommands, TheCalibrationGasIsSentOnlyAsAWordTheDeviceTakes)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    QString answer;
    // `answer` is captured by reference, so one runner serves all five rounds. Dialogs other than
    // the input are cancelled. The input must open with 900 each time, also after a refused entry.
    SetDialogRunner([&](QDialog& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        if (!input)
            return mrCancel;
        EXPECT_EQ(input->textValue(), QStringLiteral("900"));
        input->setTextValue(answer);
        return static_cast<int>(QDialog::Accepted);
    });
    // 64999 is the highest value accepted and 65000 is already refused, as are a negative number
    // and a word.
    for (const char* text : {"900", "65000", "-5", "veel", "64999"}) {
        answer = QLatin1String(text);
        Command(TerminalNode(1), 1517);
    }
    // That nothing was sent cannot be waited for as a condition, so a fixed time is given for
    // stray frames to arrive.
    PumpFor(200);
    QList<int> values;
    for (const fake::Frame& f : server.ReceivedWith('B', 1)) {
        const QByteArray& p = f.payload;
        // The long write form to the terminal: device type 29, value high byte first.
        if (p.size() == 22 && static_cast<std::uint8_t>(p[14]) == 29)
            values << (static_cast<std::uint8_t>(p[17]) << 8 | static_cast<std::uint8_t>(p[18]));
    }
    // 900 travels as bytes 3 and 132 (3 * 256 + 132), and 64999 as 253 and 231. The unsigned casts
    // above keep bytes over 127 from turning negative.
    EXPECT_EQ(values, (QList<int>{900, 64999}));
}

TEST_F(NodeCommands, TheBootBlockDialogWritesOnlyTheChangedAddress)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    QString status;
    SetDialogRunner([&](QDialog& dialog) {
        auto* host = dynamic_cast<TfrmModal*>(&dialog);
        if (!host)
            return mrOk;
        EXPECT_EQ(host->windowTitle(), QStringLiteral("Bootblock instellen..."));
        TBootblockPanel* panel = window->panBootblock;
        EXPECT_EQ(panel->edBBAddress->text(), QStringLiteral("13"));
        panel->edBBAddress->setText(QStringLiteral("14"));
        // Qt's `setText` does not emit `textEdited`, so the signal is sent by hand to make the
        // panel see a user's edit.
        emit panel->edBBAddress->textEdited(QStringLiteral("14"));
        for (TVuskButton* button : host->findChildren<TVuskButton*>())
            if (button->text() == VuskCore->GetText(23))
                button->click();
        // Read while the dialog is still open, after the click has written. The cancel that
        // follows only closes it.
        status = panel->txtStatus->text();
        return TfrmModal::mrCancel;
    });
    Command(DeviceNode(1, NoSub | 13), 1515);
    EXPECT_EQ(status, VuskCore->GetText(99921));
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('B', 20).empty(); }, 10000));
    const QByteArray sent = server.ReceivedWith('B', 20).front().payload;
    // Stops the test on another length, since the checks below index up to byte 24, the last one.
    ASSERT_EQ(sent.size(), 25);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[6]), 1);           // terminal 1
    EXPECT_EQ(static_cast<std::uint8_t>(sent[10]), 13);         // the device at 13
    EXPECT_EQ(static_cast<std::uint8_t>(sent[12]), 8);          // only the address
    EXPECT_EQ(sent.mid(16, 8), QByteArray(8, '\0'));
    EXPECT_EQ(static_cast<std::uint8_t>(sent[24]), 14);
    // The demo's bus takes it and reports the change: the device's node moves to its new address.
    ASSERT_TRUE(PumpUntil([&] { return DeviceNode(1, NoSub | 14) != nullptr; }, 10000));
    // The node has moved rather than been doubled: the old address must no longer be found.
    EXPECT_EQ(DeviceNode(1, NoSub | 13), nullptr);
}

TEST_F(NodeCommands, TheOperatorIsRefused)
{
    ASSERT_NE(LoggedInAsService(QStringLiteral("operator")), nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    QStringList messages;
    // Every box is answered yes, so only the refusal itself can keep a command from the server,
    // not a declined question.
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            messages << box->text();
        return mrYes;
    });
    for (int tag : {1513, 1514, 1511, 1517})
        Command(TerminalNode(1), tag);
    PumpFor(200);
    for (std::uint8_t command : {21, 23, 25})
        EXPECT_TRUE(Commands(command).empty()) << int(command);
    // One refusal for each of the four commands and no other message box. This also covers 1517,
    // whose frame is of another kind and is not looked for in the loop above.
    EXPECT_EQ(messages, QStringList(4, VuskCore->GetText(99920)));
}

} // namespace
