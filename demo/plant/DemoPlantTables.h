#pragma once
#include "demo/server/FakeTables.h"
#include "demo/plant/DemoPlant.h"

#include <set>

namespace fake {

// Fills the session tables of the demo installation: sites, the explorer's nodes (per site a
// forms host with a folder of forms and a reports host), the forms with their groups,
// parameters, graph lines and picture objects, an export definition and holidays; the users
// tables are the plant's. The tables not asked for by form keep what users write to them.
// A table a link shares with the other links of its plant takes these records from the first
// link only (`FakeTables::StartRecords`).
void LoadDemoTables(FakeTables& tables, const DemoPlant& plant);
// The tables stations change (rows written, properties set, records deleted): they keep what is
// written, one set for every link of a plant (`DemoPlant::SharedTables`).
std::set<std::uint16_t> StationTables();

} // namespace fake
