#pragma once
#include <cstdint>

class TScadaAppGraph;

// The on/off switches of a graph's series as the cell view keeps them per page.

// One bit per series in the graph's order, the first series in the highest used bit and the last
// in bit 0; 0 for an empty graph.
std::int32_t SeriesSwitchMask(const TScadaAppGraph& graph);
// Switches the series from the last (bit 0) to the first by the mask's bits.
void ApplySeriesSwitchMask(TScadaAppGraph& graph, std::int32_t mask);
