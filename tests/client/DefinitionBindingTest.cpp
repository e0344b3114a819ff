/*
 * Checks how a definition version is chosen and how a terminal's groups are bound to application
 * groups and definitions. The first test feeds a table of inputs straight into
 * ChooseDefinitionVersion. The Binding tests fill the offline database and the group table first
 * and then ask List for the terminal's groups, whose fields show what the binding found.
 */
#include "tests/client/ParameterFixtures.h"

#include "client/CalibrationToolImpl.h"
#include "client/DefinitionVersionRule.h"
#include "client/GroupImplRegistry.h"

namespace {

TEST(DefinitionVersion, RulesTable)
{
    // Neighbouring rows differ in few inputs, which isolates the rule at work. An application
    // group's own version wins at 120 but not at 2, where w is taken instead. With def 460, w 272
    // comes back as 271, yet 271 build 9 passes unchanged. With a at 41, sf 0x0302 gives version
    // k, so k 100 and 250 end differently.
    struct Case {
        std::uint16_t sf, k, a;
        std::uint32_t w, def;
        bool appGroup;
        std::uint32_t appVersion, expected;
    } cases[] = {
        {0, 0, 32, VersionWord(300, 4), 1, true, VersionWord(120), VersionWord(120)},
        {0, 0, 32, VersionWord(300, 4), 1, true, 2, VersionWord(300, 4)},
        {0, 0, 32, VersionWord(300, 4), 1, false, 0, VersionWord(300, 4)},
        {0x0101, 101, 32, 0, 1, false, 0, VersionWord(425)},
        {0x0201, 101, 32, 0, 1, false, 0, VersionWord(101)},
        {0x0101, 100, 32, 0, 1, false, 0, VersionWord(425)},
        {0x0501, 100, 32, VersionWord(276, 1), 461, false, 0, VersionWord(276)},
        {0x0501, 100, 32, VersionWord(276, 0), 461, false, 0, VersionWord(276)},
        {0x0501, 100, 32, VersionWord(272, 0), 460, false, 0, VersionWord(271)},
        {0x0501, 100, 32, VersionWord(271, 9), 460, false, 0, VersionWord(271, 9)},
        {0x0501, 100, 32, VersionWord(300, 1), 5, false, 0, VersionWord(300, 1)},
        {0x043C, 100, 10, VersionWord(300, 1), 5, false, 0, VersionWord(300, 1)},
        {0x043E, 100, 10, VersionWord(300, 1), 5, false, 0, VersionWord(100)},
        {0x0502, 100, 41, VersionWord(300, 1), 5, false, 0, VersionWord(300, 1)},
        {0x0302, 100, 41, VersionWord(300, 1), 5, false, 0, VersionWord(100)},
        {0x0302, 250, 41, VersionWord(300, 1), 5, false, 0, VersionWord(250)},
    };
    for (const Case& c : cases) {
        TDefinitionVersionInput in{c.sf, c.k, c.a, c.w, c.def, c.appGroup, c.appVersion};
        // The failure text prints in hexadecimal, so k 100 shows as 64.
        EXPECT_EQ(ChooseDefinitionVersion(in), c.expected) << std::hex << c.sf << " " << c.k << " " << c.w;
    }
}

class Binding : public ::testing::Test, public OfflineHandler {};

TEST_F(Binding, GroupsTakeTheirApplicationGroupAndDefinitions)
{
    db.AddApplication(32, {VersionWord(200), VersionWord(300)});
    db.AddAppGroup(32, {.FK_GroupID = 70, .Offset = 10, .ParCount = 10, .GroupVersion = VersionWord(150)});
    db.AddAppGroup(32, {.FK_GroupID = 461, .Type = 5, .Offset = 0x0501});
    Terminal(2, 32, VersionWord(276, 1), QStringLiteral("East"));
    handler->GetOrCreateTerminalGroups(2)->SegmentFunctions.Append(0x0501, 100, 0, 3);
    // Offset 30, with a start of 10 and 10 parameters per instance, makes instance (30 - 10) / 10
    // + 1 = 3. Group 2 carries definition 0 and gets 461 through its segment function 0x0501; its
    // definition is then loaded at 276 without the terminal's build 1.
    Table(2, {{.id = 1, .offset = 30, .def = 70}, {.id = 2, .sf = 0x0501, .def = 0}});
    TImplScadaGroupsList* list = List(2);
    const TImplScadaGroupItem* plain = list->FindGroup(1);
    const TImplScadaGroupItem* segment = list->FindGroup(2);
    EXPECT_EQ(list->TerminalName, QStringLiteral("East"));
    EXPECT_EQ(plain->InstanceNumber, 3);
    EXPECT_NE(plain->DefParameters, nullptr);
    EXPECT_EQ(segment->GroupDefID, 461u);
    EXPECT_EQ(segment->SFVersion, 100);
    EXPECT_NE(std::find(db.Refreshed.begin(), db.Refreshed.end(), std::make_pair(70u, VersionWord(150))),
              db.Refreshed.end());
    EXPECT_NE(std::find(db.Refreshed.begin(), db.Refreshed.end(), std::make_pair(461u, VersionWord(276))),
              db.Refreshed.end());
}

TEST_F(Binding, ATerminalWithoutApplicationTypeMovesToTheNeutralApplication)
{
    db.AddApplication(1011, {VersionWord(100)});
    db.FallbackApplication.Versions.push_back(std::make_unique<TDefAppVersion>(TDefAppVersion{VersionWord(100)}));
    Terminal(8, 0, VersionWord(100));
    Table(8, {});
    TImplScadaGroupsList* list = List(8);
    EXPECT_EQ(list->AppGroups->Application(), &db.FallbackApplication);
    // The list already sits on the fallback application here; this second binding is what moves it
    // to type 1011.
    handler->BindDefinitions(list);
    EXPECT_EQ(list->AppGroups->Application()->Type, 1011);
}

TEST_F(Binding, AnUnknownTerminalKeepsItsBinding)
{
    Table(9, {{.id = 1, .def = 70}});
    EXPECT_EQ(List(9)->FindGroup(1)->DefParameters, nullptr);
    EXPECT_TRUE(List(9)->TerminalName.isEmpty());
}

} // namespace

namespace {

TEST_F(Binding, WithoutAnyVersionEntryNothingIsBoundOrMade)
{
    // Registering an implementation first gives the null Implementation below a meaning: it
    // follows from the missing version entry, as the terminal has 200, the application has just
    // 300 and the fallback is off.
    RegisterCalibrationToolImpl();
    db.HasFallbackVersion = false;
    db.AddApplication(32, {VersionWord(300)});
    Terminal(2, 32, VersionWord(200));
    Table(2, {{.id = 1, .parent = 0, .def = 2044}});
    const TImplScadaGroupItem* g = List(2)->FindGroup(1);
    EXPECT_EQ(g->DefParameters, nullptr);
    EXPECT_EQ(g->Implementation, nullptr);
    ClearGroupImplRegistry();
}

} // namespace
