// The value editor on a large selection: 1,000 numeric parameters in 40 groups of a session
// whose meta-data table holds 10,000 records. Checking and laying out the editor, and applying an
// entered value with an increment as one change set that the scripted server takes. The change
// history of one parameter: rebuilding 1,000 entries, half with a reason of two lines, and one
// paint of the box.
#include "OffscreenBenchmarks.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParChangesList.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaClientUsers.h"
#include "demo/server/OpenServer.h"
#include "tests/support/EventPump.h"
#include "views/editor/FrameParsValueEdit.h"

#include <QApplication>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Exercises the value editor form with no user present. A single Installation, built on first use,
// supplies the session, the groups, the shared definition and two selections to all four
// benchmarks. The check and apply benchmarks make a new frame over the large selection in each
// iteration, while the two history benchmarks make one frame through HistoryFrame and repeat just
// the rebuild or the paint. The frames hold pointers into the installation, so it has to outlive
// them.
constexpr std::uint32_t Terminal = 4;
constexpr int Groups = 40;
constexpr int Parameters = 1000;
constexpr int MetaRecords = 10000;

// The one definition every group is bound to.
class OneDefinition : public IParameterList {
public:
    // Borrowed: Installation holds the reference. The index and the IDs passed to the lookups are
    // ignored, so a lookup here cannot miss.
    const TDefParameter* definition = nullptr;
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return 1; }
    const TDefParameter* Item(std::int32_t) const override { return definition; }
    const TDefParameter* FindByParID(std::uint32_t) const override { return definition; }
    const TDefParameter* FindByPN(std::uint16_t) const override { return definition; }
};

// A session of protocol 141 on the scripted server with the groups, values and meta-data.
class Installation {
public:
    Installation()
    {
        // Works on a copy in the temporary folder. QFile::copy takes over the source's
        // permissions, so a read-only source would give a copy that cannot be written; hence the
        // explicit owner rights.
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sysdb = std::make_unique<TSysDB>(true, copy);
        sysdb->SetLanguage(2);
        // The server's answers are scripted before the session gets its port and starts to
        // connect.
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
        // The link comes up while events are handled, so the constructor pumps them until LinkUp
        // reads true, with 3000 as the limit.
        PumpFor([this] { return session->LinkUp.load(); }, 3000);
        session->Terminals->Valid = true;
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserID = 7;
        user->Level = 40;
        user->MaxLevel = 40;
        // The raw pointer is taken before the move. Moving the unique_ptr leaves the object at its
        // address, so Session stays valid while UsersClient->Sessions owns the user.
        session->Session = user.get();
        session->UsersClient->Sessions.push_back(std::move(user));

        definition = new TDefParameter();
        // This reference is the installation's own and is given back in the destructor.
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
            // Stored under 1, the ParID of the shared definition, so that the value belongs to the
            // parameter the selections name.
            StoreParValue(*group->Values, 1, value, {45000.0, 45000.0, NextReceiveOrder()});
        }
        // Dealt out in turn: entries 0, 40, 80 and so on go to the first group, which makes 25
        // entries for each of the 40 groups, all with the same definition.
        for (int i = 0; i < Parameters; ++i)
            selection.Add(groups[static_cast<std::size_t>(i % Groups)], definition);
        single.Add(groups.front(), definition);
        bound.definition = definition;
        // The group keeps a plain pointer to a member of this object, so bound must live until the
        // session and its groups are gone.
        groups.front()->DefParameters = &bound;
        firstGroup = groups.front()->GroupID();
        TKPTObject meta;
        for (int i = 0; i < MetaRecords; ++i) {
            // Four 32-bit words fill bytes 0 to 15 and the last two bytes stay zero. For i = 51
            // the words are 52, 4, 2051 and 1.
            std::uint8_t record[18] = {};
            PutU32(record, static_cast<std::uint32_t>(i + 1));
            PutU32(record + 4, Terminal);
            PutU32(record + 8, static_cast<std::uint32_t>(2000 + i));
            PutU32(record + 12, static_cast<std::uint32_t>(i % 50));
            meta.AddData(1, record, sizeof record)->AddString(1, QStringLiteral("UnitType=1"));
        }
        session->ParMetaData->LoadFromKPT(meta, 0, 0);
    }
    // The session is reset by hand because members are destroyed in reverse order of declaration:
    // bound and the selections would otherwise go before the session whose first group points at
    // bound. The definition is released only after that.
    ~Installation()
    {
        session->Online = false;
        session.reset();
        definition->Release();
    }

    // Declared first and so destroyed last: the directory is removed after sysdb, which works on
    // the file in it, has been destroyed.
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    fake::FakeServer server;
    std::unique_ptr<TVuskClient> session;
    TDefParameter* definition = nullptr;
    TParameterInfoList selection;
    TParameterInfoList single;
    OneDefinition bound;
    std::uint32_t firstGroup = 0;
};

// A frame on one parameter whose change list holds 1,000 changes, every other with a reason.
std::unique_ptr<TfrmParsValueEdit> HistoryFrame(Installation& site)
{
    auto frame = std::make_unique<TfrmParsValueEdit>(nullptr, &site.single, site.session.get());
    TKPTObject changes;
    for (int i = 0; i < TfrmParsValueEdit::MaxHistoryEntries; ++i) {
        // The two words, the gap at bytes 8 to 11 and the three doubles at 12, 20 and 28 fill the
        // 36 bytes exactly. Entry 0 carries 46000.5, 0 and 1, entry 1 carries 45999.5, 1 and 2.
        // The 7 equals the UserID of the installation's user.
        std::uint8_t record[36] = {};
        PutU32(record, static_cast<std::uint32_t>(i + 1));
        PutU32(record + 4, 7);
        PutF64(record + 12, 46000.5 - i);
        PutF64(record + 20, i);
        PutF64(record + 28, i + 1);
        TKPTNode* node = changes.AddData(1, record, sizeof record);
        if (i % 2 == 0)
            node->AddString(1, QStringLiteral("Seizoenswissel & teeltplan\nvoor de komende weken"));
    }
    frame->FParChanges->LoadFromKPT(changes, 0, 0);
    // Three 32-bit words at offsets 0, 4 and 8 name the terminal, group and parameter of the
    // single selection. They are written in place, so Filter must already hold at least 12 bytes.
    auto* filter = reinterpret_cast<std::uint8_t*>(frame->FParChanges->Filter.data());
    PutU32(filter, Terminal);
    PutU32(filter + 4, site.firstGroup);
    PutU32(filter + 8, site.definition->ParID);
    return frame;
}

// Construction waits for the first call, which comes from a benchmark body and thus after main has
// made its TOffscreenBenchmarks. Later calls get the same object, so its set-up cost falls outside
// the timed loops.
Installation& Shared()
{
    static Installation installation;
    return installation;
}

void BM_CheckAndLayout(benchmark::State& state)
{
    Installation& site = Shared();
    for (auto _ : state) {
        // Made and destroyed inside the timed loop, so both are part of the figure.
        TfrmParsValueEdit frame(nullptr, &site.selection, site.session.get());
        const TSelectionCheck check = frame.CheckSelection(&site.selection);
        // SkipWithError marks the run as failed but does not leave the body, so the layout below
        // still runs in this iteration.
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
        // QLineEdit::setText clears the modified flag, so it has to be set after the text to look
        // like typed input.
        frame->txtValue->setModified(true);
        frame->txtIncr->setText(QStringLiteral("1"));
        state.ResumeTiming();
        if (frame->ApplyEnteredValue(frame->txtValue->text()) != 1)
            state.SkipWithError("the change set was not taken");
        // Destroying the frame is kept out of the figure. Timing must run again before the body
        // ends, because the next iteration starts by pausing it.
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyWithIncrement)->Unit(benchmark::kMillisecond);

void BM_HistoryRebuild(benchmark::State& state)
{
    Installation& site = Shared();
    auto frame = HistoryFrame(site);
    for (auto _ : state) {
        frame->OnParChangesUpdate(frame->FParChanges.get());
        // Also guards against entries piling up: the same list is replayed in each iteration, so
        // appending instead of replacing would give 2,000 items on the second pass.
        if (frame->ChangeItems().size() != static_cast<std::size_t>(TfrmParsValueEdit::MaxHistoryEntries))
            state.SkipWithError("the history was not built");
    }
}
BENCHMARK(BM_HistoryRebuild)->Unit(benchmark::kMillisecond);

void BM_HistoryPaint(benchmark::State& state)
{
    Installation& site = Shared();
    auto frame = HistoryFrame(site);
    frame->OnParChangesUpdate(frame->FParChanges.get());
    // Found by object name, so the name in the form and this string must change together. The
    // entries are built before this point, which leaves only painting in the loop.
    QWidget* box = frame->findChild<QWidget*>(QStringLiteral("boxHistory"));
    QImage surface(box->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        box->render(&surface);
        benchmark::DoNotOptimize(surface.bits());
    }
}
BENCHMARK(BM_HistoryPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.Run();
}
