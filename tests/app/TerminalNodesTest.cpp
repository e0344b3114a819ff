/*
 * Builds explorer nodes for terminals and devices on a session whose state is written by hand,
 * then compares the nodes, the tree's animation tick and the painted pixels with that state. A
 * test first puts terminal data in the session, then hangs a node on it; after later changes it
 * sends the notification, update or animation step that carries them to the node. Painting is
 * judged from a grab of the tree's viewport, ticking from AnimationRunning and the TickCount of
 * single nodes. The last test logs in to a fake server on the local machine, because removing a
 * device needs the terminal's answer.
 */
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "gfx/ResourceImages.h"
#include "tests/app/ServerFixtures.h"
#include "tests/support/AnsweredQuestions.h"

#include <algorithm>
#include <functional>

namespace {

// Gives each test one server node and borrows that node's session. The tests write the session's
// fields directly, so no connection is needed unless a test starts a fake server itself.
class TerminalNodes : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        server = AddServerNode(0x10001);
        session = server->Session();
    }
    // The link is marked down before the base fixture takes its objects apart, so that teardown
    // meets a session that is no longer up, also after a test that called Ready.
    void TearDown() override
    {
        session->LinkUp = false;
        ServerFixture::TearDown();
    }
    TVuskClientCanTerminals& Replica() { return *TVuskClientCanTerminals::Of(session); }
    // The data must be in the session's terminal list already: the node gets the entry that
    // FindByID returns for its TerminalID, not the pointer passed in. The session and terminal are
    // set before the node joins the server's children, so it enters the tree complete.
    TNodeCanTerm* AddTerminalNode(TTerminalDeviceData* data)
    {
        auto* node = new TNodeCanTerm(server);
        node->Session = session;
        node->SetTerminal(session->Terminals->FindByID(data->TerminalID));
        server->Children->InsertNode(node, nullptr);
        return node;
    }
    // Puts the session by hand in the state of an open server: protocol, link and a valid terminal
    // list. LoginState is left as it is.
    void Ready()
    {
        session->ServerInfo.ProtocolVersion = 141;
        session->LinkUp = true;
        session->Terminals->Valid = true;
    }
    // Grabs the viewport and not the whole widget, so the pixel positions match the row rectangles
    // that TextRect and GlyphCell give.
    QImage Shot() const { return tree->viewport()->grab().toImage(); }
    // A shown tree with the alarm summary on, of an open server with `count` online terminals,
    // more than the tree's rows show.
    std::vector<TNodeCanTerm*> ShowManyTerminals(std::uint16_t count)
    {
        Ready();
        tree->SetAlarmSummaryFlag(true);
        tree->resize(300, 200);
        tree->show();
        server->Item->setExpanded(true);
        std::vector<TNodeCanTerm*> terminals;
        // The numbers start at 1, so index n in the result holds terminal n + 1: with 60
        // terminals, terminals[40] is terminal 41 and back() is terminal 60.
        for (std::uint16_t number = 1; number <= count; ++number) {
            TTerminalDeviceData* data = AddTerminal(Replica(), number);
            data->Online = true;
            terminals.push_back(AddTerminalNode(data));
        }
        return terminals;
    }

    TNodeServer* server = nullptr;
    TVuskClient* session = nullptr;
};

TEST_F(TerminalNodes, DevicesFollowTheTerminalsList)
{
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    data->Name = "Kas 4";
    data->Online = true;
    // The codes decide the nesting the test expects. 0xFF01 and 0xFF02 become nodes directly under
    // the terminal; 0x0301 shares the low byte 01 with the first, so it hangs under that one, and
    // its high byte 03 gives the caption that starts with "3 ". Three devices thus make two
    // children and one grandchild.
    TDeviceData* board = AddDevice(*data, 0xFF01, 20);
    AddDevice(*data, 0x0301, 21);
    AddDevice(*data, 0xFF02, 22);
    board->Online = true;
    data->Changed();
    TNodeCanTerm* terminal = AddTerminalNode(data);
    EXPECT_EQ(terminal->ID, 4);
    terminal->UpdateImage();
    EXPECT_EQ(terminal->Caption, "Kas 4");
    EXPECT_EQ(terminal->StateNumber, 80);
    ASSERT_EQ(terminal->Children->Count(), 2);
    auto* first = static_cast<TNodeDevice*>(terminal->Children->GetNode(0));
    EXPECT_EQ(first->ID, 0xFF01);
    EXPECT_EQ(first->Caption.left(2), "1 ");
    EXPECT_EQ(first->StateNumber, 240);
    EXPECT_EQ(first->TerminalNode(), terminal);
    ASSERT_EQ(first->Children->Count(), 1);
    EXPECT_EQ(first->Children->GetNode(0)->Caption.left(2), "3 ");
    EXPECT_EQ(first->Children->GetNode(0)->StateNumber, 320); // not online
    EXPECT_EQ(terminal->Children->GetNode(1)->ID, 0xFF02);

    // A device that leaves the terminal leaves the tree at the next notification.
    data->Devices->Delete(data->Devices->Count() - 1);
    data->Changed();
    ASSERT_EQ(terminal->Children->Count(), 1);
    // The same node object must survive the update, not a new one for the same device; the steps
    // below go on using this pointer.
    EXPECT_EQ(terminal->Children->GetNode(0), first);

    // The board is still online here, so the change from 240 to 340 shows that this flag goes
    // before the online state.
    board->FlagBit2 = true;
    first->UpdateImage();
    EXPECT_EQ(first->StateNumber, 340);
    EXPECT_EQ(first->Image, GetResourceImage("TREEVIEW_BOARDB", 20, 20));
    // A node without a device entry must still be able to update its image; it then gets 320, as
    // the device that is not online did above.
    first->SetDeviceEntry(nullptr);
    first->UpdateImage();
    EXPECT_EQ(first->StateNumber, 320);
}

TEST_F(TerminalNodes, AnOfflineTerminalGetsNeitherBadgeNorMarkButKeepsItsFlame)
{
    Ready();
    tree->SetAlarmSummaryFlag(true);
    tree->show();
    server->Item->setExpanded(true);
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    data->Name = "T";
    data->Online = true;
    data->ConnectionState = TNodeCanTerm::BusyState;
    TNodeCanTerm* terminal = AddTerminalNode(data);
    terminal->UpdateImage();
    ASSERT_NE(terminal->Item, nullptr);
    // The result is used unchecked although no alarms were entered for terminal 4, so the call
    // with true has to yield an entry.
    TTerminalAlarmDataItem* summary = session->AlarmsClient->GetTerminalAlarms(4, true);
    summary->SubclassCounts.Counts[0] = 2;
    summary->SubclassCounts.Counts[1] = 5;

    // Counts matching pixels in the terminal's own row, from 4 pixels into the text to the right
    // edge of the picture, so the badge is found wherever it falls after the caption.
    auto colourCount = [&](const QImage& shot, auto match) {
        const QRect text = tree->TextRect(terminal->Item);
        int n = 0;
        for (int x = text.left() + 4; x < shot.width(); ++x)
            for (int y = text.top(); y <= text.bottom(); ++y)
                n += match(shot.pixelColor(x, y));
        return n;
    };
    // Ranges instead of exact colours also count blended edge pixels. Yellow needs green above 200
    // and red needs it below 80, so no pixel counts for both.
    auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    auto white = [](QColor c) { return c == QColor(Qt::white); };

    QImage shot = Shot();
    EXPECT_GT(colourCount(shot, yellow), 10);
    const QRect glyph = tree->GlyphCell(terminal->Item);
    int whiteInGlyph = 0;
    for (int x = glyph.left(); x < glyph.left() + 8; ++x)
        for (int y = glyph.top(); y < glyph.top() + 12; ++y)
            whiteInGlyph += white(shot.pixelColor(x, y));
    EXPECT_GT(whiteInGlyph, 8); // the "B"
    SavePicture(shot.copy(0, 0, 240, 48), "terminal-busy-yellow-badge");

    // The counts stay 2 and 5: this flag alone turns the badge from yellow to red. No update is
    // called, as the grab paints the row anew from the summary.
    summary->SubclassCounts.Flag = true;
    EXPECT_GT(colourCount(Shot(), red), 10);

    data->Online = false;
    terminal->UpdateImage();
    EXPECT_EQ(terminal->StateNumber, 100);
    // The summary still has its flag and counts, so it is the offline state that takes the badge
    // away.
    EXPECT_EQ(colourCount(Shot(), red), 0);

    // The flame keeps turning while its flag is set, and stops when it clears.
    data->Flags = TNodeCanTerm::FlameFlag;
    for (int tick = 0; tick < 28; ++tick)
        terminal->AnimationTick(0);
    // Without a flame the frame is -1. The first tick makes it 0 and the 28th makes it 27; the
    // next one wraps to 0, so a turn has 28 frames.
    EXPECT_EQ(terminal->FlameFrame, 27);
    terminal->AnimationTick(0);
    EXPECT_EQ(terminal->FlameFrame, 0);
    data->Flags = 0;
    terminal->AnimationTick(0);
    EXPECT_EQ(terminal->FlameFrame, -1);
}

// The tree's 50 ms tick wakes the program only for rows in view: a flame under a closed server or
// in a hidden explorer, or a connecting glyph out of view, changes nothing anyone sees.
TEST_F(TerminalNodes, TheTreeTicksOnlyForAnimationsInView)
{
    Ready();
    tree->show();
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    data->Name = "T";
    data->Online = true;
    data->Flags = TNodeCanTerm::FlameFlag;
    TNodeCanTerm* terminal = AddTerminalNode(data);
    ASSERT_NE(terminal->Item, nullptr);
    server->UpdateImage();
    // A few ticks let every node settle what it has to change once; what still ticks then animates.
    auto ticksGoOn = [&] {
        // Stops early once the tree no longer asks for ticks. Six steps are the limit, because an
        // animation in view would go on without end.
        for (int tick = 0; tick < 6 && tree->AnimationRunning(); ++tick)
            tree->AnimationStep();
        return tree->AnimationRunning();
    };

    server->Item->setExpanded(false);
    EXPECT_FALSE(ticksGoOn()) << "flame under a closed server";
    // Opening the server has to start the ticking again by itself: the tree had stopped, and
    // ticksGoOn takes no step in a stopped tree. The same holds for showing the tree again below.
    server->Item->setExpanded(true);
    EXPECT_TRUE(ticksGoOn()) << "flame in view";
    tree->hide();
    EXPECT_FALSE(ticksGoOn()) << "flame in a hidden explorer";
    tree->show();
    EXPECT_TRUE(ticksGoOn()) << "flame shown again";

    data->Flags = 0;
    EXPECT_FALSE(ticksGoOn()) << "flame gone";
    session->LinkUp = false;
    session->LoginState = TScadaConnection::StateWaitingForServer;
    tree->hide();
    // The fields above were set without telling the tree, which had already stopped. Waking it
    // first makes the check mean that it stops again by itself.
    tree->WakeAnimation();
    EXPECT_FALSE(ticksGoOn()) << "connecting glyph in a hidden explorer";
    tree->show();
    EXPECT_TRUE(ticksGoOn()) << "connecting glyph in view";
}

// Among many terminals the one in alarm, scrolled out of view, still shows its indicator to the
// alarms tab's bell: it ticks out of view until its indicator has settled, while the other
// terminals out of view do not tick at all.
TEST_F(TerminalNodes, AnAlarmedTerminalOutOfViewRingsTheBellWhileTheOthersOutOfViewStayStill)
{
    const std::vector<TNodeCanTerm*> terminals = ShowManyTerminals(60);
    TNodeCanTerm* alarmed = terminals.back();
    ASSERT_NE(alarmed->Item, nullptr);
    ASSERT_FALSE(tree->RowOnScreen(alarmed->Item));
    // Runs the tree until it stops asking for ticks, for at most 8 steps.
    auto settle = [&] {
        for (int tick = 0; tick < 8 && tree->AnimationRunning(); ++tick)
            tree->AnimationStep();
    };

    session->AlarmsClient->GetTerminalAlarms(60, true)->AlarmIndicator = true;
    // Writing AlarmIndicator tells nobody; this call carries it to the terminal nodes and wakes
    // the tree.
    server->UpdateTerminalAlarmFlags();
    EXPECT_TRUE(tree->AnimationRunning()) << "the indicator to show wakes the tree";
    settle();
    EXPECT_TRUE(alarmed->IndicatorShown);
    EXPECT_TRUE(tree->AnyNodeSignalling());
    EXPECT_FALSE(tree->AnimationRunning()) << "out of view, nothing moves that anyone sees";
    EXPECT_EQ(terminals[40]->TickCount, 0);

    session->AlarmsClient->GetTerminalAlarms(60, true)->AlarmIndicator = false;
    server->UpdateTerminalAlarmFlags();
    settle();
    EXPECT_FALSE(alarmed->IndicatorShown);
    EXPECT_FALSE(tree->AnyNodeSignalling());
}

// Whether a row is in view is decided from the rows at the top and bottom of the view, not from
// the row's own place: it must agree with where the row is drawn wherever the tree is scrolled.
TEST_F(TerminalNodes, ARowIsInViewWhereItIsDrawn)
{
    const std::vector<TNodeCanTerm*> terminals = ShowManyTerminals(60);
    std::vector<QTreeWidgetItem*> rows{server->Item};
    for (TNodeCanTerm* terminal : terminals)
        rows.push_back(terminal->Item);
    // The scenes run in this order on one tree, each starting from the scroll position and size
    // the one before left. The last makes the view 3000 pixels high, so that the rows end above
    // its bottom edge and no row lies there to decide from.
    const std::vector<std::pair<const char*, std::function<void()>>> scenes{
        {"at the top", [&] { tree->scrollToTop(); }},
        {"in the middle", [&] { tree->scrollToItem(terminals[30]->Item, QAbstractItemView::PositionAtTop); }},
        {"at the bottom", [&] { tree->scrollToBottom(); }},
        {"the rows ending in view", [&] { tree->resize(300, 3000); }},
    };
    for (const auto& [scene, arrange] : scenes) {
        arrange();
        int inView = 0;
        for (QTreeWidgetItem* row : rows) {
            // A row that is partly cut off by the edge of the view counts as drawn.
            const bool drawn = tree->visualItemRect(row).intersects(tree->viewport()->rect());
            EXPECT_EQ(tree->RowOnScreen(row), drawn) << scene << ": " << row->text(0).toStdString();
            inView += drawn ? 1 : 0;
        }
        // Without this a scene with no row in view would pass, since both sides would then be
        // false for every row.
        EXPECT_GT(inView, 0) << scene;
    }
}

// A plant-wide fault: every terminal alarms. Once the indicators show it, a tick reaches the rows
// in view only; a terminal out of view ticks again when its alarm changes, or when the alarm
// summary comes back on, until its indicator shows the change.
TEST_F(TerminalNodes, WithEveryTerminalAlarmingATickReachesTheRowsInViewAndTheChangesOnly)
{
    const std::vector<TNodeCanTerm*> terminals = ShowManyTerminals(60);
    for (TNodeCanTerm* terminal : terminals)
        session->AlarmsClient->GetTerminalAlarms(static_cast<std::uint32_t>(terminal->ID), true)->AlarmIndicator = true;
    TNodeCanTerm* inView = terminals.front();
    TNodeCanTerm* outOfView = terminals[40];
    ASSERT_TRUE(tree->RowOnScreen(inView->Item));
    ASSERT_FALSE(tree->RowOnScreen(outOfView->Item));
    // Steps the tree without asking whether it is running, so the number of steps is exact and
    // TickCount can be compared with it.
    auto tick = [&](int count) {
        for (int i = 0; i < count; ++i)
            tree->AnimationStep();
    };
    auto alarm = [&](TNodeCanTerm* terminal, bool on) {
        session->AlarmsClient->GetTerminalAlarms(static_cast<std::uint32_t>(terminal->ID), true)->AlarmIndicator = on;
        server->UpdateTerminalAlarmFlags();
    };
    server->UpdateTerminalAlarmFlags();
    tick(2);
    EXPECT_TRUE(std::all_of(terminals.begin(), terminals.end(), [](TNodeCanTerm* t) { return t->IndicatorShown; }))
        << "every indicator rings the bell, out of view too";

    // Taken after the two ticks in which the indicators came on, so any later increase is a tick
    // that had nothing new to show.
    const std::int32_t waiting = outOfView->TickCount;
    const std::int32_t blinking = inView->TickCount;
    tick(6);
    EXPECT_EQ(outOfView->TickCount, waiting) << "an indicator that shows its alarm waits out of view";
    EXPECT_EQ(inView->TickCount, blinking + 6) << "the blink in view goes on";
    EXPECT_TRUE(tree->AnimationRunning());

    alarm(outOfView, false);
    tick(2);
    EXPECT_FALSE(outOfView->IndicatorShown);
    const std::int32_t cleared = outOfView->TickCount;
    tick(4);
    EXPECT_EQ(outOfView->TickCount, cleared) << "the cleared indicator waits once it shows that";

    tree->SetAlarmSummaryFlag(false);
    // The alarm comes while the summary is off. When the summary goes on again no new alarm update
    // follows, so switching it on must itself get this terminal ticking.
    alarm(outOfView, true);
    tick(4);
    EXPECT_EQ(outOfView->TickCount, cleared) << "without the alarm summary no indicator switches";
    tree->SetAlarmSummaryFlag(true);
    tick(2);
    EXPECT_TRUE(outOfView->IndicatorShown) << "the summary back on shows the alarm that came meanwhile";
}

TEST_F(TerminalNodes, ActiveAlarmsMakeARedBadge)
{
    Ready();
    tree->SetAlarmSummaryFlag(true);
    tree->show();
    server->Item->setExpanded(true);
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    data->Online = true;
    TNodeCanTerm* terminal = AddTerminalNode(data);
    terminal->UpdateImage();
    auto* alarm = new TAlarmExItem;
    alarm->ID = 1;
    // Ties the alarm to the node of terminal 4. The badge here comes from an item in the alarm
    // list, without the summary counts the other badge test fills in.
    alarm->TerminalID = 4;
    alarm->Level = 7;
    alarm->State = 2;
    session->AlarmsClient->InsertSorted(static_cast<rtl::TObject*>(alarm));
    EXPECT_EQ(terminal->ActiveAlarms(), 1);
    const QImage shot = Shot();
    const QRect text = tree->TextRect(terminal->Item);
    int red = 0;
    for (int x = text.left(); x < shot.width(); ++x)
        for (int y = text.top(); y <= text.bottom(); ++y)
            red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 10);
}

TEST_F(TerminalNodes, WithoutALoginNoTerminalIsVisible)
{
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    TNodeCanTerm* terminal = AddTerminalNode(data);
    EXPECT_TRUE(terminal->IsVisible());
    session->ServerInfo.LoginRequired = true;
    EXPECT_FALSE(terminal->IsVisible());
    TScadaUserInfo user;
    // The session only borrows this local object. The pointer is cleared at the end of the test,
    // before the user is destroyed and the fixture takes the session down.
    session->Session = &user;
    EXPECT_TRUE(terminal->IsVisible());
    session->Session = nullptr;
}

TEST_F(TerminalNodes, ARemovalTheTerminalRefusesKeepsTheDevice)
{
    std::atomic<std::uint32_t> answerCode = 12; // read on the fake server's thread, which stops first
    fake::FakeServer fake;
    ServeOpenServer(fake);
    // Answers each removal with the code that answerCode holds at that moment, so the test changes
    // the terminal's reply between two attempts. Frames with request id 0 expect no answer and get
    // none.
    fake.On('B', 14, [&answerCode](fake::FakeServer& s, const fake::Frame& f) {
        QByteArray answer = fake::Message('B', static_cast<std::uint8_t>(answerCode), QByteArray(17, 0));
        if (f.requestId != 0)
            s.Answer(f, answer);
    });
    session->Port = fake.Port();
    session->Hosts = QStringList{"127.0.0.1"};
    session->ShutdownWaitMs = 1000;
    session->RestartLogin();
    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 3000));
    TTerminalDeviceData* data = AddTerminal(Replica(), 4);
    AddDevice(*data, 0xFF01, 20);
    data->Changed();
    TNodeCanTerm* terminal = AddTerminalNode(data);
    ASSERT_EQ(terminal->Children->Count(), 1);
    TBaseNode* device = terminal->Children->GetNode(0);

    // The terminal forgets the device for every station: asked first, naming it and its terminal.
    {
        // Counts only the frames whose payload byte 10 is 26, the removals; the length is checked
        // first, as a shorter frame has no such byte.
        const auto removals = [&] {
            std::size_t count = 0;
            for (const fake::Frame& f : fake.ReceivedWith('B', 14))
                count += f.payload.size() > 10 && f.payload[10] == 26;
            return count;
        };
        TAnsweredQuestions no(mrNo);
        tree->DeleteNode(device, true);
        EXPECT_EQ(no.Asked, QStringList{CoreText(28726).arg(device->Caption, terminal->Caption)});
        EXPECT_EQ(removals(), 0u) << "No sends nothing";
        EXPECT_EQ(terminal->Children->Count(), 1);
    }
    TAnsweredQuestions yes(mrYes);
    // With code 11 the device must stay in the tree, with 12 it goes. The count is checked
    // straight after DeleteNode, so that call has to wait for the answer. The refused attempt
    // leaves the node alive, which is why the same pointer serves for the second one.
    answerCode = 11;
    tree->DeleteNode(device, true);
    EXPECT_EQ(terminal->Children->Count(), 1);
    answerCode = 12;
    tree->DeleteNode(device, true);
    EXPECT_EQ(terminal->Children->Count(), 0);
    const fake::Frame sent = fake.ReceivedWith('B', 14).back();
    EXPECT_EQ(sent.payload[10], 26);
    // The fake server is a local and is gone before TearDown runs, so the session leaves it here,
    // while it still exists.
    session->SetOnline(false);
}

} // namespace
