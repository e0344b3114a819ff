/*
 * Uploads a terminal's definitions to a fake server and reads the sent tree back. Start must run
 * first: it fills the local definitions, binds the terminal's list to them and sets the server's
 * reply. Uploaded then decodes the latest request into Record values, which the tests compare as a
 * whole or field by field.
 */
#include "tests/client/GroupImplFixtures.h"

#include "tests/client/FixtureIDs.h"

using fake::Message;

namespace {

// High word 0x00C8 is 200, low word is the build.
constexpr std::uint32_t ViewVersion = 0x00C80005; // 2.00 build 5

// One definition record of an upload, read back from the tree.
struct Record {
    std::uint32_t groupDef;
    std::uint16_t segment;
    std::uint32_t version;
    double stamp;
    std::uint32_t count;
    std::uint16_t appType;
    bool hasTable;
    // Lets a test compare a whole vector of records in one expectation.
    bool operator==(const Record&) const = default;
};

class DefinitionUpload : public GroupSessionFixture {
protected:
    FakeAppGroup* plain = nullptr;     // group definition 500 at its own version
    FakeAppGroup* control = nullptr;   // segment function 0x0B00, definition version 101

    // The minor protocol version decides whether segment functions go out with their definition
    // number: 10 sends it, 9 sends 0.
    void Start(std::uint16_t minor)
    {
        OpenSession(146);
        session->ServerInfo.ProtocolMinor = minor;
        db.DefStamp = 45123.5;
        TDefApplication& app = db.AddApplication(30, {ViewVersion});
        // Class 0x82 is a reference class. Mask, typedef, options and factor get values other than
        // the expected 0, 0, 0 and 1.0, so that a field copied by mistake would show.
        TDefParameter& strategy = db.AddParameter(500, 1, 3, 22, 2.5);
        strategy.Fields.Class = 0x82;
        strategy.Fields.Mask = 0xFF;
        strategy.Fields.Typedef = 0x1234;
        strategy.Fields.Options = 0x0E;
        TDefParameter& plainPar = db.AddParameter(500, 2, 4, 22, 0.1);
        plainPar.Fields.Class = 0x80;
        plainPar.Fields.Options = 0x0C;
        plainPar.Fields.Mask = 0x00F0;
        plainPar.Fields.Typedef = 0x0502;
        plain = db.AddAppGroup(30, {500, 0, 0, 2, 0x00640000});
        db.AddAppGroup(30, {500, 0, 0, 2, 0x00640000});                  // the same list again
        db.AddAppGroup(30, {807, 5, 0x0A00, 10, 0});                    // segment function at 1.00
        control = db.AddAppGroup(30, {781, 5, 0x0B00, 10, 0});
        db.AddAppGroup(30, {600, 0, 0, 0, 2});                          // too old a version of its own

        list = Parameters().GetOrCreateTerminalGroups(Terminal);
        // Refresh comes last because the application and its version entry must be in place when
        // the groups are built.
        list->AppGroups->SetApplication(&app);
        list->AppGroups->SetVersionEntry(app.Versions[0].get());
        list->AppGroups->Refresh();
        list->SegmentFunctions.Append(0x0A00, 100, 0, 0);
        list->SegmentFunctions.Append(0x0B00, 101, 0, 0);
        server.Reply('P', 20, Message('P', 13, Zeros(4)));
    }

    // The records of the last upload, and its terminal node's value.
    std::vector<Record> Uploaded(std::int32_t* terminal = nullptr, TKPTObject* keep = nullptr)
    {
        const auto sent = server.ReceivedWith('P', 20);
        EXPECT_FALSE(sent.empty());
        if (sent.empty())
            return {};
        TKPTObject local;
        // The nodes live in the tree. A caller that goes on using them passes its own tree, since
        // the local one ends with this call.
        TKPTObject& tree = keep ? *keep : local;
        tree.LoadFromBytes(sent.back().stream);
        const TKPTNode* t = tree.FindChild(1);
        if (terminal)
            *terminal = t ? t->AsInt32() : -1;
        std::vector<Record> records;
        for (int i = 0; t && i < t->Children().Count(); ++i) {
            const TKPTNode* r = t->Children()[i];
            EXPECT_EQ(r->ID, 9);
            EXPECT_EQ(r->Size(), 24u);
            // The fields are packed: 4 + 2 + 4 + 8 + 4 + 2 = 24 bytes, hence offsets 0, 4, 6, 10,
            // 18 and 22.
            const std::uint8_t* p = r->Data();
            records.push_back({GetU32(p), GetU16(p + 4), GetU32(p + 6), GetF64(p + 10), GetU32(p + 18),
                               GetU16(p + 22), r->FindChild(1) != nullptr});
        }
        return records;
    }

    TScadaGroupsList* list = nullptr;
};

TEST_F(DefinitionUpload, OneRecordPerDistinctListAtItsVersion)
{
    Start(10);
    ASSERT_TRUE(Parameters().SendDefinitions(Terminal, 1, nullptr));
    std::int32_t terminal = 0;
    TKPTObject tree;
    // The count is that of the parameters in the definition, not of the application group's row:
    // 807 and 781 have 10 in their rows but no parameters, so they send 0 and no table. The
    // doubled 500 row makes one record.
    const std::vector<Record> expected = {
        {500, 0, 0x00640000, 45123.5, 2, 30, true},
        {807, 0x0A00, ViewVersion, 45123.5, 0, 30, false}, // version 1.00 takes the application's
        {781, 0x0B00, 0x00650000, 45123.5, 0, 30, false},  // 1.01 build 0
        {600, 0, ViewVersion, 45123.5, 0, 30, false},
    };
    EXPECT_EQ(Uploaded(&terminal, &tree), expected);
    EXPECT_EQ(terminal, 4);
    EXPECT_EQ(tree.ID, 1);

    // The parameter table: a reference class keeps only ParID and PN.
    const TKPTNode* table = tree.FindChild(1)->Children()[0]->FindChild(1);
    ASSERT_NE(table, nullptr);
    // Two entries of 20 bytes: ParID 4, PN 2, mask 2, typedef 2, factor 8 and two single bytes.
    ASSERT_EQ(table->Size(), 40u);
    const std::uint8_t* e = table->Data();
    EXPECT_EQ(GetU32(e), 1u);
    EXPECT_EQ(GetU16(e + 4), 3u);
    EXPECT_EQ(GetU16(e + 6), 0u);
    EXPECT_EQ(GetU16(e + 8), 0u);
    EXPECT_EQ(GetF64(e + 10), 1.0);
    EXPECT_EQ(e[18], 0u);
    e += 20;
    EXPECT_EQ(GetU32(e), 2u);
    EXPECT_EQ(GetU16(e + 6), 0x00F0u);
    EXPECT_EQ(GetU16(e + 8), 0x0502u);
    EXPECT_EQ(GetF64(e + 10), 0.1);
    // Options 0x0C in class 0x80 are expected as 0x0B.
    EXPECT_EQ(e[18], 0x0Bu);
    EXPECT_EQ(e[19], 0u);
}

TEST_F(DefinitionUpload, OlderServersGetNoIdsForSegmentFunctions)
{
    Start(9);
    ASSERT_TRUE(Parameters().SendDefinitions(Terminal, 1, nullptr));
    const std::vector<Record> records = Uploaded();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].groupDef, 500u);
    EXPECT_EQ(records[1].groupDef, 0u);
    EXPECT_EQ(records[2].groupDef, 0u);
    EXPECT_EQ(records[3].groupDef, 600u);
}

TEST_F(DefinitionUpload, ModesGroupsAndRefusals)
{
    Start(10);
    TScadaGroupItem* group = list->AddGroupFromDefinition(10, 781);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->AppGroup, control);

    // Sends the one record of the group's own definition, not the terminal's full set.
    Parameters().SendGroupDefinitions(group);
    ASSERT_EQ(Uploaded().size(), 1u);
    EXPECT_EQ(Uploaded()[0].groupDef, 781u);

    EXPECT_TRUE(Parameters().SendDefinitions(Terminal, 2, nullptr));
    EXPECT_EQ(Uploaded().size(), 4u);
    // Mode 3 still sends the terminal node, but without any records below it.
    EXPECT_TRUE(Parameters().SendDefinitions(Terminal, 3, group));
    std::int32_t terminal = 0;
    EXPECT_TRUE(Uploaded(&terminal).empty());
    EXPECT_EQ(terminal, 4);

    // Message 12 in place of 13 makes the call fail after the request has gone out. The count is
    // therefore taken afterwards; the unknown terminal 99 and protocol version 140 must not add to
    // it.
    server.Reply('P', 20, Message('P', 12, Zeros(4)));
    EXPECT_FALSE(Parameters().SendDefinitions(Terminal, 1, nullptr));
    const std::size_t sent = server.ReceivedWith('P', 20).size();
    EXPECT_FALSE(Parameters().SendDefinitions(99, 1, nullptr));
    session->ServerInfo.ProtocolVersion = 140;
    EXPECT_FALSE(Parameters().SendDefinitions(Terminal, 1, nullptr));
    Parameters().SendGroupDefinitions(group);
    EXPECT_EQ(server.ReceivedWith('P', 20).size(), sent);
}

} // namespace
