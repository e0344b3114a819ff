// The system set-up window on a server of 2,000 CAN terminals with ten boards each: making its
// device records for the session, making them again unchanged, and painting the header of another
// terminal.
#include "ExplorerBenchMain.h"
#include "ShownServerNode.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerContent.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "devices/ExDeviceInfosList.h"
#include "devices/FormSystemSetup2.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaUserInfo.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Terminals = 2000;
// At most 100: the number stored at offset 16 is terminal * 100 + address, and board 101 of
// terminal 1 would get 201, the number of terminal 2's first board.
constexpr int BoardsPerTerminal = 10;

using TReply = std::unique_ptr<TScadaReply, void (*)(TScadaReply*)>;

// The deleter pairs NewReply with DeleteReply. The length must be at least 2, for the letter and
// the code; make_unique zeroes the other payload bytes. The content travels in the stream and does
// not count in PayloadLength.
TReply Reply(char letter, std::uint8_t code, int length, const QByteArray& stream)
{
    TReply reply(NewReply(), [](TScadaReply* r) { DeleteReply(r); });
    reply->Kind = TScadaReply::KindReceived;
    reply->PayloadLength = static_cast<std::uint32_t>(length);
    reply->Payload = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
    reply->Payload[0] = static_cast<std::uint8_t>(letter);
    reply->Payload[1] = code;
    reply->Stream = NewScadaStream();
    reply->Stream->buffer() = stream;
    return reply;
}

TReply TerminalList()
{
    TKPTObject tree;
    for (int i = 1; i <= Terminals; ++i) {
        TKPTNode* terminal = tree.AddInt32(2, i);
        terminal->AddString(1, QStringLiteral("Terminal %1").arg(i));
        terminal->AddInt32(6, 0);
    }
    return Reply('c', 15, 6, tree.SaveToBytes());
}

// The tree-form device list of one terminal with its boards at addresses 1 to 10.
TReply DeviceList(int terminal)
{
    TKPTObject tree;
    std::uint8_t head[10] = {};
    // Only the first two bytes carry a value, the terminal's number, which must fit 16 bits; the
    // rest stay zero.
    PutU16(head, static_cast<std::uint16_t>(terminal));
    TKPTNode* list = tree.AddData(1, head, sizeof head);
    for (int a = 1; a <= BoardsPerTerminal; ++a) {
        std::uint8_t record[20] = {};
        // The address goes in the low byte under a fixed high byte: address 3 gives 0xFF03.
        PutU16(record, static_cast<std::uint16_t>(0xFF00 | a));
        record[2] = 22;
        record[3] = 1;
        PutU16(record + 4, 420);
        PutU16(record + 6, 100);
        // Distinct across the plant: board 3 of terminal 7 gets 703.
        PutU32(record + 16, static_cast<std::uint32_t>(terminal * 100 + a));
        list->AddData(2, record, sizeof record)->AddString(3, QStringLiteral("Board %1").arg(a));
    }
    return Reply('B', 4, 10, tree.SaveToBytes());
}

// A shown explorer with the server's terminals and boards loaded into its session and nodes.
class TSetupPlant {
public:
    TSetupPlant()
    {
        server = AddShownServerNode(tree);
        session = server->Session();
        session->ServerInfo.ProtocolVersion = 146;
        user.UserID = 12;
        user.Level = 30;
        user.MaxLevel = 30;
        // The session gets a plain pointer to a member of this object, which the destructor takes
        // back before the member goes.
        session->Session = &user;
        TReply terminals = TerminalList();
        TVuskClientCanTerminals* replica = TVuskClientCanTerminals::Of(session);
        // The list goes in before the device lists, which name its terminals by number, and the
        // nodes are made last, from the filled session. Each reply stays owned here; the handlers
        // get only a borrowed pointer.
        replica->OnTerminalTree(session, terminals.get(), 0);
        for (int t = 1; t <= Terminals; ++t) {
            TReply devices = DeviceList(t);
            replica->OnDeviceListTree(session, devices.get(), static_cast<std::uint32_t>(t));
        }
        builder.SyncTerminalNodes(*server);
    }
    ~TSetupPlant() { session->Session = nullptr; }

    TVuskTreeView tree;
    TNodeServer* server = nullptr;
    TVuskClient* session = nullptr;
    TScadaUserInfo user;
    TServerContentBuilder builder;
};

// Made on first use and never destroyed: its widgets must not outlive the application object,
// which ends before the program's statics do.
TSetupPlant& Plant()
{
    // Shared by the three benchmarks and fetched before their timed loops, so filling it is never
    // part of a measurement.
    static TSetupPlant* plant = new TSetupPlant;
    return *plant;
}

void SynchronizeFirstTime(benchmark::State& state)
{
    TSetupPlant& plant = Plant();
    int records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new list each time, made and destroyed with the clock stopped, so only the filling of
        // an empty list counts.
        auto list = std::make_unique<TExDeviceInfosList>();
        state.ResumeTiming();
        list->Synchronize(plant.session, plant.tree.Root());
        state.PauseTiming();
        records = list->Count();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}
BENCHMARK(SynchronizeFirstTime)->Unit(benchmark::kMillisecond)->Iterations(5);

void SynchronizeUnchanged(benchmark::State& state)
{
    TSetupPlant& plant = Plant();
    TExDeviceInfosList list;
    // This untimed first call makes the records, so the timed ones meet a list already filled.
    list.Synchronize(plant.session, plant.tree.Root());
    for (auto _ : state)
        list.Synchronize(plant.session, plant.tree.Root());
    state.counters["records"] = list.Count();
}
BENCHMARK(SynchronizeUnchanged)->Unit(benchmark::kMillisecond)->Iterations(10);

// Another terminal becomes the window's device and its header is painted.
void AnotherTerminalToHeaderPainted(benchmark::State& state)
{
    TSetupPlant& plant = Plant();
    TfrmSystemSetup2 window(nullptr);
    window.resize(1008, 512);
    window.show();
    window.SetDevice(plant.session, -1, nullptr);
    TTerminalsList& terminals = *plant.session->Terminals;
    int next = 0;
    for (auto _ : state) {
        window.SetDevice(plant.session, -1, terminals.EntryAt(next));
        window.ShowView(2);
        // repaint paints at once, where update would leave the painting to an event loop that does
        // not run here.
        window.pbDeviceInfo->repaint();
        // Wraps from entry 1,999 to 0, so successive iterations never show the same terminal.
        next = (next + 1) % terminals.Count();
    }
}
BENCHMARK(AnotherTerminalToHeaderPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
