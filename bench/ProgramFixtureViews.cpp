// The benchmarks that run on the tests' session fixtures measure the program's own views: the
// fixtures register the whole registry the program starts with, not the tests' stand-ins.
#include "tests/support/FixtureViews.h"

#include "main/ProgramViews.h"

void RegisterFixtureViews()
{
    RegisterProgramViews();
}
