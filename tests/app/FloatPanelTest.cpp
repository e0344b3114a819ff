#include "app/core/FloatPanel.h"
#include "platform/sys/TestClock.h"
#include "protocol/ScadaTCPConnection.h"
#include "tests/app/PanelFixtures.h"
#include "tests/support/EventPump.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// A widget that takes numbered messages and records them (the desktop, the hosted view).
class TFloatRecordingView : public QWidget, public IMessageForm {
public:
    explicit TFloatRecordingView(QWidget* parent = nullptr)
        : QWidget(parent), messages([this](unsigned m, sys::WParam w, sys::LParam l) {
              received.push_back({m, w, l});
              return sys::LResult(m == sys::WM_APP + 507 ? 42 : 0);
          })
    {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
    }
    sys::MessageTarget& Messages() override { return messages; }
    int Count(unsigned message, sys::LParam lParam) const
    {
        int n = 0;
        for (const auto& m : received)
            n += m.Message == message && m.LParam == lParam;
        return n;
    }
    std::vector<TTestMainWindow::TMessage> received;

private:
    sys::MessageTarget messages;
};

// A session whose user level the test sets.
class TLevelSession : public TScadaTCPConnection {
public:
    ~TLevelSession() override { StopWorker(); }
    std::int32_t GetEffectiveUserLevel() override { return level; }
    std::int32_t level = 0;
    TScadaUserInfo user;
};

class FloatPanel : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        desktop.resize(800, 600);
        desktop.show();
        desktop.activateWindow();
        panel = new TVuskFloatPanel(&desktop);
        panel->setGeometry(100, 100, 300, 200);
        view = new TFloatRecordingView;
        panel->SetHostedView(view);
        panel->SetCaption("Greenhouse 4 climate");
        panel->show();
    }
    void TearDown() override
    {
        delete panel;
        PanelFixture::TearDown();
    }

    // Mouse events at a point on the screen, as the panel sees it at that moment.
    void Mouse(QEvent::Type type, QPoint screen, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPointF local = panel->mapFromGlobal(QPointF(screen));
        QMouseEvent event(type, local, QPointF(screen), button, held, keys);
        QCoreApplication::sendEvent(panel, &event);
    }
    QPoint Screen(int x, int y) { return panel->mapToGlobal(QPoint(x, y)); }
    void Hover(int x, int y) { Mouse(QEvent::MouseMove, Screen(x, y), Qt::NoButton, Qt::NoButton); }
    // Presses at a panel point, moves the mouse by the steps and releases.
    void Drag(QPoint from, QPoint step, int steps, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QPoint at = Screen(from.x(), from.y());
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        for (int i = 0; i < steps; ++i) {
            at += step;
            Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    }
    void Click(int x, int y) { Drag({x, y}, {0, 0}, 0); }

    sys::TestClock clock;
    TFloatRecordingView desktop;
    TVuskFloatPanel* panel = nullptr;
    TFloatRecordingView* view = nullptr;
};

} // namespace

TEST_F(FloatPanel, ResizingStopsAtTheMinimumSizeAndNeverLeavesTheTopOrLeftLimit)
{
    Hover(5, 100);
    ASSERT_TRUE(panel->ResizeLeft());
    Drag({5, 100}, {-20, 0}, 10);
    EXPECT_EQ(panel->x(), 0);
    EXPECT_EQ(panel->width(), 400);
    Hover(5, 100);
    Drag({5, 100}, {20, 0}, 30);
    EXPECT_GE(panel->width(), 140); // above the minimum, then snapped
    EXPECT_LE(panel->width(), 160);
    EXPECT_EQ(panel->x() % 10, 0);

    panel->setGeometry(100, 100, 300, 200);
    Hover(150, 2);
    ASSERT_TRUE(panel->ResizeTop());
    Drag({150, 2}, {0, -20}, 10);
    EXPECT_GE(panel->y(), 25);
    EXPECT_EQ(panel->y() + panel->height(), 300);
}

TEST_F(FloatPanel, AResizedEdgeSnapsToTenPixelsAndTheLayoutIsReported)
{
    const struct {
        int pull;
        int width;
    } cases[] = {{-66, 230}, {-65, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pull);
        panel->setGeometry(100, 100, 300, 200);
        desktop.received.clear();
        Hover(295, 100);
        ASSERT_TRUE(panel->ResizeRight());
        Drag({295, 100}, {c.pull, 0}, 1);
        EXPECT_EQ(panel->width(), c.width);
        EXPECT_EQ(panel->x(), 100);
        EXPECT_FALSE(panel->ResizeRight());
        EXPECT_EQ(desktop.Count(WM_PANEL_LAYOUT, 1), 1);
        EXPECT_EQ(view->geometry(), QRect(2, 28, c.width - 4, 170));
    }
    // The top edge alone: top and height snap.
    panel->setGeometry(100, 103, 300, 200);
    Hover(150, 2);
    Drag({150, 2}, {0, 1}, 1);
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 300, 200));
}

TEST_F(FloatPanel, MovesKeepFortyNinePixelsInsideAndAClickOnlyFocusesTheView)
{
    Hover(150, 12);
    Drag({150, 12}, {40, 0}, 30);
    EXPECT_LE(panel->x(), 800 - 49);
    EXPECT_GT(panel->x(), 800 - 49 - 40);
    Hover(150, 12);
    Drag({150, 12}, {0, 40}, 30);
    EXPECT_LE(panel->y(), 600 - 49);
    EXPECT_EQ(desktop.Count(WM_PANEL_LAYOUT, 1), 2);

    desktop.received.clear();
    panel->move(100, 100);
    Hover(150, 12);
    Click(150, 12);
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_EQ(desktop.Count(WM_PANEL_LAYOUT, 1), 0);
    EXPECT_EQ(desktop.focusWidget(), view);
}

TEST_F(FloatPanel, DoubleClickMaximisesAndRestoresButNotOnTheCloseButton)
{
    auto doubleClick = [&](int x, int y) {
        Mouse(QEvent::MouseButtonDblClick, Screen(x, y), Qt::LeftButton, Qt::LeftButton);
    };
    Hover(150, 100);
    doubleClick(300 - 20, 12);
    EXPECT_FALSE(panel->Maximised());
    doubleClick(150, 100);
    EXPECT_TRUE(panel->Maximised());
    EXPECT_EQ(panel->geometry(), QRect(0, 25, 799, 600 - 1 - 25));
    doubleClick(150, 100);
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 300, 200));
}

TEST_F(FloatPanel, TheCloseButtonFadesThePanelOutAndAsksTheDesktopToCloseIt)
{
    Hover(150, 100);
    Click(300 - 20, 12); // not allowed: nothing
    EXPECT_FALSE(panel->Closing());
    panel->CloseAllowed = true;
    Click(300 - 20, 12);
    EXPECT_TRUE(panel->Closing());
    EXPECT_FALSE(view->isVisible());
    clock.Advance(200);
    EXPECT_FALSE(panel->TimerRunning(TVuskFloatPanel::CloseFadeTimer));
    EXPECT_EQ(panel->VeilAlpha, 100);
    ASSERT_TRUE(PumpUntil([&] { return desktop.Count(WM_PANEL_REQUEST, 2) == 1; }));
    EXPECT_EQ(desktop.received.back().WParam, reinterpret_cast<sys::WParam>(panel));
}

TEST_F(FloatPanel, ThePinIsOnlyForUsersOfLevelElevenAndUp)
{
    panel->SetPinVisible(true);
    EXPECT_FALSE(panel->PinShown()); // no session
    TLevelSession session;
    session.Session = &session.user;
    panel->Session = &session;
    for (int level : {0, 10, 11, 40}) {
        SCOPED_TRACE(level);
        session.level = level;
        panel->SetPinVisible(true);
        EXPECT_EQ(panel->PinShown(), level >= 11);
    }
    Click(300 - 70, 12);
    EXPECT_EQ(desktop.Count(WM_PANEL_REQUEST, 3), 1);
    panel->Session = nullptr;
}

TEST_F(FloatPanel, ViewMessagesGoToTheDesktopAndEditModeTellsTheView)
{
    EXPECT_EQ(SendFormMessage(panel, sys::WM_APP + 507, 1, 2), 42); // the desktop's answer
    EXPECT_EQ(SendFormMessage(panel, sys::WM_APP + 402, 1, 2), 0);
    EXPECT_EQ(desktop.received.size(), 1u);

    bool cleared = false;
    panel->ClearEditedView = [&] { cleared = true; };
    Click(300 - 45, 12); // the design button
    EXPECT_TRUE(panel->EditMode());
    EXPECT_FALSE(view->isVisible());
    ASSERT_FALSE(view->received.empty());
    EXPECT_EQ(view->received.back().Message, WM_VIEW_EDIT_MODE);
    EXPECT_EQ(view->received.back().WParam, 1u);
    view->received.clear();
    Click(150, 60); // the grey design glyph ends it
    EXPECT_FALSE(panel->EditMode());
    EXPECT_TRUE(cleared);
    ASSERT_EQ(view->received.size(), 2u);
    EXPECT_EQ(view->received[0].Message, WM_VIEW_EDIT_ENDED);
    EXPECT_EQ(view->received[1].Message, WM_VIEW_EDIT_MODE);
    EXPECT_EQ(view->received[1].WParam, 0u);
}

TEST_F(FloatPanel, NormalBusyAndEditModeLookAsTheyShould)
{
    panel->CloseAllowed = true;
    const QImage normal = panel->grab().toImage();
    SavePicture(normal, "float-panel-normal");
    EXPECT_EQ(normal.pixelColor(300 - 100, 20), QColor(102, 156, 36)); // inactive caption
    EXPECT_EQ(normal.pixelColor(1, 100), QColor(163, 158, 188));       // frame
    panel->SetViewActive(true);
    EXPECT_EQ(panel->grab().toImage().pixelColor(300 - 100, 20), QColor(146, 192, 31));
    EXPECT_EQ(view->Count(WM_VIEW_ACTIVE, 0), 1);

    // A panel made busy, its view made meanwhile.
    delete panel;
    panel = new TVuskFloatPanel(&desktop);
    panel->setGeometry(100, 100, 300, 200);
    panel->StartBusy();
    view = new TFloatRecordingView;
    panel->SetHostedView(view);
    panel->SetCaption("Greenhouse 4 climate");
    panel->CloseAllowed = true;
    panel->VeilAlpha = 0; // the caption colour shows through where buttons would be
    panel->show();
    EXPECT_FALSE(view->isVisible());
    clock.Advance(100);
    EXPECT_EQ(panel->FlameFrame(), 4);
    const QImage busy = panel->grab().toImage();
    SavePicture(busy, "float-panel-busy");
    int flame = 0;
    for (int y = 75; y < 125; ++y)
        for (int x = 125; x < 175; ++x)
            flame += busy.pixelColor(x, y).red() > 200 && busy.pixelColor(x, y).blue() < 120;
    EXPECT_GT(flame, 50);
    EXPECT_EQ(normal.pixelColor(300 - 18, 13), QColor(Qt::white));      // the close button's cross
    EXPECT_EQ(busy.pixelColor(300 - 18, 13), QColor(102, 156, 36));     // no buttons while busy
    panel->VeilAlpha = 255;
    panel->AnimateResize = true;
    panel->TargetWidth = 300;
    panel->TargetHeight = 200;
    panel->StopBusy();
    clock.Advance(500);
    EXPECT_FALSE(panel->Busy());
    EXPECT_EQ(desktop.Count(WM_PANEL_LAYOUT, 0), 1);

    panel->SetEditMode(true);
    const QImage edit = panel->grab().toImage();
    SavePicture(edit, "float-panel-edit");
    EXPECT_NE(edit.pixelColor(10 + 19, 10 + 19), QColor(Qt::white)); // the top-left handle
    EXPECT_EQ(edit.pixelColor(0, 100), QColor(Qt::black));
}
