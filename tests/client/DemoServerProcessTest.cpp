// The demo server program: it serves the real session a login and ends at once on SIGTERM.
#include "tests/client/SessionFixtures.h"

#include "tests/protocol/LoginFixtures.h"
#include "tests/support/DemoServerProgram.h"
#include "tests/support/EventPump.h"

#include <QElapsedTimer>
#include <QProcess>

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
    std::uint16_t Start() { return StartDemoServerProgram(process, QStringLiteral(ZUR_DEMOSERVER_FILE)); }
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
