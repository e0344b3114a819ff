#pragma once

namespace sys {

// Many changes in a row (an import): until the matching release, changes stay in memory and
// count as saved; the release writes each changed file once, atomically, and returns false when
// one could not be written (it is then read again, and reported as any failed save is).
// Holds nest.
void HoldRegistrySaves();
bool ReleaseRegistrySaves();

} // namespace sys
