/*
 * Runs a wizard page that either exports picked parameters over a period or makes and edits a
 * stored export definition. The host drives it through WndProc, whose messages set the client,
 * open a definition, step on, finish, store or leave. SelectedEntries holds the picked parameters,
 * IntervalMinutes the parsed interval, and storedState a snapshot that DefinitionState is compared
 * with to find unsaved changes. Code that loads stored data has to retake that snapshot, or the
 * page would ask to save what the user did not touch.
 */
#include "reports/wizards/WizardNewExportForm.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/ExpDefsList.h"
#include "client/NodesList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/GridVariants.h"
#include "foundation/GlobalDataList.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/IdleEngine.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr std::int32_t WizardCaptionTextID = 4050;
constexpr std::int32_t ParametersStepTextID = 4051;
constexpr std::int32_t ScopeStepTextID = 4052;
constexpr std::int32_t NameStepTextID = 15302;
constexpr std::int32_t FinishStepTextID = 15303;
constexpr std::int32_t SelectTextID = 4057;
constexpr std::int32_t SelectMoreTextID = 4083;
// In the order of the enum below, whose values index `messageTexts`.
constexpr std::int32_t MessageTextIDs[] = {4058, 4059, 4060, 4064, 4065};
enum { DatesReversed, EndInFuture, IntervalNotNumeric, NothingSelected, ExportFailed };
constexpr std::int32_t DurationListTextID = 4076;
constexpr std::int32_t IntervalListTextID = 4080;
constexpr std::int32_t NamePlaceholderTextID = 4077;
constexpr std::int32_t SavedTextID = 165;
constexpr std::int32_t NotSavedTextID = 98251;
constexpr std::int16_t ConfirmCaptionTextID = 10113;
constexpr std::int32_t StoreChangesTextID = 4084;
constexpr std::int32_t DroppedOnLockTextID = 98252;
constexpr std::uint16_t ExportDefinitionKind = 14;
constexpr std::uint32_t ExportDefinitionsHost = 105;
// Both unit values are minutes: 1440 make a day and, on the next line, 60 make an hour.
constexpr std::int32_t DaysPerUnit = 1440;
constexpr std::int32_t HoursPerUnit = 60;
const QString LineBreak = QStringLiteral("\n\r");
const QColor PlaceholderColour(0xC0, 0xC0, 0xC0);

// A comma text of double-quoted strings: "a", "b",... A trailing comma adds an empty string.
QStringList SplitQuoted(const QString& text)
{
    QStringList strings;
    QString current;
    bool quoted = false;
    // Tells an empty text, which gives no strings, from one that held a quote or a comma: a lone
    // pair of quotes gives one empty string.
    bool any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            // Quotes only switch the state and are not kept; a comma between them belongs to the
            // string.
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(',') && !quoted) {
            strings << current.trimmed();
            current.clear();
            any = true;
        } else {
            current += c;
        }
    }
    if (any || !current.trimmed().isEmpty())
        strings << current.trimmed();
    return strings;
}

// The strings come in pairs of caption and number, so "Hours","60" adds Hours with the data 60. A
// last string without a partner is left out, and a second string that is no number gives -1.
void FillPairs(QComboBox* box, const QString& text)
{
    const QStringList strings = SplitQuoted(text);
    for (int i = 0; i + 1 < strings.size(); i += 2) {
        bool ok = false;
        const int number = strings[i + 1].toInt(&ok);
        box->addItem(strings[i], ok ? number : -1);
    }
}

// A missing property reads as an empty text, which is no number and so gives the fallback too.
std::int32_t NumberProperty(const TNodeRecord* node, const QString& name, std::int32_t fallback)
{
    bool ok = false;
    const std::int32_t value = node->Properties.Values(name).toInt(&ok);
    return ok ? value : fallback;
}

// By its style sheet: a style that polishes the box again restores the palette it first saw.
void SetTextColourByStyle(QLineEdit* box, const QColor& colour)
{
    box->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(colour.name()));
    box->ensurePolished();
}

// Takes the length of the month from the calendar: 10 April gives 30 April, and February follows
// the leap year.
QDate MonthEnd(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

QDate MonthStart(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

const QString TwizNewExportForm::PresetsInstallationValue = QStringLiteral("ExportPresetsInstallation");

// The order matters: the sheets come before their controls, the controls before the translation,
// and the texts before whatever shows or compares them.
TwizNewExportForm::TwizNewExportForm(QObject* owner) : TWizardPage(owner)
{
    setObjectName(QStringLiteral("wizNewExportForm"));
    resize(578, 289);
    Picker = new TWizardPicker(this, [this] { FillGroupCombo(); });
    bool flag = false;
    if (GetGlobalBool(QStringLiteral("ShowAllComponents"), flag))
        ShowAllComponents = flag;
    Picker->ShowAllComponents = ShowAllComponents;
    HintsOn = CurrentUserSettings.ShowHints;
    tabGraphs = WizardPages->AddSheet(ParametersStepTextID, ParametersStep);
    tabExpName = WizardPages->AddSheet(ScopeStepTextID, ScopeStep);
    tabFinish = WizardPages->AddSheet(FinishStepTextID, FinishStep);
    // Hidden for an export, which ends on the scope sheet; OpenDefinition shows it for a new
    // definition.
    tabFinish->TabVisible = false;
    ownSheet = tabGraphs;
    BuildParameterStep();
    BuildScopeStep();
    BuildFinishStep();
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    // Joined from two texts, so it is set after the translation pass.
    lab4057->setText(CoreText(SelectTextID) + CoreText(SelectMoreTextID));
    // Loaded before FillChoiceCombos: the first unit added there changes the index of cboInterval
    // and so runs ValidateFilter, which reads these texts.
    for (int i = 0; i < 5; ++i)
        messageTexts[i] = CoreText(MessageTextIDs[i]);
    // Has to be set before the box shows it, since txtExpNameChange compares the box with it to
    // tell whether there is a name.
    namePlaceholder = CoreText(NamePlaceholderTextID);
    ShowNamePlaceholder();
    panExportDef->hide();
    FillChoiceCombos();
    BuildGrid();
    WizardPages->SetActivePageIndex(0);
    ui::AddIdleActionClient(this, [this] { UpdateActions(); });
}

TwizNewExportForm::~TwizNewExportForm()
{
    // The idle action holds `this`, so it is removed before anything it could use is torn down.
    ui::RemoveIdleActionClient(this);
    // Keeps the row list from calling RowsChanged on a page that is being destroyed.
    if (DefinitionRows)
        DefinitionRows->UnregisterOwner(this);
    // The grid lets go of its row list before the entries are freed below.
    if (Grid)
        Grid->SetRowList(nullptr);
    ClearSelectedEntries();
    // The grid is the page's and goes before the page control: its window goes first, unless it
    // went already with a host's page control.
    delete ownGridHost.data();
}

// Gives null for an index outside the list, so callers can ask without checking the count first.
TExpParEntry* TwizNewExportForm::Entry(int index) const
{
    return index < 0 || index >= EntryCount() ? nullptr
                                              : static_cast<TExpParEntry*>(SelectedEntries[static_cast<std::size_t>(index)]);
}

void TwizNewExportForm::ClearSelectedEntries()
{
    // The list holds untyped pointers that the page owns. The cast is needed for the entry's
    // destructor to run.
    for (void* entry : SelectedEntries)
        delete static_cast<TExpParEntry*>(entry);
    SelectedEntries.clear();
}

// ---- the steps' controls ----

void TwizNewExportForm::BuildScopeStep()
{
    panRequestData = new QWidget(tabExpName);
    panRequestData->setObjectName(QStringLiteral("panRequestData"));
    panRequestData->setGeometry(8, 8, 290, 250);
    AddLabel(panRequestData, "lab4054", 4054, {8, 12, 80, 16});
    dateFrom = new QDateEdit(panRequestData);
    dateFrom->setObjectName(QStringLiteral("dateFrom"));
    dateFrom->setGeometry(96, 8, 120, 22);
    AddLabel(panRequestData, "lab4055", 4055, {8, 42, 80, 16});
    dateTo = new QDateEdit(panRequestData);
    dateTo->setObjectName(QStringLiteral("dateTo"));
    dateTo->setGeometry(96, 38, 120, 22);
    for (QDateEdit* picker : {dateFrom, dateTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        picker->installEventFilter(this);
        // Reacts to dates set by code as well as by the user, so loading a period also validates
        // it and may move the duration choice.
        connect(picker, &QDateEdit::dateChanged, this, [this] { dateToChange(); });
    }
    AddLabel(panRequestData, "lab4056", 4056, {8, 72, 80, 16});
    txtInterval = AddEdit(panRequestData, "txtInterval", {96, 68, 50, 22});
    txtInterval->installEventFilter(this);
    // Fires for texts set by code too, so IntervalMinutes follows whatever the box shows.
    connect(txtInterval, &QLineEdit::textChanged, this, [this] { ValidateFilter(); });
    cboInterval = new QComboBox(panRequestData);
    cboInterval->setObjectName(QStringLiteral("cboInterval"));
    cboInterval->setGeometry(152, 68, 90, 22);
    cboInterval->installEventFilter(this);
    connect(cboInterval, &QComboBox::currentIndexChanged, this, [this] { cboIntervalChange(); });
    labMessageTab2 = AddLabel(panRequestData, "labMessageTab2", 0, {8, 100, 280, 90});
    QPalette red = labMessageTab2->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    labMessageTab2->setPalette(red);
    labMsgDuration = AddLabel(panRequestData, "labMsgDuration", 0, {8, 196, 280, 40});

    panExportDef = new QWidget(tabExpName);
    panExportDef->setObjectName(QStringLiteral("panExportDef"));
    panExportDef->setGeometry(306, 8, 264, 160);
    AddLabel(panExportDef, "lab4078", 4078, {8, 8, 250, 16}, true);
    AddLabel(panExportDef, "lab14001", 14001, {8, 38, 80, 16});
    txtExpName = AddEdit(panExportDef, "txtExpName", {96, 34, 160, 22});
    txtExpName->installEventFilter(this);
    connect(txtExpName, &QLineEdit::textChanged, this, [this] { txtExpNameChange(); });
    // Unlike textChanged, this signal comes only from the user's editing. A name set by code
    // leaves `nameTyped` alone, which TakeStoredName relies on.
    connect(txtExpName, &QLineEdit::textEdited, this, [this] { nameTyped = true; });
    labExpDuration = AddLabel(panExportDef, "labExpDuration", 1153, {8, 68, 80, 16});
    cboExpDuration = new QComboBox(panExportDef);
    cboExpDuration->setObjectName(QStringLiteral("cboExpDuration"));
    cboExpDuration->setGeometry(96, 64, 160, 22);
    cboExpDuration->installEventFilter(this);
    btnExpSave = new QPushButton(panExportDef);
    btnExpSave->setObjectName(QStringLiteral("btnExpSave"));
    btnExpSave->setProperty("Tag", 4079);
    btnExpSave->setGeometry(96, 100, 160, 25);
    btnExpSave->hide();
    connect(btnExpSave, &QPushButton::clicked, this, [this] { btnExpSaveClick(); });
}

void TwizNewExportForm::BuildFinishStep()
{
    AddLabel(tabFinish, "lab14008", 14008, {16, 16, 500, 40});
    chkAutoOpen = AddCheckBox(tabFinish, "chkAutoOpen", 14009, {16, 64, 400, 20}, false);
    chkAutoOpen->setChecked(true);
}

void TwizNewExportForm::FillChoiceCombos()
{
    cboExpDuration->clear();
    FillPairs(cboExpDuration, CoreText(DurationListTextID));
    if (cboExpDuration->count() > 0)
        cboExpDuration->setCurrentIndex(0);
    // Also brings the time units back after GoNext has put the single #Points unit into this box.
    cboInterval->clear();
    FillPairs(cboInterval, CoreText(IntervalListTextID));
    if (cboInterval->count() > 0)
        cboInterval->setCurrentIndex(0);
}

// ---- messages ----

sys::LResult TwizNewExportForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == SetFormClientMessage) {
        SetClient(reinterpret_cast<TVuskClient*>(wParam));
        return 0;
    }
    // The mode comes in wParam (1 for a new definition) and the node to open, which may be null,
    // in lParam.
    if (message == wizard::AddPageMessage) {
        OpenDefinition(wParam, reinterpret_cast<TNodeRecord*>(lParam));
        return 0;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
        AttachToHost();
        return 0;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::LeaveCode) {
        // Nobody can answer a question here, so the page only reports the changes it drops and
        // lets the host go on.
        if (lParam == wizard::LeaveUnasked) {
            TellDroppedChanges();
            return 0;
        }
        return MayLeave() ? 0 : wizard::LeaveStay;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::StoreRecordCode) {
        // A refused definition is reported by the save; the node stays with what it holds.
        SaveDefinition(reinterpret_cast<TNodeRecord*>(lParam));
        return 1;
    }
    if (message == wizard::CommandMessage && wParam == wizard::NextCode) {
        GoNext();
        return 0;
    }
    if (message == wizard::CommandMessage && wParam == wizard::FinishCode) {
        // Nothing is stored at this point for a new definition: its node arrives with the
        // StoreRecordCode request, which runs SaveDefinition.
        if (NewDefinitionMode)
            return wizard::FinishDone;
        // Validation rewrites the message label, so the text about the failed export is added
        // after it.
        if (!ValidateFilter()) {
            labMessageTab2->setText(labMessageTab2->text() + LineBreak + LineBreak + messageTexts[ExportFailed]);
            return wizard::FinishStay;
        }
        // Asked before the export starts: a cancelled question or a refused save keeps the user on
        // the page with nothing exported.
        if (!MayLeave())
            return wizard::FinishStay;
        StartExport();
        return wizard::FinishDone;
    }
    return TWizardPage::WndProc(message, wParam, lParam);
}

// Watches the focus of the scope controls to switch hints and the name placeholder. It returns
// false on every path, so the controls still handle their events themselves.
bool TwizNewExportForm::ScopeEventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtExpName)
            txtExpNameEnter();
        else if (watched == txtInterval || watched == dateFrom || watched == dateTo || watched == cboInterval ||
                 watched == cboExpDuration)
            txtIntervalEnter();
    } else if (event->type() == QEvent::FocusOut && watched == txtExpName) {
        txtExpNameExit();
    }
    return false;
}

void TwizNewExportForm::AttachToHost()
{
    // Depends on NewDefinitionMode, so a page for a new definition needs its add-page message
    // before this request; otherwise the bounds would end at the scope sheet.
    ReportBounds(tabGraphs, NewDefinitionMode ? tabFinish : tabExpName);
    SetHostCaption(WizardCaptionTextID);
}

// ---- the definition ----

void TwizNewExportForm::OpenDefinition(sys::WParam mode, TNodeRecord* node)
{
    NewDefinitionMode = mode == 1;
    panRequestData->setVisible(!NewDefinitionMode);
    btnExpSave->setVisible(!NewDefinitionMode);
    // A new definition has no period or interval panel. The name panel moves to the left into its
    // place, and the finish sheet becomes reachable.
    if (NewDefinitionMode) {
        tabFinish->TabVisible = true;
        panExportDef->move(5, panExportDef->y());
        tabExpName->Caption = QString::number(NameStepTextID);
        return;
    }
    // Without a node the page serves a plain export: definitionNodeID is not set here, and the
    // name box keeps its placeholder.
    DefinitionNode = node;
    if (!node)
        return;
    // Kept beside the pointer because the node list may replace the record; later lookups go by
    // this id.
    definitionNodeID = node->ID;
    txtExpName->setText(node->Name);
    SetTextColourByStyle(txtExpName, WizardTypingColour());
    txtExpName->setEnabled(false);
    const std::int32_t id = NumberProperty(node, QStringLiteral("ExpDefID"), 0);
    // The snapshot for a node that has no stored rows yet, where the method ends below.
    storedState = DefinitionState();
    if (id < 1)
        return;
    // Both dates start at today because ShowLoadedPeriod leaves them alone for a period of one day
    // and for a length it does not know.
    const QDate today = Clock().date();
    dateFrom->setDate(today);
    dateTo->setDate(today);
    ShowLoadedInterval(NumberProperty(node, QStringLiteral("Int"), -1), NumberProperty(node, QStringLiteral("IntUnit"), -1));
    ShowLoadedPeriod(NumberProperty(node, QStringLiteral("Dur"), -1));
    // Taken before the rows come, which the list may deliver at once.
    storedState = DefinitionState();
    if (Session) {
        DefinitionRows = std::make_unique<TExpDefsList>(Session, static_cast<std::uint32_t>(id));
        // Registered before the list is opened, so that a delivery during Open reaches
        // RowsChanged.
        DefinitionRows->RegisterNotify(TListNotifyMethod(this, &TwizNewExportForm::RowsChanged));
        DefinitionRows->Open();
    }
    const bool editable = CanEditDefinition();
    txtExpName->setEnabled(editable);
    cboExpDuration->setEnabled(editable);
    // Set after the name, because setting the name ran txtExpNameChange, which shows the button
    // for any real name without asking for the right.
    btnExpSave->setVisible(editable);
}

// Writing needs a session, an opened node and the write right on that node; without one of them
// the page does not count as changed.
bool TwizNewExportForm::CanEditDefinition() const
{
    return Session && DefinitionNode && Session->HasNodeRight(DefinitionNode, TVuskClient::NodeWriteRight);
}

// The number shown times the unit chosen is always the stored total: the unit the user chose
// when it divides the total, else the largest that does.
void TwizNewExportForm::ShowLoadedInterval(std::int32_t minutes, std::int32_t unit)
{
    // Minutes are the unit when nothing larger fits. A total of 120 without a usable unit shows as
    // 2 hours, 90 stored with unit 60 as 90 minutes, and 2880 stored with unit 60 stays 48 hours.
    std::int32_t chosen = 1;
    if (minutes > 0 && unit > 0 && minutes % unit == 0 && cboInterval->findData(unit) >= 0)
        chosen = unit;
    else if (minutes > 0 && minutes % DaysPerUnit == 0)
        chosen = DaysPerUnit;
    else if (minutes > 0 && minutes % HoursPerUnit == 0)
        chosen = HoursPerUnit;
    SelectNumber(cboInterval, chosen);
    // A missing interval arrives as -1 and is shown as such, which ValidateFilter then refuses.
    txtInterval->setText(QString::number(minutes < 0 ? minutes : minutes / chosen));
}

void TwizNewExportForm::ShowLoadedPeriod(std::int32_t days)
{
    const QDate today = Clock().date();
    switch (days) {
    case 31: {
        // The whole calendar month before the current one: on 15 May the dates become 1 April and
        // 30 April.
        const QDate previous = today.addMonths(-1);
        SelectNumber(cboExpDuration, 31);
        dateFrom->setDate(MonthStart(previous));
        dateTo->setDate(MonthEnd(previous));
        break;
    }
    case 90: {
        SelectNumber(cboExpDuration, 90);
        const QDate from = MonthStart(today.addDays(-89));
        dateFrom->setDate(from);
        dateTo->setDate(MonthEnd(from.addDays(89)));
        break;
    }
    // The dates stay on today, where OpenDefinition has put them.
    case 1: SelectNumber(cboExpDuration, 1); break;
    case 7: {
        SelectNumber(cboExpDuration, 7);
        // Monday of last week, as dayOfWeek counts from 1 for Monday. On Wednesday the 15th this
        // is 1 - 3 - 7 = -9 days, Monday the 6th, and the period ends on Sunday the 12th.
        const QDate from = today.addDays(1 - today.dayOfWeek() - 7);
        dateFrom->setDate(from);
        dateTo->setDate(from.addDays(6));
        break;
    }
    default: break;
    }
}

// A number the box does not offer leaves its choice as it is.
void TwizNewExportForm::SelectNumber(QComboBox* box, std::int32_t number)
{
    if (const int index = box->findData(number); index >= 0)
        box->setCurrentIndex(index);
}

// `none` is the answer for a box without a choice, so callers need no check for an empty box.
std::int32_t TwizNewExportForm::SelectedNumber(const QComboBox* box, std::int32_t none) const
{
    return box->currentIndex() < 0 ? none : box->currentData().toInt();
}

// Rebuilds the picked entries from the definition's rows. The old entries are freed first, so
// pointers from Entry must not be kept across this call.
void TwizNewExportForm::RowsChanged(TNotificationList*)
{
    // Rows the server sends to an unchanged page are what it holds; changes the user made before
    // they came, or a save under way, keep the page changed until it is stored.
    const bool unchanged = DefinitionState() == storedState;
    ClearSelectedEntries();
    TScadaClientParameters* parameters = Session ? Session->ParametersClient.get() : nullptr;
    for (int i = 0; DefinitionRows && parameters && i < DefinitionRows->Count(); ++i) {
        const auto* row = static_cast<const TExpDefRecord*>(DefinitionRows->RecordAt(i));
        // A row makes no entry when its terminal is not allowed or, further down, when its group
        // or parameter cannot be found.
        if (!Session->Terminals || !Session->Terminals->IsTerminalAllowed(row->TerminalID))
            continue;
        TScadaGroupItem* group = parameters->FindGroup(row->TerminalID, row->ScadaGroupID);
        const TDefParameter* parameter =
            group && group->DefParameters ? group->DefParameters->FindByParID(row->ParID) : nullptr;
        if (!parameter)
            continue;
        auto* entry = new TExpParEntry;
        entry->ParDef = parameter;
        entry->Group = group;
        // Rows and entries use different flag sets; SaveDefinition converts back with
        // ExpFlagsToRowFlags.
        entry->Flags = RowFlagsToExpFlags(row->Options);
        SelectedEntries.push_back(entry);
    }
    SendToHost(wizard::CommandMessage, wizard::NextCode, 0);
    RefreshGrid();
    if (unchanged)
        storedState = DefinitionState();
}

// Moves on from the current step if its input allows it. An export has no step after the scope
// sheet, so Next does nothing there.
void TwizNewExportForm::GoNext()
{
    const int old = WizardPages->ActivePageIndex();
    switch (ActiveStep()) {
    case ParametersStep:
        if (SelectedEntries.empty()) {
            labMessageTab1->setText(messageTexts[NothingSelected]);
            break;
        }
        labMessageTab1->clear();
        ActivateNextSheet();
        // Zero means that the box holds no usable number yet. Setting the text runs
        // ValidateFilter, which fills IntervalMinutes at once.
        if (IntervalMinutes == 0) {
            txtInterval->setText(QStringLiteral("5"));
            dateFrom->setDate(Clock().date());
            dateTo->setDate(Clock().date());
        }
        // For a single entry with this flag the interval counts points instead of time. The unit's
        // data is 1, so IntervalMinutes becomes the plain number, 100 at first.
        if (EntryCount() == 1 && Entry(0)->Has(ckPtsAsIs)) {
            cboInterval->clear();
            cboInterval->addItem(QStringLiteral("#Points"), 1);
            cboInterval->setCurrentIndex(0);
            txtInterval->setText(QStringLiteral("100"));
        } else if (cboInterval->count() == 1) {
            // A box with one item is the sign of the #Points state. Once the picked entries no
            // longer call for it, the time units and the interval of 5 come back.
            FillChoiceCombos();
            txtInterval->setText(QStringLiteral("5"));
        }
        break;
    case ScopeStep:
        if (NewDefinitionMode) {
            // A refused name keeps the user on this step with the focus in the name box. Without a
            // session there is no check and the step goes on.
            if (Session && !Session->CheckFormName(txtExpName->text()))
                txtExpName->setFocus();
            else
                WizardPages->SetActiveSheet(tabFinish);
        }
        break;
    default: break;
    }
    // Reached on refused steps too, so the sheet left may still be the active one.
    LinkBack(old);
}

// Does more than check: it rewrites the message label and recomputes IntervalMinutes, which the
// save reads. It returns true only when there is nothing to report.
bool TwizNewExportForm::ValidateFilter()
{
    labMessageTab2->clear();
    QString message;
    if (dateFrom->date() > dateTo->date())
        message = messageTexts[DatesReversed] + LineBreak;
    // The end date is compared by its first moment, so today passes at any hour and tomorrow is
    // refused.
    if (QDateTime(dateTo->date(), QTime(0, 0)) > Clock())
        message += messageTexts[EndInFuture] + LineBreak;
    // A text that is no whole number is an interval below 1.
    bool ok = false;
    const std::int32_t number = txtInterval->text().trimmed().toInt(&ok);
    IntervalMinutes = ok ? number : 0;
    // The typed number times the minutes of the unit: 2 with the unit 60 gives 120.
    if (cboInterval->currentIndex() >= 0)
        IntervalMinutes *= cboInterval->currentData().toInt();
    // Also covers zero and negative numbers, not just text that is no number.
    if (IntervalMinutes < 1)
        message += messageTexts[IntervalNotNumeric];
    labMessageTab2->setText(message);
    return message.isEmpty();
}

void TwizNewExportForm::cboIntervalChange()
{
    // The stored interval always matches the unit shown.
    ValidateFilter();
}

void TwizNewExportForm::dateToChange()
{
    // The check includes the interval, so the duration choice stays as it is while either the
    // dates or the interval are refused.
    if (ValidateFilter())
        SetDurationFromDates();
}

void TwizNewExportForm::txtIntervalEnter()
{
    labMsgDuration->setText(CoreText(TakesTimeTextID));
}

void TwizNewExportForm::SetDurationFromDates()
{
    // Both end days count: from the 1st to the 7th is a difference of 6 and a period of 7 days.
    const qint64 days = dateFrom->date().daysTo(dateTo->date()) + 1;
    // Ranges are matched loosely because months differ: 28 to 32 days count as a month, and 89
    // (February to April) to 92 as three. Other lengths keep the present choice.
    if (days == 7)
        SelectNumber(cboExpDuration, 7);
    else if (days == 1)
        SelectNumber(cboExpDuration, 1);
    else if (days >= 28 && days <= 32)
        SelectNumber(cboExpDuration, 31);
    else if (days >= 89 && days <= 92)
        SelectNumber(cboExpDuration, 90);
}

void TwizNewExportForm::txtExpNameEnter()
{
    // Only the placeholder is cleared on entry; a real name stays for editing.
    if (txtExpName->text().compare(namePlaceholder, Qt::CaseInsensitive) != 0)
        return;
    txtExpName->clear();
    SetTextColourByStyle(txtExpName, WizardTypingColour());
}

// A definition opened the moment it is made can come before the node list holds the server's
// answer to its save, with the record still nameless: its name follows once the list has it,
// unless the user typed one. Saved empty, the name would be lost at the server.
void TwizNewExportForm::TakeStoredName()
{
    if (NewDefinitionMode || definitionNodeID == 0 || nameTyped || !Session || !Session->Tables ||
        !Session->Tables->Nodes)
        return;
    // An empty box and the placeholder both count as no name. Anything else is already a name and
    // is not replaced.
    const QString shown = txtExpName->text();
    if (!shown.isEmpty() && shown.compare(namePlaceholder, Qt::CaseInsensitive) != 0)
        return;
    const TNodeRecord* node = Session->Tables->Nodes->FindByID(definitionNodeID);
    if (!node || node->Name.isEmpty())
        return;
    // The stored name is no change of the user's.
    const bool unchanged = DefinitionState() == storedState;
    // Setting the text does not raise textEdited, so the name still counts as not typed.
    txtExpName->setText(node->Name);
    SetTextColourByStyle(txtExpName, WizardTypingColour());
    if (unchanged)
        storedState = DefinitionState();
}

// Counterpart of txtExpNameEnter: a box left empty gets its placeholder back, while a typed name
// stays.
void TwizNewExportForm::txtExpNameExit()
{
    if (txtExpName->text().isEmpty())
        ShowNamePlaceholder();
}

void TwizNewExportForm::ShowNamePlaceholder()
{
    // This also runs txtExpNameChange, which takes the placeholder for no name and hides the
    // duration and the save button.
    txtExpName->setText(namePlaceholder);
    txtExpName->setCursorPosition(0); // its start is what tells the user what to do
    SetTextColourByStyle(txtExpName, PlaceholderColour);
}

void TwizNewExportForm::txtExpNameChange()
{
    const QString text = txtExpName->text();
    const bool named = !text.isEmpty() && text.compare(namePlaceholder, Qt::CaseInsensitive) != 0;
    labExpDuration->setVisible(named);
    cboExpDuration->setVisible(named);
    // A new definition has no save button of its own, as it is stored on request through WndProc.
    btnExpSave->setVisible(named && !NewDefinitionMode);
}

// Stores the page under its opened node, or makes a node first when none was opened. The outcome
// is not returned; MayLeave reads it from DefinitionChanged.
void TwizNewExportForm::btnExpSaveClick()
{
    TNodesList* nodes = Session && Session->Tables ? Session->Tables->Nodes.get() : nullptr;
    if (!nodes)
        return;
    // The list may have replaced the node's record since it was loaded: it is found by its id.
    TNodeRecord* node = DefinitionNode ? nodes->FindByID(definitionNodeID) : nullptr;
    if (!DefinitionNode) {
        TListItemRef<TNodeRecord> made = nodes->AddNode(ExportDefinitionsHost, ExportDefinitionKind, txtExpName->text(), 0);
        // An id of 0 means that no node was made. Otherwise the record is fetched by its id from
        // the list, as for a node opened earlier.
        node = made.get() && made.get()->ID != 0 ? nodes->FindByID(made.get()->ID) : nullptr;
    }
    // Catches both a node that could not be made and an opened one that the list no longer holds.
    if (!node) {
        ReportRefusal();
        return;
    }
    SaveDefinition(node);
}

// Brings the rows in line with the picked entries, then writes the node's name and properties. The
// rows go first because the node has to store their ExpDefID. Each failure is reported here, so
// callers need not do it.
bool TwizNewExportForm::SaveDefinition(TNodeRecord* node)
{
    TNodesList* nodes = Session && Session->Tables ? Session->Tables->Nodes.get() : nullptr;
    if (!node || !nodes) {
        ReportRefusal();
        return false;
    }
    // The rows' posts wait for the server, and the Nodes list may take new content meanwhile:
    // the node is looked up again by its id before it is written.
    const std::int32_t nodeID = node->ID;
    rtl::TStringList properties;
    // Works on a copy of the properties, which survives a replaced record and keeps the values
    // that are not set here.
    properties.SetCommaText(node->Properties.CommaText());
    properties.SetValue(QStringLiteral("Int"), QString::number(IntervalMinutes));
    properties.SetValue(QStringLiteral("IntUnit"), QString::number(SelectedNumber(cboInterval, 0)));
    properties.SetValue(QStringLiteral("Dur"), QString::number(SelectedNumber(cboExpDuration, 1)));
    // A definition without rows starts with the id 0; the list's ExpDefID is read after the rows
    // have been sent.
    if (!DefinitionRows)
        DefinitionRows = std::make_unique<TExpDefsList>(Session, 0);
    // Starts with the rows held now. Each one that matches an entry is taken out, and what is left
    // at the end is deleted.
    std::vector<TExpDefRecord*> old;
    for (int i = 0; i < DefinitionRows->Count(); ++i)
        old.push_back(static_cast<TExpDefRecord*>(DefinitionRows->RecordAt(i)));
    bool accepted = true;
    DefinitionRows->BeginUpdate();
    for (int i = 0; i < EntryCount(); ++i) {
        const TExpParEntry* entry = Entry(i);
        if (!entry->Group || !entry->ParDef)
            continue;
        const std::uint32_t terminal = entry->Group->Terminal;
        const std::uint32_t group = entry->Group->GroupID();
        const std::uint32_t parID = entry->ParDef->ParID;
        TExpDefRecord* row = DefinitionRows->FindRow(terminal, group, parID);
        std::erase(old, row);
        // Owns a new row until the list accepts it, so a refused row is freed at the end of the
        // pass.
        std::unique_ptr<TExpDefRecord> made;
        if (!row) {
            made = std::make_unique<TExpDefRecord>();
            row = made.get();
        }
        row->TerminalID = terminal;
        row->ScadaGroupID = group;
        row->ParID = parID;
        row->Options = ExpFlagsToRowFlags(entry->Flags);
        if (!made) {
            // The call stands before `accepted`, so the remaining rows are still sent after one
            // has been refused.
            accepted = DefinitionRows->UpdateRecord(row) && accepted;
        } else if (DefinitionRows->AddRecord(row) != 0) {
            made.release(); // the list keeps it
        } else {
            accepted = false;
        }
    }
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        accepted = DefinitionRows->DeleteRecord(*it) && accepted;
    DefinitionRows->EndUpdate();
    properties.SetValue(QStringLiteral("ExpDefID"), QString::number(DefinitionRows->ExpDefID));
    DefinitionNode = nodes->FindByID(nodeID);
    definitionNodeID = nodeID;
    // The node may have gone while the rows were sent; then nothing is written and the save counts
    // as refused.
    if (DefinitionNode) {
        DefinitionNode->SetName(txtExpName->text());
        DefinitionNode->SetPropertiesText(properties.CommaText());
    }
    // The null test comes first to guard the call, and `accepted` last so that the node is sent
    // even when a row was refused.
    accepted = DefinitionNode && nodes->UpdateRecord(DefinitionNode) && accepted;
    if (!accepted) {
        ReportRefusal();
        // The grid shows what the server holds.
        RowsChanged(DefinitionRows.get());
        return false;
    }
    labMsgDuration->setText(CoreText(SavedTextID));
    // From here DefinitionChanged is false, which is how MayLeave knows that the save went
    // through.
    storedState = DefinitionState();
    return true;
}

// Describes what a save would store as a list of texts: name, interval, unit, duration, then one
// text per entry, such as 12/3/45/1 for terminal, group, parameter and flags. The dates are
// missing because they are not stored. Entries are listed in order, so a changed order counts as a
// change.
QStringList TwizNewExportForm::DefinitionState() const
{
    QStringList state{txtExpName->text(), txtInterval->text().trimmed(),
                      QString::number(SelectedNumber(cboInterval, 0)), QString::number(SelectedNumber(cboExpDuration, 1))};
    for (int i = 0; i < EntryCount(); ++i) {
        const TExpParEntry* entry = Entry(i);
        // The same entries are passed over as in SaveDefinition. The flags are converted as for a
        // row, so that only what a row can hold is compared.
        if (entry->Group && entry->ParDef)
            state << QStringLiteral("%1/%2/%3/%4")
                         .arg(entry->Group->Terminal)
                         .arg(entry->Group->GroupID())
                         .arg(entry->ParDef->ParID)
                         .arg(ExpFlagsToRowFlags(entry->Flags));
    }
    return state;
}

bool TwizNewExportForm::DefinitionChanged() const
{
    // The cheap tests come first, and the state is built only for a definition the user may write.
    // Without the right there is no question about saving.
    return !NewDefinitionMode && definitionNodeID != 0 && CanEditDefinition() && DefinitionState() != storedState;
}

// Returns true when the page may be left: nothing has changed, the changes were saved, or the user
// gives them up.
bool TwizNewExportForm::MayLeave()
{
    if (!DefinitionChanged())
        return true;
    switch (AskYesNoCancel(ConfirmCaptionTextID, CoreText(StoreChangesTextID))) {
    case mrYes:
        btnExpSaveClick();
        // A refused save is reported and keeps the user with his changes.
        return !DefinitionChanged();
    // The changes are not undone here; the page just lets the user go.
    case mrNo: return true;
    default: return false;
    }
}

void TwizNewExportForm::TellDroppedChanges()
{
    // Names the definition in the popup, since the user had no chance to save it.
    if (DefinitionChanged())
        ShowPopupMessage(CoreText(DroppedOnLockTextID).arg(txtExpName->text()), ErrorPopup);
}

// Shows the refusal twice: the popup announces it, and the label still shows it on the scope sheet
// afterwards.
void TwizNewExportForm::ReportRefusal()
{
    const QString text = CoreText(NotSavedTextID);
    labMsgDuration->setText(text);
    ShowPopupMessage(text, ErrorPopup);
}
