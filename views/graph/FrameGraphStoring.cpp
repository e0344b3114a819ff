// Storing the shown graph as a new graph form at the server, and renaming the stored form; both
// dialogs borrow the frame's save panel.
#include "views/graph/FrameGraph.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ListItemRef.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The message carries a pointer to two ids in wParam and the sending frame in lParam; see
// AnnounceFormStored.
constexpr unsigned WM_FORM_STORED = sys::WM_APP + 539;
constexpr std::int32_t OkTextID = 1117;
constexpr std::int32_t CancelTextID = 10111;
constexpr std::int32_t SaveTitleTextID = 2461;
constexpr std::int32_t ChangeFormNameTextID = 2466;
constexpr std::int32_t MissingNameTextID = 2463;
constexpr std::int32_t RenameRefusedTextID = 2236;
constexpr std::int32_t StoreGraphsRight = 2;
constexpr std::uint32_t FormsFolderNode = 105;
constexpr std::uint16_t FormNodeKind = 10;
constexpr std::uint16_t GraphFormType = 1;
constexpr std::int32_t StoredKind = 0;

// Clears the frame's modal host however the dialog ends.
class TModalHostScope {
public:
    // The field is held by reference, so the destructor clears the frame's own pointer rather than
    // a copy of it.
    TModalHostScope(TfrmModal*& field, TfrmModal* host) : field(field) { field = host; }
    ~TModalHostScope() { field = nullptr; }
    TModalHostScope(const TModalHostScope&) = delete;
    TModalHostScope& operator=(const TModalHostScope&) = delete;

private:
    TfrmModal*& field;
};

// Yields null when the session or its tables are missing, or when there is no forms list, so
// callers have one pointer to test. The list stays owned by the session's tables.
TFormsList* FormsOf(TVuskClient* session)
{
    return session && session->Tables ? session->Tables->Forms.get() : nullptr;
}

} // namespace

// btnSave must exist before this runs, because its click is connected here. The panel starts
// hidden and is shown by RunNameDialog; its widgets are owned through their Qt parents.
void TfrmGraph::CreateSavePanel()
{
    pnlSaveGraph = new THostedPanel(this);
    pnlSaveGraph->setObjectName(QStringLiteral("pnlSaveGraph"));
    pnlSaveGraph->resize(473, 97);
    pnlSaveGraph->hide();
    labSaveGraphTitle = new QLabel(pnlSaveGraph);
    labSaveGraphTitle->setObjectName(QStringLiteral("labSaveGraphTitle"));
    labSaveGraphTitle->setProperty("Tag", 2230);
    labSaveGraphTitle->setGeometry(8, 4, 449, 18);
    labName = new QLabel(pnlSaveGraph);
    labName->setObjectName(QStringLiteral("labName"));
    labName->setProperty("Tag", 14007);
    labName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labName->setGeometry(8, 30, 120, 21);
    txtName = new QLineEdit(pnlSaveGraph);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(136, 30, 321, 21);
    // Key events of the name field pass through the frame's event filter before the field itself
    // sees them.
    txtName->installEventFilter(this);
    labMessage = new QLabel(pnlSaveGraph);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setGeometry(136, 58, 321, 18);
    QObject::connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TfrmGraph::btnSaveClick()
{
    SaveGraphDialog(true);
}

// Does nothing unless a name dialog is open, since ModalHost is set just for that time. Key code
// 13 accepts the dialog and 27 cancels it.
void TfrmGraph::txtNameKeyPress(int key)
{
    if (!ModalHost)
        return;
    if (key == 13)
        ModalHost->done(TfrmModal::mrOk);
    else if (key == 27)
        ModalHost->done(TfrmModal::mrCancel);
}

// Blocks until the dialog ends and returns true only for OK. The typed name is left in txtName,
// where both callers read it afterwards.
bool TfrmGraph::RunNameDialog(std::int32_t captionTextID)
{
    TfrmModal host(this, pnlSaveGraph, CoreText(OkTextID), CoreText(CancelTextID));
    // Declared after the host, so it is destroyed first: ModalHost is null again before the host
    // it pointed to goes away.
    TModalHostScope scope(ModalHost, &host);
    // A message left from an earlier use of the shared panel must not show up in this dialog.
    labMessage->clear();
    pnlSaveGraph->show();
    host.setWindowTitle(CoreText(captionTextID));
    host.FFocusControl = txtName;
    return ShowDialogModal(host) == TfrmModal::mrOk;
}

// The ids live on this method's stack, so the pointer in wParam is valid only until the method
// returns and a receiver must copy what it wants to keep. A nodeID of 0 says that no node came
// with the form.
void TfrmGraph::AnnounceFormStored(std::int32_t formID, std::int32_t nodeID)
{
    std::int32_t ids[2] = {formID, nodeID};
    SendFormMessage(parent(), WM_FORM_STORED, reinterpret_cast<sys::WParam>(ids), reinterpret_cast<sys::LParam>(this));
}

// Returns the new form's ID, or 0 when the right is missing, the dialog is cancelled, the name is
// empty or the form could not be stored.
std::int32_t TfrmGraph::SaveGraphDialog(bool makeNode)
{
    // Without the right to store graphs nothing is stored, whoever asks (the Save button is
    // only disabled; a desktop's pin asks through its message).
    TVuskClient* session = Connection();
    if (!session || !session->HasRight(StoreGraphsRight))
        return 0;
    if (!RunNameDialog(SaveTitleTextID))
        return 0;
    // The name is checked after the dialog has closed, so an empty one ends the attempt instead of
    // asking again.
    if (txtName->text().isEmpty()) {
        ShowPopupMessage(CoreText(MissingNameTextID), ErrorPopup);
        return 0;
    }
    const std::int32_t formID = StoreGraphAs(makeNode);
    btnSave->hide();
    return formID;
}

// Works in a fixed order: the form record first, then its lines, then the switch of the view to
// both, and last the node and the announcement. Nothing in the view is replaced until the form has
// its ID, so a refused form leaves the shown lines in place.
std::int32_t TfrmGraph::StoreGraphAs(bool makeNode)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    TVuskClient* session = Connection();
    TFormsList* forms = FormsOf(session);
    TFormsRecord* shown = info ? info->Form() : nullptr;
    if (!shown || !forms) {
        pnlSaveGraph->hide();
        return 0;
    }
    // A form the server holds already stays as it is: the new form is a copy of it.
    TListItemRef<TFormsRecord> copy;
    if (shown->ID != 0) {
        // The copy starts with the properties alone; caption, type and kind are set below for
        // either case. The reference keeps it alive during this method and lets go of it on the
        // early return.
        copy = TListItemRef<TFormsRecord>(new TFormsRecord);
        copy->Properties.SetText(shown->Properties.Text());
    }
    TFormsRecord* form = copy ? copy.get() : shown;
    const QString name = txtName->text();
    form->Caption = name;
    // The forms list names a form after this property when the server sends it back.
    form->Properties.SetValue(QStringLiteral("Caption"), name);
    form->SetFormType(GraphFormType);
    form->FormKind = StoredKind;
    // An ID of 0 means the form was not added, so no lines may be created for it.
    const std::int32_t formID = forms->AddRecord(form);
    if (formID == 0) {
        pnlSaveGraph->hide();
        return 0;
    }

    // The new list stays local while it is filled, because the loop still reads the old records
    // through info->LineRecords.
    auto lines = std::make_unique<TGraphsPerFormList>(session, form);
    QString order;
    lines->BeginRefresh();
    for (int i = 0; i < info->LineRecords->Count(); ++i) {
        auto* record = new TGraphPerFormRecord;
        record->Assign(*info->LineRecords->LineAt(i));
        // A line that was not added is released here and left out of the order; the remaining
        // lines are still stored.
        if (lines->AddRecord(record) == 0) {
            record->Release();
            continue;
        }
        // Lines with the IDs 41, 42 and 45 give "41,42,45,", with a comma after the last one too.
        order += QString::number(record->ID) + QLatin1Char(',');
    }
    lines->EndRefresh();
    // The lines let go of the old records when they are rebuilt; until then their counted
    // references keep those records alive after the old list is gone.
    if (copy)
        info->SetItem(form);
    Sync.FormID = formID;
    info->ReplaceLineRecords(std::move(lines));
    SetLegendConnected(true);
    // Written only now because the order is made of line IDs, which are collected while the lines
    // are being added.
    forms->SetRecordProperty(formID, QStringLiteral("SortOrder"), order);

    // With makeNode false neither a node is created nor the parent told. If adding the node fails,
    // the form is still announced, with node ID 0.
    if (makeNode && session->Tables->Nodes) {
        std::int32_t nodeID = 0;
        if (TListItemRef<TNodeRecord> node = session->Tables->Nodes->AddNode(FormsFolderNode, FormNodeKind, name,
                                                                             static_cast<std::uint32_t>(formID)))
            nodeID = node->ID;
        AnnounceFormStored(formID, nodeID);
    }
    // LineRecords is the new list by now; it stops being local before it is opened.
    info->LineRecords->SetLocal(false);
    info->OnGraphsChanged();
    info->LineRecords->Open();
    pnlSaveGraph->hide();
    return formID;
}

// Changes the name at the server first and in the form record second, then tells the parent.
// Unlike storing, it creates no records.
void TfrmGraph::RenameGraphDialog()
{
    if (!RunNameDialog(ChangeFormNameTextID))
        return;
    TGraphViewInfo* info = Sync.ViewInfo;
    TFormsRecord* form = info ? info->Form() : nullptr;
    const QString name = txtName->text();
    if (name.isEmpty() || !form) {
        ShowPopupMessage(CoreText(MissingNameTextID), ErrorPopup);
        return;
    }
    CaptionList = QStringList{name};
    // The new name is the server's before anyone is told: a refusal leaves the old one everywhere.
    TFormsList* forms = FormsOf(Connection());
    if (!forms || !forms->SetRecordProperty(form->ID, QStringLiteral("Caption"), JoinCommaText(CaptionList))) {
        ShowPopupMessage(CoreText(RenameRefusedTextID), ErrorPopup);
        return;
    }
    form->Caption = name;
    // Renaming makes no node, hence the 0.
    AnnounceFormStored(form->ID, 0);
}
