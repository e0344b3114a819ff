#pragma once
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "localdb/VersionsList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TKPTObject;

// A controller application (table "Applications"). ID = AppID.
class TDefApplication : public TBaseRecordItem {
public:
    TDefApplication();
    ~TDefApplication() override;

    rtl::TDateTime LastUpdate = 0.0;
    TVersionsList Versions;
    std::int32_t Class = 0;
    std::int32_t AT = 0;
    std::int32_t FK_TextID = 0;
    std::int32_t FK_MemoID = 0;
    QString Caption;
    QString SecondText;
    QString InternalName;
    QString Manager;
    QString AlarmIdent;
    rtl::TDateTime ExportedDate = 0.0;
    std::vector<std::int32_t> GroupOrder;
    std::unique_ptr<TKPTObject> VersionsTree;
    // The layout of the forms the explorer builds itself for this application; empty after
    // loading, never stored.
    std::unique_ptr<TKPTObject> Layout;

    // Set when the versions must be written with the next save.
    bool VersionsChanged = false;

    rtl::TDateTime GetLastUpdate() const { return LastUpdate; }
    // Raises the last update to `time` when that is later.
    void UpdateLastUpdate(rtl::TDateTime time);
    // The last version entry at or below `version`; the fallback entry without application or
    // entry.
    static TVersionEntry* FindVersion(const TDefApplication* application, std::uint32_t version);

    // Copies ID, stamps, caption, names, export date, versions and group order.
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override
    {
        return id != 0 && (FK_MemoID == id || Versions.NamesMemo(id));
    }
};

// The application of this type: the last in id order; the invalid-application fallback for AT 0
// or when none.
TDefApplication* FindApplicationByType(std::int32_t at);

namespace db {
class TDataSet;
}

// Reads the application columns of the row a data set stands on ("Versions", else "VersionsT").
void LoadApplicationFromDataSet(TDefApplication& application, db::TDataSet& row);

// The applications (table "Applications").
class TTableApplications : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    // The first application of this type in id order; the invalid-application fallback for
    // type 0 or when none has it.
    TDefApplication* FindByAT(std::uint16_t at);

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;
};
