#include "main/ProgramMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    TViewerStartOptions options;
    // Start-up measurements end the run as soon as the window is shown.
    if (qEnvironmentVariableIsSet("ZUR_BENCH_QUIT_WHEN_SHOWN"))
        options.WhenShown = [](TfrmMain&) { QCoreApplication::quit(); };
    return RunProgram(argc, argv, options);
}
