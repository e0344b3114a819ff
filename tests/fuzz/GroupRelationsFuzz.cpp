#include "client/ScadaGroupsList.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/structure/FrameNodesEdges.h"
#include "devices/structure/GraphNode.h"
#include "devices/structure/GraphNodes.h"
#include "tests/fuzz/FuzzSetupSession.h"

#include <QWidget>
#include <cstdlib>
#include <exception>

// The set-up page's relations drawing of a group as it follows the group's references: the groups,
// their definitions and the values come from the server ('P' answers and pushes, see
// `setupfuzz::BeginSession`), among them the reference values that name other groups by instance,
// by index or by link. On the engineer's turn the turn's first payload byte picks a grid row; the
// page asks whether its group has relations, as its menu does, and draws them, offscreen. Whatever
// the input, nothing crashes or throws, and every group the drawing shows is one of the terminal's.
namespace {

void Draw(TfrmDeviceAppSetup& page, const FuzzMessage& turn)
{
    TScadaGroupsGrid& grid = *page.grdScadaGroups;
    const int rows = grid.RowCount() - grid.FixedRows();
    if (rows <= 0)
        return;
    const int row = grid.FixedRows() + (turn.Payload.isEmpty() ? 0 : std::uint8_t(turn.Payload[0]) % rows);
    const auto* shown = static_cast<const TScadaGroupRow*>(grid.GetRowObject(row));
    TScadaGroupItem* group = shown && shown->IsGroup() ? shown->Group() : nullptr;
    if (!group)
        return;
    page.HasRelatedGroups(group);
    page.ShowRelationsOf(group);
    page.panScadaGroupRelations->grab();
    const TGraphNodes& nodes = *page.FRelationsView->FNodes;
    for (int i = 0; i < nodes.Count(); ++i)
        if (const TScadaGroupItem* drawn = nodes.GetNode(i)->GroupItem; drawn && drawn->Terminal != setupfuzz::Terminal)
            std::abort();
}

void RunPage(const std::uint8_t* data, std::size_t size)
{
    setupfuzz::Workbench& bench = setupfuzz::Bench();
    TFuzzEngineerSession& session = setupfuzz::BeginSession(data, size);
    {
        TfrmDeviceAppSetup page(nullptr);
        page.resize(1200, 800);
        page.SetClient(&session, bench.terminal);
        FuzzMessage turn;
        while (session.NextTurn(turn))
            Draw(page, turn);
        session.Finish();
        page.SetClient(nullptr, nullptr);
    }
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzGroupRelations(const std::uint8_t* data, std::size_t size)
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
