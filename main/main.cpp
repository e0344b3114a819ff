#include "app/mainwindow/ViewerStartup.h"
#include "client/CalibrationToolImpl.h"
#include "client/ZuzudEdirConventional.h"
#include "client/ZuzudEdirDidevoru.h"
#include "client/ZuzudEdirKernel.h"
#include "sessionui/PanelCanServer.h"
#include "sessionui/ZuzudEdirGeneric.h"
#include "views/table/FrameViewTable2.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/ui/DesktopFileServices.h"
#include "views/desktop/FormDesktop.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    sys::SetErrorMessageHandler([](const QString& text) { QMessageBox::warning(nullptr, QString(), text); });
    ui::InstallDesktopFileServices();
    RegisterCalibrationToolImpl();
    RegisterConventionalImpls();
    RegisterDidevoruImpl();
    RegisterKernelImpls();
    RegisterGenericImpls();
    RegisterPanelCanServer();
    RegisterDesktopView();
    RegisterTableView();
    TViewerStartOptions options;
    // Start-up measurements end the run as soon as the window is shown.
    if (qEnvironmentVariableIsSet("ZUR_BENCH_QUIT_WHEN_SHOWN"))
        options.WhenShown = [](TfrmMain&) { QCoreApplication::quit(); };
    return RunViewer(options);
}
