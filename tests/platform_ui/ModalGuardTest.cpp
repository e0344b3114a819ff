// The guard of the GUI test programs: a modal window nobody closes fails the running test with
// its text instead of blocking the run; one closed in time goes unnoticed.
#include "../support/ModalGuard.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalGuard, AModalWindowLeftOpenIsClosedAndFailsTheTestWithItsText)
{
    ModalGuard guard(300, 20);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Zur"), QStringLiteral("Opslaan mislukt!"));
    box.setInformativeText(QStringLiteral("De server antwoordt niet."));
    QElapsedTimer clock;
    clock.start();
    EXPECT_NONFATAL_FAILURE(box.exec(), "Opslaan mislukt!\nDe server antwoordt niet.");
    EXPECT_FALSE(box.isVisible());
    EXPECT_LT(clock.elapsed(), 10000);

    // Any other modal window: its title and the labels it shows.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Groep opslaan"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Wachten op de server"), &dialog));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dialog.exec(), QDialog::Rejected),
                            "QDialog stayed open past 300 ms and was closed; it showed: \"Groep opslaan\nWachten op de server\"");
}

TEST(ModalGuard, AModalWindowClosedWithinTheLimitPasses)
{
    ModalGuard guard(2000, 20);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zur"), QStringLiteral("Opgeslagen"));
    QTimer::singleShot(300, &box, [&] { box.done(QDialog::Accepted); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

} // namespace
