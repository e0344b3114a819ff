/*
 * Hands the view registry a factory that makes a TwizReport for the given owner.
 */
#include "reports/report/ReportRegistration.h"

#include "app/core/ViewRegistry.h"
#include "reports/report/WizardReport.h"

void RegisterReportView()
{
    RegisterViewerObject(TwizReport::ViewID, {[](QObject* owner) -> QObject* { return new TwizReport(owner); }, false});
}
