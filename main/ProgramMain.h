#pragma once
#include "app/mainwindow/ViewerStartup.h"

// The program's process from its application object to the end of its loop: the services it
// installs, the whole registry of views and the viewer's run with `options`. Returns the exit code.
int RunProgram(int argc, char** argv, const TViewerStartOptions& options);
