#pragma once
#include "client/ScadaGroupImpl.h"

#include <functional>

// The climate-chamber application as its chambers' implementations meet it. The application
// installs both hooks at start-up: `attach` gets the single application object (made on first use)
// to show the chamber and watch its alarms, `detach` makes it forget an implementation that goes.
// Without them nothing attaches.
struct TClimateChamberHooks {
    std::function<void(TScadaGroupImpl* implementation, TScadaConnection* connection, std::uint32_t terminal)> Attach;
    std::function<void(TScadaGroupImpl* implementation)> Detach;
};
void SetClimateChamberHooks(TClimateChamberHooks hooks);

// A climate chamber (group definition 462): hands itself to the climate-chamber application as
// soon as it is made, and takes itself back when it goes, so the application never keeps an
// implementation whose group is gone.
class TZuzudEdirDidevoru : public TScadaGroupImpl {
public:
    static constexpr std::uint32_t GroupDefinition = 462;

    TZuzudEdirDidevoru(TScadaConnection* connection, TImplScadaGroupItem* group);
    ~TZuzudEdirDidevoru() override;

    void ValuesChanged() override {}
};

// Registers the climate-chamber implementation; called once at start-up.
void RegisterDidevoruImpl();
