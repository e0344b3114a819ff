#pragma once
#include "app/core/ViewRegistry.h"

#include <memory>
#include <vector>

class TFormsRecord;
class TGroupPerFormRecordEx;
class TGroupsPerFormExList;
class TNotificationList;
class TParsPerFormExList;
class TVuskClient;

// What a table view shows: the form with its session and its two per-form lists (the group
// columns and the parameter rows), which the item makes and owns.
class TTable2ViewInfoItem : public TBaseViewInfoItem {
public:
    TTable2ViewInfoItem(QObject* owner, TVuskClient* session, TFormsRecord* form);
    ~TTable2ViewInfoItem() override;

    TVuskClient* Session = nullptr;
    TFormsRecord* Form() const;
    std::unique_ptr<TGroupsPerFormExList> GroupsList;
    std::unique_ptr<TParsPerFormExList> ParsList;
    bool SessionUsable = false;
    bool GroupsChanged = false;
    bool ParsChanged = false;

    void ListChanged(TNotificationList* list);
    // Puts the lists of another form record in place of the current ones, which are freed.
    void ReplaceLists(TFormsRecord* form, std::unique_ptr<TGroupsPerFormExList> groups,
                      std::unique_ptr<TParsPerFormExList> pars);

private:
    // The group columns whose rights decide which parameter rows the filtered view keeps.
    std::vector<TGroupPerFormRecordEx*> groupRows;
    bool filtersByGroups = false;
    void CollectGroupRows();
    void Watch(bool on);
};
