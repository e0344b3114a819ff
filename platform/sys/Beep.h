#pragma once
#include <functional>

namespace sys {

// The speaker tone the program sounds on protocol faults. Core builds and tests are silent;
// a desktop build installs a hook that plays the tone.
using BeepHook = std::function<void(unsigned frequency, unsigned durationMs)>;

void Beep(unsigned frequency, unsigned durationMs);
// Replaces the hook (an empty hook silences the beep) and returns the previous one.
BeepHook SetBeepHook(BeepHook hook);

} // namespace sys
