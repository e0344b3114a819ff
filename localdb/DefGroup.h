#pragma once
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "localdb/BaseVersionedItem.h"
#include "localdb/VersionsList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TDefApplication;
class TListParameters;

// A group definition (table "Groups"): the parameters of one kind of group. ID = GroupID.
class TDefGroup : public TBaseRecordItem {
public:
    TDefGroup();
    ~TDefGroup() override;

    TDefApplication* Application = nullptr; // counted
    std::int32_t FK_AppID = 0;
    rtl::TDateTime LastUpdate = 0.0;
    // Its own view on the parameters table, filtered to this group.
    std::unique_ptr<TListParameters> Parameters;
    TVersionsList Versions;
    std::int32_t FK_TextID = 0;
    std::int32_t FK_MemoID = 0;
    std::int32_t LastParID = 0;
    QString InternalName;
    QString Caption;
    QString MemoText;

    // Sets the id and refreshes the parameter view for it.
    void SetGroupID(std::int32_t id);
    // Sets FK_AppID and links that application (no change when equal).
    void SetAppID(std::int32_t id);
    // Raises the group's last update, and its application's, to `time` when later.
    void UpdateLastUpdate(rtl::TDateTime time);
    // The mapped version of this version's entry; 0x00640000 (1.00) when the group lacks it.
    std::uint32_t GetMappedVersion(std::uint32_t version);
    // Adds an entry for every version begin of the group's parameters that has none.
    void RebuildVersions();
    // The "Versions" column as a save of the group writes it.
    QByteArray StoredVersions() const;
    // Set when the versions were rebuilt while the lists loaded and so are not in the file: the
    // stamp that a save would have given the group then. A save of the group clears it.
    std::optional<rtl::TDateTime> UnsavedVersionsStamp;
    // Whether the group follows its parameter view (off while the group is being deleted, so
    // that its departing parameters do not make it save itself again).
    void WatchParameters(bool watch);

    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override
    {
        return id != 0 && (FK_MemoID == id || Versions.NamesMemo(id));
    }

private:
    // After a change of its parameter view: an empty versions list is rebuilt, and saved unless
    // the change comes from loading the lists (opening the definitions writes nothing).
    void ParametersChanged(TNotificationList* list);
};

// The later of the group's Modified and its last update.
rtl::TDateTime GetLatestChangeStamp(const TDefGroup& group);
// The newest definition stamp among the parameters of the group's view.
rtl::TDateTime GetLinkedRecordStamp(const TDefGroup& group);

namespace db {
class TDataSet;
struct TDbValue;
} // namespace db

class TDefParameter;

// Reads the group columns of the row a data set stands on.
void LoadGroupFromDataSet(TDefGroup& group, db::TDataSet& row);

// The group definitions (table "Groups").
class TTableGroups : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // The ParID a parameter takes in its group: its PN when no parameter of the group uses that
    // ParID yet, else the group's LastParID + 1 (also for a group without parameters); 0 when
    // the group is unknown.
    std::uint32_t GetNewParID(const TDefParameter& parameter);
    // Makes a "Groups" row read from the file (its column names and values) what a save of its
    // group would have written, when that group's versions are in memory only: the stamp and
    // the versions. Any other row stays as read.
    void AsSavedRow(const QStringList& columns, std::vector<db::TDbValue>& values);

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;
};

// A group definition that, for a range of its versions, also shows the parameters of another
// group as they are in one version of that group.
class TDefIncludeGroup : public TBaseVersionedItem {
public:
    TDefIncludeGroup();
    ~TDefIncludeGroup() override;

    std::int32_t IncludingGroupID = 0;
    std::int32_t IncludedGroupID = 0;
    std::uint32_t IncludedVersion = 0;

    // The included group's parameters at `IncludedVersion`, made on first use.
    TListParameters* GetParameterList();

private:
    std::unique_ptr<TListParameters> view;
};

// The include entries: no table, one built-in entry (group 270 from version 1.13 shows the
// parameters of group 269 as in its version 1.00); deleting is refused.
class TTableIncludeGroups : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    void Load() override;
};
