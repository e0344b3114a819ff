/*
 * Drives the main window's operator menus and checks both what they offer and what choosing an
 * entry does. The tests cover the log-in pop-up, logging off, the list of logged-in users, the
 * user level and management mode. Most use sessions made ready in memory; where a frame or the
 * closing of a link must be seen, a fake server is connected instead. Menu handlers and timer
 * ticks are mostly called directly, so a test sets the active connection, the current settings and
 * the prompt answerer before the call that reads them.
 */
#include "OperatorMenuFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/StationPasswords.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "controls/VuskStatusBar.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/TestClock.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMessageBox>

namespace {

using OperatorMenus = OperatorMenuFixture;

// At file scope because the event callback is a plain function and cannot capture; a test that
// uses it clears it first.
std::vector<std::int32_t> LevelCodes;

void RecordLevelChange(void*, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t)
{
    // Other codes on the channel are ignored, so the size of LevelCodes counts the code 2 events
    // alone.
    if (code == 2)
        LevelCodes.push_back(code);
}

QStringList EnabledLevels(TfrmMain& form)
{
    QStringList levels;
    // The result follows the order of the items, so a comparison with a list such as 0, 10, 20
    // checks the order as well as the choice.
    for (QAction* item : form.mnuUserLevelItems)
        if (item->isEnabled())
            levels << item->property("GroupIndex").toString();
    return levels;
}

// ---- log-in pop-up ----

TEST_F(OperatorMenus, TheFixedItemsFollowTheSituation)
{
    // One window goes through the situations in turn: no connection, a server without levels, a
    // current operator with a stored password, locked, and keypad up. Each step builds on the
    // state before it, and the pop-up is hidden in between so that the next visibility check
    // speaks of the new opening.
    TfrmMain& f = *form;
    f.lblUsernameClick();
    EXPECT_TRUE(f.PopupMenuLogin->isVisible());
    EXPECT_FALSE(f.mnuLoginAs->isEnabled());
    EXPECT_FALSE(f.mnuUserSettings->isEnabled());
    EXPECT_FALSE(f.mnuLock->isEnabled());
    EXPECT_FALSE(f.mnuLogoff2->isEnabled()); // nobody's settings are current
    EXPECT_FALSE(f.mnuForgetPassword->isVisible());
    f.PopupMenuLogin->hide();

    TVuskClient& old = ReadyServer(1, 143);
    Activate(old);
    f.lblUsernameClick();
    EXPECT_FALSE(f.mnuLoginAs->isEnabled()) << "protocol 143 manages no levels";
    EXPECT_FALSE(f.mnuUserSettings->isEnabled());
    f.PopupMenuLogin->hide();

    TVuskClient& session = ReadyServer(2, 146);
    session.Session = AddOperator(session, 5, "anna", "Anna");
    Activate(session);
    BecomeCurrent("anna");
    // Stored before the pop-up opens, because the forget-password entry is expected to show with a
    // stored password; it was hidden in the first step, without one.
    ASSERT_TRUE(StoredUserData->Encrypt("anna", "geheim"));
    f.lblUsernameClick();
    EXPECT_TRUE(f.mnuLoginAs->isEnabled());
    EXPECT_TRUE(f.mnuUserSettings->isEnabled());
    EXPECT_TRUE(f.mnuLock->isEnabled()) << "the current operator's session was found";
    EXPECT_TRUE(f.mnuLogoff2->isEnabled());
    EXPECT_TRUE(f.mnuForgetPassword->isVisible());
    f.PopupMenuLogin->hide();

    // Showing the panel is enough to count as locked for the pop-up; SetLocked is not called here.
    f.panIsLocked[0]->show();
    f.lblUsernameClick();
    EXPECT_FALSE(f.mnuUserSettings->isEnabled()) << "no account settings while locked";
    f.PopupMenuLogin->hide();

    f.panUnlock->show();
    f.lblUsernameClick();
    EXPECT_FALSE(f.PopupMenuLogin->isVisible()) << "the keypad is up";
}

TEST_F(OperatorMenus, OtherOperatorsAreListedOnceNeverTheCurrentOrANamelessOne)
{
    // Five entries exist, but one extra item is expected. Anna is current, carl has no display
    // name, dora is the hidden first entry of the second server, and bert stands on both servers
    // with the same id 7, so he is listed once.
    TVuskClient& first = ReadyServer(1, 146);
    first.Session = AddOperator(first, 5, "anna", "Anna");
    AddOperator(first, 7, "bert", "Bert & Co", 1);
    AddOperator(first, 8, "carl", ""); // no display name
    TVuskClient& second = ReadyServer(2, 146);
    AddOperator(second, 9, "dora", "Dora"); // hidden first entry
    second.UsersClient->FirstSessionHidden = -1;
    second.Session = AddOperator(second, 7, "bert", "Bert & Co", 1);
    Activate(first);
    BecomeCurrent("anna");

    form->show();
    form->lblUsernameClick();
    const QList<QAction*> items = form->PopupMenuLogin->actions();
    // Five fixed actions come first, hidden ones included, so index 5 is the first listed
    // operator. Asserted, because the lines below index the list.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[5]->text(), "Bert & Co");
    // Bert was added with id 7 and account flags 1, which gives -7; an unflagged entry keeps its
    // positive id.
    EXPECT_EQ(items[5]->property("Tag").toInt(), -7) << "flagged entries are marked negative";
    EXPECT_EQ(items[5]->toolTip(), "bert");

    // Opening again replaces the entries.
    form->PopupMenuLogin->hide();
    form->lblUsernameClick();
    EXPECT_EQ(form->PopupMenuLogin->actions().size(), 6);

    const QImage picture = form->PopupMenuLogin->grab().toImage();
    if (const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES"); !pictures.isEmpty())
        picture.save(pictures + "/login-popup.png");
    const QRect entry = form->PopupMenuLogin->actionGeometry(items[5]);
    const QColor menu = picture.pixelColor(entry.left() + 1, entry.top() + 1);
    // Looks along one row, 10 pixels below the entry's top, from 2 to 17 pixels after its left
    // edge. A single pixel that differs from the background sampled at the corner is enough.
    bool glyph = false;
    for (int x = entry.left() + 2; x < entry.left() + 18; ++x)
        glyph = glyph || picture.pixelColor(x, entry.top() + 10) != menu;
    EXPECT_TRUE(glyph) << "the person glyph is drawn before the name";
    form->PopupMenuLogin->hide();
}

TEST_F(OperatorMenus, TheRightEndOfAnEntryLogsOffAndTheRestAsksForTheCode)
{
    TVuskClient& session = ReadyServer(1, 146);
    session.Session = AddOperator(session, 5, "anna", "Anna");
    TVuskClient& other = ReadyServer(2, 146);
    other.Session = AddOperator(other, 7, "bert", "Bert");
    Activate(session);
    BecomeCurrent("anna");
    TRecordingView* view = AddView();
    form->show();
    form->lblUsernameClick();
    // value(5) gives null when the list is shorter, which the assertion then reports instead of
    // reading past the end.
    QAction* bert = form->PopupMenuLogin->actions().value(5);
    ASSERT_NE(bert, nullptr);
    const QRect entry = form->PopupMenuLogin->actionGeometry(bert);
    // left + width is one past QRect::right(). With an entry at 0 of width 200 the end is 200, so
    // the two cursor positions below are 172 and 174.
    const QPoint rightEnd = form->PopupMenuLogin->mapToGlobal(QPoint(entry.left() + entry.width(), entry.center().y()));

    view->received.clear(); // what the view heard on becoming active
    // The handler gets only the action, so the place of the click comes from the global cursor,
    // which must be set before each call. The pair of 28 and 26 pixels brackets the edge of the
    // log-off zone.
    QCursor::setPos(rightEnd - QPoint(28, 0));
    form->mnuLogoff2OtherUserClick(bert);
    EXPECT_TRUE(view->Codes(sys::WM_APP + 402).empty()) << "28 pixels from the end is not the log-off zone";
    EXPECT_TRUE(other.Session) << "bert is still logged in";
    EXPECT_FALSE(form->panUnlock->isHidden()) << "the keypad asks for bert's code";

    QCursor::setPos(rightEnd - QPoint(26, 0));
    form->mnuLogoff2OtherUserClick(bert);
    // The view hears of the log-off through message WM_APP + 402 with code 53. Exactly one is
    // expected, since the click outside the zone sent none.
    ASSERT_EQ(view->Codes(sys::WM_APP + 402), std::vector<unsigned>{53});
    EXPECT_EQ(other.Session, nullptr) << "bert's entry left the station list";
    EXPECT_EQ(session.Session->UserName, "anna");
    form->PopupMenuLogin->hide();
}

TEST_F(OperatorMenus, ARightClickOnTheLabelOpensThePopup)
{
    form->show();
    // The event is sent straight to the label, with the global position worked out from the same
    // local point, so no real mouse is needed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), form->lblUsername->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(form->lblUsername, &click);
    EXPECT_TRUE(form->PopupMenuLogin->isVisible());
    form->PopupMenuLogin->hide();
}

// ---- log-off ----

TEST_F(OperatorMenus, ARemainingOperatorKeepsTheStationLocked)
{
    TVuskClient& session = ReadyServer(1, 141);
    session.Session = AddOperator(session, 5, "anna", "Anna");
    AddOperator(session, 7, "bert", "Bert");
    // Bert's settings are made first and anna's last, which leaves anna current with bert's still
    // stored. Logging anna off can then fall back on bert.
    BecomeCurrent("bert");
    BecomeCurrent("anna");
    Activate(session);
    TRecordingView* view = AddView();

    form->mnuLogoff2Click();
    EXPECT_EQ(view->Codes(sys::WM_APP + 402), std::vector<unsigned>{53});
    EXPECT_EQ(FindUserSettings("anna"), nullptr);
    EXPECT_EQ(CurrentUserSettings.UserName, "bert");
    EXPECT_TRUE(form->Locked()) << "bert unlocks with his own code";
    // Either flag will do: the session has no real link, and the point is that a remaining
    // operator keeps the connection from being given up.
    EXPECT_TRUE(session.Online || session.LinkUp.load());
}

TEST_F(OperatorMenus, WithoutServersTheLogOffUnlocksAtOnce)
{
    BecomeCurrent("anna");
    // Locked first, so that the unlocked state below is the work of the log-off and not the
    // starting state.
    form->SetLocked(true, false);
    form->mnuLogoff2Click();
    EXPECT_FALSE(form->Locked());
    EXPECT_EQ(FindUserSettings("anna"), nullptr);
}

TEST_F(OperatorMenus, OnlyTheAnonymousEntryLeftTakesTheConnectionOffline)
{
    fake::FakeServer server;
    // A real link is used here because the proof is the server seeing it close, which a session
    // made ready in memory cannot show.
    TVuskClient& session = ConnectedServer(1, server);
    // 0 leaves the first entry unhidden, unlike the -1 used in other tests, so the anonymous entry
    // is really in view and still does not keep the connection.
    session.UsersClient->FirstSessionHidden = 0;
    AddOperator(session, 0, "", "");
    session.Session = AddOperator(session, 5, "anna", "Anna");
    BecomeCurrent("anna");
    Activate(session);
    form->SetLocked(true, false);

    form->mnuLogoff2Click();
    EXPECT_TRUE(server.WaitForLinkClosed(4000)) << "nobody is left on that connection";
    EXPECT_FALSE(form->Locked());
}

// ---- logged-in users ----

TEST_F(OperatorMenus, TheLoggedInUsersMenuListsStationAndServerSessions)
{
    TVuskClient& session = ReadyServer(1, 141);
    AddOperator(session, 0, "", "");
    session.Session = AddOperator(session, 5, "anna", "Anna");
    AddOperator(session, 7, "bert", "Bert", 1);
    session.UsersClient->FirstSessionHidden = -1;
    TUsersList& users = *session.Tables->Users;
    users.Local = true;
    // NextLocalID is set before each AddRecord, so the records get the ids 5 and 9 that the
    // sessions below refer to. Carl's nonzero OEMID is what turns his tag into -9.
    for (auto [id, name, oem] : {std::tuple{5, "anna", 0u}, std::tuple{9, "carl", 3u}}) {
        users.NextLocalID = static_cast<std::uint32_t>(id);
        auto* user = new TUserRecord;
        user->UserName = name;
        user->OEMID = oem;
        users.AddRecord(user);
    }
    // `station` goes into UserName: in a logged-in session that field holds the computer's name,
    // and the person is found through UserID.
    const auto record = [&](std::uint32_t client, std::uint32_t key, std::uint32_t user, const char* station,
                            std::uint8_t active) {
        auto entry = std::make_unique<TLoggedInSession>();
        entry->ClientID = client;
        entry->SessionUserKey = key;
        entry->UserID = user;
        entry->UserName = station;
        entry->Active = active;
        session.UsersClient->LoggedInUsers.push_back(std::move(entry));
    };
    // The four cover an anonymous active session, a user also logged in at this station, a user
    // known only to the server's table, and id 99, which no table record has.
    record(11, 21, 0, "PC-A", 1);
    record(12, 22, 5, "PC-B", 0);
    record(13, 23, 9, "PC-C", 0);
    record(14, 24, 99, "PC-D", 0);
    Activate(session);
    // Session numbers appear in the captions only from level 50.
    StationUserLevel = 50;
    CurrentUserSettings.DefaultUserLevel = 50;

    const QString pc = VuskCore->GetText(186);
    const QString message = VuskCore->GetText(188);
    const QString logOff = VuskCore->GetText(189);
    const QString anonymous = VuskCore->GetText(190);
    struct Row {
        QString caption;
        int tag;
        QStringList subEntries;
    };
    // Station entries come first and use the full name, with * for the session's own user; server
    // entries follow with the table's user name and * for an active session. The message entry
    // needs a known user, so id 99 gets only the log-off, and the anonymous session gets no
    // submenu at all. The station's own anonymous entry is absent because the first entry is
    // hidden.
    const std::vector<Row> rows{
        {"Anna (" + pc + ") *", 5, {message}},
        {"Bert (" + pc + ")", -7, {message}},
        {anonymous + " (PC-A)* U-Session=21 Sc-Session=11", 0, {}},
        {"anna (PC-B) U-Session=22 Sc-Session=12", 5, {message, logOff}},
        {"carl (PC-C) U-Session=23 Sc-Session=13", -9, {message, logOff}},
        {"? (PC-D) U-Session=24 Sc-Session=14", 99, {logOff}},
    };
    form->BuildLoggedInUsersMenu();
    const QList<QAction*> entries = form->mnuLoggedInUsers->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption.toStdString());
        EXPECT_EQ(entries[i]->text(), rows[i].caption);
        EXPECT_EQ(entries[i]->property("Tag").toInt(), rows[i].tag);
        EXPECT_TRUE(entries[i]->isEnabled());
        EXPECT_EQ(entries[i]->menu() ? Captions(entries[i]->menu()) : QStringList(), rows[i].subEntries);
    }
    // 22 is the SessionUserKey of PC-B, not its ClientID 12 or anna's user id 5.
    EXPECT_EQ(entries[3]->menu()->actions()[1]->toolTip(), "22") << "the log-off names the user session";
    form->mnuLoggedInUsers->hide();

    // Below level 50 no session numbers; anna's own entry offers a message only while she has a
    // session elsewhere.
    CurrentUserSettings.DefaultUserLevel = 40;
    // Removes PC-B, anna's only session elsewhere. Carl's entry thereby moves from index 4 to 3.
    session.UsersClient->LoggedInUsers.erase(session.UsersClient->LoggedInUsers.begin() + 1);
    form->BuildLoggedInUsersMenu();
    const QList<QAction*> again = form->mnuLoggedInUsers->actions();
    EXPECT_EQ(again[0]->menu(), nullptr);
    EXPECT_EQ(again[3]->text(), "carl (PC-C)");
    form->mnuLoggedInUsers->hide();
}

TEST_F(OperatorMenus, AForcedLogOffAsksFirst)
{
    fake::FakeServer server;
    // The fake server needs an answer ready for request 59, the forced log-off, before the test
    // triggers it.
    server.Reply('U', 59, fake::Message('U', 8));
    TVuskClient& session = ConnectedServer(1, server);
    auto entry = std::make_unique<TLoggedInSession>();
    entry->SessionUserKey = 77;
    entry->UserID = 9;
    entry->UserName = "PC-C";
    session.UsersClient->LoggedInUsers.push_back(std::move(entry));
    Activate(session);
    StationUserLevel = 50;
    CurrentUserSettings.DefaultUserLevel = 50;
    form->BuildLoggedInUsersMenu();
    form->mnuLoggedInUsers->hide();
    QAction* logOff = nullptr;
    // The entry is found by its tooltip, which holds the session key, so its place among the other
    // entries does not matter.
    for (QAction* entry : form->mnuLoggedInUsers->actions())
        if (entry->toolTip() == "77" && entry->menu())
            logOff = entry->menu()->actions().value(0);
    ASSERT_NE(logOff, nullptr) << Captions(form->mnuLoggedInUsers).join('|').toStdString();
    EXPECT_EQ(logOff->text(), VuskCore->GetText(189)) << "an unknown user gets no message entry";

    QString asked;
    // Refuses first and agrees second. In this order the single frame counted below can only come
    // from the second round if the refusal kept quiet.
    for (bool yes : {false, true}) {
        SetDialogRunner([&, yes](QDialog& dialog) {
            asked = static_cast<QMessageBox&>(dialog).text();
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == VuskCore->GetText(yes ? 20 : 21))
                    button->click();
            return 0;
        });
        logOff->trigger();
    }
    EXPECT_TRUE(asked.contains(session.Tables->Users->GetUserName(9)));
    // Sending goes through the event loop, so the frame is waited for before it is counted.
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 59).empty(); }));
    const std::vector<fake::Frame> sent = server.ReceivedWith('U', 59);
    ASSERT_EQ(sent.size(), 1u) << "the refused question sent nothing";
    // The key of the session to end stands in bytes 3 to 6 of the payload.
    EXPECT_EQ(sent[0].payload.mid(3, 4), fake::U32(77));
}

// ---- user level and management mode ----

TEST_F(OperatorMenus, TheLevelPopupOffersWhatTheSituationAllows)
{
    struct Case {
        const char* name;
        std::uint16_t protocol; // 0: no active connection
        bool ready;
        bool sessionUser;
        bool loginRequired;
        bool managementMode;
        QStringList enabled;
    };
    const QStringList upTo40{"0", "10", "20", "30", "40"};
    const QStringList upTo50{"0", "10", "20", "30", "40", "50"};
    // On protocol 141 the operator's MaxLevel of 30 is ignored: 40 is the top, or 50 in management
    // mode. On 146 that same 30 is the limit, even with management mode on. A missing or unready
    // connection, or a demanded log-in with nobody in, leaves only 0.
    const Case cases[] = {
        {"no connection", 0, false, false, false, false, {"0"}},
        {"not ready", 141, false, true, false, false, {"0"}},
        {"old server, session user", 141, true, true, false, false, upTo40},
        {"old server, management mode", 141, true, true, false, true, upTo50},
        {"old server, nobody, no log-in", 141, true, false, false, false, upTo40},
        {"log-in demanded, nobody", 146, true, false, true, true, {"0"}},
        {"server levels, level 30", 146, true, true, false, true, {"0", "10", "20", "30"}},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUserSettings.DefaultMgmtMode = c.managementMode;
        if (c.protocol == 0) {
            form->SetActiveConnection(sys::WM_APP + 410, 0, 0);
        } else {
            TVuskClient& session = ReadyServer(id++, c.protocol, c.loginRequired);
            // ReadyServer has just set the link up, so the unready case has to take it down again
            // afterwards.
            session.LinkUp = c.ready;
            if (c.sessionUser) {
                session.Session = AddOperator(session, 5, "anna", "Anna");
                session.Session->MaxLevel = 30;
            }
            Activate(session);
        }
        form->mnuUserLevelPopup();
        EXPECT_EQ(EnabledLevels(*form), c.enabled);
    }
}

TEST_F(OperatorMenus, ALevelAboveTheGrantedOneNeedsThePasswordAndStartsTimer11Once)
{
    // `this` is the key by which UnsubscribeEvents at the end removes the callback again.
    SubscribeEvent(1, &RecordLevelChange, this);
    LevelCodes.clear();
    TVuskClient& session = ReadyServer(1, 141);
    session.Session = AddOperator(session, 5, "anna", "Anna");
    Activate(session);
    CurrentUserSettings.DefaultUserLevel = 20;
    // The items run in steps of ten from 0, so index 5 is level 50 and index 3 is level 30.
    QAction* level50 = form->mnuUserLevelItems[5];

    AnswerPasswords(QStringLiteral("tove"));
    form->mnuUserLevel00Click(level50);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(StationUserLevel, 20) << "a four-character answer is no pincode here";
    EXPECT_FALSE(form->WindowTimerRunning(11));

    AnswerPasswords(QStringLiteral("tovek"));
    form->mnuUserLevel00Click(level50);
    EXPECT_EQ(StationUserLevel, 50);
    EXPECT_EQ(CurrentUserSettings.DefaultUserLevel, 50);
    EXPECT_EQ(session.GetEffectiveUserLevel(), 50);
    EXPECT_TRUE(form->WindowTimerRunning(11));
    // One event in total: the refused answer before it announced no change.
    EXPECT_EQ(LevelCodes.size(), 1u);

    // The first click lowers the level without a prompt and announces it; the second changes
    // nothing and announces nothing. That makes two events, while the prompts stay at the two
    // given for level 50.
    form->mnuUserLevel00Click(form->mnuUserLevelItems[3]); // 30: below the granted level
    form->mnuUserLevel00Click(form->mnuUserLevelItems[3]); // already current
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(LevelCodes.size(), 2u);

    // 15 x 60000 + 1 = 900001 ms, one past a quarter of an hour. The tick is called by hand, so
    // the test does not wait for the timer.
    form->IdleMilliseconds = [] { return 15u * 60000u + 1u; };
    form->TimerTick(11);
    EXPECT_EQ(StationUserLevel, 20) << "the raise ends when the station is idle";
    EXPECT_FALSE(form->WindowTimerRunning(11));
    UnsubscribeEvents(this);
}

TEST_F(OperatorMenus, TheLevelPasswordIsTheMachineSetting)
{
    // Stored before the first prompt; a password kept in this machine-wide value replaces the
    // built-in word instead of standing beside it.
    WriteValue(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), StationPasswordValueName(TStationPassword::UserLevel),
               rtl::Variant(QStringLiteral("eigen-woord")), sys::HKEY_LOCAL_MACHINE);
    // With no active connection the level is the station's own business, so the checks read
    // StationUserLevel alone.
    form->SetActiveConnection(sys::WM_APP + 410, 0, 0);
    AnswerPasswords(QStringLiteral("tovek"));
    form->mnuUserLevel00Click(form->mnuUserLevelItems[4]);
    EXPECT_EQ(StationUserLevel, 20) << "the built-in word no longer opens it";
    AnswerPasswords(QStringLiteral("eigen-woord"));
    form->mnuUserLevel00Click(form->mnuUserLevelItems[4]);
    EXPECT_EQ(StationUserLevel, 40);
    // Without a connection level 0 does nothing, not even ask.
    form->mnuUserLevel00Click(form->mnuUserLevelItems[0]);
    EXPECT_EQ(prompts, 2);
}

TEST_F(OperatorMenus, ManagementModeGoesOnWithItsPasswordAndOffWhenIdle)
{
    // A cancel is the operator's own choice; a wrong word is told.
    AnswerPasswords(QStringLiteral("quibral"), false);
    form->ToggleManagementMode();
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_FALSE(PopupTexts().contains(CoreText(139920))) << PopupTexts().join('|').toStdString();
    AnswerPasswords(QStringLiteral("tovek"));
    form->ToggleManagementMode();
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode) << "the level password does not open it";
    EXPECT_TRUE(PopupTexts().contains(CoreText(139920))) << PopupTexts().join('|').toStdString();

    AnswerPasswords(QStringLiteral("quibral"));
    form->ToggleManagementMode();
    EXPECT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 50);
    // The level from before is kept aside while the mode is on; switching off below brings back
    // this 20.
    EXPECT_EQ(CurrentUserSettings.SavedUserLevel, 20);
    EXPECT_TRUE(form->WindowTimerRunning(10));

    form->ToggleManagementMode();
    EXPECT_EQ(prompts, 3) << "switching off asks nothing";
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 20);
    EXPECT_FALSE(form->WindowTimerRunning(10));

    // Switches on once more with the answerer still in place, so that the idle tick has a mode to
    // end.
    form->ToggleManagementMode();
    form->IdleMilliseconds = [] { return 15u * 60000u + 1u; };
    form->TimerTick(10);
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 20);
}

// Bestand > Beheermodus: a wrong password is told, and no longer once the right one turned it on.
TEST_F(OperatorMenus, AWrongManagementPasswordIsNoLongerToldOnceTheModeIsOn)
{
    // Timers made from here on follow this clock, which moves only when advanced. It is gone
    // before TearDown runs, so the mode must be switched off inside the test.
    sys::TestClock clock(1000);
    const QString refused = CoreText(139920);
    AnswerPasswords(QStringLiteral("tovek"));
    form->mnuManagementMode->trigger();
    clock.Advance(25);
    ASSERT_TRUE(PopupTexts().contains(refused)) << PopupTexts().join('|').toStdString();

    AnswerPasswords(QStringLiteral("quibral"));
    form->mnuManagementMode->trigger();
    ASSERT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    // The clock has moved 50 ms in all by now, so the message cannot have run out by itself;
    // turning the mode on took it away.
    clock.Advance(25);
    EXPECT_FALSE(PopupTexts().contains(refused)) << "well within its 7.5 s";
    form->mnuManagementMode->trigger(); // off again: its timer is one of this clock's
}

TEST_F(OperatorMenus, TheStatusBarShowsTheLevelOfManagementModeWhileItIsOn)
{
    // An operator of a server that manages levels: the server's level stays his, but management
    // mode opens the definitions editor to him, and the bar says so.
    TVuskClient& session = ReadyServer(1, 146);
    session.Session = AddOperator(session, 5, "anna", "Anna");
    // Both are lowered from the 50 that AddOperator gives, so that a level 50 text on the bar can
    // only come from management mode.
    session.Session->Level = 20;
    session.Session->MaxLevel = 20;
    Activate(session);
    BecomeCurrent("anna");
    // The panel is fetched once, and its caption is read anew after each change. Text 126 belongs
    // to level 20 and 129 to level 50.
    TVuskStatusBarPanel* level = form->VuskStatusBar1->Panels().GetItem(3);
    EXPECT_EQ(level->Caption(), CoreText(126));

    AnswerPasswords(QStringLiteral("quibral"));
    form->ToggleManagementMode();
    ASSERT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(level->Caption(), CoreText(129));

    form->ToggleManagementMode();
    EXPECT_EQ(level->Caption(), CoreText(126)) << "off again, the operator's own level";
}

TEST_F(OperatorMenus, TheUserMenuNeedsASessionUser)
{
    // Opens the menu afresh on each call, because that is when the items are set, and gives one
    // digit per item: switch user, log off, lock, change password. "1110" thus means that only the
    // password change is off.
    const auto enabled = [this] {
        form->mnuUserClick();
        QString states;
        for (QAction* item : {form->mnuSwitchUser, form->mnuLogOff, form->mnuUserLock, form->mnuUserChangePassword})
            states += item->isEnabled() ? '1' : '0';
        return states;
    };
    EXPECT_EQ(enabled(), "0000");
    TVuskClient& session = ReadyServer(1, 141);
    Activate(session);
    EXPECT_EQ(enabled(), "0000");
    session.Session = AddOperator(session, 0, "", "");
    EXPECT_EQ(enabled(), "1110") << "the anonymous user has no password";
    // The anonymous entry stays in the list; moving session.Session to anna is what enables the
    // last item.
    session.Session = AddOperator(session, 5, "anna", "Anna");
    EXPECT_EQ(enabled(), "1111");
}

} // namespace
