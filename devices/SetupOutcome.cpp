#include "devices/SetupOutcome.h"

#include "app/core/PopupMessages.h"
#include "devices/FormSystemSetup2.h"

void TellSetupOutcome(QWidget* from, const QString& text, int kind)
{
    ShowPopupMessage(text, kind);
    LogSetupOutcome(from, text);
}

void LogSetupOutcome(QWidget* from, const QString& text)
{
    for (QWidget* widget = from; widget; widget = widget->parentWidget())
        if (auto* window = dynamic_cast<TfrmSystemSetup2*>(widget)) {
            window->LogOutcome(text);
            return;
        }
}
