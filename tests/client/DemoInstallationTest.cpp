// The demo installation as the real session meets it: every request kind the session sends at
// start-up is answered, values arrive and move on, writes follow the users' levels.
#include "tests/client/DemoGenerationFixture.h"
#include "tests/client/SessionFixtures.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormList.h"
#include "client/SitesList.h"
#include "client/UsersList.h"
#include "client/VuskClientCanTerminals.h"
#include "client/TerminalDeviceData.h"
#include "client/ImplScadaGroupsList.h"
#include "client/AlarmsList.h"
#include "client/ClientAlarmsEx.h"
#include "client/ClientLoggingEx.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteBlobObject.h"
#include "client/ScadaClientParameters.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaReply.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/ErrorMessage.h"
#include "tests/client/FakeParameterDefinitions.h"
#include "demo/plant/DemoInstallation.h"
#include "demo/plant/DemoStations.h"
#include "tests/protocol/LoginFixtures.h"
#include "tests/support/DemoLogLines.h"
#include "tests/support/EventPump.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SteppedClock.h"

#include <QBuffer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

using bkv::parvalue::TParValue3;
using fake::DemoInstallation;

namespace {

class DemoInstallationSession : public SessionFixture {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    DemoInstallation plant{server};

    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
    }
    // Logs in with the stored password of `user` and waits for the session to be online.
    bool LogIn(const QString& user, const QString& password)
    {
        host.AppUser = user;
        if (!host.Shared.Encrypt(user, password))
            return false;
        session = NewSession(DemoInstallation::DefaultProtocol, true);
        session->SetOnline(true);
        return PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 5000);
    }
    TImplScadaGroupItem* Group(std::uint32_t terminal, std::uint32_t id)
    {
        TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(terminal);
        return list ? list->FindGroup(id) : nullptr;
    }
    // Whether a value of the parameter came.
    bool Received(std::uint32_t terminal, std::uint32_t group, std::uint32_t parID)
    {
        TImplScadaGroupItem* item = Group(terminal, group);
        TScadaParDataItem* data = item ? item->Values->FindItem(parID) : nullptr;
        return data && data->LastTime > 0;
    }
    bool Write(std::uint32_t terminal, std::uint32_t group, std::uint32_t parID, double raw)
    {
        TParValue3 value{};
        TParValue3::create_numeric(22, 0, 0, &value, 1.0, raw); // a double
        return session->ParametersClient->AddParChange(Group(terminal, group), parID, 0, value);
    }
};

TEST_F(DemoInstallationSession, AnswersEveryRequestOfTheSessionStart)
{
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->Level, 20u);

    struct Case {
        const char* request;
        std::function<bool()> answered;
    };
    const std::vector<Case> cases = {
        {"sites",
         [&] {
             return session->Tables->Sites->Loaded && session->Tables->Sites->FindByID(2) &&
                    session->Tables->Sites->FindByID(3);
         }},
        {"nodes", [&] { return session->Tables->Nodes->Loaded && session->Tables->Nodes->Count() >= 10; }},
        {"forms", [&] { return session->Tables->Forms->FindByID(DemoInstallation::TableFormID) != nullptr; }},
        {"users", [&] { return session->Tables->Users->Count() == 3; }},
        {"terminal list",
         [&] {
             auto* terminals = TVuskClientCanTerminals::Of(session.get());
             auto* kas = terminals ? terminals->FindTerminal(1) : nullptr;
             return session->Terminals->Valid &&
                    terminals->Count() == static_cast<int>(plant.Plant().Terminals().size()) && kas &&
                    kas->DeviceType == 1 && kas->Word2 == 100 && kas->Tag8Value == 2 && kas->Online &&
                    std::abs(kas->GetDeviceTime() - rtl::Now()) < 1.0 / 1440; // its clock, in local time
         }},
        {"device lists",
         [&] {
             auto* terminals = TVuskClientCanTerminals::Of(session.get());
             for (std::uint32_t n = 1; n <= 4; ++n)
                 if (!terminals->FindTerminal(n) || !terminals->FindTerminal(n)->Devices->Valid)
                     return false;
             return true;
         }},
        {"group tables", [&] { return Group(1, 1) && Group(1, 2) && Group(1, 3) && Group(3, 1) && !Group(3, 3); }},
        {"values", [&] { return session->ParametersClient->ValuesReceived && Received(4, 1, 9); }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PumpUntil(c.answered, 4000)) << c.request;

    // The groups of a form, asked for by form.
    TGroupsPerFormList groups(session.get(), false, DemoInstallation::TableFormID);
    groups.Open();
    EXPECT_TRUE(PumpUntil([&] { return groups.Loaded && groups.Count() == 3; }, 3000)) << groups.Count();

    // Values move on: further packets follow the first, each numbered on.
    const std::size_t before = server.ReceivedWith('P', 10).size();
    plant.PushIntervalMs = 100;
    PumpFor(400);
    EXPECT_EQ(server.ReceivedWith('P', 10).size(), before) << "a packet went missing and a refresh was asked for";
}

TEST_F(DemoInstallationSession, WritesFollowTheUsersLevel)
{
    plant.PushIntervalMs = 100;
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    ASSERT_TRUE(PumpUntil([&] { return Group(1, 3) && Received(1, 1, 1); }, 4000));

    // The day set temperature is the operator's; the settings group needs a service engineer.
    EXPECT_TRUE(Write(1, 1, 1, 215));
    const fake::DemoPlant::Group* general = plant.Plant().FindGroup(1, 1);
    EXPECT_EQ(plant.Plant().Value(*general, 1, 0), 215);
    EXPECT_FALSE(Write(1, 3, 1, 45));
    EXPECT_DOUBLE_EQ(plant.Plant().Value(*plant.Plant().FindGroup(1, 3), 1, 0), 3.0);
    // A parameter the plant does not have is refused too.
    EXPECT_FALSE(Write(1, 1, 999, 1));
}

// A station whose wall clock is set back (by an operator, a time service, a restored machine)
// takes the values pushed after it at once: which message is newer goes by the order they
// arrive. Each step runs in a child of this program under libfaketime; the monotonic clock the
// waits are timed by runs as it is.
TEST_F(DemoInstallationSession, PushedValuesAreTakenAfterTheStationClockStepsBack)
{
    const QByteArray step = qgetenv(ClockStepVariable);
    if (step.isEmpty()) {
        for (const char* offset : {"-600", "-3600"}) {
            const TProgramRun run = RunUnderSteppedClock(
                QStringLiteral("DemoInstallationSession.PushedValuesAreTakenAfterTheStationClockStepsBack"), offset);
            EXPECT_TRUE(run.Ended && run.ExitCode == 0) << "a step of " << offset << " s:\n"
                                                       << run.Output.toStdString();
        }
        return;
    }
    const double back = -step.toDouble() / rtl::SecsPerDay;
    plant.PushIntervalMs = 100;
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    ASSERT_TRUE(PumpUntil([&] { return Received(1, 1, 1); })) << "values before the step";
    TScadaParDataItem* item = Group(1, 1)->Values->FindItem(1);
    const double before = rtl::Now();
    ASSERT_TRUE(StepWallClock());
    ASSERT_LT(rtl::Now(), before - back / 2) << "the wall clock did not step back";

    // The plant pushes a value when it changes: each one written goes out in one packet.
    for (const double value : {211.0, 212.0, 213.0}) {
        const double held = item->LastTime;
        plant.Plant().Write(*plant.Plant().FindGroup(1, 1), 1, value);
        EXPECT_TRUE(PumpUntil([&] { return item->LastTime != held; }))
            << "the value " << value << " pushed after the step was not taken";
        EXPECT_LT(item->LastTime, before) << "shown at the time the stepped clock read";
    }
}

// The demo server serves several stations at once, each in a session of its own on the one
// plant: a station that connects leaves the others' links alone, a value one writes the others
// read, and when the links drop every station comes back on one link and is taken again.
TEST_F(DemoInstallationSession, SeveralStationsAreServedAtOnceOnTheOnePlant)
{
    fake::DemoStations stations;
    host.AppUser = QStringLiteral("operator");
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("operator"), QStringLiteral("operator")));
    const auto online = [](const TVuskClient& station) {
        return station.LoginState.load() == TScadaConnection::StateOnline;
    };
    std::vector<std::unique_ptr<TVuskClient>> station;
    for (int i = 0; i < 2; ++i) {
        station.push_back(NewSession(DemoInstallation::DefaultProtocol, true));
        station.back()->Port = stations.Port();
        station.back()->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] { return online(*station.back()); }, 8000)) << "station " << i;
    }
    EXPECT_TRUE(online(*station[0])) << "the second station's link ended the first one's";
    EXPECT_EQ(stations.Connections(), 2);
    EXPECT_EQ(stations.OpenLinks(), 2);

    // A write of the second station reaches the plant the first one reads.
    TImplScadaGroupsList* groups = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        groups = station[1]->ParametersClient->GetTerminalGroups(1);
        return groups && groups->FindGroup(1);
    }, 8000));
    TParValue3 value{};
    TParValue3::create_numeric(22, 0, 0, &value, 1.0, 22.5);
    // Taken once the station's start-up requests are through.
    EXPECT_TRUE(PumpUntil([&] { return station[1]->ParametersClient->AddParChange(groups->FindGroup(1), 1, 0, value); },
                          8000));
    const fake::DemoPlant::Group* general = stations.Plant().FindGroup(1, 1);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(stations.Plant().Value(*general, 1, 0), 22.5);

    stations.DropLinks();
    EXPECT_TRUE(PumpUntil(
        [&] { return stations.Connections() >= 4 && online(*station[0]) && online(*station[1]); }, 15000));
    PumpFor(300);
    EXPECT_EQ(stations.Connections(), 4) << "a station came back on more than one link";
    EXPECT_EQ(stations.OpenLinks(), 2);
    for (auto& client : station)
        client->SetOnline(false);
}

// The users table is the demo server's, whichever link writes it: a user the administrator
// renames, gives a right, adds or deletes over one link is so on every other link and at the
// next login, and who logs in, is reset and is disabled is who that table holds.
TEST_F(DemoInstallationSession, TheUsersTableIsOneForEveryLinkAndSaysWhoLogsIn)
{
    fake::DemoStations stations;
    const auto log = DemoLogLines::Attach(stations);
    const auto logged = [&](const QString& line) { return log->Lines().filter(line).size(); };
    // A station that logs in with the stored password; null when it is not online.
    const auto logIn = [&](const QString& user, const QString& password) {
        host.AppUser = user;
        EXPECT_TRUE(host.Shared.Encrypt(user, password));
        std::unique_ptr<TVuskClient> station = NewSession(DemoInstallation::DefaultProtocol, true);
        station->Port = stations.Port();
        station->SetOnline(true);
        const bool online = PumpUntil(
            [&] {
                return station->LoginState.load() == TScadaConnection::StateOnline && station->Tables->Users->Loaded;
            },
            8000);
        if (!online)
            station->SetOnline(false);
        return online ? std::move(station) : nullptr;
    };
    const auto loginRefused = [&](const QString& user, const QString& password) {
        const std::size_t before = logged(QStringLiteral("login of \"%1\" refused").arg(user));
        // The band a refusal shows is cancelled, as a user who gives up would.
        auto* panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
        panel->ResultValue = 2;
        host.AppUser = user;
        EXPECT_TRUE(host.Shared.Encrypt(user, password));
        std::unique_ptr<TVuskClient> station = NewSession(DemoInstallation::DefaultProtocol, true);
        station->Port = stations.Port();
        station->SetOnline(true);
        const bool refused =
            PumpUntil([&] { return logged(QStringLiteral("login of \"%1\" refused").arg(user)) > before; }, 8000);
        const bool online = station->LoginState.load() == TScadaConnection::StateOnline;
        station->SetOnline(false);
        // The session frees its band when it goes: put the band back before that.
        panel->ResultValue = 0;
        panel->ShowingNow = false;
        station.reset();
        return refused && !online;
    };

    std::unique_ptr<TVuskClient> admin = logIn(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    TUsersList& users = *admin->Tables->Users;
    // Each seeded user's record holds the rights his login grants, so the records tell who
    // manages users.
    EXPECT_EQ(admin->Session->Rights, 0x1Fu);
    for (std::int32_t id : {11, 12, 13}) {
        const TUserRecord* seeded = users.FindByID(id);
        ASSERT_NE(seeded, nullptr) << id;
        EXPECT_EQ(seeded->Authorization, admin->Session->Rights) << id;
        EXPECT_TRUE(users.ManagesUsers(*seeded)) << id;
    }
    TUserRecord* renamed = users.FindByID(11);
    ASSERT_NE(renamed, nullptr);
    renamed->SetUserName(QStringLiteral("bediener"));
    renamed->SetName(QStringLiteral("Bediener kas"));
    renamed->Authorization = 1; // alarms
    ASSERT_TRUE(users.UpdateRecord(renamed));
    auto copy = std::make_unique<TUserRecord>();
    copy->SetUserName(QStringLiteral("oper2"));
    copy->SetName(QStringLiteral("Bediener 2"));
    copy->Level = 20;
    copy->MaxLevel = 20;
    const std::int32_t copied = users.AddRecord(copy.get());
    ASSERT_GT(copied, 0);
    copy.release(); // the list's now
    ASSERT_TRUE(users.DeleteUser(users.FindByID(12)));

    // A user the station adds has no password until one is set; the reset and the disabling
    // find him.
    EXPECT_FALSE(stations.Plant().Check(QStringLiteral("oper2"), QStringLiteral("oper2")).has_value());
    EXPECT_TRUE(admin->UsersClient->ChangePassword(static_cast<std::uint32_t>(copied), QString(),
                                                   QStringLiteral("kas-oper2")));
    ASSERT_TRUE(admin->UsersClient->SetUserDisabled(static_cast<std::uint32_t>(copied), 1));
    EXPECT_TRUE(loginRefused(QStringLiteral("oper2"), QStringLiteral("kas-oper2"))) << "a disabled user logged in";
    ASSERT_TRUE(admin->UsersClient->SetUserDisabled(static_cast<std::uint32_t>(copied), 0));

    // The second link logs the copy in, at the level the table gives him, and reads the table as
    // the first link wrote it.
    std::unique_ptr<TVuskClient> second = logIn(QStringLiteral("oper2"), QStringLiteral("kas-oper2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Session->UserID, static_cast<std::uint32_t>(copied));
    EXPECT_EQ(second->Session->Level, 20);
    const auto seesTheEdits = [&](TUsersList& seen) {
        const TUserRecord* bediener = seen.FindByID(11);
        const TUserRecord* oper2 = seen.FindByID(copied);
        return bediener && bediener->UserName == QLatin1String("bediener") && bediener->Authorization == 1 && oper2 &&
               oper2->UserName == QLatin1String("oper2") && !oper2->Locked && !seen.FindByID(12);
    };
    EXPECT_TRUE(seesTheEdits(*second->Tables->Users));
    second->SetOnline(false);

    // The renamed operator logs in by his new name and his old password; the deleted user no more.
    EXPECT_TRUE(loginRefused(QStringLiteral("operator"), QStringLiteral("operator")));
    EXPECT_TRUE(loginRefused(QStringLiteral("service"), QStringLiteral("service")));
    std::unique_ptr<TVuskClient> bediener = logIn(QStringLiteral("bediener"), QStringLiteral("operator"));
    ASSERT_NE(bediener, nullptr);
    EXPECT_EQ(bediener->Session->UserID, 11u);
    EXPECT_EQ(bediener->Session->Rights, 1u) << "the login grants the rights his record now holds";
    bediener->SetOnline(false);

    // The administrator's next login finds the table as he left it, and a disabling he makes
    // shows there.
    admin->SetOnline(false);
    admin = logIn(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    EXPECT_TRUE(seesTheEdits(*admin->Tables->Users));
    ASSERT_TRUE(admin->UsersClient->SetUserDisabled(static_cast<std::uint32_t>(copied), 1));
    admin->SetOnline(false);
    admin = logIn(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    const TUserRecord* disabled = admin->Tables->Users->FindByID(copied);
    ASSERT_NE(disabled, nullptr);
    EXPECT_TRUE(disabled->Locked);
    admin->SetOnline(false);
}

// The tables a station changes are the demo server's, as its users table is: a site one station
// deletes, renames or adds, and a form property it sets, are so for a station that connects later.
TEST_F(DemoInstallationSession, WhatAStationChangesInTheTablesStaysForTheNextStation)
{
    fake::DemoStations stations;
    host.AppUser = QStringLiteral("admin");
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("admin"), QStringLiteral("admin")));
    const auto connect = [&] {
        std::unique_ptr<TVuskClient> station = NewSession(DemoInstallation::DefaultProtocol, true);
        station->Port = stations.Port();
        station->SetOnline(true);
        const bool loaded = PumpUntil([&] {
            return station->LoginState.load() == TScadaConnection::StateOnline && station->Tables->Sites->Loaded &&
                   station->Tables->Forms->Loaded;
        }, 8000);
        EXPECT_TRUE(loaded) << "a station online with its sites and forms";
        return station;
    };
    const auto siteNames = [](const TSitesList& sites) {
        QStringList names;
        for (int i = 0; i < sites.Count(); ++i)
            names << sites.SiteAt(i)->Name;
        names.sort();
        return names;
    };
    std::unique_ptr<TVuskClient> first = connect();
    TSitesList& sites = *first->Tables->Sites;
    ASSERT_EQ(siteNames(sites), (QStringList{QStringLiteral("Noord"), QStringLiteral("Zuid")}));
    TSiteRecord* zuid = nullptr;
    TSiteRecord* noord = nullptr;
    for (int i = 0; i < sites.Count(); ++i)
        (sites.SiteAt(i)->Name == QLatin1String("Zuid") ? zuid : noord) = sites.SiteAt(i);
    ASSERT_TRUE(sites.DeleteRecord(zuid));
    noord->SetName(QStringLiteral("Noord-Oost"));
    ASSERT_TRUE(sites.UpdateRecord(noord));
    auto west = std::make_unique<TSiteRecord>();
    west->SetName(QStringLiteral("West"));
    ASSERT_GT(sites.AddRecord(west.get()), 0);
    west.release(); // the list's now
    TFormsRecord* form = first->Tables->Forms->FindByID(DemoInstallation::TableFormID);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SendProperty(QStringLiteral("Kleur"), QStringLiteral("5")));
    EXPECT_EQ(stations.Plant().SharedTables()->Records(TSitesList::SitesTableID).size(), 2u);

    // A second station, and a third after the first has gone, read the tables as written.
    for (int later = 0; later < 2; ++later) {
        SCOPED_TRACE(later);
        if (later == 1)
            first->SetOnline(false);
        std::unique_ptr<TVuskClient> next = connect();
        EXPECT_EQ(siteNames(*next->Tables->Sites), (QStringList{QStringLiteral("Noord-Oost"), QStringLiteral("West")}));
        const TFormsRecord* seen = next->Tables->Forms->FindByID(DemoInstallation::TableFormID);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->Properties.Values(QStringLiteral("Kleur")), QStringLiteral("5"));
        next->SetOnline(false);
    }
}

// "Onthoud dit": the password typed on the band is kept as it was typed. Sending the login wipes
// what was typed and whatever shares its storage, never what is kept; the next start logs in with
// what was kept and does not ask.
TEST_F(DemoInstallationSession, ARememberedPasswordIsKeptAsTypedAndLogsInAtTheNextStart)
{
    FakeLoginPanel* panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
    panel->ShowingNow = true;
    panel->Remember = true;
    QString typed; // key by key, in storage of the program's own, as an edit holds it
    for (const QChar c : QStringLiteral("operator"))
        typed += c;
    panel->Confirm(QStringLiteral("operator"), typed);
    typed = QString();
    const auto online = [&] { return session->LoginState.load() == TScadaConnection::StateOnline; };
    session = NewSession(DemoInstallation::DefaultProtocol, true);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil(online, 5000));
    QString kept;
    ASSERT_TRUE(host.Shared.Decrypt(QStringLiteral("operator"), kept));
    EXPECT_EQ(kept, QStringLiteral("operator"));
    session->SetOnline(false);
    session.reset();

    // The band the next start would show, should it ask.
    panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
    panel->ResultValue = 0;
    panel->Shows = 0;
    host.AppUser = QStringLiteral("operator");
    session = NewSession(DemoInstallation::DefaultProtocol, true);
    session->SetOnline(true);
    EXPECT_TRUE(PumpUntil(online, 5000));
    EXPECT_EQ(panel->Shows, 0);
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 2u);
}

// The requests a station waits on are answered, so their features can be tried on the demo: a
// terminal's alarm settings, a message's picture stored and read back, an export of logged data.
TEST_F(DemoInstallationSession, AnswersTheRequestsAStationWaitsOn)
{
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    const auto send = [&](const QByteArray& payload, const QByteArray& stream = {}) {
        TScadaStreamPtr buffer;
        if (!stream.isEmpty()) {
            buffer = NewScadaStream();
            buffer->buffer() = stream;
        }
        return session->SendAndWait(payload.constData(), static_cast<std::uint32_t>(payload.size()), buffer.get());
    };
    const auto bytes = [](const TScadaReply* reply) { return reply->Payload.get(); };

    QByteArray settings = fake::Message('E', 19, QByteArray(17, 0));
    settings.replace(6, 4, fake::U32(1));
    TScadaReply* answer = send(settings);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->Is('E', 19));
    ASSERT_GE(answer->PayloadLength, 22u);
    EXPECT_EQ(GetU16(bytes(answer) + 16), 700u); // signalled from 07:00
    EXPECT_EQ(GetU16(bytes(answer) + 18), 1900u); // to 19:00
    FreeReply(answer);

    const QByteArray picture("a message's picture");
    answer = send(fake::Message('t', 24, QByteArray(24, 0)), picture);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->Is('t', 12));
    const std::uint32_t stored = GetU32(bytes(answer) + 8);
    FreeReply(answer);
    QByteArray read = fake::Message('t', 27, QByteArray(24, 0));
    read.replace(10, 4, fake::U32(stored));
    answer = send(read);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->Is('t', 27));
    ASSERT_TRUE(answer->Stream);
    EXPECT_EQ(answer->Stream->buffer(), picture);
    FreeReply(answer);

    QByteArray export_ = fake::Message('L', 21, QByteArray(29, 0));
    export_[6] = 1; // the rows as a tree
    export_.replace(7, 8, fake::F64(rtl::Now() - 1));
    export_.replace(15, 8, fake::F64(rtl::Now()));
    TKPTObject columns;
    std::uint8_t column[13] = {};
    PutU32(column, 1);     // terminal
    PutU32(column + 4, 1); // group
    PutU32(column + 8, 9); // room temperature
    columns.AddData(1, column, sizeof column);
    answer = send(export_, columns.SaveToBytes());
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->Is('L', 4)) << "the export is taken";
    FreeReply(answer);
}

// A terminal's parameter memory is backed up as the demo keeps it; a restore writes only what
// can be a whole back-up of that terminal's memory. Every other file is refused with its reason
// before a restore goes out (the file alone, or a back-up read first, shows why), a whole
// back-up is asked for and kept byte for byte, and the demo itself refuses a wrong length.
TEST_F(DemoInstallationSession, RestoresOnlyAWholeBackUpOfTheSameTerminal)
{
    ASSERT_TRUE(LogIn(QStringLiteral("service"), QStringLiteral("service")));
    TScadaClientParameters& parameters = *session->ParametersClient;
    const auto backUp = [&](std::uint32_t terminal) {
        QBuffer memory;
        memory.open(QIODevice::ReadWrite);
        EXPECT_TRUE(parameters.ExportTerminalMemory(terminal, &memory));
        return memory.data();
    };
    const QByteArray kas1 = backUp(1);
    ASSERT_EQ(kas1.size(), 4 * DemoTerminalMemory::ImageWords);
    EXPECT_EQ(GetU32(reinterpret_cast<const std::uint8_t*>(kas1.constData()) + 4 * 7), (1u << 16) | 7u);
    const QByteArray kas2 = backUp(2);
    QByteArray noise(kas1.size(), 0);
    std::uint32_t seed = 12345;
    for (char& byte : noise)
        byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(34000, '\x42');
    core.Texts[1647] = QStringLiteral("of terminal %s5, not %s3");

    // The restores of terminal 1 as they go out.
    const auto restores = [&] {
        int count = 0;
        for (const Frame& f : server.ReceivedWith('P', 10))
            count += f.payload.size() == 19 && static_cast<std::uint8_t>(f.payload[10]) == 21;
        return count;
    };
    const auto backUps = [&] {
        int count = 0;
        for (const Frame& f : server.ReceivedWith('P', 10))
            count += f.payload.size() == 19 && static_cast<std::uint8_t>(f.payload[10]) == 20;
        return count;
    };
    const struct {
        const char* name;
        QByteArray image;
        bool memoryRead; // the file alone does not show why: the terminal's memory is read first
        QString reason = {};
    } refused[] = {
        {"its first 1,000 bytes", kas1.left(1000), true},
        {"its first 2,002 bytes", kas1.left(2002), false},
        {"an empty file", QByteArray(), false},
        {"the back-up twice over", kas1 + kas1, true},
        {"4,096 random bytes", noise, true},
        {"the back-up of terminal 2", kas2, true, QStringLiteral("of terminal 2, not 1")},
        {"a picture", picture, true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        server.ClearReceived();
        core.Popups.clear();
        bool asked = false;
        QByteArray image = c.image;
        QBuffer source(&image);
        source.open(QIODevice::ReadOnly);
        EXPECT_FALSE(parameters.ImportTerminalMemory(1, &source, {}, [&] { return asked = true; }));
        EXPECT_FALSE(asked) << "nothing to ask about";
        EXPECT_EQ(restores(), 0);
        EXPECT_EQ(backUps(), c.memoryRead ? 1 : 0);
        ASSERT_EQ(core.Popups.size(), 1u) << "the reason is shown";
        EXPECT_EQ(core.Popups[0].Kind, IClientCore::PopupError);
        if (!c.reason.isEmpty())
            EXPECT_EQ(core.Popups[0].Text, c.reason);
    }
    EXPECT_EQ(backUp(1), kas1) << "the memory is as it was";

    // A whole back-up of the same terminal: asked for, sent once, and kept.
    server.ClearReceived();
    QByteArray image = kas1;
    image.replace(40, 4, fake::U32((1u << 16) | 0x77));
    QBuffer source(&image);
    source.open(QIODevice::ReadOnly);
    bool asked = false;
    EXPECT_TRUE(parameters.ImportTerminalMemory(1, &source, {}, [&] { return asked = true; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(restores(), 1);
    EXPECT_EQ(backUp(1), image);
    // Turned down at the question: nothing goes out.
    server.ClearReceived();
    EXPECT_FALSE(parameters.ImportTerminalMemory(1, &source, {}, [] { return false; }));
    EXPECT_EQ(restores(), 0);

    // The demo refuses what a controller would, an image of another length, with its code.
    QByteArray twice = kas1 + kas1;
    QBuffer sentAnyway(&twice);
    sentAnyway.open(QIODevice::ReadOnly);
    EXPECT_EQ(parameters.WriteTerminalMemory(1, &sentAnyway, {}), EC_BADPARAMETER);
    EXPECT_EQ(backUp(1), image);

    QBuffer none;
    none.open(QIODevice::ReadWrite);
    EXPECT_EQ(session->ParametersClient->ReadTerminalMemory(99, &none), 127);
}

// Whatever request the demo leaves without an answer is logged as not served, also one of a
// family it serves; one the protocol leaves unanswered is not.
TEST_F(DemoInstallationSession, LogsEveryRequestItLeavesUnansweredAsNotServed)
{
    const auto log = DemoLogLines::Attach(plant);
    ASSERT_TRUE(LogIn(QStringLiteral("service"), QStringLiteral("service")));
    QByteArray cleanUp = fake::Message('P', 10, QByteArray(15, 0));
    cleanUp[8] = 11;
    QByteArray unknownSub = cleanUp;
    unknownSub[8] = 99;
    QByteArray busCommand = fake::Message('B', 14, QByteArray(17, 0));
    busCommand[10] = 30;
    const struct {
        QByteArray request;
        bool served;
    } cases[] = {
        {fake::Message('Z', 1, QByteArray(4, 0)), false}, // a family it does not know
        {unknownSub, false},
        {busCommand, false},
        {fake::Message('E', 17, QByteArray(3, 0)), false}, // a malformed alarm command
        {cleanUp, true},
        {fake::Message('?', 3, QByteArray(4, 0)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toHex().toStdString());
        log->Clear();
        ASSERT_TRUE(session->Send(c.request.constData(), static_cast<std::uint32_t>(c.request.size())));
        const QString notServed = QStringLiteral("request '%1'%2: not served")
                                      .arg(QChar(c.request[0]))
                                      .arg(static_cast<std::uint8_t>(c.request[1]));
        // The server takes requests in order: once a later one is answered, this one was handled.
        QByteArray settings = fake::Message('E', 19, QByteArray(17, 0));
        settings.replace(6, 4, fake::U32(1));
        TScadaReply* answer = session->SendAndWait(settings.constData(), static_cast<std::uint32_t>(settings.size()));
        ASSERT_NE(answer, nullptr);
        FreeReply(answer);
        const QStringList lines = log->Lines();
        EXPECT_EQ(lines.contains(notServed), !c.served) << lines.join('\n').toStdString();
    }
}

// A request the server leaves unanswered: the caller gets its failure and the user is told which
// request of which server went unanswered, and, since it was a write, that it may have been done.
TEST_F(DemoInstallationSession, AnUnansweredRequestFailsAndIsToldToTheUser)
{
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    core.Texts[139650] = QStringLiteral("The server %s1 did not answer request %s2 within %s3 s.");
    core.Texts[139651] = QStringLiteral("The server %s1 did not answer request %s2 within %s3 s; it may have done it.");
    QStringList told;
    const auto previous = sys::SetErrorMessageHandler([&told](const QString& text) { told << text; });
    server.Ignore('c', 44);
    session->RequestTimeoutMs = 200;
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(session.get());
    ASSERT_NE(terminals, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return terminals->FindTerminal(1) != nullptr; }, 5000)) << "terminal 1 never came";
    EXPECT_FALSE(terminals->WriteTerminalName(1));
    EXPECT_EQ(server.ReceivedWith('c', 44).size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !told.isEmpty(); }, 5000)) << "nobody was told of the unanswered request";
    sys::SetErrorMessageHandler(previous);
    EXPECT_EQ(told, QStringList{QStringLiteral("The server %1 did not answer request c44 within 1 s; it may have done it.")
                                    .arg(session->GetServerInfo().ServerName)});
}

TEST_F(DemoInstallationSession, AWrongPasswordIsRefusedAndTheSetOneTaken)
{
    plant.SetPassword(QStringLiteral("service"), QStringLiteral("kas-2685"));
    // The stored password is the old one: refused, the panel asks, the user types the new one.
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (host.Panel && host.Panel->ShowingNow && host.Panel->ResultValue == 0)
            host.Panel->Confirm(QStringLiteral("service"), QStringLiteral("kas-2685"));
    });
    typing.start(20);
    ASSERT_TRUE(LogIn(QStringLiteral("service"), QStringLiteral("service")));
    const auto logins = server.ReceivedWith('U', 51);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(DecipherNode(logins[0].stream, 14, DemoInstallation::ServerBlob), "service");
    EXPECT_EQ(DecipherNode(logins[1].stream, 14, DemoInstallation::ServerBlob), "kas-2685");
    EXPECT_EQ(host.Panel->Shows, 1);
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->Level, 30u);
    EXPECT_EQ(session->Session->UserName, QStringLiteral("service"));
}

// Older generations: the greeting, hello and terminal list differ; the session gets online.
class DemoInstallationGenerations : public DemoGenerationFixture {};

TEST_P(DemoInstallationGenerations, LogsInListsTerminalsAndSendsValues)
{
    host.AppUser = QStringLiteral("service");
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("service"), QStringLiteral("service")));
    session = NewSession(GetParam(), true);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 5000));
    EXPECT_EQ(session->ServerInfo.ProtocolVersion, GetParam());
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->Level, 30u);
    EXPECT_TRUE(PumpUntil([&] {
        auto* terminals = TVuskClientCanTerminals::Of(session.get());
        return session->Terminals->Valid && terminals &&
               terminals->Count() == static_cast<int>(plant.Plant().Terminals().size());
    }, 4000));
    EXPECT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 4000));
}

INSTANTIATE_TEST_SUITE_P(Protocols, DemoInstallationGenerations, ::testing::Values(140, 141));

// Takes the finished logged-data requests.
struct LoggedValues {
    std::vector<TLogDataRequest> results;
    void Done(TScadaClientLogging* client, TLogRequestEntry* entry)
    {
        TLogDataRequest taken;
        client->TakeRequest(entry->Key, taken);
        results.push_back(std::move(taken));
    }
};

TEST_F(DemoInstallationSession, AlarmsLoggedDataAndBlobs)
{
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    TScadaClientAlarms& alarms = *session->AlarmsClient;
    ASSERT_TRUE(PumpUntil([&] { return alarms.AlarmsReceived && alarms.Count() == 2; }, 4000)) << alarms.Count();
    // A temperature alarm carries the reading (low byte) past the limit (high byte) that raised it.
    const auto readingPastLimit = [](std::uint16_t code, std::uint16_t info) {
        const int reading = info & 0xFF, limit = info >> 8;
        return code == 1 ? limit > 0 && reading > limit : code == 2 ? limit > 0 && reading < limit : info == 0;
    };
    for (int i = 0; i < alarms.Count(); ++i)
        EXPECT_TRUE(readingPastLimit(alarms.AlarmAt(i)->AlarmCode, alarms.AlarmAt(i)->Info))
            << alarms.AlarmAt(i)->AlarmCode << ' ' << alarms.AlarmAt(i)->Info;

    // Acknowledge the active alarm, reset the acknowledged one.
    TAlarmItem* active = nullptr;
    TAlarmItem* acknowledged = nullptr;
    for (int i = 0; i < alarms.Count(); ++i)
        (alarms.AlarmAt(i)->State == fake::DemoAlarms::StateActive ? active : acknowledged) = alarms.AlarmAt(i);
    ASSERT_TRUE(active && acknowledged);
    const std::uint32_t activeID = active->AlarmID();
    ASSERT_TRUE(alarms.AcknowledgeAlarm(active));
    ASSERT_TRUE(alarms.ResetAlarm(acknowledged));
    ASSERT_TRUE(PumpUntil([&] { return alarms.Count() == 1 && alarms.AlarmAt(0)->State == 4; }, 3000));
    EXPECT_EQ(alarms.AlarmAt(0)->AlarmID(), activeID);
    EXPECT_EQ(plant.Alarms().Current().size(), 1u);

    // The plant raises a new alarm on its own.
    plant.AlarmIntervalMs = 50;
    session->SetOnline(false);
    session.reset();
    ASSERT_TRUE(LogIn(QStringLiteral("operator"), QStringLiteral("operator")));
    TScadaClientAlarms& again = *session->AlarmsClient;
    EXPECT_TRUE(PumpUntil([&] { return again.Count() >= 2; }, 3000)) << again.Count();

    // A page of the stored alarms.
    TAlarmsList history(session.get(), true);
    history.Open();
    ASSERT_TRUE(PumpUntil([&] { return history.Loaded; }, 3000));
    EXPECT_EQ(history.Count(), 50);
    EXPECT_EQ(history.Total, 168u);
    for (int i = 0; i < history.Count(); ++i) {
        const auto* record = static_cast<TAlarmRecord*>(history.Get(i));
        EXPECT_TRUE(readingPastLimit(record->Word2, record->Word3)) << record->Word2 << ' ' << record->Word3;
    }
    // The alarm screen asks for one terminal's or one site's alarms while one is chosen.
    const std::vector<fake::DemoPlant::Terminal>& terminals = plant.Plant().Terminals();
    const auto siteOf = [&](std::uint32_t terminal) {
        const auto found = std::find_if(terminals.begin(), terminals.end(),
                                        [&](const fake::DemoPlant::Terminal& t) { return t.number == terminal; });
        return found == terminals.end() ? ~0u : found->site;
    };
    const fake::DemoPlant::Terminal& chosen = terminals.at(1);
    for (const auto& [kind, id] : {std::pair{2u, std::uint32_t(chosen.number)}, std::pair{1u, chosen.site}}) {
        SCOPED_TRACE(kind);
        TAlarmsList selected(session.get(), true);
        selected.SelectionKind = kind;
        selected.SelectionID = id;
        selected.Open();
        ASSERT_TRUE(PumpUntil([&] { return selected.Loaded; }, 3000));
        ASSERT_GT(selected.Count(), 0);
        EXPECT_LT(selected.Total, 168u);
        for (int i = 0; i < selected.Count(); ++i) {
            const std::uint32_t terminal = static_cast<TAlarmRecord*>(selected.Get(i))->TerminalID;
            EXPECT_EQ(kind == 2 ? terminal : siteOf(terminal), id) << terminal;
        }
    }

    // Logged values of yesterday: a room temperature every five minutes.
    ASSERT_TRUE(PumpUntil([&] { return Group(1, 1) != nullptr; }, 3000));
    TLogDataRequest request;
    const double today = rtl::Date();
    request.TimeRanges.push_back({today - 1, today});
    TLogParItem item;
    item.Terminal = 1;
    item.ScadaGroupID = 1;
    item.ParID = 9;
    request.Parameters.push_back({item});
    request.DefaultItem.Numbers[0] = 1.0;
    LoggedValues logged;
    ASSERT_NE(session->GetLoggingClient()->StartLogRequest(request, TLogRequestCallback(&logged, &LoggedValues::Done)), 0u);
    ASSERT_TRUE(PumpUntil([&] { return logged.results.size() == 1; }, 3000));
    const TLogBlockResult& block = logged.results[0].Results.at(0).at(0);
    EXPECT_EQ(block.Mark, TLogBlockResult::MarkReceived);
    EXPECT_GE(block.Values.size(), 24u * 12 - 1);

    // The logo the server-wide settings name.
    ASSERT_TRUE(PumpUntil([&] { return session->ServerSettings && session->ServerSettings->Loaded; }, 3000));
    ASSERT_NE(session->GetLogo(), nullptr);
}

} // namespace
