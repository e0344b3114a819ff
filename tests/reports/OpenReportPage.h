#pragma once
#include "app/core/MessageForm.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/WizardMessages.h"

#include <memory>

// Opens the wizard page of report `reportID` for `session` as the wizard does: the page takes the
// session, the record naming the report and the first page's initialisation.
inline std::unique_ptr<TwizReport> OpenReportPage(TVuskClient* session, TNodeRecord& record, int reportID)
{
    record.Properties.SetValue(QStringLiteral("ReportID"), QString::number(reportID));
    auto page = std::make_unique<TwizReport>(nullptr);
    SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session), 0);
    SendFormMessage(page.get(), wizard::AddPageMessage, 0, reinterpret_cast<sys::LParam>(&record));
    SendFormMessage(page.get(), wizard::PageRequestMessage, wizard::InitialiseCode, 0);
    return page;
}
