#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QDialog;
class QMenu;
class QMessageBox;

constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Runs a built dialog modally and returns its result. Tests put their own in to answer.
using TDialogRunner = std::function<int(QDialog& dialog)>;
// Returns the runner it replaced; an empty runner restores the modal loop.
TDialogRunner SetDialogRunner(TDialogRunner runner);

// Runs any built dialog modally as the prompts here are run, so tests answer it the same way.
int ShowDialogModal(QDialog& dialog);
// The program's error box (the platform's error message is shown through it): the text with an
// error sign and one OK button, modal over the main form.
void ShowErrorBox(const QString& text);
// A notice the user must read before going on: the text with a warning sign and one OK button.
void ShowWarningBox(const QString& text);
// A plain message box with the text and one OK button.
void ShowMessageText(const QString& text);
// The same box without holding the caller: it shows at once, goes when closed, and leaves the
// windows opened after it free. Its owner closes it once its text no longer holds.
QMessageBox* OpenMessageText(const QString& text);
// Asks for one line of text (shown first in `value`); true, with `value` the typed text, on OK.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// 6 for Yes, 7 for No, 2 when closed otherwise.
int AskYesNo(std::int16_t captionTextId, const QString& message);
int AskYesNoText(std::int16_t captionTextId, std::int32_t messageTextId);
// `mrYes`, `mrNo`, or `mrCancel` for Cancel and however else it was closed.
int AskYesNoCancel(std::int16_t captionTextId, const QString& message);
// OK and Cancel under the caption: `mrOk`, or `mrCancel` however else it was closed.
int AskOkCancel(const QString& caption, const QString& message);
// True when OK was pressed and the masked entry matches: the alternative for an entry of four
// characters when there is one, the expected text otherwise. `refused`, when given, tells an
// entry that OK brought and that did not match from a cancel.
bool InputPasswordDialog(const QString& caption, const QString& prompt, const QString& expected,
                         const QString& alternative, bool* refused = nullptr);
// Compares an entry as the password prompt does.
bool PasswordEntryMatches(const QString& entered, const QString& expected, const QString& alternative);
// Sets the state without running the box's click handlers.
void SetCheckStateSilently(QCheckBox* box, int state);
// Captions of the item's children (and theirs) from their "Tag" text ids; Tag 0 keeps a caption.
void TranslateMenuItems(QMenu* menu);
