#pragma once
#include "demo/server/FakeTables.h"
#include "demo/plant/DemoPlant.h"

namespace fake {

// Fills the session tables of the demo installation: sites, the explorer's nodes (per site a
// forms host with a folder of forms and a reports host), the forms with their groups,
// parameters, graph lines and picture objects, an export definition and holidays; the users
// tables are the plant's. The tables not asked for by form keep what users write to them.
void LoadDemoTables(FakeTables& tables, const DemoPlant& plant);

} // namespace fake
