#pragma once
#include "localdb/BaseTableList.h"
#include "localdb/BaseVersionedItem.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDefGroup;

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
};

// One group of an application version range (table "AppGroups"): a group definition at an
// offset (Type 0), an embedded application (Type 4) or a segment function (Type 5).
class TDefAppGroup : public TBaseAppChildItem {
public:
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
};

// Orders application groups for display: from `start` 0 it first drops unselected entries and
// entries without group, puts embedded applications first, each followed by its application's
// entries; then moves the entries with the OriginalIDs of `ids` in turn to the current position.
// Gives the position after the last one placed. The list holds TDefAppGroup records.
int OrderAppGroups(rtl::TList& list, const std::vector<std::int32_t>& ids, int start);

// The application groups; their rows are read and written by the application-groups loader.
class TTableAppGroups : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;
};
