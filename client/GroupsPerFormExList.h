#pragma once
#include "client/GroupsPerFormList.h"
#include "client/ListItemRef.h"
#include "client/ScadaGroupsList.h"

// A group column of a form bound to the session's group it shows.
class TGroupPerFormRecordEx : public TGroupPerFormRecord {
public:
    static constexpr std::uint32_t NewHeaderHeight = 24;

    TScadaGroupItem* GetGroup() const { return Group.get(); }
    void SetGroup(TScadaGroupItem* group) { Group = TListItemRef<TScadaGroupItem>(group); }

    QString GroupCaption;                    // copied when the group is resolved
    std::uint32_t HeaderHeight = NewHeaderHeight;
    std::int32_t AutoWidth = 0; // the caption's bold width and its margin, as last measured

private:
    TListItemRef<TScadaGroupItem> Group;
};

// The group columns of a form as the table view uses them: each bound to its group, rows whose
// group the session lacks dropped, the stored order kept and moves stored.
class TGroupsPerFormExList : public TGroupsPerFormList {
public:
    TGroupsPerFormExList(TScadaConnection* connection, TFormsRecord* form);
    // Local rows of `formID`, whatever `flag` says.
    TGroupsPerFormExList(TScadaConnection* connection, bool flag, std::uint32_t formID);
    ~TGroupsPerFormExList() override;

    TGroupPerFormRecordEx* GetItem(int index) const { return static_cast<TGroupPerFormRecordEx*>(RecordAt(index)); }
    TGroupPerFormRecord* CreateRecord() override { return new TGroupPerFormRecordEx; }
    bool AddGroup(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint16_t width);
    void MoveRow(int from, int to);

protected:
    void BeforeNotify() override;
};

// The first server protocol that stores the order of a form's rows; older ones store no move.
constexpr std::uint16_t FirstStoredOrderProtocol = 141;

// Shows the popup of a row that could not be moved (text `textID`).
void ShowMoveFailed(std::int32_t textID);
