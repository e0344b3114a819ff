#pragma once
#include "OperatorSessionFixtures.h"

#include "OpenReportPage.h"

#include "client/ScadaClientLogging.h"
#include "platform/sys/SaveFileDialog.h"

#include <QTemporaryDir>

#include <memory>

// A report of the demo installation run from its wizard page on the operator's session, writing
// where the save dialog answers.
class ReportRunFixture : public OperatorSessionFixture {
protected:
    void TearDown() override
    {
        page.reset();
        sys::SetSaveFileDialog(nullptr);
        OperatorSessionFixture::TearDown();
    }
    // Opens report `reportID` with `dialog` answering where to save; the logged data it reads may
    // be slow to come on a loaded machine.
    void OpenReport(int reportID, sys::ISaveFileDialog& dialog)
    {
        session->GetLoggingClient()->ReplyTimeoutMs = 5000;
        sys::SetSaveFileDialog(&dialog);
        page = OpenReportPage(session.get(), record, reportID);
    }
    sys::LResult Command(sys::WParam code) { return SendFormMessage(page.get(), wizard::CommandMessage, code, 0); }

    QTemporaryDir scratch;
    TNodeRecord record;
    std::unique_ptr<TwizReport> page;
};
