// Device entries resolving their definitions in the real definitions database (the sample set).

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "foundation/DefinitionsViews.h"
#include "tests/localdb/SysDBFixture.h"

namespace {

// Packs a version into one word, hundredths in the high 16 bits and build in the low 16: V(110, 2)
// is version 1.10 build 2, or 0x6E0002. The build must stay below 65536, or it would spill into
// the version.
constexpr std::uint32_t V(std::uint32_t hundredths, std::uint32_t build = 0)
{
    return hundredths << 16 | build;
}

class DeviceEntriesOnSysDB : public SysDBFixture {
protected:
    // The schema has to run before the sample rows that fill its tables. Language 2 gives the
    // English names the tests expect; language 1 gives the Dutch ones.
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
    }
    const TDefApplication* Application(std::int32_t id) const
    {
        return static_cast<const TDefApplication*>(sysDB->Applications->FindByID(id));
    }
    // Fills every field the tests depend on with fixed values, so that the entries differ just in
    // address, application type and version.
    static void Describe(TBaseDeviceData& data, std::uint16_t address, std::uint16_t appType, std::uint32_t version)
    {
        data.TerminalID = 1;
        data.Address = address;
        data.Word2 = appType;
        data.Version = version;
        data.DeviceType = 1;
        data.Model = 2;
        data.Online = true;
    }
};

// Walks from a full match to an empty description. A build number is dropped from the resolved
// version (1.10 build 2 gives 1.10), while the unknown version 0.99 falls back to 1.00 and sets
// bit 3. An unknown type falls back to the invalid application, and each case with a problem bit
// shows the exclamation glyph.
TEST_F(DeviceEntriesOnSysDB, TerminalsGetTheApplicationOfTheirTypeAndVersion)
{
    struct Case {
        std::uint16_t appType;
        std::uint32_t version;
        std::int32_t app; // 0: the invalid application
        const char* name;
        std::uint32_t versionWord;
        const char* problems; // bits 3..0
        const char* glyph;
    };
    // Sample: AT 100 is application 4 (version 1.00), AT 300 application 3 (1.00 and 1.10).
    for (const Case c : {Case{100, V(100), 4, "Climate control (new)", V(100), "0000", "TERMINAL_ON"},
                         Case{300, V(110, 2), 3, "Heating", V(110), "0000", "TERMINAL_ON"},
                         Case{300, V(99), 3, "Heating", V(100), "1000", "TERMINAL_ON_EXCLA"},
                         Case{999, V(100), 0, "*Ongeldige applicatie", V(100), "1001", "TERMINAL_ON_EXCLA"},
                         Case{0, 0, 0, "*Ongeldige applicatie", V(100), "1111", "TERMINAL_ON_EXCLA"}}) {
        SCOPED_TRACE(testing::Message() << c.appType << " at " << std::hex << c.version);
        TTerminalDeviceData data;
        Describe(data, TerminalAddress, c.appType, c.version);
        TExTerminalDevice entry(&data);
        EXPECT_EQ(entry.Application, c.app ? Application(c.app) : DefinitionsServices()->UnknownApplication());
        EXPECT_EQ(entry.GetApplicationName(), QString::fromUtf8(c.name));
        EXPECT_EQ(entry.AppVersionWord(), c.versionWord);
        // A bitset prints its highest bit first, so in this 256-character string the characters
        // from 252 on are bits 3 to 0: "1000" means that bit 3 alone is set.
        EXPECT_EQ(entry.Problems.to_string().substr(252), c.problems);
        EXPECT_EQ(entry.Glyph, c.glyph);
        EXPECT_EQ(entry.GetTypeName(), QStringLiteral("ZR-Klimaat 100"));
    }
}

TEST_F(DeviceEntriesOnSysDB, BoardsGetTheirOwnApplicationAndTextsFollowTheLanguage)
{
    TTerminalDeviceData terminal;
    Describe(terminal, TerminalAddress, 100, V(100));
    // Both data objects are declared before the entry that points at them, so they are destroyed
    // after it.
    TDeviceData board;
    Describe(board, 0xFF01, 200, V(100));
    TExTerminalDevice entry(&terminal);
    rtl::TList flat;
    flat.Add(&board);
    // The board reaches the entry through the flat list and becomes its one sub-device, with an
    // application resolved from its own type 200 and not from the terminal's 100.
    entry.SyncSubDevices(flat);
    ASSERT_EQ(entry.SubDevices->Count(), 1);
    TExBaseDevice* sub = entry.GetSubDevice(0);
    EXPECT_EQ(sub->Application, DefinitionsServices()->FindApplicationByType(200));
    EXPECT_EQ(sub->GetApplicationName(), QStringLiteral("Ventilation"));
    EXPECT_TRUE(sub->Problems.none());

    // Neither entry is synchronised again after the switch: the names have to be looked up in the
    // current language at each call, not kept from the first one.
    sysDB->SetLanguage(1);
    EXPECT_EQ(entry.GetApplicationName(), QStringLiteral("Klimaatregeling (nieuw)"));
    EXPECT_EQ(sub->GetApplicationName(), QStringLiteral("Ventilatie"));
}

// The system set-up picks an application and a version: the entry's groups view shows that
// application's groups of that version.
TEST_F(DeviceEntriesOnSysDB, PickedApplicationAndVersionShowTheirGroups)
{
    TTerminalDeviceData data;
    Describe(data, TerminalAddress, 100, V(100));
    TExTerminalDevice entry(&data);
    // Type 100 resolves to application 4 by itself, so picking application 1 really replaces the
    // resolved one.
    const TDefApplication* klimaat = Application(1);
    entry.SetApplication(klimaat);
    EXPECT_FALSE(entry.Problems.test(TExBaseDevice::UnknownApplication));
    EXPECT_TRUE(entry.Problems.test(TExBaseDevice::UnknownAppVersion));
    EXPECT_EQ(entry.AppGroups->Application(), klimaat);

    // Picking the application clears its own problem bit but leaves the version unknown; that bit
    // goes only once a version of the same application is set.
    entry.SetAppVersion(FindAppVersion(*klimaat, V(120)));
    EXPECT_FALSE(entry.Problems.test(TExBaseDevice::UnknownAppVersion));
    EXPECT_EQ(entry.AppVersionWord(), V(120));
    std::vector<std::uint32_t> groups;
    for (int i = 0; i < entry.AppGroups->Count(); ++i)
        groups.push_back(AppGroupFields(*entry.AppGroups->Item(i)).FK_GroupID);
    // The comparison keeps order and duplicates, since group 270 stands in the view three times.
    // The lookup below must find the middle one of these, at index 2.
    EXPECT_EQ(groups, (std::vector<std::uint32_t>{269, 270, 270, 270}));
    EXPECT_EQ(entry.AppGroups->FindAppGroup(0, 3), entry.AppGroups->Item(2));
}

} // namespace
