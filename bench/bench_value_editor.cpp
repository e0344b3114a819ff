// The value editor on a large selection: 1,000 numeric parameters in 40 groups of a session
// whose meta-data table holds 10,000 records. Checking and laying out the editor, and applying an
// entered value with an increment as one change set that the scripted server takes.
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/fakeserver/OpenServer.h"
#include "views/editor/FrameParsValueEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Terminal = 4;
constexpr int Groups = 40;
constexpr int Parameters = 1000;
constexpr int MetaRecords = 10000;

bool PumpUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// A session of protocol 141 on the scripted server with the groups, values and meta-data.
class Installation {
public:
    Installation()
    {
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sysdb = std::make_unique<TSysDB>(true, copy);
        sysdb->SetLanguage(2);
        ServeOpenServer(server, {}, 141);
        server.Reply('P', 17, fake::Message('P', 13, QByteArray(4, 0)));
        session = std::make_unique<TVuskClient>();
        session->Port = server.Port();
        session->Hosts << QStringLiteral("127.0.0.1");
        session->ServerInfo.LoginRequired = false;
        session->ServerInfo.ProtocolVersion = 141;
        session->LoginPanelWaitMs = 0;
        session->ShutdownWaitMs = 1000;
        session->RequestTimeoutMs = 2000;
        session->LoginStateMachine(0);
        PumpUntil([this] { return session->LinkUp.load(); }, 3000);
        session->Terminals->Valid = true;
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserID = 7;
        user->Level = 40;
        user->MaxLevel = 40;
        session->Session = user.get();
        session->UsersClient->Sessions.push_back(std::move(user));

        definition = new TDefParameter();
        definition->AddRef();
        definition->ParID = 1;
        definition->Typedef = 0x000C;
        definition->Typed = true;
        definition->Max = 1e9;
        TImplScadaGroupsList* list = session->ParametersClient->GetOrCreateTerminalGroups(Terminal);
        std::vector<TImplScadaGroupItem*> groups;
        for (int g = 0; g < Groups; ++g)
            groups.push_back(list->GetOrAddServerGroup(Terminal, static_cast<std::uint32_t>(10 + g), 0));
        for (TImplScadaGroupItem* group : groups) {
            bkv::parvalue::TParValue3 value{};
            bkv::parvalue::TParValue3::create_numeric(22, 0, 1000, &value, 1, 1);
            StoreParValue(*group->Values, 1, value, 45000.0);
        }
        for (int i = 0; i < Parameters; ++i)
            selection.Add(groups[static_cast<std::size_t>(i % Groups)], definition);
        TKPTObject meta;
        for (int i = 0; i < MetaRecords; ++i) {
            std::uint8_t record[18] = {};
            PutU32(record, static_cast<std::uint32_t>(i + 1));
            PutU32(record + 4, Terminal);
            PutU32(record + 8, static_cast<std::uint32_t>(2000 + i));
            PutU32(record + 12, static_cast<std::uint32_t>(i % 50));
            meta.AddData(1, record, sizeof record)->AddString(1, QStringLiteral("UnitType=1"));
        }
        session->ParMetaData->LoadFromKPT(meta, 0, 0);
    }
    ~Installation()
    {
        session->Online = false;
        session.reset();
        definition->Release();
    }

    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    fake::FakeServer server;
    std::unique_ptr<TVuskClient> session;
    TDefParameter* definition = nullptr;
    TParameterInfoList selection;
};

Installation& Shared()
{
    static Installation installation;
    return installation;
}

void BM_CheckAndLayout(benchmark::State& state)
{
    Installation& site = Shared();
    for (auto _ : state) {
        TfrmParsValueEdit frame(nullptr, &site.selection, site.session.get());
        const TSelectionCheck check = frame.CheckSelection(&site.selection);
        if (check.Refusal != 0)
            state.SkipWithError("the selection was refused");
        frame.LayoutEditor();
        benchmark::DoNotOptimize(frame.panEditor);
    }
}
BENCHMARK(BM_CheckAndLayout)->Unit(benchmark::kMillisecond);

void BM_ApplyWithIncrement(benchmark::State& state)
{
    Installation& site = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = std::make_unique<TfrmParsValueEdit>(nullptr, &site.selection, site.session.get());
        frame->CheckSelection(&site.selection);
        frame->LayoutEditor();
        frame->txtValue->setText(QStringLiteral("10"));
        frame->txtValue->setModified(true);
        frame->txtIncr->setText(QStringLiteral("1"));
        state.ResumeTiming();
        if (frame->ApplyEnteredValue(frame->txtValue->text()) != 1)
            state.SkipWithError("the change set was not taken");
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyWithIncrement)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
