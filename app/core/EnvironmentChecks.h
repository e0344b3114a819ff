#pragma once
#include <QString>

// Questions about the machine the viewer runs on.

// Whether animations are wanted; the main window sets it at its creation and toggles it from its
// Animation menu item.
extern bool AnimationEnabled;

// True when a running process has this executable name (letter case ignored): the file-name part
// of its program path, or the whole path. Any failure reads as not running.
bool IsProcessRunning(const QString& executableName);
// A remote-desktop session: the remote-session flag of the platform, or the outside program
// "teamviewer_desktop.exe" running.
bool IsRemoteDesktopRunning();
// False when animations are off; otherwise true when no remote-desktop session runs. Animations
// run in small steps when true and jump to their end otherwise.
bool NoRemoteDesktopSession();

// Whether the user is an administrator: user id 0, or a member of the configured group (the
// machine's viewer setting "\General\AdminGroup", "sudo" when not set). A failure to learn the
// membership raises rtl::EOSError with the system's error code.
bool IsUserAdmin();

// The description registered for a file extension such as ".xlsx"; false (description unchanged)
// when none is known.
bool GetRegisteredFileType(const QString& extension, QString& description);
