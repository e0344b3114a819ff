#include "reports/report/ReportRegistration.h"

#include "app/core/ViewRegistry.h"
#include "reports/report/WizardReport.h"

namespace {

constexpr int ReportPageViewID = 11;

} // namespace

void RegisterReportView()
{
    RegisterViewerObject(ReportPageViewID, {[](QObject* owner) -> QObject* { return new TwizReport(owner); }, false});
}
