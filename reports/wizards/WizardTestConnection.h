#pragma once
#include "protocol/ScadaTCPConnection.h"

class TVuskClient;

// The new server page's test connection. Its login takes the credentials the way the new node's
// session would take them (the station user's stored ones, else the login band), so the test
// proves the login the connection will make; nothing it is given is kept.
class TWizardTestConnection : public TScadaTCPConnection {
public:
    explicit TWizardTestConnection(TVuskClient* asker);
    ~TWizardTestConnection() override;

    bool GetLoginCredentials(QString& user, QString& fullName, bool silentFirst, QString& password) override;
    void ShowLoginState() override;

private:
    TVuskClient* asker;
};
