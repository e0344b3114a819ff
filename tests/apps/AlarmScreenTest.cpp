// The alarm screen as an operator reaches it: the ALARMEN tab of the main window, filled by the
// fake server; its pages, badges, last-seen times and the terminal's alarm settings.
#include "AlarmScreenFixtures.h"

#include "app/core/LanguagesList.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/explorer/NodeCanTerm.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "apps/alarms/AlarmListTexts.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelTimeSelector.h"
#include "controls/VuskMenuBar.h"
#include "foundation/BrakvelRegistry.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/sys/Registry.h"
#include "platform/sys/TestClock.h"
#include "tests/support/GridTextFaults.h"
#include "tests/support/LayoutFaults.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

using Answer = fake::FakeAlarmService::Answer;
// Position of the ALARMEN tab among the main window's menu bar items, as OpenAlarmsTab looks it
// up.
constexpr int AlarmsTab = 1;

// Delivers one mouse event synchronously: sendEvent returns after the widget has handled it, so a
// test can check the result on the next line without pumping the event loop.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons held after the event: a press includes its own button, a release no
    // longer does. Moves here are plain hovering, with no button held or named as the cause.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Moves the pointer there before pressing, as a real mouse would, so hover state is up to date. A
// touch tap lacks that move and is sent by hand in its own test.
void Click(QWidget* target, const QPoint& at)
{
    SendMouse(target, QEvent::MouseMove, at);
    SendMouse(target, QEvent::MouseButtonPress, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

class AlarmScreen : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before form is used.
        if (HasFatalFailure())
            return;
        form->resize(1280, 1024);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    // Clicks the main window's ALARMEN tab and gives the alarm screen it opens.
    TfrmAlarms* OpenAlarmsTab()
    {
        TVuskMenuBarItem* tab = form->mnuBar->Items().GetItem(AlarmsTab);
        const rtl::TRect r = tab->ItemRect();
        Click(form->mnuBar, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        TfrmAlarms* screen = nullptr;
        // The sub-window may appear only after some event processing, hence the wait. Each failed
        // cast sets screen back to null, so after a timeout the result is null and callers must
        // assert on it.
        PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                if ((screen = dynamic_cast<TfrmAlarms*>(window->widget())))
                    return true;
            return false;
        }, 2000);
        return screen;
    }
    QAction* LanguageItem(std::int32_t id) const
    {
        // Each language action carries a pointer to its TLanguageRec in the "Language" property.
        // An action without one yields a null pointer and is skipped; an unknown ID gives null.
        for (QAction* item : form->mnuLanguages->actions())
            if (const auto* language = static_cast<TLanguageRec*>(item->property("Language").value<void*>());
                language && language->ID == id)
                return item;
        return nullptr;
    }
    // The centre of a cell of the list, in its viewport.
    static QPoint CellCentre(TFrameAlarms* list, int row, int columnId)
    {
        // Row 0 is the first alarm: the grid counts its fixed head rows too, so they are added.
        // The column goes from its ID to its present visible index, which keeps the helper right
        // when columns are hidden or moved.
        const rtl::TRect r = list->CellRect(list->IndexOfVisibleColumnId(columnId), row + list->FixedRows());
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

TEST_F(AlarmScreen, AlarmenTabListsTheServersAlarmsAndAcknowledgesAtTheServer)
{
    // Times are in days, so 0.01 is about 14 minutes ago and 0.02 about 29. Level 6 lands on the
    // alarms page and level 3 on the notifications page, which the row checks below rely on.
    fake::ServerAlarm unread = Alarm(11, 4, 6, now - 0.01);
    fake::ServerAlarm notice = Alarm(12, 4, 3, now - 0.02);
    Deliver({unread, notice});
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    TFrameAlarms* list = screen->AlarmList;
    EXPECT_EQ(list->Client(), session);
    EXPECT_EQ(screen->Page, TfrmAlarms::PageAlarms);
    EXPECT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(screen->windowTitle(), CoreText(1154));
    // Nothing seen yet: the notifications item carries its badge, always yellow.
    bool urgent = false;
    EXPECT_EQ(screen->CountNewAlarms(true, urgent), 1);
    EXPECT_FALSE(screen->BadgeFor(1, {0, 0, 80, 13}).Red);
    // Lets pending layout and painting finish, so the picture and the fault checks see the final
    // state.
    PumpFor(50);
    const QImage dutch = Save(form.get(), "screen-nl");
    EXPECT_EQ(GridTextFaultText(*list), "");
    EXPECT_EQ(LayoutFaultText(screen), "");
    {
        // The reset button stays under its head when the column widens to "Acties".
        const QImage cells = list->viewport()->grab().toImage();
        const rtl::TRect cell = list->CellRect(list->IndexOfVisibleColumnId(TFrameAlarms::ColActions), list->FixedRows());
        // The pixel just inside the cell's corner serves as background; whatever differs from it
        // counts as the button.
        const QRgb background = cells.pixel(cell.Left + 1, cell.Top + 1);
        // Starts as an empty range, with left beyond right. If no pixel differs it stays that way
        // and the assertion below fails, instead of a centre being computed from nothing.
        int left = cell.Right, right = cell.Left - 1;
        for (int x = cell.Left; x < cell.Right; ++x)
            for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
                if (cells.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LE(left, right) << "no reset button drawn";
        EXPECT_GT(cell.Right - cell.Left, 28);
        // Both sides are centres of inclusive pixel ranges, and Right is exclusive, hence the
        // minus one. A cell from 100 to 140 has its centre at 119.5; a button drawn on pixels 110
        // to 129 has the same, and up to 2 pixels of difference passes.
        EXPECT_NEAR((left + right) / 2.0, (cell.Left + cell.Right - 1) / 2.0, 2.0);
    }

    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Alarms screen"));
    EXPECT_EQ(screen->mnuAlarms->Items().GetItem(1)->Caption(), QStringLiteral("System notifications"));
    PumpFor(50);
    // The open screen must repaint in the new language without being reopened; an unchanged
    // picture would mean it kept the Dutch texts.
    EXPECT_NE(Save(form.get(), "screen-en"), dutch);
    EXPECT_EQ(GridTextFaultText(*list), "");
    EXPECT_EQ(LayoutFaultText(screen), "");

    // The notifications page; leaving the alarms page stamps it seen.
    screen->mnuAlarmsClickItem(1);
    EXPECT_EQ(screen->Page, TfrmAlarms::PageNotifications);
    EXPECT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{12}));
    Save(form.get(), "notifications-en");
    // Going back leaves the notifications page, which stamps it seen, so the count of 1 from the
    // start drops to 0.
    screen->mnuAlarmsClickItem(0);
    EXPECT_EQ(screen->CountNewAlarms(true, urgent), 0);

    // The read box goes to the server; the tick waits for its done.
    alarmService.Script(17, Answer::Silent);
    list->show();
    PumpFor(TFrameAlarms::SteadyRowMs); // a press counts on a row that has held still
    const QPoint box = CellCentre(list, 0, TFrameAlarms::ColRead);
    Click(list->viewport(), box);
    TAlarmExItem* alarm = Item(11);
    // Pending is set by the click itself, while the unacknowledged flag falls only on the server's
    // answer. Between the two the alarm still counts as unread.
    EXPECT_TRUE(alarm->Pending);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('E', 17).size() == 1; }, 3000));
    const fake::Frame sent = server.ReceivedWith('E', 17)[0];
    // In the payload the terminal number starts at byte 6 and the alarm ID at byte 11. That second
    // offset is unaligned, which WordAt handles by copying the bytes.
    EXPECT_EQ(WordAt(sent.payload, 6), 4u);
    EXPECT_EQ(WordAt(sent.payload, 11), 11u);
    EXPECT_TRUE(alarm->HasFlag(TAlarmItem::FlagUnacknowledged));
    // The server stays silent, so the request has to run out by itself; the fixture shortens that
    // limit to 400 ms, well inside this wait.
    ASSERT_TRUE(PumpUntil([&] { return !alarm->Pending; }, 3000));
    EXPECT_EQ(alarm->LastResult, 80); // "Possibly failed"
    alarmService.Script(17, Answer::Done);
    // After a failed request the same box can be ticked again. The count of 2 below shows that
    // each click sent one message and that nothing was resent on its own.
    Click(list->viewport(), box);
    ASSERT_TRUE(PumpUntil([&] { return !alarm->HasFlag(TAlarmItem::FlagUnacknowledged); }, 3000));
    EXPECT_EQ(server.ReceivedWith('E', 17).size(), 2u);

    // A later list brings a new alarm; the server now holds the first one as read.
    unread.state = 4;
    Deliver({unread, notice, Alarm(13, 5, 8, now)});
    // The pointer was fetched before this list arrived, so the check also relies on the replica
    // updating a known alarm in place and not replacing its object.
    EXPECT_FALSE(alarm->HasFlag(TAlarmItem::FlagUnacknowledged));
    // Newest first: 13 started now, 11 about 14 minutes earlier.
    EXPECT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{13, 11}));
    Save(form.get(), "acknowledged-en");
    QAction* dutchItem = LanguageItem(1);
    ASSERT_NE(dutchItem, nullptr);
    dutchItem->trigger();
}

// A tick goes to the alarm the operator pressed on: one that arrives between the press and the
// release and takes the row leaves the tick with the alarm that was read, and a press on a row
// whose alarm just changed acknowledges nothing.
TEST_F(AlarmScreen, ATickAcknowledgesTheAlarmUnderThePressNotTheOneThatMovedIn)
{
    // Time for the row's holding still stands at 1000 until Advance is called, so however slow the
    // machine, a row that has just changed stays fresh. It is set before the list is filled, so
    // that row changes are timed by it too.
    sys::TestClock clock(1000);
    alarmService.Script(17, Answer::Done);
    const fake::ServerAlarm read = Alarm(11, 4, 6, now - 0.01);
    Deliver({read});
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    TFrameAlarms* list = screen->AlarmList;
    list->show();
    ASSERT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{11}));
    const QPoint box = CellCentre(list, 0, TFrameAlarms::ColRead);
    // Leaves the button down. The release is sent separately, so that a new list can arrive in
    // between.
    const auto press = [&] {
        SendMouse(list->viewport(), QEvent::MouseMove, box);
        SendMouse(list->viewport(), QEvent::MouseButtonPress, box);
    };

    // The list was just built: the row has not held still yet, and the operator is told so.
    delete PopupStrip();
    press();
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, box);
    EXPECT_FALSE(Item(11)->Pending);
    const QString changed = CoreText(TAlarmListTexts::RowChangedTextID);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(changed)) << "the ignored tick said nothing";
    // Takes the message away, so that the later check can't find this one and mistake it for a new
    // refusal.
    delete PopupStrip();

    // Advances by exactly the limit: a row that has stood for SteadyRowMs already counts as
    // steady.
    clock.Advance(TFrameAlarms::SteadyRowMs);
    press();
    // The newcomer starts later and sorts to the top, so row 0 under the pointer changes from 11
    // to 13 while the button is down.
    Deliver({read, Alarm(13, 5, 8, now)});
    ASSERT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{13, 11})) << "the newcomer is not on top";
    // The release lands on the same point, now showing 13. The tick must go to the alarm
    // remembered at the press, not to one looked up at the release.
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, box);
    EXPECT_TRUE(Item(11)->Pending) << "the tick did not go to the alarm under the press";
    EXPECT_FALSE(PopupStrip() && PopupStrip()->FindMessage(changed)) << "a tick that counted was called ignored";
    EXPECT_FALSE(Item(13)->Pending) << "the tick went to the alarm that moved in";
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('E', 17).size() == 1; }, 3000));
    EXPECT_EQ(WordAt(server.ReceivedWith('E', 17)[0].payload, 11), 11u);

    // The newcomer's row changed a moment ago: a press on it waits.
    press();
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, box);
    // The clock hasn't moved since 13 took the row, so for this row no time has passed and the
    // press is ignored.
    EXPECT_FALSE(Item(13)->Pending);
    clock.Advance(TFrameAlarms::SteadyRowMs);
    press();
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, box);
    EXPECT_TRUE(Item(13)->Pending);
    // Waits for both answers, so that no request is still open when the fixture is torn down.
    ASSERT_TRUE(PumpUntil([&] { return !Item(11)->Pending && !Item(13)->Pending; }, 3000));
    Save(form.get(), "tick-under-the-press");
}

// A touch-screen tap: the press lands on the read box with no move before it, the pointer last
// seen elsewhere; it acknowledges as a click does.
TEST_F(AlarmScreen, ATapOnTheReadBoxAcknowledges)
{
    sys::TestClock clock(1000);
    alarmService.Script(17, Answer::Done);
    Deliver({Alarm(11, 4, 6, now - 0.01)});
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    TFrameAlarms* list = screen->AlarmList;
    list->show();
    ASSERT_EQ(RowIDs(*list), (std::vector<std::uint32_t>{11}));
    clock.Advance(TFrameAlarms::SteadyRowMs);
    // Leaves the last known pointer position on the message column. Code that took the cell from
    // the last move, and not from the press, would miss the read box.
    SendMouse(list->viewport(), QEvent::MouseMove, CellCentre(list, 0, TFrameAlarms::ColMessage));
    const QPoint box = CellCentre(list, 0, TFrameAlarms::ColRead);
    SendMouse(list->viewport(), QEvent::MouseButtonPress, box);
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, box);
    EXPECT_TRUE(Item(11)->Pending) << "the tap sent nothing";
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('E', 17).size() == 1; }, 3000)) << "the acknowledgement";
    EXPECT_EQ(WordAt(server.ReceivedWith('E', 17)[0].payload, 11), 11u);
    // Pending only shows that the request was made; the alarm counts as read once the server's
    // answer has cleared this flag.
    ASSERT_TRUE(PumpUntil([&] { return !Item(11)->HasFlag(TAlarmItem::FlagUnacknowledged); }, 3000))
        << "the alarm read";
}

// An alarm that comes or goes costs the list no layout: its height is its page's in whole rows,
// on the work area and on a page too low for one row alike.
TEST_F(AlarmScreen, AlarmChangesLeaveTheListAtTheHeightOfItsPage)
{
    std::vector<fake::ServerAlarm> alarms{Alarm(11, 4, 6, now - 0.01)};
    Deliver(alarms);
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(FillWorkArea(screen));
    auto* window = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_NE(window, nullptr);
    TFrameAlarms* list = screen->AlarmList;
    // Counts resize events sent to the watched widget. Returning false passes every event on, so
    // the list behaves as it would without the filter.
    struct TResizes : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Resize ? 1 : 0;
            return false;
        }
    };
    // Runs on through both passes so that each new alarm has an unused ID: the first adds 12 and
    // drops 11, the second adds 13 and drops 12.
    std::uint32_t next = 12;
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "a page too low for a row" : "the work area");
        if (low) {
            window->showNormal();
            window->resize(700, 60);
            // The smaller window takes effect only after event processing. The wait ends when the
            // page's bottom lies less than one row below the list's top, the case this pass is
            // about.
            ASSERT_TRUE(PumpUntil([&] { return screen->panClient->height() < list->y() + list->DefaultRowHeight(); },
                                  3000));
        }
        PumpFor(50);
        // The space from the list's top to the page's bottom. On the low page this can be zero or
        // negative, hence the max below.
        const int room = screen->panClient->height() - list->y();
        EXPECT_LE(list->height(), std::max(room, 0));
        // At most a row and two pixels may stay unused. With rows of 20 and a room of 510, heights
        // from 489 to 510 pass.
        EXPECT_GT(list->height(), room - list->DefaultRowHeight() - 2);
        const int height = list->height();
        TResizes resizes;
        // Installed only after the layout has settled, so that resizes from opening or shrinking
        // the window aren't counted.
        list->installEventFilter(&resizes);
        alarms.push_back(Alarm(next++, 5, 6, now));
        Deliver(alarms);
        // Drops the oldest alarm, so the second delivery takes one away where the first added one,
        // and the list goes from one row to two and back.
        alarms.erase(alarms.begin());
        Deliver(alarms);
        PumpFor(50);
        list->removeEventFilter(&resizes);
        // Stricter than comparing heights: a list that grew and shrank again would end at the same
        // height but would have been laid out twice.
        EXPECT_EQ(resizes.count, 0);
        EXPECT_EQ(list->height(), height);
    }
}

TEST_F(AlarmScreen, SelectionsNarrowToOneTerminalAndBadgesCountWhatIsNew)
{
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    // Site 3 holds only terminal 5: the selection becomes that terminal.
    TVuskClientCanTerminals::Of(session)->FindTerminal(5)->Tag8Value = 3;
    screen->SetSelection(session, 1, 3);
    // The call asked for kind 1, a site, with key 3; what is stored is kind 2, a terminal, with
    // key 5.
    EXPECT_EQ(screen->FilterKind, 2);
    EXPECT_EQ(screen->FilterKey, 5);
    EXPECT_EQ(screen->mnuAlarms->y(), 52); // below the terminal header

    // The user looks at the notifications; alarms come in after that.
    screen->mnuAlarmsClickItem(1);
    std::vector<fake::ServerAlarm> alarms;
    // The starts lie 61 to 160 seconds after the fixture's time, a second being 1/86400 of a day,
    // so all of them count as new. Only the last has level 6; the other 99 have level 5.
    for (std::uint32_t id = 1; id <= 100; ++id)
        alarms.push_back(Alarm(id, 5, id == 100 ? 6 : 5, now + (60 + id) / 86400.0));
    Deliver(alarms);
    const rtl::TRect item{0, 0, 80, 13};
    TfrmAlarms::TBadge badge = screen->BadgeFor(0, item);
    // A hundred new alarms are over the two digits a badge shows. The longer text gets a rectangle
    // 8 wider than the item's height of 13, so 21.
    EXPECT_EQ(badge.Text, QStringLiteral("99+"));
    EXPECT_EQ(badge.Rect.Width(), 13 + 8);
    EXPECT_TRUE(badge.Red);
    EXPECT_TRUE(screen->BadgeFor(1, item).Text.isEmpty()); // the active item shows none
    // Removes the only level 6 alarm. This changes two things at once: the count drops to 99,
    // shown in full on a badge 11 wide, and the badge is no longer red.
    alarms.pop_back();
    Deliver(alarms);
    badge = screen->BadgeFor(0, item);
    EXPECT_EQ(badge.Text, QStringLiteral("99"));
    EXPECT_EQ(badge.Rect.Width(), 13 - 2);
    EXPECT_FALSE(badge.Red);

    // Leaving the alarms page of the terminal stamps only its first half.
    screen->mnuAlarmsClickItem(0);
    // The last-seen times are kept per user, in a key under the view's path for this session, with
    // one value per terminal number.
    const QString key = session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, TfrmAlarms::ViewID) +
                        QStringLiteral("\\piet");
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(key, true));
    // Two stamps of 15 characters with a space between: the alarms page's first, the notifications
    // page's second. Known old values in both halves make it visible which one the screen
    // rewrites.
    registry.WriteString(QStringLiteral("LastSeenDT_5"), QStringLiteral("20200101 000000 20210202 101010"));
    registry.CloseKey();
    screen->mnuAlarmsClickItem(1);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    const QString stamped = registry.ReadString(QStringLiteral("LastSeenDT_5"));
    // 15 + 1 + 15 characters: rewriting one half must keep the fixed layout, since the halves are
    // told apart by position.
    EXPECT_EQ(stamped.size(), 31);
    // The part from the space onwards must come through unchanged; only the first stamp may be
    // new.
    EXPECT_EQ(stamped.mid(15), QStringLiteral(" 20210202 101010"));
    EXPECT_NE(stamped.left(15), QStringLiteral("20200101 000000"));
    EXPECT_TRUE(screen->BadgeFor(0, item).Text.isEmpty());
}

TEST_F(AlarmScreen, TerminalSettingsAreReadAndWrittenAtTheServer)
{
    TfrmAlarms* screen = OpenAlarmsTab();
    ASSERT_NE(screen, nullptr);
    screen->SetSelection(session, 2, 4);
    // Takes the place of the explorer node that the settings command works on. It lives on this
    // function's stack while the screen holds a plain pointer to it, so that pointer is cleared at
    // the end.
    TNodeCanTerm node(nullptr);
    node.Kind = TNodeCanTerm::NodeKind;
    node.Session = session;
    node.TerminalEntry = session->Terminals->FindByID(4);
    screen->MenuNode = &node;
    // Times are hours times 100 plus minutes: 730 is half past seven and appears in the dialog as
    // 7.5/24 of a day. The last number is the 60 minutes expected in its field.
    alarmService.SetSettings(4, {0x03, 0, 730, 1830, 60});

    struct Case {
        QString minutes;
        std::uint16_t sent;
        Answer answer;
    };
    // 70000 doesn't fit in 16 bits, so 1440 is sent instead; 120 goes out as typed. The second
    // case has the server refuse the write, which must not change what was sent.
    const Case cases[] = {{QStringLiteral("70000"), 1440, Answer::Done}, {QStringLiteral("120"), 120, Answer::Refused}};
    for (const Case& c : cases) {
        // Forgets the frames of the case before, so that the counts below are for one opening of
        // the dialog.
        server.ClearReceived();
        alarmService.Script(20, c.answer, 3);
        // ShowAlarmSettings returns only once the dialog is closed, so the user's part has to run
        // from inside its event loop. The timer looks every 10 ms until the dialog is there.
        QTimer user;
        bool seen = false;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* modal = dynamic_cast<TfrmModal*>(QApplication::activeModalWidget());
            if (!modal || seen)
                return;
            // Set before the dialog is touched, so that a further tick while it is being handled
            // or closed doesn't fill it in again.
            seen = true;
            auto* host = modal->findChild<BrakvelControls::TBrakvelUIHost*>(QStringLiteral("hostAlarmSettings"));
            ASSERT_NE(host, nullptr);
            auto* control = dynamic_cast<TAlarmCfgControl*>(host->RootControl);
            ASSERT_NE(control, nullptr);
            // Holds in the second case too, after 1440 was written: the fake service keeps handing
            // out the settings given above.
            EXPECT_EQ(control->AutoRemoveMinutes->Caption, QStringLiteral("60"));
            EXPECT_NEAR(control->SignalSince->Time, 7.5 / 24, 1e-9);
            EXPECT_EQ(modal->windowTitle(), CoreText(1122));
            Save(modal, "settings");
            control->AutoRemoveMinutes->SetCaption(c.minutes);
            modal->cmdOK->click();
        });
        user.start(10);
        screen->ShowAlarmSettings(nullptr);
        user.stop();
        // Without this, a dialog that never opened would skip the checks in the timer's callback
        // unnoticed.
        EXPECT_TRUE(seen);
        ASSERT_EQ(server.ReceivedWith('E', 19).size(), 1u);
        const std::vector<fake::Frame> written = server.ReceivedWith('E', 20);
        // One write for each confirmed dialog, and a refusal causes no second attempt.
        ASSERT_EQ(written.size(), 1u);
        std::uint16_t minutes = 0;
        std::memcpy(&minutes, written[0].payload.constData() + 20, 2);
        EXPECT_EQ(minutes, c.sent) << c.minutes.toStdString();
    }
    // The edges of the conversion: 65535 is the largest 16-bit value and is kept, while a negative
    // number or text with a letter in it gives 1440, as a number too large did above.
    EXPECT_EQ(AutoRemoveMinutesOf(QStringLiteral("65535")), 65535);
    EXPECT_EQ(AutoRemoveMinutesOf(QStringLiteral("-1")), 1440);
    EXPECT_EQ(AutoRemoveMinutesOf(QStringLiteral("12a")), 1440);
    // Cleared while node still exists, as the screen outlives this function.
    screen->MenuNode = nullptr;
}

} // namespace
