#pragma once
#include <functional>

class TScadaGroupImpl;

// The strategy implementation behind a user-strategy group's implementation (that of its parent
// group), or none. The strategy views install the finder; without one no strategy is found.
using TFindStrategyImpl = std::function<TScadaGroupImpl*(TScadaGroupImpl* userStrategy)>;
void SetFindStrategyImpl(TFindStrategyImpl finder);
TScadaGroupImpl* FindStrategyImpl(TScadaGroupImpl* userStrategy);
