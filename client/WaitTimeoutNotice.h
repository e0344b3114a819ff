#pragma once
#include "protocol/ScadaConnection.h"

#include <QString>

// What the user is told when a server left a request unanswered: the server, the request
// (letter and code) and how long the station waited, in the chosen language.
QString WaitTimeoutText(const QString& serverName, const TScadaConnection::TTimedOutWait& wait);
