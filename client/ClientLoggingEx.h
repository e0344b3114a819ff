#pragma once
#include "client/ScadaClientLogging.h"

// The logged-data client the server session creates. Its feature test is the base's: the one
// bit it would add for servers below protocol 140 the base reports already.
class TScadaClientLoggingEx : public TScadaClientLogging {
public:
    using TScadaClientLogging::TScadaClientLogging;
};
