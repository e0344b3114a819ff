// The definitions database answering, through the definitions services, what parameter groups,
// device entries, exports and lists ask of the sample set.

#include "SysDBFixture.h"

#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableUnits.h"
#include "foundation/ValueDisplayFormat.h"

namespace {

// SetUp opens the sample set and selects language 2, so expected texts are in that language until
// a test switches it. The finders hand out the database's own records and the tests compare
// addresses: an expectation holds when the services return the very same record, not one with
// equal contents.
class DefinitionsServicesTest : public SysDBFixture {
protected:
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
        services = DefinitionsServices();
        // The services are the opened database itself seen through an interface, which is why
        // records from both can be compared by address. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_EQ(services, sysDB.get());
    }
    // The static casts in these finders are unchecked, so each relies on its table holding records
    // of the type it names.
    const TDefApplication* Application(std::int32_t id) const
    {
        return static_cast<const TDefApplication*>(sysDB->Applications->FindByID(id));
    }
    TDefAppGroup* AppGroup(std::int32_t id) const
    {
        return static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(id));
    }
    const TDefParameter* Parameter(std::int32_t id) const
    {
        return static_cast<const TDefParameter*>(sysDB->Parameters->FindByID(id));
    }
    const TDefUnit* Unit(std::int32_t id) const { return static_cast<const TDefUnit*>(sysDB->Units->FindByID(id)); }

    const TDefinitionsServices* services = nullptr;
};

// Packs a version into one word that compares in version order: hundredths in the high 16 bits,
// build in the low 16. V(120, 5) is 0x00780005. A build above 0xFFFF would spill into the
// hundredths.
constexpr std::uint32_t V(std::uint32_t hundredths, std::uint32_t build = 0)
{
    return hundredths << 16 | build;
}

TEST_F(DefinitionsServicesTest, ApplicationsByTypeWithTheirTextsAndVersionEntries)
{
    // The fallback entry carries 1.00, the same word as real entries do, so the cases below have
    // to recognise it by its address.
    const TDefAppVersion* fallbackEntry = services->FindVersion(*services->UnknownApplication(), 0);
    ASSERT_NE(fallbackEntry, nullptr);
    EXPECT_EQ(services->VersionWord(*fallbackEntry), V(100));
    EXPECT_EQ(services->UnknownApplication(), sysDB->InvalidApplication);

    struct Case {
        std::uint16_t type;
        std::int32_t app; // 0: the invalid application
        const char* text;
        std::uint32_t asked;
        std::uint32_t word; // 0: the fallback entry
    };
    // Sample: AT 100 twice (app 4, versions 1.00, wins over app 1), AT 200 (1.00), AT 300
    // (1.00 and 1.10).
    for (const Case c : {Case{100, 4, "Climate control (new)", V(120, 5), V(100)},
                         Case{100, 4, "Climate control (new)", V(99, 9), 0}, Case{200, 2, "Ventilation", V(100), V(100)},
                         Case{300, 3, "Heating", V(110, 1), V(110)}, Case{300, 3, "Heating", V(109, 0xFFFF), V(100)},
                         Case{0, 0, "*Ongeldige applicatie", V(100), 0},
                         Case{999, 0, "*Ongeldige applicatie", V(100), 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << std::hex << c.asked);
        const TDefApplication* app = services->FindApplicationByType(c.type);
        ASSERT_NE(app, nullptr);
        // Two applications carry type 100, and their type alone would not show which one won; the
        // address does.
        EXPECT_EQ(app, c.app ? Application(c.app) : sysDB->InvalidApplication);
        // An unknown type is not echoed: 999 leads to the invalid application, whose own type is
        // 0.
        EXPECT_EQ(services->ApplicationType(*app), c.app ? c.type : 0);
        EXPECT_EQ(services->ApplicationText(*app), QString::fromUtf8(c.text));
        // The entry chosen is the highest one not above the word asked for. For AT 300, V(109,
        // 0xFFFF) is 0x006DFFFF, one below 1.10 at 0x006E0000, so it gets 1.00, while V(110, 1)
        // gets 1.10. V(99, 9) lies below the lowest entry of application 4 and ends at the
        // fallback.
        const TDefAppVersion* entry = services->FindVersion(*app, c.asked);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry == fallbackEntry, c.word == 0);
        EXPECT_EQ(services->VersionWord(*entry), c.word ? c.word : V(100));
    }
    // The shadowed application keeps its own three versions.
    EXPECT_EQ(services->VersionWord(*services->FindVersion(*Application(1), V(119))), V(113));

    // The language can change while the database is open; the next text call answers in the new
    // one.
    sysDB->SetLanguage(1);
    EXPECT_EQ(services->ApplicationText(*services->FindApplicationByType(200)), QStringLiteral("Ventilatie"));
}

TEST_F(DefinitionsServicesTest, AppGroupFieldsOfTheSampleEntries)
{
    struct Case {
        std::int32_t id;
        std::uint32_t group;
        std::uint16_t type, offset, parCount;
        std::uint32_t groupVersion;
        std::uint16_t appType;
        const char* label;
    };
    // Entry 3 is a segment function (its offset column is number 3; its label id 2 is a code);
    // entry 4 belongs to AT 200; entry 5 has no label.
    for (const Case c : {Case{1, 269, 0, 0, 34, 0, 100, "Default label"}, Case{3, 270, 5, 3, 4, 1, 100, ""},
                         Case{4, 269, 0, 0, 34, 0, 200, ""}, Case{5, 270, 0, 0, 4, 2, 100, ""}}) {
        SCOPED_TRACE(c.id);
        // The fields come back as a plain struct gathered from the entry and from what it refers
        // to, such as the type of its application and the text of its label.
        const TDefAppGroupFields f = services->AppGroupFields(*AppGroup(c.id));
        EXPECT_EQ(f.FK_GroupID, c.group);
        EXPECT_EQ(f.Type, c.type);
        EXPECT_EQ(f.Offset, c.offset);
        // This counts the group's own parameters, whatever the version: group 270 gives 4,
        // although a parameter view of it shows 3 at 1.00 and 34 at 1.13.
        EXPECT_EQ(f.ParCount, c.parCount);
        EXPECT_EQ(f.GroupVersion, c.groupVersion);
        EXPECT_EQ(f.ApplicationType, c.appType);
        EXPECT_EQ(f.DefaultLabelText, QString::fromUtf8(c.label));
    }
    // Anything but an application group has no fields.
    const TDefAppGroupFields none = services->AppGroupFields(*sysDB->FallbackParameter);
    EXPECT_EQ(none.FK_GroupID, 0u);
    EXPECT_EQ(none.ParCount, 0);
}

TEST_F(DefinitionsServicesTest, AppGroupViewsFollowApplicationAndVersionEntry)
{
    // The caller owns the view. Being a local, it is destroyed before the fixture and its
    // database.
    std::unique_ptr<IAppGroupList> view = services->CreateListAppGroups();
    ASSERT_NE(view, nullptr);
    // A new view shows the invalid application at the fallback entry, as a new device entry does.
    EXPECT_EQ(view->Application(), services->UnknownApplication());
    EXPECT_EQ(view->VersionEntry(), services->FindVersion(*services->UnknownApplication(), 0));

    // Reads the view anew at each call, in the order shown, so the comparisons below check the
    // order as well as the members.
    auto ids = [&] {
        std::vector<std::int32_t> shown;
        for (int i = 0; i < view->Count(); ++i)
            shown.push_back(static_cast<TDefAppGroup*>(view->Item(i))->ID);
        return shown;
    };
    // Taken by its id, since a lookup by type 100 would give application 4.
    const TDefApplication* klimaat = Application(1);
    struct Case {
        std::uint32_t version;
        std::vector<std::int32_t> ids;
    };
    // Application 1: entries 1 and 2 from 1.00, 3 from 1.13, 5 from 1.20.
    for (const Case& c : {Case{V(100), {1, 2}}, Case{V(113), {1, 2, 3}}, Case{V(120, 4), {1, 2, 3, 5}}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        // V(120, 4) has no entry of its own and resolves to the 1.20 entry, from which entry 5 is
        // shown.
        const TDefAppVersion* entry = services->FindVersion(*klimaat, c.version);
        view->SetApplication(klimaat);
        view->SetVersionEntry(entry);
        // The two setters choose what to show; Refresh then builds the list from both, so it has
        // to come after them.
        view->Refresh();
        EXPECT_EQ(view->Application(), klimaat);
        EXPECT_EQ(view->VersionEntry(), entry);
        EXPECT_EQ(ids(), c.ids);
    }
    // The view still stands at 1.20 from the last round, so entries 1, 2, 3 and 5 are searched.
    // Entry 4 has group 269 too, but belongs to another application.
    EXPECT_EQ(view->FindByGroupID(269), AppGroup(1));
    EXPECT_EQ(view->FindByGroupID(271), nullptr);
    struct Find {
        std::uint32_t group;
        std::uint16_t segment;
        std::int32_t id; // 0: none
    };
    // The segment is matched against an entry's offset. Group 0 leaves the group open, so 0/3
    // finds entry 3 by its segment alone. With both given, both must match: 269/3 finds nothing.
    // 0/0 finds nothing either, although entries without a segment are shown.
    for (const Find f : {Find{269, 0, 1}, Find{270, 3, 3}, Find{0, 3, 3}, Find{0, 4, 0}, Find{269, 3, 0}, Find{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << f.group << "/" << f.segment);
        EXPECT_EQ(view->FindAppGroup(f.group, f.segment), f.id ? AppGroup(f.id) : nullptr);
    }

    // Another application: its unselected entry is not shown.
    view->SetApplication(services->FindApplicationByType(200));
    // Version entries belong to one application, so changing the application calls for an entry of
    // the new one before the refresh.
    view->SetVersionEntry(services->FindVersion(*services->FindApplicationByType(200), V(100)));
    view->Refresh();
    EXPECT_EQ(view->Count(), 0);
}

TEST_F(DefinitionsServicesTest, ParameterViewsOfAGroupDefinitionAtAVersion)
{
    std::unique_ptr<IParameterList> view = services->CreateListParameters();
    ASSERT_NE(view, nullptr);
    struct Case {
        std::uint32_t group, version;
        std::int32_t count;
        std::uint32_t parID;
        std::int32_t found; // 0: the unknown parameter
    };
    // Group 270: ParID 1 from 1.00, ParID 2 from 1.13, ParIDs 3 and 4 always; from 1.13 it also
    // includes the 30 other ParIDs of group 269 (version 1.00).
    for (const Case c : {Case{270, V(100), 3, 2, 0}, Case{270, V(100), 3, 4, 36}, Case{270, V(113), 34, 2, 34},
                         Case{270, V(113), 34, 20, 20}, Case{269, V(110), 33, 32, 0}, Case{269, V(100), 34, 32, 32},
                         Case{999, V(100), 0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.group << " at " << std::hex << c.version << " ParID " << std::dec << c.parID);
        // Unlike the application group view, this one takes the version word itself, not a version
        // entry.
        view->SetFilter(c.group, c.version);
        view->Refresh();
        // Group 270 at 1.00 shows ParIDs 1, 3 and 4. At 1.13 it shows its own 4 and 30 of the 34
        // in group 269, as ParIDs 1 to 4 are its own already. Group 269 drops from 34 to 33 at
        // 1.10, where ParID 32 is no longer found.
        EXPECT_EQ(view->Count(), c.count);
        // A ParID that is not in the view gives the unknown parameter instead of null, even for
        // group 999, whose view is empty.
        EXPECT_EQ(view->FindByParID(c.parID), c.found ? Parameter(c.found) : services->UnknownParameter());
        for (int i = 0; i < view->Count(); ++i)
            EXPECT_NE(view->Item(i), nullptr);
    }
    view->SetFilter(270, V(100));
    view->Refresh();
    // The search by PN follows the same rule as the one by ParID: a miss gives the unknown
    // parameter.
    EXPECT_EQ(view->FindByPN(4), Parameter(36));
    EXPECT_EQ(view->FindByPN(9), services->UnknownParameter());
    EXPECT_DOUBLE_EQ(view->GetNewestDefStamp(), 45100.25);
}

TEST_F(DefinitionsServicesTest, ParameterLookupsFieldsAndCaptions)
{
    struct Case {
        std::uint32_t group, parID;
        std::int32_t id; // 0: the unknown parameter
        std::int32_t count;
        const char* caption;
        std::uint16_t pn, parClass;
        std::uint32_t groupKey;
        std::uint16_t quantity; // of the system unit
    };
    for (const Case c : {Case{269, 31, 31, 1, "Supply pressure", 31, 0, 269, 39},
                         Case{269, 1, 1, 1, "Day set temperature", 1, 0, 269, 43},
                         Case{269, 30, 30, 1, nullptr, 30, 0xA2, 269, 0}, Case{269, 99, 0, 0, "*Onbekende parameter", 0, 0, 0xFFFFFFFF, 0},
                         Case{999, 1, 0, 0, "*Onbekende parameter", 0, 0, 0xFFFFFFFF, 0}}) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.parID);
        // No case expects -5, so a lookup that left the count untouched would show.
        std::int32_t count = -5;
        // The count tells a hit from a miss, 1 or 0, as the returned pointer is not null in either
        // case.
        const TDefParameter* def = services->FindDefParameter(c.group, c.parID, count);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def, c.id ? Parameter(c.id) : services->UnknownParameter());
        EXPECT_EQ(count, c.count);
        // A null caption in the table means that the caption is not compared for that row.
        if (c.caption) {
            EXPECT_EQ(services->GetCaption(*def), QString::fromUtf8(c.caption));
        }
        // The unknown parameter can be asked for its fields like a real one; its group key is then
        // 0xFFFFFFFF, which sets it apart from the groups of the sample.
        const TDefParameterFields f = services->ParameterFields(*def);
        EXPECT_EQ(f.PN, c.pn);
        EXPECT_EQ(f.Class, c.parClass);
        EXPECT_EQ(f.GroupKey, c.groupKey);
        EXPECT_EQ(f.SystemUnitQuantityID, c.quantity);
    }
    EXPECT_TRUE(services->ParameterFields(*Parameter(30)).IsStrategyParameter());

    // Typedefs below 256 show in their system unit's quantity, others in the unit asked for.
    EXPECT_EQ(services->ResolveUnitID(*Parameter(31), 7), 39);
    EXPECT_EQ(services->ResolveUnitID(*Parameter(5), 2), 2);
    // Zero is handed back like any other unit asked for, not replaced by a default.
    EXPECT_EQ(services->ResolveUnitID(*Parameter(5), 0), 0);
    TValueDisplayFormat format;
    services->GetViewDisplayFormat(*Parameter(31), format);
    // The text matches that of the system unit for quantity 39, the quantity of parameter 31.
    EXPECT_EQ(format.UnitText, QStringLiteral("bar"));
}

TEST_F(DefinitionsServicesTest, UnitsEnumerationsAndAlarmTexts)
{
    struct UnitCase {
        std::uint16_t quantity;
        std::int32_t unit; // 0: none
        const char* text;
    };
    for (const UnitCase c : {UnitCase{39, 1, "bar"}, UnitCase{1, 8, "%"}, UnitCase{43, 6, "°C"}, UnitCase{7, 0, ""}}) {
        SCOPED_TRACE(c.quantity);
        // The argument is a quantity, not a unit id: quantity 39 leads to unit 1 and quantity 43
        // to unit 6.
        const TDefUnit* unit = services->GetQuantitySystemUnit(c.quantity);
        // A quantity without a system unit gives null, not the unknown unit, so callers have to
        // check.
        EXPECT_EQ(unit, c.unit ? Unit(c.unit) : nullptr);
        if (unit) {
            EXPECT_EQ(services->UnitText(*unit), QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(services->UnknownUnit(), sysDB->FallbackUnit);

    struct EnumCase {
        const char* name;
        std::int32_t id; // 0: none
        std::int32_t min, max;
    };
    for (const EnumCase c : {EnumCase{"PE_BOOL_T", 1, 0, 1}, EnumCase{"pe_mode_t", 2, 0, 2}, EnumCase{"PE_NONE", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // The case of the name does not matter, and an unknown name gives null.
        const TEnumRecord* record = services->FindEnumByName(QString::fromUtf8(c.name));
        EXPECT_EQ(record, c.id ? sysDB->Enums->FindByID(c.id) : nullptr);
        if (record) {
            // The limits are item ids: enumeration 1 runs from 0 to 1, enumeration 2 from 0 to 2.
            EXPECT_EQ(services->EnumMinItemID(*record), c.min);
            EXPECT_EQ(services->EnumMaxItemID(*record), c.max);
        }
    }

    struct AlarmCase {
        std::int32_t id;
        std::uint16_t info;
        const char* text;
    };
    for (const AlarmCase c : {AlarmCase{1, 0x1C1F, "Temperature too high: 31 (limit 28)"},
                              AlarmCase{3, 5, "Sensor fault (Info=5)"}, AlarmCase{3, 0, "Sensor fault"}}) {
        SCOPED_TRACE(c.id);
        const auto* alarm = static_cast<const TDefAlarm*>(sysDB->Alarms->FindByID(c.id));
        ASSERT_NE(alarm, nullptr);
        // The text of alarm 1 takes the two bytes of the info word apart: 0x1C1F has low byte
        // 0x1F, the 31, and high byte 0x1C, the limit 28. Alarm 3 gets the whole word appended as
        // "(Info=5)", and nothing when it is 0.
        EXPECT_EQ(services->FormatAlarmText(*alarm, c.info), QString::fromUtf8(c.text));
    }
}

} // namespace
