/*
 * Checks that a modal result set on any control reaches the window holding it, and that it closes
 * that window just when it is running modally and the value is not zero.
 */
#include "platform/ui/ModalResult.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ModalResult, ModalDialogEndsWithANonZeroResultOnly)
{
    QDialog dialog;
    auto* button = new QPushButton(&dialog);
    // Runs once exec has started its event loop; before that there is no modal run to end.
    QTimer::singleShot(0, &dialog, [&] {
        ui::SetModalResult(button, ui::mrNone); // stored; the dialog runs on
        EXPECT_TRUE(dialog.isVisible());
        ui::SetModalResult(button, ui::mrCancel);
    });
    // Ends the dialog with another value if it stays open, so the test fails and does not hang.
    QTimer::singleShot(2000, &dialog, [&] { dialog.done(99); });
    EXPECT_EQ(dialog.exec(), ui::mrCancel);
    EXPECT_EQ(ui::ModalResult(button), ui::mrCancel);
}

TEST(ModalResult, OtherFormsOnlyKeepTheValue)
{
    QDialog modeless;
    modeless.show();
    ui::SetModalResult(&modeless, ui::mrOk);
    EXPECT_TRUE(modeless.isVisible());
    EXPECT_EQ(modeless.result(), ui::mrOk);

    QWidget form;
    // The value is kept by the top window, so the child and the form read the same one.
    auto* child = new QWidget(&form);
    EXPECT_EQ(ui::ModalResult(child), ui::mrNone);
    ui::SetModalResult(child, 5);
    EXPECT_EQ(ui::ModalResult(&form), 5);
    ui::SetModalResult(nullptr, 5); // nothing to do
}

} // namespace
