/*
 * Drives the pop-up message strip with a clock the tests advance by hand, and checks how long
 * messages stay, how large the strip becomes, which window carries it and what it paints. Messages
 * go in through free functions, and the result is read back from the strip that PopupStrip()
 * returns. Layout is mostly read after a step of 25 ms, enough for a message to reach its full
 * height or, once its time is up, to disappear. Clearing by a click is checked without any step,
 * since it takes effect at once.
 */
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "platform/sys/TestClock.h"
#include "tests/app/PanelFixtures.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

class PopupMessages : public PanelFixture {
protected:
    void SetUp() override
    {
        // The base creates mainWindow, so it goes first. The form is shown because Qt calls a
        // child widget visible only while its ancestors are, and the click test asks that of the
        // strip.
        PanelFixture::SetUp();
        mainWindow->form.show();
    }
    void TearDown() override
    {
        // Goes before the base, which destroys the form the strip is a child of. Deleting null
        // does no harm if there is no strip.
        delete PopupStrip();
        PanelFixture::TearDown();
    }
    // No strip and an empty strip both give 0. The list's front() needs at least one message, so
    // assert the count first where a message may have gone.
    int Count() { return PopupStrip() ? static_cast<int>(PopupStrip()->Messages().size()) : 0; }
    // As a member it exists before SetUp and outlives TearDown, so the strip's whole life falls
    // within it.
    sys::TestClock clock;
};

} // namespace

// Every kind runs on the same strip, one after the other. Each round must end with an empty strip,
// or the next count of 1 and the height of a single message would not hold.
TEST_F(PopupMessages, MessagesStayTheirDisplayTimeAndGoOnTheirOwn)
{
    const struct {
        int kind;
        std::uint32_t stays;
    } cases[] = {{0, 2500}, {1, 2500}, {2, 2500}, {3, 7500}, {4, 7500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ShowPopupMessage(QStringLiteral("Kind %1").arg(c.kind), c.kind);
        clock.Advance(25);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(PopupStrip()->Messages().front()->State, 0);
        EXPECT_EQ(PopupStrip()->height(), PopupStrip()->Messages().front()->FullHeight);
        // Stops 1 ms short of the end: for 2500 the clock stands at 25 + 2474 = 2499. The next
        // step of 1 + 25 reaches the end and leaves 25 ms for disappearing.
        clock.Advance(c.stays - 26);
        EXPECT_EQ(Count(), 1);
        clock.Advance(1 + 25);
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(PopupStrip()->height(), 0);
    }
}

TEST_F(PopupMessages, ARepeatedTextRestartsItsTimeUnlessItIsAlreadyGoing)
{
    ShowPopupMessage("Succeeded");
    clock.Advance(2000);
    ShowPopupMessage("Succeeded");
    EXPECT_EQ(Count(), 1);
    // 4400 ms after the first showing but 2400 after the second, so the message is still there
    // only if the repeat restarted its 2500 ms. The next 200 bring it to 2600.
    clock.Advance(2400);
    EXPECT_EQ(Count(), 1);
    clock.Advance(200);
    EXPECT_EQ(Count(), 0);

    ShowPopupMessage("Failed!");
    clock.Advance(2500); // its time is up: it is disappearing
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(PopupStrip()->Messages().front()->State, -1);
    ShowPopupMessage("Failed!");
    // A message in state -1 is not revived: the same text comes in as a second item beside the one
    // that is leaving.
    EXPECT_EQ(Count(), 2);
}

// 80 is the least width of a message. A longer one takes its text width plus 58, and the strip
// keeps the largest width reached even after that message has gone.
TEST_F(PopupMessages, TheStripIsAsWideAsTheWidestMessageAndNeverNarrower)
{
    ShowPopupMessage("a");
    EXPECT_EQ(PopupStrip()->Messages().front()->Width, 80);
    EXPECT_EQ(PopupStrip()->TargetWidth(), 80);
    const QString wide = QStringLiteral("*Exporteren mislukt! and a good deal more text than that");
    ShowPopupMessage(wide, 3);
    const int wideWidth = PopupStrip()->Messages().back()->Width;
    EXPECT_EQ(wideWidth, QFontMetrics(PopupStrip()->font()).boundingRect(QRect(), Qt::TextExpandTabs, wide).width() + 58);
    // Longer than the 7500 ms of kind 3, so the wide message has left and the width found next is
    // remembered, not needed by "b".
    clock.Advance(8000);
    ASSERT_EQ(Count(), 0);
    ShowPopupMessage("b");
    clock.Advance(25);
    EXPECT_EQ(PopupStrip()->TargetWidth(), wideWidth);
    EXPECT_EQ(PopupStrip()->width(), wideWidth);

    ShowPopupMessage("two\nlines", 0);
    const TPopupMsgItem& multi = *PopupStrip()->Messages().back();
    // The height follows the number of lines: the text's own height plus 12.
    EXPECT_EQ(multi.FullHeight, QFontMetrics(PopupStrip()->font()).boundingRect(QRect(), 0, "two\nlines").height() + 12);
}

TEST_F(PopupMessages, TheStripSitsOnTheModalHostWhileItIsActiveElseOnTheMainForm)
{
    ShowPopupMessage("main");
    clock.Advance(25);
    TPopupMsgPanel* strip = PopupStrip();
    EXPECT_EQ(strip->parentWidget(), &mainWindow->form);
    EXPECT_FALSE(strip->ModalFlag());
    const QSize mainOuter = mainWindow->form.frameGeometry().size(); // outer size, frame included
    // Centred for the least width of 80, which "main" does not exceed. With an outer size of 1000
    // by 700 that is (460, 478). On a modal host the strip sits 120 above the bottom instead of
    // 222.
    EXPECT_EQ(strip->geometry().topLeft(), QPoint((mainOuter.width() - 80) / 2, mainOuter.height() - 222));

    THostedPanel panel;
    panel.resize(400, 300);
    {
        // The inner block ends the dialog's life while the strip is on it. Qt deletes a widget's
        // children with it, so the host must hand the strip back first, or the pointer used after
        // the block would dangle.
        TfrmModal dialog(nullptr, &panel);
        dialog.open();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        ShowPopupMessage("modal");
        clock.Advance(25);
        EXPECT_EQ(strip->parentWidget(), &dialog);
        EXPECT_TRUE(strip->ModalFlag());
        const QSize outer = dialog.frameGeometry().size();
        EXPECT_EQ(strip->geometry().topLeft(), QPoint((outer.width() - 80) / 2, outer.height() - 120));
    }
    EXPECT_EQ(strip->parentWidget(), &mainWindow->form); // given back by the closing host
}

// A dialog narrower than the message would cut it at both ends: the message goes to the main
// form.
TEST_F(PopupMessages, AMessageWiderThanTheModalHostIsShownWholeOnTheMainForm)
{
    THostedPanel panel;
    panel.resize(241, 150);
    TfrmModal dialog(nullptr, &panel);
    dialog.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    const QString wide = QStringLiteral("Verbinding met server Demo installation verbroken. Opdrachten worden pas "
                                        "weer verzonden als de verbinding terug is.");
    ShowPopupMessage(wide, 3);
    clock.Advance(25);
    TPopupMsgPanel* strip = PopupStrip();
    // The premise of the test: if the font made this text fit the dialog, the checks below would
    // prove nothing.
    ASSERT_GT(strip->TargetWidth(), dialog.frameGeometry().width());
    EXPECT_EQ(strip->parentWidget(), &mainWindow->form);
    EXPECT_FALSE(strip->ModalFlag());
    EXPECT_EQ(strip->width(), strip->TargetWidth()) << "the message is cut";
}

// Also where the strip was made wider for a message shown while the window was wider.
TEST_F(PopupMessages, AMessageWiderThanTheMainWindowIsBrokenIntoLinesWithinIt)
{
    const QString notOpened = QStringLiteral("Het bestand /home/operator/Documenten/IO_List_Term006_20270102.xlsx kon "
                                             "niet worden geopend: er is geen programma voor ingesteld. Het bestand "
                                             "staat er wel.");
    mainWindow->form.resize(1600, 400);
    ShowPopupMessage(notOpened, 3);
    clock.Advance(25);
    // At 1600 wide the text fits on one line, which leaves the strip with a large remembered
    // width. The second showing at 520 must not keep to that width.
    ASSERT_FALSE(PopupStrip()->Messages().front()->Wrapped);
    clock.Advance(7500 + 25);
    ASSERT_EQ(Count(), 0);
    mainWindow->form.resize(520, 400);
    ShowPopupMessage(notOpened, 3);
    clock.Advance(25);
    TPopupMsgPanel* strip = PopupStrip();
    const int windowWidth = mainWindow->form.frameGeometry().width();
    EXPECT_GE(strip->x(), 0);
    EXPECT_LE(strip->x() + strip->width(), windowWidth);
    const TPopupMsgItem& item = *strip->Messages().front();
    EXPECT_TRUE(item.Wrapped);
    EXPECT_GE(item.FullHeight, 3 * QFontMetrics(strip->font()).height()) << "three lines or more";
    EXPECT_EQ(strip->height(), item.FullHeight);
    SavePicture(strip->grab().toImage(), "popup-wrapped");
}

// A hint that tells how to go on stays past every display time until it is withdrawn; a message
// shown the usual way is not withdrawn, and a click still clears the hint.
TEST_F(PopupMessages, ALastingHintStaysUntilWithdrawn)
{
    ShowLastingPopupMessage("hint", 1);
    ShowPopupMessage("short", 1);
    // Far beyond both display times, 2500 and 7500, so "short" has gone and only the hint remains.
    clock.Advance(60000);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(PopupStrip()->Messages().front()->Text, QStringLiteral("hint"));
    WithdrawPopupMessage("short"); // long gone: nothing to do
    WithdrawPopupMessage("hint");
    clock.Advance(25);
    EXPECT_EQ(Count(), 0);

    ShowPopupMessage("usual", 1);
    WithdrawPopupMessage("usual");
    clock.Advance(25);
    EXPECT_EQ(Count(), 1) << "a usual message goes by its own time";

    ShowLastingPopupMessage("again", 1);
    // The release alone counts as the click; no press is sent. It clears "usual" and the lasting
    // "again" together.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(PopupStrip(), &release);
    EXPECT_EQ(Count(), 0);
}

TEST_F(PopupMessages, AClickClearsEverythingAndTheirTimersNoLongerAct)
{
    ShowPopupMessage("one", 1);
    ShowPopupMessage("two", 3);
    clock.Advance(25);
    TPopupMsgPanel* strip = PopupStrip();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &release);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->height(), 0);
    // Passes the moments at which both messages would have ended, 2500 and 7500 ms. Timers still
    // pending then must find nothing to act on.
    clock.Advance(10000);
    EXPECT_FALSE(strip->isVisible());
    ShowPopupMessage("again");
    EXPECT_TRUE(strip->isVisible());
}

TEST_F(PopupMessages, TwoMessagesAreDrawnOneBelowTheOtherWithTheirIcons)
{
    ShowPopupMessage("*Tijd instellen mislukt!", 3);
    ShowPopupMessage("Succeeded", 1);
    clock.Advance(25);
    TPopupMsgPanel* strip = PopupStrip();
    const int first = strip->Messages().front()->FullHeight;
    // Rows are stacked without a gap, so the second starts at y = first. The separator is drawn on
    // that row, inside the second message.
    ASSERT_EQ(strip->height(), first + strip->Messages().back()->FullHeight);
    const QImage picture = strip->grab().toImage();
    SavePicture(picture, "popup-two-messages");
    const QColor strip_colour(119, 114, 99);
    EXPECT_EQ(picture.pixelColor(2, 2), strip_colour);
    EXPECT_EQ(picture.pixelColor(strip->width() / 2, first), QColor(Qt::white)); // the separator
    EXPECT_EQ(picture.pixelColor(2, first), strip_colour);                      // 4 pixels short of the edge
    // Each icon is drawn at (16, row top + 6): white pixels inside its square.
    int whiteInIcon = 0;
    // The first row starts at 0, so its icon covers x 16 to 35 and y 6 to 25. More than 20 of
    // those 400 pixels must be light; the second icon is not sampled.
    for (int y = 6; y < 26; ++y)
        for (int x = 16; x < 36; ++x)
            whiteInIcon += picture.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(whiteInIcon, 20);
}
