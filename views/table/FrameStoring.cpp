// Storing what the table shows as a new form, storing a form only this station had, and renaming
// the form; the dialogs borrow the frame's save panel.
#include "views/table/FrameViewTable2.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/NodesList.h"
#include "client/ParsPerFormExList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/GridVariants.h"
#include "views/table/GridUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The parent gets this message after a form is stored or renamed; AnnounceStored packs its two
// arguments.
constexpr unsigned WM_FORM_STORED = sys::WM_APP + 539;
constexpr std::int32_t OkTextID = 1117;
constexpr std::int32_t CancelTextID = 10111;
constexpr std::int32_t SaveTableTextID = 2461;
constexpr std::int32_t ChangeFormNameTextID = 2466;
constexpr std::int32_t MissingNameTextID = 2463;
constexpr std::uint32_t FormsFolderNode = 105;
constexpr std::uint16_t FormNodeKind = 10;
constexpr std::uint16_t TableFormType = 0;

// Ends the dialog from the name field: Enter confirms, Escape cancels.
class TNameKeys : public QObject {
public:
    // The filter keeps a reference to the frame's host pointer, not the pointer's value. One
    // filter, installed once, thus sees whichever dialog is running now, and null when there is
    // none.
    TNameKeys(QObject* parent, QWidget*& host) : QObject(parent), host(host) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys typed while no dialog is running pass straight through, as there is nothing to end.
        if (event->type() == QEvent::KeyPress && host) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                static_cast<QDialog*>(host)->done(mrOk);
            else if (key == Qt::Key_Escape)
                static_cast<QDialog*>(host)->done(mrCancel);
        }
        // The key isn't swallowed: QObject's own filter returns false, so the name field still
        // handles it after the dialog has been told to end.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget*& host;
};

// Clears the frame's modal host however the dialog ends.
class TModalHostScope {
public:
    TModalHostScope(QWidget*& field, QWidget* host) : field(field) { field = host; }
    ~TModalHostScope() { field = nullptr; }
    // A copy would clear the field when it went out of scope, while the dialog was still running.
    TModalHostScope(const TModalHostScope&) = delete;
    TModalHostScope& operator=(const TModalHostScope&) = delete;

private:
    QWidget*& field;
};

// Tells the frame's parent which form was stored and which tree node was made for it. A node ID of
// 0 means no node was added, as after a rename. The two IDs sit in an array on this function's
// stack, so a receiver must read them during the message and not keep the pointer.
void AnnounceStored(QObject* parent, QObject* frame, std::int32_t formId, std::int32_t nodeId)
{
    std::int32_t ids[2] = {formId, nodeId};
    SendFormMessage(parent, WM_FORM_STORED, reinterpret_cast<sys::WParam>(ids), reinterpret_cast<sys::LParam>(frame));
}

} // namespace

// Runs the name dialog for both storing and renaming; just the caption differs. It returns true
// for OK alone and leaves the typed text in txtName, so the caller has to read and check the name
// itself.
bool TFrameViewTable2::RunSaveDialog(std::int32_t captionTextId)
{
    // The property marks the field as already filtered. Without it each dialog would add another
    // filter, and one Enter would end the dialog several times. The field is the filter's parent
    // and frees it.
    if (!txtName->property("NameKeys").toBool()) {
        txtName->installEventFilter(new TNameKeys(txtName, FModalHost));
        txtName->setProperty("NameKeys", true);
    }
    TfrmModal host(this, pnlSaveTable, CoreText(OkTextID), CoreText(CancelTextID));
    // Declared after the dialog so that it is destroyed first: the frame's pointer is cleared
    // before the dialog it points to goes away.
    TModalHostScope scope(FModalHost, &host);
    pnlSaveTable->show();
    host.setWindowTitle(CoreText(captionTextId));
    host.FFocusControl = txtName;
    return ShowDialogModal(host) == mrOk;
}

// Returns the ID of the new form, or 0 when the dialog is cancelled, the name is empty or storing
// fails. Without asking, the form gets no tree node and its name doesn't come from the dialog.
std::int32_t TFrameViewTable2::SaveTableAs(bool ask)
{
    if (!ask)
        return StoreAsNewForm(false);
    if (!RunSaveDialog(SaveTableTextID))
        return 0;
    if (txtName->text().isEmpty()) {
        ShowPopupMessage(CoreText(MissingNameTextID), ErrorPopup, QString());
        return 0;
    }
    return StoreAsNewForm(true);
}

// Adds the form to the session's forms list, builds new group and parameter lists for it from the
// ones shown, then swaps these into the view and reopens them. It returns the new form's ID, or 0
// if a needed object is missing or the forms list refuses the form. Each way out hides the save
// panel.
std::int32_t TFrameViewTable2::StoreAsNewForm(bool addTreeNode)
{
    TFormsRecord* shown = FormRecord();
    TVuskClient* session = Session();
    if (!shown || !session || !session->Tables || !session->Tables->Forms) {
        pnlSaveTable->hide();
        return 0;
    }
    // Asked by the main window nothing filled the name field: the form keeps the name it shows.
    QString name = txtName->text();
    if (!addTreeNode)
        name = !shown->Caption.isEmpty() ? shown->Caption : FPrintTitle;
    // A form the server stores already stays as it is; the new form is a copy of it.
    std::unique_ptr<TFormsRecord> copy;
    // An ID of 0 marks a form that isn't stored yet; that record is added itself, and no second
    // one is made.
    if (shown->ID != 0) {
        copy = std::make_unique<TFormsRecord>();
        copy->Properties.SetText(shown->Properties.Text());
    }
    TFormsRecord* form = copy ? copy.get() : shown;
    form->Caption = name;
    // The forms list names a form after this property when the server sends it back.
    form->Properties.SetValue(QStringLiteral("Caption"), name);
    form->SetFormType(TableFormType);
    form->FormKind = StoredKind;
    TFormsList& forms = *session->Tables->Forms;
    const std::int32_t formId = forms.AddRecord(form);
    // On refusal a copy is freed by its unique_ptr on return. When the shown form was used
    // directly the pointer is empty, so the view's own record survives.
    if (formId == 0) {
        pnlSaveTable->hide();
        return 0;
    }
    copy.release(); // the forms list holds it now

    // Stays 0 when no node is wanted or AddNode yields none; the form is stored either way.
    std::int32_t nodeId = 0;
    if (addTreeNode && session->Tables->Nodes)
        if (TListItemRef<TNodeRecord> node =
                session->Tables->Nodes->AddNode(FormsFolderNode, FormNodeKind, name, static_cast<std::uint32_t>(formId)))
            nodeId = node->ID;

    // The new list is filled beside the old one, because GroupCount and GroupRecord in the loop
    // still read the list the view shows.
    auto groups = std::make_unique<TGroupsPerFormExList>(session, form);
    QString order;
    groups->BeginRefresh();
    for (int i = 0; i < GroupCount(); ++i) {
        auto* record = new TGroupPerFormRecordEx;
        record->Assign(*GroupRecord(i));
        record->SetGroup(GroupRecord(i)->GetGroup());
        // A result of 0 means the list didn't take the record, so it must be freed here.
        if (groups->AddRecord(record) == 0)
            delete record;
        // Each index is followed by a comma, the last one too: sort indexes 2, 0 and 1 give
        // "2,0,1,".
        order += QString::number(GroupRecord(i)->SortIndex) + QLatin1Char(',');
    }
    groups->EndRefresh();
    forms.SetRecordProperty(formId, QStringLiteral("SortOrderGroups"), order);

    {
        TGridUpdate update(*FGrid);
        // Cached cell data and rows refer to records of the old lists, so both are dropped before
        // those lists are replaced.
        FCellCache = TCellInfo();
        FRowList->Clear();
        TParsPerFormExList& current = *FViewInfo->ParsList;
        auto pars = std::make_unique<TParsPerFormExList>(session, form);
        // A detached list has nothing copied from it: the new list stays empty and no parameter
        // order is written.
        if (!current.Detached) {
            QString parOrder;
            pars->BeginRefresh();
            for (int i = 0; i < current.GetFilteredCount(); ++i) {
                const TParPerFormRecordEx* source = current.GetFilteredItem(i);
                auto* record = new TParPerFormRecordEx;
                record->Assign(*source);
                // The copied row belongs to a new form and must not carry the ID of the row it
                // came from.
                record->ID = 0;
                if (pars->AddRecord(record) == 0)
                    delete record;
                parOrder += QString::number(source->SortIndex) + QLatin1Char(',');
            }
            pars->EndRefresh();
            // The new table keeps the copied selection until the server sends the form's rows.
            pars->Detached = false;
            forms.SetRecordProperty(formId, QStringLiteral("SortOrderParOnID"), parOrder);
        }
        // The handlers have to come off before ReplaceLists, since afterwards the same two members
        // lead to the new lists. They are then registered again on those.
        FViewInfo->GroupsList->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
        FViewInfo->ParsList->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
        FViewInfo->ParsList->Unsubscribe();
        // Both pointers are moved from here, so the code below reaches the lists through the view
        // info.
        FViewInfo->ReplaceLists(form, std::move(groups), std::move(pars));
        FViewInfo->GroupsList->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
        FViewInfo->ParsList->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
        FViewInfo->ParsList->RebuildFiltered();
        FGrid->SetRowList(FRowList->Vector());
        BuildRows();
        AnnounceStored(parent(), this, formId, nodeId);
        FViewInfo->GroupsList->SetLocal(false);
        FViewInfo->ParsList->SetLocal(false);
    }
    // Both flags are set by hand, because the direct call to ListsChanged passes no list that
    // could tell it what changed.
    FViewInfo->GroupsChanged = true;
    FViewInfo->ParsChanged = true;
    ListsChanged(nullptr);
    // Later changes of the new form reach this table as those of an opened form do.
    FViewInfo->GroupsList->Open();
    FViewInfo->ParsList->Open();
    pnlSaveTable->hide();
    return formId;
}

// Renames the shown record in place, so its ID and lists stay as they are. An empty name and a
// missing form both end in the same message, with nothing changed.
void TFrameViewTable2::ChangeFormName()
{
    const bool confirmed = RunSaveDialog(ChangeFormNameTextID);
    if (!confirmed)
        return;
    TFormsRecord* form = FormRecord();
    const QString name = txtName->text();
    if (name.isEmpty() || !form) {
        ShowPopupMessage(CoreText(MissingNameTextID), ErrorPopup, QString());
        return;
    }
    form->Caption = name;
    form->Properties.SetValue(QStringLiteral("Caption"), JoinCommaText(QStringList{name}));
    AnnounceStored(parent(), this, form->ID, 0);
}

// Turns a form that was opened with kind 1 or 2 into a stored one, keeping the lists already
// shown. Any other target kind is just noted in the record. StoreAsNewForm differs in that it
// builds new lists.
void TFrameViewTable2::StoreLocalForm(std::int32_t storageKind)
{
    TFormsRecord* form = FormRecord();
    TVuskClient* session = Session();
    if (!FOpenedFromTree || !form || !session || !session->Tables || !session->Tables->Forms)
        return;
    form->FormKind = storageKind;
    if (storageKind != StoredKind)
        return;
    // The form goes to the forms list without its former ID and gets a new one from AddRecord.
    form->ID = 0;
    const std::int32_t formId = session->Tables->Forms->AddRecord(form);
    if (formId == 0)
        return;
    // The groups first, each list in a batch of its own.
    for (TDBOldNotificationList* list : {static_cast<TDBOldNotificationList*>(FViewInfo->GroupsList.get()),
                                         static_cast<TDBOldNotificationList*>(FViewInfo->ParsList.get())}) {
        list->SetLocal(false);
    }
    // Both lists need the new form ID before their records are posted, so that the rows go out
    // under the form just added.
    FViewInfo->GroupsList->SetFormID(static_cast<std::uint32_t>(formId));
    FViewInfo->ParsList->SetFormID(static_cast<std::uint32_t>(formId));
    for (TDBOldNotificationList* list : {static_cast<TDBOldNotificationList*>(FViewInfo->GroupsList.get()),
                                         static_cast<TDBOldNotificationList*>(FViewInfo->ParsList.get())}) {
        list->BeginBatch();
        list->PostAllRecordsAsNew();
        list->CommitBatch();
    }
    // From now on the form's rows come from the server, with the IDs it gave them.
    FViewInfo->GroupsList->Open();
    FViewInfo->ParsList->Open();
}
