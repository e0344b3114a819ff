#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "tests/fuzz/FuzzSetupSession.h"

#include <cstdlib>
#include <exception>

// The set-up page of one terminal as it takes the server's group tables and pushed groups ('P'
// answers and 'P'11, 'P'18, 'P'16) and the answers to what the engineer pushes: the whole
// configuration, one group's definitions, a group deleted from the grid. The first byte picks the
// server's protocol; then the server's messages follow (see `TFuzzServerConnection`), the first
// answer going to the session's request for the group table; the engineer's turns come among
// them: the turn's first payload byte picks the action, the second the grid row. The sample
// definitions name the groups' applications. Whatever the input, nothing crashes or throws and
// every group row of the grid is a group of the terminal the page shows.
namespace {

using setupfuzz::Terminal;

void Act(TfrmDeviceAppSetup& page, const FuzzMessage& turn)
{
    const QByteArray& p = turn.Payload;
    const std::uint8_t what = p.isEmpty() ? 0 : std::uint8_t(p[0]);
    TScadaGroupsGrid& grid = *page.grdScadaGroups;
    const int rows = grid.RowCount() - grid.FixedRows();
    const int row = grid.FixedRows() + (rows > 0 && p.size() > 1 ? std::uint8_t(p[1]) % rows : 0);
    switch (what % 5) {
    case 0: page.PushFullConfig(); break;
    case 1:
        if (rows > 0) {
            const auto* shown = static_cast<const TScadaGroupRow*>(grid.GetRowObject(row));
            if (shown && shown->Group() && page.FClient->ParametersClient)
                page.FClient->ParametersClient->SendGroupDefinitions(shown->Group());
        }
        break;
    case 2:
        if (rows > 0)
            page.DeleteGroupOfRow(row);
        break;
    case 3: page.LoadScadaGroups(); break;
    default:
        page.FShowKernelComponents = !page.FShowKernelComponents;
        page.LoadApplicationRows();
        page.LoadScadaGroups();
        break;
    }
}

// Every group row stands for a group of the page's terminal.
void Check(TfrmDeviceAppSetup& page)
{
    const TScadaGroupsInfoList& rows = *page.FScadaGroups;
    for (int i = 0; i < rows.Count(); ++i) {
        const TScadaGroupRow* row = rows.GetRow(i);
        const TScadaGroupItem* group = row ? row->Group() : nullptr;
        if (row && row->IsGroup() && (!group || group->Terminal != Terminal))
            std::abort();
    }
}

void RunPage(const std::uint8_t* data, std::size_t size)
{
    setupfuzz::Workbench& bench = setupfuzz::Bench();
    TFuzzEngineerSession& session = setupfuzz::BeginSession(data, size);
    {
        TfrmDeviceAppSetup page(nullptr);
        page.SetClient(&session, bench.terminal);
        FuzzMessage turn;
        while (session.NextTurn(turn)) {
            Act(page, turn);
            Check(page);
        }
        session.Finish();
        Check(page);
        page.SetClient(nullptr, nullptr);
    }
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzSetupGroups(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunPage(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
