#pragma once
#include "foundation/DefinitionsServices.h"
#include "model/DefinitionValues.h"
#include "platform/db/DbValue.h"
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class TDatabase;
class TQuery;
} // namespace db

class TBaseListItem;
class TBaseRecordItem;
class TBaseTableList;
class TDefAlarm;
class TDefApplication;
class TDefParameter;
class TDefUnit;
class TDeviceRecord;
class TDeviceVersionRecord;
class TTableAlarms;
class TTableAppGroups;
class TTableApplications;
class TTableColorValues;
class TTableDevices;
class TTableDeviceVersions;
class TTableEnums;
class TTableGroups;
class TTableIncludeGroups;
class TTableMemos;
class TTableNamedRefs;
class TTableParameters;
class TTableParCodes;
class TTableQuantities;
class TTableStrings;
class TTableUnits;
class TUnitTemperature;
struct TVersionEntry;

// The definitions database object: the one connection to the definitions file, the sixteen
// table lists that hold its rows in memory, the fallback records that lookups give for unknown
// ids, the current language with its texts and memos, the shared images and the numbering of
// new text and memo ids. Construct it once; the first `SetLanguage` loads everything.
class TSysDB : public TDefinitionsServices, public TDefinitionValueServices {
public:
    // Opens `fileName` exclusively (read-only when asked, and also when the file or its folder is
    // write-protected); a missing file shows "sysDB niet gevonden!" and raises db::EDatabaseError.
    TSysDB(bool readOnly, const QString& fileName);
    ~TSysDB() override;
    TSysDB(const TSysDB&) = delete;
    TSysDB& operator=(const TSysDB&) = delete;

    std::unique_ptr<db::TDatabase> Database;
    std::int32_t LanguageID = 0;
    // The unit in which pressures (quantity 39) are shown; 0 = none.
    std::int32_t PressureUnitID = 0;
    std::array<std::int32_t, 5> LastMemoIDs{};
    std::int32_t LastTextID = 0;
    bool ReadOnly;
    std::unique_ptr<db::TQuery> Query;
    std::unique_ptr<TTableAlarms> Alarms;
    std::unique_ptr<TTableAppGroups> AppGroups;
    std::unique_ptr<TTableApplications> Applications;
    std::unique_ptr<TTableColorValues> ColorValues;
    std::unique_ptr<TTableMemos> Memos;
    std::unique_ptr<TTableStrings> Texts;
    std::unique_ptr<TTableDevices> Devices;
    std::unique_ptr<TTableDeviceVersions> DeviceVersions;
    std::unique_ptr<TTableEnums> Enums;
    std::unique_ptr<TTableGroups> Groups;
    std::unique_ptr<TTableIncludeGroups> IncludeGroups;
    std::unique_ptr<TTableNamedRefs> NamedRefs;
    std::unique_ptr<TTableParameters> Parameters;
    std::unique_ptr<TTableParCodes> ParCodes;
    std::unique_ptr<TTableQuantities> Quantities;
    std::unique_ptr<TTableUnits> Units;
    bool KeepStamps = false;
    // Why the last delete was refused: 9 = the unit row was not found, 10 = a parameter uses it.
    std::int32_t LastError = 0;

    // What lookups give for unknown ids; they live as long as this object.
    TDefAlarm* UnknownAlarm = nullptr;
    TDefApplication* InvalidApplication = nullptr;
    TDeviceRecord* UnknownDevice = nullptr;
    TDeviceVersionRecord* FallbackDeviceVersion = nullptr;
    std::unique_ptr<TVersionEntry> FallbackVersionEntry;
    TDefParameter* FallbackParameter = nullptr;
    TDefUnit* FallbackUnit = nullptr;
    TUnitTemperature* AbsoluteTemperatureUnit = nullptr;
    TUnitTemperature* RelativeTemperatureUnit = nullptr;
    TUnitTemperature* SystemTemperatureUnit = nullptr;

    QString SystemUnitText(const TDefParameter& def) const override;

    // The first call loads every list and reopens the file shared; later calls reload texts and
    // memos and look the texts of the loaded records up again.
    void SetLanguage(std::int32_t language);
    // The text in the current language, decoded; empty when the loaded texts lack the id.
    QString GetText(std::int32_t textID) const;
    // The memo (type 0) in the current language, decoded; empty when none.
    QString GetMemoText(std::int32_t memoID) const;
    // Loads every list, then reopens the file shared.
    void LoadTables();
    // Loads every list again from the file as it stands (after a change was undone). The records
    // the lists held before stay valid for whoever still points at them (a view's rows, a
    // wizard's choices) until this object is destroyed.
    void LoadLists();
    // Whether the lists are being read from the file: what a load works out stays in memory.
    bool LoadingLists() const { return loadingLists; }

    // The PNG bytes of an image; false when the id is 0 or unknown, or the image is empty.
    bool LoadImage(std::int32_t imageID, QByteArray& png);
    // Stores an image under `imageID`, or under a new id (given back) when the id is 0, unknown,
    // or shared with other owners (whose row keeps the old picture with one owner fewer).
    bool StoreImage(std::int32_t& imageID, const QByteArray& png);
    // One owner fewer; the last owner's release deletes the image.
    void ReleaseImage(std::int32_t imageID);

    // The next free memo id of memo type 0..4: one query for the highest id per run, then
    // counted on in memory. Another type raises rtl::Exception.
    std::int32_t NextMemoID(std::int32_t memoType);
    // The next free text id: from the highest id below 100000 (49 when none), counted on in memory.
    std::int32_t NextTextID();

    // The newest stamp of parameters, alarms, application groups and texts; 0 when none.
    rtl::TDateTime GetLastModified();
    // Clears the Changed marks of the seven tables that carry them (DefParCodes when present).
    void ResetChangedFlags();
    // Runs one statement with bound values on a fresh query.
    void ExecSQL(const QString& sql, const std::vector<db::TDbValue>& params = {});

    // Whether a loaded record other than `except` names this text or memo id.
    bool TextInUse(std::int32_t textID, const TBaseListItem* except) const;
    bool MemoInUse(std::int32_t memoID, const TBaseListItem* except) const;

    // The definitions file "sysDB/sysDB.sqlite" below `folder`, with folder and file found
    // without regard to case; the spelling above when there is none.
    static QString FindDatabaseFile(const QString& folder);
    // The definitions file beside the executable.
    static QString ExecutableDatabaseFile();

    // What the value model reads from the definitions (registered while this object lives).
    std::uint8_t TypedefToContentType(std::uint16_t typedefWord) const override;
    // TDefinitionValueServices: the raw form the definition's Typedef gives the value.
    std::int64_t ValueToRaw(const TDefParameter& def, const bkv::parvalue::TParValue3& value) const override;
    QString GetParCodeName(std::uint32_t n) const override;
    QString EnumItemText(std::uint16_t enumId, std::uint16_t item) const override;
    QString EnumTextByName(const QString& name, std::int32_t index) const override;
    QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits,
                           const std::vector<std::uint16_t>& filter) const override;
    std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits,
                                 const std::vector<std::uint16_t>& filter) const override;
    TDefParameterFields ParameterFields(const TDefParameter& def) const override;
    std::uint8_t GetContentType(const TDefParameter& def) const override;
    void GetDisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId,
                                 TValueDisplayFormat& out) const override;
    std::optional<double> UnitFactor(std::uint32_t unitId) const override;
    // What the server's copy of the definitions is made from.
    TDefSyncApplication SyncApplication(std::uint16_t type) const override;
    std::optional<TDefSyncGroup> SyncGroup(std::uint32_t groupID) const override;
    // What device entries read of device types and versions.
    const TDeviceRecord* FindDeviceRecord(std::int32_t deviceType) const override;
    const TDeviceVersionRecord* FindDeviceVersion(const TDeviceRecord& device, std::uint16_t version) const override;
    std::int32_t DeviceRecordType(const TDeviceRecord& device) const override;
    QString DeviceRecordName(const TDeviceRecord& device) const override;
    std::uint32_t DeviceVersionWord(const TDeviceVersionRecord& version) const override;
    const TDeviceRecord* UnknownDeviceRecord() const override { return UnknownDevice; }
    const TDeviceVersionRecord* FallbackDeviceVersionRecord() const override { return FallbackDeviceVersion; }
    // What parameter groups, exports and lists read of parameters, units, enumerations and alarms.
    std::uint16_t ResolveUnitID(const TDefParameter& def, std::uint16_t unitId) const override;
    void GetViewDisplayFormat(const TDefParameter& def, TValueDisplayFormat& out) const override;
    QString GetCaption(const TDefParameter& def) const override;
    const TDefParameter* FindDefParameter(std::uint32_t groupKey, std::uint32_t parId,
                                          std::int32_t& count) const override;
    QString UnitText(const TDefUnit& unit) const override;
    const TDefUnit* GetQuantitySystemUnit(std::uint16_t quantity) const override;
    const TEnumRecord* FindEnumByName(const QString& name) const override;
    std::int32_t EnumMinItemID(const TEnumRecord& record) const override;
    std::int32_t EnumMaxItemID(const TEnumRecord& record) const override;
    QString FormatAlarmText(const TDefAlarm& alarm, std::uint16_t info) const override;
    const TDefParameter* UnknownParameter() const override { return FallbackParameter; }
    const TDefUnit* UnknownUnit() const override { return FallbackUnit; }
    // What device entries and parameter groups read of applications, their versions and groups.
    TDefAppGroupFields AppGroupFields(const TBaseListItem& group) const override;
    const TDefApplication* FindApplicationByType(std::uint16_t type) const override;
    std::uint16_t ApplicationType(const TDefApplication& app) const override;
    QString ApplicationText(const TDefApplication& app) const override;
    const TDefAppVersion* FindVersion(const TDefApplication& app, std::uint32_t version) const override;
    std::uint32_t VersionWord(const TDefAppVersion& entry) const override;
    std::uint32_t MapAppVersion(const TDefApplication& app, std::uint32_t version) const override;
    const TDefApplication* UnknownApplication() const override { return InvalidApplication; }
    std::unique_ptr<IParameterList> CreateListParameters() const override;
    std::unique_ptr<IAppGroupList> CreateListAppGroups() const override;

    // What the sessions read to name the alarms of CAN devices.
    const TDefAlarm* FallbackAlarm() const override;
    const TDefAlarm* FindAlarmDefForApp(std::int32_t appID, std::uint16_t code, std::uint32_t version,
                                        bool generic) const override;
    const TDefAlarm* FindAlarmDefForGroup(std::int32_t groupID, std::uint16_t code, std::uint32_t version) const override;
    const TDefApplication* FindApplicationByAT(std::uint16_t type) const override;
    std::int32_t ApplicationID(const TDefApplication& app) const override;
    bool AppGroupDefinition(const TBaseListItem& group, std::int32_t& groupID,
                            const TDefApplication*& application) const override;

private:
    // The records that lists held before a reload, one reference each.
    std::vector<TBaseListItem*> RetiredRecords;
    bool loadingLists = false;

    void CreateLists();
    void CreateFallbackRecords();
    void ReleaseFallbackRecords();
    void ResolveTexts();
    std::vector<TBaseTableList*> AllLists() const;
    bool AnyOtherRecord(const TBaseListItem* except, const std::function<bool(const TBaseRecordItem&)>& names) const;
    // The first column of the first row of a statement with bound values; none when no row.
    std::optional<db::TDbValue> QueryValue(const QString& sql, const std::vector<db::TDbValue>& params);
};

// The one definitions database object, set while it is constructed; null when there is none.
extern TSysDB* SysDB;
