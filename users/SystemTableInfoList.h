#pragma once
#include "users/EditedRowsList.h"

#include <QString>
#include <cstdint>

class TDBNotificationList;
class TDBRecord;
class TNotificationList;
class TVuskClient;

// One row of a system table grid: a counted reference to its record, the table list's own, a new
// one while the row is being inserted (`Owned`), or the edit's working copy while it is edited.
struct TSystemTableCell {
    TDBRecord* Record = nullptr;
    bool Owned = false;
};

// The rows of one raw server table for the service engineer: one cell per record of the
// session's table list, in sorted order; rows are added, edited and deleted in place through the
// grid's edit protocol, every change going to the server through the table list. An edit is
// typed into a working copy, so that another station's change the table loads meanwhile neither
// overwrites the typing nor is undone by the post unseen: the post is refused and told.
class TSystemTableInfoList : public TEditedRowsList {
public:
    explicit TSystemTableInfoList(TVuskDrawGrid* grid);
    ~TSystemTableInfoList() override;

    TVuskClient* Session = nullptr;
    bool Busy = false;

    // The session's table list this grid shows, null while unbound.
    virtual TDBNotificationList* TableList() const = 0;
    // The table's name, as the page's menu offers it.
    virtual QString TableName() const = 0;
    // Unregisters from the old session's table, takes the session and registers (which reloads).
    void Bind(TVuskClient* session);
    void Reload();
    void Refresh() override { Reload(); }
    void OnTableChanged(TNotificationList* list);
    TSystemTableCell* CellAt(int index) const { return static_cast<TSystemTableCell*>(Get(index)); }

    void CancelItem(void* item) override;
    // Deletes the row's record on the server once the engineer agreed to the question naming it.
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;
    void EditorOpened(void* item) override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
    // The record kind of the table: a new one, a copy of one into another.
    virtual TDBRecord* NewRecord() const = 0;
    virtual void CopyRecord(const TDBRecord& source, TDBRecord& target) const = 0;
    virtual bool DeleteOnServer(TDBRecord* record) = 0;
    // What tells the record apart from the table's others, for the question before its delete.
    virtual QString RecordName(const TDBRecord& record) const = 0;
    // Order of two records by the grid's sort column (0 without one).
    virtual int CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const = 0;
    int CompareRows(void* a, void* b);
    void ShowInviteLine();
    bool ConfirmDelete(const TDBRecord& record) const;
    TSystemTableCell* CellOfRecord(std::uint32_t id) const;

private:
    // The edit ends: the row shows the table's record again.
    void EndEdit(TSystemTableCell* cell);
    // Stores the edited row's working copy, unless another station changed or deleted the
    // record since the edit began.
    bool PostEdit(TDBNotificationList* table, TSystemTableCell* cell);

    // The table's record the open edit began from (counted); the row shows the working copy.
    TDBRecord* editedRecord = nullptr;
};

class TConnectionsInfoList : public TSystemTableInfoList {
public:
    using TSystemTableInfoList::TSystemTableInfoList;
    TDBNotificationList* TableList() const override;
    QString TableName() const override;

protected:
    TDBRecord* NewRecord() const override;
    void CopyRecord(const TDBRecord& source, TDBRecord& target) const override;
    bool DeleteOnServer(TDBRecord* record) override;
    QString RecordName(const TDBRecord& record) const override;
    int CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const override;
};

class TParMetaDataInfoList : public TSystemTableInfoList {
public:
    using TSystemTableInfoList::TSystemTableInfoList;
    TDBNotificationList* TableList() const override;
    QString TableName() const override;
    void TestGetProperty(TSystemTableCell* row);
    void TestSetProperty(TSystemTableCell* row);

protected:
    TDBRecord* NewRecord() const override;
    void CopyRecord(const TDBRecord& source, TDBRecord& target) const override;
    bool DeleteOnServer(TDBRecord* record) override;
    QString RecordName(const TDBRecord& record) const override;
    int CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const override;
};

class TSitesInfoList : public TSystemTableInfoList {
public:
    using TSystemTableInfoList::TSystemTableInfoList;
    TDBNotificationList* TableList() const override;
    QString TableName() const override;

protected:
    TDBRecord* NewRecord() const override;
    void CopyRecord(const TDBRecord& source, TDBRecord& target) const override;
    bool DeleteOnServer(TDBRecord* record) override;
    QString RecordName(const TDBRecord& record) const override;
    int CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const override;
};

class TSrvNamedRefsInfoList : public TSystemTableInfoList {
public:
    using TSystemTableInfoList::TSystemTableInfoList;
    TDBNotificationList* TableList() const override;
    QString TableName() const override;

protected:
    TDBRecord* NewRecord() const override;
    void CopyRecord(const TDBRecord& source, TDBRecord& target) const override;
    bool DeleteOnServer(TDBRecord* record) override;
    QString RecordName(const TDBRecord& record) const override;
    int CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const override;
};
