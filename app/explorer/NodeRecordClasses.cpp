#include "app/explorer/NodeRecordClasses.h"

#include "app/core/EventChannels.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/MessageForm.h"
#include "app/core/ModalViews.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/VuskTreeView.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

#include <memory>

namespace {

constexpr std::int32_t ReportState = 480;
constexpr std::int32_t ConfirmTextID = 10113;
constexpr std::int32_t DeleteFolderTextID = 2034;
constexpr std::int32_t DeleteFormTreeTextID = 2035;
constexpr std::int32_t DeleteFormTextID = 2023;

// The wizard host and its pages.
constexpr std::int32_t NewReportPageViewID = 6;
constexpr std::int32_t NewFormPageViewID = 10;
constexpr std::int32_t ReportPageViewID = 11;
constexpr std::int32_t ExportDefPageViewID = 12;
constexpr unsigned PageControlMessage = sys::WM_APP + 421;
constexpr sys::WParam EditRecord = 0;
constexpr sys::WParam NewDefinition = 1;
constexpr sys::WParam NewNodeRecordCode = 3;

constexpr std::uint8_t ApplicationChannel = 1;

bool DeleteConfirmed(const TBaseNode* node)
{
    return node->Tree && node->Tree->DeleteConfirmed();
}

void BindToSession(QObject* page, TVuskClient* session)
{
    if (sys::MessageTarget* target = MessageTargetOf(page))
        SetFormClient(session, target);
}

// Shows the wizard host with the page in it and returns its modal result.
int RunWizard(QObject* host, QObject* page)
{
    SendFormMessage(host, WizardPageMessage, reinterpret_cast<sys::WParam>(page), 0);
    return ShowViewModal(host);
}

} // namespace

// ---- node folder ----

TNodeNodeFolder::TNodeNodeFolder(TBaseNode* parent) : TNodeNodeBase(parent)
{
    Kind = NodeKind;
    SetCaptionTextID(NewFolderTextID);
    UpdateImage();
    OnSort = TNodeEvent(this, &TNodeNodeFolder::AllowSorting);
}

void TNodeNodeFolder::UpdateImage()
{
    SetGlyph(Expanded ? "TREEVIEW_FOLDERY_O" : "TREEVIEW_FOLDERY_C");
    SetState(Expanded ? FolderOpenState : FolderClosedState);
}

std::int32_t TNodeNodeFolder::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    if ((code == ncCollapsed || code == ncExpanded) && subject == this)
        ExpandedChanged();
    return TNodeNodeBase::Notify(code, subject, param, direction);
}

bool TNodeNodeFolder::CreateNew()
{
    if (!TNodeNodeBase::CreateNew())
        return false;
    if (Tree)
        Tree->EditNewCaption = true;
    return true;
}

void TNodeNodeFolder::Delete(TBaseNode* node, bool& ok)
{
    ok = false;
    if (DeleteConfirmed(this) || Children->Count() == 0 ||
        DeletionConfirmedText(ConfirmTextID, WithNameInserted(CoreText(DeleteFolderTextID), Caption)))
        TNodeNodeBase::Delete(node, ok);
}

// ---- form ----

TNodeForm::TNodeForm(TBaseNode* parent) : TNodeNodeBase(parent)
{
    Kind = NodeKind;
    NewMenuCommand(DefaultFormCommandID, DefaultFormTextID, TCommandEvent(this, &TNodeForm::ToggleDefaultForm),
                   TCommandEvent(this, &TNodeForm::UpdateDefaultFormCommand));
}

TNodeForm::~TNodeForm()
{
    DropOwnFormRecord();
}

void TNodeForm::DropOwnFormRecord()
{
    if (ownsFormRecord)
        delete FormRecord;
    ownsFormRecord = false;
    FormRecord = nullptr;
}

void TNodeForm::SetLink(std::int32_t value)
{
    LinkValue = value;
    if (!FormRecord)
        if (TVuskClient* session = GetHostSession(); session && session->Tables)
            FormRecord = session->Tables->Forms->FindByID(value);
    UpdateImage();
}

bool TNodeForm::CreateNew()
{
    TVuskClient* session = GetHostSession();
    TViewOwner host(ShowViewerForm(WizardHostViewID));
    if (!host.get())
        return false;
    TViewOwner page(CreateViewerForm(NewFormPageViewID, host.get()));
    DropOwnFormRecord();
    FormRecord = new TFormsRecord;
    ownsFormRecord = true;
    SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session),
                    reinterpret_cast<sys::LParam>(FormRecord));
    const int result = RunWizard(host.get(), page.get());
    if (result != WizardFinished && result != WizardStored) {
        DropOwnFormRecord();
        return false;
    }
    // The page stored the form: from now on the Forms list's copy is the node's.
    if (session && session->Tables)
        if (TFormsRecord* stored = session->Tables->Forms->FindByID(FormRecord->ID)) {
            if (stored != FormRecord)
                DropOwnFormRecord();
            ownsFormRecord = false;
            FormRecord = stored;
        }
    SetCaption(FormRecord->Caption);
    LinkValue = FormRecord->ID;
    UpdateImage();
    if (!TNodeNodeBase::CreateNew())
        return false;
    if (Tree)
        Tree->OpenNewNode = result == WizardFinished;
    return true;
}

void TNodeForm::Delete(TBaseNode* node, bool& ok)
{
    ok = false;
    const std::int32_t question = Children->Count() > 0 ? DeleteFormTreeTextID : DeleteFormTextID;
    if (!DeleteConfirmed(this) && !DeletionConfirmedText(ConfirmTextID, WithNameInserted(CoreText(question), Caption)))
        return;
    TVuskClient* session = GetHostSession();
    if (FormRecord && session) {
        NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), ApplicationChannel, FormRemovedCode, ID);
        TFormsRecord* form = FormRecord;
        if (!ownsFormRecord)
            FormRecord = nullptr; // the list frees it
        session->Tables->Forms->DeleteRecord(form);
    }
    TNodeNodeBase::Delete(node, ok);
}

// ---- report ----

TNodeReport::TNodeReport(TBaseNode* parent) : TNodeNodeBase(parent)
{
    Kind = NodeKind;
    SetState(ReportState);
    OnProperties = TNodeEvent(static_cast<TNodeNodeBase*>(this), &TNodeNodeBase::ShowProperties);
    UpdateImage();
}

void TNodeReport::UpdateImage()
{
    SetGlyph("TREEVIEW_REPORT");
}

// ---- export definition ----

TNodeExportDef::TNodeExportDef(TBaseNode* parent) : TNodeNodeBase(parent)
{
    Kind = NodeKind;
    UpdateImage();
}

void TNodeExportDef::UpdateImage()
{
    SetGlyph("TREEVIEW_EXPDEF");
}

// ---- what reports and export definitions share ----

namespace {

// Deletion after the standard confirmation, asked even inside a confirmed deletion.
void DeleteAfterAsking(TNodeNodeBase& node, TBaseNode* subject, bool& ok)
{
    ok = false;
    if (DeletionConfirmedText(ConfirmTextID, WithNameInserted(CoreText(DeleteFormTextID), node.Caption)))
        node.TNodeNodeBase::Delete(subject, ok);
}

// The "New" wizard of a report (page 6) or an export definition (page 12).
bool CreateDefinition(TNodeNodeBase& node, std::int32_t pageViewID)
{
    TVuskClient* session = node.GetHostSession();
    TViewOwner host(ShowViewerForm(WizardHostViewID));
    if (!host.get())
        return false;
    TViewOwner page(CreateViewerForm(pageViewID, host.get()));
    if (!page.get())
        return false;
    BindToSession(page.get(), session);
    if (pageViewID == ExportDefPageViewID)
        SendFormMessage(page.get(), WizardPageMessage, NewDefinition, 0);
    if (RunWizard(host.get(), page.get()) != WizardFinished || !node.TNodeNodeBase::CreateNew())
        return false;
    TNodeRecord* record = session->Tables->Nodes->FindByID(node.ID);
    const sys::LResult answer =
        SendFormMessage(page.get(), PageControlMessage, NewNodeRecordCode, reinterpret_cast<sys::LParam>(record));
    // The list may have taken the server's content meanwhile: the record is looked up again.
    record = session->Tables->Nodes->FindByID(node.ID);
    if (answer == 0) {
        // The page could not fill the record: a node without its settings would stay at the server.
        if (record)
            session->Tables->Nodes->DeleteRecord(record);
        return false;
    }
    if (node.Tree)
        node.Tree->OpenNewNode = true;
    if (record)
        node.SetCaption(record->Name);
    return true;
}

// Opens the definition in its wizard page (11 for a report, 12 for an export definition).
void OpenDefinition(TNodeNodeBase& node, std::int32_t pageViewID)
{
    TViewOwner host(ShowViewerForm(WizardHostViewID));
    if (!host.get())
        return;
    TViewOwner page(CreateViewerForm(pageViewID, host.get()));
    if (!page.get())
        return;
    BindToSession(page.get(), node.GetHostSession());
    SendFormMessage(page.get(), WizardPageMessage, EditRecord, reinterpret_cast<sys::LParam>(node.FindRecord()));
    RunWizard(host.get(), page.get());
}

} // namespace

void TNodeReport::Open()
{
    OpenDefinition(*this, ReportPageViewID);
}

bool TNodeReport::CreateNew()
{
    return CreateDefinition(*this, NewReportPageViewID);
}

void TNodeReport::Delete(TBaseNode* node, bool& ok)
{
    DeleteAfterAsking(*this, node, ok);
}

void TNodeExportDef::Open()
{
    OpenDefinition(*this, ExportDefPageViewID);
}

bool TNodeExportDef::CreateNew()
{
    return CreateDefinition(*this, ExportDefPageViewID);
}

void TNodeExportDef::Delete(TBaseNode* node, bool& ok)
{
    DeleteAfterAsking(*this, node, ok);
}
