#include "apps/chambers/cellview/GraphSwitches.h"

#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"

std::int32_t SeriesSwitchMask(const TScadaAppGraph& graph)
{
    std::int32_t mask = 0;
    for (int i = 0; i < static_cast<int>(graph.Series.size()); ++i)
        mask = mask * 2 + (graph.IsSerieVisible(i) ? 1 : 0);
    return mask;
}

void ApplySeriesSwitchMask(TScadaAppGraph& graph, std::int32_t mask)
{
    for (auto it = graph.Series.rbegin(); it != graph.Series.rend(); ++it, mask >>= 1)
        graph.SetSerieVisible(*it, (mask & 1) != 0);
}

void ShowGroupSeries(TScadaAppGraph& graph, std::int32_t groupDefID, std::int32_t instance)
{
    TScadaSerie* selected = graph.Area ? graph.Area->SelectedSerie : nullptr;
    for (TScadaSerie* serie : graph.Series)
        graph.SetSerieVisible(serie, instance == 0 || (serie->GroupDefID == groupDefID && serie->Instance == instance));
    graph.UpdateValueAxes();
    if (selected && selected->Visible && graph.Area && graph.Area->SelectedSerie != selected)
        graph.SelectSerie(selected);
    if (graph.Area)
        graph.Area->Invalidate();
}
