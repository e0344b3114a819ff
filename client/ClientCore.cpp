/*
 * Holds the one pointer through which the program reaches its core and forwards events, texts and
 * popups to it, so that callers need no null check of their own.
 */
#include "client/ClientCore.h"

#include "platform/rtl/DateTimeFormat.h"

namespace {
IClientCore* installedCore = nullptr;
} // namespace

IClientCore* ClientCore()
{
    return installedCore;
}

void SetClientCore(IClientCore* core)
{
    // Only the pointer changes: the core installed before is neither deleted nor told, and a null
    // core switches the forwarding off.
    installedCore = core;
}

void NotifyClientEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    if (installedCore)
        installedCore->NotifyEvent(source, channel, code, argument);
}

QString ClientText(std::int32_t textId)
{
    return installedCore ? installedCore->GetText(textId) : QString();
}

void ShowClientPopup(const QString& text, int kind, const QString& caption)
{
    if (installedCore)
        installedCore->ShowPopupMessage(text, kind, caption);
}

QString IClientCore::RelativeDateTimeText(double dateTime) const
{
    return rtl::DateTimeToStr(dateTime);
}

QString ClientRelativeDateTimeText(double dateTime)
{
    return installedCore ? installedCore->RelativeDateTimeText(dateTime) : rtl::DateTimeToStr(dateTime);
}
