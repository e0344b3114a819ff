#pragma once
#include <cstdint>

class IScadaGroupItem;
class TScadaConnection;

// The CAN terminal whose group list holds the SCADA group, searched through the session's
// parameter client in terminal order; -1 when no terminal has it or the connection is no session.
std::int32_t TerminalOfGroup(TScadaConnection* connection, std::uint32_t scadaGroupID);

// The group of that CAN terminal with that SCADA group ID in the session's parameter client;
// null when there is none or the connection is no session.
IScadaGroupItem* FindSessionGroup(TScadaConnection* connection, std::uint32_t terminalID, std::uint32_t scadaGroupID);
