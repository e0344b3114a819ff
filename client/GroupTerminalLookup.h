#pragma once
#include <cstdint>

class TScadaConnection;

// The CAN terminal whose group list holds the SCADA group, searched through the session's
// parameter client in terminal order; -1 when no terminal has it or the connection is no session.
std::int32_t TerminalOfGroup(TScadaConnection* connection, std::uint32_t scadaGroupID);
