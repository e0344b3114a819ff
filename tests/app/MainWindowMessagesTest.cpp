/*
 * Drives the main window from outside and checks what it shows or passes on. A test gets a fresh
 * form on a hand-driven clock, feeds it window messages, timer ticks, key events or direct calls,
 * and reads back popups, tabs, timers, registry values and the messages its views recorded.
 * Messages are sent and answered in one call, so most results can be checked on the next line;
 * timer-driven results need the clock advanced, and queued ones need the event loop to run. Server
 * nodes and views are added inside the test that needs them.
 */
#include "MainWindowFixtures.h"

#include "app/core/CoreImages.h"
#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "client/DBNotificationList.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"
#include "demo/server/FakeServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/Timers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

namespace {

// Owns the clock and the logged-in user that the tests share with the form; the form and its
// helpers come from the base fixture.
class MainWindowMessages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The clock must exist before the form, whose window timers run on it. From here a timer
        // fires when a test calls Advance, not when real time passes.
        clock = std::make_unique<sys::TestClock>(1000);
        MakeForm();
    }
    void TearDown() override
    {
        // Reverse of SetUp: the form goes while the clock its timers use still exists, and the
        // base fixture is torn down last.
        form.reset();
        clock.reset();
        MainWindowFixture::TearDown();
    }

    // The window on screen, where its animations and displayed ages run. A configured server keeps
    // the first start's connection wizard away; it connects to nothing (the default port may have
    // a real server behind it).
    void ShowOnScreen()
    {
        AddServerNode(0x10009)->Session()->AutoConnect = false;
        form->show();
        QElapsedTimer waited;
        waited.start();
        // Exposure comes from the window system through events, so the loop pumps them in slices
        // of up to 50 ms and gives up after 5 seconds of real time, not of the test clock.
        while (!form->windowHandle()->isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(form->windowHandle()->isExposed()) << "the window was not exposed";
    }

    // Hands back the handler's own result, which some tests compare. Pointers passed in wParam or
    // lParam need to live only as long as the receiver uses them.
    sys::LResult Send(unsigned message, sys::WParam wParam = 0, sys::LParam lParam = 0)
    {
        return form->Messages().SendMessage(message, wParam, lParam);
    }
    // A session made active through WM_APP+410, with a logged-in user.
    TVuskClient* ActivateServer(std::int32_t id, const QString& userName)
    {
        // The user is attached before the announcement, so that the window finds the name when the
        // session becomes the active one.
        TNodeServer* node = AddServerNode(id);
        TVuskClient* session = node->Session();
        user.UserName = userName;
        // The session points at the fixture's one user record, it gets no copy of its own. A
        // second call in the same test would rename the user of the first session too.
        session->Session = &user;
        // An lParam of 0 announces the connection as active; 1 would tell that it goes away.
        Send(App(410), reinterpret_cast<sys::WParam>(session), 0);
        return session;
    }

    std::unique_ptr<sys::TestClock> clock;
    // A member rather than a local of ActivateServer, because sessions keep its address after that
    // call returns.
    TScadaUserInfo user;
};

TEST_F(MainWindowMessages, AConnectionFailureShowsTheServerAndTheCodeTextExceptCode100)
{
    TNodeServer* node = AddServerNode(0x10001);
    node->Session()->ServerInfo.ServerName = QStringLiteral("Kas 1");
    // wParam is the server's id and lParam the failure code. Code 100 stays silent even for a
    // known server; code 101 for the unknown id 0x10002 is silent as well, so the one popup
    // counted at the end belongs to the third message.
    Send(App(100), 0x10001, 100);
    EXPECT_TRUE(PopupTexts().isEmpty());
    Send(App(100), 0x10002, 101);
    EXPECT_TRUE(PopupTexts().isEmpty());
    Send(App(100), 0x10001, 101);
    ASSERT_EQ(PopupTexts().size(), 1);
    EXPECT_EQ(PopupTexts().front(), QStringLiteral("Kas 1:  ") + node->Session()->GetFailureText(101));
}

// A server's refusal of a table write is told in the user's language; the English words are the
// refusal's own.
TEST_F(MainWindowMessages, ATableRefusalIsToldInTheUsersLanguage)
{
    // The sub code shows up in the text of code 105, where 42 gives "Databasefout: 42!". Code 7
    // gets the general sentence with the code itself in it.
    const struct {
        std::uint32_t code, sub;
        const char* dutch;
        const char* english;
    } cases[] = {
        {11, 0, "*Actie mislukt, Bezig", "*Action failed, Busy"},
        {100, 0, "*Actie mislukt, Toegang geweigerd!", "*Action failed, Access Denied!"},
        {102, 0, "*Actie mislukt, Record niet gevonden!", "*Action failed, Record not found!"},
        {103, 0, "*Actie mislukt, Interne fout!", "*Action failed, Exception!"},
        {104, 0, "*Actie mislukt, Ongeldig tabel-ID!", "*Action failed, Invalid TableID!"},
        {105, 42, "*Actie mislukt, Databasefout: 42!", "*Action failed, Database exception: 42!"},
        {124, 0, "*Actie mislukt, Ongeldige pakketgrootte!", "*Action failed, Invalid packet size!"},
        {7, 0, "*Actie mislukt! (Foutcode=7)", "*Action failed! (Errorcode=7)"},
    };
    // Language 1 is compared with the Dutch column and 2 with the English one; language and code
    // are printed on failure to identify the row.
    for (const std::int32_t language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        for (const auto& c : cases)
            EXPECT_EQ(TableActionErrorText(c.code, c.sub), QString::fromUtf8(language == 1 ? c.dutch : c.english))
                << language << " " << c.code;
    }
}

TEST_F(MainWindowMessages, ALogOffNoticeForTheLoggedInUserWarnsAndLogsOffLater)
{
    ActivateServer(0x10001, QStringLiteral("piet"));
    const std::u16string other = u"klaas";
    // lParam points at UTF-16 characters, so the string has to stay alive through the call. The
    // name is not the logged-in user's, hence neither a popup nor timer 6.
    Send(App(402), 53, reinterpret_cast<sys::LParam>(other.c_str()));
    EXPECT_TRUE(PopupTexts().isEmpty());
    EXPECT_FALSE(form->WindowTimerRunning(6));

    const std::u16string self = u"piet";
    Send(App(402), 54, reinterpret_cast<sys::LParam>(self.c_str()));
    EXPECT_EQ(PopupTexts(), QStringList{VuskCore->GetText(156)});
    EXPECT_TRUE(form->WindowTimerRunning(6));
    // One minimum interval is enough to fire timer 6, and it does not stay running afterwards.
    clock->Advance(sys::MinimumInterval);
    EXPECT_FALSE(form->WindowTimerRunning(6));
}

TEST_F(MainWindowMessages, OnlineRefreshGoesToEveryViewAndPanelContentToTheActiveOne)
{
    TRecordingView* first = AddView();
    TRecordingView* second = AddView();
    Send(App(402), 55);
    // Codes gives the wParam of the recorded messages with that number, here the 55 that was sent.
    EXPECT_EQ(first->Codes(App(402)), std::vector<unsigned>{55});
    EXPECT_EQ(second->Codes(App(402)), std::vector<unsigned>{55});

    // The list is in order of creation by default, so its front is the window of the first view.
    form->MdiArea->setActiveSubWindow(form->MdiArea->subWindowList().front());
    QWidget control;
    Send(App(422), reinterpret_cast<sys::WParam>(&control), 1);
    ASSERT_EQ(first->Codes(App(422)).size(), 1u);
    // The window passes the control on with an lParam of its own: 1 was sent, 0 arrives.
    EXPECT_EQ(first->received.back().LParam, 0);
    EXPECT_TRUE(second->Codes(App(422)).empty());
    // Without a control nothing is forwarded, so the count stays at the one from before.
    Send(App(422), 0, 1);
    EXPECT_EQ(first->Codes(App(422)).size(), 1u);
}

TEST_F(MainWindowMessages, TheExplorerPanelMessageAndTheSmallRequests)
{
    // A child widget counts as visible only when its window is shown, so without this the later
    // check for a visible panel would fail.
    form->show();
    // lParam 0 hides the panel and 1 shows it. Hiding it twice still answers 1, while a wParam of
    // 2 is not handled and answers 0.
    EXPECT_EQ(Send(App(534), 1, 0), 1);
    EXPECT_FALSE(form->PanelExplorer->isVisible());
    EXPECT_EQ(Send(App(534), 1, 0), 1);
    EXPECT_EQ(Send(App(534), 1, 1), 1);
    EXPECT_TRUE(form->PanelExplorer->isVisible());
    EXPECT_EQ(Send(App(534), 2, 0), 0);

    // The cast to the base class comes before the cast to a number: a base part may lie at another
    // address than the whole object, and the answer is compared as a TBaseNode address.
    EXPECT_EQ(Send(App(416)), reinterpret_cast<sys::LResult>(static_cast<TBaseNode*>(form->ExplorerTree()->Root())));
    EXPECT_EQ(Send(TfrmMain::LoginPanelDone), 0);
    // The desktop opens only for a ready connection.
    Send(App(536), 1, 201);
    EXPECT_EQ(FindViewerObjectDef(103)->Instance, nullptr);
}

TEST_F(MainWindowMessages, TheDataAgeCountsFromTheLastUpdateAndTicksOnlyWhileItCountsOnScreen)
{
    ShowOnScreen();
    // Without an update there is nothing to count: "-" and no timer.
    EXPECT_EQ(form->VuskStatusBar1->Panels().GetItem(4)->Caption(), QStringLiteral("-"));
    EXPECT_FALSE(form->WindowTimerRunning(3));
    Send(App(517));
    EXPECT_TRUE(form->WindowTimerRunning(3));
    // Counted by the tick: the calendar set forward an hour, as when summer time begins, adds none.
    const rtl::TDateTime hourOn = rtl::Now() + 1.0 / 24;
    // The lambda holds a copy, so the calendar stands still one hour ahead (a date counts in days,
    // hence 1/24) until the empty function below gives the normal clock back.
    rtl::SetClock([hourOn] { return hourOn; });
    // Half a second of ticks is less than one whole second, so the age reads 0:00:00; an age taken
    // from the calendar would have read about an hour.
    clock->Advance(500);
    rtl::SetClock({});
    EXPECT_EQ(form->VuskStatusBar1->Panels().GetItem(4)->Caption(), QStringLiteral("0:00:00"));
    // Minimized, nobody reads the age: its next tick stops the timer; shown again, it counts on.
    form->showMinimized();
    // Minimizing alone does not stop the timer; the tick that finds the window minimized does, so
    // the clock has to move before the check.
    clock->Advance(500);
    EXPECT_FALSE(form->WindowTimerRunning(3));
    form->showNormal();
    EXPECT_TRUE(form->WindowTimerRunning(3));
    // Message 518 drops the last update: the stamp becomes -1, the panel goes back to "-" and the
    // timer stops.
    Send(App(518));
    EXPECT_EQ(form->DataStamp(), -1.0);
    EXPECT_EQ(form->VuskStatusBar1->Panels().GetItem(4)->Caption(), QStringLiteral("-"));
    EXPECT_FALSE(form->WindowTimerRunning(3));
}

TEST_F(MainWindowMessages, ANewDayIsAnnouncedOnceOnTheNextMinuteTick)
{
    std::int32_t day = 46000;
    // The day is read through this hook, so raising the local variable stands in for midnight.
    form->CurrentDay = [&day] { return day; };
    std::vector<int> codes;
    struct Recorder {
        static void Event(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t)
        {
            static_cast<std::vector<int>*>(data)->push_back(code);
        }
    };
    // The address of codes is both the data handed to Event and the key by which the subscription
    // is removed at the end.
    SubscribeEvent(1, &Recorder::Event, &codes);
    // The first minute makes the form take over day 46000. Whatever that announced is cleared, so
    // the counts below concern the change to 46001.
    clock->Advance(60000);
    ASSERT_EQ(form->Today(), 46000);
    codes.clear();
    clock->Advance(60000); // the same day
    ++day;
    // The day has already changed, but one millisecond short of the full minute nothing may be
    // announced; the single millisecond after it completes the tick.
    clock->Advance(59999);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 0);
    clock->Advance(1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 1);
    EXPECT_EQ(form->Today(), 46001);
    clock->Advance(60000);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 1);
    // Must happen before codes goes out of scope, as the subscriber writes through its address.
    UnsubscribeEvents(&codes);
}

TEST_F(MainWindowMessages, TheBellRunsItsSevenFramesWhileAConnectionIsActive)
{
    ShowOnScreen();
    // With no active connection, 300 ms pass and the bell stays on its first frame.
    clock->Advance(300);
    EXPECT_EQ(form->BellFrame(), 0);
    ActivateServer(0x10001, QStringLiteral("piet"));
    std::vector<int> frames;
    // One frame per 100 ms: six steps reach frame 6, the seventh wraps to 0 and the eighth gives
    // 1, which shows that the cycle starts again.
    for (int i = 0; i < 8; ++i) {
        clock->Advance(100);
        frames.push_back(form->BellFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    // The cached picture holds the strip's frame.
    const QImage* strip = VuskCore->GetPngImage(QStringLiteral("BELL_ANIMATION_BIG"));
    ASSERT_NE(strip, nullptr);
    // Seven frames of 20 by 20 pixels side by side make 140 by 20.
    EXPECT_EQ(strip->size(), QSize(140, 20));
    const QImage* big = VuskCore->GetPngImage(QStringLiteral("AlarmAnimBig"));
    ASSERT_NE(big, nullptr);
    // The loop ended on frame 1, which starts at x = 1 * 20 in the strip.
    EXPECT_EQ(big->pixel(10, 10), strip->copy(20, 0, 20, 20).pixel(10, 10));
}

TEST_F(MainWindowMessages, RaisedLevelsEndAfterTheIdleLimitNotAtIt)
{
    // 900000 ms is 15 minutes. At exactly that value level 40 stays; one millisecond more brings
    // it down to 20. The ticks are called directly, so the clock plays no part.
    std::uint32_t idle = 900000;
    form->IdleMilliseconds = [&idle] { return idle; };
    StationUserLevel = 40;
    form->TimerTick(11);
    EXPECT_EQ(StationUserLevel, 40);
    idle = 900001;
    form->TimerTick(11);
    EXPECT_EQ(StationUserLevel, 20);

    // In this mode timer 10 ends the raised level by putting back the saved level, 30, rather than
    // the 20 seen above. The idle time is still past the limit from the previous step.
    CurrentUserSettings.DefaultMgmtMode = true;
    CurrentUserSettings.SavedUserLevel = 30;
    StationUserLevel = 50;
    form->TimerTick(10);
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 30);
}

TEST_F(MainWindowMessages, TheActiveConnectionFollowsItsAnnouncementsAndOtherFormsHearOfChanges)
{
    TRecordingView* view = AddView();
    TVuskClient* first = AddServerNode(0x10001)->Session();
    TVuskClient* second = AddServerNode(0x10002)->Session();
    Send(App(410), reinterpret_cast<sys::WParam>(first), 0);
    EXPECT_EQ(form->ActiveConnection(), first);
    EXPECT_EQ(view->Codes(App(410)).size(), 1u);
    // The same connection again, and another's going away: no change, not passed on.
    Send(App(410), reinterpret_cast<sys::WParam>(first), 0);
    // The lParam of 1 says that second goes away, but first is the active one, so nothing changes.
    Send(App(410), reinterpret_cast<sys::WParam>(second), 1);
    EXPECT_EQ(form->ActiveConnection(), first);
    EXPECT_EQ(view->Codes(App(410)).size(), 1u);
    Send(App(410), reinterpret_cast<sys::WParam>(first), 1);
    EXPECT_EQ(form->ActiveConnection(), nullptr);
    ASSERT_EQ(view->Codes(App(410)).size(), 2u);
    // Views hear of the loss as a wParam of 0, not as the address of the connection that went.
    EXPECT_EQ(view->Codes(App(410)).back(), 0u);
}

TEST_F(MainWindowMessages, ViewTabsAreSelectedAddedAndClosed)
{
    TVuskMenuBar* bar = form->mnuBar;
    // An id for which no tab can be made leaves the three existing tabs as they are.
    Send(App(503), 99999);
    EXPECT_EQ(bar->Items().Count(), 3);
    // Id 21 already has a tab at index 1, which is selected and gets a close button instead of
    // being added again.
    Send(App(503), 21);
    EXPECT_TRUE(bar->Items().GetItem(1)->ShowCloseButton());
    EXPECT_EQ(bar->ActiveItem(), 1);

    // Id 18 has no tab yet, so one is appended at index 3, carrying the id in its Tag and the
    // caption in capitals.
    Send(App(503), 18);
    ASSERT_EQ(bar->Items().Count(), 4);
    TVuskMenuBarItem* added = bar->Items().GetItem(3);
    EXPECT_EQ(added->Tag, 18);
    EXPECT_EQ(added->Caption(), VuskCore->GetText(1500).toUpper());
    EXPECT_TRUE(added->ShowCloseButton());
    EXPECT_EQ(bar->ActiveItem(), 3);

    // The tab is marked as closing and is still there to be asked; it is not removed within the
    // call.
    Send(App(522), 18);
    EXPECT_TRUE(added->Closing());
    // An id without a tab has to be put up with; there is no result to compare, the call just has
    // to return.
    Send(App(522), 4242);
}

namespace {

// A view that answers the view query with its id, its session and its tab flag.
class TTabQueryView : public TRecordingView {
public:
    TTabQueryView(std::int32_t viewId, TScadaConnection* session) : viewId(viewId), session(session) {}
    // Replaces the recorder's target, so queries sent to this view reach the lambda below.
    sys::MessageTarget& Messages() override { return target; }
    bool ShowTab = false;

private:
    std::int32_t viewId;
    TScadaConnection* session;
    // wParam of the query is the address of a record owned by the sender, filled in place; 1 tells
    // that it was answered. Other messages get 0 and are not recorded.
    sys::MessageTarget target{[this](unsigned message, sys::WParam wParam, sys::LParam) {
        if (message != sys::WM_APP + 500)
            return sys::LResult(0);
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        query->ViewID = viewId;
        query->Session = session;
        query->ShowMenuBarItem = ShowTab;
        return sys::LResult(1);
    }};
};

} // namespace

// What a view of a server out of reach says of its user's rights is not known: the set-up window
// and the user manager keep their tabs and stay open; a view that guards nothing follows its flag.
TEST_F(MainWindowMessages, AGuardedViewOfASessionNotReadyKeepsItsTab)
{
    TVuskClient* session = AddServerNode(1)->Session();
    ASSERT_FALSE(session->IsReady());
    // Ids 18 and 24 are the guarded views and keep their tab although the flag is off; 103 follows
    // the flag and has its tab hidden.
    for (const auto& [viewId, keeps] : {std::pair{18, true}, {24, true}, {103, false}}) {
        SCOPED_TRACE(viewId);
        auto* view = new TTabQueryView(viewId, session);
        form->AddMdiChild(view);
        view->show();
        Send(App(503), viewId);
        view->ShowTab = false;
        form->UpdateMenuBarVisibility();
        // Gives queued work time to run, so that a view closed by the update would be noticed
        // below.
        PumpFor(20);
        // New tabs go to the end, so the last one belongs to this round; the Tag check confirms
        // it.
        TVuskMenuBarItem* tab = form->mnuBar->Items().GetItem(form->mnuBar->Items().Count() - 1);
        ASSERT_EQ(tab->Tag, viewId);
        EXPECT_EQ(tab->Visible(), keeps);
        EXPECT_TRUE(form->MdiChildren().contains(view));
    }
}

TEST_F(MainWindowMessages, TheHintsSwitchIsStoredAndAnnounced)
{
    int announced = 0;
    SubscribeEvent(1, [](void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t) {
        if (code == 5)
            ++*static_cast<int*>(data);
    }, &announced, "test");
    // Compared with the value found, so the test holds whichever way the setting starts.
    const bool before = CurrentUserSettings.ShowHints;
    Send(App(538));
    EXPECT_EQ(CurrentUserSettings.ShowHints, !before);
    EXPECT_EQ(announced, 1);
    // Read back through a registry object of its own, which shows that the switch was written and
    // not just changed in memory.
    TBrakvelRegistry registry;
    ASSERT_TRUE(registry.OpenKey(ViewerKey("\\General\\Users"), false));
    EXPECT_EQ(registry.ReadInteger("ShowHints") != 0, !before);
}

TEST_F(MainWindowMessages, TheBellOfTheAlarmsTabFollowsBlinkingServersUnlessAlarmsAreInFront)
{
    TNodeServer* node = AddServerNode(0x10001);
    form->UpdateAlarmTab();
    EXPECT_FALSE(form->AlarmBellOn());
    // Setting the blink does not itself refresh the tab; UpdateAlarmTab works out the bell anew
    // from the nodes and the active tab.
    node->SetBlinkShown(true);
    form->UpdateAlarmTab();
    EXPECT_TRUE(form->AlarmBellOn());
    // The node still blinks, but with the alarms tab, index 1, in front the bell is off.
    form->mnuBar->SetActiveItem(1);
    form->UpdateAlarmTab();
    EXPECT_FALSE(form->AlarmBellOn());
}

TEST_F(MainWindowMessages, ARefusingViewCancelsTheCloseAndEveryViewHearsBoth)
{
    TRecordingView* first = AddView();
    TRecordingView* refusing = AddView();
    refusing->RefuseClose = true;
    EXPECT_FALSE(form->CloseQuery());
    // Code 1 asks whether the window may close and 0 takes the question back. The first view,
    // which did not refuse, must get the 0 too, or it would go on expecting the close.
    EXPECT_EQ(first->Codes(App(510)), (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(refusing->Codes(App(510)), (std::vector<unsigned>{1, 0}));
    refusing->RefuseClose = false;
    EXPECT_TRUE(form->CloseQuery());
}

TEST_F(MainWindowMessages, ClosingStopsTheTimersTakesServersOfflineAndClosesViewsLastFirst)
{
    std::vector<int> closed;
    // The index is captured by value, so each view reports its own number; views made as 0, 1, 2
    // must close as 2, 1, 0.
    for (int i = 0; i < 3; ++i)
        AddView()->OnClose = [&closed, i] { closed.push_back(i); };
    // Online towards a port of the test's own that refuses: the default port may have a real
    // server behind it.
    fake::FakeServer refusing;
    // The server has taken a port and then stops listening, so connecting to that port is refused.
    refusing.StopListening();
    TNodeServer* node = AddServerNode(0x10001);
    node->Session()->Hosts = QStringList{QStringLiteral("127.0.0.1")};
    node->Session()->Port = refusing.Port();
    node->Session()->SetOnline(true);
    Send(App(517)); // the data age counts
    form->FormClose();
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(node->Session()->Online.load());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->WindowTimerRunning(1));
    EXPECT_FALSE(form->WindowTimerRunning(9));
    // Timer 3, which counts the data age, is not stopped by the close, unlike timers 1 and 9.
    EXPECT_TRUE(form->WindowTimerRunning(3));
    // The port is the session's until its worker rests: a connect begun on just before the
    // close may still be on its way.
    EXPECT_TRUE(PumpUntil([&] { return node->Session()->Suspended(); }, 5000)) << "the session's worker at rest";
}

} // namespace

namespace {

// Adds keyboard input to the message fixture; the form, clock and helpers are the same.
class MainWindowKeys : public MainWindowMessages {
protected:
    void Type(QWidget* target, Qt::Key key, const QString& text)
    {
        // Press and release are both sent, as a real key stroke does, so handlers of either one
        // run before this returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    void Focus(QWidget* widget)
    {
        form->show();
        // Keyboard focus takes effect only in the active window, so the form is activated before
        // setFocus; pending events are then handled.
        QApplication::setActiveWindow(form.get());
        widget->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST_F(MainWindowKeys, APincodeIsTriedOnceWhenItsFourthDigitIsTypedOnlyWhileTheUnlockPanelShows)
{
    // No server is added here, so an attempt to unlock ends in this text. The label thus shows
    // whether an attempt was made: empty means none.
    const QString noServer = VuskCore->GetText(206);
    form->panUnlock->show();
    form->labByPassword->clear();
    Focus(form->txtUnlockPassword);
    ASSERT_EQ(QApplication::focusWidget(), form->txtUnlockPassword);
    for (auto [key, text] : {std::pair{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"}})
        Type(form->txtUnlockPassword, key, QString::fromLatin1(text));
    EXPECT_TRUE(form->labByPassword->text().isEmpty());
    Type(form->txtUnlockPassword, Qt::Key_4, "4");
    EXPECT_EQ(form->txtUnlockPassword->text(), QStringLiteral("1234"));
    EXPECT_EQ(form->labByPassword->text(), noServer);

    // Other key releases do not try the same pincode again.
    form->labByPassword->clear();
    Type(form->txtUnlockPassword, Qt::Key_Shift, QString());
    Type(form->txtUnlockPassword, Qt::Key_Left, QString());
    EXPECT_TRUE(form->labByPassword->text().isEmpty());

    // Four digits with a letter among them are no pincode; an empty Enter tries nothing.
    form->txtUnlockPassword->setText(QStringLiteral("123"));
    // The box then holds "123a", which has the right length but is not all digits.
    Type(form->txtUnlockPassword, Qt::Key_A, "a");
    EXPECT_TRUE(form->labByPassword->text().isEmpty());
    form->txtUnlockPassword->clear();
    Type(form->txtUnlockPassword, Qt::Key_Return, "\r");
    EXPECT_TRUE(form->labByPassword->text().isEmpty());

    // Hidden, the panel checks nothing.
    form->panUnlock->hide();
    // One digit short in the hidden box while a digit is typed elsewhere: the form sees the key
    // but must not check the pincode.
    form->txtUnlockPassword->setText(QStringLiteral("123"));
    Focus(form->edtTreeSearch);
    Type(form->edtTreeSearch, Qt::Key_5, "5");
    EXPECT_TRUE(form->labByPassword->text().isEmpty());
}

TEST_F(MainWindowKeys, CtrlTabIsSwallowedAndCtrlFGoesToTheSearchBoxOnlyWhenItShows)
{
    Focus(form->edtTreeSearch);
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(form->edtTreeSearch, &ctrlTab);
    EXPECT_EQ(QApplication::focusWidget(), form->edtTreeSearch);

    QLineEdit* other = form->editLongitude1;
    form->PanelConfig->setFixedWidth(205);
    Focus(other);
    // "\x06" is the control character that goes with Ctrl+F, as a keyboard would deliver it.
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    QApplication::sendEvent(other, &ctrlF);
    EXPECT_EQ(QApplication::focusWidget(), form->edtTreeSearch);
}

} // namespace

TEST_F(MainWindowMessages, SettingsThatCannotBeSavedAreToldOnceWithWhereTheyAre)
{
    // A file where the settings folder should be: every save fails, whoever runs the test.
    QFile blocker(folder.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The blocking file has to exist before the settings are pointed at its path; a folder cannot
    // be made where a file stands.
    sys::SetRegistryFolders(folder.filePath("blocked"), folder.filePath("registry-machine"));
    // A box that stays until answered, with the whole text.
    QStringList texts;
    // Takes the place of running the box, which would otherwise wait for an answer; it notes the
    // labels that name the blocked path and answers OK.
    SetDialogRunner([&texts](QDialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("blocked")))
                texts << label->text();
        return mrOk;
    });
    for (int value : {1, 2}) {
        try {
            sys::TRegistry registry;
            if (registry.OpenKey("\\Probe", true))
                registry.WriteInteger("v", value);
        } catch (const sys::ERegistryException&) {
            // each write fails; the user hears of it once
        }
    }
    // The box is looked for after the event loop has run, so two failures before it must still add
    // up to one text.
    QCoreApplication::processEvents();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], VuskCore->GetText(8705).arg(QDir::toNativeSeparators(folder.filePath("blocked/registry.json"))));
    // Both sides of the comparison above use the same text, so it would also hold for a text that
    // is merely its number; this rules that out.
    EXPECT_FALSE(VuskCore->GetText(8705).startsWith(QStringLiteral("8705")));
    EXPECT_TRUE(PopupTexts().filter(QStringLiteral("blocked")).isEmpty());

    // A settings file that fails while the window closes is told before it goes.
    QFile otherBlocker(folder.filePath("blocked2"));
    ASSERT_TRUE(otherBlocker.open(QIODevice::WriteOnly));
    otherBlocker.close();
    // Another folder that fails, so the notice given for the first one does not cover it.
    sys::SetRegistryFolders(folder.filePath("blocked2"), folder.filePath("registry-machine"));
    try {
        sys::TRegistry registry;
        if (registry.OpenKey("\\Probe", true))
            registry.WriteInteger("v", 3);
    } catch (const sys::ERegistryException&) {
    }
    // Cleared after the failed write and with no events processed in between, so the one text
    // counted below must come from FormClose.
    texts.clear();
    form->FormClose();
    // The runner refers to the local texts and is taken away before that list goes out of scope.
    SetDialogRunner({});
    EXPECT_EQ(texts.size(), 1);
}
