// The definitions database as the source of the servers' copies of the definitions.

#include "tests/localdb/SysDBFixture.h"

#include "tests/localdb/VersionWords.h"

namespace {

class SyncSource : public SysDBFixture {
protected:
    void SetUp() override
    {
        // Application 4 shares type 100 with application 1; give it a type of its own so that
        // type 100 finds the application with groups.
        Open({SchemaSql(), SampleSql(),
              QStringLiteral("UPDATE Applications SET AT = 101 WHERE AppID = 4;"
                             "UPDATE Pars SET DefStamp = 45200.5 WHERE ID = 35;")});
        sysDB->SetLanguage(2);
    }
};

TEST_F(SyncSource, AnApplicationGivesItsSelectedGroupsOfAllVersions)
{
    const TDefSyncApplication application = sysDB->SyncApplication(100);
    EXPECT_EQ(application.AT, 100);
    struct Row {
        std::uint16_t type;
        std::uint32_t group, start, end, groupVersion;
        std::uint16_t parCount, offset, segment;
    };
    // Ordered by record; the embedded application's row is there for the caller to pass over,
    // the segment function keeps its number apart from the offset.
    const std::vector<Row> expected = {{0, 269, V100, 0xFFFFFFFF, 0, 34, 0, 0},
                                       {4, 270, V100, 0xFFFFFFFF, 0, 4, 0, 0},
                                       {5, 270, V113, 0xFFFFFFFF, 1, 4, 0, 3},
                                       {0, 270, V120, 0xFFFFFFFF, 2, 4, 0, 0}};
    ASSERT_EQ(application.Groups.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TDefSyncAppGroup& row = application.Groups[i];
        const Row& e = expected[i];
        EXPECT_EQ(row.Type, e.type);
        EXPECT_EQ(row.FK_GroupID, e.group);
        EXPECT_EQ(row.AppVersionStart, e.start);
        EXPECT_EQ(row.AppVersionEnd, e.end);
        EXPECT_EQ(row.GroupVersion, e.groupVersion);
        EXPECT_EQ(row.ParCount, e.parCount);
        EXPECT_EQ(row.Offset, e.offset);
        EXPECT_EQ(row.SegmentFunction, e.segment);
        EXPECT_EQ(row.Created, 45000.5);
        EXPECT_EQ(row.Modified, 45100.25);
    }

    // The unselected group of application 2 is left out.
    EXPECT_TRUE(sysDB->SyncApplication(200).Groups.empty());
    // An unknown type gives the fallback application, which has no groups.
    const TDefSyncApplication unknown = sysDB->SyncApplication(999);
    EXPECT_EQ(unknown.AT, sysDB->InvalidApplication->AT);
    EXPECT_TRUE(unknown.Groups.empty());
}

TEST_F(SyncSource, AGroupGivesItsParametersAndTheirNewestStamp)
{
    const std::optional<TDefSyncGroup> group = sysDB->SyncGroup(270);
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->Stamp, 45200.5);
    std::vector<std::uint32_t> parIDs;
    for (const TDefSyncParameter& p : group->Parameters)
        parIDs.push_back(p.ParID);
    EXPECT_EQ(parIDs, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    const TDefSyncParameter& fourth = group->Parameters[3];
    EXPECT_EQ(fourth.PN, 4);
    EXPECT_EQ(fourth.Mask, 4);
    EXPECT_EQ(fourth.Typedef, 257);
    EXPECT_EQ(fourth.Factor, 1.0);
    EXPECT_EQ(fourth.VersionBegin, 0u);
    EXPECT_EQ(fourth.VersionEnd, 0xFFFFFFFFu);
    EXPECT_EQ(group->Parameters[1].VersionBegin, V113);

    EXPECT_FALSE(sysDB->SyncGroup(271).has_value());
}

} // namespace
