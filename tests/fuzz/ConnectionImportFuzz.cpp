#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeServerFolder.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/ConnectionSettingsImport.h"
#include "client/VuskClient.h"
#include "platform/sys/Registry.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QDir>

#include <cstdlib>
#include <exception>
#include <memory>

// A connection settings file a user picked, imported whole into an empty explorer and settings
// registry as the import command does: its lines read, its folders and connections checked and
// written to the settings, the explorer rebuilt from them. Whatever the input, nothing crashes,
// no error escapes but the import's own, every connection shown has a port a connection can use
// and none came from a line that is not there.
namespace {

class Station {
public:
    QString userFolder = FuzzScratchFolder().filePath(QStringLiteral("user"));
    QString machineFolder = FuzzScratchFolder().filePath(QStringLiteral("machine"));
    QString file = FuzzScratchFolder().filePath(QStringLiteral("connections.txt"));
    // One explorer for many inputs, emptied between them: making its widget took a third of each
    // run. It is made anew now and then, so its own making and ending stay covered.
    std::unique_ptr<TVuskTreeView> explorer;
    int inputsSinceMade = 0;

    Station()
    {
        // Every refused line warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QDir().mkpath(userFolder);
        QDir().mkpath(machineFolder);
        FuzzCore();
        RegisterNodeType(TNodeServer::NodeKind, NodeClassOf<TNodeServer>(), 2003);
        RegisterNodeType(TNodeServerFolder::NodeKind, NodeClassOf<TNodeServerFolder>(), 2014);
    }

    // Settings without a connection or folder: what one input wrote is gone before the next.
    void EmptySettings() const
    {
        QFile::remove(userFolder + QStringLiteral("/registry.json"));
        sys::SetRegistryFolders(userFolder, machineFolder);
    }

    // The explorer without the folders and connections an input placed in it.
    TVuskTreeView& EmptyExplorer()
    {
        if (!explorer || ++inputsSinceMade >= InputsPerExplorer) {
            explorer.reset();
            explorer = std::make_unique<TVuskTreeView>();
            explorer->Root()->CreatableKinds.set(TNodeServer::NodeKind);
            explorer->Root()->CreatableKinds.set(TNodeServerFolder::NodeKind);
            inputsSinceMade = 0;
        }
        TVuskTreeNodes& placed = *explorer->Root()->Children;
        while (placed.Count() > 0)
            delete placed.GetNode(placed.Count() - 1);
        return *explorer;
    }

private:
    static constexpr int InputsPerExplorer = 256;
};

Station& State()
{
    static auto* station = new Station; // lives for the whole run, never torn down
    return *station;
}

} // namespace

int FuzzConnectionImport(const std::uint8_t* data, std::size_t size)
{
    Station& station = State();
    station.EmptySettings();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WriteFuzzFile(station.file, bytes);
    TVuskTreeView* tree = &station.EmptyExplorer();
    try {
        ImportConnectionSettingsFile(tree, station.file);
    } catch (const std::exception&) {
        // Said to the user by the import command; what was read so far stays.
    }

    TNodeList servers;
    FindNodesOfKind(tree->Root(), servers, TNodeServer::NodeKind, true);
    // Lines end at a CR, an LF or both: there are no more lines than ends of either.
    if (servers.size() > static_cast<std::size_t>(bytes.count('\n') + bytes.count('\r') + 1))
        std::abort();
    for (TBaseNode* node : servers) {
        const auto* server = dynamic_cast<TNodeServer*>(node);
        const TVuskClient* session = server ? server->Session() : nullptr;
        if (!session || session->Port == 0)
            std::abort();
    }
    return 0;
}
