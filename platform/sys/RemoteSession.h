#pragma once
#include <optional>

namespace sys {

// Whether the user works through a remote session, where animations jump to their end. The
// setting decides when it is set; otherwise the environment hints of a remote login (an SSH or
// RDP session) do.
bool IsRemoteSession();
void SetRemoteSessionSetting(std::optional<bool> value);

} // namespace sys
