#pragma once
#include "foundation/DefinitionsViews.h"
#include "foundation/ValueDisplayFormat.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Records of the local definitions database. Code below the database holds them by pointer only
// and reads them through the services, so the record classes stay the database's own.
// Application groups are the database's list items (`TBaseListItem`), held by counted reference.
class TDefParameter;
class TDefApplication;
class TDefAppVersion;
class TDefUnit;
class TEnumRecord;
class TDefAlarm;
class TDeviceRecord;
class TDeviceVersionRecord;
class TBaseListItem;

// The fields of a parameter definition that the value model and the value helpers read.
struct TDefParameterFields {
    double Factor = 0.0;            // 0 means 1.0
    std::uint16_t Typedef = 0;      // high byte: the typedef class (0x11 = variant)
    std::uint32_t Options = 0;
    std::uint16_t EnumID = 0;       // FK_EnumID
    std::uint32_t SystemUnitID = 0; // FK_UnitID in databases without a system unit column
    std::uint16_t Mask = 0;
    std::uint32_t ParID = 0;
    std::uint16_t PN = 0;           // the parameter number within its group definition
    std::uint16_t Class = 0;        // 0x02 reference classes, 0x82 strategy, 0xA2 strategy user
    std::uint32_t GroupKey = 0;     // FK: the group definition record it belongs to
    std::uint16_t SystemUnitQuantityID = 0; // the quantity of the system unit; 0 when it has none
    std::uint16_t UserPrivilege = 0; // low byte: level to read; high byte: level to write
    double Minimum = 0.0;            // the definition's limits
    double Maximum = 0.0;

    static constexpr std::uint16_t VariantTypedefClass = 0x1100;
    bool IsVariant() const { return (Typedef & 0xFF00) == VariantTypedefClass; }
    std::uint8_t TypedefClass() const { return static_cast<std::uint8_t>(Typedef >> 8); }
    bool IsStrategyParameter() const { return Class == 0x82 || Class == 0xA2; }
};

// The fields of an application group definition that the parameter groups read.
struct TDefAppGroupFields {
    std::uint32_t FK_GroupID = 0;
    std::uint16_t Type = 0;         // 5 = segment function
    std::uint16_t Offset = 0;       // for Type 5 the segment-function number
    std::uint16_t ParCount = 0;
    std::uint32_t GroupVersion = 0;
    std::uint16_t ApplicationType = 0;
    QString DefaultLabelText = {};  // empty when its text id is below 50

    static constexpr std::uint16_t SegmentFunctionType = 5;
};

// One application group as the server's copy of the definitions takes it.
struct TDefSyncAppGroup {
    double Created = 0.0;  // date-times
    double Modified = 0.0;
    std::uint32_t AppVersionStart = 0;
    std::uint32_t AppVersionEnd = 0xFFFFFFFF;
    std::uint16_t Type = 0;           // 0 = group at an offset, 5 = segment function
    std::uint32_t FK_GroupID = 0;
    std::uint32_t GroupVersion = 0;
    std::uint16_t ParCount = 0;
    std::uint16_t Offset = 0;          // 0 for a segment function
    std::uint16_t SegmentFunction = 0; // 0 unless a segment function
};

// An application's type word and its groups of all versions.
struct TDefSyncApplication {
    std::uint16_t AT = 0;
    std::vector<TDefSyncAppGroup> Groups;
};

// One parameter of a group definition as the server's copy takes it.
struct TDefSyncParameter {
    std::uint32_t VersionBegin = 0;
    std::uint32_t VersionEnd = 0;
    std::uint32_t ParID = 0;
    std::uint16_t PN = 0;
    std::uint16_t Mask = 0;
    std::uint16_t Typedef = 0;
    std::uint16_t Class = 0;
    std::uint32_t Options = 0;
    double Factor = 0.0;
};

// A group definition's stamp (the newest definition stamp of its parameters) and its parameters.
struct TDefSyncGroup {
    double Stamp = 0.0;
    std::vector<TDefSyncParameter> Parameters;
};

// What the value model and the value helpers read from the local definitions database: content
// types of parameter kinds, parameter definitions and their display formats, unit factors,
// parameter-code names and enumeration texts. The database object implements this interface and
// registers itself as the process-wide provider; tests register a small fake. The free functions
// below ask the registered provider and give the database's own "not found" answers when there
// is none.
class TDefinitionsServices {
public:
    virtual ~TDefinitionsServices() = default;

    // The content type number 0..48 of a parameter kind; must be below 49.
    virtual std::uint8_t TypedefToContentType(std::uint16_t typedefWord) const = 0;
    // n of 0..34 whose parameter-code entry exists and is enabled: its name; any other n:
    // "ParCode: " and n.
    virtual QString GetParCodeName(std::uint32_t n) const = 0;
    // The name of the item `item` of the enumeration with this id; empty when the enumeration
    // is unknown; the parameter-code name or the number when the item is unknown.
    virtual QString EnumItemText(std::uint16_t enumId, std::uint16_t item) const = 0;
    // The name of the item at `index` of the first enumeration named `name`; empty when absent.
    virtual QString EnumTextByName(const QString& name, std::int32_t index) const = 0;
    // The names of the items that the bit set selects (restricted to `filter` when it is not
    // empty), joined with CR LF; "Enum not found!" for an unknown enumeration.
    virtual QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits,
                                   const std::vector<std::uint16_t>& filter) const = 0;
    // The number of lines of BinaryBitsText; never 0.
    virtual std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits,
                                         const std::vector<std::uint16_t>& filter) const = 0;

    virtual TDefParameterFields ParameterFields(const TDefParameter& def) const = 0;
    // The content type 0..48 of the definition's values: from its Typedef, 22 (double) when it
    // has none.
    virtual std::uint8_t GetContentType(const TDefParameter& def) const = 0;
    // How the definition's values are shown in the unit `unitId`.
    virtual void GetDisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId,
                                         TValueDisplayFormat& out) const = 0;
    // The Factor of the unit record with this id; none when the units table lacks it.
    virtual std::optional<double> UnitFactor(std::uint32_t unitId) const = 0;

    // The rest has the database's "not found" answers here, so a provider that serves only the
    // value model need not carry them.

    // The unit to show the definition in: its system unit for typedefs below 256, else `unitId`
    // when not 0, else its own unit.
    virtual std::uint16_t ResolveUnitID(const TDefParameter& /*def*/, std::uint16_t unitId) const { return unitId; }
    virtual void GetViewDisplayFormat(const TDefParameter& /*def*/, TValueDisplayFormat& /*out*/) const {}
    // The caption in the current language.
    virtual QString GetCaption(const TDefParameter& /*def*/) const { return {}; }
    // The definition with that ParID in the group definition record `groupKey`, with the number of
    // definitions of the group that carry it; the fallback record when either is missing.
    virtual const TDefParameter* FindDefParameter(std::uint32_t /*groupKey*/, std::uint32_t /*parId*/,
                                                  std::int32_t& count) const
    {
        count = 0;
        return UnknownParameter();
    }

    // Application groups (list items of the database).
    virtual TDefAppGroupFields AppGroupFields(const TBaseListItem& /*group*/) const { return {}; }

    // Applications and their version entries; the fallback application for an unknown type or 0.
    virtual const TDefApplication* FindApplicationByType(std::uint16_t /*type*/) const { return UnknownApplication(); }
    virtual std::uint16_t ApplicationType(const TDefApplication& /*app*/) const { return 0; }
    // The application's display text in the current language.
    virtual QString ApplicationText(const TDefApplication& /*app*/) const { return {}; }
    // The last entry whose version word is at or below `version`, else the fallback entry (none
    // when the database has none).
    virtual const TDefAppVersion* FindVersion(const TDefApplication& /*app*/, std::uint32_t /*version*/) const
    {
        return nullptr;
    }
    virtual std::uint32_t VersionWord(const TDefAppVersion& /*entry*/) const { return 0; }
    // A kernel version word through the application's version table; 1.00 when the table has no
    // entry for it.
    virtual std::uint32_t MapAppVersion(const TDefApplication& /*app*/, std::uint32_t /*version*/) const
    {
        return 0x00640000;
    }

    // What the server's copy of the definitions is made from. The application of that type (the
    // last with that AT, else the fallback) with its selected groups of all versions, those that
    // embedded applications pull in included, in the order of the application-groups view.
    virtual TDefSyncApplication SyncApplication(std::uint16_t /*type*/) const { return {}; }
    // The group definition with that id and its own parameters in list order; none when unknown.
    virtual std::optional<TDefSyncGroup> SyncGroup(std::uint32_t /*groupID*/) const { return std::nullopt; }
    // Device types and their versions. The device of a type, the fallback device when the type is
    // unknown; the version of a device whose version word is `version` x 65536, the fallback device
    // version when it has none.
    virtual const TDeviceRecord* FindDeviceRecord(std::int32_t /*deviceType*/) const { return UnknownDeviceRecord(); }
    virtual const TDeviceVersionRecord* FindDeviceVersion(const TDeviceRecord& /*device*/, std::uint16_t /*version*/) const
    {
        return FallbackDeviceVersionRecord();
    }
    virtual std::int32_t DeviceRecordType(const TDeviceRecord& /*device*/) const { return 0; }
    virtual QString DeviceRecordName(const TDeviceRecord& /*device*/) const { return {}; }
    virtual std::uint32_t DeviceVersionWord(const TDeviceVersionRecord& /*version*/) const { return 0; }
    virtual const TDeviceRecord* UnknownDeviceRecord() const { return nullptr; }
    virtual const TDeviceVersionRecord* FallbackDeviceVersionRecord() const { return nullptr; }

    // The views over the parameters and application-groups tables; none without a database.
    virtual std::unique_ptr<IParameterList> CreateListParameters() const { return nullptr; }
    virtual std::unique_ptr<IAppGroupList> CreateListAppGroups() const { return nullptr; }

    // The fallback records, compared by identity.
    virtual const TDefParameter* UnknownParameter() const { return nullptr; }
    virtual const TDefUnit* UnknownUnit() const { return nullptr; }
    virtual const TDefApplication* UnknownApplication() const { return nullptr; }

    // Units, quantities, enumerations and alarms.
    virtual QString UnitText(const TDefUnit& /*unit*/) const { return {}; }
    // The text of the definition's system unit; empty when it has none.
    virtual QString SystemUnitText(const TDefParameter& /*def*/) const { return {}; }
    // The quantity's system unit; the fallback unit when the quantity has none; none when the
    // quantity is unknown.
    virtual const TDefUnit* GetQuantitySystemUnit(std::uint16_t /*quantity*/) const { return nullptr; }
    virtual const TEnumRecord* FindEnumByName(const QString& /*name*/) const { return nullptr; }
    virtual std::int32_t EnumMinItemID(const TEnumRecord& /*record*/) const { return 0; }
    virtual std::int32_t EnumMaxItemID(const TEnumRecord& /*record*/) const { return 0; }
    // The alarm's text with its parameter-code name and the info value.
    virtual QString FormatAlarmText(const TDefAlarm& /*alarm*/, std::uint16_t /*info*/) const { return {}; }

    // Alarm definitions of CAN devices.
    // The unknown-alarm fallback, compared by identity.
    virtual const TDefAlarm* FallbackAlarm() const { return nullptr; }
    // The alarm `code` (its low 14 bits) of that application valid at `version`; with `generic`
    // an alarm of no application stands in; else the unknown alarm.
    virtual const TDefAlarm* FindAlarmDefForApp(std::int32_t /*appID*/, std::uint16_t /*code*/,
                                                std::uint32_t /*version*/, bool /*generic*/) const
    {
        return FallbackAlarm();
    }
    // The alarm `code` of that group definition valid at `version`; else the unknown alarm.
    virtual const TDefAlarm* FindAlarmDefForGroup(std::int32_t /*groupID*/, std::uint16_t /*code*/,
                                                  std::uint32_t /*version*/) const
    {
        return FallbackAlarm();
    }
    // The first application of that type in id order; the fallback application for 0 or none.
    virtual const TDefApplication* FindApplicationByAT(std::uint16_t /*type*/) const { return UnknownApplication(); }
    virtual std::int32_t ApplicationID(const TDefApplication& /*app*/) const { return 0; }
    // The group definition an application group stands for: its ID and its application; false
    // when the application group has none.
    virtual bool AppGroupDefinition(const TBaseListItem& /*group*/, std::int32_t& /*groupID*/,
                                    const TDefApplication*& /*application*/) const
    {
        return false;
    }
};

// The registered provider (null when none); the database object registers itself when it opens
// and clears the registration when it closes. Safe to call from any thread.
void SetDefinitionsServices(const TDefinitionsServices* services);
const TDefinitionsServices* DefinitionsServices();

QString GetParCodeName(std::uint32_t n);
QString EnumItemText(std::uint16_t enumId, std::uint16_t item);
QString EnumTextByName(const QString& name, std::int32_t index);
QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter = {});
std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter = {});

// Without a provider: empty fields, content type 22, the default display format, no unit.
TDefParameterFields DefParameterFields(const TDefParameter& def);
std::uint8_t DefParameterContentType(const TDefParameter& def);
TValueDisplayFormat DisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId);
std::optional<double> UnitFactor(std::uint32_t unitId);

// The same questions asked of the registered provider, with its "not found" answers when there is
// none.
std::uint16_t ResolveUnitID(const TDefParameter& def, std::uint16_t unitId);
QString DefParameterCaption(const TDefParameter& def);
TDefAppGroupFields AppGroupFields(const TBaseListItem& group);
const TDefApplication* FindApplicationByType(std::uint16_t type);
std::uint16_t ApplicationType(const TDefApplication& app);
const TDefAppVersion* FindAppVersion(const TDefApplication& app, std::uint32_t version);
std::uint32_t AppVersionWord(const TDefAppVersion& entry);
std::unique_ptr<IParameterList> CreateListParameters();
std::unique_ptr<IAppGroupList> CreateListAppGroups();
