/*
 * Runs the main window against a scripted server and checks which servers it connects at the start
 * and what it sends when it closes. The fixture registers a recording probe as viewer object 5, so
 * a test can tell whether the start-up step connected a server or woke the dashboard. The tests
 * make the form first, then add server nodes, and then show the form or set a session online,
 * pumping events until the awaited state is reached.
 */
#include "MainWindowFixtures.h"

#include "tests/app/ServerFixtures.h"

#include <QTimer>

namespace {

// Stands in for the dashboard: answers to its view id and records the notices it gets.
class TDashboardProbe : public QWidget, public IMessageForm {
public:
    TDashboardProbe()
        : target([this](unsigned message, sys::WParam wParam, sys::LParam lParam) -> sys::LResult {
              if (message == WM_VIEW_QUERY) {
                  reinterpret_cast<TViewQueryInfo*>(wParam)->ViewID = 5;
                  return 1;
              }
              if (message == sys::WM_APP + 402)
                  Notices.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
              return 0;
          })
    {
    }
    sys::MessageTarget& Messages() override { return target; }
    // The start-up step's wake-up call.
    long WakeUps() const { return std::count(Notices.begin(), Notices.end(), std::pair{50, 1}); }
    std::vector<std::pair<int, int>> Notices;

private:
    // Declared after Notices, so it is destroyed first and its handler has a list to write to as
    // long as it exists.
    sys::MessageTarget target;
};

class MainWindowServers : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Kept before it is replaced: the registration lies outside the fixture, and TearDown must
        // put it back for later tests.
        dashboardClass = FindViewerObjectDef(5)->ViewClass;
        RegisterViewerObject(5, {[this](QObject*) -> QObject* {
                                     dashboard = new TDashboardProbe;
                                     MainWindowLink()->AddMdiChild(dashboard);
                                     return dashboard;
                                 },
                                 true});
    }
    void TearDown() override
    {
        // The window goes first, while the probe's class is still registered and the fake server
        // still exists.
        form.reset();
        RegisterViewerObject(5, dashboardClass);
        MainWindowFixture::TearDown();
    }
    // A server node of the window that connects to the fake server.
    TVuskClient* AddFakeServerNode(std::int32_t id, bool autoConnect)
    {
        TVuskClient* session = AddServerNode(id)->Session();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        session->AutoConnect = autoConnect;
        return session;
    }

    fake::FakeServer server;
    static bool LoggedIn(TVuskClient* session) { return session->LoginState.load() == TScadaConnection::StateOnline; }

    TViewClass dashboardClass;
    // Null until the factory has run, and null again once the probe is deleted.
    QPointer<TDashboardProbe> dashboard;
};

TEST_F(MainWindowServers, TheStartUpStepConnectsTheMarkedServers)
{
    ServeOpenServer(server, {{4, "Four"}});
    MakeForm();
    TVuskClient* marked = AddFakeServerNode(0x10001, true);
    TVuskClient* unmarked = AddFakeServerNode(0x10002, false);
    EXPECT_FALSE(form->TimerAutoConnect->isActive());
    form->show();
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(marked); }, 5000));
    EXPECT_FALSE(form->TimerAutoConnect->isActive());
    EXPECT_FALSE(unmarked->Online.load());
    // Both nodes point at the same port, so a connection of the unmarked one would make this 2.
    EXPECT_EQ(server.Connections(), 1);
    ASSERT_FALSE(dashboard.isNull());
    EXPECT_EQ(dashboard->WakeUps(), 0);
}

TEST_F(MainWindowServers, WithoutMarkedServersTheStartUpStepWakesTheDashboard)
{
    MakeForm();
    AddFakeServerNode(0x10001, false);
    form->show();
    ASSERT_TRUE(PumpUntil([&] { return !form->TimerAutoConnect->isActive(); }));
    ASSERT_FALSE(dashboard.isNull());
    EXPECT_EQ(dashboard->WakeUps(), 1);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(form->MdiChildren().size(), 1);
}

TEST_F(MainWindowServers, ClosingLogsOffAtTheServersThatKnowTheLogOff)
{
    for (std::uint16_t protocol : {141, 146}) {
        SCOPED_TRACE(protocol);
        // Drops the requests of the previous protocol's pass, which the count below would include.
        server.ClearReceived();
        ServeOpenServer(server, {{4, "Four"}}, protocol);
        MakeForm();
        TVuskClient* session = AddFakeServerNode(0x10001, true);
        session->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(session); }, 5000));
        ASSERT_EQ(session->ServerInfo.ProtocolVersion, protocol);
        form->FormClose();
        // Nothing more can arrive on a closed link, so the count below is final: one request at
        // protocol 146, none at 141.
        ASSERT_TRUE(server.WaitForLinkClosed());
        EXPECT_EQ(server.ReceivedWith('U', 60).size(), protocol >= 146 ? 1u : 0u);
        form.reset();
    }
}

} // namespace
