/*
 * Tests the main window's lock: the countdown before it, what locking hides and unlocking
 * restores, how a server checks the code, and the idle check that locks or logs off by itself. The
 * last tests turn to the user display, the site filter and the location edits. A typical test
 * links a session to a fake server, adds a user, makes the session current, drives the form
 * directly and then reads its widgets, the registry or the frames the server received. Window
 * timers move only through TimerTick, so no test waits for real seconds.
 */
#include "MainWindowFixtures.h"

#include "app/core/CoreGlobals.h"
#include "app/core/EventChannels.h"
#include "app/mainwindow/UserLevelText.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/TickCount.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaClientUsers.h"
#include "demo/server/FakeNames.h"
#include "tests/protocol/LoginFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace {

constexpr double MsPerDay = 24.0 * 3600 * 1000;

// Starts from an answer with nine zero bytes of content and writes the result code over the two
// bytes at offset 3, so the length stays what Message made it.
QByteArray Refusal(std::int32_t code)
{
    QByteArray answer = Message('U', 9, QByteArray(9, 0));
    answer.replace(3, 2, fake::U16(static_cast<std::uint16_t>(code)));
    return answer;
}

// A view that answers the view query with its id and records the rest.
class TLockQueryView : public TRecordingView {
public:
    explicit TLockQueryView(std::int32_t viewId) : viewId(viewId) {}
    // Returns this class's own target, which hides the one of the base class. The base's recording
    // handler is therefore bypassed, and the handler below has to fill the received list itself
    // for Codes to work.
    sys::MessageTarget& Messages() override { return target; }

private:
    std::int32_t viewId;
    sys::MessageTarget target{[this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
        // wParam carries the address of the caller's query record, which is filled in place.
        // Returning here keeps the queries out of the received list, so tests see only the other
        // messages.
        if (message == sys::WM_APP + 500) {
            reinterpret_cast<TViewQueryInfo*>(wParam)->ViewID = viewId;
            return sys::LResult(1);
        }
        received.push_back({message, wParam, lParam});
        return sys::LResult(0);
    }};
};

// Each test begins with a shown, active window and no servers. Tests add servers through
// ReadyServer, and those that need other stored settings replace the window first.
class MainWindowLock : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Window timers run only when a test steps them.
        clock = std::make_unique<sys::TestClock>(1000);
        MakeForm();
        form->resize(1200, 800);
        form->show();
        // Qt gives a widget the keyboard focus only inside the active window, and PressKey relies
        // on setFocus.
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The sessions hang in the window's explorer tree and are linked to the fake servers, so
        // the window goes before the servers, and the clock outlasts both.
        form.reset();
        servers.clear();
        clock.reset();
        MainWindowFixture::TearDown();
    }

    // A server node whose session is linked to its own fake server and counts as ready.
    TVuskClient* ReadyServer(std::int32_t id, std::uint16_t protocol = 146, bool loginRequired = false)
    {
        // The vector holds pointers, so this reference and those from ServerOf stay good when a
        // later call makes the vector grow.
        auto& server = *servers.emplace_back(std::make_unique<FakeServer>());
        TVuskClient* session = AddServerNode(id)->Session();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        session->ConnectTimeoutMs = 2000;
        session->RequestTimeoutMs = 500;
        session->AnswerWaitMs = 500;
        // The default of 146 gives a session that can check pincodes; tests pass 145 for a server
        // that cannot.
        session->ServerInfo.ProtocolVersion = protocol;
        session->ServerInfo.LoginRequired = loginRequired;
        session->ServerInfo.ServerName = QStringLiteral("Server %1").arg(id);
        EXPECT_TRUE(Connect(*session));
        session->Terminals->Valid = true;
        session->ParametersClient->ValuesReceived = true;
        return session;
    }
    // The session's user list owns the new user, so the returned pointer lasts as long as that
    // entry. With current false the user is only listed and the client keeps the user it had.
    static TScadaUserInfo* AddUser(TVuskClient* session, std::uint32_t id, const QString& name, bool current = true)
    {
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserID = id;
        user->UserName = name;
        user->FullName = name.toUpper();
        // The key differs from the user ID so that a test can tell which one was sent: user 7 gets
        // 0x107.
        user->SessionUserKey = 0x100 + id;
        user->Level = 50;
        user->MaxLevel = 50;
        TScadaUserInfo* raw = user.get();
        session->UsersClient->Sessions.push_back(std::move(user));
        if (current)
            session->Session = raw;
        return raw;
    }
    std::int32_t ActiveViewID() const
    {
        TViewQueryInfo query;
        // The view writes its answer into the local record through the pointer. This works because
        // the message is handled before the call returns.
        SendFormMessage(form->ActiveMdiChild(), sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0);
        return query.ViewID;
    }
    // A new window over settings that remember "ann" (the idle check needs them) and the values.
    void RemakeFormRemembering(std::optional<int> autoLockDisable)
    {
        // The values are written between the two windows, so the new one finds them when it is
        // made. Call this before ReadyServer, which puts its node into the tree of the window that
        // exists at that moment.
        form.reset();
        const QString key = ViewerKey("\\General\\Forms\\1");
        WriteValue(key, QStringLiteral("Username"), rtl::Variant(QStringLiteral("ann")));
        // nullopt leaves the value unwritten, which is a case of its own beside a stored 0 or 1.
        if (autoLockDisable)
            WriteValue(key, QStringLiteral("AutoLockDisable"), rtl::Variant(*autoLockDisable));
        MakeForm();
        form->show();
    }
    // The index counts the ReadyServer calls from zero and is not the node's ID: the server of
    // node 1 is usually index 0. An index out of range throws.
    FakeServer& ServerOf(std::size_t index) { return *servers.at(index); }
    void MakeCurrent(TVuskClient* session)
    {
        // Takes the window's own message route, with the session pointer as wParam; the window
        // passes the same message on to its views when it changes servers.
        form->Messages().SendMessage(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(session), 0);
    }
    // The remembered user with a stored login whose lock mark is as given.
    static void Remember(const QString& name, bool lockMark)
    {
        StoredUserName = name;
        // A failed ASSERT in a helper leaves only the helper; the calling test would go on.
        ASSERT_TRUE(StoredUserData->Encrypt(name, QStringLiteral("pw")));
        StoredUserData->SetStored(lockMark);
    }
    // The lock mark as stored in the registry; nullopt without a stored value.
    std::optional<bool> StoredLockMark() const
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
        // The key is opened without creating it, so asking leaves no trace. A missing value stays
        // distinct from a stored mark that is false.
        if (!registry.OpenKey(ViewerKey("\\General\\Forms\\1"), false) || !registry.ValueExists("UserData"))
            return std::nullopt;
        TCryptedValue value;
        value.Read(registry, QStringLiteral("UserData"));
        return value.IsStored();
    }
    void PressKey(QWidget* target, int key, const QString& text)
    {
        // The events are sent and not posted, so their effects are in place on return. The release
        // still goes to the same target, even if the press has moved the focus to the unlock
        // panel.
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }

    std::unique_ptr<sys::TestClock> clock;
    std::vector<std::unique_ptr<FakeServer>> servers;
};

// The OK button has two roles here: the first click stops the countdown and brings up the pincode
// fields, and later clicks submit them. Its text changes from 177 to 23 with the role.
TEST_F(MainWindowLock, TheCountdownLocksAfterFiveSecondsUnlessThePincodeIsChanged)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    MakeCurrent(session);
    form->mnuToggleLockClick();
    EXPECT_FALSE(form->panPrepLock->isHidden());
    EXPECT_TRUE(form->WindowTimerRunning(4));
    EXPECT_TRUE(form->btnPrepLockOk->isEnabled());
    EXPECT_EQ(form->btnPrepLockOk->text(), VuskCore->GetText(177));

    // Two seconds in: the bar is at 2000 / 49 + 10; the button switches to the pincode fields.
    form->PrepLockStart() = sys::GetTickCount() - 2000;
    form->TimerTick(4);
    // 2000 / 49 is 40 in whole numbers, and 40 + 10 gives 50.
    EXPECT_EQ(form->ProgressPrepLock->value(), 50);
    form->btnPrepLockOk->click();
    EXPECT_FALSE(form->WindowTimerRunning(4));
    EXPECT_TRUE(form->ProgressPrepLock->isHidden());
    EXPECT_FALSE(form->txtNewPincode->isHidden());
    EXPECT_EQ(form->btnPrepLockOk->text(), VuskCore->GetText(23));
    EXPECT_FALSE(form->Locked());

    // Three and five characters are refused without asking the server.
    for (const char* pincode : {"123", "12345"}) {
        form->txtNewPincode->setText(QString::fromLatin1(pincode));
        form->txtOldPincode->setText(QStringLiteral("secret"));
        form->btnPrepLockOk->click();
        EXPECT_EQ(form->labPrepLockMsg->text(), VuskCore->GetText(2421));
    }
    // That nothing was sent can only be told after giving a request time to arrive.
    PumpFor(30);
    EXPECT_TRUE(ServerOf(0).ReceivedWith('U', 56).empty());
    EXPECT_FALSE(form->Locked());

    // A short current code is the server's to judge: it is asked, and its refusal of the proof is
    // told as such.
    std::atomic<bool> accept = false;
    // The handler looks at the flag when a request comes in, so one handler serves first the
    // refusal and then the acceptance.
    ServerOf(0).On('U', 56, [&accept](FakeServer& s, const Frame& f) {
        s.Answer(f, accept ? Message('U', 8) : Refusal(EC_ACCESSDENIED));
    });
    form->txtNewPincode->setText(QStringLiteral("1234"));
    form->txtOldPincode->setText(QStringLiteral("12"));
    form->labPrepLockMsg->clear();
    form->btnPrepLockOk->click();
    EXPECT_EQ(ServerOf(0).ReceivedWith('U', 56).size(), 1u);
    EXPECT_EQ(form->labPrepLockMsg->text(), VuskCore->GetText(216));
    EXPECT_FALSE(form->Locked());

    accept = true;
    form->btnPrepLockOk->click();
    EXPECT_TRUE(form->Locked());
    EXPECT_TRUE(form->panPrepLock->isHidden());
    // The list of received frames keeps growing through the test: one refused request and one
    // accepted make two.
    EXPECT_EQ(ServerOf(0).ReceivedWith('U', 56).size(), 2u);
}

TEST_F(MainWindowLock, TheCountdownRunsOutWithoutAServerThatKeepsPincodes)
{
    form->mnuToggleLockClick();
    EXPECT_FALSE(form->btnPrepLockOk->isEnabled());
    // The five seconds are counted by the tick: the calendar set back an hour, as when summer time
    // ends, does not hold the lock back.
    const rtl::TDateTime hourBack = rtl::Now() - 1.0 / 24;
    rtl::SetClock([hourBack] { return hourBack; });
    // 4900 and 5100 ms lie on either side of the five seconds. The tick function compares the
    // start with the current tick, so moving the start back stands in for waiting.
    form->PrepLockStart() = sys::GetTickCount() - 4900;
    form->TimerTick(4);
    EXPECT_FALSE(form->Locked());
    form->PrepLockStart() = sys::GetTickCount() - 5100;
    form->TimerTick(4);
    // The replaced calendar clock is shared by the whole process, so it is handed back as soon as
    // the ticks that matter are over.
    rtl::SetClock({});
    EXPECT_TRUE(form->Locked());
    EXPECT_TRUE(form->panPrepLock->isHidden());
    EXPECT_FALSE(form->WindowTimerRunning(4));
    EXPECT_EQ(form->mnuLock->text(), VuskCore->GetText(162));
}

TEST_F(MainWindowLock, LockLabelsTakeASecondColumnFrom1052Pixels)
{
    form->PanelExplorer->setFixedWidth(153);
    // The two widths sit on either side of the threshold. Panels 0 and 2 show at both, while 1 and
    // 3 join them only at 1052.
    for (auto [width, twoColumns] : {std::pair{1051, false}, {1052, true}}) {
        SCOPED_TRACE(width);
        form->resize(width, 700);
        // A minimum size could keep the window at another width, and the checks below would then
        // say nothing about the threshold.
        ASSERT_EQ(form->width(), width);
        form->SetLocked(true, false);
        EXPECT_FALSE(form->panIsLocked[0]->isHidden());
        EXPECT_FALSE(form->panIsLocked[2]->isHidden());
        EXPECT_EQ(form->panIsLocked[1]->isHidden(), !twoColumns);
        EXPECT_EQ(form->panIsLocked[3]->isHidden(), !twoColumns);
        EXPECT_EQ(form->panIsLocked[0]->x(), 203);
        EXPECT_TRUE(form->PanelExplorer->isHidden());
        form->SetLocked(false, false);
        for (QWidget* panel : form->panIsLocked)
            EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(form->PanelExplorer->isHidden());
    }
}

// Locking hides the explorer; when it held the focus, the focus moving on brought the dashboard
// to the front before the lock reached it, and the dashboard asked for its explorer back.
TEST_F(MainWindowLock, TheExplorerStaysHiddenWhenAViewAsksForItWhileLocked)
{
    form->SetLocked(true, false);
    ASSERT_TRUE(form->PanelExplorer->isHidden());
    form->Messages().SendMessage(sys::WM_APP + 534, 1, 1);
    EXPECT_TRUE(form->PanelExplorer->isHidden());
    form->SetLocked(false, false);
    // Once unlocked, the same message hides the explorer with 0 and shows it with 1. That proves
    // the request works and that the lock alone held it back above.
    form->Messages().SendMessage(sys::WM_APP + 534, 1, 0);
    EXPECT_TRUE(form->PanelExplorer->isHidden());
    form->Messages().SendMessage(sys::WM_APP + 534, 1, 1);
    EXPECT_FALSE(form->PanelExplorer->isHidden());
}

TEST_F(MainWindowLock, UnlockingRestoresTheSidePanelAndTheFourthTabAndTellsTheDashboard)
{
    // The dashboard that showed with the window makes way for one that records.
    form->actWindowCloseAllExecute();
    // Views that close may be deleted by deferred delete events, which otherwise wait for an event
    // loop. Delivering them here clears the old dashboard away before the new one is added.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form->MdiChildren().isEmpty());
    auto* dashboard = new TLockQueryView(5);
    form->AddMdiChild(dashboard);
    dashboard->show();
    TVuskMenuBarItems& items = form->mnuBar->Items();
    // The new item lands at index 3, the fourth tab. Its tag is the view ID that the tab stands
    // for, and that view is expected in front after unlocking.
    items.Add()->Tag = 18;
    items.GetItem(3)->SetShowCloseButton(true);
    form->mnuBar->SetActiveItem(3);
    form->PanelConfig->setFixedWidth(205);
    form->PanelConfig->setEnabled(true);

    form->SetLocked(true, false);
    // The recording dashboard answers 5 to every query, so 5 means it is in front during the lock.
    // The 18 after unlocking must come from another view.
    EXPECT_EQ(ActiveViewID(), 5);
    EXPECT_EQ(form->SavedMenuBarItem(), 3);
    EXPECT_FALSE(items.GetItem(3)->ShowCloseButton());
    EXPECT_TRUE(form->ConfigPanelWasOpen());
    EXPECT_TRUE(form->WindowTimerRunning(2)); // sliding shut
    // Each tick moves the panel a step. The limit of 30 makes a panel that does not reach its end
    // fail the width check below instead of looping forever.
    for (int i = 0; i < 30 && form->WindowTimerRunning(2); ++i)
        form->TimerTick(2);
    EXPECT_EQ(form->PanelConfig->width(), 0);

    form->SetLocked(false, false);
    EXPECT_EQ(ActiveViewID(), 18);
    EXPECT_TRUE(items.GetItem(3)->ShowCloseButton());
    // Message 418 carries the new state in wParam, 1 for locked and 0 for unlocked, and in lParam
    // the view that comes to the front: 5 when locking, 18 when unlocking.
    const auto lockMessages = dashboard->Codes(sys::WM_APP + 418);
    ASSERT_EQ(lockMessages.size(), 2u);
    EXPECT_EQ(lockMessages[0], 1u);
    EXPECT_EQ(lockMessages[1], 0u);
    std::vector<sys::LParam> tags;
    for (const auto& m : dashboard->received)
        if (m.Message == sys::WM_APP + 418)
            tags.push_back(m.LParam);
    EXPECT_EQ(tags, (std::vector<sys::LParam>{5, 18}));
    EXPECT_TRUE(form->PanelConfig->isEnabled());
    for (int i = 0; i < 30 && form->WindowTimerRunning(2); ++i)
        form->TimerTick(2);
    // The width from before the lock comes back, not a default.
    EXPECT_EQ(form->PanelConfig->width(), 205);
}

TEST_F(MainWindowLock, TheLockMarkFollowsOnlyTheRememberedUser)
{
    Remember(QStringLiteral("ann"), false);
    struct Case {
        const char* current;
        bool persist;
        std::optional<bool> mark;
    };
    // The order of the cases counts, because a mark once written stays in the registry: both cases
    // that expect none come first. "Ann" matches the remembered "ann", so the names are compared
    // without regard to case.
    for (const Case& c : {Case{"bob", true, std::nullopt}, {"Ann", false, std::nullopt}, {"Ann", true, true}}) {
        SCOPED_TRACE(std::string(c.current) + (c.persist ? " persist" : ""));
        CurrentUserSettings.UserName = QString::fromLatin1(c.current);
        form->SetLocked(true, c.persist);
        EXPECT_EQ(StoredLockMark(), c.mark);
        // Unlocking without persist leaves the stored mark as it is, so each case is judged by its
        // lock alone.
        form->SetLocked(false, false);
    }
    form->SetLocked(true, true);
    // With persist, unlocking writes the mark as false; the value is not removed.
    form->SetLocked(false, true);
    EXPECT_EQ(StoredLockMark(), false);
}

// The key that wakes the panel goes no further, unless it is a digit: a pincode typed at once
// keeps its first digit. Nothing reaches the control that had the focus.
TEST_F(MainWindowLock, AKeyOnALockedWindowWakesTheUnlockPanelAndOnlyADigitStartsItsCode)
{
    struct Case {
        const char* name;
        Qt::Key key;
        const char* text;
        const char* code;
    };
    for (const Case& c : {Case{"space", Qt::Key_Space, " ", ""}, {"letter", Qt::Key_X, "x", ""},
                          {"shift", Qt::Key_Shift, "", ""}, {"digit", Qt::Key_0, "0", "0"}}) {
        SCOPED_TRACE(c.name);
        form->SetLocked(true, false);
        // The panel is put away by hand, so that its showing again can only come from the key.
        form->panUnlock->hide();
        const QString searchText = form->edtTreeSearch->text();
        // The key is aimed at the search box, which stands for the control that had the focus. Its
        // text must not change, even for the digit that ends up in the code field.
        PressKey(form->edtTreeSearch, c.key, QString::fromLatin1(c.text));
        EXPECT_FALSE(form->panUnlock->isHidden());
        EXPECT_EQ(form->edtTreeSearch->text(), searchText);
        EXPECT_EQ(form->txtUnlockPassword->text(), QString::fromLatin1(c.code));
        form->SetLocked(false, false);
    }
    // No server can check a code: the window stays locked and says so; the panel then takes keys.
    form->SetLocked(true, false);
    PressKey(form->edtTreeSearch, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(form->Locked());
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(206));
    // With the panel open the code field is an ordinary edit, so the letter that was dropped a
    // moment ago is now taken.
    PressKey(form->txtUnlockPassword, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(form->txtUnlockPassword->text(), QStringLiteral("a"));
}

// "0000" typed at once on the locked page: the first digit wakes the panel and counts.
TEST_F(MainWindowLock, APincodeTypedAtOnceOnTheLockedPageUnlocks)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    MakeCurrent(session);
    CurrentUserSettings.UserName = QStringLiteral("ann");
    FakeServer& server = ServerOf(0);
    server.On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('U', 8)); });
    form->SetLocked(true, false);
    PressKey(form->edtTreeSearch, Qt::Key_0, QStringLiteral("0"));
    // The first digit went to the page and these three go to the code field. The fourth one
    // completes the code and sends it without Enter; a single request shows that the shorter codes
    // before it were not sent.
    for (int i = 0; i < 3; ++i)
        PressKey(form->txtUnlockPassword, Qt::Key_0, QStringLiteral("0"));
    EXPECT_FALSE(form->Locked()) << "the unlock by 0000 typed at once";
    ASSERT_EQ(server.ReceivedWith('U', 52).size(), 1u);
}

TEST_F(MainWindowLock, TheUnlockSessionIsTheFirstServerWithTheUserByExactName)
{
    TVuskClient* first = ReadyServer(1);
    TVuskClient* second = ReadyServer(2);
    TVuskClient* old = ReadyServer(3, 145);
    AddUser(second, 7, QStringLiteral("ann"));
    AddUser(old, 9, QStringLiteral("bob"));
    EXPECT_EQ(form->FindSessionOfUser(QStringLiteral("ann")), second);
    // The search does more than return a session: it also keeps the ID of the user it found and
    // puts the full name on the panel.
    EXPECT_EQ(form->UnlockEntryID(), 7);
    EXPECT_EQ(form->labUnlockFullname->text(), QStringLiteral("ANN"));
    // "First" follows the order of the server nodes and not the order of logging on: ann came to
    // this server last, yet it is now chosen over the second one.
    AddUser(first, 4, QStringLiteral("ann"));
    EXPECT_EQ(form->FindSessionOfUser(QStringLiteral("ann")), first);
    EXPECT_EQ(form->FindSessionOfUser(QStringLiteral("Ann")), nullptr);
    EXPECT_EQ(form->FindSessionOfUser(QStringLiteral("bob")), nullptr); // no pincodes on 145
    EXPECT_EQ(form->FindSessionOfUser(QString()), nullptr);
}

TEST_F(MainWindowLock, AnUnlockIsCheckedByTheServerAndRefusedWithItsText)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    MakeCurrent(session);
    CurrentUserSettings.UserName = QStringLiteral("ann");
    Remember(QStringLiteral("ann"), false);
    form->SetLocked(true, true);
    form->ShowUnlockPanel(QStringLiteral("ann"));
    EXPECT_FALSE(form->panUnlock->isHidden());
    EXPECT_EQ(form->UnlockSession(), session);
    // The panel opened for a name shows that name as given, whereas a bare FindSessionOfUser puts
    // the full name, "ANN", in the same label.
    EXPECT_EQ(form->labUnlockFullname->text(), QStringLiteral("ann"));
    EXPECT_EQ(form->labUnlockTitle->toolTip(), VuskCore->GetText(15203) + QStringLiteral(" Server 1"));

    FakeServer& server = ServerOf(0);
    server.On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Refusal(EC_ACCOUNTISLOCKED)); });
    form->UnlockWithCode(QStringLiteral("1234"), true);
    EXPECT_TRUE(form->Locked());
    EXPECT_FALSE(form->panUnlock->isHidden());
    EXPECT_EQ(form->labByPassword->text(), session->GetFailureText(EC_ACCOUNTISLOCKED));
    ASSERT_EQ(server.ReceivedWith('U', 52).size(), 1u);
    // The request identifies the user by the session key, 0x100 + 7, and not by the user ID.
    EXPECT_EQ(WordAt(server.ReceivedWith('U', 52).at(0).payload, 6), 0x107u);

    // A second handler for the same command takes the place of the refusing one.
    server.On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('U', 8)); });
    form->UnlockWithCode(QStringLiteral("secret"), false);
    EXPECT_FALSE(form->Locked());
    EXPECT_TRUE(form->panUnlock->isHidden());
    // Locking with persist had set the mark to true, and the accepted code clears it.
    EXPECT_EQ(StoredLockMark(), false);
}

// "Afmelden" on a locked station is the operator's own: it asks the pincode first and logs off
// only once the server took it.
TEST_F(MainWindowLock, ALogOffOnALockedStationWaitsForThePincode)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    MakeCurrent(session);
    CurrentUserSettings.UserName = QStringLiteral("ann");
    struct LogOffs {
        std::vector<QString> names;
        // A plain static function, as the subscription takes a function and a data pointer. The
        // name arrives as the address of a string and is copied, so the list does not depend on
        // the sender's string.
        static void Record(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t name)
        {
            if (code == TVuskClient::UserLoggedOffCode)
                static_cast<LogOffs*>(data)->names.push_back(*reinterpret_cast<const QString*>(name));
        }
    } logOffs;
    SubscribeEvent(TVuskClient::ApplicationChannel, &LogOffs::Record, &logOffs);
    form->SetLocked(true, true);
    form->LogOffCommand();
    EXPECT_TRUE(form->Locked());
    EXPECT_FALSE(form->panUnlock->isHidden());
    EXPECT_EQ(form->labUnlockFullname->text(), QStringLiteral("ann"));
    EXPECT_TRUE(logOffs.names.empty()) << "nobody is logged off before the pincode";

    FakeServer& server = ServerOf(0);
    server.On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('U', 8)); });
    // The request to log off is kept while the panel waits. The accepted code both unlocks the
    // window and carries out the log-off.
    form->UnlockWithCode(QStringLiteral("1234"), true);
    EXPECT_EQ(logOffs.names, std::vector<QString>{QStringLiteral("ann")}) << "the pincode taken, ann is logged off";
    // The subscription holds the address of a local object, so it has to end before the test
    // returns.
    UnsubscribeEvents(&logOffs);
}

TEST_F(MainWindowLock, AnotherKnownUserUnlocksAndWithoutAnyTheWindowWaitsForOne)
{
    // Bob becomes known through his settings alone; he has no session yet, so the panel finds
    // nobody who could unlock.
    AddUserSettings(QStringLiteral("bob"), QStringLiteral("Bob"));
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("ann"));
    EXPECT_TRUE(form->Locked());
    EXPECT_FALSE(form->panUnlock->isHidden());
    EXPECT_EQ(form->UnlockSession(), nullptr);
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(206));

    // A code typed before any session can check it is not taken.
    form->UnlockWithCode(QStringLiteral("1234"), true);
    EXPECT_TRUE(form->Locked());
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(206));

    // Once a known user's session is ready the next code is checked there, for that user.
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 8, QStringLiteral("bob"));
    ServerOf(0).On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('U', 8)); });
    // The session is looked for again with each code. So bob's server, which came after the panel
    // was opened, is found without opening the panel again.
    form->UnlockWithCode(QStringLiteral("1234"), true);
    EXPECT_EQ(ServerOf(0).ReceivedWith('U', 52).size(), 1u);
    EXPECT_FALSE(form->Locked());
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("bob"));

    form->SetLocked(true, false);
    // Ann is asked for, but no session has her, so the panel falls back to bob, the known user
    // whose session is ready.
    form->ShowUnlockPanel(QStringLiteral("ann"));
    EXPECT_EQ(form->UnlockSession(), session);
    EXPECT_EQ(form->UnlockUserName(), QStringLiteral("bob"));
    EXPECT_EQ(form->labUnlockFullname->text(), QStringLiteral("bob"));
}

TEST_F(MainWindowLock, AnUnlockOnAnotherServerMakesItCurrentAndVerifiesTheOthers)
{
    TVuskClient* unlocking = ReadyServer(1);
    TVuskClient* current = ReadyServer(2);
    TVuskClient* old = ReadyServer(3, 145, true);
    // Bob is on all three servers. On the current one he is only listed, as carl is its user, and
    // the third server's protocol cannot check a code. The search takes node 1, which is not the
    // current server.
    AddUser(current, 3, QStringLiteral("carl"));
    AddUser(unlocking, 8, QStringLiteral("bob"));
    AddUser(current, 9, QStringLiteral("bob"), false);
    AddUser(old, 5, QStringLiteral("bob"));
    MakeCurrent(current);
    old->Online = true;
    CurrentUserSettings.UserName = QStringLiteral("carl");
    // The accepting answer carries 32 more bytes, the credential that the window should hand on to
    // the other server.
    QByteArray withToken = Message('U', 8) + QByteArray(32, 'k');
    ServerOf(0).On('U', 52, [withToken](FakeServer& s, const Frame& f) { s.Answer(f, withToken); });
    ServerOf(1).On('U', 52, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('U', 8)); });

    AddUserSettings(QStringLiteral("bob"), QStringLiteral("Bob"));
    TRecordingView* view = AddView();
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("bob"));
    ASSERT_EQ(form->UnlockSession(), unlocking);
    form->UnlockWithCode(QStringLiteral("1234"), true);
    EXPECT_FALSE(form->Locked());
    // The unlocking server was made current; the user in charge is bob.
    ASSERT_FALSE(view->received.empty());
    EXPECT_TRUE(std::any_of(view->received.begin(), view->received.end(), [unlocking](const auto& m) {
        return m.Message == sys::WM_APP + 410 && m.WParam == reinterpret_cast<sys::WParam>(unlocking);
    }));
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("bob"));
    // The third server requires a login but cannot verify the new user, so the unlock takes it
    // offline.
    EXPECT_FALSE(old->Online.load());
    // The other server verified bob with the credential of the unlock.
    ASSERT_EQ(ServerOf(1).ReceivedWith('U', 52).size(), 1u);
    TKPTObject sent;
    sent.LoadFromBytes(ServerOf(1).ReceivedWith('U', 52).at(0).stream);
    std::uint8_t token[32] = {};
    ASSERT_TRUE(sent.GetChildData(15, token, 32));
    // The buffer began as zeros, so a 'k' in its last place shows that the token came through to
    // its full length.
    EXPECT_EQ(token[31], 'k');
}

TEST_F(MainWindowLock, TheIdleCheckLocksAfterTheUsersMinutes)
{
    RemakeFormRemembering(0);
    ASSERT_TRUE(form->AutoLockAllowed());
    TVuskClient* session = ReadyServer(1);
    TScadaUserInfo* user = AddUser(session, 7, QStringLiteral("ann"));
    user->OptionByte2 = 1; // auto lock
    CurrentUserSettings.UserName = QStringLiteral("ann");
    std::uint32_t idle = 0;
    // Replaces the window's source of idle time. The lambda reads the local variable at each call,
    // so a test sets the time by assigning to it.
    form->IdleMilliseconds = [&idle] { return idle; };
    struct Case {
        std::uint32_t minutes, idle;
        bool locks;
    };
    // Zero minutes switches the lock off even at the longest idle time. Five minutes are 5 * 60 *
    // 1000 = 300000 ms, and only more than that locks. The locking case comes last because the
    // window stays locked after it.
    for (const Case& c : {Case{0, 0xFFFFFFFF, false}, {5, 300000, false}, {5, 300001, true}}) {
        SCOPED_TRACE(c.idle);
        user->MinuteSetting = c.minutes;
        idle = c.idle;
        form->IdleLockCheck(0, 0, 0);
        EXPECT_EQ(form->Locked(), c.locks);
        // The check picks the unlock session even when it does not lock.
        EXPECT_EQ(form->UnlockSession(), session);
    }
}

TEST_F(MainWindowLock, ALockedAdministratorIsLoggedOffAfterAnHourModalDialogsFirst)
{
    RemakeFormRemembering(std::nullopt);
    TVuskClient* session = ReadyServer(1);
    TScadaUserInfo* user = AddUser(session, 7, QStringLiteral("ann"));
    user->OptionByte2 = 1;
    user->AccountFlags = 1;
    user->MinuteSetting = 5;
    CurrentUserSettings.UserName = QStringLiteral("ann");
    // The window is locked already, so the check is past the question of locking and weighs only
    // the hour.
    form->SetLocked(true, false);
    std::uint32_t idle = 0;
    form->IdleMilliseconds = [&idle] { return idle; };
    // The check runs while a modal host dialog is open; it cancels it only after the hour.
    auto runInDialog = [this](std::uint32_t& setIdle, std::uint32_t value) {
        QDialog dialog(form.get());
        dialog.setObjectName(QStringLiteral("frmModal"));
        // The timer fires once exec has started its loop, so the check meets a dialog that is
        // really open.
        QTimer::singleShot(0, &dialog, [&] {
            setIdle = value;
            form->IdleLockCheck(0, 0, 0);
            // A dialog the check has cancelled is left alone, as done(7) would overwrite its
            // result. So 7 means the check spared it, and Rejected means it was cancelled.
            if (dialog.isVisible())
                dialog.done(7);
        });
        return dialog.exec();
    };
    // An hour is 60 * 60 * 1000 = 3600000 ms. Exactly that leaves the dialog open, and one more
    // cancels it.
    EXPECT_EQ(runInDialog(idle, 3600000), 7);
    EXPECT_EQ(runInDialog(idle, 3600001), QDialog::Rejected);
}

TEST_F(MainWindowLock, TheIdleCheckDoesNothingWhenAutoLockIsDisabled)
{
    RemakeFormRemembering(1);
    TVuskClient* session = ReadyServer(1);
    TScadaUserInfo* user = AddUser(session, 7, QStringLiteral("ann"));
    user->OptionByte2 = 1;
    user->MinuteSetting = 1;
    CurrentUserSettings.UserName = QStringLiteral("ann");
    form->IdleMilliseconds = [] { return 0xFFFFFFFFu; };
    form->IdleLockCheck(0, 0, 0);
    EXPECT_FALSE(form->Locked());
    // The check stops before it looks for a session, unlike the enabled check, which finds one
    // even without locking.
    EXPECT_EQ(form->UnlockSession(), nullptr);
}

TEST_F(MainWindowLock, TheUnlockSessionIsForgottenWhenItIsDestroyed)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    form->ShowUnlockPanel(QStringLiteral("ann"));
    ASSERT_EQ(form->UnlockSession(), session);
    // Only the notification is sent and the session itself still exists, so it is the event that
    // makes the window drop its pointer.
    NotifyEvent(1, 2, 4, 0);
    EXPECT_EQ(form->UnlockSession(), nullptr);
}

TEST_F(MainWindowLock, TheOneLineMenuMergesTheViewsMenuByGroup)
{
    auto* help = form->TntMainMenu1->addAction(QStringLiteral("Help"));
    // The group numbers set the order of the merged line: the view's items with 8 go behind the
    // window's own and before Help with 99.
    help->setProperty("GroupIndex", 99);
    auto* view = AddView();
    auto* childMenu = new QMenu(view);
    // The view's menu is not handed to the form; it is a child of the view under this name.
    childMenu->setObjectName(QStringLiteral("MainMenu"));
    QAction* first = childMenu->addAction(QStringLiteral("Edit"));
    QAction* second = childMenu->addAction(QStringLiteral("Tools"));
    QAction* hidden = childMenu->addAction(QStringLiteral("Hidden"));
    for (QAction* item : {first, second, hidden})
        item->setProperty("GroupIndex", 8);
    hidden->setVisible(false);
    // The MDI area activates subwindows, not the views inside them, so the one that wraps the view
    // has to be found first.
    for (QMdiSubWindow* window : form->MdiArea->subWindowList())
        if (window->widget() == view)
            form->MdiArea->setActiveSubWindow(window);

    form->UpdateSimpleMenu();
    QList<QAction*> shown;
    // The entries are read until the first index that has no item.
    for (int i = 0; QAction* item = SimpleMenuEntryItem(*form->VuskSimpleMenu1, i); ++i)
        shown << item;
    QList<QAction*> expected;
    for (QAction* item : form->TntMainMenu1->actions())
        if (item->isVisible() && item != help)
            expected << item;
    expected << first << second << help;
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(form->mnuUser->menuAction()->isVisible()); // no session user
}

TEST_F(MainWindowLock, UserLevelsAreNamedByTensUpTo50)
{
    // The text is 124 plus the tens of the level: 9 gives 124, 10 gives 125 and 49 gives 128. 50
    // is the last level with a name; above it, and below zero, the answer is 0.
    for (auto [level, textId] : {std::pair{0, 124}, {9, 124}, {10, 125}, {49, 128}, {50, 129}, {55, 0}, {-1, 0}})
        EXPECT_EQ(UserLevelTextID(level), textId) << level;
    form->RefreshUserDisplay(false);
    TVuskStatusBarPanel* panel = form->VuskStatusBar1->Panels().GetItem(3);
    // Without a session user the display falls back to level 0 and a dash for the name.
    EXPECT_EQ(panel->TextID, 124);
    EXPECT_EQ(panel->Caption(), VuskCore->GetText(124));
    EXPECT_EQ(form->lblUsername->text(), QStringLiteral("-"));
}

TEST_F(MainWindowLock, AUserChangeAppliesTheTreeWidthAndShowsTheUser)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"), false);
    MakeCurrent(session);
    // A stored width below 64 is replaced by 153, while 64 itself is applied as it stands.
    for (auto [stored, applied] : {std::pair{63, 153}, {64, 64}}) {
        CurrentUserSettings.TreeWidth = stored;
        form->ApplyUserChange(QStringLiteral("ann"));
        EXPECT_EQ(form->PanelExplorer->width(), applied);
    }
    // The user was only listed, not current; applying the change looked the name up and made that
    // entry the session's user.
    EXPECT_EQ(session->Session, session->UsersClient->Sessions.front().get());
    EXPECT_EQ(form->lblUsername->text(), QStringLiteral("ANN"));
    EXPECT_TRUE(form->mnuUser->menuAction()->isVisible());
}

TEST_F(MainWindowLock, OnlySiteHidesTheOtherSitesForTheNamelessUserOnly)
{
    // The spaces and the tab around the name, and its different case, must not keep it from
    // matching "SITE B".
    WriteXml("<Server><OnlySite>  Site B \t</OnlySite></Server>");
    TVuskClient* session = ReadyServer(1);
    TScadaUserInfo* user = AddUser(session, 0, QString());
    MakeCurrent(session);
    TNodeServer* node = static_cast<TNodeServer*>(form->ExplorerTree()->Root()->Children->GetNode(0));
    std::vector<TBaseNode*> sites;
    for (const char* caption : {"site a", "SITE B", "Site C"}) {
        auto* site = new TBaseNode(node);
        site->Kind = 8;
        site->Caption = QString::fromLatin1(caption);
        form->ExplorerTree()->AddNode(node->Children.get(), site);
        sites.push_back(site);
    }
    struct Case {
        std::uint32_t userID;
        bool loginRequired;
        bool othersVisible;
    };
    // The filter holds only for user ID 0 on a server that needs no login, and each later case
    // changes one of the two. They also show that sites hidden by the first case come back.
    for (const Case& c : {Case{0, false, false}, {5, false, true}, {0, true, true}}) {
        user->UserID = c.userID;
        session->ServerInfo.LoginRequired = c.loginRequired;
        form->ApplyOnlySite(node);
        EXPECT_EQ(sites[0]->IsVisible(), c.othersVisible);
        EXPECT_TRUE(sites[1]->IsVisible());
        EXPECT_EQ(sites[2]->IsVisible(), c.othersVisible);
    }
}

TEST_F(MainWindowLock, TheRememberedUserReplacedWhileLoggedInFindsTheWindowLocked)
{
    TVuskClient* session = ReadyServer(1);
    AddUser(session, 7, QStringLiteral("ann"));
    AddUser(session, 8, QStringLiteral("bob"), false);
    MakeCurrent(session);
    // The remembered "Ann" differs in case from the session's "ann" and still counts as the same
    // user.
    Remember(QStringLiteral("Ann"), false);
    form->ApplyUserChange(QStringLiteral("bob"));
    // Replacing the remembered user stores the lock mark but leaves the window open for bob; the
    // lock comes only when ann returns below.
    EXPECT_EQ(StoredLockMark(), true);
    EXPECT_FALSE(form->Locked());

    CurrentUserSettings.UserName = QStringLiteral("ann");
    form->ApplyUserChange(QStringLiteral("ann"));
    EXPECT_TRUE(form->Locked());
}

TEST_F(MainWindowLock, LocationEditsStoreValuesInRangeForLevel20)
{
    TVuskClient* session = ReadyServer(1);
    TScadaUserInfo* user = AddUser(session, 7, QStringLiteral("ann"));
    MakeCurrent(session);
    int announced = 0;
    SubscribeEvent(1, [](void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t) {
        if (code == 4)
            ++*static_cast<int*>(data);
    }, &announced, "test");
    struct Case {
        QLineEdit* edit;
        const char* text;
        int key;
        double latitude, longitude;
        const char* shown;
    };
    const double latitude = session->Latitude;
    const double longitude = session->Longitude;
    // The cases build on each other. Return and Tab both store a value in range, the limits 90 and
    // -180 included; one out of range is dropped and the edit shows the stored value again. Escape
    // stores nothing and leaves the typed text.
    for (const Case& c : {Case{form->editLatitude1, "90", Qt::Key_Return, 90, longitude, "90"},
                          {form->editLatitude1, "90.0001", Qt::Key_Tab, 90, longitude, "90"},
                          {form->editLongitude1, "-180", Qt::Key_Tab, 90, -180, "-180"},
                          {form->editLongitude1, "-180.5", Qt::Key_Return, 90, -180, "-180"},
                          {form->editLongitude1, "12", Qt::Key_Escape, 90, -180, "12"}}) {
        SCOPED_TRACE(c.text);
        c.edit->setText(QString::fromLatin1(c.text));
        if (c.edit == form->editLatitude1)
            form->editLatitude1KeyUp(c.key);
        else
            form->editLongitude1KeyUp(c.key);
        EXPECT_EQ(session->Latitude, c.latitude);
        EXPECT_EQ(session->Longitude, c.longitude);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown));
    }
    // One announcement for each value stored, 90 and -180; the refused and the escaped edits are
    // silent.
    EXPECT_EQ(announced, 2);

    // Level 10: the edits are disabled and a key that reaches one stores nothing.
    user->Level = 10;
    user->MaxLevel = 10;
    form->RefreshUserDisplay(false);
    EXPECT_FALSE(form->editLatitude1->isEnabled());
    form->editLatitude1->setText(QStringLiteral("45"));
    // The handler is called directly, past the disabled edit, so it has to check the level itself.
    // It keeps the stored 90 and puts it back in place of the 45.
    form->editLatitude1Exit();
    EXPECT_EQ(session->Latitude, 90);
    EXPECT_EQ(form->editLatitude1->text(), QStringLiteral("90"));
    (void)latitude;
}

} // namespace
