#pragma once
#include <QString>

#include <functional>

namespace sys {

// The modal error box of the platform. Core code reports through `ShowErrorMessage`; the GUI layer
// installs a handler that shows a message box, tests install one that captures the text. Without
// a handler the text goes to stderr.
using ErrorMessageHandler = std::function<void(const QString& text)>;

void ShowErrorMessage(const QString& text);

// Installs `handler` (an empty one restores the stderr default) and returns the one it replaces.
ErrorMessageHandler SetErrorMessageHandler(ErrorMessageHandler handler);

} // namespace sys
