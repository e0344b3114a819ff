#pragma once
class QString;
class QWidget;

// Tells an outcome in the strip and, when `from` sits in the set-up window, in its log, where it
// stays after the strip has gone. `kind` is the strip's message kind.
void TellSetupOutcome(QWidget* from, const QString& text, int kind);
