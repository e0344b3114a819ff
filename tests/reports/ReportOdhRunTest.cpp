#include "ReportRunFixture.h"

#include "client/ImplScadaGroupItem.h"
#include "client/NodesList.h"
#include "client/ScadaClientLogging.h"
#include "client/ScadaClientParameters.h"
#include "client/SessionUnitServices.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/reports/LogDataSamples.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class SavedTo : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        chosen = Path;
        return true;
    }
    QString Path;
};

// A WKO report with the ODH check on the demo installation: Finish waits for the check, which
// runs on the logged graph data of the year, then for the report's own period table.
class ReportOdhRun : public ReportRunFixture {
protected:
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            TScadaClientParameters& p = *session->ParametersClient;
            const TImplScadaGroupItem* installation = p.FindGroupByDefinition(1, 133, 1);
            return installation && installation->GetParValue(112).content_type != 0 && p.FindGroupByDefinition(1, 60, 1);
        }));
        save.Path = scratch.filePath(QStringLiteral("wko.xlsx"));
        OpenReport(100, save);
    }
    // Leaves the year sheet with the check on: the check starts and the page waits on settings.
    void StartWithCheck()
    {
        page->chkODH_Check->setChecked(true);
        Command(wizard::NextCode);
        EXPECT_EQ(page->RunState, TwizReport::Busy);
        Command(wizard::NextCode);
        ASSERT_EQ(page->WizardPages->ActiveSheet(), page->tabSettings);
        page->chkUseExcel->setEnabled(true);
        page->chkUseExcel->setChecked(true);
    }

    SavedTo save;
};

} // namespace

TEST_F(ReportOdhRun, FinishWaitsForTheCheckThenWritesTheMainAndTheThreeOdhWorkbooks)
{
    StartWithCheck();
    EXPECT_EQ(Command(wizard::FinishCode), wizard::FinishDone);
    EXPECT_EQ(page->OdhMonths.size(), 12u);
    EXPECT_EQ(page->OdhQuarters.size(), 4u);
    for (const char* name : {"wko.xlsx", "wko-system.xlsx", "wko-brontsa.xlsx", "wko-energy.xlsx"})
        EXPECT_TRUE(QFileInfo::exists(scratch.filePath(QLatin1String(name)))) << name;
    EXPECT_EQ(page->RunState, TwizReport::Idle);
}

TEST_F(ReportOdhRun, CancelDuringTheCheckEndsTheWaitOnTheErrorSheet)
{
    StartWithCheck();
    QTimer::singleShot(20, page.get(), [this] { Command(wizard::CancelBusyCode); });
    EXPECT_EQ(Command(wizard::FinishCode), wizard::FinishStay);
    EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabError);
    EXPECT_FALSE(QFileInfo::exists(save.Path));
    // The check ends later all the same and fetches the data: back on the settings, Finish again
    // makes the workbook.
    ASSERT_TRUE(PumpUntil([&] { return page->RunState == TwizReport::DataReady; }, YearOfSamplesWaitMs))
        << "the check's data after the cancel; the page's state is " << page->RunState;
    Command(wizard::BackCode);
    ASSERT_EQ(page->WizardPages->ActiveSheet(), page->tabSettings);
    EXPECT_EQ(Command(wizard::FinishCode), wizard::FinishDone);
    EXPECT_TRUE(QFileInfo::exists(save.Path));
}
