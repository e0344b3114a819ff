#pragma once
#include "reports/odh/OdhGraphDataProcessor.h"
#include "reports/report/ReportPeriods.h"
#include "reports/report/ReportRows.h"
#include "reports/report/ReportSheets.h"
#include "reports/wizards/WizardPage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class ReportSelection;

namespace bkv {
class GraphDataExporter;
}
class QPainter;
class QPushButton;
class QSpinBox;
class QTimer;
class TNodeRecord;
struct TPrintSource;

namespace ui {
class TCanvas;
}

// The wizard page of a report node (view 11): period, range and titles, or the WKO year and
// details; it keeps its settings in the node record, fetches the logged data when the user
// leaves the period sheets and makes the report's output on Finish: a printed report in the
// preview, or the WKO workbooks.
class TwizReport : public TWizardPage {
public:
    // The run's state word.
    enum TRunState : std::int32_t { Idle = 0, Busy = 1, DataReady = 2, TimedOut = 3, RequestFailed = 5, Cancelled = 6 };
    static constexpr std::int32_t ViewID = 11;
    // The user's form setting of this view that says how long Finish waits for the data, in
    // whole seconds; 600 when it is missing or not a positive number.
    static constexpr const char* RunTimeoutSetting = "ReportRunTimeout";
    static constexpr std::int32_t DefaultRunTimeoutSeconds = 600;

    explicit TwizReport(QObject* owner);
    ~TwizReport() override;

    TWizardSheet* tabPeriod = nullptr;
    QRadioButton* chkDay = nullptr;
    QRadioButton* chkWeek = nullptr;
    QRadioButton* chkMonth = nullptr;
    QRadioButton* chkQuarter = nullptr;
    QRadioButton* chkYear = nullptr;
    TWizardSheet* tabRange = nullptr;
    QWidget* panLists = nullptr;
    QListWidget* lstFrom = nullptr;
    QListWidget* lstUntil = nullptr;
    QSpinBox* udFrom = nullptr;
    QSpinBox* udUntil = nullptr;
    TWizardSheet* tabPeriodYear = nullptr;
    QSpinBox* udPZHYear = nullptr;
    QCheckBox* chkODH_Check = nullptr;
    QLineEdit* txtAdresWKO = nullptr;
    QLineEdit* txtPlaatsWKO = nullptr;
    QLineEdit* txtBesluitnummer = nullptr;
    QLineEdit* txtODHExcelFilename = nullptr;
    QPushButton* cmdBrowseODHExcelFile = nullptr;
    TWizardSheet* tabSettings = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtSubTitle = nullptr;
    QCheckBox* chkLetterHead = nullptr;
    QCheckBox* chkPrintTotals = nullptr;
    QCheckBox* chkUseExcel = nullptr;
    QCheckBox* chkSignalProblems = nullptr;
    TWizardSheet* tabFinished = nullptr;
    QListWidget* lstProgress = nullptr;
    TWizardSheet* tabError = nullptr;

    TNodeRecord* NodeRecord = nullptr;
    std::int32_t ReportID = report::EnergyReport;
    report::TPeriodKind PeriodKind = report::PeriodMonth;
    rtl::TDateTime SelFrom = 0;
    rtl::TDateTime SelUntil = 0;
    rtl::TDateTime PeriodStart = 0;
    rtl::TDateTime PeriodEnd = 0;
    QString ExcelFileName;
    std::uint32_t OdhBlobID = 0;
    std::int32_t RunState = Idle;

    report::TReportSelection Selection;
    report::TLogDataGrid Grid;
    // The general report's printed pages, planned when the engine counts them.
    std::vector<report::TReportSheet> PrintSheets;
    std::unique_ptr<bkv::OdhGraphDataProcessor> OdhProcessor;
    bkv::OdhResultBlock OdhResult;
    std::vector<bkv::OdhPeriodFigures> OdhDays;
    std::vector<bkv::OdhPeriodFigures> OdhMonths;
    std::vector<bkv::OdhPeriodFigures> OdhQuarters;
    bkv::OdhPeriodFigures OdhYear;
    // The chamber whose set-up the phytotron export uses.
    std::int32_t PhytotronNumber = 6;
    std::unique_ptr<bkv::GraphDataExporter> GraphExporter;

    // The date of a list entry: which 0 from, 1 until; index -1 the selection.
    rtl::TDateTime GetPeriodDate(int which, std::int32_t index) const;
    void NextStep();
    void ApplyPeriodKind();
    void FetchData();
    // Waits for the fetch and makes the output; the Finish answer.
    sys::LResult RunReport();
    void OdhCheckDone(bkv::OdhGraphDataProcessor* processor, bkv::OdhResultBlock* result);

    // The phytotron export: the chamber's groups and columns into the exporter; false at the
    // first group the exporter refuses, with the user's text of what is missing in `missing`.
    bool request(const ReportSelection& selection, bkv::GraphDataExporter& exporter, QString* missing = nullptr);
    // Starts the export for the fetched period; it completes on its own.
    void CollectInfo508();
    // The exporter's completion: asks for the file and writes the table.
    void PhytotronDataDone(bkv::GraphDataExporter* exporter, std::int32_t* mode);
    // The set-up of chamber F202 of the installation's chamber group `groupId`.
    static void SetupChamberF202(ReportSelection& selection, const QString& groupId);
    // The installation's chamber-group identifier: a setting, with a neutral default.
    static QString ChamberGroupId();

    // The outputs: by report kind, a print job into the preview or the workbooks.
    void MakeOutput();
    void PrintReport();
    void PrintWkoReport();
    void WriteWkoWorkbook();
    void WriteOdhWorkbook(int workbook);
    TPrintSource MakePrintSource();
    // Plans the general report's pages on the engine's page: each group's bands of period columns
    // over as many pages as they need, then its totals; gives the number of pages.
    std::int32_t PlanPrintSheets();
    void DrawReportPage(int page, QPainter& painter);
    // The running totals of the group's rows over the whole period, whatever page shows them.
    void SumReportRows(const std::vector<std::int32_t>& rows);
    void DrawWkoPage(int page, QPainter& painter);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;

private:
    void BuildPeriodSheet();
    void BuildRangeSheet();
    void BuildYearSheet();
    void BuildSettingsSheet();
    void BuildFinishedSheets();
    void TakeNodeRecord(TNodeRecord* record);
    void InitFromSettings();
    QString Setting(const QString& name) const;
    void SetSetting(const QString& name, const QString& value);
    void LeaveYearSheet();
    void StoreOdhBlob();
    void FillList(QListWidget* list, int year);
    std::int32_t IndexInList(rtl::TDateTime date, int year) const;
    void SelectStoredPeriod();
    void SetYears(int from, int until);
    void FromYearChanged();
    void UntilYearChanged();
    void RepaintGrey();
    void BrowseOdhExcelFile();
    void RequestStep();
    void CollectRows();
    void SetState(std::int32_t state);
    void Status(const QString& text) const;
    void CheckProgress(int item, bool checked);
    report::TPeriodKind CheckedKind() const;
    bool OdhCheckOn() const;

    bool settingYears = false;
    sys::LResult finishAnswer = 0;
    bool odhFilePicked = false;
    QTimer* runTimer = nullptr;
    // Quits the wait of a run when the state word changes.
    std::function<void()> stateChanged;
};
