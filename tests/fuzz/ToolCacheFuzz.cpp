#include "client/BaseDeviceData.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "client/TerminalsList.h"
#include "devices/tools/DeviceConfigCache.h"
#include "devices/tools/ToolApp_Default.h"
#include "model/KPTObject.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzSession.h"

#include <cstdlib>
#include <exception>

// A device tool's property cache as the tool's start-up loads it from the server: the terminal's
// record of the terminal objects names the cache's blob ("DeviceCache" + the device's address),
// the tool asks for the blob's content ('t'27) and takes the server's answer, then goes on with
// its start-up. The first byte picks what the record
// names (bits 0-1: a blob id, one that is not a number, 0, no name at all); the server's messages
// follow (see `TFuzzServerConnection`; a user's turn lets the tool step). Whatever the server
// sends, nothing crashes or throws, a loaded cache lets the start-up go on, and what the cache
// holds is what it would store: written as the blob's tree and read by a fresh cache, it stays
// the same.
namespace {

constexpr std::uint16_t Terminal = 5;
constexpr std::uint16_t Device = 0x0014;
constexpr std::int32_t RecordID = 77;
constexpr std::uint32_t TerminalObjectsForm = 98;
constexpr int StepsPerTurn = 8;
const QString Key = QStringLiteral("DeviceCache%1").arg(Device);
const QString Named[] = {QStringLiteral("7"), QStringLiteral("7x"), QStringLiteral("0"), QString()};

// A session logged in as an engineer with the terminal objects' list: made once, as the
// engineer finds them.
struct Workshop {
    TFuzzEngineerSession session{"tB", 50};

    Workshop()
    {
        // Every damaged tree warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        FuzzCore();
        session.ServerInfo.ProtocolVersion = 141;
        session.Terminals->Valid = true;
    }
};

Workshop& Bench()
{
    static auto* workshop = new Workshop; // lives for the whole run, never torn down
    return *workshop;
}

// The terminal objects as the server's table content leaves them: the terminal's record with
// the cache's name, or without it.
void LoadTerminalObjects(TObjectsPerFormList& objects, std::uint8_t pick)
{
    TObjectPerFormRecord record;
    record.ID = RecordID;
    record.FormID = TerminalObjectsForm;
    record.ObjectNo = Terminal;
    record.Name = QStringLiteral("terminal");
    if (const QString& named = Named[pick & 3]; !named.isNull())
        record.Properties.SetValue(Key, named);
    TKPTObject tree;
    objects.WriteRecordToKPT(tree, &record);
    objects.LoadFromKPT(tree, TerminalObjectsForm, 0);
}

QByteArray StoredTree(const TDeviceConfigCache& cache)
{
    TKPTObject tree;
    cache.FillKPT(tree);
    return tree.SaveToBytes();
}

void Check(const TToolApp_Default& tool)
{
    const TDeviceConfigCache& cache = *tool.Cache;
    if (cache.Loaded && tool.State == 2)
        std::abort();
    const QByteArray stored = StoredTree(cache);
    TKPTObject tree;
    tree.LoadFromBytes(stored);
    TDeviceConfigCache fresh(&Bench().session);
    fresh.ReadFromKPT(tree);
    if (StoredTree(fresh) != stored)
        std::abort();
}

void Step(TToolApp_Default& tool)
{
    bool idle = true;
    tool.Poll(TBaseToolApp::PollStep, idle);
    // The window grants the turn as soon as the tool asks for it.
    if (tool.State == 3)
        tool.Phase = TBaseToolApp::PhaseGranted;
}

void RunStartUp(const std::uint8_t* data, std::size_t size)
{
    TFuzzEngineerSession& session = Bench().session;
    LoadTerminalObjects(*session.Terminals->TerminalObjects, data[0]);
    TDeviceData device;
    device.TerminalID = Terminal;
    device.Address = Device;
    device.FirmwareVersion = 500u << 16;
    device.Online = true;
    {
        TToolApp_Default tool(nullptr);
        tool.SetConnection(&session);
        tool.Device = &device;
        session.Begin(data + 1, size - 1);
        // Up to the request for the cache.
        for (int i = 0; i < StepsPerTurn; ++i)
            Step(tool);
        FuzzMessage turn;
        while (session.NextTurn(turn))
            for (int i = 0; i < StepsPerTurn; ++i)
                Step(tool);
        session.Finish();
        Step(tool);
        Check(tool);
        tool.SetConnection(nullptr);
    }
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzToolCache(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunStartUp(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
