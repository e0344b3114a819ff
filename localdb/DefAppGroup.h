#pragma once
#include "foundation/OrderedIDList.h"
#include "localdb/BaseTableList.h"
#include "localdb/BaseVersionedItem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TAppGroupsByApplication;
class TDefGroup;
class TKPTNode;

namespace db {
class TDataSet;
}

// A selection of parameter words kept with application groups and device versions.
class TParSelection : public rtl::TObject {
public:
    rtl::TObject* Owner = nullptr;
    std::int32_t Identifier = 0;
    std::vector<std::int32_t> Words;

    std::int32_t Count() const { return static_cast<std::int32_t>(Words.size()); }
    // A new zero-filled array when the count changes.
    void SetCount(std::int32_t count);
    void ClearField() { Identifier = 0; }

    // Node 20 (the count) with child 1 (the words) under `tree`; nothing for no words.
    void SaveToKPT(TKPTNode& tree) const;
    // From node 20 of `tree`; without it the selection stays as it is.
    void LoadFromKPT(const TKPTNode& tree);
    // Saves the application group that owns the selection.
    bool Save();
};

// One group of an application version range (table "AppGroups"): a group definition at an
// offset (Type 0), an embedded application (Type 4) or a segment function (Type 5).
class TDefAppGroup : public TBaseAppChildItem {
public:
    TDefAppGroup() { Selection.Owner = this; }
    ~TDefAppGroup() override;

    TDefApplication* EmbeddedApplication = nullptr; // counted
    TDefGroup* Group = nullptr;                     // counted
    TDefAppGroup* Source = nullptr;                 // counted
    std::int32_t OriginalID = 0;
    std::int32_t ParentID = 0;
    std::uint16_t Type = 0;
    std::int32_t FK_GroupID = 0;
    std::int32_t GroupVersion = 0;
    bool Selected = true;
    std::uint16_t Offset = 0;
    std::uint16_t SegmentOffset = 0;
    std::uint16_t ParCount = 0;
    std::uint16_t MaxCount = 0;
    std::int32_t FK_TextID = 0;
    std::int32_t DefaultLabelTextID = 0;
    QString Caption;
    QString DefaultLabel;
    TParSelection Selection;

    // The latest of Modified, the child-change stamp and the group's Modified and last update.
    rtl::TDateTime GetLastChange() const override;
    // Copies all but the parameter selection and the child-change stamp.
    void AssignTo(rtl::TObject* destination) const override;

    void SetEmbeddedApplication(TDefApplication* application);
    void SetGroup(TDefGroup* group);
    void SetSource(TDefAppGroup* source);

    bool NamesText(std::int32_t id) const override
    {
        return id != 0 && (FK_TextID == id || DefaultLabelTextID == id);
    }

    // Caption and label in the current language: ids below 50 are codes (the group
    // definition's caption; label 2 = the source entry's label).
    void ResolveTexts();
    // Links the application an embedded-application entry (Type 4) names, for itself or for
    // the nearest Type 4 ancestor in its ParentID chain; an entry outside any such chain (or in
    // a chain that loops) has none.
    void LinkEmbeddedApplication(TOrderedIDList& entries);
};

// Reads the application-group columns of the row a data set stands on.
void LoadAppGroupFromDataSet(TDefAppGroup& entry, db::TDataSet& row);

// Orders application groups for display: from `start` 0 it first drops unselected entries and
// entries without group, puts embedded applications first, each followed by its application's
// entries; then moves the entries with the OriginalIDs of `ids` in turn to the current position.
// Gives the position after the last one placed. The list holds TDefAppGroup records.
int OrderAppGroups(rtl::TList& list, const std::vector<std::int32_t>& ids, int start);

// The application groups (table "AppGroups").
class TTableAppGroups : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;
    ~TTableAppGroups() override;

    // While one lives, the views find an application's rows through one index of the list, built
    // on first use and dropped whenever the list tells of a change, instead of each view scanning
    // every row. For batches that move no row to another application meanwhile.
    class TIndexScope {
    public:
        explicit TIndexScope(TTableAppGroups& table);
        ~TIndexScope();
        TIndexScope(const TIndexScope&) = delete;
        TIndexScope& operator=(const TIndexScope&) = delete;

    private:
        TTableAppGroups& table;
    };

    // The rows by application while a scope lives, else null.
    std::shared_ptr<const TAppGroupsByApplication> Index() const;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

protected:
    // A row that comes or goes outdates the index.
    void Notify(void* item, rtl::TListNotification action) override;
    // The views refresh one after another with the rows held still: through one index.
    void AfterNotify() override;

private:
    void LinkAfterLoad();

    int indexScopes = 0;
    mutable std::shared_ptr<const TAppGroupsByApplication> index;
};
