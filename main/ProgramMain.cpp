/*
 * Builds the application object, installs the process-wide services and views, and hands over to
 * RunViewer, whose result becomes the exit code. The application object comes first and lives
 * until the viewer returns; everything installed is in place before the viewer starts.
 */
#include "main/ProgramMain.h"

#include "main/ProgramViews.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PrintEngine.h"
#include "platform/sys/ErrorMessage.h"
#include "reports/print/VuskPrinter.h"
#include "platform/ui/DesktopFileServices.h"
#include "platform/ui/GuardedApplication.h"

int RunProgram(int argc, char** argv, const TViewerStartOptions& options)
{
    // Shows an exception that escapes a handler and carries on.
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    sys::SetErrorMessageHandler(&ShowErrorBox);
    ui::InstallDesktopFileServices();
    SetVuskPrinter(std::make_unique<VuskPrinting::TVuskPrinter>());
    RegisterProgramViews();
    return RunViewer(options);
}
