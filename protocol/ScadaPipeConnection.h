#pragma once
#include "protocol/ScadaConnection.h"
#include "protocol/SocketLink.h"

#include <QString>

// The alternative transport to a server on this computer: a local stream socket (Unix domain)
// named like the server's pipe. Nothing in the program creates one by itself.
class TScadaPipeConnection : public TScadaConnection {
public:
    static QString DefaultPipePath();

    TScadaPipeConnection();
    ~TScadaPipeConnection() override;

    void Open() override;
    void Close() override;
    std::int32_t ReadData(std::uint8_t* buffer) override;
    bool WriteData(const std::uint8_t* bytes, std::int32_t length) override;
    int WaitHandle() const override { return Pipe.Handle(); }

    int PipeHandle() const { return Pipe.Handle(); }

    QString PipePath = DefaultPipePath();
    int ConnectTimeoutMs = 5000;
    std::atomic<std::uint32_t> LastPipeError{0};

private:
    TSocketLink Pipe;
};
