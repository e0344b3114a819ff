#pragma once
class QString;
class QWidget;

// Tells an outcome in the strip and, when `from` sits in the set-up window, in its log, where it
// stays after the strip has gone. `kind` is the strip's message kind.
void TellSetupOutcome(QWidget* from, const QString& text, int kind);
// Keeps an outcome `from` told in its own way (a label, a box) in the set-up window's log, when
// `from` sits in that window.
void LogSetupOutcome(QWidget* from, const QString& text);
