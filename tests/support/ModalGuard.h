#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// Keeps an unexpected modal window from blocking a test run for ever: a modal window that stays
// the active one past `LimitMs` has its text recorded, is closed and fails the running test with
// that text. Tests that drive modal boxes close them within a second or two; the limit stays far
// above that and above the longest wait a test takes while a box is open.
class ModalGuard : public QObject {
public:
    static int LimitMs();

    // Looks once a second by default: few wake-ups of a test's event loop, and a limit of
    // seconds needs no finer look.
    explicit ModalGuard(int limitMs = LimitMs(), int checkEveryMs = 1000);

    // The text a modal window shows: a message box's text and details, else its title and labels.
    static QString TextOf(const QWidget& window);

private:
    void Check();

    int limitMs;
    QElapsedTimer clock;
    QTimer timer;
    QPointer<QWidget> watched;
    qint64 openSinceMs = 0;
};
