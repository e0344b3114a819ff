/*
 * Tests how a session decides whether a user may read or write a parameter, and which limits and
 * display values apply to that user. The answer comes from the parameter definition unless a
 * metadata property overrides it; properties are stored per instance, with 0 as the shared record
 * and 2 as the group's own. The tests store properties with Meta, set the user's level, then ask
 * the session. Start replaces the session and with it the stored properties, while the definition
 * and the group live on in the fixture, so changes to the definition's fields last until they are
 * overwritten.
 */
#include "client/ImplScadaGroupItem.h"
#include "client/NodesList.h"
#include "client/ParMetaDataList.h"
#include "client/ParMetaName.h"
#include "tests/client/FakeParameterDefinitions.h"
#include "tests/client/FixtureIDs.h"
#include "tests/client/SessionFixtures.h"
#include "demo/server/FakeTables.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t ParGroupDef = 1051;
constexpr std::uint32_t ParId = 12;

// A session online at protocol 146 with a logged-in user whose level the host decides, and one
// group (instance 2) with one parameter definition.
class ParAccess : public SessionFixture {
protected:
    fake::FakeTables tables{server};
    FakeParameterDefinitions db;
    TDefParameter* def = nullptr;
    std::unique_ptr<TImplScadaGroupItem> group;
    TScadaUserInfo* user = nullptr;

    // A fresh session whose user has level 50 until the test lowers it.
    void Start()
    {
        Open(146);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
        session->Online = true;
        user = AddUser(4, QStringLiteral("ann"));
        session->Session = user;
    }
    void SetUp() override
    {
        Start();
        def = &db.AddParameter(ParGroupDef, ParId, 1, 22);
        // These are the limits LevelLimitsTakeTheLowestBucketNotBelowTheUser expects back when no
        // property applies.
        def->Fields.Minimum = 1;
        def->Fields.Maximum = 99;
        group = std::make_unique<TImplScadaGroupItem>(nullptr);
        group->Terminal = Terminal;
        group->GroupDefID = ParGroupDef;
        group->InstanceNumber = 2;
    }
    void Meta(std::uint16_t instance, const char* name, const char* value)
    {
        // A failed ASSERT here returns from Meta alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(session->ParMetaData->SetProperty(Terminal, ParGroupDef, ParId, instance, QString::fromLatin1(name),
                                                      QString::fromLatin1(value)));
    }
    bool Read() { return session->CanReadPar(group.get(), def); }
    bool Write(bool full = false) { return session->CanWritePar(group.get(), def, full); }
};

TEST(ParMetaName, Names)
{
    // The arguments are kind, level and index. Index 0 adds no Q suffix, and a kind without a word
    // of its own, such as 7, gives plain "Par".
    EXPECT_EQ(MakeParMetaName(0, 20, 0), QStringLiteral("ParMin20"));
    EXPECT_EQ(MakeParMetaName(1, 10, 3), QStringLiteral("ParMax10Q3"));
    EXPECT_EQ(MakeParMetaName(2, 0, 0), QStringLiteral("ParViewUnit0"));
    EXPECT_EQ(MakeParMetaName(7, 30, 1), QStringLiteral("Par30Q1"));
}

TEST_F(ParAccess, ParLvlReplacesBothLevelsAndTheOptionsBit)
{
    // The low byte is the level for reading, the high byte the level for writing. 1E14 means read
    // from 0x14 = 20 and write from 0x1E = 30, so level 25 reads but does not write. Option bit 1
    // in the definition blocks writing even at level 50, yet a valid ParLvl sets it aside: "0"
    // allows both at level 1 despite 0xFFFF and the bit.
    struct Case {
        const char* parLvl; // null: none
        std::uint16_t privilege;
        std::uint32_t options;
        std::int32_t level;
        bool read, write;
    };
    const Case cases[] = {
        {"1E14", 0, 0, 25, true, false},
        {"1E14", 0, 0, 30, true, true},
        {"1E14", 0, 0, 19, false, false},
        {"0", 0xFFFF, 1, 1, true, true},
        {"zz", 0x1E14, 0, 25, true, false}, // not hexadecimal: the definition's levels
        {nullptr, 0x1E14, 0, 30, true, true},
        {nullptr, 0x1E14, 0, 19, false, false},
        {nullptr, 0x1E14, 1, 50, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parLvl ? c.parLvl : "none");
        Start();
        if (c.parLvl)
            Meta(0, "ParLvl", c.parLvl);
        def->Fields.UserPrivilege = c.privilege;
        def->Fields.Options = c.options;
        user->Level = c.level;
        EXPECT_EQ(Read(), c.read);
        EXPECT_EQ(Write(), c.write);
    }
}

TEST_F(ParAccess, TheGroupsOwnInstanceComesBeforeTheSharedRecord)
{
    Meta(0, "ParLvl", "0");
    // 0x32 is 50 for both levels, so level 40 fails. Had the shared "0" been used, both checks
    // would pass.
    Meta(2, "ParLvl", "3232");
    user->Level = 40;
    EXPECT_FALSE(Read());
    EXPECT_FALSE(Write());
}

TEST_F(ParAccess, FullLevelOnlyAtFifty)
{
    def->Fields.UserPrivilege = 0x1E14;
    def->Fields.Options = 1;
    // The option bit refuses the ordinary write at both levels. A full write passes at 50 despite
    // the bit, and fails at 49 although that is above the definition's write level of 30.
    for (const std::int32_t level : {49, 50}) {
        user->Level = level;
        EXPECT_EQ(Write(true), level == 50);
        EXPECT_FALSE(Write(false));
    }
    // The full check needs neither group nor definition; reading without a definition is refused.
    EXPECT_TRUE(session->CanWritePar(nullptr, nullptr, true));
    user->Level = 49;
    EXPECT_FALSE(session->CanWritePar(nullptr, def, true));
    EXPECT_FALSE(session->CanReadPar(group.get(), nullptr));
}

TEST_F(ParAccess, WithoutAUserEntryReadingComparesTenAndWritingZero)
{
    session->Session = nullptr;
    for (const auto& [privilege, read, write] : {std::tuple{0x000A, true, true}, std::tuple{0x010B, false, false}}) {
        def->Fields.UserPrivilege = static_cast<std::uint16_t>(privilege);
        EXPECT_EQ(Read(), read);
        EXPECT_EQ(Write(), write);
    }
}

TEST_F(ParAccess, LevelLimitsTakeTheLowestBucketNotBelowTheUser)
{
    // A property counts when the level in its name is at least the user's. Level 15 skips ParMax10
    // and takes ParMax20 before ParMax30, so 80; level 10 still matches ParMin10. A name with the
    // index, ParMin10Q3, wins over the plain one, which serves as fallback. With no match the
    // definition's 1 and 99 stand.
    struct Case {
        std::vector<std::pair<const char*, const char*>> meta;
        std::int32_t level;
        std::uint16_t index;
        double minimum, maximum;
    };
    const Case cases[] = {
        {{{"ParMax20", "80"}, {"ParMax30", "90"}}, 15, 0, 1, 80},
        {{{"ParMax10", "70"}}, 15, 0, 1, 99},
        {{{"ParMax10", "70"}, {"ParMin0", "5"}}, 31, 0, 1, 99},
        {{{"ParMin10", "7"}}, 10, 3, 7, 99},
        {{{"ParMin10Q3", "8"}, {"ParMin10", "7"}}, 10, 3, 8, 99},
        {{{"ParMin10", "-1"}, {"ParMax10", "x"}}, 10, 0, 1, 99}, // -1 and no number count as absent
    };
    for (const Case& c : cases) {
        Start();
        for (const auto& [name, value] : c.meta)
            Meta(0, name, value);
        user->Level = c.level;
        SCOPED_TRACE(c.level);
        EXPECT_EQ(session->GetParLevelLimit(0, group.get(), c.index, def), c.minimum);
        EXPECT_EQ(session->GetParLevelLimit(1, group.get(), c.index, def), c.maximum);
    }
    EXPECT_EQ(session->GetParLevelLimit(1, nullptr, 0, def), 99);
    EXPECT_EQ(session->GetParLevelLimit(2, nullptr, 0, def), 0);
    EXPECT_EQ(session->GetParLevelLimit(1, group.get(), 0, nullptr), 0);
}

TEST_F(ParAccess, MetaFloatsUseThePointAndTheCallersLevel)
{
    Meta(0, "ParViewUnit30", "3.5");
    Meta(0, "ParViewUnit10", "1.5");
    Meta(2, "ParMax20Q4", "bad");
    // The level passed in decides, not the user's 50: 5 finds the bucket 10, 11 goes on to 30, and
    // 31 is above both and gives 0.
    EXPECT_EQ(session->GetParMetaFloat(2, group.get(), 0, 5, def), 1.5);
    EXPECT_EQ(session->GetParMetaFloat(2, group.get(), 0, 11, def), 3.5);
    EXPECT_EQ(session->GetParMetaFloat(2, group.get(), 4, 11, def), 3.5); // index 4 finds nothing
    EXPECT_EQ(session->GetParMetaFloat(2, group.get(), 0, 31, def), 0);
    // Text that is no number gives -1, while a missing property gives 0.
    EXPECT_EQ(session->GetParMetaFloat(1, group.get(), 4, 20, def), -1);
    EXPECT_EQ(session->GetParMetaFloat(0, group.get(), 0, 0, def), 0);
}

TEST_F(ParAccess, BuiltInGroupOfNode)
{
    // With parent and kind equal throughout, the object number alone selects the group. Object 101
    // has none and gives -1, as does an unknown node ID.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {100, 2000000001}, {120, 2000000002}, {80, 2000000003}, {105, 2000000004}, {999, 2000000005}, {101, -1}};
    for (const auto& [object, expected] : cases) {
        TListItemRef<TNodeRecord> node = session->Tables->Nodes->AddNode(1, 12, QStringLiteral("n"), object);
        ASSERT_TRUE(node);
        EXPECT_EQ(session->BuiltInGroupOfNode(node->ID), expected) << object;
    }
    EXPECT_EQ(session->BuiltInGroupOfNode(987654), -1);
}

} // namespace
