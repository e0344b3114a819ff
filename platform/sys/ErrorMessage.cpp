#include "platform/sys/ErrorMessage.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace sys {

namespace {

std::mutex guard;
ErrorMessageHandler installed;

} // namespace

void ShowErrorMessage(const QString& text)
{
    ErrorMessageHandler handler;
    {
        std::lock_guard lock(guard);
        handler = installed;
    }
    if (handler)
        handler(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

ErrorMessageHandler SetErrorMessageHandler(ErrorMessageHandler handler)
{
    std::lock_guard lock(guard);
    std::swap(installed, handler);
    return handler;
}

void ShowEscapedException() noexcept
{
    QString text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown exception");
    }
    try {
        ShowErrorMessage(text);
    } catch (...) {
        // The report itself failed: the text still reaches stderr.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

} // namespace sys
