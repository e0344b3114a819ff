/*
 * Fills the chat grid's rows from the session's chat list. Rebuild drops the old rows and adds one
 * per message the mode shows, reading mode, user, session and last read ID as they are at the
 * call. Each row holds a counted reference that Notify gives back.
 */
#include "users/MessagesInfoList.h"

#include "client/ChatMessagesList.h"
#include "foundation/BaseListItem.h"

TMessagesInfoList::~TMessagesInfoList()
{
    // Done while virtual calls still reach this class's Notify, which frees the rows.
    Clear();
}

void TMessagesInfoList::Rebuild()
{
    // Without a source the old rows stay.
    if (!Source)
        return;
    BeginUpdate();
    Clear();
    // -1 (no user or session) never matches a sender or recipient of the server's.
    const auto user = static_cast<std::uint32_t>(UserID);
    const auto session = static_cast<std::uint32_t>(SessionID);
    for (int i = 0; i < Source->Count(); ++i) {
        TChatMessageRecord* record = Source->MessageAt(i);
        if (!record || record->Replaced)
            continue;
        const bool concerns = Source->IsVisibleTo(*record, user, session);
        bool shown = false;
        switch (Mode) {
        case ModeNew: shown = static_cast<std::uint32_t>(record->RecordID()) > LastReadID && concerns; break;
        case ModeLogbook: shown = record->RecipientID == 0; break;
        case ModeOwn: shown = concerns; break;
        case ModeOther: shown = record->RecipientID != 0 && !concerns; break;
        default: break;
        }
        if (!shown)
            continue;
        auto* row = new TMessageRow;
        row->Personal = concerns && record->RecipientID != 0;
        AssignListItem(row->Record, record);
        Add(row);
    }
    EndUpdate();
}

void TMessagesInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action != rtl::lnDeleted || !item)
        return;
    auto* row = static_cast<TMessageRow*>(item);
    // The record is released first, as deleting the row would not do it.
    AssignListItem(row->Record, static_cast<TChatMessageRecord*>(nullptr));
    delete row;
}
