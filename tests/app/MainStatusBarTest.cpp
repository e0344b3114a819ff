/*
 * Checks the main window's status bar, tab bar, menus and language switch, by painting them and
 * comparing parts of the pictures or by calling the handlers the controls expose. MainStatusBar
 * makes the form and can give it a session of the test's own; MainMenuBar adds a recording print
 * engine. The form points at the session and the session at a test's local user, so teardown
 * undoes them in a fixed order. DamagedLinkStatusBar uses a served connection instead and pumps
 * events until the result shows. Language and print engine are process-wide, so they carry over
 * between steps.
 */
#include "LinkedSessionFixtures.h"
#include "MainWindowFixtures.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/EventChannels.h"
#include "app/core/LanguagesList.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/UserSettings.h"
#include "app/mainwindow/MainForm.h"
#include "app/core/PopupMessages.h"
#include "app/core/PrintEngine.h"
#include "tests/support/TestViews.h"
#include "app/core/ViewRegistry.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "app/mainwindow/StatusBarLayout.h"
#include "app/core/XmlSettings.h"
#include "client/ChatMessagesList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "protocol/ResultCodes.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMouseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

#include <chrono>
#include <map>

namespace {

// Widths by panel index. In the cases below panels 1, 4 and 7 keep theirs, while the others are
// fitted to the bar.
constexpr std::array<int, 9> DesignWidths{148, 22, 148, 200, 64, 200, 160, 115, 160};

TEST(StatusBarLayout, TheVersionPanelTakesTheRestOrTheOthersShrink)
{
    struct Case {
        int barWidth;
        int adjustableWidth; // of panels 0 and 2; 3, 5 and 6 are 22 wider
        int versionWidth;
    };
    // Fixed part: 158+22+158+180+64+20 = 602, then 180+180+115+12 = 487: 1089 before the rest.
    const Case cases[] = {
        {1089 + 300, 158, 290},
        {1089 + 59, 158, 49},  // rest 59 > 58
        {1089 + 58, 157, 49},  // (58 - 59) / 5 - 1 = -1
        {1089 + 39, 153, 49},  // (39 - 59) / 5 - 1 = -5
        {1089 + 35, 153, 49},  // -24 / 5 truncates to -4 (not -5), then -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barWidth);
        // With a rest of 300 the version panel gets 300 - 10 = 290, and with 59 it gets 49, its
        // least width here. Below that the five adjustable panels give way together: at 58, one
        // pixel short, each loses 1, which frees 5.
        const TStatusBarLayout layout = LayoutStatusBar(c.barWidth, DesignWidths);
        EXPECT_EQ(layout.Widths[0], c.adjustableWidth);
        EXPECT_EQ(layout.Widths[2], c.adjustableWidth);
        for (int index : {3, 5, 6})
            EXPECT_EQ(layout.Widths[static_cast<std::size_t>(index)], c.adjustableWidth + 22);
        EXPECT_EQ(layout.Widths[1], 22);
        EXPECT_EQ(layout.Widths[4], 64);
        EXPECT_EQ(layout.Widths[7], 115);
        EXPECT_EQ(layout.Widths[8], c.versionWidth);
        // The full widths of panels 0 to 4 plus 20. The notice stays there even when the panels
        // have shrunk to 153.
        EXPECT_EQ(layout.ChatNoticeLeft, 602);
    }
}

// A main window that may be given a session of its own as the active one.
class MainStatusBar : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeForm();
        form->resize(1300, 500);
        bar = form->VuskStatusBar1;
        // The form is not shown yet, so the bar is given its size directly; painting and the panel
        // rectangles depend on it.
        bar->resize(1300, 22);
    }
    void TearDown() override
    {
        // The user that Session points at is a local of the test and gone by now, so the pointer
        // is cleared first. The form then goes before the session, because it still points at it
        // as its active connection.
        if (session)
            session->Session = nullptr;
        form.reset();
        session.reset();
        MainWindowFixture::TearDown();
    }

    // Makes a session that counts as connected and hands it to the form, which keeps the pointer.
    // A second call replaces the session, so what was set on the first, such as its user, has to
    // be set again.
    TVuskClient& Activate(std::uint16_t protocol)
    {
        session = std::make_unique<TVuskClient>();
        session->ServerInfo.ProtocolVersion = protocol;
        session->ServerInfo.ServerName = QStringLiteral("Kas 3");
        session->LinkUp = true;
        session->Terminals->Valid = true;
        form->SetActiveConnection(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(session.get()), 0);
        return *session;
    }

    QImage Grab()
    {
        // render() paints at once and so runs the drawing code of the panels; the unread notice
        // test calls this for that effect and drops the picture.
        QImage image(bar->size(), QImage::Format_ARGB32);
        bar->render(&image);
        return image;
    }
    static QImage Part(const QImage& image, const rtl::TRect& r) { return image.copy(r.Left, 0, r.Width(), 22); }

    // Needs Activate first, as it writes to the message table of the session.
    void AddMessage(const QString& text)
    {
        auto* message = new TChatMessageRecord(nullptr);
        message->Text = text;
        session->Tables->ChatMessages->Local = true;
        session->Tables->ChatMessages->AddRecord(message);
    }

    // Sends move, press and release 5 pixels inside the panel, in the order a mouse gives them.
    // With the right button no context menu event follows; a test that needs one sends it itself.
    void Click(int panel, Qt::MouseButton button = Qt::LeftButton)
    {
        const rtl::TRect r = bar->PanelRect(panel);
        const QPointF at(r.Left + 5, 10);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }

    // Belongs to the form, so it must not be used once the form has been reset.
    TVuskStatusBar* bar = nullptr;
    std::unique_ptr<TVuskClient> session;
};

TEST_F(MainStatusBar, PanelsFollowTheDesign)
{
    // The other tests address panels by position, so a panel added or moved would make them look
    // at the wrong one.
    ASSERT_EQ(bar->Panels().Count(), 9);
    const bool hot[] = {false, true, true, true, false, false, true, false, false};
    const bool drawn[] = {true, true, true, true, false, true, false, false, false};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar->Panels().GetItem(i)->PanelID, i);
        EXPECT_EQ(bar->Panels().GetItem(i)->HotTracking, hot[i]);
        EXPECT_EQ(bar->Panels().GetItem(i)->Style() == psOwnerDraw, drawn[i]);
    }
    EXPECT_EQ(bar->height(), 22);
}

TEST_F(MainStatusBar, EveryPanelThatShowsSomethingSaysWhatInTheChosenLanguage)
{
    for (std::int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        // SetLanguage changes the texts that are looked up; this event makes the window fetch its
        // hints again.
        NotifyEvent(0, 1, 1, 0); // the language changed
        // Panel 7 alone has no hint: it is where a notice appears, such as the one for damaged
        // frames.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(bar->Panels().GetItem(i)->Hint.isEmpty(), i == 7) << i;
        EXPECT_EQ(bar->Panels().GetItem(4)->Hint, VuskCore->GetText(99515));
        EXPECT_EQ(bar->Panels().GetItem(8)->Hint, VuskCore->GetText(99518));
    }
    // Resting the mouse on the version panel shows its hint.
    form->show();
    const rtl::TRect version = bar->PanelRect(8);
    const QPoint at(version.Left + 5, 5);
    // Sent directly, so the test need not wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text(), VuskCore->GetText(99518));
    // The tooltip is shared by the application, so it is taken away before the next test.
    QToolTip::hideText();
}

TEST_F(MainStatusBar, TheServerPanelShowsTheConnectionState)
{
    // Taken before a session is given, as the picture of no connection.
    const QImage none = Part(Grab(), bar->PanelRect(0));
    TVuskClient& active = Activate(141);
    const QImage ready = Part(Grab(), bar->PanelRect(0));
    active.ConnectReadOnly = true;
    const QImage restricted = Part(Grab(), bar->PanelRect(0));
    // The leftmost 20 pixels hold the state glyph, which must differ between no connection, full
    // access and read-only access. The name starts at 22 and is compared on its own.
    EXPECT_NE(none.copy(0, 0, 20, 20), ready.copy(0, 0, 20, 20));
    EXPECT_NE(ready.copy(0, 0, 20, 20), restricted.copy(0, 0, 20, 20));
    // The name is drawn only with a connection.
    EXPECT_NE(none.copy(22, 3, none.width() - 22, 16), ready.copy(22, 3, ready.width() - 22, 16));
}

TEST_F(MainStatusBar, ALoginWithoutAPasswordCheckIsSaidInTheOnlinePanelInEitherLanguage)
{
    TVuskClient& active = Activate(141);
    TScadaUserInfo user;
    user.UserName = QStringLiteral("piet");
    // Stores the address of a local; TearDown clears it before anything can follow it.
    active.Session = &user;
    active.PasswordUnchecked = true;
    TVuskStatusBarPanel* online = bar->Panels().GetItem(6);
    struct Case {
        std::int32_t language;
        const char* text;
        const char* hintStart;
    };
    for (const Case& c : {Case{1, "Wachtwoord niet gecontroleerd", "Deze server"},
                          Case{2, "Password not checked", "This server"}}) {
        // The language has to be set before the message, because the caption and the hint are put
        // together while the message is handled.
        ASSERT_TRUE(VuskCore->SetLanguage(c.language));
        form->Messages().SendMessage(sys::WM_APP + 402, 55, 0);
        EXPECT_EQ(online->Caption(), c.text);
        EXPECT_TRUE(bar->toolTip().startsWith(c.hintStart)) << bar->toolTip().toStdString();
    }
    // Pictures for a person to look at are saved when the variable names a folder; without it
    // nothing is written.
    const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!folder.isEmpty())
        Grab().save(folder + QStringLiteral("/status-password-not-checked.png"));

    // The next login checks the password again: the notice goes.
    active.PasswordUnchecked = false;
    form->Messages().SendMessage(sys::WM_APP + 402, 55, 0);
    EXPECT_EQ(online->Caption(), QString());
    EXPECT_TRUE(bar->toolTip().isEmpty());
}

TEST_F(MainStatusBar, TheUnreadNoticeShowsOncePerIncrease)
{
    Activate(146);
    TScadaUserInfo user;
    user.UserName = QStringLiteral("jan");
    session->Session = &user;
    AddMessage(QStringLiteral("Hallo"));
    QLabel* notice = form->labChatMsg;
    int shown = 0;
    // Hides the notice, paints once and counts if the painting brought it back. The notice is thus
    // a side effect of drawing, and it depends on the count seen at the paint before.
    const auto paintWith = [&](int count) {
        user.UnreadCount = count;
        form->panChatMsg->hide();
        Grab();
        if (!form->panChatMsg->isHidden())
            ++shown;
    };
    for (int count : {2, 3})
        paintWith(count);
    EXPECT_EQ(shown, 2); // 0 -> 2 and 2 -> 3
    paintWith(3);
    EXPECT_EQ(shown, 2);
    // Falling to 0 shows nothing but becomes the new base, so 1 counts as an increase although 3
    // was seen earlier.
    paintWith(0);
    paintWith(1);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(notice->text().endsWith(QStringLiteral(":  Hallo")));
    EXPECT_TRUE(form->WindowTimerRunning(7));
}

TEST_F(MainStatusBar, UnreadCountsDrawTheirTexts)
{
    Activate(146);
    TScadaUserInfo user;
    user.UserName = QStringLiteral("jan");
    session->Session = &user;
    std::vector<QImage> pictures;
    for (int count : {0, 1, 12}) {
        user.UnreadCount = count;
        pictures.push_back(Part(Grab(), bar->PanelRect(5)));
    }
    EXPECT_NE(pictures[0], pictures[1]);
    // 1 and 12 must differ as well, so the drawing follows the count and not just whether there is
    // one.
    EXPECT_NE(pictures[1], pictures[2]);
    // Without the chat feature the panel stays empty.
    Activate(141);
    // Activate made a new session, so the user is attached again.
    session->Session = &user;
    const QImage old = Part(Grab(), bar->PanelRect(5));
    // Compares the pixel at (12, 11), where text could run, with one near the right edge: equal
    // colours mean that only background was painted there.
    EXPECT_EQ(old.copy(2, 3, old.width() - 4, 16).pixel(10, 8), old.pixel(old.width() - 3, 3));
}

TEST_F(MainStatusBar, ClicksOpenTheirMenusUnlessLocked)
{
    form->show();
    // Both menus get an entry, so that there is something to pop up.
    form->mnuLanguages->addAction(QStringLiteral("English"));
    form->mnuUserLevel->addAction(QStringLiteral("Operator"));
    Click(1);
    EXPECT_TRUE(form->mnuLanguages->isVisible());
    form->mnuLanguages->hide();
    Click(3, Qt::RightButton);
    // A platform sends this event along with a right click, but synthetic mouse events do not
    // bring it about, so it is sent here for the user level menu.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(bar->PanelRect(3).Left + 5, 10));
    QApplication::sendEvent(bar, &context);
    EXPECT_TRUE(form->mnuUserLevel->isVisible());
    form->mnuUserLevel->hide();

    form->TimerTick(4); // the prepared lock runs out
    ASSERT_TRUE(form->Locked());
    Click(1);
    EXPECT_FALSE(form->mnuLanguages->isVisible());
}

TEST_F(MainStatusBar, DoubleClicksOpenTheAlarmsAndMessagesUnlessLocked)
{
    form->show();
    Activate(141);
    // OnDblClick is called without a position, so the handler has to go by the mouse cursor, which
    // is put on the panel first.
    const auto doubleClick = [&](int panel) {
        const rtl::TRect r = bar->PanelRect(panel);
        QCursor::setPos(bar->mapToGlobal(QPoint(r.Left + 5, 10)));
        bar->OnDblClick(bar);
    };
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->PanelRect(2).Left + 5, 10)));
    // Where setPos() has no effect, the double clicks would be taken for another place; skipping
    // avoids a failure that says nothing about the form.
    if (bar->mapFromGlobal(QCursor::pos()).x() != bar->PanelRect(2).Left + 5)
        GTEST_SKIP() << "the platform does not move the cursor";

    const auto views = form->MdiChildren().size(); // the dashboard
    form->TimerTick(4); // locked: nothing opens
    ASSERT_TRUE(form->Locked());
    doubleClick(2);
    doubleClick(5);
    EXPECT_EQ(form->MdiChildren().size(), views);

    form->Messages().SendMessage(sys::WM_APP + 402, 57, 0); // unlocked
    ASSERT_FALSE(form->Locked());
    doubleClick(2);
    ASSERT_EQ(form->MdiChildren().size(), views + 1);
    // The newest view must be the registered instance of viewer 21, which shows that the double
    // click opened that view and not another.
    EXPECT_EQ(FindViewerObjectDef(21)->Instance.data(), form->MdiChildren().last());
}

TEST_F(MainStatusBar, TheSimpleMenuDoesNothingWhileLocked)
{
    form->show();
    QMenu source;
    int clicked = 0;
    // Connected to the menu's own action, so a click passed on to it would be noticed as well as
    // an opened popup.
    QObject::connect(source.menuAction(), &QAction::triggered, [&] { ++clicked; });
    source.addAction(QStringLiteral("Open"));
    SetSimpleMenuEntries(*form->VuskSimpleMenu1, {source.menuAction()});
    form->VuskSimpleMenu1->resize(200, 36);
    form->VuskSimpleMenu1->SetSelectedIndex(0);
    form->TimerTick(4);
    ASSERT_TRUE(form->Locked());
    form->VuskSimpleMenu1->OnClick(form->VuskSimpleMenu1);
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(form->mnuShortlist->actions().isEmpty());
    EXPECT_FALSE(form->mnuShortlist->isVisible());
}

TEST_F(MainStatusBar, TheSimpleMenuPopsTheVisibleSubItems)
{
    form->show();
    QMenu source;
    source.setTitle(QStringLiteral("File"));
    int clicked = 0;
    QAction* open = source.addAction(QStringLiteral("Open"));
    QObject::connect(open, &QAction::triggered, [&] { ++clicked; });
    source.addSeparator();
    // Invisible items are left out and the separator stays, so of the four actions three are
    // popped.
    source.addAction(QStringLiteral("Hidden"))->setVisible(false);
    source.addAction(QStringLiteral("Print"));
    SetSimpleMenuEntries(*form->VuskSimpleMenu1, {source.menuAction()});
    form->VuskSimpleMenu1->resize(200, 36);
    form->VuskSimpleMenu1->SetSelectedIndex(0);
    ASSERT_EQ(SimpleMenuEntryItem(*form->VuskSimpleMenu1, 0), source.menuAction());
    // An index past the last entry gives null, so callers have to test the result.
    EXPECT_EQ(SimpleMenuEntryItem(*form->VuskSimpleMenu1, 1), nullptr);

    form->VuskSimpleMenu1->OnClick(form->VuskSimpleMenu1);
    const QList<QAction*> items = form->mnuShortlist->actions();
    ASSERT_EQ(items.size(), 3);
    // The popup holds the original action and not a copy, so triggering it below reaches the
    // handler connected above.
    EXPECT_EQ(items[0], open);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Print"));
    EXPECT_TRUE(form->mnuShortlist->isVisible());
    const rtl::TRect entry = form->VuskSimpleMenu1->GetItemRect(0);
    // The popup opens 2 pixels below the entry, compared in screen coordinates.
    EXPECT_EQ(form->mnuShortlist->pos().y(), form->VuskSimpleMenu1->mapToGlobal(QPoint(0, entry.Bottom + 2)).y());
    items[0]->trigger();
    EXPECT_EQ(clicked, 1);
    form->mnuShortlist->hide();
}

// A view that answers the view query and can print when told so.
class TPrintableView : public QWidget, public IMessageForm {
public:
    // `printable` is captured by value, because the parameter is gone when a message arrives. The
    // query is answered either way; just the page callbacks depend on the flag.
    explicit TPrintableView(bool printable)
        : target([this, printable](unsigned message, sys::WParam wParam, sys::LParam) -> sys::LResult {
              if (message != WM_VIEW_QUERY)
                  return 0;
              auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
              query->ViewID = 77;
              // A query can come without a print source, so the pointer is tested before the
              // callbacks are set on it.
              if (printable && query->PrintSource) {
                  // One page and a drawing function that paints nothing are enough: having
                  // callbacks is what makes the view count as printable.
                  query->PrintSource->OnJobBegin = [] {};
                  query->PrintSource->OnGetPageCount = [](int, int, QPainter&) { return 1; };
                  query->PrintSource->OnDrawPage = [](int, QPainter&) {};
              }
              return 1;
          })
    {
    }
    sys::MessageTarget& Messages() override { return target; }

private:
    sys::MessageTarget target;
};

class TStatusBarPrinter : public IPrintEngine {
public:
    bool SetupPrinter(QWidget*) override { return Confirm; }
    // Notes the source, the preview flag and how CoverPage stood when the job came; nothing is
    // printed.
    void RunJob(TPrintSource* source, bool preview) override
    {
        Jobs.push_back({source != nullptr, preview, CoverPage});
        // CoverPage belongs to the engine and outlives a job, so it is cleared here. Otherwise a
        // job would inherit it from the one before.
        CoverPage = false;
    }
    void SetOrientation(int) override {}
    struct TJob {
        bool HasSource;
        bool Preview;
        bool CoverPage;
    };
    // The answer of SetupPrinter: false plays a user who cancels the dialog.
    bool Confirm = true;
    std::vector<TJob> Jobs;
};

class MainMenuBar : public MainStatusBar {
protected:
    void SetUp() override
    {
        MainStatusBar::SetUp();
        auto engine = std::make_unique<TStatusBarPrinter>();
        // Taken before the move empties the unique_ptr. The pointer is good until TearDown removes
        // the engine, which it does before the form goes.
        printer = engine.get();
        SetVuskPrinter(std::move(engine));
    }
    void TearDown() override
    {
        SetVuskPrinter(nullptr);
        MainStatusBar::TearDown();
    }
    TVuskMenuBarItem* Item(int index) { return form->mnuBar->Items().GetItem(index); }

    TStatusBarPrinter* printer = nullptr;
};

// Each tab shows its caption in either language, and a tab's glyph stands in its own tab: the part
// the bar draws over the tab before it (14 pixels) stays clear.
TEST_F(MainMenuBar, EveryTabHasItsCaptionAndItsGlyphStaysInItsOwnTab)
{
    for (std::int32_t language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        NotifyEvent(0, 1, 1, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(Item(i)->Caption().trimmed().isEmpty()) << language << " " << i;
    }
    // Tab 0 has no tab before it and is left out. The first 14 columns must be fully transparent,
    // as a visible pixel there would cover the end of the neighbouring tab.
    for (int i : {1, 2}) {
        const QImage& glyph = Item(i)->Glyph;
        ASSERT_FALSE(glyph.isNull()) << i;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < 14; ++x)
                ASSERT_EQ(qAlpha(glyph.pixel(x, y)), 0) << "tab " << i << " at " << x << "," << y;
        EXPECT_LE(glyph.height(), form->mnuBar->height());
    }
    // Without a session user the messages tab is not offered from the start.
    EXPECT_FALSE(Item(2)->Visible());
    const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!folder.isEmpty()) {
        // Shown just for the picture, after the check that the tab starts hidden.
        Item(2)->SetVisible(true);
        form->show();
        QCoreApplication::processEvents();
        form->mnuBar->grab().save(folder + QStringLiteral("/tab-bar.png"));
    }
}

TEST_F(MainMenuBar, TheAlarmsTabWithoutServerOpensNothingAndLosesItsCross)
{
    // Put there beforehand, so that the click without a session can be seen to remove it.
    Item(1)->SetShowCloseButton(true);
    form->mnuBar->OnClickItem(form->mnuBar, 1);
    EXPECT_FALSE(Item(1)->ShowCloseButton());
    // The form has not been shown, so no dashboard was opened and the list starts empty; with a
    // session the same click opens one view.
    EXPECT_TRUE(form->MdiChildren().isEmpty());

    Activate(141);
    form->mnuBar->OnClickItem(form->mnuBar, 1);
    ASSERT_EQ(form->MdiChildren().size(), 1);
    EXPECT_EQ(FindViewerObjectDef(21)->Instance.data(), form->MdiChildren().first());
}

TEST_F(MainMenuBar, ClosingTheMessagesTabHidesBothCrossesUnlessLocked)
{
    form->TimerTick(4);
    ASSERT_TRUE(form->Locked());
    // Locking itself opens the home view; the crosses come back as views show.
    const auto childrenWhenLocked = form->MdiChildren().size();
    for (int i : {1, 2})
        Item(i)->SetShowCloseButton(true);
    // Filled in by the handler. Starting at false, it shows that a locked window does not grant
    // the closing.
    bool allow = false;
    form->mnuBar->OnCloseItem(form->mnuBar, 2, allow);
    // A click on the first tab has no effect either: the number of views stays as it was after
    // locking.
    form->mnuBar->OnClickItem(form->mnuBar, 0);
    EXPECT_FALSE(allow);
    EXPECT_TRUE(Item(1)->ShowCloseButton());
    EXPECT_EQ(form->MdiChildren().size(), childrenWhenLocked);
}

TEST_F(MainMenuBar, ClosingTheMessagesTabHidesBothCrosses)
{
    for (int i : {1, 2})
        Item(i)->SetShowCloseButton(true);
    // Starts at false, so a true below comes from the handler.
    bool allow = false;
    form->mnuBar->OnCloseItem(form->mnuBar, 2, allow);
    EXPECT_TRUE(allow);
    EXPECT_FALSE(Item(1)->ShowCloseButton());
    EXPECT_FALSE(Item(2)->ShowCloseButton());
}

TEST_F(MainMenuBar, TheBellIsDrawnOnlyWhileItRings)
{
    form->show();
    form->mnuBar->resize(600, 36);
    const auto grab = [&] {
        QImage image(form->mnuBar->size(), QImage::Format_ARGB32);
        form->mnuBar->render(&image);
        return image;
    };
    const QImage quiet = grab();
    QImage* bell = VuskCore->GetPngImage(QStringLiteral("AlarmAnimBig"));
    ASSERT_NE(bell, nullptr);
    // Changes the image the core holds, which is the one the bar would draw from. A picture
    // without any change then shows that the bell was not drawn at all.
    bell->fill(Qt::red);
    EXPECT_EQ(grab(), quiet);
}

TEST_F(MainMenuBar, PrintingIsOfferedOnlyForAViewThatFillsAPage)
{
    // The printable view comes last and stays active, so the print commands after the loop have
    // something to print.
    for (bool printable : {false, true}) {
        SCOPED_TRACE(printable);
        auto* view = new TPrintableView(printable);
        form->AddMdiChild(view);
        view->show();
        form->MdiArea->setActiveSubWindow(form->MdiArea->subWindowList().last());
        // The print items are enabled or disabled as the File menu is about to open, by whether
        // the active view fills a print source.
        emit form->mnuFile->aboutToShow();
        EXPECT_EQ(form->mnuFilePrint->isEnabled(), printable);
        EXPECT_EQ(form->mnuFilePrintPreview->isEnabled(), printable);
    }
    printer->Confirm = false;
    // A cancelled printer dialog must not start a job, so the list stays empty until Confirm is
    // true again.
    form->mnuFilePrint->trigger();
    EXPECT_TRUE(printer->Jobs.empty());
    printer->Confirm = true;
    form->mnuFilePrint->trigger();
    form->mnuFilePrintPreview->trigger();
    // Print goes straight to the printer without a cover page; the preview has one.
    ASSERT_EQ(printer->Jobs.size(), 2u);
    EXPECT_TRUE(printer->Jobs[0].HasSource);
    EXPECT_FALSE(printer->Jobs[0].Preview);
    EXPECT_FALSE(printer->Jobs[0].CoverPage);
    EXPECT_TRUE(printer->Jobs[1].Preview);
    EXPECT_TRUE(printer->Jobs[1].CoverPage);
}

TEST_F(MainMenuBar, TheAnimationSwitchFollowsTheMark)
{
    const bool before = form->mnuAnimation->isChecked();
    form->mnuAnimation->trigger();
    // The global flag and the bar's own setting have to change together.
    EXPECT_EQ(AnimationEnabled, !before);
    EXPECT_EQ(form->mnuBar->Animate, !before);
    // Also puts the global back for the tests that follow.
    form->mnuAnimation->trigger();
    EXPECT_EQ(AnimationEnabled, before);
}

// The File and Window menus in the chosen language: no marked, empty or numbered caption, and the
// window list names the open views as their titles say, without their internal numbers.
TEST_F(MainMenuBar, TheFileAndWindowMenusFollowTheLanguage)
{
    auto* view = new QWidget;
    view->setWindowTitle(QStringLiteral("Berichten"));
    // The number must stay out of the window list: 1105 in a caption would fail the digit check
    // below.
    view->setProperty("Tag", 1105);
    form->AddMdiChild(view);
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    // Created while language 1 is set, so its title starts in Dutch and has to change by itself in
    // the second round.
    auto* setup = new TTestForm(nullptr, 18, VuskCore->GetText(1500));
    const QRegularExpression digit(QStringLiteral("\\d"));
    for (const auto& [language, file, close] : {std::tuple{1, "Bestand", "Afsluiten"}, std::tuple{2, "File", "Exit"}}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        NotifyEvent(0, 1, 1, 0);
        EXPECT_EQ(form->mnuFile->title(), QString::fromUtf8(file));
        EXPECT_EQ(form->mnuClose->text(), QString::fromUtf8(close));
        EXPECT_EQ(form->VuskSimpleMenu1->MenuItems().IndexOf(QString::fromUtf8(file)), 0) << "the one-line menu";
        // Builds the list of open views again, so that its captions are among those gathered next.
        form->mnuWindowClick();
        QList<const QAction*> entries{form->mnuWindow->menuAction()};
        for (const QMenu* menu : {form->mnuFile, form->mnuWindow})
            for (const QAction* entry : menu->actions())
                if (!entry->isSeparator() && entry->isVisible())
                    entries << entry;
        QStringList captions;
        for (const QAction* entry : entries) {
            const QString text = entry->text();
            captions << text;
            EXPECT_FALSE(text.isEmpty() || text.startsWith(QLatin1Char('*')) || text.contains(digit))
                << entry->objectName().toStdString() << ": \"" << text.toStdString() << '"';
        }
        EXPECT_TRUE(captions.contains(QStringLiteral("Berichten")));
        EXPECT_EQ(setup->windowTitle(), QString::fromUtf8(language == 1 ? "SYSTEEM SETUP" : "SYSTEM SETUP"));
    }
    // The loop ends in language 2, so these are the English texts.
    EXPECT_EQ(form->mnuFilePrint->text(), QStringLiteral("Print..."));
    EXPECT_EQ(form->Printersetup2->text(), QStringLiteral("Printer setup..."));
}

using MainLanguage = MainStatusBar;

TEST_F(MainLanguage, TheCurrentLanguageAndLanguagesWithoutTextsAreNotOffered)
{
    NotifyEvent(0, 1, 1, 0); // the language changed
    // More languages are known than the two with texts; without such extras, leaving them out
    // would prove nothing.
    ASSERT_GT(VuskCore->Languages->Count(), 2);
    int withTexts = 0;
    for (int i = 0; i < VuskCore->Languages->Count(); ++i)
        withTexts += VuskCore->tblAppTexts.HasLanguage(VuskCore->Languages->Items(i)->ID) ? 1 : 0;
    EXPECT_EQ(withTexts, 2); // Dutch and English
    // Two languages with texts less the current one leaves a single choice.
    EXPECT_EQ(form->mnuLanguages->actions().size(), withTexts - 1);
    const QString current = FindLanguageByID(VuskCore->Languages.get(), CurrentUserSettings.LanguageID)->Name;
    for (QAction* item : form->mnuLanguages->actions())
        EXPECT_NE(item->text(), current);
}

TEST_F(MainLanguage, AChoiceIsStoredAnnouncedAndRetranslatesEverything)
{
    // The combo box is filled with new texts when the language changes, which must not lose the
    // chosen position.
    form->cboDefaultUserLevel->setCurrentIndex(3);
    std::vector<std::pair<int, int>> events;
    struct Recorder {
        // The subscription takes a plain function and a data pointer, so the list of events
        // travels through that pointer.
        static void Event(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
        {
            static_cast<std::vector<std::pair<int, int>>*>(data)->push_back({channel, code});
        }
    };
    SubscribeEvent(1, &Recorder::Event, &events);
    for (std::int32_t target : {1, 2}) {
        SCOPED_TRACE(target);
        // Builds the language menu again for the language now in force. The recorder hears this
        // event too, hence the clear() before the choice is triggered.
        NotifyEvent(0, 1, 1, 0); // the language changed
        QAction* choice = nullptr;
        // Each item carries its language record in a property, so the choice is found by ID and
        // not by name.
        for (QAction* item : form->mnuLanguages->actions())
            if (static_cast<TLanguageRec*>(item->property("Language").value<void*>())->ID == target)
                choice = item;
        // The current language is not in the menu and is passed over. At least one real change
        // still takes place: starting from 1, 1 is skipped and 2 chosen; starting from 2, both are
        // chosen.
        if (CurrentUserSettings.LanguageID == target)
            continue;
        ASSERT_NE(choice, nullptr);
        events.clear();
        choice->trigger();
        EXPECT_EQ(CurrentUserSettings.LanguageID, target);
        rtl::Variant stored;
        // Read back from the stored settings, since the value in memory alone does not show that
        // the choice was saved.
        ASSERT_TRUE(ReadUserSetting(CurrentUserSettings.UserName, QStringLiteral("LanguageID"), stored));
        EXPECT_EQ(stored.ToInt32(), target);
        EXPECT_NE(std::find(events.begin(), events.end(), std::pair{1, 1}), events.end());
        const QString alarms = form->mnuBar->Items().GetItem(1)->Caption();
        EXPECT_EQ(alarms, VuskCore->GetText(1103).toUpper() + QStringLiteral("  "));
        EXPECT_EQ(form->cboDefaultUserLevel->currentIndex(), 3);
        EXPECT_EQ(form->cboDefaultUserLevel->itemText(0), VuskCore->GetText(147));
    }
    // The list is a local, so the subscription has to end before it does.
    UnsubscribeEvents(&events);
}

TEST_F(MainLanguage, TheWholeWindowShowsInDutchAndInEnglish)
{
    AddServerNode(0x10001)->Session()->AutoConnect = false; // no question for a first connection
    form->show();
    std::map<std::int32_t, QImage> grabs;
    // Begins with the language that is not current, because the current one is not in the menu.
    // The other is 3 - first: starting from 1 the order is 2, 1.
    const std::int32_t first = CurrentUserSettings.LanguageID == 1 ? 2 : 1;
    for (std::int32_t target : {first, 3 - first}) {
        SCOPED_TRACE(target);
        NotifyEvent(0, 1, 1, 0);
        QAction* choice = nullptr;
        for (QAction* item : form->mnuLanguages->actions())
            if (static_cast<TLanguageRec*>(item->property("Language").value<void*>())->ID == target)
                choice = item;
        ASSERT_NE(choice, nullptr);
        choice->trigger();
        ASSERT_EQ(CurrentUserSettings.LanguageID, target);
        // Lets pending layout and paint work finish before the picture is taken.
        QCoreApplication::processEvents();
        grabs[target] = form->grab().toImage();
        if (const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES"); !pictures.isEmpty())
            grabs[target].save(pictures + QStringLiteral("/main-window-language-%1.png").arg(target));
        EXPECT_EQ(form->mnuBar->Items().GetItem(1)->Caption(), VuskCore->GetText(1103).toUpper() + QStringLiteral("  "));
        EXPECT_EQ(form->edtTreeSearch->text(), VuskCore->GetText(202));
        EXPECT_EQ(form->WindowShowDirectory->text(), VuskCore->GetText(108));
    }
    // Were the text the same in both languages, the caption check above would pass without any
    // change.
    EXPECT_NE(VuskCore->GetTextInLanguage(1103, 1), VuskCore->GetTextInLanguage(1103, 2));
    // Turned into window coordinates, as the pictures are of the whole window. Comparing this part
    // shows that the new text was also painted.
    const QRect search(form->edtTreeSearch->mapTo(form.get(), QPoint(0, 0)), form->edtTreeSearch->size());
    EXPECT_NE(grabs[1].copy(search), grabs[2].copy(search));
}

TEST_F(MainLanguage, AnEntryWithoutLanguageIsOnlyWidened)
{
    // Has no Language property, so the handlers of a real entry find no language for it.
    QAction bare(QStringLiteral("Taal"));
    int w = 40;
    int h = 0;
    QImage image(60, 19, QImage::Format_ARGB32);
    image.fill(Qt::white);
    NotifyEvent(0, 1, 1, 0); // the language changed
    ASSERT_FALSE(form->mnuLanguages->actions().isEmpty());
    QAction* entry = form->mnuLanguages->actions().first();
    // The width grows by 22, from 40 to 62, and the height becomes 19.
    MenuItemMeasureHandler(entry)(&bare, w, h);
    EXPECT_EQ(w, 62);
    EXPECT_EQ(h, 19);
    QPainter painter(&image);
    MenuItemDrawHandler(entry)(&bare, painter, QRect(0, 0, 60, 19), true);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    // Still white although the entry was drawn as selected: without a language the handler leaves
    // the middle of the row unpainted.
    EXPECT_EQ(image.pixel(30, 10), QColor(Qt::white).rgb());
    w = 10;
    MenuItemMeasureHandler(entry)(entry, w, h);
    EXPECT_GT(w, 22);
}


// A link that brings only damaged frames: the server panel leaves its online look from the first
// drop, and the notice beside the version says it in its own words, whole, also once the link is
// ended for it.
class DamagedLinkStatusBar : public LinkedSessionFixture {
protected:
    // Paints the whole bar and cuts out the 20 by 20 corner that shows the connection state.
    QImage ServerGlyph()
    {
        TVuskStatusBar* bar = form->VuskStatusBar1;
        QImage image(bar->size(), QImage::Format_ARGB32);
        bar->render(&image);
        const rtl::TRect r = bar->PanelRect(0);
        return image.copy(r.Left, r.Top, 20, 20);
    }
    // Whether the notice panel's caption fits the rectangle the bar draws its text in.
    ::testing::AssertionResult NoticeReadsWhole()
    {
        TVuskStatusBar* bar = form->VuskStatusBar1;
        const QString caption = bar->Panels().GetItem(7)->Caption();
        const rtl::TRect r = bar->PanelRect(7);
        const int room = r.Width() - 4;
        const int needed = QFontMetrics(bar->font()).horizontalAdvance(caption);
        // An empty caption fails too, as it would otherwise pass for one that fits.
        if (caption.isEmpty() || needed > room)
            return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" needs " << needed
                                                 << " pixels, the panel gives " << room;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DamagedLinkStatusBar, SaysTheValuesAreUnsureInWordsReadWhole)
{
    // Less than the 1089 pixels the layout needs for its fixed part, so the notice has to fit in a
    // squeezed bar.
    form->resize(1024, 500);
    form->show();
    // Taken before the damage starts, to compare with the later states.
    const QImage online = ServerGlyph();
    const auto now = std::chrono::steady_clock::now();
    // The period starts now and lasts five minutes, so it does not run out while the test waits.
    server.DamageFrames(1, now, now + std::chrono::minutes(5));
    fake::Frame push;
    push.payload = fake::Message('E', 6, QByteArray(40, 'a'));
    for (int i = 0; i < 5; ++i)
        server.Send(push, 50 * i);
    TVuskStatusBarPanel* notice = form->VuskStatusBar1->Panels().GetItem(7);
    // The counter and the caption need not change at the same moment, so both are waited for. The
    // space in "5 " keeps numbers such as 50 from matching.
    ASSERT_TRUE(PumpUntil([&] { return session->FramesLost.load() >= 5 && notice->Caption().startsWith("5 "); }, 8000))
        << "the notice; frames lost " << session->FramesLost.load() << ", caption "
        << notice->Caption().toStdString();
    // Takes words 1 and 2, counted from 0, and so passes over the first word of the text, where
    // the caption has its number.
    EXPECT_TRUE(notice->Caption().contains(VuskCore->GetText(129002).section(QLatin1Char(' '), 1, 2)))
        << notice->Caption().toStdString();
    EXPECT_TRUE(NoticeReadsWhole());
    EXPECT_TRUE(ServerGlyph() != online) << "the server panel kept its online look";

    // The link is ended for it: the notice says so, whole as well.
    session->FailureCode = EC_LINKNOTHINGWHOLE;
    // The first two words are enough to tell this notice from the one with the count.
    const QString ended = VuskCore->GetText(129003).section(QLatin1Char(' '), 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return notice->Caption().startsWith(ended); }, 4000)) << notice->Caption().toStdString();
    EXPECT_TRUE(NoticeReadsWhole());
    EXPECT_TRUE(ServerGlyph() != online) << "the server panel took its online look again";
}

} // namespace
