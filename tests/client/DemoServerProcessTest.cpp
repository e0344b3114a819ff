// The demo server program: it serves the real session a login and ends at once on SIGTERM.
#include "tests/client/SessionFixtures.h"

#include "tests/protocol/LoginFixtures.h"
#include "tests/support/EventPump.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

namespace {

class DemoServerProcess : public SessionFixture {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    QProcess process;

    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
        session.reset();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    // Starts the program on an ephemeral port; the port it took, or 0.
    std::uint16_t Start()
    {
        process.start(QStringLiteral(ZUR_DEMOSERVER_FILE), {QStringLiteral("--port"), QStringLiteral("0")});
        if (!process.waitForStarted(3000))
            return 0;
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        // A program slow to say it listens (a loaded machine, the sanitizers) is waited for; one
        // that ended is not.
        while (waited.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
            if (!process.waitForReadyRead(500))
                continue;
            output += process.readAllStandardOutput();
            const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(output));
            if (match.hasMatch())
                return static_cast<std::uint16_t>(match.captured(1).toUInt());
        }
        return 0;
    }
};

TEST_F(DemoServerProcess, ServesALoginAndEndsOnSigterm)
{
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0) << process.readAllStandardError().toStdString();

    host.AppUser = QStringLiteral("operator");
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("operator"), QStringLiteral("operator")));
    session = NewSession(146, true);
    session->Port = port;
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 5000));
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->UserName, QStringLiteral("operator"));
    PumpFor(100);
    const QString log = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(log.contains(QStringLiteral("connection 1 opened"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("login of \"operator\" at level 20"))) << log.toStdString();

    QElapsedTimer ending;
    ending.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(1000));
    EXPECT_LT(ending.elapsed(), 1000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
