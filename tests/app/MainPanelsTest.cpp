/*
 * Drives the main window's explorer, configuration panel, menus and search box and checks what the
 * user would see. The tests act through menu actions, synthetic mouse and key events and numbered
 * messages to the form, then read its widgets and replies. TQueryView plays an open view: the form
 * asks it questions through its message target, and it logs what it hears. Slides run on timers
 * that the tests tick by hand, so widths and tick counts come out exact. MainSearch extends
 * MainPanels with an explorer full of named servers.
 */
#include "MainWindowFixtures.h"

#include "app/core/CoreImages.h"
#include "app/mainwindow/PanelSplitter.h"
#include "app/core/PrintEngine.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "app/core/ViewRegistry.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClientTables.h"
#include "client/TerminalsList.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>

namespace {

// A view that answers the view query with its id and explorer wishes and the configuration
// panel's question with `OwnsConfigPanel`, recording every message.
class TQueryView : public QWidget, public IMessageForm {
public:
    // The handler captures `this` and reads the members when a message arrives, so it may be built
    // first although ViewID, Kinds and AlarmSummary are initialized after it.
    explicit TQueryView(std::int32_t viewId = 0, std::vector<int> kinds = {}, bool alarmSummary = false)
        : target([this](unsigned message, sys::WParam wParam, sys::LParam lParam) -> sys::LResult {
              // Logged before an answer is chosen, so Count also sees the messages that get a
              // reply of 0.
              received.push_back({message, wParam, lParam});
              // With id 0 the query goes unanswered: its fields stay untouched and the reply is 0,
              // which is how a test gets a view without wishes of its own.
              if (message == WM_VIEW_QUERY && ViewID != 0) {
                  auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
                  query->ViewID = ViewID;
                  query->ExplorerFlag = AlarmSummary ? 1 : 0;
                  for (int kind : Kinds)
                      query->ExplorerKinds.set(static_cast<std::size_t>(kind));
                  return 1;
              }
              // A reply of 0 gives the configuration panel up, and the form then closes it.
              if (message == App(535))
                  return OwnsConfigPanel ? 1 : 0;
              return 0;
          }),
          ViewID(viewId), Kinds(std::move(kinds)), AlarmSummary(alarmSummary)
    {
    }
    sys::MessageTarget& Messages() override { return target; }
    // Compares the message and wParam and ignores lParam, so sends that differ just in lParam are
    // counted together.
    int Count(unsigned message, sys::WParam wParam) const
    {
        return static_cast<int>(std::count_if(received.begin(), received.end(), [&](const TRecordingView::TMessage& m) {
            return m.Message == message && m.WParam == wParam;
        }));
    }

    sys::MessageTarget target;
    std::vector<TRecordingView::TMessage> received;
    std::int32_t ViewID;
    std::vector<int> Kinds;
    bool AlarmSummary;
    // True by default, so adding a view does not close the configuration panel as a side effect. A
    // test that wants it closed sets this to false before the message that makes the form ask.
    bool OwnsConfigPanel = true;
};

class MainPanels : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeForm();
        form->resize(1000, 600);
        // With a connection the shown window does not ask for a first one.
        AddServerNode(0x10100)->Session()->AutoConnect = false;
    }

    // Hands back the form's reply, which for App(422) is a widget's address packed into an
    // integer.
    sys::LResult Send(unsigned message, sys::WParam wParam = 0, sys::LParam lParam = 0)
    {
        return form->Messages().SendMessage(message, wParam, lParam);
    }
    // The subwindow list is in creation order, so last() is the window just added. It is activated
    // explicitly because the form puts its questions to the active view.
    TQueryView* AddQueryView(TQueryView* view)
    {
        form->AddMdiChild(view);
        view->show();
        form->MdiArea->setActiveSubWindow(form->MdiArea->subWindowList().last());
        return view;
    }
    // Drags the explorer's splitter by `dx` pixels with the left button, as the user does.
    void DragSplitter(int dx)
    {
        // Positions are relative to the splitter and start 1 pixel inside it. The global position
        // is worked out from where the splitter stands at that moment, so the layout has to be
        // settled before a drag.
        const auto mouse = [&](QEvent::Type type, int at, Qt::MouseButtons buttons) {
            const QPointF point(1 + at, 50);
            QMouseEvent event(type, point, form->Splitter1->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(form->Splitter1, &event);
        };
        mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        mouse(QEvent::MouseMove, dx, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, dx, Qt::NoButton);
    }
    // Runs the slide to its end; the number of ticks it took.
    int SlideTicks()
    {
        // Calls the timer's handler directly and runs no event loop, so Timer10ms itself cannot
        // slip in extra ticks. The limit of 100 ends the loop if a slide does not finish; the
        // checks then fail instead of the test hanging.
        int ticks = 0;
        while (form->ExplorerSliding() && ticks < 100) {
            form->Timer10msTimer();
            ++ticks;
        }
        return ticks;
    }
    void SettleLayout()
    {
        // A new panel width moves its neighbours when the layout runs next. Running it here,
        // followed by the pending events, makes the geometry read afterwards current.
        form->centralWidget()->layout()->activate();
        QCoreApplication::processEvents();
    }
};

TEST_F(MainPanels, TheExplorerSlidesShutAndOpensAgainToItsWidth)
{
    form->show();
    EXPECT_EQ(form->PanelExplorer->width(), 153);
    // Closing from 153 takes 16 ticks, the last one clamped at 0.
    form->WindowShowDirectory->trigger();
    EXPECT_TRUE(form->Timer10ms->isActive());
    // The panel loses 10 pixels a tick: after 15 ticks 3 of the 153 are left, and the 16th takes
    // those.
    EXPECT_EQ(SlideTicks(), 16);
    EXPECT_EQ(form->PanelExplorer->width(), 0);
    EXPECT_FALSE(form->ExplorerShown());
    EXPECT_FALSE(form->Timer10ms->isActive());
    // Sets the menu mark from the panel's state, so it has to be called before the mark is read.
    form->WindowShowDirectoryUpdate();
    EXPECT_FALSE(form->WindowShowDirectory->isChecked());

    form->WindowShowDirectory->trigger();
    // Opening counts the same way: 15 ticks give 150, and the last one is cut to the remembered
    // 153.
    EXPECT_EQ(SlideTicks(), 16);
    EXPECT_EQ(form->PanelExplorer->width(), 153);
    EXPECT_TRUE(form->ExplorerShown());

    // A width dragged with the splitter is the operator's and the one the panel reopens to.
    SettleLayout();
    const QPoint grip(1, 50);
    const auto mouse = [&](QEvent::Type type, int dx, Qt::MouseButtons buttons) {
        const QPointF at(grip.x() + dx, grip.y());
        QMouseEvent event(type, at, form->Splitter1->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->Splitter1, &event);
    };
    mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    mouse(QEvent::MouseMove, -3, Qt::LeftButton);
    // The release lies at -6 while the last move was at -3, and 153 - 6 = 147: the offset from the
    // press counts, and the two steps are not added up to 9.
    mouse(QEvent::MouseButtonRelease, -6, Qt::NoButton);
    EXPECT_EQ(form->PanelExplorer->width(), 147);
    EXPECT_EQ(CurrentUserSettings.TreeWidth, 147);
    form->WindowShowDirectory->trigger();
    // One tick less than for 153: 14 ticks leave 7 pixels and the 15th clears them.
    EXPECT_EQ(SlideTicks(), 15);
    form->WindowShowDirectory->trigger();
    EXPECT_EQ(SlideTicks(), 15);
    EXPECT_EQ(form->PanelExplorer->width(), 147);
    form->WindowShowDirectoryUpdate();
    EXPECT_TRUE(form->WindowShowDirectory->isChecked());

    // Clicked again while it closes, it closes on and still reopens to its whole width.
    form->WindowShowDirectory->trigger();
    // Five ticks bring 147 down to 97. The click that follows must neither turn the slide round
    // nor make 97 the width to reopen to.
    for (int tick = 0; tick < 5; ++tick)
        form->Timer10msTimer();
    form->WindowShowDirectory->trigger();
    SlideTicks();
    EXPECT_EQ(form->PanelExplorer->width(), 0);
    form->WindowShowDirectory->trigger();
    SlideTicks();
    EXPECT_EQ(form->PanelExplorer->width(), 147);
}

// Dragged as far to the left as the mouse goes, the explorer keeps a sliver to grab again; its
// menu item stays ticked, shuts it and brings it back.
TEST_F(MainPanels, TheExplorerDraggedToTheLeftKeepsALeastWidthAndItsMenuBringsItBack)
{
    form->show();
    SettleLayout();
    // 153 - 400 would be far below zero; the width stops at 30 instead, and 30 is also what is
    // stored for reopening.
    DragSplitter(-400);
    SettleLayout();
    EXPECT_EQ(form->PanelExplorer->width(), 30);
    EXPECT_EQ(CurrentUserSettings.TreeWidth, 30);
    EXPECT_TRUE(form->ExplorerTree()->isVisible());
    form->WindowShowDirectoryUpdate();
    EXPECT_TRUE(form->WindowShowDirectory->isChecked());

    // The first click shuts the panel and the second opens it, so the order of the widths is the
    // order of the clicks.
    for (const int width : {0, 30}) {
        SCOPED_TRACE(width);
        form->WindowShowDirectory->trigger();
        SlideTicks();
        EXPECT_EQ(form->PanelExplorer->width(), width);
        EXPECT_EQ(form->ExplorerShown(), width != 0);
        form->WindowShowDirectoryUpdate();
        EXPECT_EQ(form->WindowShowDirectory->isChecked(), width != 0);
    }
}

TEST_F(MainPanels, TheSearchRowNeedsMoreThanFiftyPixels)
{
    form->show();
    SettleLayout();
    // 50 and 51 stand on either side of the limit, and 40 follows 51 so that the row has to go
    // away again. 153 must come last, because the position checked after the loop is worked out
    // from it.
    for (auto [width, shown] : {std::pair{50, false}, {51, true}, {40, false}, {153, true}}) {
        SCOPED_TRACE(width);
        // Dragged there with the splitter, as the user narrows the panel.
        const QPoint grip(1, 50);
        const auto mouse = [&](QEvent::Type type, int dx, Qt::MouseButtons buttons) {
            const QPointF at(grip.x() + dx, grip.y());
            QMouseEvent event(type, at, form->Splitter1->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(form->Splitter1, &event);
        };
        // Counted from the present width, so a case starts where the one before ended: 50 - 153 =
        // -103, 51 - 50 = 1, 40 - 51 = -11, 153 - 40 = 113.
        const int dx = width - form->PanelExplorer->width();
        // No move comes between press and release: the release position alone must set the width.
        mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, dx, Qt::NoButton);
        SettleLayout();
        ASSERT_EQ(form->PanelExplorer->width(), width);
        EXPECT_EQ(!form->edtTreeSearch->isHidden(), shown);
        EXPECT_EQ(!form->imgSearchDown->isHidden(), shown);
        EXPECT_EQ(!form->imgSearchUp->isHidden(), shown);
    }
    // The row keeps to the bottom right of the panel.
    EXPECT_EQ(form->imgSearchDown->geometry().left(), 153 - 22);
    EXPECT_EQ(form->edtTreeSearch->geometry().top(), form->PanelExplorer->height() - 24);
}

TEST_F(MainPanels, TheTreeHintNamesTheFailureOfAServer)
{
    form->show();
    TNodeServer* failing = AddServerNode(0x10001);
    failing->SetCaption(QStringLiteral("Kas 3"));
    // Set by hand, so the hint can be checked without a connection that really fails.
    failing->Session()->FailureCode = 101;
    TNodeServer* fine = AddServerNode(0x10002);
    for (TNodeServer* node : {failing, fine})
        node->Session()->AutoConnect = false;
    SettleLayout();
    TVuskTreeView* tree = form->ExplorerTree();
    // Sends a bare move to the viewport, where the items are drawn. Without an item it aims 2
    // pixels above the viewport's bottom edge, below the few rows there are.
    const auto moveOver = [&](QTreeWidgetItem* item) {
        const QPointF at = item ? QPointF(tree->visualItemRect(item).center()) : QPointF(5, tree->viewport()->height() - 2);
        QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
    };
    // The rectangle to aim at comes from the tree item, so the node must have one by now.
    ASSERT_NE(failing->Item, nullptr);
    moveOver(failing->Item);
    const QString hint = QStringLiteral("Kas 3: ") + failing->Session()->GetFailureText(101);
    EXPECT_EQ(tree->toolTip(), hint);
    // Off the items the hint stays; a server without failure clears it.
    moveOver(nullptr);
    EXPECT_EQ(tree->toolTip(), hint);
    moveOver(fine->Item);
    EXPECT_TRUE(tree->toolTip().isEmpty());
}

TEST_F(MainPanels, TheActiveViewChoosesItsTabAndTheKindsTheTreeShows)
{
    TKindSet defaults;
    // The kinds the tree falls back to when the active view states no wish.
    for (int kind : {1, 2, 8, 10, 12, 13, 14, 20, 21})
        defaults.set(static_cast<std::size_t>(kind));
    TVuskTreeView* tree = form->ExplorerTree();

    TQueryView* alarms = AddQueryView(new TQueryView(21, {50, 51}, true));
    // Adding and activating the view may already have brought it messages; dropping them makes the
    // count below cover just the one update.
    alarms->received.clear();
    Send(App(402), 300);
    TKindSet wanted;
    wanted.set(50);
    wanted.set(51);
    EXPECT_EQ(tree->VisibleKinds(), wanted);
    EXPECT_TRUE(tree->AlarmSummaryFlag());
    EXPECT_EQ(form->mnuBar->ActiveItem(), 1);
    EXPECT_EQ(alarms->Count(App(402), 50), 1);
    // An update begun on the tree has to be ended again by the time the message returns.
    EXPECT_FALSE(tree->IsUpdating());

    // This view has id 0 and leaves the query unanswered, so the kinds and the alarm flag of the
    // first view must not linger.
    AddQueryView(new TQueryView(0));
    Send(App(402), 300);
    EXPECT_EQ(tree->VisibleKinds(), defaults);
    EXPECT_FALSE(tree->AlarmSummaryFlag());
    EXPECT_FALSE(tree->isHidden());
}

TEST_F(MainPanels, AViewThatDoesNotClaimTheConfigurationPanelClosesIt)
{
    RegisterViewerObject(10901, {[](QObject* owner) { return new QWidget(qobject_cast<QWidget*>(owner)); }, false});
    for (bool claims : {true, false}) {
        SCOPED_TRACE(claims);
        // Puts the panel at its open width straight away, so that timer 2 running later means
        // closing and not opening.
        form->PanelConfig->setFixedWidth(205);
        ASSERT_NE(Send(App(422), 10901, 1), 0);
        ASSERT_TRUE(form->ConfigPanelOwnedByView());
        TQueryView* view = AddQueryView(new TQueryView(0));
        // Set before the message below, since that is when the form asks; the new view is the
        // active one and therefore the one to answer.
        view->OwnsConfigPanel = claims;
        Send(App(402), 300);
        // Closing starts the slide back to 0.
        EXPECT_EQ(form->WindowTimerRunning(2), !claims);
        // The limit of 30 keeps a slide that does not end from hanging the test. In the first
        // round timer 2 is not running and nothing is ticked.
        for (int tick = 0; tick < 30 && form->WindowTimerRunning(2); ++tick)
            form->TimerTick(2);
    }
    EXPECT_EQ(form->PanelConfig->width(), 0);
}

TEST_F(MainPanels, TheWindowMenuListsTheViewsByCaption)
{
    form->show(); // opens the dashboard
    std::vector<TQueryView*> views;
    for (int tag : {1, 2}) {
        auto* view = AddQueryView(new TQueryView(0));
        view->setWindowTitle(QStringLiteral("Kas"));
        // Both views have the same caption and differ in their Tag, so a list that used the number
        // to tell them apart would show it.
        view->setProperty("Tag", tag);
        views.push_back(view);
    }
    // Opened twice, once as a menu and once through the one-line menu, which pops a copy.
    emit form->mnuWindow->aboutToShow();
    SetSimpleMenuEntries(*form->VuskSimpleMenu1, {form->mnuWindow->menuAction()});
    form->VuskSimpleMenu1->SetSelectedIndex(0);
    form->VuskSimpleMenu1->OnClick(form->VuskSimpleMenu1);
    QStringList entries;
    QList<QAction*> listed;
    // The popup also holds the menu's fixed items; group 10 picks out the entries made for the
    // open views.
    for (QAction* item : form->mnuShortlist->actions())
        if (item->property("GroupIndex").toInt() == 10) {
            entries << item->text();
            listed << item;
        }
    form->mnuShortlist->hide();
    // One entry for each open view: had the second opening added to the list instead of rebuilding
    // it, there would be more.
    ASSERT_EQ(entries.size(), form->MdiChildren().size());
    EXPECT_EQ(entries.mid(entries.size() - 2), (QStringList{"Kas", "Kas"})) << "no internal numbers";
    // The dashboard was opened first, so the last two entries belong to the views added here, in
    // that order.
    listed = listed.mid(listed.size() - 2);
    const QList<QAction*> designed = form->mnuWindow->actions();
    EXPECT_EQ(designed.first(), form->WindowShowDirectory);
    // Shows that the popup's entries are the very actions of the Window menu: for an action
    // missing there indexOf() gives -1 and the comparison fails.
    EXPECT_LT(designed.indexOf(form->actWindowCloseAll), designed.indexOf(listed[0]));

    listed[0]->trigger();
    EXPECT_EQ(form->ActiveMdiChild(), views[0]);
    // An entry of a tab's view list also maximizes its view.
    form->WindowEntryClick(listed[1]);
    EXPECT_EQ(form->ActiveMdiChild(), views[1]);
    EXPECT_TRUE(form->MdiArea->activeSubWindow()->isMaximized());
}

class TRecordingPrinter : public IPrintEngine {
public:
    // Notes which window the dialog is to belong to, and answers as if the user had cancelled it.
    bool SetupPrinter(QWidget* owner) override
    {
        Owners.push_back(owner);
        return false;
    }
    void RunJob(TPrintSource*, bool) override {}
    void SetOrientation(int) override {}
    std::vector<QWidget*> Owners;
};

TEST_F(MainPanels, PrinterSetUpAndDataAgeSwitch)
{
    form->Printersetup2->trigger(); // no print engine yet: nothing happens
    auto engine = std::make_unique<TRecordingPrinter>();
    // Taken before the move below, which empties the unique_ptr; usable until the engine is taken
    // out again.
    TRecordingPrinter* printer = engine.get();
    SetVuskPrinter(std::move(engine));
    const QList<QAction*> file = form->mnuFile->actions();
    EXPECT_EQ(file.indexOf(form->Printersetup2), file.indexOf(form->mnuFilePrintPreview) + 1);
    form->Printersetup2->trigger();
    EXPECT_EQ(printer->Owners, std::vector<QWidget*>{form.get()});
    // The engine is shared by the whole process, so it is removed for the tests that follow.
    SetVuskPrinter(nullptr);

    TVuskStatusBarPanel* age = form->VuskStatusBar1->Panels().GetItem(4);
    age->SetCaption(QStringLiteral("-"));
    form->ShowDataAge->trigger();
    EXPECT_FALSE(form->WindowTimerRunning(3));
    EXPECT_TRUE(age->Caption().isEmpty());
    EXPECT_FALSE(form->ShowDataAge->isChecked());
    form->ShowDataAge->trigger();
    EXPECT_EQ(age->Caption(), QStringLiteral("-"));
    EXPECT_TRUE(form->ShowDataAge->isChecked());
}

TEST_F(MainPanels, AViewShownInTheConfigurationPanel)
{
    auto& def = RegisterViewerObject(10902, {[](QObject* owner) { return new QWidget(qobject_cast<QWidget*>(owner)); }, false});
    def.CaptionTextID = 107;
    // A factory that throws plays a view that cannot be made; the error must end in a reply of 0
    // and not escape from the message handler.
    RegisterViewerObject(10903, {[](QObject*) -> QObject* { throw std::runtime_error("no frame"); }, false});
    TQueryView* view = AddQueryView(new TQueryView(0));

    // Not shown: the panel is left alone and only an existing instance is returned.
    EXPECT_EQ(Send(App(422), 10902, 0), 0);
    // lParam 1 asks to show the view, but 10999 is not registered, so the panel stays shut.
    EXPECT_EQ(Send(App(422), 10999, 1), 0);
    EXPECT_FALSE(form->WindowTimerRunning(2));
    EXPECT_EQ(form->PanelConfig->width(), 0);

    const sys::LResult shown = Send(App(422), 10902, 1);
    auto* control = reinterpret_cast<QWidget*>(shown);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(form->PanelConfig->isAncestorOf(control));
    EXPECT_EQ(form->labConfigTitle->text(), VuskCore->GetText(107));
    EXPECT_EQ(view->Count(App(422), 10902), 2); // told by the panel, then by the window
    EXPECT_TRUE(form->WindowTimerRunning(2));
    // The panel is disabled while it slides.
    EXPECT_FALSE(form->PanelConfig->isEnabled());
    for (int tick = 0; tick < 30 && form->WindowTimerRunning(2); ++tick)
        form->TimerTick(2);
    EXPECT_EQ(form->PanelConfig->width(), 205);
    EXPECT_EQ(Send(App(422), 10902, 0), shown);

    // Already open: the next view shows at once; the previous owner hears it lost the panel.
    EXPECT_EQ(Send(App(422), 10902, 1), shown);
    // No slide is due, as the panel already stands at 205.
    EXPECT_FALSE(form->WindowTimerRunning(2));
    EXPECT_EQ(view->Count(App(534), 0), 1);

    // A view that cannot be made closes the panel instead of showing it empty.
    EXPECT_EQ(Send(App(422), 10903, 1), 0);
    EXPECT_TRUE(form->WindowTimerRunning(2));
    // Ownership ends as soon as the closing starts, not first when the slide is done.
    EXPECT_FALSE(form->ConfigPanelOwnedByView());
}

TEST_F(MainPanels, TheOnlinePanelShowsTheActiveServersUsers)
{
    TVuskStatusBarPanel* online = form->VuskStatusBar1->Panels().GetItem(6);
    TVuskClient session;
    session.LinkUp = true;
    session.Terminals->Valid = true;
    session.ParametersClient->ValuesReceived = true;
    struct Case {
        std::uint16_t protocol;
        bool ready;
        QString text;
    };
    // 145 and 146 stand on either side of a limit: the older version leaves the panel empty even
    // with the link up. At 146 the link chooses between text 185 and text 191.
    const Case cases[] = {{145, true, ""}, {146, true, VuskCore->GetText(185)}, {146, false, VuskCore->GetText(191)}};
    Send(App(410), reinterpret_cast<sys::WParam>(&session), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        session.ServerInfo.ProtocolVersion = c.protocol;
        session.LinkUp = c.ready;
        Send(App(402), 55);
        EXPECT_EQ(online->Caption(), c.text);
    }
    // lParam 1 takes the session away from the form again. This has to happen before the test
    // ends, as the session is a local and the form outlives it.
    Send(App(410), reinterpret_cast<sys::WParam>(&session), 1);
    Send(App(402), 55);
    EXPECT_TRUE(online->Caption().isEmpty());
}

TEST_F(MainPanels, TheWaitAnimationCyclesHoldsAndFollowsTheTrackBar)
{
    auto* image = form->findChild<QLabel*>(QStringLiteral("imgLogoAnim"));
    // If the form has no such label, one is made under the same object name, with the form as its
    // owner.
    if (!image) {
        image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("imgLogoAnim"));
    }
    const QImage* strip = VuskCore->GetPngImage(QStringLiteral("WAITANIMATION_48"));
    ASSERT_NE(strip, nullptr);
    // Cuts one cell out of the strip; cell 5 starts at x = 240. Both sides are brought to ARGB32,
    // so that pixels are compared and not storage formats.
    const auto shows = [&](int cell) {
        return image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
               strip->copy(cell * 48, 0, 48, 48).convertToFormat(QImage::Format_ARGB32);
    };
    // Hidden, nothing moves.
    image->hide();
    form->TimerTick(12);
    EXPECT_TRUE(image->pixmap().isNull());
    image->show();

    // 26 frames over the cells and back, then nine ticks that draw nothing (the last cell
    // holds), then the next cycle.
    constexpr int Hold = -1;
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    expected.insert(expected.end(), 9, Hold);
    // Three more ticks show the next cycle starting at cell 0 again: 26 + 9 + 3 = 38 in all.
    expected.insert(expected.end(), {0, 1, 2});
    for (std::size_t tick = 0; tick < expected.size(); ++tick) {
        SCOPED_TRACE(tick);
        // Emptied before the tick, so a pixmap found afterwards was drawn by that tick. Otherwise
        // a held cell could not be told from one drawn again.
        image->setPixmap(QPixmap());
        form->TimerTick(12);
        if (expected[tick] == Hold)
            EXPECT_TRUE(image->pixmap().isNull());
        else
            EXPECT_TRUE(shows(expected[tick]));
    }

    form->TrackBar1->setValue(5);
    EXPECT_EQ(form->Label4->text(), QStringLiteral("5"));
    // The track bar now chooses the cell, so repeated ticks draw cell 5 instead of moving on.
    for (int tick = 0; tick < 3; ++tick) {
        form->TimerTick(12);
        EXPECT_TRUE(shows(5));
    }
    // 27 lies beyond the last cell, 12, and still has to lead to an existing one.
    form->TrackBar1->setValue(27);
    form->TimerTick(12);
    EXPECT_TRUE(shows(7));
}

// The search box below the tree.
class MainSearch : public MainPanels {
protected:
    void SetUp() override
    {
        MainPanels::SetUp();
        tree = form->ExplorerTree();
        // Servers are added to the shown kinds, because the search passes over kinds that the tree
        // does not show.
        TKindSet kinds = tree->VisibleKinds();
        kinds.set(TNodeServer::NodeKind);
        tree->SetVisibleKinds(kinds);
        // The search meets the nodes in this order, and the tests refer to them by index: "kas" is
        // in 0, 2 and 3, and 3 is hidden below.
        for (const char* caption : {"KAS 3", "Stal", "Kassen", "Verborgen kas", "café", "CAFÉ"})
            nodes.push_back(AddNamedServer(QString::fromUtf8(caption)));
        nodes[3]->SetVisible(false);
    }
    TNodeServer* AddNamedServer(const QString& caption)
    {
        // Ids count up from 0x10001, so these few stay clear of one another and of the 0x10100
        // that the base adds.
        TNodeServer* node = AddServerNode(0x10000 + static_cast<int>(nodes.size()) + 1);
        node->Session()->AutoConnect = false;
        node->SetCaption(caption);
        return node;
    }
    // Puts the text in the box and lets the left button go on an arrow; the release is what starts
    // the search, so no press is sent.
    void Search(const QString& text, QObject* image)
    {
        form->edtTreeSearch->setText(text);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(image, &release);
    }
    TBaseNode* Selected() const { return TVuskTreeView::NodeOf(tree->currentItem()); }

    TVuskTreeView* tree = nullptr;
    std::vector<TNodeServer*> nodes;
};

TEST_F(MainSearch, FindsCaptionsHoldingTheTextInBothDirectionsWithoutWrapping)
{
    // Nothing selected: forward starts below the root; backward from the root finds nothing.
    Search(QStringLiteral("kas"), form->imgSearchUp);
    EXPECT_EQ(Selected(), nullptr);
    Search(QStringLiteral("kas"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[0]);
    // Starts after the selected node, so the same text moves on past "Stal" to entry 2.
    Search(QStringLiteral("kas"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[2]); // the hidden "Verborgen kas" is skipped
    Search(QStringLiteral("kas"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[2]); // the last match stays
    Search(QStringLiteral("kas"), form->imgSearchUp);
    EXPECT_EQ(Selected(), nodes[0]);

    // A search without a match marks the box and names it; typing takes the mark away.
    const QColor normal = form->edtTreeSearch->palette().color(QPalette::Base);
    Search(QStringLiteral("nergens"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[0]);
    EXPECT_EQ(form->edtTreeSearch->palette().color(QPalette::Base), QColor(255, 128, 128));
    EXPECT_EQ(form->edtTreeSearch->toolTip(), VuskCore->GetText(99510));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(form->edtTreeSearch, &backspace);
    EXPECT_EQ(form->edtTreeSearch->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(form->edtTreeSearch->toolTip().isEmpty());

    // Kinds the tree does not show are skipped.
    TKindSet kinds;
    kinds.set(10);
    // Takes the servers out of the tree and the selection with them, so the old match must not
    // remain.
    tree->SetVisibleKinds(kinds);
    Search(QStringLiteral("kassen"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(MainSearch, TheTextIsLoweredByTheLocaleTheCaptionsOnlyFromAToZ)
{
    // "É" is lowered to "é" before the search. "CAFÉ" becomes just "cafÉ", which does not hold it,
    // while "café" does.
    Search(QString::fromUtf8("É"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[4]);
    Search(QString::fromUtf8("É"), form->imgSearchDown);
    EXPECT_EQ(Selected(), nodes[4]); // "CAFÉ" keeps its capital
}

TEST_F(MainSearch, ThePlaceholderEnterAndF3)
{
    QLineEdit* box = form->edtTreeSearch;
    const QString placeholder = VuskCore->GetText(202);
    // The placeholder is ordinary text in the box, told apart by its silver colour, so code that
    // reads the text has to reckon with it.
    EXPECT_EQ(box->text(), placeholder);
    const QColor silver(0xC0, 0xC0, 0xC0);
    const QColor typing(0x28, 0x28, 0x21);
    EXPECT_EQ(box->palette().color(QPalette::Text), silver);

    form->show();
    // Qt gives the keyboard focus to widgets of the active window, and the placeholder comes and
    // goes with that focus.
    QApplication::setActiveWindow(form.get());
    const auto focus = [&](QWidget* widget) {
        widget->setFocus();
        QCoreApplication::processEvents();
    };
    focus(box);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->palette().color(QPalette::Text), typing);
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // Goes to whichever widget has the focus, as a typed key does, so F3 is tried from the
        // tree and Return from the box.
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    press(Qt::Key_Return); // empty: nothing
    EXPECT_EQ(Selected(), nullptr);
    box->setText(QStringLiteral("kas"));
    press(Qt::Key_Return);
    EXPECT_EQ(Selected(), nodes[0]);
    focus(tree);
    // Repeats the search with the text still in the box, going on from entry 0 to entry 2.
    press(Qt::Key_F3);
    EXPECT_EQ(Selected(), nodes[2]);
    EXPECT_EQ(box->text(), QStringLiteral("kas")); // a typed text stays on leaving

    // Emptied and left, the box shows the placeholder; a typed text equal to it in another case
    // is cleared on the next visit.
    focus(box);
    box->clear();
    focus(tree);
    EXPECT_EQ(box->text(), placeholder);
    EXPECT_EQ(box->palette().color(QPalette::Text), silver);
    focus(box);
    box->setText(placeholder.toUpper());
    focus(tree);
    focus(box);
    EXPECT_TRUE(box->text().isEmpty());

    // Locked, F3 searches nothing.
    box->setText(QStringLiteral("stal"));
    focus(tree);
    form->TimerTick(4);
    ASSERT_TRUE(form->Locked());
    press(Qt::Key_F3);
    EXPECT_EQ(Selected(), nodes[2]);
}

} // namespace
