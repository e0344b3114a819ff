/*
 * Wraps every event delivery in a try block, so that a handler's exception is reported here and
 * does not travel on through Qt's event loop.
 */
#include "platform/ui/GuardedApplication.h"

#include "platform/sys/ErrorMessage.h"

#include <cstdio>
#include <exception>

namespace ui {

namespace {

bool showingError = false;

void LogEscapedException() noexcept
{
    try {
        // Rethrows the exception in flight, so this may be called only from inside a catch block.
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown exception\n");
    }
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The error display can deliver events itself, which brings a nested notify here.
        if (showingError) {
            LogEscapedException();
            return false;
        }
        showingError = true;
        sys::ShowEscapedException();
        showingError = false;
    }
    return false;
}

} // namespace ui
