/*
 * Keeps a definitions database in ordered maps and serves it through the definitions services
 * interface, which the constructor registers. Tests fill the maps first, by the Add methods or
 * directly. Code under test then asks for records, or for list objects that gather pointers into
 * the maps when Refresh is called. Records and groups stay owned by the database, so it must
 * outlive its lists. Most lookups that miss return a fallback record; enum and application group
 * lookups return null instead.
 */
#pragma once
#include "foundation/BaseListItem.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

// The records of a small definitions database for the parameter-group tests.
class TDefParameter {
public:
    TDefParameterFields Fields;
    std::uint8_t ContentType = 22;
    QString Caption;
};

class TEnumRecord {
public:
    std::int32_t MinItem = 0;
    std::int32_t MaxItem = 0;
};

class TDefAppVersion {
public:
    std::uint32_t Word = 0;
};

class TDefApplication {
public:
    std::uint16_t Type = 0;
    // FindVersion relies on this order: it takes the last entry that is not above the version
    // asked for.
    std::vector<std::unique_ptr<TDefAppVersion>> Versions; // ascending
};

class TDeviceVersionRecord {
public:
    std::uint32_t Word = 0; // version x 65536
};

class TDeviceRecord {
public:
    std::int32_t Type = 0;
    QString Name;
    std::vector<std::unique_ptr<TDeviceVersionRecord>> Versions;
};

// Derives from TBaseListItem so that the group list can hand it out by base pointer;
// AppGroupFields casts it back.
class FakeAppGroup : public TBaseListItem {
public:
    TDefAppGroupFields Fields;
};

// Parameters per group definition (every version sees the same ones), application groups per
// application type, applications by type with their versions, device types with theirs.
// Registered for its lifetime.
class FakeParameterDefinitions : public TDefinitionsServices {
public:
    FakeParameterDefinitions()
    {
        // FindByParID and FindByPN return this entry when nothing matches, so 0xEEEE is the PN a
        // caller reads after a miss.
        Fallback.Fields.PN = 0xEEEE;
        FallbackVersion.Word = 0;
        // Registration comes last, once the fallback entries have their values.
        SetDefinitionsServices(this);
    }
    // Clears the registration whichever instance set it, so two databases must not overlap in
    // lifetime.
    ~FakeParameterDefinitions() override
    {
        SetDefinitionsServices(nullptr);
        // Gives back the one reference that AddAppGroup took for each stored group. The map holds
        // plain pointers, which release nothing by themselves.
        for (auto& [type, groups] : AppGroups)
            for (FakeAppGroup* g : groups)
                g->Release();
    }

    // ---- building the data ----
    TDefParameter& AddParameter(std::uint32_t groupDef, std::uint32_t parId, std::uint16_t pn, std::uint8_t type,
                                double factor = 1.0)
    {
        // Creates the entry on first use. Adding the same parId again overwrites the four values
        // set below but keeps the Caption. Map nodes do not move, so the returned reference and
        // the pointers held by lists stay valid while more parameters are added.
        TDefParameter& p = Parameters[groupDef][parId];
        p.Fields.ParID = parId;
        p.Fields.PN = pn;
        p.Fields.Factor = factor;
        p.ContentType = type;
        return p;
    }
    // The caller must pass the versions in ascending order. A second call for the same type
    // appends to the versions already there, so those must not be lower than the earlier ones.
    TDefApplication& AddApplication(std::uint16_t type, std::initializer_list<std::uint32_t> versions)
    {
        TDefApplication& app = Applications[type];
        app.Type = type;
        for (std::uint32_t w : versions)
            app.Versions.push_back(std::make_unique<TDefAppVersion>(TDefAppVersion{w}));
        return app;
    }
    TDeviceRecord& AddDevice(std::int32_t type, const QString& name, std::initializer_list<std::uint16_t> versions)
    {
        TDeviceRecord& device = Devices[type];
        device.Type = type;
        device.Name = name;
        // Stores the version in the upper 16 bits: version 2 becomes 0x20000, or 131072. The cast
        // comes before the shift so that the shift is done on 32 unsigned bits.
        for (std::uint16_t v : versions)
            device.Versions.push_back(std::make_unique<TDeviceVersionRecord>(TDeviceVersionRecord{std::uint32_t(v) << 16}));
        return device;
    }
    // The returned pointer is borrowed; the database keeps the group until its destructor runs.
    FakeAppGroup* AddAppGroup(std::uint16_t appType, TDefAppGroupFields fields)
    {
        auto* g = new FakeAppGroup();
        // This reference belongs to the AppGroups map and is paired with the Release in the
        // destructor.
        g->AddRef();
        // Overrides whatever application type the caller put in the fields, so that a group always
        // agrees with the map key it is stored under.
        fields.ApplicationType = appType;
        g->Fields = fields;
        AppGroups[appType].push_back(g);
        return g;
    }

    // ---- the services ----
    std::uint8_t TypedefToContentType(std::uint16_t t) const override { return t & 0x3F; }
    QString GetParCodeName(std::uint32_t n) const override { return QString::number(n); }
    QString EnumItemText(std::uint16_t, std::uint16_t) const override { return {}; }
    QString EnumTextByName(const QString&, std::int32_t) const override { return {}; }
    QString BinaryBitsText(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return {}; }
    std::int32_t BinaryBitsCount(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override
    {
        return 1;
    }
    TDefParameterFields ParameterFields(const TDefParameter& def) const override { return def.Fields; }
    std::uint8_t GetContentType(const TDefParameter& def) const override { return def.ContentType; }
    // Sets the unit alone; the rest of the format stays as the caller filled it.
    void GetDisplayFormatForUnit(const TDefParameter&, std::uint16_t unitId, TValueDisplayFormat& out) const override
    {
        out.UnitID = unitId;
    }
    // No unit has a factor in this database: the result is empty for any id.
    std::optional<double> UnitFactor(std::uint32_t) const override { return std::nullopt; }
    QString GetCaption(const TDefParameter& def) const override { return def.Caption; }
    // The cast is unchecked, so the group must be a FakeAppGroup, such as one handed out by
    // FakeAppGroupList.
    TDefAppGroupFields AppGroupFields(const TBaseListItem& group) const override
    {
        return static_cast<const FakeAppGroup&>(group).Fields;
    }
    const TDefApplication* FindApplicationByType(std::uint16_t type) const override
    {
        const auto it = Applications.find(type);
        // Type 0 gives the fallback even if an application was added under 0. The result is never
        // null.
        return it == Applications.end() || type == 0 ? &FallbackApplication : &it->second;
    }
    std::uint16_t ApplicationType(const TDefApplication& app) const override { return app.Type; }
    // Finds the newest version not above the one asked for. With versions 0x10000 and 0x20000,
    // asking for 0x1FFFF gives 0x10000, and asking for 0x5000 gives the fallback, or null when
    // HasFallbackVersion is false.
    const TDefAppVersion* FindVersion(const TDefApplication& app, std::uint32_t version) const override
    {
        const TDefAppVersion* found = HasFallbackVersion ? &FallbackVersion : nullptr;
        // There is no early exit: each later match replaces the earlier one, which is right only
        // for ascending versions.
        for (const auto& v : app.Versions)
            if (v->Word <= version)
                found = v.get();
        return found;
    }
    std::uint32_t VersionWord(const TDefAppVersion& entry) const override { return entry.Word; }
    const TDeviceRecord* FindDeviceRecord(std::int32_t type) const override
    {
        const auto it = Devices.find(type);
        return it == Devices.end() ? &UnknownDevice : &it->second;
    }
    // Needs an exact match, unlike FindVersion: version 2 finds a Word of 0x20000 and nothing near
    // it. A miss returns the fallback entry, whose Word is 0.
    const TDeviceVersionRecord* FindDeviceVersion(const TDeviceRecord& device, std::uint16_t version) const override
    {
        for (const auto& v : device.Versions)
            if (v->Word == std::uint32_t(version) << 16)
                return v.get();
        return &FallbackDeviceVersion;
    }
    std::int32_t DeviceRecordType(const TDeviceRecord& device) const override { return device.Type; }
    QString DeviceRecordName(const TDeviceRecord& device) const override { return device.Name; }
    std::uint32_t DeviceVersionWord(const TDeviceVersionRecord& version) const override { return version.Word; }
    const TDeviceRecord* UnknownDeviceRecord() const override { return &UnknownDevice; }
    const TDeviceVersionRecord* FallbackDeviceVersionRecord() const override { return &FallbackDeviceVersion; }
    // Both factories are defined at the end of the file, because they need the complete list
    // classes.
    std::unique_ptr<IParameterList> CreateListParameters() const override;
    std::unique_ptr<IAppGroupList> CreateListAppGroups() const override;
    // Returns null for an unknown name, where the parameter and device lookups return a fallback
    // record.
    const TEnumRecord* FindEnumByName(const QString& name) const override
    {
        const auto it = Enums.find(name);
        return it == Enums.end() ? nullptr : &it->second;
    }
    std::int32_t EnumMinItemID(const TEnumRecord& record) const override { return record.MinItem; }
    std::int32_t EnumMaxItemID(const TEnumRecord& record) const override { return record.MaxItem; }
    const TDefParameter* UnknownParameter() const override { return &Fallback; }
    const TDefApplication* UnknownApplication() const override { return &FallbackApplication; }

    // Outer key is the group definition, inner key the ParID, so a refreshed list comes out in
    // ascending ParID order.
    std::map<std::uint32_t, std::map<std::uint32_t, TDefParameter>> Parameters;
    std::map<std::uint16_t, TDefApplication> Applications;
    // No method here adds enums; entries are put into the map directly.
    std::map<QString, TEnumRecord> Enums;
    // Each pointer holds one reference, released in the destructor. Groups keep the order in which
    // they were added.
    std::map<std::uint16_t, std::vector<FakeAppGroup*>> AppGroups;
    TDefParameter Fallback;
    TDefApplication FallbackApplication;
    TDefAppVersion FallbackVersion;
    // Set to false to make FindVersion return null for a version below the first one.
    bool HasFallbackVersion = true;
    std::map<std::int32_t, TDeviceRecord> Devices;
    TDeviceRecord UnknownDevice{-1, QStringLiteral("*Unknown device"), {}};
    TDeviceVersionRecord FallbackDeviceVersion;
    // The newest definition stamp every parameter list reports.
    double DefStamp = 0;
    // The (group definition, version) of every parameter list refreshed.
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> Refreshed;
};

// A list of pointers taken from the database at the last Refresh. Parameters added later appear
// after the next Refresh, while changes to a listed parameter show at once.
class FakeParameterList : public IParameterList {
public:
    explicit FakeParameterList(const FakeParameterDefinitions& db) : db(db) {}
    // Stores the filter without applying it; the items still belong to the previous group until
    // Refresh is called.
    void SetFilter(std::uint32_t groupDef, std::uint32_t version) override
    {
        this->groupDef = groupDef;
        this->version = version;
    }
    void Refresh() override
    {
        items.clear();
        // Logged before the lookup, so a refresh for an unknown group is recorded too. The log is
        // mutable because the list sees the database as const.
        db.Refreshed.emplace_back(groupDef, version);
        if (const auto it = db.Parameters.find(groupDef); it != db.Parameters.end())
            for (const auto& [id, p] : it->second)
                items.push_back(&p);
    }
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    // No range check: i must lie between 0 and Count() - 1.
    const TDefParameter* Item(std::int32_t i) const override { return items[static_cast<std::size_t>(i)]; }
    const TDefParameter* FindByParID(std::uint32_t parId) const override
    {
        for (const TDefParameter* p : items)
            if (p->Fields.ParID == parId)
                return p;
        // Before the first Refresh the list is empty and each lookup ends here.
        return &db.Fallback;
    }
    // If several parameters share a number, the one with the lowest map key wins, as the items
    // follow the map's order.
    const TDefParameter* FindByPN(std::uint16_t pn) const override
    {
        for (const TDefParameter* p : items)
            if (p->Fields.PN == pn)
                return p;
        return &db.Fallback;
    }
    double GetNewestDefStamp() const override { return db.DefStamp; }

private:
    const FakeParameterDefinitions& db;
    std::uint32_t groupDef = 0, version = 0;
    std::vector<const TDefParameter*> items;
};

// Lists the groups of one application type. The version entry is stored and handed back but does
// not narrow the list.
class FakeAppGroupList : public IAppGroupList {
public:
    explicit FakeAppGroupList(const FakeParameterDefinitions& db) : db(db) {}
    void SetApplication(const TDefApplication* a) override { app = a; }
    const TDefApplication* Application() const override { return app; }
    void SetVersionEntry(const TDefAppVersion* e) override { entry = e; }
    const TDefAppVersion* VersionEntry() const override { return entry; }
    void Refresh() override
    {
        // Counted before the application is checked, so a refresh without an application counts as
        // well.
        ++Refreshes;
        items.clear();
        if (!app)
            return;
        // Copies the pointers without taking references: the groups live as long as the database
        // does.
        if (const auto it = db.AppGroups.find(app->Type); it != db.AppGroups.end())
            items = it->second;
    }
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    TBaseListItem* Item(std::int32_t i) const override { return items[static_cast<std::size_t>(i)]; }
    TBaseListItem* FindByGroupID(std::uint32_t id) const override
    {
        for (FakeAppGroup* g : items)
            if (g->Fields.FK_GroupID == id)
                return g;
        return nullptr;
    }
    // Searches in two ways. With an id, the group's FK_GroupID must match and its number must
    // equal sf; with id 0, sf alone picks a group of SegmentFunctionType. For such a group with
    // FK_GroupID 7 and Offset 3, (7, 3) and (0, 3) match but (7, 0) does not. When both are 0 the
    // result is null.
    TBaseListItem* FindAppGroup(std::uint32_t id, std::uint16_t sf) const override
    {
        for (FakeAppGroup* g : items) {
            const bool isSf = g->Fields.Type == TDefAppGroupFields::SegmentFunctionType;
            // Groups of another type count as number 0, so their Offset is ignored and they are
            // found with sf 0.
            const std::uint16_t number = isSf ? g->Fields.Offset : 0;
            if (id != 0 && g->Fields.FK_GroupID == id && number == sf)
                return g;
            if (id == 0 && sf != 0 && isSf && number == sf)
                return g;
        }
        return nullptr;
    }
    int Refreshes = 0;

private:
    const FakeParameterDefinitions& db;
    const TDefApplication* app = nullptr;
    const TDefAppVersion* entry = nullptr;
    std::vector<FakeAppGroup*> items;
};

inline std::unique_ptr<IParameterList> FakeParameterDefinitions::CreateListParameters() const
{
    return std::make_unique<FakeParameterList>(*this);
}

inline std::unique_ptr<IAppGroupList> FakeParameterDefinitions::CreateListAppGroups() const
{
    return std::make_unique<FakeAppGroupList>(*this);
}
