// Building a server's content in the explorer from a Nodes table of 10,000 records: folders and
// forms listed children before parents, placed by their parents (no stored order) or in the
// order the user-forms group stores; and building again from the unchanged table, which must
// move nothing.
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerContent.h"
#include "ExplorerBenchMain.h"
#include "ShownServerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "client/NodesList.h"
#include "client/ServerVersion.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "model/KPTObject.h"

#include <QAbstractItemModel>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t UserFormsHost = 100;
constexpr int TopFolders = 100;
constexpr int SubFolders = 9;   // per top folder
constexpr int FormsPerFolder = 10; // per sub-folder: 100 + 900 + 9,000 = 10,000 records

struct TRecordSpec {
    std::uint32_t id;
    std::uint32_t parent;
    std::uint16_t kind;
};

// Forms first, then their folders, then the folders above those.
std::vector<TRecordSpec> ChildrenBeforeParents()
{
    std::vector<TRecordSpec> forms, subs, tops;
    std::uint32_t next = 1000;
    for (int t = 0; t < TopFolders; ++t) {
        const std::uint32_t top = next++;
        tops.push_back({top, UserFormsHost, 12});
        for (int s = 0; s < SubFolders; ++s) {
            const std::uint32_t sub = next++;
            subs.push_back({sub, top, 12});
            for (int f = 0; f < FormsPerFolder; ++f)
                forms.push_back({next++, sub, 10});
        }
    }
    forms.insert(forms.end(), subs.begin(), subs.end());
    forms.insert(forms.end(), tops.begin(), tops.end());
    return forms;
}

// The order a group stores: its children, then the list of each child that has children.
QString StoredOrder(const std::vector<TRecordSpec>& records)
{
    std::function<QString(std::uint32_t)> below = [&](std::uint32_t parent) {
        QString ids;
        std::vector<std::uint32_t> children;
        for (const TRecordSpec& r : records)
            if (r.parent == parent) {
                ids += QLatin1Char(',') + QString::number(r.id);
                if (r.kind == 12)
                    children.push_back(r.id);
            }
        for (std::uint32_t child : children)
            ids += below(child);
        return ids;
    };
    return QString::number(UserFormsHost) + below(UserFormsHost);
}

void PutU32(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray RecordBytes(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, std::uint32_t link)
{
    QByteArray bytes;
    PutU32(bytes, id);
    PutU32(bytes, parent);
    bytes.append(static_cast<char>(kind & 0xFF));
    bytes.append(static_cast<char>(kind >> 8));
    PutU32(bytes, link);
    return bytes;
}

// A server node in a shown explorer whose session holds the Nodes table, with or without the
// user-forms group's stored order (the records in display order).
class TContentSetup {
public:
    explicit TContentSetup(bool storedOrder)
    {
        server = AddShownServerNode(tree);
        TVuskClient* session = server->Session();
        // Servers of this version let everybody read every record.
        session->ServerInfo.ProtocolVersion = 145;
        session->ServerInfo.ServerVersion = MakeServerVersion(145, 0);
        const std::vector<TRecordSpec> records = ChildrenBeforeParents();
        const QString structure = storedOrder ? StoredOrder(records) : QString::number(UserFormsHost);
        TKPTObject table;
        const QByteArray host = RecordBytes(UserFormsHost, 0, 9, UserFormsHost);
        table.AddData(1, host.constData(), static_cast<std::uint32_t>(host.size()))
            ->AddString(2, QStringLiteral("\"Structure=") + structure + QLatin1Char('"'));
        for (const TRecordSpec& r : records) {
            const QByteArray bytes = RecordBytes(r.id, r.parent, r.kind, 0);
            table.AddData(1, bytes.constData(), static_cast<std::uint32_t>(bytes.size()))
                ->AddString(1, QStringLiteral("Record %1").arg(r.id));
        }
        session->Tables->Nodes->LoadFromKPT(table, 0, 0);
    }

    TVuskTreeView tree;
    TNodeServer* server = nullptr;
    TServerContentBuilder builder;
};

// Every node below the server with its parent, depth first.
std::vector<std::pair<TBaseNode*, TBaseNode*>> Placement(TBaseNode* top)
{
    std::vector<std::pair<TBaseNode*, TBaseNode*>> placed;
    std::function<void(TBaseNode*)> walk = [&](TBaseNode* node) {
        for (int i = 0; i < node->Children->Count(); ++i) {
            placed.emplace_back(node->Children->GetNode(i), node);
            walk(node->Children->GetNode(i));
        }
    };
    walk(top);
    return placed;
}

void FirstBuild(benchmark::State& state, bool storedOrder)
{
    TContentSetup setup(storedOrder);
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.server->Children->ClearNodes();
        state.ResumeTiming();
        setup.builder.RebuildContent(*setup.server);
        state.PauseTiming();
        nodes = Placement(setup.server).size();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(setup.server->Session()->Tables->Nodes->Count());
    state.counters["nodes"] = static_cast<double>(nodes);
}

void FirstBuildByParent(benchmark::State& state)
{
    FirstBuild(state, false);
}
BENCHMARK(FirstBuildByParent)->Unit(benchmark::kMillisecond);

void FirstBuildInStoredOrder(benchmark::State& state)
{
    FirstBuild(state, true);
}
BENCHMARK(FirstBuildInStoredOrder)->Unit(benchmark::kMillisecond);

// Counts the rows the tree's model takes in (a moved item is taken out and put back).
class TRowCounter {
public:
    explicit TRowCounter(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) { rows += last - first + 1; });
    }
    int rows = 0;
};

void SecondBuildMovesNothing(benchmark::State& state)
{
    TContentSetup setup(false);
    setup.builder.RebuildContent(*setup.server);
    const auto before = Placement(setup.server);
    TRowCounter counter(setup.tree.model());
    for (auto _ : state)
        setup.builder.RebuildContent(*setup.server);
    const auto after = Placement(setup.server);
    std::size_t moved = before.size() > after.size() ? before.size() - after.size() : after.size() - before.size();
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        moved += before[i] != after[i] ? 1 : 0;
    state.counters["nodes"] = static_cast<double>(after.size());
    state.counters["moved"] = static_cast<double>(moved);
    state.counters["rows_inserted_per_build"] = static_cast<double>(counter.rows) / static_cast<double>(state.iterations());
}
BENCHMARK(SecondBuildMovesNothing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
