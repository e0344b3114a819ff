// The application set-up page's rows for a terminal of 2,000 groups (50 definitions of 40
// instances over the main application and 20 sub-applications): building the rows sorted with
// their offsets checked, a sort by "Text", and a reload of the group rows as a change notice of
// the group list makes it, keeping the top row. The rows stand over groups made in memory; the
// session and the server are not part of the measure. Runs offscreen.
#include "ExplorerBenchMain.h"
#include "client/ScadaGroupsList.h"
#include "controls/VuskColumn.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "localdb/DefAppGroup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Definitions = 50;
constexpr int Instances = 40;
constexpr int SubApplications = 20;
constexpr int TextColumn = 2;
constexpr int OffsetColumn = 4;

struct Terminal {
    Terminal()
    {
        page.resize(1280, 1024);
        for (int d = 0; d < Definitions; ++d) {
            auto* definition = new TDefAppGroup;
            definition->AddRef();
            definition->FK_GroupID = 1000 + d;
            definition->Offset = static_cast<std::uint16_t>(100 + d * 1000);
            definition->ParCount = 20;
            definition->MaxCount = Instances;
            definitions.push_back(definition);
            for (int i = 0; i < Instances; ++i) {
                auto* group = new TScadaGroupItem(nullptr);
                group->AddRef();
                group->ID = d * Instances + i + 1;
                group->GroupDefID = static_cast<std::uint32_t>(definition->FK_GroupID);
                group->SetAppGroup(definition);
                // Every seventh instance shares its block with the one before it.
                group->ParListOffset = static_cast<std::uint16_t>(definition->Offset + (i - (i % 7 == 6)) * 20);
                group->Label = QStringLiteral("Groep %1 van %2").arg(i).arg(d);
                groups.push_back(group);
            }
        }
    }
    ~Terminal()
    {
        page.FScadaGroups->Clear();
        for (TScadaGroupItem* group : groups)
            group->Release();
        for (TDefAppGroup* definition : definitions)
            definition->Release();
    }
    void AddGroupRows()
    {
        TScadaGroupsInfoList& rows = *page.FScadaGroups;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            auto* row = new TScadaGroupRow;
            row->Item = groups[k]->AddRef();
            row->Section = static_cast<std::int32_t>(k / Instances) % (SubApplications + 1);
            rows.Add(row);
        }
        for (int i = 0; i < rows.Count(); ++i)
            if (TScadaGroupRow* row = rows.GetRow(i); row->IsGroup() && row->OffsetState == osUnknown)
                page.CheckOffsets(row);
    }
    void Bind()
    {
        TScadaGroupsInfoList& rows = *page.FScadaGroups;
        rows.BeginUpdate();
        rows.Clear();
        for (int s = 0; s <= SubApplications; ++s) {
            auto* header = new TScadaGroupRow;
            header->Kind = TScadaGroupRow::ApplicationRow;
            header->Section = s;
            header->Expanded = 1;
            rows.Add(header);
        }
        AddGroupRows();
        rows.EndUpdate();
    }
    void Reload()
    {
        TScadaGroupsInfoList& rows = *page.FScadaGroups;
        const int top = page.grdScadaGroups->TopRow();
        rows.BeginUpdate();
        rows.RemoveGroupRows();
        AddGroupRows();
        rows.EndUpdate();
        page.grdScadaGroups->SetTopRow(top);
    }

    TfrmDeviceAppSetup page{nullptr};
    std::vector<TDefAppGroup*> definitions;
    std::vector<TScadaGroupItem*> groups;
};

void SortBy(TfrmDeviceAppSetup& page, int column)
{
    page.grdScadaGroups->SetSortColumn(page.grdScadaGroups->FindColumnById(column));
    page.grdScadaGroups->SetSorted(bkv::controls::grids::csmAscending);
}

void AppSetupBindSortedAndChecked(benchmark::State& state)
{
    Terminal terminal;
    for (auto _ : state)
        terminal.Bind();
    state.counters["rows"] = terminal.page.FScadaGroups->Count();
}
BENCHMARK(AppSetupBindSortedAndChecked)->Unit(benchmark::kMillisecond);

void AppSetupSortByText(benchmark::State& state)
{
    Terminal terminal;
    terminal.Bind();
    for (auto _ : state) {
        state.PauseTiming();
        SortBy(terminal.page, OffsetColumn);
        terminal.page.FScadaGroups->Sort();
        SortBy(terminal.page, TextColumn);
        state.ResumeTiming();
        terminal.page.FScadaGroups->Sort();
    }
}
BENCHMARK(AppSetupSortByText)->Unit(benchmark::kMillisecond);

void AppSetupReloadKeepsTheTopRow(benchmark::State& state)
{
    Terminal terminal;
    terminal.Bind();
    terminal.page.grdScadaGroups->SetTopRow(500);
    const int top = terminal.page.grdScadaGroups->TopRow();
    for (auto _ : state)
        terminal.Reload();
    if (terminal.page.grdScadaGroups->TopRow() != top)
        state.SkipWithError("the reload moved the top row");
}
BENCHMARK(AppSetupReloadKeepsTheTopRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
