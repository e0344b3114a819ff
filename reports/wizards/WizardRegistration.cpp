#include "reports/wizards/WizardRegistration.h"

#include "app/core/ViewRegistry.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewExportForm.h"
#include "reports/wizards/WizardNewForm.h"
#include "reports/wizards/WizardNewGraphForm.h"
#include "reports/wizards/WizardNewReport.h"
#include "reports/wizards/WizardNewServer.h"
#include "reports/wizards/WizardNewUserForm.h"

namespace {

template <typename Page>
TViewClass PageClass()
{
    return {[](QObject* owner) -> QObject* { return new Page(owner); }, false};
}

} // namespace

void RegisterWizardViews()
{
    // The host is a dialog: a new one for every wizard, never an MDI child.
    RegisterViewerObject(wizard::HostViewID, {[](QObject* owner) -> QObject* { return new TfrmWizard2005(owner); }, true});
    RegisterViewerObject(wizard::NewServerViewID, PageClass<TwizNewServer>());
    RegisterViewerObject(wizard::NewReportViewID, PageClass<TwizNewReport>());
    RegisterViewerObject(wizard::NewFormViewID, PageClass<TwizNewForm>());
    RegisterViewerObject(wizard::ExportViewID, PageClass<TwizNewExportForm>());
    // The further steps of the new table and graph forms, in place of their stand-ins.
    GetDefinitionsList().FindOrAdd(wizard::GraphFormViewID).WizardPage = PageClass<TwizNewGraphForm>();
    GetDefinitionsList().FindOrAdd(wizard::TableFormViewID).WizardPage = PageClass<TwizNewUserForm>();
}
