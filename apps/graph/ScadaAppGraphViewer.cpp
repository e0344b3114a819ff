#include "apps/graph/ScadaAppGraphViewer.h"

#include "apps/graph/ScadaAppGraph.h"

TScadaAppGraphViewer::TScadaAppGraphViewer()
    : root(std::make_unique<BrakvelControls::TBrakvelControl>()),
      graph(new TScadaAppGraph(root.get(), 0, nullptr))
{
}

TScadaAppGraphViewer::~TScadaAppGraphViewer() = default;

void TScadaAppGraphViewer::Execute(TVuskClient* session)
{
    // No chamber is shown here: the graph has the session only.
    graph->SetServerContext(session);
}

void RegisterGraphApp()
{
    RegisterViewerSingleton(TScadaAppGraph::ApplicationType, [] { return std::make_unique<TScadaAppGraphViewer>(); });
}
