/*
 * Checks a flat button: its gradient, the frame shown under the mouse, its disabled look, and what
 * a click does to the surrounding form or a linked action. The look tests place it on a white
 * form, switch its state with enter and leave events sent by hand, and compare pixels of a grab.
 * Clicks are made by calling click(), so those tests need no mouse position.
 */
#include "controls/VuskButton.h"

#include "platform/ui/Canvas.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The button on its white form: what the button leaves unpainted shows the form.
QImage Grab(QWidget& widget)
{
    // Needs a parent, since the form is what gets grabbed. The conversion gives opaque pixels,
    // which can be compared directly with qRgb values.
    return widget.parentWidget()->grab(widget.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

void MakeWhite(QWidget& form)
{
    QPalette palette = form.palette();
    // Fixed colours keep the pixel checks independent of the desktop's theme; the button on the
    // form inherits them.
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::black);
    form.setPalette(palette);
}

void Enter(QWidget& widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &enter);
}

bool HasColor(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                return true;
    return false;
}

} // namespace

TEST(VuskButton, GradientFillStepsFromTheFirstColourInSixteenthsOfTheHeight)
{
    QImage image(4, 22, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(1, 3, qRgb(192, 192, 192)); // a border pixel keeps its colour
    TVuskButton::GradientFill(image, 0xFCFCFC, 0xE0E0E0);
    // (252 - 224) * 256 div 22 = 325 per row in 1/256 units.
    for (int y : {0, 1, 2, 10, 21})
        EXPECT_EQ(image.pixel(0, y), qRgb((252 * 256 - 325 * y) / 256, (252 * 256 - 325 * y) / 256,
                                          (252 * 256 - 325 * y) / 256))
            << y;
    EXPECT_EQ(image.pixel(1, 3), qRgb(192, 192, 192));

    QImage empty(4, 0, QImage::Format_RGB32);
    TVuskButton::GradientFill(empty, 0xFCFCFC, 0xE0E0E0); // no rows: no step, no division
    EXPECT_TRUE(empty.isNull() || empty.height() == 0);
}

TEST(VuskButton, IdleShowsOnlyTheCaptionHoverTheGradientInASilverRoundedFrame)
{
    QWidget form;
    MakeWhite(form);
    form.resize(120, 40);
    TVuskButton button(&form);
    button.SetCaption("OK");
    button.setGeometry(10, 10, 75, 22);
    form.show();
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);

    const QImage idle = Grab(button);
    EXPECT_EQ(idle.pixel(37, 0), qRgb(255, 255, 255)); // no frame
    EXPECT_EQ(idle.pixel(5, 11), qRgb(255, 255, 255));

    Enter(button);
    EXPECT_TRUE(button.MouseInControl());
    const QImage hot = Grab(button);
    EXPECT_EQ(hot.pixel(37, 0), qRgb(192, 192, 192));  // the top edge
    EXPECT_EQ(hot.pixel(5, 1), qRgb(250, 250, 250));   // the first interior row, one step down
    EXPECT_EQ(hot.pixel(5, 20), qRgb(226, 226, 226));  // (64512 - 20 * 325) div 256
    EXPECT_EQ(hot.pixel(0, 0), qRgb(255, 255, 255));   // outside the corner: what lies below

    button.SetGradientColor1(0x0000FF); // red at the top
    // The step is now (255 - 224) * 256 / 22 = 360, and one row down (65280 - 360) / 256 gives
    // 253.
    EXPECT_EQ(qRed(Grab(button).pixel(5, 1)), 253);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(Grab(button).pixel(37, 0), qRgb(255, 255, 255));
}

TEST(VuskButton, DisabledShowsAnEmbossedCaptionAndNoBackgroundEvenUnderTheMouse)
{
    QWidget form;
    MakeWhite(form);
    form.resize(120, 40);
    TVuskButton button(&form);
    // Wide letters in a large bold font leave pixels fully covered by one colour; thin strokes
    // could be blended throughout and match neither colour.
    button.SetCaption("WWWW");
    button.setGeometry(0, 0, 75, 22);
    QFont font = button.font();
    font.setPointSize(12);
    font.setBold(true);
    button.setFont(font);
    // Disabled before the enter event, so that hovering gets its chance to bring the frame back.
    button.setEnabled(false);
    form.show();
    Enter(button);
    EXPECT_EQ(button.State(), TVuskButton::bsDisabled);
    const QImage image = Grab(button);
    const QRgb shadow = ui::ToQColor(rtl::clBtnShadow).rgb();
    const QRgb highlight = ui::ToQColor(rtl::clBtnHighlight).rgb();
    EXPECT_TRUE(HasColor(image, shadow));
    EXPECT_EQ(image.pixel(37, 0), qRgb(255, 255, 255)); // no frame
    // A white highlight could not be told from the white form, so the check would prove nothing.
    if (highlight != qRgb(255, 255, 255)) { // the highlight shows where the shadow leaves it
        EXPECT_TRUE(HasColor(image, highlight));
    }

    button.setEnabled(true);
    EXPECT_EQ(button.State(), TVuskButton::bsUp);
}

TEST(VuskButton, AClickHandsItsModalResultToTheFormBeforeItsHandlerRuns)
{
    QDialog dialog;
    dialog.resize(200, 60);
    TVuskButton ok(&dialog);
    ok.ModalResult = ui::mrOk;
    TVuskButton zero(&dialog);
    // Starts at a value that no button here hands over, so a 0 afterwards shows that the handler
    // did run.
    int seenInHandler = -1;
    QObject::connect(&zero, &QAbstractButton::clicked, [&] { seenInHandler = ui::ModalResult(&dialog); });

    ok.click(); // not shown: the form only keeps the value
    EXPECT_EQ(ui::ModalResult(&dialog), ui::mrOk);
    // Unlike exec(), open() returns at once, so the test can go on clicking.
    dialog.open();
    // This button has no result of its own: its 0 replaces the kept mrOk before the handler reads
    // it, and the dialog stays open.
    zero.click();
    EXPECT_EQ(seenInHandler, 0);
    EXPECT_EQ(ui::ModalResult(&dialog), ui::mrNone);
    EXPECT_TRUE(dialog.isVisible());

    // With the dialog open, a nonzero result closes it and becomes its result().
    ok.click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ui::mrOk);
}

TEST(VuskButton, ALinkedActionGivesItsCaptionAndIsTriggeredByTheClick)
{
    QAction action("Volgende");
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    // Declared after the action, so the button is destroyed first and does not outlive its link.
    TVuskButton button;
    button.SetAction(&action);
    EXPECT_EQ(button.Caption(), "Volgende");
    action.setText("Next");
    EXPECT_EQ(button.Caption(), "Next");
    button.click();
    EXPECT_EQ(triggered, 1);
    // Unlinking keeps the last caption, and later changes to the action's text no longer reach the
    // button.
    button.SetAction(nullptr);
    action.setText("Other");
    EXPECT_EQ(button.Caption(), "Next");
}
