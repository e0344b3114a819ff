/*
 * Offers the report kinds that match group definitions found in the client's groups, takes a name
 * and writes both to a node record. The client message has to come first, because it fills the
 * list from which initialising selects the first entry. Next leads from the choice to the name,
 * and Finish only reports that the dialog is done. The storing itself happens on a later message
 * that brings the node record.
 */
#include "reports/wizards/WizardNewReport.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/NodesList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"

#include <QLabel>
#include <QLineEdit>

#include <set>

namespace {

constexpr std::int32_t ReportCaptionTextID = 15300;
constexpr std::int32_t NotStoredTextID = 15306;
constexpr int ReportErrorPopup = 3;

// A report kind the server offers when one of its groups has the group definition.
struct TReportKind {
    std::uint32_t GroupDefinition;
    // Shown in the list and also used by SelectedReportKind to find the kind again, so no two
    // kinds may share a text.
    const char* Text;
    // Stored in the node as "ReportID". It must not be 0, which stands for no choice.
    int Kind;
};

// Definition 133 appears twice, so a single group with it brings two entries, kinds 133 and 100.
// This is why the entry's text, not the definition, leads back to the kind.
const TReportKind ReportKinds[] = {
    {133, "Bron registratie", 133},
    {133, "Invoeren monitoringsgegevens WKO PZH", 100},
    {446, "Registratie kWh", 446},
    {472, "Registratie groenlabel", 472},
    {508, "Export Phytotron Data", 508},
};


} // namespace

TwizNewReport::TwizNewReport(QObject* owner) : TWizardNamedPage(owner)
{
    setObjectName(QStringLiteral("wizNewReport"));
    // Added before the name and finish sheets, so it is sheet 0, the one Initialise passes to
    // ReportBounds as the first.
    tabReport = WizardPages->AddSheet(15301, ChooseStep);
    lab15304 = AddLabel(tabReport, "lab15304", 15304, {16, 12, 497, 28});
    lab15305 = AddLabel(tabReport, "lab15305", 15305, {16, 44, 300, 16}, true);
    lstReports = AddChoiceList(tabReport, "lstReports", {16, 64, 300, 150});
    labExplain = AddLabel(tabReport, "labExplain", 0, {330, 64, 230, 150});
    BuildNameAndFinishSheets(15302, 15303);
    WizardPages->SetActivePageIndex(0);
    if (VuskCore)
        VuskCore->TranslateComponents(this);
}

sys::LResult TwizNewReport::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == SetFormClientMessage) {
        Session = reinterpret_cast<TVuskClient*>(wParam);
        FillReportList();
        return 1;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
        Initialise();
        return 1;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::StoreRecordCode)
        return StoreChoice(reinterpret_cast<TNodeRecord*>(lParam));
    if (message == wizard::CommandMessage && wParam == wizard::NextCode) {
        Next();
        return 0;
    }
    // Nothing is written yet: the node record arrives only with StoreRecordCode, so the page and
    // its controls must still exist then.
    if (message == wizard::CommandMessage && wParam == wizard::FinishCode)
        return wizard::FinishDone;
    return TWizardPage::WndProc(message, wParam, lParam);
}

void TwizNewReport::FillReportList()
{
    rtl::TStringList& items = lstReports->Items();
    items.Clear();
    if (!Session || !Session->ParametersClient)
        return;
    std::set<std::uint32_t> offered;
    const TScadaClientParameters& parameters = *Session->ParametersClient;
    for (std::int32_t i = 0; i < parameters.Count(); ++i) {
        const TScadaGroupsList* groups = parameters.GetGroupsListAt(i);
        for (std::int32_t j = 0; j < groups->Count(); ++j) {
            const std::uint32_t definition = groups->GetGroup(j)->GroupDefinitionID();
            // Each definition is handled once, however many groups share it: three groups with 446
            // give one entry. Without this the list would repeat its texts.
            if (!offered.insert(definition).second)
                continue;
            for (const TReportKind& kind : ReportKinds)
                if (kind.GroupDefinition == definition)
                    items.Add(QString::fromUtf8(kind.Text));
        }
    }
}

void TwizNewReport::Initialise()
{
    ReportBounds(WizardPages->Sheet(0), tabFinish);
    SetHostCaption(ReportCaptionTextID);
    // Preselects an entry so that Next can leave the first sheet at once. With an empty list Next
    // stays there, since it requires a selection.
    if (lstReports->Items().Count() > 0)
        lstReports->SetItemIndex(0);
}

int TwizNewReport::SelectedReportKind() const
{
    const int index = lstReports->GetItemIndex();
    if (index < 0)
        return 0;
    // Each entry's text names one kind.
    const QString text = lstReports->Items().Strings(index);
    for (const TReportKind& kind : ReportKinds)
        if (text == QString::fromUtf8(kind.Text))
            return kind.Kind;
    return 0;
}

void TwizNewReport::Next()
{
    // Taken before the switch changes the sheet, because LinkBack needs the index the user came
    // from.
    const int old = WizardPages->ActivePageIndex();
    switch (ActiveStep()) {
    case ChooseStep:
        if (lstReports->GetItemIndex() >= 0)
            WizardPages->SetActiveSheet(tabFormName);
        break;
    case NameStep:
        NextFromName();
        break;
    case 0:
        ActivateNextSheet();
        break;
    default:
        break;
    }
    LinkBack(old);
}

sys::LResult TwizNewReport::StoreChoice(TNodeRecord* record)
{
    // A report the server never got would stay in the tree without a kind: refused, it goes.
    TNodesList* nodes = Session && Session->Tables ? Session->Tables->Nodes.get() : nullptr;
    const int kind = SelectedReportKind();
    // Kind 0 covers both no selection and a text that matches no kind; neither reaches the server.
    if (!record || !nodes || kind == 0) {
        ShowPopupMessage(CoreText(NotStoredTextID), ReportErrorPopup);
        return 0;
    }
    // Works on a copy of the node's properties so that the others survive: "A=1" becomes
    // "A=1,ReportID=446" for kind 446, and an existing ReportID is replaced.
    rtl::TStringList properties;
    properties.SetCommaText(record->Properties.CommaText());
    properties.SetValue(QStringLiteral("ReportID"), QString::number(kind));
    record->SetPropertiesText(properties.CommaText());
    record->SetName(txtFormName->text());
    if (!nodes->UpdateRecord(record)) {
        ShowPopupMessage(CoreText(NotStoredTextID), ReportErrorPopup);
        return 0;
    }
    return 1;
}
