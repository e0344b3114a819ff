#include "main/ProgramViews.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PrintEngine.h"
#include "app/mainwindow/ViewerStartup.h"
#include "platform/sys/ErrorMessage.h"
#include "reports/print/VuskPrinter.h"
#include "platform/ui/DesktopFileServices.h"
#include "platform/ui/GuardedApplication.h"

int main(int argc, char** argv)
{
    // Shows an exception that escapes a handler and carries on.
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    sys::SetErrorMessageHandler(&ShowErrorBox);
    ui::InstallDesktopFileServices();
    SetVuskPrinter(std::make_unique<VuskPrinting::TVuskPrinter>());
    RegisterProgramViews();
    TViewerStartOptions options;
    // Start-up measurements end the run as soon as the window is shown.
    if (qEnvironmentVariableIsSet("ZUR_BENCH_QUIT_WHEN_SHOWN"))
        options.WhenShown = [](TfrmMain&) { QCoreApplication::quit(); };
    return RunViewer(options);
}
