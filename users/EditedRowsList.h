#pragma once
#include "controls/VuskDrawGridList.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class TDBNotificationList;
class TDBRecord;
class TUserRecord;

// The rows of a grid over one of the session's user tables that the operator edits in place:
// an edit goes through a working copy posted through the table list, and while the list's own
// write is answered, the table's changes do not rebuild the rows under it.
class TEditedRowsList : public TVuskDrawGridList {
public:
    static constexpr int EditExisting = 1;
    static constexpr int InsertNew = 2;

    bool FRefreshEnabled = true;
    // Whether the operator may change anything now; asked before every change starts. Without
    // it every change is allowed.
    std::function<bool()> CanChange;
    // Whether the operator may act on the user (and says why not); asked before a change about a
    // user starts and again, with the user as changed, before it is stored. Without it every user
    // is within reach.
    std::function<bool(const TUserRecord&)> CanActOn;
    // Told, while the rows are held, the kind ('U' user, 'G' group) and ID of a subject whose record
    // the table deleted: what refers to it goes too.
    std::function<void(char kind, std::uint32_t id)> SubjectDeleted;

    TEditedRowsList();
    ~TEditedRowsList() override;

    // Rebuilds the rows from the table.
    virtual void Refresh() = 0;

protected:
    bool MayChange() const { return !CanChange || CanChange(); }
    bool Reaches(const TUserRecord& user) const { return !CanActOn || CanActOn(user); }
    // The table changed: the rows are rebuilt now, or once the list's own write is done, or once
    // the open edit ends (posted or cancelled): what the operator typed is not thrown away because
    // another station changed the table, and the post sees whether it changed his record.
    void TableChanged();
    // The rows are rebuilt once the grid is back in its event loop, when a change of the table
    // was held back and no edit is open by then.
    void RefreshWhenMissed();
    // Whether a row is being edited or inserted.
    bool EditOpen() const;
    // An edit of a stored record begins: what the table held for it then is kept, or, when the
    // edit begins from the in-place editor opened on the record's row, what it held when the
    // editor opened: the table may have loaded another station's change into it since.
    void KeepEditBase(TDBNotificationList* table, TDBRecord* record);
    // The in-place editor opens on the row of a stored record while no edit is open.
    void KeepEditorBase(TDBNotificationList* table, TDBRecord* record);
    // Before the edit is posted: whether `current`, the table's record now (none when the table no
    // longer holds it), is what the edit began from. When another station changed or deleted it
    // meanwhile, the operator is told `changedText` or `goneText`, the edit ends as a cancel and the
    // rows show what the table holds: the post would undo the other station's change unseen.
    bool StillAsEditBegan(TDBNotificationList* table, TDBRecord* current, const QString& changedText,
                          const QString& goneText);
    // Ends an open edit as a cancel, and the watch of an unconfirmed write, before the rows are
    // rebuilt from another table.
    void EndOpenEdit();
    // Places a new row at `index`, or last when told to append or `index` lies outside the rows.
    void PlaceNewRow(void* row, bool append, int index);
    // Deletes the row's record, the subject `kind` `id`, through `erase` once `confirm` agrees,
    // with the rows held meanwhile (the question included, so no rebuild frees the row under it);
    // then rebuilds the rows and gives the grid back the focus; whether the table deleted it.
    // Every road of a delete (a menu, a key) passes here, so each asks and cleans up alike.
    bool DeleteRow(void* row, char kind, std::uint32_t id, const std::function<bool()>& confirm,
                   const std::function<bool()>& erase);
    // A write to `table` that the server did not confirm (refused, answered otherwise, left
    // unanswered, or lost with the link): the user is told `text` where he works, and the table is
    // read afresh, so the rows show what the server holds whatever it did with the write.
    static void WriteNotConfirmed(TDBNotificationList* table, const QString& text);
    // After the edit of the record `id` was written to `table` and not confirmed: the server may
    // still store it (its answer came after the user stopped waiting). Once the table has been
    // read afresh, a record that is no longer what the edit began from is told, in the text
    // `describe` gives for what the table holds now (null: the record is gone), so the rows never
    // change under the user unexplained. A new edit ends the watch.
    void WatchUnconfirmed(TDBNotificationList* table, std::int32_t id, std::function<QString(TDBRecord*)> describe);

    // The table changed while the list's own write was in flight, or while an edit was open.
    bool missedRefresh = false;

private:
    static QByteArray RecordImage(TDBNotificationList* table, TDBRecord* record);
    bool EditorShown() const;
    // Text typed into an editor opened with no edit open is an edit too: the row's edit begins,
    // so the rows are not rebuilt under the editor and the typing stays on its record.
    void BeginEditUnderEditor();
    // Tells how the watched record stands once the table is no longer being read.
    void CheckUnconfirmed();

    struct TUnconfirmedWrite {
        TDBNotificationList* table = nullptr;
        std::int32_t id = 0;
        QByteArray base;
        std::function<QString(TDBRecord*)> describe;
    };
    std::unique_ptr<TUnconfirmedWrite> unconfirmed;
    QByteArray editBase;
    // What the record held when the editor opened on its row, with no edit open.
    QByteArray editorBase;
    TDBNotificationList* editorBaseTable = nullptr;
    std::int32_t editorBaseID = 0;
    // What a rebuild waiting for the event loop runs in: it goes with the list.
    std::unique_ptr<QObject> refreshContext;
};
