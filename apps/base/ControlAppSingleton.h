#pragma once
#include "app/core/ViewRegistry.h"

#include <memory>

namespace BrakvelControls {
class TBrakvelControl;
}

// A visual application as the registry's single instance of its type. The cell view that hosts
// such an application builds its own; this one stands alone and is run for nothing, as the
// visual applications are driven by their host, not by a session.
class TControlAppSingleton : public IViewerSingleton {
public:
    explicit TControlAppSingleton(std::unique_ptr<BrakvelControls::TBrakvelControl> control);
    ~TControlAppSingleton() override;

    void Execute(TVuskClient* session) override;
    BrakvelControls::TBrakvelControl* Control() const { return control.get(); }

private:
    std::unique_ptr<BrakvelControls::TBrakvelControl> control;
};
