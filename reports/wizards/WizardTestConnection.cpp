#include "reports/wizards/WizardTestConnection.h"

#include "client/VuskClient.h"

#include <utility>

TWizardTestConnection::TWizardTestConnection(TVuskClient* asker) : asker(asker) {}

TWizardTestConnection::~TWizardTestConnection()
{
    StopWorker();
}

bool TWizardTestConnection::GetLoginCredentials(QString& user, QString& fullName, bool silentFirst, QString& password)
{
    if (!asker)
        return false;
    // The session asks as for the server that answered (its name on the band, whether it wants a
    // login); it keeps only the name, and that only when the test succeeds.
    TScadaServerInfo kept = std::exchange(asker->ServerInfo, ServerInfo);
    const bool given = asker->GetLoginCredentials(user, fullName, silentFirst, password);
    asker->ServerInfo = std::move(kept);
    // The limit is the server's time to answer, not the user's time to type.
    TestStartTick = TickCount();
    givenUser.clear();
    if (given && givenPassword.Encrypt(user, password)) {
        givenUser = user;
        givenFullName = fullName;
    }
    return given;
}

void TWizardTestConnection::CarryLoginTo(TVuskClient& session) const
{
    if (!givenUser.isEmpty())
        session.CarryProvedLogin(givenUser, givenFullName, givenPassword);
}

void TWizardTestConnection::ShowLoginState()
{
    if (asker)
        asker->ShowLoginState();
}
