#pragma once

// The views the session and main-window fixtures register before their tests run. The test
// programs link the test views (zur_test_views): stand-ins for every described view they do not
// register themselves. A benchmark that runs on those fixtures links its own definition and
// registers the program's real views instead.
void RegisterFixtureViews();
