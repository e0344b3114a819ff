// The parameter table on the demo installation, offscreen at 1920 x 1080, with the lists and
// values already in the operator's session: opening a form of 2,000 rows and 20 group columns
// up to its first painted screen, repainting a full screen (also with class colours), a page down
// with the group row's sub-grids placed, and the live values of a 500-row form announced ten times
// a second, and "Expand all" on a form of 200 reference rows that open to 2,000 rows; the print
// layout of the 2,000 rows over 30 group columns, and a page of it printed to PDF.
#include "OffscreenBenchmarks.h"
#include "tests/views/table/TableFixtures.h"
#include "BenchGrabs.h"

#include "app/core/PrintEngine.h"
#include "client/ScadaGroupDragObject.h"
#include "localdb/DefParameter.h"
#include "platform/print/TenthMm.h"
#include "protocol/ScadaUserInfo.h"
#include "reports/print/VuskPrinter.h"
#include "demo/server/FakeFormRecords.h"
#include "views/table/TableSubGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>

namespace {

constexpr std::uint16_t GroupsPerFormTable = 10;
constexpr std::uint16_t ParsPerFormTable = 11;
constexpr int Columns = 20;
constexpr int LargeRows = 2000;
constexpr int LiveRows = 500;
constexpr int ReferenceRows = 200;
constexpr int ChildrenPerReference = 9;
// A reference of the general group that opens on a general group.
constexpr std::uint32_t ReferenceParID = 18;
constexpr int AnnouncementsPerSecond = 10;
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
constexpr int PrintColumns = 30;
constexpr int PrinterDpi = 600;

fake::TreeNode GroupColumn(std::uint32_t id, std::uint32_t form, std::uint16_t terminal, std::uint32_t group,
                           std::uint16_t sort)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(form) + fake::U16(terminal) + fake::U32(group) + fake::U16(sort) +
                                 fake::U16(90),
                          {fake::TreeNode{1, QStringLiteral("T%1 G%2").arg(terminal).arg(group).toUtf8(), {}}}};
}

// The demo installation grown to 20 general groups over its four terminals, each with three
// instances of the settings group, and the table form (2,000 rows) and the south form (500 rows)
// over those 20 groups.
class TBenchInstallation : public TableFixture {
public:
    void TestBody() override {}
    void Start()
    {
        SetUp();
        // Values are stored once a second, as the installation's terminals send them.
        plant.PushIntervalMs = 1000;
    }
    void Stop() { TearDown(); }
    TFrameViewTable2* Table() const { return table; }
    TVuskClient* Session() const { return session.get(); }
    TRecordingPanel& Panel() { return panel; }

    // Opens a form in a fresh table at full-screen size and waits until it is laid out.
    TFrameViewTable2* Open(std::uint32_t formID, int rows)
    {
        delete table;
        panel.resize(ScreenWidth, ScreenHeight);
        panel.show();
        table = new TFrameViewTable2(&panel);
        table->setGeometry(0, 0, ScreenWidth, ScreenHeight);
        table->show();
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(formID));
        SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        PumpUntil([&] { return !table->InitialFill() && table->RowList().Count() >= rows; }, 20000);
        return table;
    }

protected:
    void PreparePlant() override
    {
        using G = fake::DemoPlant::Group;
        fake::DemoPlant& demo = plant.Plant();
        std::vector<std::pair<std::uint16_t, std::uint32_t>> columns;
        for (std::uint16_t t = 1; t <= 4; ++t)
            for (std::uint32_t k = 0; k < Columns / 4; ++k) {
                const std::uint32_t id = 40 + k;
                const G afdeling{t, id, fake::DemoPlant::GeneralGroup, 0, QStringLiteral("Afdeling %1").arg(id)};
                demo.AddGroup(afdeling);
                // Its reference names a group, so that a row of it opens.
                demo.Write(afdeling, ReferenceParID, 1);
                for (std::uint32_t i = 0; i < 3; ++i)
                    demo.AddGroup(G{t, 100 + 10 * k + i, fake::DemoPlant::SettingsGroup, 4 * i,
                                    QStringLiteral("Sectie %1").arg(i + 1), id, 1});
                columns.emplace_back(t, id);
            }
        std::vector<fake::TreeNode> groupRows;
        std::uint32_t id = 1;
        for (std::uint32_t form : {fake::DemoInstallation::TableFormID, fake::DemoInstallation::SouthFormID,
                                   fake::DemoInstallation::GraphFormID})
            for (std::uint16_t c = 0; c < Columns; ++c)
                groupRows.push_back(GroupColumn(id++, form, columns[c].first, columns[c].second, c));
        std::vector<fake::TreeNode> parRows;
        // Every parameter of the general group but its two references to the settings group,
        // which would take the settings group's row away.
        std::vector<std::uint32_t> parameters;
        for (const fake::DemoPlant::Parameter& p : fake::DemoPlant::ParametersOf(fake::DemoPlant::GeneralGroup))
            if (p.parID != 18 && p.parID != 19)
                parameters.push_back(p.parID);
        id = 1;
        for (const auto& [form, count] : {std::pair{fake::DemoInstallation::TableFormID, LargeRows},
                                          std::pair{fake::DemoInstallation::SouthFormID, LiveRows}})
            for (int r = 0; r < count; ++r)
                parRows.push_back(fake::TreeNode{1, fake::U32(id++) + fake::U32(form) +
                                                        fake::U32(fake::DemoPlant::GeneralGroup) +
                                                        fake::U32(parameters[static_cast<std::size_t>(r) % parameters.size()]) +
                                                        fake::U16(static_cast<std::uint16_t>(r)),
                                                 {}});
        // The graph form, shown as a table: rows that each open on the group they refer to.
        for (int r = 0; r < ReferenceRows; ++r)
            parRows.push_back(fake::TreeNode{1, fake::U32(id++) + fake::U32(fake::DemoInstallation::GraphFormID) +
                                                    fake::U32(fake::DemoPlant::GeneralGroup) +
                                                    fake::U32(ReferenceParID) +
                                                    fake::U16(static_cast<std::uint16_t>(r)),
                                             {}});
        plant.Tables().SetRecords(GroupsPerFormTable, std::move(groupRows), fake::PickObjectsOfForm);
        plant.Tables().SetRecords(ParsPerFormTable, std::move(parRows), fake::PickObjectsOfForm);
    }
};

TBenchInstallation* Installation = nullptr;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void OpenToFirstScreen(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::TableFormID, LargeRows);
        table->UIHost()->Update();
        rows = table->RowList().Count();
    }
    SaveBenchGrab(Installation->Table()->UIHost(), QStringLiteral("table-first-screen"));
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kDefaults, benchmark::Counter::kIs1000);
    state.counters["columns"] = Installation->Table()->Grid()->ColCount() - 3;
}

void RepaintFullScreen(benchmark::State& state)
{
    TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::TableFormID, LargeRows);
    table->mnuShowColors->setChecked(state.range(0) != 0);
    table->LoadColorSettings();
    for (auto _ : state) {
        table->Invalidate();
        table->UIHost()->Update();
    }
    state.counters["rows"] = table->RowList().Count();
    SaveBenchGrab(table->UIHost(), QStringLiteral("table-repaint-%1").arg(state.range(0)));
}

void PageDownWithSubGrids(benchmark::State& state)
{
    TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::TableFormID, LargeRows);
    // Open the group row so its sub-grids span their parameter rows.
    TGridRowInfoList& rows = table->RowList();
    for (int i = 0; i < rows.Count(); ++i)
        if (TGridRowInfo* row = rows.GetRow(i); row->Kind == rkGroup && !row->Expanded)
            table->GridBtnClick(table->Grid(), row, 0, {}, TFrameViewTable2::ExpandButtonHit);
    int subGrids = 0;
    for (int i = 0; i < rows.Count(); ++i) {
        TSubGridIterator it;
        it.Init(rows.GetRow(i));
        while (it.Next())
            subGrids += it.Current()->OwnerRow == rows.GetRow(i);
    }
    auto* grid = table->Grid();
    const int page = grid->GetVisibleRowCount();
    int top = grid->FixedRows;
    for (auto _ : state) {
        top = top + page < grid->RowCount() - page ? top + page : grid->FixedRows;
        grid->SetTopRow(top);
        table->PlaceSubGrids();
        table->UIHost()->Update();
    }
    grid->SetTopRow(grid->FixedRows + 3 * page);
    table->PlaceSubGrids();
    table->UIHost()->Update();
    SaveBenchGrab(table->UIHost(), QStringLiteral("table-page-down"));
    state.counters["sub-grids"] = subGrids;
    state.counters["rows"] = rows.Count();
}

// One second of live values: every announcement repaints the columns of its terminal, and the
// repaints run as the event loop would run them. The figure is the share of one core.
void LiveValuesOneSecond(benchmark::State& state)
{
    TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::SouthFormID, LiveRows);
    SendFormMessage(table, sys::WM_APP + 516, 1, 0);
    double cpu = 0;
    int seconds = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        for (int n = 0; n < AnnouncementsPerSecond; ++n) {
            NotifyEvent(static_cast<std::uint32_t>(Installation->Session()->ServerID()), 2, 1, n % 4 + 1);
            if (state.range(0) != 0)
                table->UIHost()->Update();
        }
        cpu += CpuSeconds() - start;
        ++seconds;
    }
    state.counters["rows"] = table->RowList().Count();
    state.counters["core_percent"] = seconds > 0 ? 100.0 * cpu / seconds : 0;
}

// Hides all but `shown` parameters of each definition the open reference rows show (the form's
// "PnPF" lists), so that every reference row opens to that many rows.
void HideAllBut(TFrameViewTable2* table, int shown)
{
    table->mnuExpandAllClick();
    std::map<std::uint32_t, std::vector<std::uint32_t>> parameters;
    TGridRowInfoList& rows = table->RowList();
    for (int i = 0; i < rows.Count(); ++i) {
        const TGridRowInfo* row = rows.GetRow(i);
        TImplScadaGroupItem* group = row->Kind == rkParameter ? table->GetRowGroup(row, -1) : nullptr;
        if (!group || !row->Parameter)
            continue;
        std::vector<std::uint32_t>& ids = parameters[group->GroupDefID];
        if (std::find(ids.begin(), ids.end(), row->Parameter->ParID) == ids.end())
            ids.push_back(row->Parameter->ParID);
    }
    TFormsRecord* form = table->ViewInfo()->Form();
    for (const auto& [definition, ids] : parameters) {
        QStringList hidden;
        for (std::size_t k = static_cast<std::size_t>(shown); k < ids.size(); ++k)
            hidden << QString::number(ids[k]);
        form->Properties.SetValue(QStringLiteral("PnPF%1").arg(definition), hidden.join(QLatin1Char(',')));
    }
}

// The 2,000-row table with ten of the settings instances added as columns: 30 group columns.
TFrameViewTable2* OpenPrintTable()
{
    TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::TableFormID, LargeRows);
    TScadaGroupDragObject groups(nullptr);
    for (std::uint32_t k = 0; groups.Groups.size() < static_cast<std::size_t>(PrintColumns - Columns); ++k)
        if (auto* list = Installation->Session()->ParametersClient->GetTerminalGroups(1))
            if (auto* group = list->FindGroup(100 + k))
                groups.Groups.emplace_back(static_cast<TScadaGroupItem*>(group));
    table->DropObject(&groups, TFrameViewTable2::DescriptionColumn, 0);
    PumpUntil([&] { return table->GroupCount() >= PrintColumns; }, 20000);
    return table;
}

// A PDF page at the printer's resolution, with the engine's scale set for it.
class TPdfPage {
public:
    TPdfPage() : writer(&buffer)
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(PrinterDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        painter.begin(&writer);
        print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = PrinterDpi / 254.0;
        print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    }
    QPdfWriter writer;
    QBuffer buffer;
    QPainter painter;
};

void PrintLayout(benchmark::State& state)
{
    TFrameViewTable2* table = OpenPrintTable();
    TPdfPage page;
    int pages = 0;
    for (auto _ : state)
        pages = table->PrintCountPages(210, 297, page.painter);
    state.counters["rows"] = table->RowList().Count();
    state.counters["columns"] = table->GroupCount();
    state.counters["pages"] = pages;
    table->PrintEnd();
}

void PrintPageToPdf(benchmark::State& state)
{
    TFrameViewTable2* table = OpenPrintTable();
    TPdfPage page;
    const int pages = table->PrintCountPages(210, 297, page.painter);
    int next = 0;
    for (auto _ : state) {
        if (next > 0)
            page.writer.newPage();
        table->PrintPage(next, page.painter);
        next = (next + 1) % pages;
    }
    page.painter.end();
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = static_cast<double>(page.buffer.size()) / 1024;
    table->PrintEnd();
}

// "Expand all" from the context menu's command: every row that can open, with the rows, the
// sub-grids and the panel laid out again.
void ExpandAll(benchmark::State& state)
{
    HideAllBut(Installation->Open(fake::DemoInstallation::GraphFormID, ReferenceRows), ChildrenPerReference);
    int before = 0;
    int after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFrameViewTable2* table = Installation->Open(fake::DemoInstallation::GraphFormID, ReferenceRows);
        before = table->RowList().Count();
        state.ResumeTiming();
        table->mnuExpandAllClick();
        table->UIHost()->Update();
        after = table->RowList().Count();
    }
    state.counters["rows_before"] = before;
    state.counters["rows_after"] = after;
}

BENCHMARK(OpenToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RepaintFullScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDownWithSubGrids)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveValuesOneSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    TBenchInstallation installation;
    installation.Start();
    Installation = &installation;
    auto engine = std::make_unique<VuskPrinting::TVuskPrinter>();
    engine->PageWidthTenthMm = 2100;
    engine->PageHeightTenthMm = 2970;
    SetVuskPrinter(std::move(engine));
    benchmarks.Run();
    SetVuskPrinter(nullptr);
    Installation = nullptr;
    installation.Stop();
    return 0;
}
