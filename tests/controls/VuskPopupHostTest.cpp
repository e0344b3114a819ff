/*
 * Checks how the popup host sizes itself around a borrowed control, how it ends and how it returns
 * the control to its earlier parent. The modal tests queue their steps on a zero timer and then
 * call exec, so the steps run inside the popup's own event loop. There they move the cursor,
 * advance the clock to let the host look at the pointer, and press outside or click the button to
 * end the loop.
 */
#include "ControlsTestSupport.h"

#include "controls/VuskPopupHost.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/ModalResult.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PopupHost, FormTakesTheControlsSizeWithOrWithoutTheOkRow)
{
    struct Case {
        bool okRow;
        QSize expected;
    };
    // The OK row adds 32 pixels below the control: 150 + 32 = 182. The width is unchanged.
    for (const Case& c : {Case{false, QSize(200, 150)}, Case{true, QSize(200, 182)}}) {
        TfrmVuskPopupHost host;
        QWidget control;
        control.resize(200, 150);
        host.SetShowOkButton(c.okRow);
        host.SetHostedControl(&control);
        EXPECT_EQ(host.size(), c.expected);
        EXPECT_EQ(control.parentWidget(), &host);
        EXPECT_EQ(control.pos(), QPoint(0, 0));
        host.SetHostedControl(nullptr); // only forgets it
        // The host has let go of the control but is still its Qt parent, so the test detaches it
        // here.
        control.setParent(nullptr);
    }
}

TEST(PopupHost, BorderedFormGetsAWindowFrame)
{
    TfrmVuskPopupHost host;
    EXPECT_TRUE(host.windowFlags() & Qt::FramelessWindowHint);
    host.SetBordered(true);
    // A border removes the frameless flag but does not bring a title bar.
    EXPECT_FALSE(host.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowTitleHint);
}

class PopupHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The control starts as a child of another widget, so the tests can check that it goes
        // back there.
        control = new QWidget(&former);
        control->resize(120, 80);
        host = std::make_unique<TfrmVuskPopupHost>();
        host->SetHostedControl(control);
        host->move(300, 300);
        elsewhere.setGeometry(0, 0, 100, 100);
        elsewhere.show();
    }
    // Destroys the host while the cursor, the clock and the control's former parent still exist.
    void TearDown() override { host.reset(); }

    sys::TestClock clock;
    QWidget former;
    QWidget* control = nullptr;
    QWidget elsewhere;
    std::unique_ptr<TfrmVuskPopupHost> host;
    CursorAt cursor;
};

TEST_F(PopupHostTest, PressOutsideAfterATickEndsWithCancelAndGivesTheControlBack)
{
    bool pressTaken = false;
    // exec does not return until the popup ends, so the steps must be queued before it is called.
    QTimer::singleShot(0, host.get(), [&] {
        cursor.MoveTo(&elsewhere, QPoint(10, 10));
        // The host starts capturing on a clock tick that finds the pointer outside, not on the
        // cursor move itself.
        clock.Advance(100);
        EXPECT_TRUE(host->Capturing());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(elsewhere.mapToGlobal(QPoint(10, 10))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        pressTaken = QApplication::sendEvent(&elsewhere, &press);
    });
    EXPECT_EQ(host->exec(), ui::mrCancel);
    EXPECT_TRUE(pressTaken);
    EXPECT_EQ(control->parentWidget(), &former);
    EXPECT_TRUE(control->isHidden());
}

TEST_F(PopupHostTest, OkEndsWithOkAndEscapeDoesNothing)
{
    QTimer::singleShot(0, host.get(), [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &escape);
        // Escape closes an ordinary QDialog; this host has to stay open.
        EXPECT_TRUE(host->isVisible());
        host->Button1->click();
    });
    EXPECT_EQ(host->exec(), ui::mrOk);
    EXPECT_EQ(control->parentWidget(), &former);
}

TEST_F(PopupHostTest, PointerBackInsideReleasesTheCaptureSoPressesReachTheControl)
{
    QTimer::singleShot(0, host.get(), [&] {
        cursor.MoveTo(&elsewhere, QPoint(10, 10));
        clock.Advance(100);
        cursor.MoveTo(control, QPoint(5, 5));
        // The first tick started the capture and this one, with the pointer over the control, ends
        // it. A press on the other window then no longer closes the popup.
        clock.Advance(100);
        EXPECT_FALSE(host->Capturing());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(elsewhere.mapToGlobal(QPoint(10, 10))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&elsewhere, &press);
        EXPECT_TRUE(host->isVisible());
        // Ends the modal loop; without it exec would not return.
        host->Button1->click();
    });
    EXPECT_EQ(host->exec(), ui::mrOk);
}

TEST(PopupHostParentless, ControlWithoutParentEndsParentlessAndHidden)
{
    QWidget control;
    control.resize(50, 50);
    TfrmVuskPopupHost host;
    host.SetHostedControl(&control);
    host.show();
    // Hiding alone gives the control back, without exec. Its earlier parent was null, so it ends
    // up with none.
    host.hide();
    EXPECT_EQ(control.parentWidget(), nullptr);
    EXPECT_TRUE(control.isHidden());
}

} // namespace
