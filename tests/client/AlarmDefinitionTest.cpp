/*
 * Checks how a session picks the alarm definition and the application for a device, a location and
 * an alarm code. The fake definition table answers a lookup with a text spelling out the arguments
 * it was given, so one string comparison shows which lookup won, with which code and version.
 * SetUp fills the applications, segment functions and groups that the choice depends on. The tests
 * then build a device from terminal data, call FindAlarmDefinition and read its two output
 * pointers.
 */
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "tests/client/ExtensionFixtures.h"
#include "tests/client/SessionFixtures.h"

#include <deque>
#include <set>

#include <gtest/gtest.h>

namespace {

// Packs the version into the high half and the build into the low half, so plain integer order is
// version order: Version(117, 1) is 0x00750001, one above Version(117, 0). VersionText undoes the
// packing.
constexpr std::uint32_t Version(std::uint16_t version, std::uint16_t build)
{
    return (std::uint32_t(version) << 16) | build;
}

// Alarm definitions that name the lookup that found them: "app <type> code <code> v <H.L>
// [generic]" or "group <id> code <code> v <H.L>". Application IDs are their types; an application
// group's definition is its FK_GroupID, belonging to the group's application.
class AlarmDefinitions : public ExtensionDefinitions {
public:
    // Empty at first, so a group lookup misses until a test lists the group's ID here.
    std::set<std::int32_t> GroupsWithAlarms;
    TDefAlarm Unknown{QStringLiteral("unknown")};

    // FindAlarmDefForGroup hands out this same object on a miss, so a miss can be told from a hit
    // by address as well as by text.
    const TDefAlarm* FallbackAlarm() const override { return &Unknown; }
    // Finds something for whatever application it is asked for, so a wrong choice shows up as a
    // wrong text and not as a null. The mask drops the top two bits of the code: 0x8003 is
    // reported as code 3.
    const TDefAlarm* FindAlarmDefForApp(std::int32_t app, std::uint16_t code, std::uint32_t version,
                                        bool generic) const override
    {
        return Named(QStringLiteral("app %1 code %2 v %3%4")
                         .arg(app)
                         .arg(code & 0x3FFF)
                         .arg(VersionText(version), generic ? QStringLiteral(" generic") : QString()));
    }
    const TDefAlarm* FindAlarmDefForGroup(std::int32_t group, std::uint16_t code, std::uint32_t version) const override
    {
        if (!GroupsWithAlarms.contains(group))
            return &Unknown;
        return Named(QStringLiteral("group %1 code %2 v %3").arg(group).arg(code & 0x3FFF).arg(VersionText(version)));
    }
    const TDefApplication* FindApplicationByAT(std::uint16_t type) const override { return FindApplicationByType(type); }
    std::int32_t ApplicationID(const TDefApplication& app) const override { return app.Type; }
    // A zero FK_GroupID means the group has no definition; the outputs are then left untouched, so
    // a caller must look at the result first. The cast is unchecked: the group has to be a
    // FakeAppGroup.
    bool AppGroupDefinition(const TBaseListItem& group, std::int32_t& groupID,
                            const TDefApplication*& application) const override
    {
        const TDefAppGroupFields& fields = static_cast<const FakeAppGroup&>(group).Fields;
        if (fields.FK_GroupID == 0)
            return false;
        groupID = static_cast<std::int32_t>(fields.FK_GroupID);
        application = FindApplicationByType(fields.ApplicationType);
        return true;
    }

private:
    static QString VersionText(std::uint32_t version)
    {
        return QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xFFFF);
    }
    // Each lookup appends a new entry, so two equal answers have different addresses and must be
    // compared by text. A deque keeps earlier entries in place while it grows at the end, which
    // keeps pointers already handed out valid; a vector would move them. The store is mutable
    // because the lookups are const.
    const TDefAlarm* Named(const QString& text) const { return &found.emplace_back(TDefAlarm{text}); }
    mutable std::deque<TDefAlarm> found;
};

// Terminal 4 of a session with segment function 3 (version 1.00) and 5 (version 2.00), and two
// groups located by index word; applications with a segment-function group each.
class AlarmDefinition : public SessionFixture {
protected:
    AlarmDefinitions db;

    void SetUp() override
    {
        for (const std::uint16_t type : {5, 9, 10, 20, 23, 35, 41, 1015, 1017, 1018})
            db.AddApplication(type, {});
        session = NewSession(146);
        TImplScadaGroupsList* groups = session->ParametersClient->GetOrCreateTerminalGroups(4);
        // The second argument is the version: 100 for function 3 makes the lookups use the
        // application's version, while 200 for function 5 is used itself and appears as "200.0".
        groups->SegmentFunctions.Append(3, 100, 0, 3);
        groups->SegmentFunctions.Append(5, 200, 0, 3);
        LocatedGroup(50, 1900, db.AddAppGroup(10, {.FK_GroupID = 77}));
        // The index word holds the segment function in its high half and a zero-based index in its
        // low half. Locations count from one, so 0x00030005 leads to this group at index 4, and
        // 0x00030009 finds none.
        LocatedGroup(51, 0x00030004, db.AddAppGroup(20, {.FK_GroupID = 88}));
        // Offset is the number of the segment function the group stands for. Function 3 gets a
        // real definition, 66; function 5 gets a group whose zero FK_GroupID makes
        // AppGroupDefinition fail.
        db.AddAppGroup(20, {.FK_GroupID = 66, .Type = TDefAppGroupFields::SegmentFunctionType, .Offset = 3});
        db.AddAppGroup(20, {.FK_GroupID = 0, .Type = TDefAppGroupFields::SegmentFunctionType, .Offset = 5});
    }
    void LocatedGroup(std::uint32_t id, std::uint32_t indexWord, TBaseListItem* appGroup)
    {
        TImplScadaGroupItem* group = session->ParametersClient->GetOrCreateTerminalGroups(4)->GetOrAddGroup(id);
        group->Kind = 1;
        group->IndexWord = indexWord;
        group->SetAppGroup(appGroup);
    }
};

TEST_F(AlarmDefinition, ApplicationTypesAndLocationsNameTheirDefinitions)
{
    // One row per lookup rule. The kernel field becomes the device's FirmwareVersion, and the
    // location carries the segment function in its high half. The alarm text and application type
    // are the expected results.
    struct Case {
        const char* what;
        std::uint16_t type;
        std::uint32_t version;
        std::uint32_t kernel;
        std::uint16_t deviceType;
        std::uint16_t address;
        std::uint32_t location;
        std::uint16_t code;
        const char* alarm;
        std::uint16_t application;
    };
    // Rows that differ only in version pin both sides of a limit: type 9 at 117.0 turns code 5
    // into 705, at 117.1 it stays 5. Other limits lie between 133.0 and 133.1, 710.0 and 710.1,
    // 125.0 and 125.1. Move a limit only together with both of its rows.
    const Case cases[] = {
        {"type 9, old version, low code", 9, Version(117, 0), 0, 7, 0xFFFF, 0, 5, "app 1015 code 705 v 117.0 generic", 1015},
        {"type 9, newer version", 9, Version(117, 1), 0, 7, 0xFFFF, 0, 5, "app 1015 code 5 v 117.1 generic", 1015},
        {"type 9, kernel alarm", 9, Version(117, 0), Version(430, 0), 7, 0xFFFF, 0, 0x8003,
         "app 1018 code 3 v 430.0 generic", 1018},
        {"type 9 on a board", 9, Version(117, 0), 0, 18, 0xFFFF, 0, 5, "app 5 code 5 v 117.0 generic", 5},
        {"type 9 segment function on a device", 9, Version(133, 0), 0, 7, 0xFF01, 0x00030000, 5,
         "app 9 code 5 v 110.0", 9},
        {"type 9 segment function, newer", 9, Version(133, 1), 0, 7, 0xFF01, 0x00030000, 5, "app 9 code 5 v 133.1", 9},
        {"type 10 code 10 is group index 1900", 10, Version(710, 0), 0, 7, 0xFFFF, 0, 10, "group 77 code 10 v 710.0", 10},
        {"type 10 code 10, newer", 10, Version(710, 1), 0, 7, 0xFFFF, 0, 10, "app 10 code 10 v 710.1 generic", 10},
        {"type 35, old version", 35, Version(125, 0), 0, 7, 0xFFFF, 0, 5, "app 35 code 5 v 128.0 generic", 35},
        {"type 35, newer", 35, Version(125, 1), 0, 7, 0xFFFF, 0, 5, "app 35 code 5 v 125.1 generic", 35},
        {"type 41 module code", 41, Version(100, 0), 0, 7, 0xFFFF, 0, 151, "app 1017 code 151 v 100.0 generic", 1017},
        {"type 41 other code", 41, Version(100, 0), 0, 7, 0xFFFF, 0, 152, "app 41 code 152 v 100.0 generic", 41},
        {"type 41 module code in a segment function", 41, Version(100, 0), 0, 7, 0xFF01, 0x00030000, 151,
         "app 41 code 151 v 100.0", 41},
        {"kernel source, old kernel", 20, Version(120, 0), Version(426, 0), 7, 0xFFFF, 0x01000000, 5,
         "app 1018 code 5 v 426.0", 1018},
        {"kernel source on a device", 20, Version(120, 0), Version(427, 0), 7, 0xFF01, 0x01000000, 5,
         "app 1018 code 5 v 427.0", 1018},
        {"kernel source, no such segment function", 20, Version(120, 0), Version(427, 0), 7, 0xFFFF, 0x01000000, 5,
         "app 1018 code 5 v 0.0", 1018},
        {"segment function 1.00 takes the application's version", 20, Version(120, 0), 0, 7, 0xFFFF, 0x00030000, 5,
         "app 20 code 5 v 120.0", 20},
        {"segment function group without definition", 20, Version(120, 0), 0, 7, 0xFFFF, 0x00050000, 5,
         "app 20 code 5 v 200.0", 20},
        {"group index within a segment function", 20, Version(120, 0), 0, 7, 0xFFFF, 0x00030005, 5,
         "group 88 code 5 v 120.0", 20},
        {"no group at that index: the segment function", 20, Version(120, 0), 0, 7, 0xFFFF, 0x00030009, 5,
         "app 20 code 5 v 120.0", 20},
        {"applications 23 use 10's alarms", 23, Version(120, 0), 0, 7, 0xFFFF, 0, 5, "app 10 code 5 v 120.0 generic", 10},
    };
    // Group 66 is left out on purpose: the rows for segment function 3 must miss there and end at
    // application 20.
    db.GroupsWithAlarms = {77, 88};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTerminalDeviceData data;
        data.TerminalID = 4;
        data.Address = c.address;
        // The application type travels in Word2.
        data.Word2 = c.type;
        data.Version = c.version;
        data.FirmwareVersion = c.kernel;
        data.DeviceType = c.deviceType;
        // The data is declared before the device built from its address, so it is destroyed after
        // it.
        TExTerminalDevice device(&data);
        const TDefAlarm* alarm = nullptr;
        const TDefApplication* application = nullptr;
        session->FindAlarmDefinition(&device, c.location, c.code, alarm, application);
        // A null here ends the whole test, not just this row, because the next check dereferences
        // the pointer.
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(alarm->Text, c.alarm);
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(application->Type, c.application);
    }
}

TEST_F(AlarmDefinition, AGroupWithoutItsOwnAlarmFallsBackToTheApplication)
{
    TTerminalDeviceData data;
    data.TerminalID = 4;
    data.Address = 0xFFFF;
    data.Word2 = 20;
    data.Version = Version(120, 0);
    TExTerminalDevice device(&data);
    const TDefAlarm* alarm = nullptr;
    const TDefApplication* application = nullptr;
    session->FindAlarmDefinition(&device, 0x00030000, 5, alarm, application); // group 66 has no alarm 5
    EXPECT_EQ(alarm->Text, "app 20 code 5 v 120.0");
    // Only the table changes between the two calls, so the new answer also shows that the first
    // result was not kept for reuse.
    db.GroupsWithAlarms = {66};
    session->FindAlarmDefinition(&device, 0x00030000, 5, alarm, application);
    EXPECT_EQ(alarm->Text, "group 66 code 5 v 120.0");
}

TEST_F(AlarmDefinition, NoDeviceNoDefinition)
{
    // Both outputs start non-null, so the checks prove that the call clears them and does not
    // merely leave them alone.
    const TDefAlarm* alarm = &db.Unknown;
    const TDefApplication* application = &db.FallbackApplication;
    session->FindAlarmDefinition(nullptr, 0, 5, alarm, application);
    EXPECT_EQ(alarm, nullptr);
    EXPECT_EQ(application, nullptr);
    FakeDeviceEntry other(7); // not one of the session's entries
    session->FindAlarmDefinition(&other, 0, 5, alarm, application);
    EXPECT_EQ(alarm, nullptr);
}

} // namespace
