#include "platform/sys/ErrorMessage.h"

#include <cstdio>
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

} // namespace sys
