/*
 * Calls the registration function of one module after another, in a fixed order and without
 * conditions. RunProgram calls it after creating the application object and before starting the
 * viewer, so the viewer finds the registrations done.
 */
#include "main/ProgramViews.h"

#include "app/core/ViewDescriptions.h"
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
#include "devices/structure/FrameNodesEdges.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "reports/iolist/IOListInstall.h"
#include "reports/report/ReportRegistration.h"
#include "reports/wizards/WizardRegistration.h"
#include "sessionui/PanelCanServer.h"
#include "sessionui/ZuzudEdirGeneric.h"
#include "users/FormChatMessages.h"
#include "views/desktop/FormDashBoard.h"
#include "views/desktop/FormDesktop.h"
#include "views/desktop/FormProperties.h"
#include "views/desktop/FrameClock.h"
#include "views/desktop/FrameConfigParSelector.h"
#include "views/editor/ParsValueEditorInstall.h"
#include "views/graph/FrameGraph.h"
#include "views/synoptic/FrameVisual.h"
#include "views/table/FrameViewTable2.h"

// A new module needs its header above and its call here. Leaving out the call still compiles, but
// the module's registration then does not run from this place. Naming each function also makes the
// linker take in its object file when it sits in a static library. There is no handling of
// failures here: an exception from one call skips all calls after it and leaves through
// RunProgram.
void RegisterProgramViews()
{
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
    // Runs last, when all the registrations above have returned; put new calls ahead of it to keep
    // that order.
    RegisterViewDescriptions();
}
