#pragma once
#include <QApplication>

namespace ui {

// The program's application object. An exception that escapes an event handler is shown as an
// error (sys::ShowErrorMessage) and the program carries on; one that escapes while that error is
// being shown is only logged, so a failing handler cannot stack up boxes.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
