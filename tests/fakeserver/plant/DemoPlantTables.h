#pragma once
#include "tests/fakeserver/FakeTables.h"
#include "tests/fakeserver/plant/DemoPlant.h"

namespace fake {

// Fills the session tables of the demo installation: sites, the explorer's nodes (per site a
// forms host with a folder of forms and a reports host), the forms with their groups,
// parameters, graph lines and picture objects, users, an export definition and holidays.
void LoadDemoTables(FakeTables& tables, const DemoPlant& plant);

} // namespace fake
