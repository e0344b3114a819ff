/*
 * Drives a server connection node through its life in the explorer tree: glyph, double click,
 * popup commands, alarm badge, wizard, renaming and deletion. Some tests set the session's fields
 * by hand and look at the node; others run a fake server on the local machine and pump the event
 * loop until the link or the glyph has followed. What the node tells the rest of the application
 * is checked through recorded events, the tree's filter and the main window's active connection. A
 * test that went online switches the session off before its own fake server goes away.
 */
#include "app/core/MessageDialogs.h"
#include "app/core/EventChannels.h"
#include "controls/VuskButton.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardNewServer.h"
#include "reports/wizards/WizardPageControl.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/core/UserSettings.h"
#include "tests/support/TestViews.h"
#include "app/core/ViewRegistry.h"
#include "client/ClientAlarmsEx.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/VuskClientTables.h"
#include "client/TerminalDeviceData.h"
#include "gfx/ResourceImages.h"
#include "model/KPTObject.h"
#include "platform/rtl/Utf8AnsiText.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/app/ServerFixtures.h"

#include "app/explorer/ServerList.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QMenu>
#include <QTimer>

namespace {

// The tests compare the returned pointer with the node's Image, so they count on GetResourceImage
// giving the same image object for the same name and size.
const QImage* NodeGlyph(const char* name, int size = 20)
{
    return GetResourceImage(QLatin1String(name), size, size);
}

// Collects the events of channels 1 and 2 in the order they arrive. SubscribeEvent takes a plain
// function and a data pointer, so Record is static and gets its log back from the pointer that
// Subscribe passed; the log therefore has to stay at one address while events come in.
struct TEventLog {
    struct TEntry {
        std::uint32_t Source;
        std::uint8_t Channel, Code;
        std::intptr_t Argument;
        bool operator==(const TEntry&) const = default;
    };
    std::vector<TEntry> Entries;
    static void Record(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
    {
        static_cast<TEventLog*>(data)->Entries.push_back({source, channel, code, argument});
    }
    void Subscribe()
    {
        for (std::uint8_t channel : {1, 2})
            SubscribeEvent(channel, &TEventLog::Record, this, "TEventLog");
    }
    bool Has(const TEntry& entry) const { return std::find(Entries.begin(), Entries.end(), entry) != Entries.end(); }
};

class ServerNode : public ServerFixture {
protected:
    void TearDown() override
    {
        // Tests set LinkUp and LoginState by hand without a real link behind them. Both are put
        // back before the fixture is taken down, so that it does not find sessions that look
        // connected.
        for (TNodeServer* server : TopServers()) {
            server->Session()->LinkUp = false;
            server->Session()->LoginState = TScadaConnection::StateIdle;
        }
        ServerFixture::TearDown();
    }
    // Gives a session the fields that make its node show as ready, with no server involved: a
    // protocol version, a link that is up and a valid terminals list. LinkUp alone is not enough,
    // since the glyph test shows the loading glyph in that state until this is called.
    static void MakeReady(TVuskClient* session)
    {
        session->ServerInfo.ProtocolVersion = 141;
        session->LinkUp = true;
        session->Terminals->Valid = true;
    }
};

TEST_F(ServerNode, TheGlyphFollowsTheConnection)
{
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    // The steps build on one another, because a change touches some fields and the rest stay as
    // the step before left them. An empty lambda means nothing but another UpdateImage, which is
    // what makes the two connecting glyphs alternate: 540, 520, 540.
    struct Step {
        const char* label;
        std::function<void()> change;
        const char* glyph;
        std::int32_t state;
    };
    const Step steps[] = {
        {"idle", [] {}, "TREEVIEW_CONNECTGRAY", 0},
        {"connecting", [&] { session->LoginState = TScadaConnection::StateWaitingForServer; }, "TREEVIEW_CONNECTORANGE_L", 540},
        {"connecting, next", [] {}, "TREEVIEW_CONNECTORANGE_R", 520},
        {"connecting, again", [] {}, "TREEVIEW_CONNECTORANGE_L", 540},
        {"loading", [&] {
             // Logged in with the link up but the terminals not yet valid counts as loading, and
             // its two glyphs alternate as well, first 40 and then 20.
             session->LoginState = TScadaConnection::StateOnline;
             session->LinkUp = true;
         }, "TREEVIEW_CONNECT_R", 40},
        {"loading, next", [] {}, "TREEVIEW_CONNECT_L", 20},
        {"ready", [&] { MakeReady(session); }, "TREEVIEW_CONNECTGREEN", 60},
        {"restricted", [&] { session->ConnectReadOnly = true; }, "TREEVIEW_CONNECTLOCKED", 460},
        {"ended normally", [&] {
             session->ConnectReadOnly = false;
             session->LinkUp = false;
             session->LoginState = TScadaConnection::StateIdle;
             // 100 is a failure code that still leaves the glyph grey, where 119 in the next step
             // turns it red. The fields are otherwise the same in both steps.
             session->FailureCode = 100;
         }, "TREEVIEW_CONNECTGRAY", 0},
        {"failed", [&] { session->FailureCode = 119; }, "TREEVIEW_CONNECTRED", 500},
    };
    tree->show();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        server->UpdateImage();
        EXPECT_EQ(server->StateNumber, step.state);
        EXPECT_EQ(server->Image, NodeGlyph(step.glyph));
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect cell = tree->GlyphCell(server->Item);
        QImage expected(20, 20, QImage::Format_ARGB32);
        expected.fill(Qt::white);
        // The glyph may be partly transparent, so it is painted on white first to get the colour
        // to expect in the tree. The painter has to end before the pixels are read.
        QPainter onWhite(&expected);
        onWhite.drawImage(0, 0, *NodeGlyph(step.glyph));
        onWhite.end();
        const QColor seen = shot.pixelColor(cell.left() + 10, cell.top() + 10);
        const QColor wanted = expected.pixelColor(10, 10);
        // The centre pixel may differ a little from the expected one. The three channel
        // differences are added up, so being off by 8 in each still passes with 24, and 9 in each
        // fails with 27.
        EXPECT_LE(std::abs(seen.red() - wanted.red()) + std::abs(seen.green() - wanted.green()) +
                      std::abs(seen.blue() - wanted.blue()),
                  24)
            << seen.name().toStdString() << " " << wanted.name().toStdString();
        SavePicture(shot.copy(0, 0, 200, 24), (std::string("server-glyph-") + step.label).c_str());
    }
}

TEST_F(ServerNode, EveryGlyphComesAtBothItemSizes)
{
    for (const char* name : {"TREEVIEW_CONNECTGRAY", "TREEVIEW_CONNECTGREEN", "TREEVIEW_CONNECTLOCKED",
                             "TREEVIEW_CONNECTRED", "TREEVIEW_CONNECTORANGE_L", "TREEVIEW_CONNECTORANGE_R",
                             "TREEVIEW_CONNECT_L", "TREEVIEW_CONNECT_R", "TREEVIEW_TERMINAL_ON",
                             "TREEVIEW_TERMINAL_OFF", "TREEVIEW_BOARD", "TREEVIEW_BOARDB", "TREEVIEW_BOARDGRAY"})
        for (int size : {16, 20}) {
            const QImage* image = NodeGlyph(name, size);
            ASSERT_NE(image, nullptr) << name << " " << size;
            EXPECT_EQ(image->size(), QSize(size, size));
        }
}

TEST_F(ServerNode, ADoubleClickConnectsAndLogsInOnlyWhenIdle)
{
    fake::FakeServer server;
    ServeOpenServer(server, {{4, "Four"}});
    WriteServerKey(sys::HKEY_CURRENT_USER, "1", "127.0.0.1", server.Port());
    ASSERT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, GetRegKeyViewer(sys::HKEY_CURRENT_USER)), 1);
    TNodeServer* node = TopServers().at(0);
    TVuskClient* session = node->Session();
    session->ShutdownWaitMs = 1000;
    session->ConnectTimeoutMs = 2000;
    tree->show();

    node->Open();
    EXPECT_TRUE(session->IsStarting());
    node->Open(); // starting: nothing more
    ASSERT_TRUE(PumpUntil([&] { return node->StateNumber == 60; }, 4000)) << node->StateNumber;
    EXPECT_EQ(node->Image, NodeGlyph("TREEVIEW_CONNECTGREEN"));
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateOnline);
    node->Open(); // connected: nothing more
    // Gives a mistaken second login time to reach the server before the messages are counted. A
    // single 'U' 50 for three calls of Open shows that the second and third did nothing.
    PumpFor(100);
    EXPECT_EQ(server.ReceivedWith('U', 50).size(), 1u);

    // Disconnect through the command: the glyph goes grey, the application hears code 5.
    TEventLog log;
    log.Subscribe();
    EXPECT_EQ(Command(node, 2004)->text(), "Disconnect");
    Click(node, 2004);
    EXPECT_TRUE(log.Has({0x10001, 2, 5, 0}));
    ASSERT_TRUE(PumpUntil([&] { return node->StateNumber == 0 && !session->LinkUp.load(); }, 3000));
    EXPECT_EQ(Command(node, 2004)->text(), "Connect");
}

TEST_F(ServerNode, TheConnectCommandWhileStartingCancelsAndIsDisabledWithTwoSessions)
{
    // Because no greeting comes, the session stays in the starting state with its link up, which
    // is the moment in which the command has to cancel.
    fake::FakeServer silent; // takes the link and never greets
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    session->Port = silent.Port();
    session->Hosts = QStringList{"127.0.0.1"};
    session->ShutdownWaitMs = 1000;
    server->Open();
    ASSERT_TRUE(PumpUntil([&] { return session->LinkUp.load(); }, 3000));
    EXPECT_TRUE(session->IsStarting());
    EXPECT_EQ(Command(server, 2004)->text(), "Disconnect");
    Click(server, 2004);
    EXPECT_FALSE(session->IsStarting());
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }, 3000));
    server->UpdateImage();
    EXPECT_EQ(server->StateNumber, 0);
    EXPECT_EQ(Command(server, 2004)->text(), "Connect");

    TNodeServer* other = AddServerNode(0x10002);
    MakeReady(other->Session());
    other->Session()->UsersClient->Sessions.push_back(std::make_unique<TScadaUserInfo>());
    EXPECT_TRUE(Command(other, 2004)->isEnabled());
    other->Session()->UsersClient->LoggedInUsers.push_back(std::make_unique<TLoggedInSession>());
    EXPECT_FALSE(Command(other, 2004)->isEnabled());
}

TEST_F(ServerNode, CommandsFollowLevelsAndReadiness)
{
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    auto user = std::make_unique<TScadaUserInfo>();
    user->Level = 49;
    user->MaxLevel = 49;
    host->LocalLevel = 49; // the level of a server that does not manage levels
    // Take the raw pointer before the move in the next line; afterwards user is empty and get()
    // would give null. The object itself stays where it is, now owned by the Sessions list.
    session->Session = user.get();
    session->UsersClient->Sessions.push_back(std::move(user));
    for (std::int32_t text : {2024, 2027})
        EXPECT_FALSE(Command(server, text)->isVisible()) << text;
    EXPECT_FALSE(Command(server, 2008)->isEnabled()); // not ready
    // LocalLevel alone is raised and the user stays at 49, so the visibility follows LocalLevel
    // here. 49 hides the command and 50 shows it; enabling is a separate matter that waits for a
    // ready session.
    host->LocalLevel = 50;
    EXPECT_TRUE(Command(server, 2024)->isVisible());
    EXPECT_FALSE(Command(server, 2024)->isEnabled());
    MakeReady(session);
    EXPECT_TRUE(Command(server, 2024)->isEnabled());
    EXPECT_TRUE(Command(server, 2027)->isEnabled());
    EXPECT_TRUE(Command(server, 2032)->isEnabled());
    // Read as two halves, 0x008D is 141 and 0x0017 is 23. Command 2036 appears from 0x0018, which
    // is 24, and the limit is tested on both sides.
    session->ServerInfo.ServerVersion = 0x008D0017;
    EXPECT_FALSE(Command(server, 2036)->isVisible());
    session->ServerInfo.ServerVersion = 0x008D0018;
    EXPECT_TRUE(Command(server, 2036)->isVisible());
    EXPECT_FALSE(Command(server, 2041)->isVisible()); // the server is not above 147.0
    EXPECT_TRUE(Command(server, 2025)->isEnabled());
    EXPECT_FALSE(Command(server, 2025)->isChecked());
    session->ConnectReadOnly = true;
    EXPECT_TRUE(Command(server, 2025)->isChecked());
    // Session points at an object owned by the Sessions list, so it is cleared before the fixture
    // takes the client apart.
    session->Session = nullptr;
}

// A connection still called by its default follows a language switch; a name given to it stays.
TEST_F(ServerNode, ADefaultCaptionFollowsTheLanguageAndAGivenNameStays)
{
    VuskCore->SetLanguage(1);
    TNodeServer* unnamed = AddServerNode(1);
    TNodeServer* named = AddServerNode(2);
    named->SetCaption(QStringLiteral("Kas Noord"));
    EXPECT_EQ(unnamed->Caption, VuskCore->GetTextInLanguage(2003, 1));
    VuskCore->SetLanguage(2);
    NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::LanguageChangedCode, 0);
    EXPECT_EQ(unnamed->Caption, VuskCore->GetTextInLanguage(2003, 2));
    EXPECT_EQ(unnamed->Item->text(0), unnamed->Caption);
    EXPECT_EQ(named->Caption, QStringLiteral("Kas Noord"));
    // The language belongs to the shared VuskCore, so it goes back to 1 for the tests that follow.
    VuskCore->SetLanguage(1);
}

TEST_F(ServerNode, ReadOnlyIsSwitchedWithTheServerAndAnnounced)
{
    std::vector<QByteArray> keys; // the server's thread writes it before it answers, and stops first
    fake::FakeServer server;
    ServeOpenServer(server);
    for (std::uint8_t code : {10, 11})
        server.On('U', code, [code, &keys](fake::FakeServer& s, const fake::Frame& f) {
            // The five bytes behind the first two of the payload are kept as the key that was
            // sent. The answer carries 0 for granted and 1 for refused.
            keys.push_back(f.payload.mid(2, 5));
            const bool granted = f.payload.mid(2, 5) != QByteArray(5, 0);
            s.Send(fake::Frame{0, 0, fake::Message('U', code, {std::uint8_t(granted ? 0 : 1)}), false, {}});
        });
    TNodeServer* node = AddServerNode(0x10001);
    TVuskClient* session = node->Session();
    session->Port = server.Port();
    session->Hosts = QStringList{"127.0.0.1"};
    session->ConnectReadOnly = true;
    session->ShutdownWaitMs = 1000;
    node->Open();
    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 3000));
    TEventLog log;
    log.Subscribe();
    Click(node, 2025);
    EXPECT_FALSE(session->IsRestricted());
    EXPECT_TRUE(log.Has({0, 1, 2, 0x10001}));
    // One click sends two messages, so the first click fills keys[0] and keys[1] and the second
    // keys[2] and keys[3]. No pumping is needed before the count, since the click comes back after
    // the server has answered.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], session->KeyWrite.toLatin1());
    Click(node, 2025);
    EXPECT_TRUE(session->IsRestricted());
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[3], QByteArray(5, 0));
    // The fake server is a local and is gone before TearDown runs, so the session is switched off
    // while it still exists.
    session->SetOnline(false);
}

TEST_F(ServerNode, TheFilterOfAThenBRemovesIt)
{
    TNodeServer* a = AddServerNode(0x10001);
    TNodeServer* b = AddServerNode(0x10002);
    TEventLog log;
    log.Subscribe();
    Click(a, 2020);
    EXPECT_EQ(tree->Root()->Filter(), a);
    EXPECT_EQ(CurrentUserSettings.TreeFilter, a);
    EXPECT_TRUE(log.Has({0x10001, 2, 6, 0}));
    EXPECT_EQ(Command(b, 2020)->text(), "Show all connections");
    Click(b, 2020);
    EXPECT_EQ(tree->Root()->Filter(), nullptr);
    EXPECT_EQ(CurrentUserSettings.TreeFilter, nullptr);
    EXPECT_EQ(Command(b, 2020)->text(), "Show only this connection");
}

TEST_F(ServerNode, TheAlarmCountAndItsBadge)
{
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    MakeReady(session);
    tree->show();
    auto addAlarm = [&](std::uint32_t id, std::uint32_t terminal, std::uint8_t level, std::uint8_t state) {
        auto* alarm = new TAlarmExItem;
        alarm->ID = static_cast<std::int32_t>(id);
        alarm->TerminalID = terminal;
        alarm->Level = level;
        alarm->State = state;
        session->AlarmsClient->InsertSorted(static_cast<rtl::TObject*>(alarm));
    };
    // An alarm counts from level 6 up and in states such as 2 and 250. Of the four here the first
    // two qualify, so the count is 2.
    addAlarm(1, 5, 6, 2);
    addAlarm(2, 5, 8, 250);
    addAlarm(3, 5, 5, 2);  // level below 6
    addAlarm(4, 6, 7, 3);  // state not active
    EXPECT_EQ(server->ActiveAlarms(), 2);

    // Counts strongly red pixels from the start of the caption to the right edge of the picture.
    // The caption itself adds nothing, as the 0 after the alarms are cleared shows.
    auto badgePixels = [&] {
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect text = tree->TextRect(server->Item);
        int red = 0;
        for (int x = text.left(); x < shot.width(); ++x)
            for (int y = text.top(); y <= text.bottom(); ++y)
                red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80;
        return red;
    };
    server->SetCaption("A");
    EXPECT_GT(badgePixels(), 20);
    SavePicture(tree->viewport()->grab().toImage().copy(0, 0, 200, 24), "server-badge");

    // Without active alarms and without the alarm-summary flag: no badge.
    session->AlarmsClient->Clear();
    EXPECT_EQ(server->ActiveAlarms(), 0);
    EXPECT_EQ(badgePixels(), 0);
    // A row narrower than 23 pixels gets nothing.
    QPainter painter;
    QImage canvas(22, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    painter.begin(&canvas);
    QRect glyph, row(0, 0, 22, 20);
    server->Data = 3;
    server->DrawExtras(painter, glyph, row);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(11, 10), QColor(Qt::white));
}

TEST_F(ServerNode, TerminalFlagsComeFromTheSummariesAlsoBelowSites)
{
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    auto* site = new TBaseNode(server);
    site->Kind = 8;
    server->Children->InsertNode(site, nullptr);
    // Makes a terminal in the session's data and then a node for it below parent. The order
    // matters: SetTerminal is given the entry looked up under the ID that AddTerminal has just
    // made.
    auto terminal = [&](TBaseNode* parent, std::uint16_t number) {
        TTerminalDeviceData* data = AddTerminal(*TVuskClientCanTerminals::Of(session), number);
        auto* node = new TNodeCanTerm(parent);
        node->Session = session;
        node->SetTerminal(session->Terminals->FindByID(data->TerminalID));
        parent->Children->InsertNode(node, nullptr);
        return node;
    };
    TNodeCanTerm* calm = terminal(site, 4);
    TNodeCanTerm* alarmed = terminal(site, 5);
    TNodeCanTerm* direct = terminal(server, 6);
    session->AlarmsClient->GetTerminalAlarms(5, true)->AlarmIndicator = true;
    // Asks for terminal 4's summary without setting its indicator, so that calm differs from
    // alarmed in the indicator and not in lacking a summary.
    session->AlarmsClient->GetTerminalAlarms(4, true);
    // A burst of alarm-state changes is gathered once, when the events that came in are handled.
    NotifyEvent(0x10001, 3, 1, 5);
    NotifyEvent(0x10001, 3, 1, 4);
    EXPECT_FALSE(alarmed->BlinkFlag);
    EXPECT_TRUE(PumpUntil([&] { return server->TerminalFlags != 0; })) << "the terminals' alarm flags gathered";
    EXPECT_TRUE(alarmed->BlinkFlag);
    EXPECT_FALSE(calm->BlinkFlag);
    EXPECT_FALSE(direct->BlinkFlag);
    session->AlarmsClient->GetTerminalAlarms(5, true)->AlarmIndicator = false;
    server->UpdateTerminalAlarmFlags();
    EXPECT_EQ(server->TerminalFlags, 0);
    EXPECT_FALSE(alarmed->BlinkFlag);
}

TEST_F(ServerNode, FormNodesWithoutARecordArePrunedAndAnnounced)
{
    TNodeServer* server = AddServerNode(0x10001);
    TVuskClient* session = server->Session();
    for (std::int32_t id : {11, 30}) {
        auto* record = new TNodeRecord;
        record->ID = id;
        session->Tables->Nodes->Add(static_cast<rtl::TObject*>(record));
    }
    auto* host = new TBaseNode(server);
    host->Kind = 20;
    server->Children->InsertNode(host, nullptr);
    auto add = [](TBaseNode* parent, std::int32_t kind, std::int32_t id) {
        auto* node = new TBaseNode(parent);
        node->Kind = kind;
        node->ID = id;
        parent->Children->InsertNode(node, nullptr);
        return node;
    };
    // The outcome by ID: 30 and 11 have records and stay, 31 has none and goes. 32 has none either
    // but stays, because kind 50 is not a kind the pruning removes.
    TBaseNode* folder = add(host, 12, 30);
    add(folder, 10, 11);
    add(folder, 13, 31);
    add(host, 50, 32);
    TEventLog log;
    log.Subscribe();
    server->PruneFormNodes(host);
    ASSERT_EQ(host->Children->Count(), 2);
    EXPECT_EQ(host->Children->GetNode(0), folder);
    ASSERT_EQ(folder->Children->Count(), 1);
    EXPECT_EQ(folder->Children->GetNode(0)->ID, 11);
    EXPECT_TRUE(log.Has({0x10001, 1, 6, 31}));
    EXPECT_FALSE(log.Has({0x10001, 1, 6, 30}));
    EXPECT_FALSE(log.Has({0x10001, 1, 6, 11}));

    // A group whose last member goes is removed with it: the pruning ends there, touching nothing
    // of the group (the sanitizers see any read).
    auto* group = new TBaseNode(server);
    group->Kind = 20;
    group->ID = 999;
    server->Children->InsertNode(group, nullptr);
    add(group, 10, 40);
    // Counted with the group still in it, so removing the group gives one less. After the call
    // group points at a node that is gone and must not be used.
    const int before = server->Children->Count();
    server->PruneFormNodes(group);
    EXPECT_EQ(server->Children->Count(), before - 1);
    EXPECT_TRUE(log.Has({0x10001, 1, 6, 40}));
}

TEST_F(ServerNode, ANewConnectionThroughTheWizardIsStoredAndConnects)
{
    fake::FakeServer server;
    ServeOpenServer(server);
    // What the fake server sends on connecting carries the number 141 and the name that must later
    // appear as the caption. The 141 replaces two of the 13 zero bytes, so the block keeps the
    // length passed to AddData.
    server.OnConnect([](fake::FakeServer& s) {
        TKPTObject info;
        QByteArray words(13, 0);
        words.replace(4, 2, fake::U16(141));
        info.AddData(6, words.constData(), 13);
        info.AddString(2, QString::fromUtf8("Kas Zoë"));
        s.SendWithStream(fake::Message('?', 2), info.SaveToBytes());
    });
    AddServerNode(0x10001);
    QStringList boxes;
    // Takes the place of showing dialogs: message boxes are noted and answered with OK, so nothing
    // waits for a user. It refers to the local boxes, so it is taken out again once the wizard is
    // done.
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            boxes << box->text();
        return static_cast<int>(QMessageBox::Ok);
    });
    // NewNodeClick does not return until the wizard closes, so the steps are queued first and run
    // inside the wizard's event loop.
    QTimer::singleShot(0, [&] {
        auto* host = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        auto* page = host->findChild<TwizNewServer*>();
        ASSERT_NE(page, nullptr);
        page->ResultPauseMs = 0;
        page->chkCurrentUser->setChecked(true);
        page->txtHost->setText("127.0.0.1");
        page->txtPort->setText("70000");
        host->cmdNext->click(); // a port beyond 16 bits keeps the page on its first step
        EXPECT_EQ(boxes, QStringList{CoreText(15227)});
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabHost);
        page->txtPort->setText(QString::number(server.Port()));
        host->cmdNext->click(); // proved by the test connection
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabSharedKeys);
        host->cmdNext->click();
        host->cmdFinish->click();
    });
    QAction newItem;
    // GroupIndex tells NewNodeClick which kind to make, as on the items of the New menu; 1 is the
    // server.
    newItem.setProperty("GroupIndex", 1);
    tree->NewNodeClick(&newItem);
    SetDialogRunner({});
    ASSERT_EQ(TopServers().size(), 2u);
    TNodeServer* added = TopServers()[1];
    EXPECT_EQ(added->ID, 0x10002);
    EXPECT_EQ(added->Caption, QString::fromUtf8("Kas Zoë"));
    auto key = OpenServerKey(sys::HKEY_CURRENT_USER, "2");
    EXPECT_EQ(key->ReadString("Host"), "127.0.0.1");
    EXPECT_EQ(key->ReadInteger("Port"), server.Port());
    key->CloseKey();
    EXPECT_TRUE(added->Session()->Online.load()) << added->Session()->LoginState.load() << " port "
                                                 << added->Session()->Port << " "
                                                 << added->Session()->Hosts.join(",").toStdString();
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 50).empty(); }, 10000));
    added->Session()->SetOnline(false);
}

TEST_F(ServerNode, ACancelledWizardLeavesNothing)
{
    QTimer::singleShot(0, [] {
        static_cast<TfrmWizard2005*>(QApplication::activeModalWidget())->cmdCancel->click();
    });
    QAction newItem;
    newItem.setProperty("GroupIndex", 1);
    tree->NewNodeClick(&newItem);
    EXPECT_TRUE(TopServers().empty());
    EXPECT_FALSE(KeyExists(sys::HKEY_CURRENT_USER, "1"));
}

TEST_F(ServerNode, RenamingToEmptyTakesTheWizardsName)
{
    WriteServerKey(sys::HKEY_CURRENT_USER, "1");
    TNodeServer* server = AddServerNode(0x10001);
    server->SetCaption("Old");
    server->Session()->ServerInfo.ConnectionName = "Wizard name";
    tree->TreeEdited(server->Item, "");
    EXPECT_EQ(server->Caption, "Wizard name");
    EXPECT_EQ(OpenServerKey(sys::HKEY_CURRENT_USER, "1")->ReadString(""), "Wizard name");

    server->Session()->ServerInfo.ConnectionName.clear();
    // With no new text and no name from the wizard there is nothing to fall back on, so the
    // caption and the stored name stay.
    tree->TreeEdited(server->Item, "");
    EXPECT_EQ(server->Caption, "Wizard name");
    EXPECT_EQ(OpenServerKey(sys::HKEY_CURRENT_USER, "1")->ReadString(""), "Wizard name");

    // A name typed by the user goes to ServerName as it is, while the registry gets it in its
    // encoded form.
    tree->TreeEdited(server->Item, QString::fromUtf8("Zoë"));
    EXPECT_EQ(server->Session()->ServerInfo.ServerName, QString::fromUtf8("Zoë"));
    EXPECT_EQ(OpenServerKey(sys::HKEY_CURRENT_USER, "1")->ReadString(""), rtl::EncodeUtf8AsAnsi(QString::fromUtf8("Zoë")));
}

TEST_F(ServerNode, DeletingAnOwnConnectionAsksFirstAndRemovesItsKey)
{
    WriteServerKey(sys::HKEY_CURRENT_USER, "1");
    TNodeServer* server = AddServerNode(0x10001);
    QStringList questions;
    // The runner captures this by reference, so changing it below changes the answer given,
    // without installing the runner again.
    int answer = mrNo;
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            questions << box->text();
        return answer;
    });
    tree->DeleteNode(server, true);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(server->Caption)) << questions.front().toStdString();
    EXPECT_EQ(TopServers().size(), 1u);
    EXPECT_TRUE(KeyExists(sys::HKEY_CURRENT_USER, "1"));

    answer = mrYes;
    tree->DeleteNode(server, true);
    SetDialogRunner({});
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(TopServers().empty());
    EXPECT_FALSE(KeyExists(sys::HKEY_CURRENT_USER, "1"));
}

TEST_F(ServerNode, DeletingAMachineConnectionHidesItForTheUser)
{
    WriteServerKey(sys::HKEY_LOCAL_MACHINE, "3");
    // LM3 among the user's keys holds the user's settings for machine connection 3. AutoConnect is
    // put there to show that the deletion clears such settings and leaves the Deleted mark.
    auto user = OpenServerKey(sys::HKEY_CURRENT_USER, "LM3");
    user->WriteBool("AutoConnect", false);
    user->CloseKey();
    TNodeServer* server = AddServerNode(3);
    SetDialogRunner([](QDialog&) { return mrYes; });
    tree->DeleteNode(server, true);
    SetDialogRunner({});
    EXPECT_TRUE(TopServers().empty());
    EXPECT_FALSE(KeyExists(sys::HKEY_LOCAL_MACHINE, "3"));
    auto mark = OpenServerKey(sys::HKEY_CURRENT_USER, "LM3");
    EXPECT_EQ(mark->ReadInteger("Deleted"), 1);
    EXPECT_FALSE(mark->ValueExists("AutoConnect"));
}

TEST_F(ServerNode, AClosedLinkGreysTheGlyphAndSelectionMakesTheConnectionActive)
{
    TNodeServer* a = AddServerNode(0x10001);
    TNodeServer* b = AddServerNode(0x10002);
    MakeReady(a->Session());
    a->UpdateImage();
    EXPECT_EQ(a->StateNumber, 60);
    // The event alone greys the glyph: the test leaves LinkUp as MakeReady set it, so the node
    // answers to the notice and not to the field.
    a->Session()->NotifyConnectionListeners(TScadaConnection::EventLinkClosed, 0);
    EXPECT_EQ(a->StateNumber, 0);
    EXPECT_EQ(a->Image, NodeGlyph("TREEVIEW_CONNECTGRAY"));
    b->Select();
    EXPECT_EQ(serverMainWindow->ActiveConnection(), b->Session());
    // A node below a server makes that server's connection active too.
    auto* child = new TBaseNode(a);
    child->Kind = 50;
    a->Children->InsertNode(child, nullptr);
    a->Item->setExpanded(true);
    child->Select();
    EXPECT_EQ(serverMainWindow->ActiveConnection(), a->Session());
    b->Select();
    // Kept for comparing addresses after b is deleted; it must not be read through any more.
    TVuskClient* gone = b->Session();
    delete b;
    EXPECT_NE(serverMainWindow->ActiveConnection(), gone);
    const auto& received = mainWindow->received;
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [gone](const TTestMainWindow::TMessage& m) {
        return m.Message == sys::WM_APP + 410 && m.WParam == reinterpret_cast<sys::WParam>(gone) && m.LParam == 1;
    }));
}

} // namespace

namespace {

TEST_F(ServerNode, TurningAutoConnectOnInThePropertiesConnects)
{
    fake::FakeServer fake;
    ServeOpenServer(fake);
    // A dialog of the test's own stands where the properties dialog goes.
    TViewerObjectDef* entry = FindViewerObjectDef(17);
    ASSERT_NE(entry, nullptr);
    const TViewClass standIn = entry->ViewClass;
    entry->ViewClass = {[](QObject* owner) -> QObject* { return new TTestForm(owner, 17, "Properties"); }, true};
    TNodeServer* server = AddServerNode(0x10001);
    entry->ViewClass = standIn;
    TVuskClient* session = server->Session();
    session->Port = fake.Port();
    session->Hosts = QStringList{"127.0.0.1"};
    session->ShutdownWaitMs = 1000;
    // Set to false first, because it is the change from off to on during the dialog that makes the
    // node connect.
    session->AutoConnect = false;
    mainWindow->form.show();
    // OnProperties waits until the dialog is closed, so the change and the closing are queued
    // first. Closing the views ends the wait.
    QTimer::singleShot(0, [&] {
        // The properties dialog changes the setting and is closed.
        session->AutoConnect = true;
        for (QWidget* view : mainWindow->MdiChildren())
            view->close();
    });
    ASSERT_TRUE(server->CanDo(TBaseNode::actProperties));
    server->OnProperties();
    EXPECT_TRUE(session->Online.load());
    ASSERT_TRUE(PumpUntil([&] { return !fake.ReceivedWith('U', 50).empty(); }, 3000));
    session->SetOnline(false);
}

} // namespace
