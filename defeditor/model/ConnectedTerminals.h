#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TExTerminalDevice;

// A delete question's line naming the connected installation's terminals that the user may see
// and that `picks` chooses, as the session's terminal list holds them: the text `textID` with
// their count for %1 and their names for %2, after a line break. Empty when none is picked or
// nothing is connected.
QString ConnectedTerminalsLine(std::int32_t textID, const std::function<bool(const TExTerminalDevice&)>& picks);
