#pragma once
#include "foundation/CryptedValue.h"
#include "protocol/ScadaTCPConnection.h"

class TVuskClient;

// The new server page's test connection. Its login takes the credentials the way the new node's
// session would take them (the station user's stored ones, else the login band), so the test
// proves the login the connection will make. The login it was given is kept only enciphered,
// for the new connection to take once the test has proved it.
class TWizardTestConnection : public TScadaTCPConnection {
public:
    explicit TWizardTestConnection(TVuskClient* asker);
    ~TWizardTestConnection() override;

    bool GetLoginCredentials(QString& user, QString& fullName, bool silentFirst, QString& password) override;
    void ShowLoginState() override;
    // Hands the proved login to the session, which then does not ask for it again.
    void CarryLoginTo(TVuskClient& session) const;

private:
    TVuskClient* asker;
    TCryptedValue givenPassword;
    QString givenUser;
    QString givenFullName;
};
