/*
 * Handles the commands of the chat window: filling the recipient list, opening the panel for a new
 * message, a reply or an edit, and sending or deleting. The recipient combo carries a
 * TRecipientEntry per item, with kind 'G' for a group, 'U' for a user and 'S' for a session that
 * has no user. The menu commands prepare the panel and that list, and btnSendClick turns the
 * selected entry and the text into a TChatMessageRecord. FEditMessageID ties an edit to the send
 * that follows it: while it is not zero, the send replaces that message.
 */
#include "users/FormChatMessages.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ChatMessagesList.h"
#include "client/RemoteGraphicObject.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/DateTime.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/ScadaUserInfo.h"
#include "users/FrameShowImage.h"
#include "users/MessagesInfoList.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The right a user needs to edit an own message on tabs other than the logbook;
// mnuMessagePopupPopup asks for it.
constexpr int EditRight = 3;
constexpr std::uint16_t AttachmentCaption = 1714;
// A message may be taken back this long after it was written.
constexpr double DeleteWindowDays = 5.0 / (24 * 60);
constexpr std::int32_t NoPictureTextID = 28702;
constexpr std::int32_t PictureRefusedTextID = 28703;

} // namespace

// Returns nullptr for an index outside the list, so callers can pass the combo's item index
// straight in, including the -1 that stands for no selection.
TRecipientEntry* TfrmChatMessages::RecipientAt(int index) const
{
    if (index < 0 || index >= cboTo->Items().Count())
        return nullptr;
    return static_cast<TRecipientEntry*>(cboTo->Items().Objects(index));
}

// The list holds bare pointers made with new, so the entries are deleted here before Clear drops
// the items. Each slot is set to nullptr at once, so that no item points at a deleted entry in
// between. Pointers obtained from RecipientAt are invalid after this call.
void TfrmChatMessages::ClearRecipients()
{
    rtl::TStringList& items = cboTo->Items();
    items.BeginUpdate();
    for (int i = items.Count() - 1; i >= 0; --i) {
        delete items.Objects(i);
        items.SetObjects(i, nullptr);
    }
    items.Clear();
    items.EndUpdate();
}

// Compares kind as well as number, because group 5 and user 5 are different recipients. The stored
// ID is signed, so it is cast back before comparing: a session key of 4294967295 is held as -1 and
// still matches. Without a match nothing stays selected.
void TfrmChatMessages::SelectRecipient(char kind, std::uint32_t id)
{
    for (int i = 0; i < cboTo->Items().Count(); ++i)
        if (TRecipientEntry* entry = RecipientAt(i);
            entry && entry->Kind == kind && static_cast<std::uint32_t>(entry->ID) == id) {
            cboTo->SetItemIndex(i);
            return;
        }
    cboTo->SetItemIndex(-1);
}

// Rebuilds the whole list, which loses the selection and frees the old entries; callers select a
// recipient afterwards. Without a client only the first item, group 0, is offered.
void TfrmChatMessages::FillRecipients()
{
    cboTo->BeginUpdate();
    ClearRecipients();
    rtl::TStringList& items = cboTo->Items();
    items.BeginUpdate();
    items.AddObject(CoreText(1702), new TRecipientEntry('G', 0));
    if (FClient) {
        TUserGroupsList* groups = FClient->Tables->UserGroups.get();
        for (int i = 0; groups && i < groups->Count(); ++i) {
            auto* group = static_cast<TUserGroupRecord*>(groups->RecordAt(i));
            // System groups, and OEM users in the loop below, are listed only while FShowOEM is
            // on. Locked users are left out in either case.
            if (!group || (group->IsSystemGroup() && !FShowOEM))
                continue;
            items.AddObject(group->Name, new TRecipientEntry('G', group->ID));
        }
        TUsersList* users = FClient->Tables->Users.get();
        for (int i = 0; users && i < users->Count(); ++i) {
            TUserRecord* user = users->UserAt(i);
            if (!user || (user->IsOEMUser() && !FShowOEM) || user->Locked)
                continue;
            // Users can address their own name only when FUserHasSessions is set.
            if (static_cast<std::int64_t>(user->RecordID()) == FUserID && !FUserHasSessions)
                continue;
            items.AddObject(users->GetUserName(user->ID), new TRecipientEntry('U', user->ID));
        }
        // Sessions logged in without a user have UserID 0 and no user record, so they are
        // addressed by their session key instead.
        if (FClient->UsersClient)
            for (const auto& entry : FClient->UsersClient->LoggedInUsers)
                if (entry->UserID == 0)
                    items.AddObject(CoreText(190) + QStringLiteral(" (") + entry->UserName + QLatin1Char(')'),
                                    new TRecipientEntry('S', static_cast<std::int32_t>(entry->SessionUserKey)));
    }
    items.EndUpdate();
    cboTo->EndUpdate();
    cboTo->update();
}

void TfrmChatMessages::ShowPanel()
{
    panNewMessage->show();
    FormResize();
}

void TfrmChatMessages::HidePanel()
{
    panNewMessage->hide();
    FormResize();
}

TChatMessageRecord* TfrmChatMessages::CurrentMessage() const
{
    auto* row = static_cast<TMessageRow*>(grdMessages->GetRowObject(grdMessages->Row()));
    return row ? row->Record : nullptr;
}

// Keeps the recipient text that was in the combo, if it still exists in the rebuilt list. The text
// is read before FillRecipients, because refilling replaces the items. The focus goes to the field
// that still needs input: the message when a recipient was found, otherwise the combo.
void TfrmChatMessages::mnuMessageCreateClick()
{
    ShowPanel();
    if (CurrentTab() == TMessagesInfoList::ModeLogbook)
        cboTo->SetText(CoreText(1702));
    const QString wanted = cboTo->Text();
    txtMessage->clear();
    FillRecipients();
    const int index = wanted.isEmpty() ? -1 : cboTo->Items().IndexOf(wanted);
    cboTo->SetItemIndex(index);
    if (index >= 0)
        txtMessage->setFocus();
    else
        cboTo->setFocus();
}

// Shared by both reply commands. A kind of 0 opens the panel without a recipient. SelectRecipient
// has to come after FillRecipients, since it searches the items made there.
void TfrmChatMessages::BeginReply(char kind, std::uint32_t id)
{
    ShowPanel();
    txtMessage->clear();
    txtMessage->setFocus();
    FillRecipients();
    if (kind != 0)
        SelectRecipient(kind, id);
    else
        cboTo->SetItemIndex(-1);
    // The text is still empty here; txtMessageChange enables the button once there is both text
    // and a recipient.
    btnSend->setEnabled(false);
    if (HasUser())
        MarkRead();
}

// A SenderUserID of 0 means the sender had no user, so the reply goes to the sending session.
void TfrmChatMessages::mnuMessageReplyClick()
{
    if (TChatMessageRecord* message = CurrentMessage())
        BeginReply(message->SenderUserID != 0 ? 'U' : 'S',
                   message->SenderUserID != 0 ? message->SenderUserID : message->SenderSessionID);
}

// Only a group message has a wider audience to reply to; for other kinds the panel opens and the
// user picks the recipient.
void TfrmChatMessages::mnuMessageReplyAllClick()
{
    if (TChatMessageRecord* message = CurrentMessage())
        BeginReply(message->RecipientKind == 'G' ? 'G' : 0, message->RecipientID);
}

// The list is cut down to the recipient of the message, so an edit cannot be redirected to someone
// else. FEditMessageID makes btnSendClick post the text as a replacement for this message.
void TfrmChatMessages::mnuMessageEditClick()
{
    TChatMessageRecord* message = CurrentMessage();
    if (!message)
        return;
    ShowPanel();
    txtMessage->setPlainText(message->Text);
    cboTo->BeginUpdate();
    ClearRecipients();
    FEditMessageID = message->ID;
    cboTo->Items().AddObject(GetRecipientName(message->RecipientKind, message->RecipientID),
                             new TRecipientEntry(static_cast<char>(message->RecipientKind),
                                                 static_cast<std::int32_t>(message->RecipientID)));
    cboTo->EndUpdate();
    cboTo->SetItemIndex(0);
    btnSend->setEnabled(true);
}

// The test on FUserID > 0 matters: messages from sessions without a user carry SenderUserID 0, and
// a window without a user would otherwise claim them all. Such messages are matched by session
// only.
bool TfrmChatMessages::IsMine(const TChatMessageRecord& message) const
{
    return (FUserID > 0 && static_cast<std::int64_t>(message.SenderUserID) == FUserID) ||
           static_cast<std::int64_t>(message.SenderSessionID) == FSessionID;
}

// The limit is a fraction of a day: a message written at 10:00:00 can be deleted up to and
// including 10:05:00.
bool TfrmChatMessages::MayDelete(const TChatMessageRecord& message) const
{
    return IsMine(message) && rtl::ElapsedSince(message.Time, rtl::Now()) <= DeleteWindowDays;
}

void TfrmChatMessages::mnuMessageDeleteClick()
{
    TChatMessageRecord* message = CurrentMessage();
    if (!message || !FClient || !MayDelete(*message))
        return;
    const QString text = WithNameInserted(CoreText(1706), GetRecipientName(message->RecipientKind, message->RecipientID));
    // The answer may come after the five minutes, or the message may have gone meanwhile.
    if (DeletionConfirmedText(10113, text) && CurrentMessage() == message && MayDelete(*message))
        FClient->Tables->ChatMessages->DeleteRecord(message);
}

// Also runs through cboToClick, because text and recipient can be supplied in either order.
void TfrmChatMessages::txtMessageChange()
{
    if (!txtMessage->toPlainText().isEmpty() && RecipientAt(cboTo->GetItemIndex()))
        btnSend->setEnabled(true);
}

void TfrmChatMessages::cboToClick()
{
    txtMessageChange();
}

// Escape in the text or the combo closes the panel, and returning true keeps the key from reaching
// the control itself.
bool TfrmChatMessages::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtMessage || watched == cboTo) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        btnCancelClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmChatMessages::btnCancelClick()
{
    HidePanel();
    cboAddClipBoardImage->setChecked(false);
    cboTo->SetText(QString());
}

// The tick is taken back at once when the clipboard holds no image. Unticking by code is harmless
// here, as the first test returns for an unticked box.
void TfrmChatMessages::cboAddClipBoardImageClick()
{
    if (!cboAddClipBoardImage->isChecked())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || clipboard->image().isNull())
        cboAddClipBoardImage->setChecked(false);
}

// The picture is stored first, since the record needs its blob number. A failure there returns
// with the panel, the text and FEditMessageID untouched, so the user can try again.
void TfrmChatMessages::btnSendClick()
{
    std::uint32_t pictureID = 0;
    if (cboAddClipBoardImage->isChecked()) {
        // The clipboard is read now and not when the box was ticked, so its content may have
        // changed since; hence the second test for an empty image.
        const QImage picture = QGuiApplication::clipboard()->image();
        QByteArray png;
        QBuffer buffer(&png);
        if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
            ShowErrorBox(CoreText(NoPictureTextID));
            return;
        }
        // A refused store would leave the blob the earlier picture's: the message would carry
        // the wrong picture, so it is not sent.
        if (!FImageBlob || !FImageBlob->StoreGraphic(TPictureRecord{TPictureKind::Png, png})) {
            ShowErrorBox(CoreText(PictureRefusedTextID));
            return;
        }
        pictureID = FImageBlob->BlobID;
    }
    TRecipientEntry* recipient = RecipientAt(cboTo->GetItemIndex());
    if (!recipient || !FClient)
        return;
    TChatMessagesList* chat = FClient->Tables->ChatMessages.get();
    auto* record = new TChatMessageRecord(FClient->Tables->UserGroups.get());
    record->Replaces = static_cast<std::uint32_t>(FEditMessageID);
    record->SenderUserID = static_cast<std::uint32_t>(FUserID);
    record->SenderSessionID = static_cast<std::uint32_t>(FSessionID);
    record->RecipientKind = static_cast<std::uint8_t>(recipient->Kind);
    record->RecipientID = static_cast<std::uint32_t>(recipient->ID);
    record->Text = txtMessage->toPlainText();
    record->PictureID = pictureID;
    record->Time = rtl::Now();
    // Recipient number and kind are copied out before AddRecord, because an accepted record passes
    // to the list.
    const std::uint32_t recipientID = record->RecipientID;
    const auto recipientKind = static_cast<std::uint16_t>(record->RecipientKind);
    const std::int32_t id = chat->AddRecord(record);
    if (id == 0)
        delete record; // a refused post leaves the record with us
    else {
        HidePanel();
        // Brings the last message to the front of the list.
        chat->Move(chat->Count() - 1, 0);
        FClient->UpdateUnreadCounters(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(FEditMessageID),
                                      recipientID, recipientKind);
    }
    // A replacement takes over the time of the original, so editing does not restart the period in
    // which MayDelete allows deletion. The original is marked as replaced only when the new
    // message was really added.
    if (FEditMessageID != 0) {
        TChatMessageRecord* replaced = chat->FindByID(FEditMessageID);
        TChatMessageRecord* added = id != 0 ? chat->FindByID(id) : nullptr;
        if (replaced && added) {
            added->Time = replaced->Time;
            replaced->Replaced = true;
        }
        FInfoList->Rebuild();
    }
    FEditMessageID = 0;
    cboAddClipBoardImage->setChecked(false);
    if (HasUser())
        MarkRead();
}

// Sets the state of each menu item just before the menu shows. While the panel is open, no new
// message, reply, edit or deletion can be started; the OEM switch shows only then, as it affects
// the recipient list.
void TfrmChatMessages::mnuMessagePopupPopup()
{
    const bool panel = !panNewMessage->isHidden();
    mnuMessageCreate->setEnabled(!panel);
    mnuMessageShowOEM->setChecked(FShowOEM);
    mnuMessageShowOEM->setVisible(panel);
    TChatMessageRecord* message = CurrentMessage();
    if (!message) {
        mnuMessageReply->setEnabled(false);
        mnuMessageEdit->setEnabled(false);
        mnuMessageDelete->setEnabled(false);
        mnuMessageReplyAll->setVisible(false);
        return;
    }
    const bool mine = IsMine(*message);
    // Someone else's message can be answered when it has a recipient number. In the remaining
    // cases a reply is offered only for a message sent to the user's own name, and only when
    // FUserHasSessions is set.
    if (!mine && message->RecipientID != 0)
        mnuMessageReply->setEnabled(!panel);
    else
        mnuMessageReply->setEnabled(!panel && FUserHasSessions && message->RecipientKind == 'U' &&
                                    static_cast<std::int64_t>(message->RecipientID) == FUserID);
    mnuMessageReplyAll->setVisible(!mine && message->RecipientID != 0 && !panel && message->RecipientKind == 'G');
    mnuMessageEdit->setEnabled(mine && !panel &&
                               (CurrentTab() == TMessagesInfoList::ModeLogbook ||
                                (HasUser() && FClient->HasRight(EditRight))));
    mnuMessageDelete->setEnabled(!panel && MayDelete(*message));
}

void TfrmChatMessages::mnuNewMessagePopupPopup()
{
    mnuNewMessageShowOEM2->setChecked(FShowOEM);
}

// A closed panel needs no refill, because opening it for a new message or a reply fills the list
// again.
void TfrmChatMessages::mnuMessageShowOEMClick()
{
    FShowOEM = !FShowOEM;
    if (!panNewMessage->isHidden())
        FillRecipients();
}

// Remembers the cell and shift state of the press; grdMessagesMouseUp needs both to decide what
// the click meant.
void TfrmChatMessages::grdMessagesMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState shift, int x, int y)
{
    if (!grdMessages->hasFocus())
        return;
    grdMessages->MouseToCell(x, y, FDownCol, FDownRow);
    FDownShift = shift;
}

void TfrmChatMessages::grdMessagesMouseUp(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    int col = -1;
    int row = -1;
    grdMessages->MouseToCell(x, y, col, row);
    // A press that is released over another cell does nothing, and neither does a click on row 0
    // or outside the rows.
    if (col != FDownCol || row != FDownRow || row <= 0)
        return;
    auto* shown = static_cast<TMessageRow*>(grdMessages->GetRowObject(row));
    TVuskColumn* column = grdMessages->GetGridColumn(col);
    const bool doubleClick = FDownShift.Contains(ui::ssDouble);
    if (column && column->ColumnID == ColPicture && !doubleClick) {
        if (shown && shown->Record && shown->Record->PictureID != 0)
            ShowImageDialog(FClient, AttachmentCaption, shown->Record->PictureID, nullptr);
    } else if (column && column->ColumnID == ColMessage && doubleClick) {
        // The sender's name is placed in the combo first, because mnuMessageCreateClick picks the
        // recipient from that text. On the logbook tab that method overwrites it with the text of
        // group 0. An unknown sender leaves the combo as it was.
        TUsersList* users = FClient ? FClient->Tables->Users.get() : nullptr;
        if (shown && shown->Record && shown->Record->SenderUserID > 0 && users &&
            users->FindByID(static_cast<std::int32_t>(shown->Record->SenderUserID)))
            cboTo->SetText(users->GetUserName(static_cast<std::int32_t>(shown->Record->SenderUserID)));
        mnuMessageCreateClick();
    }
}
