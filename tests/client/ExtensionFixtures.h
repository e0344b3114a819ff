#pragma once
#include "client/ScadaClientLogging.h"
#include "tests/client/GroupImplFixtures.h"

#include <functional>
#include <map>

// Units and alarms of the extension tests' definitions.
class TDefUnit {
public:
    QString Text;
};

class TDefAlarm {
public:
    QString Text;
};

// The parameter-group definitions with parameter lookup by group, unit texts, quantities and
// alarm texts ("<text> <info>").
class ExtensionDefinitions : public FakeParameterDefinitions {
public:
    const TDefParameter* FindDefParameter(std::uint32_t groupKey, std::uint32_t parId, std::int32_t& count) const override
    {
        const auto group = Parameters.find(groupKey);
        const bool found = group != Parameters.end() && group->second.count(parId) != 0;
        count = found ? 1 : 0;
        return found ? &group->second.at(parId) : &Fallback;
    }
    QString UnitText(const TDefUnit& unit) const override { return unit.Text; }
    QString SystemUnitText(const TDefParameter& def) const override
    {
        const auto it = SystemUnits.find(&def);
        return it == SystemUnits.end() ? QString() : it->second;
    }
    const TDefUnit* GetQuantitySystemUnit(std::uint16_t quantity) const override
    {
        const auto it = Quantities.find(quantity);
        return it == Quantities.end() ? nullptr : &it->second;
    }
    QString FormatAlarmText(const TDefAlarm& alarm, std::uint16_t info) const override
    {
        return alarm.Text + QStringLiteral(" ") + QString::number(info);
    }

    std::map<const TDefParameter*, QString> SystemUnits;
    std::map<std::uint16_t, TDefUnit> Quantities;
};

// A device of the session's terminal list with the devices on its bus.
class FakeDeviceEntry : public IVuskSessionServices::IDeviceEntry {
public:
    explicit FakeDeviceEntry(std::uint16_t type = 0) : Type(type) {}
    std::uint16_t DeviceType() const override { return Type; }
    IDeviceEntry* FindByAddress(std::uint16_t address) override
    {
        const auto it = Devices.find(address);
        return it == Devices.end() ? nullptr : &it->second;
    }
    std::uint16_t Type;
    std::map<std::uint16_t, FakeDeviceEntry> Devices;
};

// A group session that also answers what the alarm texts, lists and exports ask.
class ExtensionSession : public TGroupSession {
public:
    ~ExtensionSession() override { StopWorker(); }

    std::map<std::uint32_t, FakeDeviceEntry> TerminalEntries;
    // (terminal, kind) -> last seen.
    std::map<std::pair<std::uint32_t, int>, double> LastSeen;
    // (device type, code) -> alarm definition.
    std::map<std::pair<std::uint16_t, std::uint16_t>, const TDefAlarm*> AlarmDefinitions;
    std::function<bool(TImplScadaGroupItem*, const TDefParameter*)> Readable = [](TImplScadaGroupItem*,
                                                                                  const TDefParameter*) { return true; };
    TScadaClientLogging* Logging = nullptr;
    std::unique_ptr<TVuskClientTables> Tables;

    TVuskClientTables* GetClientTables() override { return Tables.get(); }
    bool CanReadPar(TImplScadaGroupItem* group, const TDefParameter* def) override
    {
        return group && def && Readable(group, def);
    }
    IDeviceEntry* FindTerminalEntry(std::uint32_t terminal) override
    {
        const auto it = TerminalEntries.find(terminal);
        return it == TerminalEntries.end() ? nullptr : &it->second;
    }
    std::uint32_t TerminalDataWord(std::uint32_t terminal) override { return terminal * 10; }
    void FindAlarmDefinition(IDeviceEntry* device, std::uint32_t, std::uint16_t code, const TDefAlarm*& alarm,
                             const TDefApplication*& application) override
    {
        const auto it = AlarmDefinitions.find({device->DeviceType(), code});
        alarm = it == AlarmDefinitions.end() ? nullptr : it->second;
        application = nullptr;
    }
    double GetLastSeenTime(std::uint32_t terminal, int kind) override
    {
        const auto it = LastSeen.find({terminal, kind});
        return it == LastSeen.end() ? 0 : it->second;
    }
    TScadaClientLogging* GetLoggingClient() override { return Logging; }
};

// The core's stand-in with per-form settings and a recognisable relative date text.
class ExtensionCore : public FakeCore {
public:
    QString RelativeDateTimeText(double dateTime) const override
    {
        return QStringLiteral("at %1").arg(dateTime, 0, 'f', 4);
    }
    bool ReadFormSetting(std::int32_t formId, const QString& name, QString& value) const override
    {
        const auto it = Settings.find({formId, name});
        if (it == Settings.end())
            return false;
        value = it->second;
        return true;
    }
    void WriteFormSetting(std::int32_t formId, const QString& name, const QString& value) override
    {
        Settings[{formId, name}] = value;
    }
    std::map<std::pair<std::int32_t, QString>, QString> Settings;
};

// A group session fixture whose session, definitions and core answer the extensions.
class ExtensionFixture : public GroupSessionFixture {
protected:
    ExtensionDefinitions defs;
    ExtensionCore extCore;

    std::unique_ptr<TFakeSession> NewSession(std::uint16_t protocol) override
    {
        return MakeSession<ExtensionSession>(server, protocol);
    }
    ExtensionSession& Ext() { return static_cast<ExtensionSession&>(*session); }
    // A session of a server that keeps meta-data, with a user of level 50 and the fixture's marker.
    void OpenSession(std::uint16_t protocol = 146)
    {
        ClearGroupImplRegistry();
        Open(protocol, MakeServerVersion(147, 1));
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
        Session().Parameters = std::make_unique<TScadaClientParameters>(session.get());
        Session().MetaData = std::make_unique<TParMetaDataList>(session.get());
    }
    void TearDown() override
    {
        if (session)
            Ext().Tables.reset();
        GroupSessionFixture::TearDown();
    }

    // A group of terminal `terminal` on the session's parameter client.
    TScadaGroupItem* Group(std::uint32_t terminal, std::uint32_t id, std::uint16_t parOffset = 0,
                           const QString& name = {})
    {
        TScadaGroupsList* list = Parameters().GetOrCreateTerminalGroups(terminal);
        auto* group = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(terminal, id, 0));
        group->Kind = 1;
        group->SetParListOffset(parOffset);
        group->Name = name;
        return group;
    }
};
