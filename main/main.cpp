#include "app/core/MessageDialogs.h"
#include "app/core/PrintEngine.h"
#include "app/mainwindow/ViewerStartup.h"
#include "apps/alarms/FormAlarms.h"
#include "apps/chambers/ScadaAppAlarm.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/cellview/FytoCellView.h"
#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "apps/graph/ScadaAppGraphViewer.h"
#include "apps/holidays/ScadaAppHolidays.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/CalibrationToolImpl.h"
#include "client/ZuzudEdirConventional.h"
#include "client/ZuzudEdirDidevoru.h"
#include "client/ZuzudEdirKernel.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/form/FormAppSetup2.h"
#include "devices/FormSystemSetup2.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/mpbus/ToolSubApp_MPBus.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/structure/FrameNodesEdges.h"
#include "sessionui/PanelCanServer.h"
#include "sessionui/ZuzudEdirGeneric.h"
#include "reports/iolist/IOListInstall.h"
#include "reports/report/ReportRegistration.h"
#include "reports/wizards/WizardRegistration.h"
#include "users/FormChatMessages.h"
#include "views/editor/ParsValueEditorInstall.h"
#include "views/graph/FrameGraph.h"
#include "views/synoptic/FrameVisual.h"
#include "views/table/FrameViewTable2.h"
#include "platform/sys/ErrorMessage.h"
#include "reports/print/VuskPrinter.h"
#include "platform/ui/DesktopFileServices.h"
#include "platform/ui/GuardedApplication.h"
#include "views/desktop/FormDesktop.h"
#include "views/desktop/FormDashBoard.h"
#include "views/desktop/FormProperties.h"
#include "views/desktop/FrameClock.h"
#include "views/desktop/FrameConfigParSelector.h"

int main(int argc, char** argv)
{
    // Shows an exception that escapes a handler and carries on.
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    sys::SetErrorMessageHandler(&ShowErrorBox);
    ui::InstallDesktopFileServices();
    SetVuskPrinter(std::make_unique<VuskPrinting::TVuskPrinter>());
    RegisterCalibrationToolImpl();
    RegisterConventionalImpls();
    RegisterDidevoruImpl();
    RegisterKernelImpls();
    RegisterGenericImpls();
    RegisterStrategyImpls();
    RegisterAlternativeClockImpl();
    RegisterPanelCanServer();
    RegisterDesktopView();
    RegisterParSelectorView();
    RegisterClockView();
    RegisterDashboardView();
    RegisterPropertiesView();
    RegisterTableView();
    RegisterGraphView();
    RegisterSynopticView();
    InstallParsValueEditor();
    RegisterAlarmViews();
    RegisterClimateChamberApp();
    RegisterChamberCellView();
    RegisterCellFloorMap();
    RegisterCellAlarmPage();
    RegisterHolidaysApp();
    RegisterGraphApp();
    RegisterUsersViews();
    RegisterSystemSetupView();
    RegisterControllerTool();
    RegisterFanSubApp();
    RegisterMPBusSubApp();
    RegisterAppSetupKinds();
    RegisterStructureView();
    RegisterWizardViews();
    RegisterReportView();
    InstallIOListGenerator();
    TViewerStartOptions options;
    // Start-up measurements end the run as soon as the window is shown.
    if (qEnvironmentVariableIsSet("ZUR_BENCH_QUIT_WHEN_SHOWN"))
        options.WhenShown = [](TfrmMain&) { QCoreApplication::quit(); };
    return RunViewer(options);
}
