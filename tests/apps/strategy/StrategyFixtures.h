/*
 * Lets the strategy tests build groups in memory and run their implementations without a session.
 * A test fills the implementation registry, makes groups with StrategyTerminal, calls Bind to
 * create the implementations, sets values and then announces them on the group itself. The
 * implementations reach StrategyDefinitions through the global services pointer, so one must exist
 * for as long as groups do.
 */
#pragma once
#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ScadaGroupImpl.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/GarbageCollector.h"
#include "model/ParValue3.h"

#include <map>
#include <memory>

// The definitions the strategy units ask for: enumerations by name and the version table of the
// one application every application group belongs to. Registered for its lifetime; records are
// only compared by address, so small stand-ins serve.
class StrategyDefinitions : public TDefinitionsServices {
public:
    // Its address is handed out as a TEnumRecord, so such a record may only be read through the
    // two item ID methods below.
    struct EnumRange {
        std::int32_t Min = 0;
        std::int32_t Max = 0;
    };

    // The services pointer is a single global: a second instance would replace this one, and
    // destroying either sets it to null.
    StrategyDefinitions() { SetDefinitionsServices(this); }
    ~StrategyDefinitions() override { SetDefinitionsServices(nullptr); }

    // Map nodes keep their address when other entries are added, so a record already handed out
    // stays valid until its own entry is erased.
    std::map<QString, EnumRange> Enums;
    // The upper 16 bits of a version word hold the function version: 425 is 0x01A9, giving
    // 0x01A90000.
    std::map<std::uint32_t, std::uint32_t> AppVersions; // kernel version word -> application version

    std::uint8_t TypedefToContentType(std::uint16_t) const override { return 22; }
    QString GetParCodeName(std::uint32_t n) const override { return QStringLiteral("ParCode: %1").arg(n); }
    QString EnumItemText(std::uint16_t, std::uint16_t) const override { return {}; }
    QString EnumTextByName(const QString&, std::int32_t) const override { return {}; }
    QString BinaryBitsText(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return {}; }
    std::int32_t BinaryBitsCount(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return 1; }
    TDefParameterFields ParameterFields(const TDefParameter&) const override { return {}; }
    std::uint8_t GetContentType(const TDefParameter&) const override { return 22; }
    void GetDisplayFormatForUnit(const TDefParameter&, std::uint16_t, TValueDisplayFormat&) const override {}
    std::optional<double> UnitFactor(std::uint32_t) const override { return std::nullopt; }

    const TEnumRecord* FindEnumByName(const QString& name) const override
    {
        const auto it = Enums.find(name);
        return it == Enums.end() ? nullptr : reinterpret_cast<const TEnumRecord*>(&it->second);
    }
    // Undoes the cast made in FindEnumByName; a record from any other source would be misread.
    std::int32_t EnumMinItemID(const TEnumRecord& record) const override
    {
        return reinterpret_cast<const EnumRange&>(record).Min;
    }
    std::int32_t EnumMaxItemID(const TEnumRecord& record) const override
    {
        return reinterpret_cast<const EnumRange&>(record).Max;
    }
    // Gives the same answer for every item. The application is this object's own address, good for
    // comparing but not for reading.
    bool AppGroupDefinition(const TBaseListItem&, std::int32_t& groupID, const TDefApplication*& application) const override
    {
        groupID = 258;
        application = reinterpret_cast<const TDefApplication*>(this);
        return true;
    }
    // A version without an entry gets one fixed application version, so tests that don't care
    // about versions need not fill the map.
    std::uint32_t MapAppVersion(const TDefApplication&, std::uint32_t version) const override
    {
        const auto it = AppVersions.find(version);
        return it == AppVersions.end() ? 0x00640000 : it->second;
    }
};

inline bkv::parvalue::TParValue3 Number(double x, std::uint8_t contentType = 22)
{
    bkv::parvalue::TParValue3 v{};
    bkv::parvalue::TParValue3::create_numeric(contentType, 0, 1000, &v, 1.0, x);
    return v;
}

// One terminal's groups without a server: groups are made with their definition, segment
// function, index and function version; values are set one by one and announced as a batch.
class StrategyTerminal {
public:
    // The terminal keeps its own reference to the application group for as long as it lives.
    StrategyTerminal() : appGroup(new TBaseListItem) { appGroup->AddRef(); }
    ~StrategyTerminal()
    {
        // The list would otherwise be destroyed after this body, when the terminal's reference to
        // the application group is already given up.
        list.reset();
        appGroup->Release();
    }

    TImplScadaGroupItem* Group(std::uint32_t id, std::uint32_t definition, std::uint16_t functionVersion,
                               std::uint16_t segmentFunction = 0, std::uint16_t index = 0)
    {
        TImplScadaGroupItem* g = list->GetOrAddServerGroup(5, id, 0);
        g->Kind = 1;
        g->GroupDefID = definition;
        g->SFVersion = functionVersion;
        // Segment function in the upper half, index in the lower: 287 and 3 give 0x011F0003.
        g->IndexWord = (std::uint32_t(segmentFunction) << 16) | index;
        g->SetAppGroup(appGroup);
        return g;
    }
    // Only stores the value; the implementation is not told until the caller runs
    // NotifyValuesChanged on the group.
    static void Set(TImplScadaGroupItem* group, std::uint32_t parId, const bkv::parvalue::TParValue3& value)
    {
        group->Values->GetOrAddItem(parId)->Value = value;
    }
    static void Set(TImplScadaGroupItem* group, std::uint32_t parId, double x) { Set(group, parId, Number(x)); }
    // Makes the registered implementations of the groups that have none, as the session does.
    void Bind()
    {
        for (int i = 0; i < list->Count(); ++i) {
            TImplScadaGroupItem* g = list->GetGroup(i);
            const TDefScadaGroupImplItem* entry = FindGroupImpl(g->GroupDefID);
            // Groups with an unregistered definition stay without an implementation, and repeated
            // calls leave bound groups alone.
            if (g->Implementation || !entry)
                continue;
            g->Implementation = entry->Factory(nullptr, g);
            // The reference is held for the group, which now points at the implementation.
            GarbageAddRef(g->Implementation);
        }
    }

    // Public so that a fixture can drop the groups early in TearDown; the destructor's second
    // reset then does nothing.
    std::unique_ptr<TImplScadaGroupsList> list = std::make_unique<TImplScadaGroupsList>(nullptr);

private:
    TBaseListItem* appGroup;
};
