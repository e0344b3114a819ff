#pragma once
#include "controls/VuskDrawGridList.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBaseListItem;
class TDefAppGroup;
class TParMgr_SF;
class TScadaGroupItem;
class TScadaGroupsList;
class TVuskClient;

// How a group row's parameter-number offset fared in the last check.
enum TOffsetState : std::int32_t {
    osUnknown = 0,
    osUnused = 1,
    osSegmentFunction = 2,
    osValid = 3,
    osConflict = 4,    // another group of the definition uses the same offset
    osInvalid = 5,     // not on a block boundary of the definition
    osOutofRange = 6,  // outside the definition's instances
};

// One row of the application set-up grid: an application header or one SCADA group below it.
struct TScadaGroupRow {
    static constexpr std::int32_t GroupRow = 0;
    static constexpr std::int32_t ApplicationRow = 1;

    std::int32_t Kind = GroupRow;
    std::int32_t Section = 0;             // 0: the terminal's application; 1...: its sub-applications
    TBaseListItem* Item = nullptr;        // counted: the group, or the application record of a header
    std::int32_t OffsetState = osUnknown; // group rows
    std::uint8_t Expanded = 0;            // header rows
    std::uint8_t HasGroups = 0;           // header rows
    std::int32_t RecordState = 0;         // 0 Unknown, 1 OK, 2 New, 3 Removed, 4 Outdated
    std::int32_t RelationCount = 0;
    std::uint8_t HasDefaultLabel = 0;

    bool IsGroup() const { return Kind == GroupRow; }
    TScadaGroupItem* Group() const;
};

// The rows of the application set-up grid. Its edit protocol creates, stores, restores and
// deletes the terminal's SCADA groups at the server.
class TScadaGroupsInfoList : public TVuskDrawGridList {
public:
    // The ids of the grid's columns the rows sort by or fill in.
    static constexpr int TextColumn = 2;
    static constexpr int OffsetColumn = 4;
    static constexpr int AliasColumn = 6;

    explicit TScadaGroupsInfoList(TVuskDrawGrid* grid);
    ~TScadaGroupsInfoList() override;

    std::unique_ptr<TScadaGroupItem> FEditCopy;
    // Own changes of the terminal's group list whose notices must not reload the grid.
    std::int32_t FSkipReloads = 0;
    std::uint32_t FTerminalID = 0;
    // Where the next new row comes from; set only around the call that starts it.
    TDefAppGroup* FNewAppGroup = nullptr;
    const TParMgr_SF* FNewSegmentFunction = nullptr;
    TVuskClient* FClient = nullptr;
    // Set while a row is being stored (the post re-sorts its row itself) and while a delete is
    // asked: no reload frees the rows under either.
    bool FPosting = false;
    // Asked before a group is deleted, whichever road the delete comes by (menu, task, Ctrl+Delete):
    // whether it may go and the engineer confirms it. Without it the delete goes ahead.
    std::function<bool(const TScadaGroupItem&)> ConfirmDelete;

    TScadaGroupRow* GetRow(int index) const { return static_cast<TScadaGroupRow*>(Get(index)); }
    TScadaGroupRow* FindApplicationRow(const TBaseListItem* record) const;
    void RemoveGroupRows();
    void UpdateOffsetColumn();
    int CompareRows(void* a, void* b);
    // The group rows' view of the terminal's groups; none without a session.
    TScadaGroupsList* TerminalGroups(bool create) const;

    bool NewItem(bool append, int index) override;
    bool EditItem(void* item) override;
    bool PostItem(void* item) override;
    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    bool Descending() const;
    int SortColumnID() const;
};

// The offset a new instance of `definition` takes, over the rows as they stand: right after the
// highest checked block of the definition, or the definition's first offset.
std::uint16_t NextFreeOffset(const TScadaGroupsInfoList& rows, const TDefAppGroup& definition);
