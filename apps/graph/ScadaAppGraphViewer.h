#pragma once
#include "app/core/ViewRegistry.h"

#include <memory>

namespace BrakvelControls {
class TBrakvelControl;
}
class TScadaAppGraph;

// The graph application as the registry's single instance of its type: a graph of its own, not
// shown in a chamber, given the session it is run for.
class TScadaAppGraphViewer : public IViewerSingleton {
public:
    TScadaAppGraphViewer();
    ~TScadaAppGraphViewer() override;

    void Execute(TVuskClient* session) override;
    TScadaAppGraph* Graph() const { return graph; }

private:
    std::unique_ptr<BrakvelControls::TBrakvelControl> root;
    TScadaAppGraph* graph = nullptr; // a child of root
};

void RegisterGraphApp();
