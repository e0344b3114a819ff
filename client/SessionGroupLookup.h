#pragma once
#include <cstdint>

class TScadaClientParameters;
class TScadaConnection;
class TScadaGroupItem;

// The session's parameter client, or null when the connection is no session or has none.
TScadaClientParameters* SessionParameters(TScadaConnection* connection);

// The group an alarm names: by SCADA group ID when that is not 0, else the terminal's first group
// with that parameter-number offset when that is not 0; null otherwise or when nothing matches.
TScadaGroupItem* FindGroupOfAlarm(TScadaConnection* connection, std::uint32_t terminal, std::uint32_t scadaGroupID,
                                  std::uint16_t parOffset);
