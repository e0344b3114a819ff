#pragma once
#include "foundation/TimeUtils.h"

#include <QString>

#include <array>

class QFont;

// Process-wide values of the application core, set up by `StartCoreUnit` and released by
// `ShutdownCoreUnit`.

// The program version as shown to the user; set by the main window, named in error reports.
extern QString VersionText;
// Copy of the program file's version; filled by the splash form.
extern ExeVersionInfo ProgramVersion;
// The remembered user name and full name, kept by the main window.
extern QString StoredUserName;
extern QString StoredFullName;
// The day before yesterday, yesterday, today, tomorrow, the day after tomorrow, in the current
// language (refreshed by `TVuskCore::ReloadTexts`).
extern std::array<QString, 5> RelativeDayNames;
// Whether themed drawing is possible.
extern bool ThemesAvailable;
// Black Arial 10 and bold Arial 12 for canvas texts of every view; never freed by their users.
extern QFont* CoreTextFont;
extern QFont* CoreBoldFont;

// The program's name on its main window and message boxes. Qt's application display name is left
// unset: on X11 Qt appends it to every window's title, which cuts a dialog's own caption.
QString ProgramTitle();

// The unit's start-up and shut-down; nested calls count, and only the outermost pair acts.
void StartCoreUnit();
void ShutdownCoreUnit();
