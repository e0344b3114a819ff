#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "tests/client/FakeParameterDefinitions.h"

#include <gtest/gtest.h>

namespace {

// Devices 1 and 2 with versions 1 and 2, device 3 with versions 1 and 3.
class DeviceTypeRecords : public ::testing::Test {
protected:
    FakeParameterDefinitions definitions;

    void SetUp() override
    {
        definitions.AddDevice(1, QStringLiteral("ZR-Klimaat 100"), {1, 2});
        definitions.AddDevice(2, QStringLiteral("ZR-Vent 200"), {1, 2});
        definitions.AddDevice(3, QStringLiteral("ZR-Warmte 300"), {1, 3});
    }
    const TDeviceVersionRecord* Version(std::int32_t type, std::size_t index)
    {
        return definitions.Devices.at(type).Versions.at(index).get();
    }
};

TEST_F(DeviceTypeRecords, ANewEntryStartsAtTheFallbacks)
{
    TDeviceData data;
    data.DeviceType = 1;
    TExDevice entry(nullptr, &data);
    EXPECT_EQ(entry.DeviceRecord, &definitions.UnknownDevice);
    EXPECT_EQ(entry.DeviceVersion, &definitions.FallbackDeviceVersion);
    EXPECT_EQ(entry.GetTypeName(), QStringLiteral("*Unknown device"));
}

TEST_F(DeviceTypeRecords, TypeAndVersionResolveOnUpdate)
{
    struct Case {
        std::uint16_t type;
        std::uint16_t version;
        const char* name;
        int versionIndex; // -1: the fallback version
    };
    for (const Case c : {Case{1, 1, "ZR-Klimaat 100", 0}, Case{1, 2, "ZR-Klimaat 100", 1},
                         Case{2, 2, "ZR-Vent 200", 1}, Case{3, 3, "ZR-Warmte 300", 1},
                         Case{3, 2, "ZR-Warmte 300", -1}, Case{9, 1, "*Unknown device", -1}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.version);
        TDeviceData data;
        data.DeviceType = c.type;
        data.Model = c.version;
        TExDevice entry(nullptr, &data);
        entry.UpdateDefinitions();
        EXPECT_EQ(entry.GetTypeName(), QString::fromUtf8(c.name));
        EXPECT_EQ(entry.DeviceVersion, c.versionIndex < 0 ? &definitions.FallbackDeviceVersion
                                                          : Version(c.type, std::size_t(c.versionIndex)));
    }
}

// The device records follow the data even when the application side has nothing to resolve, and
// that alone tells nobody.
TEST_F(DeviceTypeRecords, ChangedTypeOrVersionIsResolvedAgainWithoutAChangeNotice)
{
    definitions.AddApplication(32, {0x01140000});
    TDeviceData data;
    data.DeviceType = 1;
    data.Model = 2;
    data.Word2 = 32;
    data.Version = 0x01140000;
    TExDevice entry(nullptr, &data);
    entry.UpdateDefinitions();
    ASSERT_EQ(entry.DeviceVersion, Version(1, 1));
    ASSERT_TRUE(entry.Modified); // the application was resolved
    entry.Modified = false;

    // The same version number on another device type: that type's own version record.
    data.DeviceType = 2;
    entry.UpdateDefinitions();
    EXPECT_EQ(entry.GetTypeName(), QStringLiteral("ZR-Vent 200"));
    EXPECT_EQ(entry.DeviceVersion, Version(2, 1));

    data.Model = 1;
    entry.UpdateDefinitions();
    EXPECT_EQ(entry.DeviceVersion, Version(2, 0));
    EXPECT_FALSE(entry.Modified);
}

TEST(DeviceTypeRecordsWithoutDatabase, NoDefinitionsDatabaseLeavesNoRecords)
{
    TDeviceData data;
    data.DeviceType = 1;
    TExDevice entry(nullptr, &data);
    entry.UpdateDefinitions();
    EXPECT_EQ(entry.DeviceRecord, nullptr);
    EXPECT_EQ(entry.DeviceVersion, nullptr);
    EXPECT_TRUE(entry.GetTypeName().isEmpty());
}

} // namespace
