// Where forms of the temporary desktop are remembered, keys between panels, time axes and the
// desktop's answers to events.
#include "DesktopFixtures.h"

#include "app/core/DesktopViewFrame.h"
#include "app/core/EventChannels.h"
#include "client/ParameterDragObject.h"
#include "controls/VuskSimpleMenu.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace {

// A table frame that hands out the parameters it shows, as the desktop asks when it copies a
// nameless desktop to the user who logs in.
class TParameterFrame : public TRecordingFrame, public IDesktopViewFrame {
public:
    using TRecordingFrame::TRecordingFrame;
    // The drag object starts with this frame as its source and carries the client from the static
    // field. It lists no parameters of its own, which is enough here because the test counts only
    // the message the new frame receives and not its contents.
    std::unique_ptr<TParameterDragObject> ParametersAsDragSource() override
    {
        auto carried = std::make_unique<TParameterDragObject>(this);
        carried->Client = Client;
        return carried;
    }
    // Frames are made by a registered function that gets nothing but an owner, so the session
    // reaches them through this static. A test must set it before the desktop asks a frame for its
    // parameters. It is not reset afterwards, so it must not be read in a test that has not set
    // it.
    static inline TVuskClient* Client = nullptr;
};

class DesktopLayout : public DesktopFixture {
protected:
    // The base has to run first: its bench saves the user settings and then clears the user name,
    // so a name set earlier would be lost. The bench also puts the saved settings back when it
    // goes, which undoes the name set here.
    void SetUp() override
    {
        DesktopFixture::SetUp();
        CurrentUserSettings.UserName = QStringLiteral("piet");
    }
    // Reads the place kept for one form under piet, whoever is the current user. A missing value
    // and a value that is no string both come back as an empty string, so comparing with QString()
    // means "nothing usable kept".
    QString Remembered(std::int32_t formID) const
    {
        rtl::Variant value;
        if (!server->Session()->ReadRegistrySubValue(formID, QStringLiteral("piet"), IVuskSessionHost::RootCurrentUser,
                                                     value, QStringLiteral("DesktopLoc")))
            return {};
        return value.TryGet<QString>() ? *value.TryGet<QString>() : QString();
    }
    // Writes the same value that Remembered reads, in the form "left,top". It has to be called
    // before the form is opened, since the place is read while the panel is being made.
    void Remember(std::int32_t formID, const QString& text)
    {
        server->Session()->WriteRegistrySubValue(formID, QStringLiteral("piet"), IVuskSessionHost::RootCurrentUser,
                                                 rtl::Variant(text), QStringLiteral("DesktopLoc"));
    }
    // sendEvent delivers at once, so the event can live on the stack and its effect can be checked
    // on the next line.
    static void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(DesktopLayout, APlaceIsRememberedOnlyWhereTheRuleAllows)
{
    struct Case {
        int left, top;
        bool remembered;
    };
    // The pairs lie on both sides of the limits: with left 0 a top of 20 is not kept but 27 is,
    // and with top 90 a left of 120 is not kept but 130 is.
    const Case cases[] = {{50, 20, false}, {0, 20, false}, {0, 27, true}, {130, 90, true}, {120, 90, false}};
    std::int32_t form = 600;
    for (const Case& c : cases) {
        // Each case gets a form of its own, 601 to 605, so a place kept by an earlier case can't
        // be mistaken for the result of this one.
        ++form;
        Open(AddForm(forms, form, 0, QStringLiteral("Form %1").arg(form)));
        TVuskFloatPanel* panel = Panels().back();
        panel->move(c.left, c.top);
        desktop->StorePanelLayout(panel->HostedView());
        EXPECT_EQ(Remembered(form), c.remembered ? QStringLiteral("%1,%2").arg(c.left).arg(c.top) : QString())
            << c.left << "," << c.top;
        // The panel's own record takes the new left in every case, also where nothing is
        // remembered for the user.
        EXPECT_EQ(panel->ObjectRecord->Properties.Values(QStringLiteral("Left")), QString::number(c.left));
    }
    // Not kept when the user does not want places remembered.
    static_cast<TDesktopTestHost*>(host.get())->Remember = false;
    Open(AddForm(forms, 700, 0, QStringLiteral("Niet")));
    Panels().back()->move(200, 200);
    desktop->StorePanelLayout(Panels().back()->HostedView());
    EXPECT_EQ(Remembered(700), QString());
}

TEST_F(DesktopLayout, AScrolledWindowRemembersThePlaceOnTheWholeClient)
{
    Open(AddForm(forms, 601, 0, QStringLiteral("Breed")));
    TVuskFloatPanel* wide = Panels().back();
    wide->setGeometry(1500, 40, 400, 400);
    desktop->resize(desktop->width() + 1, desktop->height()); // the client grows to hold it
    // The scroll bar needs its new range first: setValue clamps to the range, so without this the
    // 78 below could be cut down.
    QApplication::processEvents();
    desktop->ScrollBox->horizontalScrollBar()->setValue(78);
    Open(AddForm(forms, 602, 0, QStringLiteral("Hier")));
    TVuskFloatPanel* panel = Panels().back();
    // The panel lies 10 right of the scrolled edge, at 88 on the whole client. Storing what is
    // visible would give "10,100" instead.
    panel->move(78 + 10, 100);
    desktop->StorePanelLayout(panel->HostedView());
    EXPECT_EQ(Remembered(602), QStringLiteral("88,100"));
}

TEST_F(DesktopLayout, ARememberedPlaceIsUsedOnlyAboveTwentyBothWays)
{
    Remember(601, QStringLiteral("21,21"));
    // Left 20 is just too small although the top is ample, and "300" has no top at all. Both forms
    // must fall back to the cascade.
    Remember(602, QStringLiteral("20,400"));
    Remember(603, QStringLiteral("300"));
    Open(AddForm(forms, 601, 0, QStringLiteral("Een")));
    // The place read is the record's; the panel itself keeps below its minimum top.
    EXPECT_EQ(Panels().back()->ObjectRecord->Properties.Values(QStringLiteral("Left")), QStringLiteral("21"));
    EXPECT_EQ(Panels().back()->ObjectRecord->Properties.Values(QStringLiteral("Top")), QStringLiteral("21"));
    Open(AddForm(forms, 602, 0, QStringLiteral("Twee")));
    // This is the first cascade place, although a panel is already open: form 601 used its
    // remembered place and took no step. Form 603 then gets the second, 20 further right and down.
    EXPECT_EQ(Panels().back()->pos(), QPoint(10, 40));
    Open(AddForm(forms, 603, 0, QStringLiteral("Drie")));
    EXPECT_EQ(Panels().back()->pos(), QPoint(30, 60));
}

TEST_F(DesktopLayout, CtrlTabWalksBackThroughThePanelsAndReleaseKeepsTheOrder)
{
    for (int i = 0; i < 3; ++i)
        Open(AddForm(forms, 601 + i, 0, QStringLiteral("Tabel %1").arg(i)));
    const std::vector<TVuskFloatPanel*> start = Panels(); // back to front: A, B, C
    ASSERT_EQ(start.size(), 3u);
    Key(desktop, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // The walk starts at the front panel C, so the first Tab reaches B and the second reaches A.
    Key(desktop, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(desktop->FocusFrame(), start[1]->HostedView());
    Key(desktop, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(desktop->FocusFrame(), start[0]->HostedView());
    Key(desktop, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // The chosen panel in front, the others in their old order behind it.
    EXPECT_EQ(Panels(), (std::vector<TVuskFloatPanel*>{start[1], start[2], start[0]}));

    // With Shift the walk goes forward and wraps from the front panel to the back one.
    Key(desktop, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // A is in front now and B at the back, so one step forward from A has to wrap round to B.
    Key(desktop, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desktop->FocusFrame(), start[1]->HostedView());
}

TEST_F(DesktopLayout, ServerEventsCloseTheViewsOfThatServerOrOfTheOthers)
{
    Open(AddForm(forms, 601, 0, QStringLiteral("Noord")));
    TNodeServer* second = AddServerNode(0x10002);
    SetServerReady(second, true);
    Open(AddForm(AddFormsHost(second, TNodeHost::UserForms), 602, 0, QStringLiteral("Zuid")));
    // Forms of different servers don't share a temporary desktop; each server has a view of its
    // own.
    ASSERT_EQ(desktop->Views().Count(), 2);

    NotifyEvent(static_cast<std::uint32_t>(0x10002), 2, 6, 0); // only server 2 shown
    ASSERT_EQ(desktop->Views().Count(), 1);
    EXPECT_EQ(desktop->Views().At(0)->Session, second->Session());
    NotifyEvent(static_cast<std::uint32_t>(0x10002), 2, 5, 0); // server 2 disconnected
    EXPECT_EQ(desktop->Views().Count(), 0);
    // Two views were closed by two events, yet the main window is told just once.
    EXPECT_EQ(MainCount(sys::WM_APP + 522), 1);
}

TEST_F(DesktopLayout, AFormNodeDeletedClosesItsPanel)
{
    TNodeForm* kept = AddForm(forms, 601, 0, QStringLiteral("Blijft"));
    TNodeForm* gone = AddForm(forms, 602, 0, QStringLiteral("Weg"));
    Open(kept);
    Open(gone);
    ASSERT_EQ(Panels().size(), 2u);
    // The event names the node, whose ID is the form's ID plus 1000, while the panel checked below
    // is known by its form ID. Only the event is sent; the node object itself stays.
    NotifyEvent(static_cast<std::uint32_t>(server->ID), 1, 6, gone->ID);
    ASSERT_EQ(Panels().size(), 1u);
    EXPECT_EQ(Panels().front()->FormIDFrame, 601);
}

TEST_F(DesktopLayout, AUserLoggingInTakesOverTheNamelessDesktopAndAnotherUserSeesNoneOfIt)
{
    CurrentUserSettings.UserName.clear();
    TParameterFrame::Client = server->Session();
    // Replaces the bench's recording frame for 202. The bench saved the earlier class before that
    // and restores it when it goes.
    RegisterViewerObject(202, {[](QObject* owner) -> QObject* { return new TParameterFrame(owner); }, false});
    Open(AddForm(forms, 601, 0, QStringLiteral("Noord")));
    TParameterDragObject dragged(nullptr);
    dragged.Client = server->Session();
    desktop->AddViewFromDrag(&dragged, 202, false); // a table of its own, from no form node
    PumpUntil([&] { return probe.Settled(); }, 3000);
    ASSERT_EQ(Panels().size(), 2u);
    // Places and sizes the cascade would not give, so that equal geometry after the login can only
    // come from copying. The panels must have settled first, or their opening animation could
    // still change them.
    Panels()[0]->setGeometry(40, 60, 320, 240);
    Panels()[1]->setGeometry(400, 80, 300, 200);
    const std::vector<QRect> places{Panels()[0]->geometry(), Panels()[1]->geometry()};
    TDTViewInfo* nameless = desktop->Current();

    CurrentUserSettings.UserName = QStringLiteral("piet");
    NotifyEvent(0, 1, 8, 0);
    PumpUntil([&] { return probe.Settled(); }, 3000);
    TDTViewInfo* mine = desktop->Current();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, nameless);
    EXPECT_EQ(mine->UserName, QStringLiteral("piet"));
    // The nameless view is not offered to piet; the menu holds just his copy.
    EXPECT_EQ(desktop->mnuViews->MenuItems().Count(), 1);
    ASSERT_EQ(Panels().size(), 2u);
    EXPECT_EQ(Panels()[0]->FormIDFrame, 601);
    // The own table is made again from the parameters its old frame shows.
    EXPECT_EQ(FrameOf(Panels()[1])->Count(sys::WM_APP + 537), 1);
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(Panels()[i]->geometry(), places[i]) << i;

    // Another user finds nothing of piet's; piet's current view is marked for his return.
    CurrentUserSettings.UserName = QStringLiteral("klaas");
    NotifyEvent(0, 1, 8, 0);
    EXPECT_EQ(desktop->Current(), nullptr);
    EXPECT_EQ(desktop->mnuViews->MenuItems().Count(), 0);
    // Reading this needs piet's view to outlive the change of user: it is out of the menu and not
    // current, but not destroyed.
    EXPECT_TRUE(mine->Active);
}

} // namespace
