#pragma once

// What a connection needs of its CAN terminal replica, which lives in a higher layer: going
// online starts the loading of the terminal list. The owner of the connection makes the replica
// and hands it to the connection, which frees it with itself.
class TScadaTerminalReplica {
public:
    virtual ~TScadaTerminalReplica() = default;
    virtual void RequestTerminals() = 0;
};
