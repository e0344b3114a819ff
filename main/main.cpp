#include "client/CalibrationToolImpl.h"
#include "client/ZuzudEdirConventional.h"
#include "client/ZuzudEdirDidevoru.h"
#include "client/ZuzudEdirKernel.h"
#include "client/ui/PanelCanServer.h"
#include "client/ui/ZuzudEdirGeneric.h"
#include "platform/ui/DesktopFileServices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    ui::InstallDesktopFileServices();
    RegisterCalibrationToolImpl();
    RegisterConventionalImpls();
    RegisterDidevoruImpl();
    RegisterKernelImpls();
    RegisterGenericImpls();
    RegisterPanelCanServer();
    // The start-up sequence comes with the application core; until then the program exits cleanly.
    return 0;
}
