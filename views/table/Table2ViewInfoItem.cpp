/*
 * Ties a form to its group and parameter lists and notes when either changes. For a stored form
 * the parameter list filters by groupRows, a vector of raw pointers into the group list. That
 * vector is therefore collected again whenever the group list notifies or is replaced, before the
 * parameter list uses it.
 */
#include "views/table/Table2ViewInfoItem.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/VuskClient.h"
#include "views/table/TableCodes.h"

namespace {
// Only a form stored on the server (storage kind 0) has lists that talk to the server.
} // namespace

TTable2ViewInfoItem::TTable2ViewInfoItem(QObject* owner, TVuskClient* session, TFormsRecord* form)
    : TBaseViewInfoItem(owner), Session(session)
{
    SetItem(form);
    if (form->FormKind != StoredKind) {
        GroupsList = std::make_unique<TGroupsPerFormExList>(session, true, form->RecordID());
        ParsList = std::make_unique<TParsPerFormExList>(session, true, form->RecordID());
    } else {
        GroupsList = std::make_unique<TGroupsPerFormExList>(session, form);
        ParsList = std::make_unique<TParsPerFormExList>(session, form);
        CollectGroupRows();
        ParsList->SetGroupRows(&groupRows);
        filtersByGroups = true;
        // A form with record id 0 keeps its lists unopened.
        if (form->RecordID() != 0) {
            GroupsList->Open();
            ParsList->Open();
        }
    }
    Watch(true);
    // Cleared last, so a notification raised during the setup does not count as a change.
    GroupsChanged = false;
    ParsChanged = false;
}

TTable2ViewInfoItem::~TTable2ViewInfoItem()
{
    Watch(false);
    // groupRows is declared after the lists, so it would be destroyed before them; the parameter
    // list must let go of it and be freed while it still exists.
    ParsList->SetGroupRows(nullptr);
    ParsList.reset();
    GroupsList.reset();
}

TFormsRecord* TTable2ViewInfoItem::Form() const
{
    return static_cast<TFormsRecord*>(Item());
}

void TTable2ViewInfoItem::ListChanged(TNotificationList* list)
{
    if (list == GroupsList.get()) {
        GroupsChanged = true;
        if (filtersByGroups) {
            // The parameter list holds the vector's address, so refilling it in place is enough,
            // but it must happen before the rebuild reads it.
            CollectGroupRows();
            ParsList->RebuildFiltered();
        }
    }
    if (list == ParsList.get())
        ParsChanged = true;
}

void TTable2ViewInfoItem::Watch(bool on)
{
    for (TNotificationList* list : {static_cast<TNotificationList*>(GroupsList.get()),
                                    static_cast<TNotificationList*>(ParsList.get())}) {
        if (on)
            list->RegisterNotify(TListNotifyMethod(this, &TTable2ViewInfoItem::ListChanged));
        else
            list->UnregisterNotify(TListNotifyMethod(this, &TTable2ViewInfoItem::ListChanged));
    }
}

void TTable2ViewInfoItem::ReplaceLists(TFormsRecord* form, std::unique_ptr<TGroupsPerFormExList> groups,
                                       std::unique_ptr<TParsPerFormExList> pars)
{
    // Unregisters from the old lists while they still exist; Watch(true) below then registers with
    // the new ones, neither of which may be null.
    Watch(false);
    ParsList->SetGroupRows(nullptr);
    ParsList = std::move(pars);
    GroupsList = std::move(groups);
    SetItem(form);
    CollectGroupRows();
    ParsList->SetGroupRows(&groupRows);
    filtersByGroups = true;
    Watch(true);
}

void TTable2ViewInfoItem::CollectGroupRows()
{
    groupRows.clear();
    for (int i = 0; i < GroupsList->Count(); ++i)
        if (TGroupPerFormRecordEx* row = GroupsList->GetItem(i))
            groupRows.push_back(row);
}
