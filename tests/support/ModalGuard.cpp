/*
 * A repeating timer polls for the active modal window and measures how long the same one stays
 * there. The timer fires from whichever event loop is running, a modal dialog's own included, so a
 * test that blocks without running events is not watched.
 */
#include "ModalGuard.h"

#include "EventPump.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

int ModalGuard::LimitMs()
{
    // Twice the longest wait a test takes for the program, which a box may stay open for.
    return 2 * LeastWaitMs;
}

ModalGuard::ModalGuard(int limitMs, int checkEveryMs) : limitMs(limitMs)
{
    clock.start();
    connect(&timer, &QTimer::timeout, this, [this] { Check(); });
    timer.setTimerType(Qt::CoarseTimer);
    timer.start(checkEveryMs);
}

QString ModalGuard::TextOf(const QWidget& window)
{
    QStringList parts;
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        parts << box->text();
        if (!box->informativeText().isEmpty())
            parts << box->informativeText();
        return parts.join(QLatin1Char('\n'));
    }
    if (!window.windowTitle().isEmpty())
        parts << window.windowTitle();
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            parts << label->text();
    return parts.join(QLatin1Char('\n'));
}

void ModalGuard::Check()
{
    QWidget* modal = QApplication::activeModalWidget();
    const qint64 now = clock.elapsed();
    if (modal != watched) {
        watched = modal;
        // Time counts from the check that first sees the window, not from its opening: with checks
        // every 1000 ms it may stay about a second past the limit.
        openSinceMs = now;
        return;
    }
    if (!modal || now - openSinceMs < limitMs)
        return;
    // Text and class name are copied before closing, which may delete the window.
    const QString text = TextOf(*modal);
    const QString kind = QString::fromLatin1(modal->metaObject()->className());
    // A window that is still active at the next check gets a whole new limit instead of failing
    // the test at every check.
    watched = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else if (!modal->close())
        modal->hide();
    ADD_FAILURE() << "A modal " << kind.toStdString() << " stayed open past " << limitMs
                  << " ms and was closed; it showed: \"" << text.toStdString() << '"';
}
