#pragma once
class QMessageBox;
class QString;
class QWidget;

// Tells an outcome in the strip and, when `from` sits in the set-up window, in its log, where it
// stays after the strip has gone. `kind` is the strip's message kind.
void TellSetupOutcome(const QWidget* from, const QString& text, int kind);

// The boxes an outcome is told in, as the program's message dialogs show them.
enum class TSetupBox { Message, Warning, Error };
// Tells an outcome in a box the user closes and keeps it in the set-up window's log, when `from`
// sits in that window.
void TellSetupBox(const QWidget* from, const QString& text, TSetupBox box);
// Tells a state that lasts in a message box that does not hold the caller, who closes it once
// the state has passed; kept in the set-up window's log as TellSetupBox keeps it.
QMessageBox* OpenSetupNotice(const QWidget* from, const QString& text);

// Keeps an outcome `from` told in its own way (a label, a box) in the set-up window's log, when
// `from` sits in that window.
void LogSetupOutcome(const QWidget* from, const QString& text);
