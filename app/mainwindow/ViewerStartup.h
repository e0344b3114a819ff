#pragma once
#include <QString>

#include <functional>

class TfrmMain;

// The program's run from the check of its definitions database to the end of its message loop:
// the splash form, the core data module, the main window, the loop, and the shut-down in reverse
// order. Returns the process's exit code: 0 after a run, non-zero when the definitions database
// is missing (the program has shown why).
struct TViewerStartOptions {
    // Where the core finds its per-user database; empty: the user's data folder.
    QString UserDataFolder;
    // Called once the main window is first shown (start-up measurements end the loop there).
    std::function<void(TfrmMain& mainForm)> WhenShown;
};

int RunViewer(const TViewerStartOptions& options = {});

// The text shown when the definitions database is not installed.
extern const QString SysDBMissingText;
