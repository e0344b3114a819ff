#pragma once
#include "protocol/ScadaConnection.h"

#include <QString>

// What the user is told when a server left a request unanswered: the server, the request
// (letter and code) and how long the station waited, in the chosen language.
QString WaitTimeoutText(const QString& serverName, const TScadaConnection::TTimedOutWait& wait);

// What the user is told when a request was not sent because the station still waited for another
// answer of the same server: the server, the request not sent and the one that was waiting.
QString WaitRefusedText(const QString& serverName, const TScadaConnection::TRefusedWait& wait);
