// The application set-up page's rows for a terminal of 2,000 groups (50 definitions of 40
// instances over the main application and 20 sub-applications): building the rows sorted with
// their offsets checked, a sort by "Text", and a reload of the group rows as a change notice of
// the group list makes it, keeping the top row. The rows stand over groups made in memory; the
// session and the server are not part of the measure. Also: the point-list overview of 500
// strategies over 2,000 point lists, and the page count and first printed page of the 2,000
// groups into a PDF. Runs offscreen.
#include "ExplorerBenchMain.h"
#include "client/ScadaGroupsList.h"
#include "controls/VuskColumn.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/StrategyPointLists.h"
#include "localdb/DefAppGroup.h"
#include "app/core/PrintEngine.h"
#include "model/ParValue3.h"
#include "platform/print/TenthMm.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times the application set-up page on groups made in memory, with two fixtures that fill the
// page's own row list directly. Terminal makes definitions and groups and offers Bind, which
// builds header rows and group rows, and Reload, which replaces the group rows alone; AddGroupRows
// serves both. StrategyTerminal builds chains of linked point lists for the overview to follow.
// The benchmarks make their fixture outside the timed loop, and those that sort, reload or print
// call Bind first.
constexpr int Definitions = 50;
constexpr int Instances = 40;
constexpr int SubApplications = 20;
constexpr int TextColumn = 2;
constexpr int OffsetColumn = 4;

// Holds one reference to each definition and group through its two vectors, while a row takes a
// reference of its own to the group it shows.
struct Terminal {
    Terminal()
    {
        page.resize(1280, 1024);
        for (int d = 0; d < Definitions; ++d) {
            auto* definition = new TDefAppGroup;
            definition->AddRef();
            definition->FK_GroupID = 1000 + d;
            // Definitions lie 1000 apart and 40 instances of 20 parameters take 800, so blocks of
            // different definitions do not meet. The highest group offset is 100 + 49 * 1000 + 39
            // * 20 = 49880, which fits in 16 bits; raising the counts above needs this sum checked
            // again.
            definition->Offset = static_cast<std::uint16_t>(100 + d * 1000);
            definition->ParCount = 20;
            definition->MaxCount = Instances;
            definitions.push_back(definition);
            // Instances 6, 13, 20, 27 and 34 repeat the offset of the instance before them. For
            // definition 0, instances 5 and 6 both get 100 + 5 * 20 = 200, and instance 7 gets
            // 240.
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
        // The rows refer to the groups, and page is destroyed only after this body has run, so the
        // list is emptied while the groups still exist. The groups are released before the
        // definitions they were given.
        page.FScadaGroups->Clear();
        for (TScadaGroupItem* group : groups)
            group->Release();
        for (TDefAppGroup* definition : definitions)
            definition->Release();
    }
    // Works in two passes: the rows are first added for all groups, then checked, so a check runs
    // with the complete set in the list. The second pass passes over header rows and rows whose
    // offset state is already known.
    void AddGroupRows()
    {
        TScadaGroupsInfoList& rows = *page.FScadaGroups;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            auto* row = new TScadaGroupRow;
            row->Item = groups[k]->AddRef();
            // k / Instances is the index of the definition, so its 40 instances share a section,
            // and the remainder spreads the definitions over sections 0 to 20. Group index 1000
            // belongs to definition 25 and lands in section 25 % 21 = 4.
            row->Section = static_cast<std::int32_t>(k / Instances) % (SubApplications + 1);
            rows.Add(row);
        }
        for (int i = 0; i < rows.Count(); ++i)
            if (TScadaGroupRow* row = rows.GetRow(i); row->IsGroup() && row->OffsetState == osUnknown)
                page.CheckOffsets(row);
    }
    // Starts from an empty list, so it can be repeated. It adds 21 headers and 2,000 group rows
    // within one update.
    void Bind()
    {
        TScadaGroupsInfoList& rows = *page.FScadaGroups;
        rows.BeginUpdate();
        rows.Clear();
        // The bound is inclusive because section 0 is counted besides the 20 sub-applications. It
        // must match the remainder in AddGroupRows, or group rows would get a section without a
        // header.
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
    // Leaves the header rows from Bind in place, so Bind has to come first. The top row is read
    // before the group rows go and put back after EndUpdate, when the list has its full length
    // again.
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

// Finds the column by its id, not by its position in the grid. The sort benchmark follows this
// with an explicit Sort on the row list.
void SortBy(TfrmDeviceAppSetup& page, int column)
{
    page.grdScadaGroups->SetSortColumn(page.grdScadaGroups->FindColumnById(column));
    page.grdScadaGroups->SetSorted(bkv::controls::grids::csmAscending);
}

void AppSetupBindSortedAndChecked(benchmark::State& state)
{
    Terminal terminal;
    // From the second round on, the time includes clearing the rows of the round before.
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
        // The untimed sort by offset puts the rows back in one starting order. Without it, later
        // rounds would sort rows that already stand in text order.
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
    // Read back from the grid, so the check after the loop compares with the position the grid
    // really took and not with the 500 asked for.
    const int top = terminal.page.grdScadaGroups->TopRow();
    for (auto _ : state)
        terminal.Reload();
    if (terminal.page.grdScadaGroups->TopRow() != top)
        state.SkipWithError("the reload moved the top row");
}
BENCHMARK(AppSetupReloadKeepsTheTopRow)->Unit(benchmark::kMillisecond);

// 500 strategies of 16-bit points, each filling a chain of four of the 2,000 point lists; every
// tenth chain links back to its first list.
struct StrategyTerminal {
    static constexpr int Strategies = 500;
    static constexpr int ListsPerStrategy = 4;

    StrategyTerminal()
    {
        for (int s = 0; s < Strategies; ++s) {
            // The low 16 bits of the index word count from 0 within a kind of group, and the high
            // 16 bits are constant for that kind. Strategies count 0 to 499 and lists 0 to 1999,
            // while the InstanceNumber of a list starts at 1.
            TScadaGroupItem* strategy = AddGroup(258, (286u << 16) | static_cast<std::uint32_t>(s));
            SetValue(*strategy, 3, 15);  // points
            SetValue(*strategy, 13, 5);  // 16-bit points
            // The number of the first list in the chain: 1 for strategy 0, 5 for strategy 1 and
            // 1997 for strategy 499.
            SetValue(*strategy, 7, s * ListsPerStrategy + 1);
            for (int k = 0; k < ListsPerStrategy; ++k) {
                const int number = s * ListsPerStrategy + k + 1;
                TScadaGroupItem* list = AddGroup(725, (288u << 16) | static_cast<std::uint32_t>(number - 1));
                list->InstanceNumber = static_cast<std::uint16_t>(number);
                const bool last = k == ListsPerStrategy - 1;
                // Links are list numbers, not pointers, so a list can name one that is made in the
                // next step. Strategy 10 has lists 41 to 44: 41, 42 and 43 name their successor
                // and 44 names 41 again. Strategy 11 has lists 45 to 48, and 48 gets 0.
                SetValue(*list, 1, !last ? number + 1 : s % 10 == 0 ? s * ListsPerStrategy + 1 : 0);
            }
        }
    }
    ~StrategyTerminal() { page.FScadaGroups->Clear(); }

    // One reference is taken, for the row. The returned pointer is borrowed, and the constructor
    // uses it while the row stands in the list.
    TScadaGroupItem* AddGroup(std::uint32_t definition, std::uint32_t indexWord)
    {
        auto* group = new TScadaGroupItem(nullptr);
        group->ID = ++lastID;
        group->GroupDefID = definition;
        group->IndexWord = indexWord;
        group->Kind = 1;
        auto* row = new TScadaGroupRow;
        row->Item = group->AddRef();
        page.FScadaGroups->Add(row);
        return group;
    }
    // Setting a parameter a second time overwrites the value in its existing item.
    static void SetValue(TScadaGroupItem& group, std::uint32_t parID, std::int64_t value)
    {
        constexpr unsigned Uint32Type = 12;
        bkv::parvalue::TParValue3::create_int64(Uint32Type, 0, &group.Values->GetOrAddItem(parID)->Value, value);
    }

    TfrmDeviceAppSetup page{nullptr};
    std::int32_t lastID = 0;
};

void AppSetupPointListOverview(benchmark::State& state)
{
    StrategyTerminal terminal;
    terminal.page.resize(1280, 1024);
    for (auto _ : state)
        terminal.page.mnuShowZuzudEdirPointsClick();
    state.counters["strategies"] = static_cast<double>(terminal.page.FStrategyRecords->size());
    state.counters["lists"] = static_cast<double>(terminal.page.FStrategyPoints->size());
    // A run that collects too few strategies is reported as an error, so its shorter time does not
    // pass for a result.
    if (terminal.page.FStrategyRecords->size() != StrategyTerminal::Strategies)
        state.SkipWithError("the strategies were not all collected");
}
BENCHMARK(AppSetupPointListOverview)->Unit(benchmark::kMillisecond);

// An engine that only gives the page geometry of an A4 sheet.
class TSheetEngine : public IPrintEngine {
public:
    TSheetEngine()
    {
        // 2100 by 2970 tenths of a millimetre is 210 x 297 mm.
        PageWidthTenthMm = 2100;
        PageHeightTenthMm = 2970;
    }
    void RunJob(TPrintSource*, bool) override {}
    void SetOrientation(int) override {}
    bool SetupPrinter(QWidget*) override { return true; }
};

void AppSetupFirstPrintedPageIntoAPdf(benchmark::State& state)
{
    Terminal terminal;
    terminal.Bind();
    SetVuskPrinter(std::make_unique<TSheetEngine>());
    QTemporaryDir folder;
    int pages = 0;
    for (auto _ : state) {
        // The painter is declared after the writer and so is destroyed before it at the end of a
        // round, which makes finishing the PDF part of the measured time.
        QPdfWriter pdf(folder.filePath(QStringLiteral("setup.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(600);
        // 600 dots per inch over 254 tenths of a millimetre per inch is about 2.36 pixels per
        // tenth, so 2100 tenths become about 4961 pixels. The scale must agree with the resolution
        // set on the writer and is in place before the pages are counted.
        print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 600.0 / 254.0;
        QPainter painter(&pdf);
        pages = terminal.page.GetPrintPageCount();
        terminal.page.PrintPage(0, painter);
    }
    // The scale and the printer engine are shared by the whole program, so both are put back after
    // the loop.
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1.0;
    SetVuskPrinter(nullptr);
    state.counters["pages"] = pages;
}
BENCHMARK(AppSetupFirstPrintedPageIntoAPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
