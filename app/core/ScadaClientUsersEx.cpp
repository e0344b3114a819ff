#include "app/core/ScadaClientUsersEx.h"

#include "app/core/UserSettings.h"
#include "client/VuskClient.h"
#include "platform/sys/MainForm.h"

#include <utility>

namespace {

constexpr unsigned UserNoticeMessage = sys::WM_APP + 402;
constexpr sys::WParam SessionsChangedNotice = 55;
constexpr sys::WParam CurrentUserLoggedInNotice = 57;

void TellMainForm(sys::WParam notice)
{
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->SendMessage(UserNoticeMessage, notice, 0);
}

} // namespace

TScadaClientUsersEx::TScadaClientUsersEx(TVuskClient* session) : TScadaClientUsers(session), session(session) {}

void TScadaClientUsersEx::UserAdded(const QString& userName, const QString& fullName)
{
    AddUserSettings(userName, fullName);
}

void TScadaClientUsersEx::SessionUserChanged(const QString& userName, int flag)
{
    // Taken in any case, so that a typed login never speaks for a later one.
    const bool typedHere = std::exchange(session->LoginPasswordTyped, false);
    if (userName == CurrentUserSettings.UserName) {
        // A remembered password (the automatic login after a link loss) proves nobody is here.
        if (typedHere)
            TellMainForm(CurrentUserLoggedInNotice);
        return;
    }
    SwitchUserSettings(userName, flag != 0);
}

void TScadaClientUsersEx::SessionsChanged()
{
    TellMainForm(SessionsChangedNotice);
}
