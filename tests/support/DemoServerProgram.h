#pragma once
#include "tests/support/ConnectGuard.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>

// Starts the demo server program `program` on an ephemeral port of this machine; the port it
// listens on, which the test may then connect to, or 0. A program slow to say it listens (a
// loaded machine, the sanitizers) is waited for up to `limitMs`; one that ended is not.
inline std::uint16_t StartDemoServerProgram(QProcess& process, const QString& program, int limitMs = 30000)
{
    process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!process.waitForStarted(3000))
        return 0;
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    while (waited.elapsed() < limitMs && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(500))
            continue;
        output += process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(output));
        if (match.hasMatch()) {
            const auto port = static_cast<std::uint16_t>(match.captured(1).toUInt());
            AllowConnectsTo(port);
            return port;
        }
    }
    return 0;
}
