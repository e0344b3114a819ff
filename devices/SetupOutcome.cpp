#include "devices/SetupOutcome.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "devices/FormSystemSetup2.h"

void TellSetupOutcome(const QWidget* from, const QString& text, int kind)
{
    ShowPopupMessage(text, kind);
    LogSetupOutcome(from, text);
}

void TellSetupBox(const QWidget* from, const QString& text, TSetupBox box)
{
    // Kept first: the box waits for the user, the log keeps the time it was told.
    LogSetupOutcome(from, text);
    switch (box) {
    case TSetupBox::Message: ShowMessageText(text); break;
    case TSetupBox::Warning: ShowWarningBox(text); break;
    case TSetupBox::Error: ShowErrorBox(text); break;
    }
}

QMessageBox* OpenSetupNotice(const QWidget* from, const QString& text)
{
    LogSetupOutcome(from, text);
    return OpenMessageText(text);
}

namespace {

// The widget a teller sits in. A modal host's parent is the main form: what it shows belongs to
// the form that opened it.
const QWidget* Above(const QWidget* widget)
{
    if (const auto* modal = dynamic_cast<const TfrmModal*>(widget))
        if (const auto* owner = qobject_cast<const QWidget*>(modal->Owner()))
            return owner;
    return widget->parentWidget();
}

} // namespace

void LogSetupOutcome(const QWidget* from, const QString& text)
{
    for (const QWidget* widget = from; widget; widget = Above(widget))
        if (const auto* window = dynamic_cast<const TfrmSystemSetup2*>(widget)) {
            // The log is the window's, not the teller's: a page tells from its const checks too.
            const_cast<TfrmSystemSetup2*>(window)->LogOutcome(text);
            return;
        }
}
