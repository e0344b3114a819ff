#pragma once
#include "protocol/ScadaClientUsers.h"

class TVuskClient;

// The users client of a server session as the application has it: a user the server adds gets a
// settings record of his own, the session's user becomes the station's current user (or, when
// he is that user already and typed his password here, unlocks the station), and a change of the
// session list refreshes the user the main window shows.
class TScadaClientUsersEx : public TScadaClientUsers {
public:
    explicit TScadaClientUsersEx(TVuskClient* session);

protected:
    void UserAdded(const QString& userName, const QString& fullName) override;
    void SessionUserChanged(const QString& userName, int flag) override;
    void SessionsChanged() override;

private:
    TVuskClient* session;
};
