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

// The last chance for an exception that would otherwise leave an event handler: shows its text
// as an error and lets the caller carry on. Call it only inside a catch block.
void ShowEscapedException() noexcept;

} // namespace sys
