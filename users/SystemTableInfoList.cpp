/*
 * Keeps one grid row per record of a server table's list and carries the grid's insert, edit,
 * cancel, post and delete through to that list; the four subclasses supply the record kind, names,
 * order and delete call. Bind registers for the table's changes and loads the rows. Later changes
 * go to the base's TableChanged, except while Busy marks a write of this list's own. An edit swaps
 * a working copy into the row and keeps the table's record in editedRecord; EndEdit swaps it back
 * after a stored post or a cancel.
 */
#include "users/SystemTableInfoList.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ConnectionsList.h"
#include "client/NamedRefsList.h"
#include "client/ParMetaDataList.h"
#include "client/SitesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "devices/SetupOutcome.h"
#include "platform/rtl/CompareText.h"
#include "users/UserFormCodes.h"

namespace {

constexpr std::int32_t PropertyNamePrompt = 28707;
constexpr std::int32_t PropertyValuePrompt = 28708;
constexpr std::int32_t GetPropertyCaption = 28709;
constexpr std::int32_t SetPropertyCaption = 28710;
constexpr std::int32_t DeleteRowQuestion = 28780;
// Another station changed or deleted the record an edit began from before it was posted: the
// row's name and the table's.
constexpr std::int32_t RowChangedElsewhereTextID = 28781;
constexpr std::int32_t RowGoneElsewhereTextID = 28782;

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Negative when a comes first: 3 and 5 give -2.
int CompareNumbers(std::uint32_t a, std::uint32_t b)
{
    // The 32-bit difference, as the grid's own sorting expects.
    return static_cast<std::int32_t>(a - b);
}

// The first non-zero comparison of a chain.
int FirstOf(std::initializer_list<int> results)
{
    // The order in the list is the rank of the sort keys: {0, -2, 5} gives -2, and the 5 is not
    // looked at.
    for (int result : results)
        if (result != 0)
            return result;
    return 0;
}

} // namespace

TSystemTableInfoList::TSystemTableInfoList(TVuskDrawGrid* grid)
{
    Grid = grid;
    OnCompare = {this, &TSystemTableInfoList::CompareRows};
}

// The derived part is gone by now, so the pure virtual TableList can't be called and nothing is
// unregistered here. A bound list needs Bind(nullptr) before its destruction, or the table keeps a
// callback into a dead object.
TSystemTableInfoList::~TSystemTableInfoList()
{
    // Derived lists have unbound themselves; the rows only free their cells here.
    Grid = nullptr;
    // Has to run in this destructor, while Notify of this class is still reached and gives back
    // each cell's record. With Grid null, ShowInviteLine does nothing.
    Clear();
    // An edit still open at this point holds a count on the table's record.
    AssignListItem(editedRecord, static_cast<TDBRecord*>(nullptr));
}

void TSystemTableInfoList::Bind(TVuskClient* session)
{
    if (session == Session)
        return;
    // TableList looks the table up through Session, so the old table must be fetched before
    // Session changes and the new one after it. In another order the list would stay registered
    // with the table it leaves.
    if (TDBNotificationList* old = TableList())
        old->UnregisterNotify({this, &TSystemTableInfoList::OnTableChanged});
    Session = session;
    if (TDBNotificationList* table = TableList())
        table->RegisterNotify({this, &TSystemTableInfoList::OnTableChanged});
    // With a null session TableList gives null, and this just empties the rows.
    Reload();
}

void TSystemTableInfoList::Reload()
{
    // Inside the update Notify leaves the invite line alone; it is set once below, when the count
    // is final.
    BeginUpdate();
    // The rows are about to be read from the table as it is now, which settles a refresh put off
    // earlier.
    missedRefresh = false;
    Clear();
    if (TDBNotificationList* table = TableList())
        for (int i = 0; i < table->Count(); ++i)
            if (TDBRecord* record = table->RecordAt(i)) {
                auto* cell = new TSystemTableCell;
                // The cell only adds its count to the table's record, so Owned stays false.
                AssignListItem(cell->Record, record);
                Add(cell);
            }
    EndUpdate();
    ShowInviteLine();
}

void TSystemTableInfoList::ShowInviteLine()
{
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
}

void TSystemTableInfoList::OnTableChanged(TNotificationList* list)
{
    // A post or delete still uses its cell when the table reports the write. A rebuild now would
    // free that cell under it.
    if (Busy)
        return;
    // Without Changed the rows stay as they are and are only painted again.
    if (list && list->Changed)
        TableChanged();
    else if (Grid)
        Grid->InvalidateGrid();
}

void TSystemTableInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    // Clear and Remove both bring a cell here. It gives back its record and is freed, so no
    // pointer to a cell may be used after its removal.
    if (action == rtl::lnDeleted && item) {
        auto* cell = static_cast<TSystemTableCell*>(item);
        AssignListItem(cell->Record, static_cast<TDBRecord*>(nullptr));
        delete cell;
    }
    if (!IsUpdating())
        ShowInviteLine();
}

int TSystemTableInfoList::CompareRows(void* a, void* b)
{
    // Both cells must hold a record, as it is read unchecked below. Without a grid or a sort
    // column all rows count as equal.
    TVuskColumn* column = Grid ? Grid->SortColumn() : nullptr;
    if (!column)
        return 0;
    return CompareRecords(*static_cast<TSystemTableCell*>(a)->Record, *static_cast<TSystemTableCell*>(b)->Record,
                          column->ColumnID);
}

bool TSystemTableInfoList::NewItem(bool append, int index)
{
    TDBRecord* record = NewRecord();
    if (!record)
        return false;
    // Owned marks a row whose record the table doesn't hold yet; PostItem adds such a record
    // instead of updating it, and CancelItem removes the row. The record starts null, so
    // AssignListItem finds no old one to release.
    auto* cell = new TSystemTableCell{nullptr, true};
    AssignListItem(cell->Record, record);
    PlaceNewRow(cell, append, index);
    return true;
}

bool TSystemTableInfoList::EditItem(void* item)
{
    auto* cell = static_cast<TSystemTableCell*>(item);
    if (!Session || !cell || !cell->Record)
        return false;
    // Must see the table's own record, so it comes before the swap below. PostEdit later checks
    // against this base through StillAsEditBegan.
    KeepEditBase(TableList(), cell->Record);
    TDBRecord* copy = NewRecord();
    CopyRecord(*cell->Record, *copy);
    // editedRecord takes its count before the cell lets go of the same record, so the record stays
    // held throughout the swap.
    AssignListItem(editedRecord, cell->Record);
    AssignListItem(cell->Record, copy);
    return true;
}

void TSystemTableInfoList::EditorOpened(void* item)
{
    // A row being inserted has no table record that another station could change, so no base is
    // kept for it.
    if (auto* cell = static_cast<TSystemTableCell*>(item); cell && cell->Record && !cell->Owned)
        KeepEditorBase(TableList(), cell->Record);
}

void TSystemTableInfoList::EndEdit(TSystemTableCell* cell)
{
    // Without an open edit the cell keeps what it has. Otherwise it takes the table's record back,
    // which drops the working copy, and only then does editedRecord give up its own count.
    if (cell && editedRecord)
        AssignListItem(cell->Record, editedRecord);
    AssignListItem(editedRecord, static_cast<TDBRecord*>(nullptr));
}

void TSystemTableInfoList::CancelItem(void* item)
{
    auto* cell = static_cast<TSystemTableCell*>(item);
    if (!cell || !Grid)
        return;
    // The typing is in the working copy alone, so swapping the table's record back undoes it all.
    if (Grid->EditState() == EditState) {
        EndEdit(cell);
    } else if (Grid->EditState() == InsertState && cell->Owned) {
        // The grid takes the row away itself when the count stays; the cell goes with it.
        Remove(cell);
    }
    // Comes last, since a rebuild frees every cell, this one too.
    RefreshWhenMissed();
}

bool TSystemTableInfoList::PostEdit(TDBNotificationList* table, TSystemTableCell* cell)
{
    // A row that is neither being inserted nor edited has nothing to store, so its post fails.
    if (!editedRecord)
        return false;
    // Taken from the table's record, not the working copy, whose name may just have been retyped.
    const QString name = RecordName(*editedRecord);
    // The record is looked up again by ID, because the table may have replaced or dropped it while
    // the operator typed. A refusal returns before anything is swapped, so the row keeps the
    // typing.
    if (!StillAsEditBegan(table, table->FindByID(editedRecord->ID),
                          CoreText(RowChangedElsewhereTextID).arg(name, TableName()),
                          CoreText(RowGoneElsewhereTextID).arg(name, TableName())))
        return false;
    // The working copy is what gets sent. The table's record takes over its values only after
    // success, so a failed write leaves both the table's record and the typing as they were.
    const bool stored = table->UpdateRecord(cell->Record);
    if (stored) {
        // Must come before EndEdit, which drops the working copy the values are read from.
        CopyRecord(*cell->Record, *editedRecord);
        EndEdit(cell);
        // The station's other views of the table (the explorer's sites) follow its own write too.
        table->ItemChanged();
    }
    return stored;
}

bool TSystemTableInfoList::PostItem(void* item)
{
    auto* cell = static_cast<TSystemTableCell*>(item);
    TDBNotificationList* table = TableList();
    if (!cell || !table)
        return false;
    // Holds off OnTableChanged until the row has been stored and moved, including the notice
    // PostEdit sends itself.
    Busy = true;
    bool stored = false;
    if (Grid && Grid->EditState() == InsertState && cell->Owned) {
        stored = table->AddRecord(cell->Record) != 0;
        // After a failed insert Owned stays true, so the row can be posted again or removed by a
        // cancel.
        if (stored)
            cell->Owned = false; // the table list holds it now
    } else {
        stored = PostEdit(table, cell);
    }
    if (stored) {
        const int current = IndexOf(cell);
        // The index is counted with the row still in its old place. For a row at 2, both 2 and 3
        // mean that it already stands right.
        int target = FindInsertIndex(cell);
        if (target == current || target == current + 1) {
            if (Grid)
                Grid->InvalidateGrid();
        } else {
            // Taking the row out shifts those behind it up by one: from 2 with target 5 it moves
            // to 4, while from 5 with target 2 the target stands.
            if (target > current)
                --target;
            Move(current, target);
            if (Grid) {
                Grid->InvalidateGrid();
                // Grid rows include the fixed ones: with one fixed row, list index 4 is grid row
                // 5.
                Grid->SetRow(Grid->FixedRows() + target);
            }
        }
    }
    Busy = false;
    // Only after a stored post, as a rebuild would throw away the row whose typing a failed one
    // leaves open. The cell must not be used after this.
    if (stored)
        RefreshWhenMissed();
    return stored;
}

bool TSystemTableInfoList::ConfirmDelete(const TDBRecord& record) const
{
    return DeletionConfirmedText(ConfirmCaptionTextID, CoreText(DeleteRowQuestion).arg(RecordName(record), TableName()));
}

TSystemTableCell* TSystemTableInfoList::CellOfRecord(std::uint32_t id) const
{
    // Rows without a record are passed over; the result is null when no row shows the ID.
    for (int i = 0; i < Count(); ++i)
        if (TSystemTableCell* cell = CellAt(i); cell->Record && cell->Record->RecordID() == id)
            return cell;
    return nullptr;
}

bool TSystemTableInfoList::DeleteItem(void* item)
{
    auto* cell = static_cast<TSystemTableCell*>(item);
    if (!cell || !cell->Record || !Session)
        return false;
    // One key deletes a record of the installation on the server: asked first. While the question
    // waits the server's changes come in and may rebuild the rows, so the row is found again by
    // its record, or is gone and nothing is deleted.
    const std::uint32_t id = cell->Record->RecordID();
    if (!ConfirmDelete(*cell->Record))
        return false;
    cell = CellOfRecord(id);
    if (!cell)
        return false;
    // Covers the removal too, so that a notice about the delete can't rebuild the rows and free
    // the cell before Remove gets it.
    Busy = true;
    const bool deleted = DeleteOnServer(cell->Record);
    // The row goes only once the delete succeeded; Remove frees the cell through Notify.
    if (deleted)
        Remove(cell);
    Busy = false;
    return deleted;
}

// ---- connections ----

TDBNotificationList* TConnectionsInfoList::TableList() const
{
    return Session ? Session->Connections.get() : nullptr;
}

TDBRecord* TConnectionsInfoList::NewRecord() const
{
    return new TConnectionRecord;
}

void TConnectionsInfoList::CopyRecord(const TDBRecord& source, TDBRecord& target) const
{
    // The casts rely on each record coming from this table's list or from NewRecord, so a subclass
    // must keep its TableList, NewRecord and casts to one record type.
    static_cast<const TConnectionRecord&>(source).AssignTo(static_cast<TConnectionRecord&>(target));
}

bool TConnectionsInfoList::DeleteOnServer(TDBRecord* record)
{
    return Session->Connections->DeleteConnection(static_cast<TConnectionRecord*>(record));
}

QString TConnectionsInfoList::TableName() const
{
    return QStringLiteral("Connections");
}

QString TConnectionsInfoList::RecordName(const TDBRecord& record) const
{
    const auto& connection = static_cast<const TConnectionRecord&>(record);
    return QString::number(connection.RecordID()) + QLatin1Char(' ') + Quoted(connection.Text);
}

// The sort column is ignored: connections are ordered by ID whichever column is chosen.
int TConnectionsInfoList::CompareRecords(const TDBRecord& a, const TDBRecord& b, int) const
{
    return CompareNumbers(a.RecordID(), b.RecordID());
}

// ---- parameter metadata ----

TDBNotificationList* TParMetaDataInfoList::TableList() const
{
    return Session ? Session->ParMetaData.get() : nullptr;
}

TDBRecord* TParMetaDataInfoList::NewRecord() const
{
    return new TParMetaDataRecord;
}

void TParMetaDataInfoList::CopyRecord(const TDBRecord& source, TDBRecord& target) const
{
    const auto& from = static_cast<const TParMetaDataRecord&>(source);
    auto& to = static_cast<TParMetaDataRecord&>(target);
    to.Assign(from);
    // Set apart from Assign so that the working copy carries the whole key; SubKey is part of what
    // the name, the sort order and the property calls use.
    to.SubKey = from.SubKey;
}

bool TParMetaDataInfoList::DeleteOnServer(TDBRecord* record)
{
    return Session->ParMetaData->DeleteMetaData(static_cast<TParMetaDataRecord*>(record));
}

QString TParMetaDataInfoList::TableName() const
{
    return QStringLiteral("ParMetaData");
}

QString TParMetaDataInfoList::RecordName(const TDBRecord& record) const
{
    const auto& metaData = static_cast<const TParMetaDataRecord&>(record);
    // The labels differ from the fields: ObjectKind is shown as FK_BoardID, ObjectID as GroupID,
    // Key as ParID and SubKey as Index. The values are numbers, so no inserted text can be taken
    // for a later place marker.
    return QStringLiteral("%1 (FK_BoardID %2, GroupID %3, ParID %4, Index %5)")
        .arg(metaData.RecordID())
        .arg(metaData.ObjectKind)
        .arg(metaData.ObjectID)
        .arg(metaData.Key)
        .arg(metaData.SubKey);
}

int TParMetaDataInfoList::CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const
{
    const auto& x = static_cast<const TParMetaDataRecord&>(a);
    const auto& y = static_cast<const TParMetaDataRecord&>(b);
    const int board = CompareNumbers(x.ObjectKind, y.ObjectKind);
    const int group = CompareNumbers(x.ObjectID, y.ObjectID);
    const int index = CompareNumbers(x.SubKey, y.SubKey);
    const int par = CompareNumbers(x.Key, y.Key);
    const int id = CompareNumbers(x.RecordID(), y.RecordID());
    // Column 2 ranks by board first, column 3 by group first. Boards 1 and 1 with groups 7 and 4
    // give 3 in both, but boards 1 and 2 with those groups give -1 in column 2 and 3 in column 3.
    // The ID comes last to settle ties, and other columns sort by it alone.
    switch (column) {
    case 2: return FirstOf({board, group, index, par, id});
    case 3: return FirstOf({group, board, index, par, id});
    default: return id;
    }
}

void TParMetaDataInfoList::TestGetProperty(TSystemTableCell* row)
{
    if (!row || !Session)
        return;
    if (Grid && Grid->EditorMode())
        Grid->SetEditorMode(false);
    QString name;
    if (!InputQuery(CoreText(GetPropertyCaption), CoreText(PropertyNamePrompt), name))
        return;
    const auto& record = *static_cast<TParMetaDataRecord*>(row->Record);
    // The record's four key fields and the typed name together address the property. The answer is
    // only shown; the row is not changed.
    TellSetupBox(Grid,
                 Session->ParMetaData->GetProperty(record.ObjectKind, record.ObjectID, record.Key, record.SubKey, name),
                 TSetupBox::Message);
}

void TParMetaDataInfoList::TestSetProperty(TSystemTableCell* row)
{
    if (!row || !Session)
        return;
    if (Grid && Grid->EditorMode())
        Grid->SetEditorMode(false);
    QString name;
    QString value;
    // A cancelled name ends the test before the value is asked, and a cancelled value ends it
    // before anything is set.
    if (!InputQuery(CoreText(SetPropertyCaption), CoreText(PropertyNamePrompt), name) ||
        !InputQuery(CoreText(SetPropertyCaption), CoreText(PropertyValuePrompt), value))
        return;
    const auto& record = *static_cast<TParMetaDataRecord*>(row->Record);
    // The repaint goes to the grid's current row, so the row passed in has to be that one for the
    // change to show.
    if (Session->ParMetaData->SetProperty(record.ObjectKind, record.ObjectID, record.Key, record.SubKey, name, value) &&
        Grid)
        Grid->InvalidateRow(Grid->Row());
}

// ---- sites ----

TDBNotificationList* TSitesInfoList::TableList() const
{
    // The sites hang one level deeper than the other tables, under Tables, which is checked for
    // null as well as the session.
    return Session && Session->Tables ? Session->Tables->Sites.get() : nullptr;
}

TDBRecord* TSitesInfoList::NewRecord() const
{
    return new TSiteRecord;
}

void TSitesInfoList::CopyRecord(const TDBRecord& source, TDBRecord& target) const
{
    static_cast<TSiteRecord&>(target).Assign(static_cast<const TSiteRecord&>(source));
}

bool TSitesInfoList::DeleteOnServer(TDBRecord* record)
{
    return Session->Tables->Sites->DeleteRecord(record);
}

QString TSitesInfoList::TableName() const
{
    return QStringLiteral("Sites");
}

QString TSitesInfoList::RecordName(const TDBRecord& record) const
{
    const auto& site = static_cast<const TSiteRecord&>(record);
    return QString::number(site.RecordID()) + QLatin1Char(' ') + Quoted(site.Name);
}

// As with connections, the ID decides whatever the sort column.
int TSitesInfoList::CompareRecords(const TDBRecord& a, const TDBRecord& b, int) const
{
    return CompareNumbers(a.RecordID(), b.RecordID());
}

// ---- named references ----

TDBNotificationList* TSrvNamedRefsInfoList::TableList() const
{
    return Session ? Session->NamedRefs.get() : nullptr;
}

TDBRecord* TSrvNamedRefsInfoList::NewRecord() const
{
    return new TNamedRefRecord;
}

void TSrvNamedRefsInfoList::CopyRecord(const TDBRecord& source, TDBRecord& target) const
{
    static_cast<TNamedRefRecord&>(target).Assign(static_cast<const TNamedRefRecord&>(source));
}

bool TSrvNamedRefsInfoList::DeleteOnServer(TDBRecord* record)
{
    return Session->NamedRefs->DeleteRecord(record);
}

QString TSrvNamedRefsInfoList::TableName() const
{
    return QStringLiteral("NamedRefs");
}

QString TSrvNamedRefsInfoList::RecordName(const TDBRecord& record) const
{
    const auto& reference = static_cast<const TNamedRefRecord&>(record);
    QString name = QString::number(reference.RecordID()) + QLatin1Char(' ') + Quoted(reference.Name);
    // The text is added only when there is one, so that no empty brackets show: 12 "Pump" (spare),
    // or just 12 "Pump".
    if (!reference.Text.isEmpty())
        name += QStringLiteral(" (") + reference.Text + QLatin1Char(')');
    return name;
}

int TSrvNamedRefsInfoList::CompareRecords(const TDBRecord& a, const TDBRecord& b, int column) const
{
    const auto& x = static_cast<const TNamedRefRecord&>(a);
    const auto& y = static_cast<const TNamedRefRecord&>(b);
    const int id = CompareNumbers(x.RecordID(), y.RecordID());
    // In column 3 equal names are ranked by Index: two records named Pump with Index 2 and 10 give
    // 0 for the name, then -8. Column 5 ranks by Text, and the ID settles what is still equal in
    // both. Other columns sort by ID alone.
    switch (column) {
    case 3: return FirstOf({rtl::CompareText(x.Name, y.Name), CompareNumbers(x.Index, y.Index), id});
    case 5: return FirstOf({rtl::CompareText(x.Text, y.Text), id});
    default: return id;
    }
}
