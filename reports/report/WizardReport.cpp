/*
 * Drives the report page of the wizard, from the host's messages to the finished output. The host
 * hands over the session and the node record, whose properties hold the report kind and the stored
 * texts, so the record has to arrive before the page is initialised. NextStep moves between the
 * sheets and starts the data request as soon as the period is known, well before the output.
 * RunState links that request to the run: RunReport waits while it is Busy, and the request,
 * Cancel and the time-out each end the wait by changing it.
 */
#include "reports/report/WizardReport.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "client/ExRemoteBlobObject.h"
#include "foundation/DateHelpers.h"
#include "client/NodesList.h"
#include "client/ScadaClientParameters.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "platform/sys/OpenFileDialog.h"
#include "protocol/ResultCodes.h"
#include "reports/logdata/GraphDataExporter.h"
#include "reports/report/ReportAggregation.h"
#include "reports/report/ReportTexts.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

using namespace report;

namespace {

constexpr std::int32_t CaptionTextID = 15424;
constexpr std::int32_t ProgressTextID = 15428;
constexpr std::int32_t QuartersTextID = 10001;
constexpr std::int32_t RequestingTextID = 15425;
constexpr std::int32_t ReceivedTextID = 15426;
constexpr std::int32_t UseExcelText = 98400;
constexpr std::int32_t SignalProblemsText = 98401;
constexpr std::int32_t FirstYear = 2000;
constexpr std::int32_t LastYear = 3000;
const QColor GreyEntry(216, 213, 199);

// Tells NextStep what to do when a sheet is left. It is a tag and not a position: tabRange and
// tabFinished share StepRange.
enum TStep { StepNext = 0, StepPeriod = 1, StepRange = 2, StepSettings = 3, StepError = 4, StepYear = 5 };

// Read at each run, so a changed setting counts from the next Finish on.
int RunTimeoutMs()
{
    rtl::Variant stored;
    std::int32_t seconds = TwizReport::DefaultRunTimeoutSeconds;
    try {
        // A stored value of zero or less counts as no setting and keeps the default.
        if (ReadFormSetting(TwizReport::ViewID, QLatin1String(TwizReport::RunTimeoutSetting), stored) &&
            stored.ToInt32() > 0)
            seconds = stored.ToInt32();
    } catch (const std::exception&) {
        // A setting that is no number keeps the default.
    }
    // The product is made in 64 bits and capped, because 3000000 seconds are 3000000000 ms, more
    // than the 2147483647 an int can hold.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{seconds} * 1000, std::numeric_limits<int>::max()));
}

QSpinBox* AddYear(QWidget* sheet, const char* name, const QRect& bounds)
{
    auto* box = new QSpinBox(sheet);
    box->setObjectName(QLatin1String(name));
    box->setRange(FirstYear, LastYear);
    // A year has to read 2010 and not 2,010.
    box->setGroupSeparatorShown(false);
    box->setGeometry(bounds);
    return box;
}

QListWidget* AddList(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(bounds);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    list->setFont(font);
    return list;
}



} // namespace

TwizReport::TwizReport(QObject* owner) : TWizardPage(owner)
{
    setObjectName(QStringLiteral("wizReport"));
    BuildPeriodSheet();
    BuildRangeSheet();
    BuildYearSheet();
    BuildSettingsSheet();
    BuildFinishedSheets();
    // Indexes follow the order of the build calls above, so 0 is the period sheet.
    WizardPages->SetActivePageIndex(0);
    runTimer = new QTimer(this);
    runTimer->setSingleShot(true);
    // The timer runs only while RunReport waits. It stops no request; it only changes RunState,
    // which ends the wait.
    QObject::connect(runTimer, &QTimer::timeout, this, [this] { SetState(TimedOut); });
    // Comes after the build calls, so that all the sheets exist when their texts are translated.
    if (VuskCore)
        VuskCore->TranslateComponents(this);
}

TwizReport::~TwizReport() = default;

void TwizReport::BuildPeriodSheet()
{
    tabPeriod = WizardPages->AddSheet(15401, StepPeriod);
    AddLabel(tabPeriod, "lab15400", 15400, {16, 12, 497, 28});
    AddLabel(tabPeriod, "lab15402", 15402, {16, 48, 200, 16});
    chkDay = AddRadioButton(tabPeriod, "chkDay", 15403, {32, 72, 200, 20});
    chkWeek = AddRadioButton(tabPeriod, "chkWeek", 15404, {32, 96, 200, 20});
    chkMonth = AddRadioButton(tabPeriod, "chkMonth", 15405, {32, 120, 200, 20});
    chkQuarter = AddRadioButton(tabPeriod, "chkQuarter", 15406, {32, 144, 200, 20});
    chkYear = AddRadioButton(tabPeriod, "chkYear", 15407, {32, 168, 200, 20});
    chkMonth->setChecked(true);
    // With these two switched off, the user can choose only a day, a week or a month.
    chkQuarter->setEnabled(false);
    chkYear->setEnabled(false);
}

void TwizReport::BuildRangeSheet()
{
    tabRange = WizardPages->AddSheet(15408, StepRange);
    AddLabel(tabRange, "lab15409", 15409, {16, 12, 497, 28});
    new QWidget(tabRange); // the empty panel the lists lie over
    panLists = new QWidget(tabRange);
    panLists->setObjectName(QStringLiteral("panLists"));
    panLists->setGeometry(16, 44, 500, 220);
    AddLabel(panLists, "lab15410", 15410, {0, 0, 200, 16});
    AddLabel(panLists, "lab15411", 15411, {250, 0, 200, 16});
    lstFrom = AddList(panLists, "lstFrom", {0, 20, 230, 160});
    lstUntil = AddList(panLists, "lstUntil", {250, 20, 230, 160});
    AddLabel(panLists, "lab15412", 15412, {0, 188, 60, 16});
    AddLabel(panLists, "lab15412b", 15412, {250, 188, 60, 16});
    udFrom = AddYear(panLists, "udFrom", {64, 184, 80, 22});
    udUntil = AddYear(panLists, "udUntil", {314, 184, 80, 22});
    // Connected only now that both boxes exist, since each handler also sets a bound of the other
    // box.
    QObject::connect(udFrom, &QSpinBox::valueChanged, this, [this] { FromYearChanged(); });
    QObject::connect(udUntil, &QSpinBox::valueChanged, this, [this] { UntilYearChanged(); });
    // itemClicked comes from a click and not from setCurrentRow, so selecting a row in code leaves
    // SelFrom and SelUntil alone.
    QObject::connect(lstFrom, &QListWidget::itemClicked, this, [this] {
        SelFrom = GetPeriodDate(0, -1);
        RepaintGrey();
    });
    QObject::connect(lstUntil, &QListWidget::itemClicked, this, [this] {
        SelUntil = GetPeriodDate(1, -1);
        RepaintGrey();
    });
}

void TwizReport::BuildYearSheet()
{
    tabPeriodYear = WizardPages->AddSheet(15401, StepYear);
    AddLabel(tabPeriodYear, "lab15400b", 15400, {16, 12, 497, 28});
    AddLabel(tabPeriodYear, "lab15419b", 15419, {16, 44, 200, 16}, true);
    AddLabel(tabPeriodYear, "lab15412c", 15412, {16, 70, 60, 16});
    udPZHYear = AddYear(tabPeriodYear, "txtReportYear", {130, 66, 80, 22});
    chkODH_Check = AddCheckBox(tabPeriodYear, "chkODH_Check", 0, {260, 66, 200, 20}, false);
    chkODH_Check->setText(QStringLiteral("ODH Check"));
    const char* labels[] = {"Adres WKO:", "Plaats WKO:", "Besluitnummer:", "ODH Excel bestand:"};
    // The three arrays run in parallel: one index gives the label, the member and the object name
    // of the same field. The last field is narrower, ending at 130 + 300 = 430, to leave room for
    // the browse button at 434.
    QLineEdit** edits[] = {&txtAdresWKO, &txtPlaatsWKO, &txtBesluitnummer, &txtODHExcelFilename};
    const char* names[] = {"txtAdresWKO", "txtPlaatsWKO", "txtBesluitnummer", "txtODHExcelFilename"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(tabPeriodYear, "", 0, {16, 100 + 28 * i, 110, 16})->setText(QString::fromUtf8(labels[i]));
        *edits[i] = AddEdit(tabPeriodYear, names[i], {130, 96 + 28 * i, i == 3 ? 300 : 330, 22});
    }
    // The file field shows a name only; the browse dialog is the only way to choose a file.
    txtODHExcelFilename->setReadOnly(true);
    cmdBrowseODHExcelFile = new QPushButton(QStringLiteral("..."), tabPeriodYear);
    cmdBrowseODHExcelFile->setObjectName(QStringLiteral("cmdBrowseODHExcelFile"));
    cmdBrowseODHExcelFile->setGeometry(434, 180, 26, 22);
    QObject::connect(cmdBrowseODHExcelFile, &QPushButton::clicked, this, [this] { BrowseOdhExcelFile(); });
    // txtTitle is created later, in BuildSettingsSheet, so the year must not change between this
    // connection and that call. AddYear has already set the range, and with it the first value,
    // before the handler is attached.
    QObject::connect(udPZHYear, &QSpinBox::valueChanged, this, [this](int year) {
        txtTitle->setText(QStringLiteral("Bron registratie ") + QString::number(year));
    });
}

void TwizReport::BuildSettingsSheet()
{
    tabSettings = WizardPages->AddSheet(15418, StepSettings);
    AddLabel(tabSettings, "lab15400c", 15400, {16, 12, 497, 28});
    AddLabel(tabSettings, "lab15419", 15419, {16, 44, 200, 16});
    AddLabel(tabSettings, "lab15420", 15420, {32, 70, 90, 16});
    AddLabel(tabSettings, "lab15421", 15421, {32, 98, 90, 16});
    txtTitle = AddEdit(tabSettings, "txtTitle", {130, 66, 330, 22});
    txtSubTitle = AddEdit(tabSettings, "txtSubTitle", {130, 94, 330, 22});
    AddLabel(tabSettings, "lab15422", 15422, {16, 130, 200, 16});
    chkLetterHead = AddCheckBox(tabSettings, "chkLetterHead", 15423, {32, 152, 300, 20}, false);
    chkPrintTotals = AddCheckBox(tabSettings, "chkPrintTotals", 15427, {32, 176, 300, 20}, false);
    // Captions of their own in both languages: the page's texts had none for these two.
    chkUseExcel = AddCheckBox(tabSettings, "chkUseExcel", UseExcelText, {32, 200, 300, 20}, false);
    chkSignalProblems = AddCheckBox(tabSettings, "chkSignalProblems", SignalProblemsText, {32, 224, 300, 20}, false);
    chkPrintTotals->setChecked(true);
    chkUseExcel->setChecked(true);
}

void TwizReport::BuildFinishedSheets()
{
    tabFinished = WizardPages->AddSheet(15413, StepRange);
    AddLabel(tabFinished, "lab15417", 15417, {16, 12, 497, 28});
    AddLabel(tabFinished, "lab15429", 15429, {16, 48, 200, 16});
    lstProgress = AddList(tabFinished, "lstProgress", {16, 68, 300, 80});
    tabError = WizardPages->AddSheet(0, StepError);
    tabError->Caption = QStringLiteral("*Fout");
    // The sheet is hidden from the normal path; RunReport shows it when a run fails.
    tabError->TabVisible = false;
    AddLabel(tabError, "labError", 0, {16, 12, 497, 28})->setText(QStringLiteral("*Er is een fout opgetreden"));
}

sys::LResult TwizReport::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == SetFormClientMessage) {
        Session = reinterpret_cast<TVuskClient*>(wParam);
        return 0;
    }
    if (message == wizard::AddPageMessage) {
        TakeNodeRecord(reinterpret_cast<TNodeRecord*>(lParam));
        return 0;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
        InitFromSettings();
        return 0;
    }
    if (message == wizard::CommandMessage) {
        switch (wParam) {
        case wizard::NextCode: NextStep(); return 0;
        case wizard::FinishCode:
            // NextStep replaces this answer when it runs the report, so a failed run tells the
            // host to stay. Its other steps leave the answer as it is set here.
            finishAnswer = wizard::FinishDone;
            NextStep();
            return finishAnswer;
        case wizard::CancelBusyCode:
            // Cancel counts only while data is awaited; otherwise it would overwrite the outcome
            // of a request that has already ended. The change of state also wakes RunReport.
            if (RunState == Busy)
                SetState(Cancelled);
            return 0;
        default: break;
        }
    }
    return TWizardPage::WndProc(message, wParam, lParam);
}

// ---- settings ----

QString TwizReport::Setting(const QString& name) const
{
    return NodeRecord ? NodeRecord->Properties.Values(name) : QString();
}

void TwizReport::SetSetting(const QString& name, const QString& value)
{
    if (!NodeRecord)
        return;
    // Changes a copy of the properties and hands it back as one text, so the change goes through
    // SetPropertiesText. Only the record held here changes: the callers send it to the server with
    // UpdateRecord, once for several settings.
    rtl::TStringList properties;
    properties.SetCommaText(NodeRecord->Properties.CommaText());
    properties.SetValue(name, value);
    NodeRecord->SetPropertiesText(properties.CommaText());
}

void TwizReport::TakeNodeRecord(TNodeRecord* record)
{
    NodeRecord = record;
    bool ok = false;
    const int kind = Setting(QStringLiteral("ReportID")).toInt(&ok);
    // A missing record, or a ReportID that is absent or no number, gives the energy report.
    ReportID = ok ? kind : EnergyReport;
    const bool wko = ReportID == WkoReport;
    tabPeriod->TabVisible = !wko;
    tabRange->TabVisible = !wko;
    tabPeriodYear->TabVisible = wko;
    // Only the WKO report has a workbook to choose; elsewhere the box would offer nothing.
    chkUseExcel->setEnabled(wko);
}

void TwizReport::InitFromSettings()
{
    SetHostCaption(CaptionTextID);
    txtSubTitle->setText(Setting(QStringLiteral("SubTitle")));
    if (ReportID == WkoReport) {
        WizardPages->SetActiveSheet(tabPeriodYear);
        ReportBounds(tabPeriodYear, tabSettings);
        txtAdresWKO->setText(Setting(QStringLiteral("AdresWKO")));
        txtPlaatsWKO->setText(Setting(QStringLiteral("PlaatsWKO")));
        txtBesluitnummer->setText(Setting(QStringLiteral("Besluitnummer")));
        ExcelFileName = Setting(QStringLiteral("ODHExcelFilename"));
        txtODHExcelFilename->setText(QFileInfo(ExcelFileName).fileName());
        OdhBlobID = Setting(QStringLiteral("ODHExcelBlobID")).toUInt();
    } else {
        ReportBounds(tabPeriod, tabSettings);
    }
    for (const char* name : {"lab15402", "lab15410", "lab15411", "lab15419", "lab15422", "lab15429"})
        if (auto* label = findChild<QLabel*>(QLatin1String(name))) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    // Emptied first, so that a second initialisation does not double the entries.
    lstProgress->clear();
    rtl::TStringList items;
    items.SetCommaText(CoreText(ProgressTextID));
    // The order of the entries matters: RequestStep ticks entry 0, and RunReport ticks 1 once the
    // data is in and 2 once the output is made.
    for (int i = 0; i < items.Count(); ++i) {
        auto* item = new QListWidgetItem(items.Strings(i), lstProgress);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The default is the last complete year.
    const int lastYear = YearOfDate(rtl::Date()) - 1;
    SetYears(lastYear, lastYear);
    udPZHYear->setValue(lastYear);
    // Set here as well, because the year box's handler does not run when the box already holds
    // this year.
    txtTitle->setText(QStringLiteral("Bron registratie ") + QString::number(lastYear));
    // These flags later decide whether the texts are saved, so filling in the stored values must
    // not count as an edit.
    for (QLineEdit* edit : {txtAdresWKO, txtPlaatsWKO, txtBesluitnummer, txtODHExcelFilename, txtSubTitle})
        edit->setModified(false);
}

// ---- Next and Finish ----

void TwizReport::NextStep()
{
    // Read before the switch, which changes the active sheet; LinkBack needs the sheet that was
    // left.
    const int old = WizardPages->ActivePageIndex();
    switch (ActiveStep()) {
    case StepNext:
        ActivateNextSheet();
        break;
    case StepPeriod:
        ApplyPeriodKind();
        WizardPages->SetActiveSheet(tabRange);
        break;
    case StepRange:
        if (Session)
            txtSubTitle->setText(Session->GetServerInfo().ServerTitle);
        // The cover names the period run, unless the user wrote a title of his own.
        if (!txtTitle->isModified())
            txtTitle->setText(QStringLiteral("Bron registratie ") +
                              report::PeriodTitleText(PeriodKind, GetPeriodDate(0, -1), GetPeriodDate(1, -1)));
        FetchData();
        WizardPages->SetActiveSheet(tabSettings);
        break;
    case StepSettings:
        // The subtitle goes to the server with the node record, so the next run finds it.
        if (txtSubTitle->isModified()) {
            SetSetting(QStringLiteral("SubTitle"), txtSubTitle->text());
            txtSubTitle->setModified(false);
            if (Session && Session->Tables && Session->Tables->Nodes && NodeRecord)
                Session->Tables->Nodes->UpdateRecord(NodeRecord);
        }
        WizardPages->SetActiveSheet(tabFinished);
        // repaint draws at once instead of waiting for the event loop, so the finished sheet shows
        // before the run takes over this thread.
        repaint();
        finishAnswer = RunReport();
        break;
    case StepYear:
        LeaveYearSheet();
        break;
    default:
        break;
    }
    LinkBack(old);
}

void TwizReport::LeaveYearSheet()
{
    const bool modified = txtAdresWKO->isModified() || txtPlaatsWKO->isModified() ||
                          txtBesluitnummer->isModified() || txtODHExcelFilename->isModified();
    // One changed field saves all four, in a single update of the record.
    if (modified) {
        SetSetting(QStringLiteral("AdresWKO"), txtAdresWKO->text());
        SetSetting(QStringLiteral("PlaatsWKO"), txtPlaatsWKO->text());
        SetSetting(QStringLiteral("Besluitnummer"), txtBesluitnummer->text());
        // The whole path is stored, while the field on the sheet shows only the file name.
        SetSetting(QStringLiteral("ODHExcelFilename"), ExcelFileName);
        // Only a file this user picked here is read and sent; a stored name is never read.
        if (odhFilePicked)
            StoreOdhBlob();
        // Follows StoreOdhBlob, which puts the blob's number in the same record, so this one
        // update carries both.
        if (Session && Session->Tables && Session->Tables->Nodes && NodeRecord)
            Session->Tables->Nodes->UpdateRecord(NodeRecord);
        for (QLineEdit* edit : {txtAdresWKO, txtPlaatsWKO, txtBesluitnummer, txtODHExcelFilename})
            edit->setModified(false);
    }
    FetchData();
    QString description;
    // Without a registered .xlsx type the box goes off, and MakeOutput then prints the report
    // instead of writing a workbook.
    chkUseExcel->setEnabled(GetRegisteredFileType(QStringLiteral(".xlsx"), description));
    WizardPages->SetActiveSheet(tabFinished);
}

void TwizReport::StoreOdhBlob()
{
    // Cleared before anything else, so each pick leads to one attempt at most.
    odhFilePicked = false;
    if (!Session || !QFileInfo::exists(ExcelFileName))
        return;
    TExRemoteBlobObject blob(Session);
    blob.SetBlobID(0, OdhBlobID);
    blob.LoadFromFile(ExcelFileName);
    // The number is taken back after loading and kept in the settings, so the next upload passes
    // the same one in again.
    OdhBlobID = blob.BlobID;
    SetSetting(QStringLiteral("ODHExcelBlobID"), QString::number(OdhBlobID));
}

void TwizReport::BrowseOdhExcelFile()
{
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    if (!dialog)
        return;
    sys::OpenFileRequest request;
    const char* extensions[] = {"xlsx", "xlsm", "xls"};
    for (const char* extension : extensions) {
        QString description;
        const QString ext = QLatin1String(extension);
        if (!GetRegisteredFileType(QLatin1Char('.') + ext, description))
            continue;
        // Each known type adds a description and its pattern, such as "Workbook (*.xlsx)|*.xlsx",
        // and a bar joins the pairs. Types that are not registered are left out.
        AppendWithSeparator(request.Filter, QLatin1Char('|'),
                            description + QStringLiteral(" (*.") + ext + QStringLiteral(")|*.") + ext);
    }
    QString chosen;
    if (!dialog->Execute(request, chosen))
        return;
    ExcelFileName = chosen;
    odhFilePicked = true;
    txtODHExcelFilename->setText(QFileInfo(chosen).fileName());
    // setText clears the modified flag, so it is set by hand. Otherwise LeaveYearSheet would see
    // no change and would neither store the name nor send the file.
    txtODHExcelFilename->setModified(true);
}

// ---- periods ----

TPeriodKind TwizReport::CheckedKind() const
{
    if (chkDay->isChecked())
        return PeriodDay;
    if (chkWeek->isChecked())
        return PeriodWeek;
    if (chkMonth->isChecked())
        return PeriodMonth;
    if (chkQuarter->isChecked())
        return PeriodQuarter;
    return PeriodYear;
}

void TwizReport::SetYears(int from, int until)
{
    // While this is set, the handlers of the year boxes still move each other's bounds but leave
    // the lists and the chosen dates alone.
    settingYears = true;
    // Each step keeps from <= until.
    if (from > udUntil->value()) {
        udUntil->setValue(until);
        udFrom->setValue(from);
    } else {
        udFrom->setValue(from);
        udUntil->setValue(until);
    }
    // Repeated here because the handlers that set these bounds do not run for a box whose value
    // stays the same.
    udFrom->setMaximum(udUntil->value());
    udUntil->setMinimum(udFrom->value());
    settingYears = false;
}

void TwizReport::ApplyPeriodKind()
{
    const TPeriodKind kind = CheckedKind();
    settingYears = true;
    // A SelFrom of 0 means that no period has been chosen yet, so the default for this kind is
    // taken. On a later visit the chosen dates stay, also when the kind has changed.
    if (SelFrom == 0) {
        const TPeriod p = DefaultPeriod(kind, rtl::Date());
        SelFrom = p.From;
        SelUntil = p.Until;
        settingYears = false;
        SetYears(YearOfDate(SelFrom), YearOfDate(SelUntil));
    }
    // SetYears ends with the flag off, so it goes on again for the lists.
    settingYears = true;
    // Has to precede the FillList calls, which choose their entries by PeriodKind.
    PeriodKind = kind;
    if (kind != PeriodYear) {
        FillList(lstFrom, udFrom->value());
        FillList(lstUntil, udUntil->value());
        panLists->raise();
    }
    settingYears = false;
    SelectStoredPeriod();
}

void TwizReport::FillList(QListWidget* list, int year)
{
    // Clearing also drops the current row, so callers that want to keep a row select it again
    // afterwards.
    list->clear();
    switch (PeriodKind) {
    case PeriodDay: list->addItems(DayEntries(year)); break;
    case PeriodWeek: list->addItems(WeekEntries(year)); break;
    case PeriodMonth: list->addItems(MonthEntries()); break;
    case PeriodQuarter: {
        rtl::TStringList quarters;
        quarters.SetCommaText(CoreText(QuartersTextID));
        for (int i = 0; i < quarters.Count(); ++i)
            list->addItem(quarters.Strings(i));
        break;
    }
    case PeriodYear: break;
    }
    RepaintGrey();
}

std::int32_t TwizReport::IndexInList(rtl::TDateTime date, int year) const
{
    switch (PeriodKind) {
    case PeriodDay: return DayIndex(year, date);
    case PeriodWeek: return WeekIndex(year, date);
    case PeriodMonth: return MonthOf(date) - 1;
    // August gives (8 - 1) / 3 = 2, the third entry. Months and quarters need no year, which is
    // why SelectStoredPeriod can pass 0 for a quarter.
    case PeriodQuarter: return (MonthOf(date) - 1) / 3;
    case PeriodYear: return -1;
    }
    return -1;
}

void TwizReport::SelectStoredPeriod()
{
    if (PeriodKind == PeriodQuarter) {
        lstFrom->setCurrentRow(IndexInList(SelFrom, 0));
        lstUntil->setCurrentRow(IndexInList(SelUntil, 0));
        RepaintGrey();
        return;
    }
    // A week belongs to the list of the year of its Sunday (from) or Monday (until).
    const int fromYear = YearOfDate(PeriodKind == PeriodWeek ? StartOfWeek(SelFrom) + 6 : SelFrom);
    // A week from 30 December to 5 January thus counts for the new year as a start and for the old
    // year as an end.
    const int untilYear = YearOfDate(PeriodKind == PeriodWeek ? StartOfWeek(SelUntil) : SelUntil);
    // The dates are set aside while the lists and boxes change and put back at the end, so that
    // showing the period does not alter it.
    const rtl::TDateTime from = SelFrom;
    const rtl::TDateTime until = SelUntil;
    settingYears = true;
    if (PeriodKind != PeriodYear) {
        FillList(lstFrom, fromYear);
        FillList(lstUntil, untilYear);
        lstFrom->setCurrentRow(IndexInList(from, fromYear));
        lstUntil->setCurrentRow(IndexInList(until, untilYear));
    }
    settingYears = false;
    SetYears(fromYear, untilYear);
    SelFrom = from;
    SelUntil = until;
    RepaintGrey();
}

void TwizReport::FromYearChanged()
{
    // Done even while settingYears is on, because SetYears relies on the bounds following each
    // value.
    udUntil->setMinimum(udFrom->value());
    if (settingYears)
        return;
    // Only the day and week lists differ from year to year; the month and quarter entries stay as
    // they are.
    if (PeriodKind == PeriodDay || PeriodKind == PeriodWeek) {
        const int row = lstFrom->currentRow();
        FillList(lstFrom, udFrom->value());
        if (row >= 0)
            lstFrom->setCurrentRow(std::min(row, lstFrom->count() - 1));
    }
    SelFrom = GetPeriodDate(0, -1);
    RepaintGrey();
}

// Mirrors FromYearChanged for the end of the period: it moves the upper bound of the first year
// and refills only the second list.
void TwizReport::UntilYearChanged()
{
    udFrom->setMaximum(udUntil->value());
    if (settingYears)
        return;
    if (PeriodKind == PeriodDay || PeriodKind == PeriodWeek) {
        const int row = lstUntil->currentRow();
        FillList(lstUntil, udUntil->value());
        if (row >= 0)
            lstUntil->setCurrentRow(std::min(row, lstUntil->count() - 1));
    }
    SelUntil = GetPeriodDate(1, -1);
    RepaintGrey();
}

// Greys the entries that would turn the period around: starts after SelUntil and ends before
// SelFrom. It only colours them, so they can still be chosen. A SelUntil of 0 means that there is
// no end yet, and then no start is greyed.
void TwizReport::RepaintGrey()
{
    const QColor normal = palette().color(QPalette::Text);
    for (int i = 0; i < lstFrom->count(); ++i)
        lstFrom->item(i)->setForeground(GetPeriodDate(0, i) > SelUntil && SelUntil != 0 ? GreyEntry : normal);
    for (int i = 0; i < lstUntil->count(); ++i)
        lstUntil->item(i)->setForeground(GetPeriodDate(1, i) < SelFrom ? GreyEntry : normal);
}

// Gives the start date for which = 0 and the end date for which = 1. An index that is not in the
// list, usually -1, stands for the current row.
rtl::TDateTime TwizReport::GetPeriodDate(int which, std::int32_t index) const
{
    // The WKO report covers the whole year from its own sheet and does not look at the lists.
    if (ReportID == WkoReport)
        return EntryDate(PeriodYear, udPZHYear->value(), 0, which == 1);
    const QListWidget* list = which == 0 ? lstFrom : lstUntil;
    const int year = (which == 0 ? udFrom : udUntil)->value();
    if (index < 0 || index >= list->count()) {
        if (list->currentRow() >= 0)
            index = list->currentRow();
        else
            index = std::clamp(index, 0, std::max(0, list->count() - 1));
    }
    return EntryDate(PeriodKind, year, index, which == 1);
}

// ---- the run ----

bool TwizReport::OdhCheckOn() const
{
    return chkODH_Check->isEnabled() && chkODH_Check->isChecked();
}

// State changes that must wake the run have to go through here and not straight to RunState. The
// callback is set only for a run that has to wait.
void TwizReport::SetState(std::int32_t state)
{
    RunState = state;
    if (stateChanged)
        stateChanged();
}

void TwizReport::Status(const QString& text) const
{
    // The host copies the text before the message returns.
    const QByteArray utf8 = text.toUtf8();
    SendToHost(wizard::InfoTextMessage, reinterpret_cast<sys::WParam>(utf8.constData()), 1);
}

void TwizReport::CheckProgress(int item, bool checked)
{
    if (QListWidgetItem* entry = lstProgress->item(item))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TwizReport::CollectRows()
{
    if (!Session || !Session->ParametersClient) {
        // Without a session the rows of an earlier report must not stay in use.
        Selection.Clear();
        return;
    }
    CollectReportRows(ReportID, *Session->ParametersClient, Session->GetServerInfo().ServerVersion, Selection);
    if (ReportID == GreenLabelRegistration)
        txtTitle->setText(QStringLiteral("Groenlabel ") + QString::number(YearOfDate(PeriodStart)));
}

void TwizReport::FetchData()
{
    const rtl::TDateTime from = GetPeriodDate(0, -1);
    const rtl::TDateTime until = GetPeriodDate(1, -1);
    // For the period last asked for nothing is requested again, and what that request left in Grid
    // and RunState stands.
    if (from == PeriodStart && until == PeriodEnd)
        return;
    for (int i = 0; i < lstProgress->count(); ++i)
        CheckProgress(i, false);
    // Set before the rows are collected, as CollectRows takes the year in the green label title
    // from PeriodStart.
    PeriodStart = from;
    PeriodEnd = until;
    // Has to come before the request, which sets its own outcome; set afterwards, Busy would hide
    // that outcome and RunReport would wait for nothing.
    SetState(Busy);
    // With the ODH check on, the processor goes first and OdhCheckDone sends the log request
    // later. The method then returns while the state is still Busy.
    if (ReportID == WkoReport && OdhCheckOn()) {
        if (!Session || !Session->ParametersClient)
            return;
        if (!OdhProcessor)
            OdhProcessor = std::make_unique<bkv::OdhGraphDataProcessor>(Session->GetLoggingClient(), 0, true, 3,
                                                                        Session->ParametersClient.get());
        // Empty lists keep WriteOdhWorkbook from using the figures of an earlier year.
        OdhDays.clear();
        OdhMonths.clear();
        OdhQuarters.clear();
        OdhProcessor->Start(1, static_cast<std::uint16_t>(udPZHYear->value()),
                            bkv::OdhCompletion(this, &TwizReport::OdhCheckDone));
        return;
    }
    if (ReportID == PhytotronExport)
        CollectInfo508();
    CollectRows();
    RequestStep();
}

void TwizReport::RequestStep()
{
    CheckProgress(0, true);
    Status(CoreText(RequestingTextID));
    // The WKO report asks for days, because AggregateWkoMonths below makes its months out of them.
    const std::uint32_t interval = ReportID == WkoReport ? LogDay : IntervalOfKind(PeriodKind);
    TScadaClientLogging* logging = Session ? Session->GetLoggingClient() : nullptr;
    TLogDataGrid result;
    const std::int32_t code = logging ? logging->QueryPeriodTable(interval, Selection.Items(), result, PeriodStart,
                                                                  PeriodEnd)
                                      : EC_NOTSUPPORTED;
    if (code != 0) {
        SetState(RequestFailed);
        Status(QStringLiteral("*Gegevens opvragen mislukt"));
        return;
    }
    Grid = ReportID == WkoReport ? AggregateWkoMonths(result, Selection, PeriodStart, PeriodEnd) : std::move(result);
    // Grid is complete before the state changes, since this change can end the wait in RunReport
    // and start the output.
    SetState(DataReady);
    Status(CoreText(ReceivedTextID));
}

void TwizReport::OdhCheckDone(bkv::OdhGraphDataProcessor* processor, bkv::OdhResultBlock* result)
{
    // Swapping takes over the results without copying them and leaves the processor with the
    // page's old ones.
    std::swap(OdhResult, *result);
    std::swap(OdhDays, processor->Days);
    std::swap(OdhMonths, processor->Months);
    std::swap(OdhQuarters, processor->Quarters);
    std::swap(OdhYear, processor->YearTotal);
    // A run cancelled meanwhile still gets its data, so Finish can be pressed again.
    if (OdhResult.RequestID == 0) {
        SetState(RequestFailed);
        Status(QStringLiteral("*Gegevens opvragen mislukt"));
        return;
    }
    // The log request that FetchData put off is made now, and it moves RunState on from Busy.
    CollectRows();
    RequestStep();
}

// Waits for the data if necessary, makes the output and tells the host whether the wizard may
// close. Failures end on the error sheet with FinishStay.
sys::LResult TwizReport::RunReport()
{
    SendToHost(wizard::CommandMessage, wizard::BusyCode, 1);
    // Its destructor runs on every way out of this method, also after an exception. It removes the
    // callback, sets the state to Idle, stops the timer and takes back the busy mark given to the
    // host above.
    struct TRunEnd {
        TwizReport* page;
        ~TRunEnd()
        {
            page->stateChanged = nullptr;
            page->RunState = Idle;
            page->runTimer->stop();
            page->SendToHost(wizard::CommandMessage, wizard::BusyCode, 0);
        }
    } end{this};
    // If the request ended while the user was still on an earlier sheet, there is nothing to wait
    // for.
    if (RunState == Busy) {
        // Woken by the state word or the run's time-out; no polling.
        QEventLoop wait;
        stateChanged = [&wait, this] {
            if (RunState != Busy)
                wait.quit();
        };
        runTimer->start(RunTimeoutMs());
        // This loop keeps handling events, so Cancel, the timer and the ODH completion can still
        // reach the page while the method waits.
        wait.exec();
    }
    // A cancelled, timed-out or failed request ends here, and so does a run for which no data was
    // requested.
    if (RunState != DataReady) {
        WizardPages->SetActiveSheet(tabError);
        return wizard::FinishStay;
    }
    CheckProgress(1, true);
    // The time-out covers the wait for data only; printing or writing workbooks may take longer.
    runTimer->stop();
    try {
        MakeOutput();
    } catch (const std::exception& error) {
        // A workbook or print job that failed is told on the error sheet, which stays.
        Status(QString::fromUtf8(error.what()));
        WizardPages->SetActiveSheet(tabError);
        return wizard::FinishStay;
    }
    CheckProgress(2, true);
    return wizard::FinishDone;
}

void TwizReport::MakeOutput()
{
    if (ReportID != WkoReport) {
        PrintReport();
        return;
    }
    // A box that is switched off can still be ticked, so both are tested.
    if (!chkUseExcel->isEnabled() || !chkUseExcel->isChecked()) {
        PrintWkoReport();
        return;
    }
    // Has to come first: it sets ExcelFileName, from which the three ODH workbooks take their
    // names, and leaves it empty when the user cancels.
    WriteWkoWorkbook();
    if (OdhCheckOn())
        for (int n = 1; n <= 3; ++n)
            WriteOdhWorkbook(n);
}
