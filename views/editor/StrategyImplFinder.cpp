/*
 * Keeps one finder callback for the whole program and calls it only when both a finder and a user
 * strategy are present.
 */
#include "views/editor/StrategyImplFinder.h"

namespace {
TFindStrategyImpl& InstalledFinder()
{
    static TFindStrategyImpl finder;
    return finder;
}
} // namespace

void SetFindStrategyImpl(TFindStrategyImpl finder)
{
    InstalledFinder() = std::move(finder);
}

TScadaGroupImpl* FindStrategyImpl(TScadaGroupImpl* userStrategy)
{
    const TFindStrategyImpl& finder = InstalledFinder();
    return finder && userStrategy ? finder(userStrategy) : nullptr;
}
