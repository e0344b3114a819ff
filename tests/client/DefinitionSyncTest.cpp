/*
 * Runs the session's definition pass against a fake server that stores what it receives, and
 * compares batches, stored records, popups and error texts. Each fixture test sets the server's
 * tables and the local definitions first, because loading the tables already starts a pass. Make
 * builds the session, Load connects it and Open does both in one go. A pass works on two tables,
 * application groups and group definitions, and sends at most one batch for each in these tests.
 * Sync and PumpUntil let the traffic settle before a check.
 */
#include "tests/client/SessionFixtures.h"

#include "client/DefinitionSyncPass.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/ServerVersion.h"
#include "foundation/GlobalDataList.h"
#include "platform/sys/ErrorMessage.h"

#include <stdexcept>

using fake::U16;
using fake::U32;

namespace {

constexpr std::uint16_t AppGroupsTable = 20;
constexpr std::uint16_t DefinitionsTable = 21;
// The version number is in the high word and the build in the low word: 0x0064 is 100, 0x006E is
// 110.
constexpr std::uint32_t V100 = 0x00640000;
constexpr std::uint32_t V110 = 0x006E0000;
constexpr std::uint32_t NoEnd = 0xFFFFFFFF;

// An application-group record in the server's form.
struct ServerAppGroup {
    // New records are sent with id 0; the fake server's store then numbers them from 1000 on,
    // which is why the tests patch the id before they compare stored content.
    std::uint32_t id;
    // Matched with the application type of the terminals (32, 40 and so on). It is a different
    // thing from the type argument of Row, which tells segment functions and embedded applications
    // apart.
    std::uint16_t at;
    std::uint32_t group;
    double modified;
    std::uint32_t start = V100;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t parCount = 0;
    std::uint32_t groupVersion = 0;
    double created = 44000;

    fake::TreeNode Node() const
    {
        // The scope operator is needed because the member Node hides the free function of that
        // name. The bytes follow the record's layout, not the order of the members: created goes
        // before modified although it is declared last.
        return ::Node(1, U32(id) + U16(at) + U32(group) + F64(created) + F64(modified) + U32(start) + U32(NoEnd) +
                             U16(segment) + U16(offset) + U16(parCount) + U32(groupVersion));
    }
};

fake::TreeNode Deletion(std::uint32_t id)
{
    // A node of kind 2 carries just the record's id; kind 1 carries a full record.
    return Node(2, U32(id));
}

// A parameter entry in the server's form.
QByteArray Entry(std::uint32_t parID, std::uint16_t typedefWord, double factor, std::uint16_t flags,
                 std::uint32_t begin = 0)
{
    // parID is written twice, as the 32-bit ParID and cut to 16 bits as PN. Parameter fills PN and
    // Mask the same way, so an entry and a local parameter with equal arguments agree in these
    // fields.
    return U32(0) + U32(begin) + U32(NoEnd) + U32(parID) + U16(static_cast<std::uint16_t>(parID)) + U16(0xFF) +
           U32(typedefWord) + F64(factor) + U16(flags);
}

fake::TreeNode GroupDefinition(std::uint32_t id, double stamp, const std::vector<QByteArray>& entries)
{
    // The id and stamp are the value of the parent node and each entry is a child node, so a group
    // without entries is a node without children.
    fake::TreeNode node = Node(1, U32(id) + F64(stamp));
    for (const QByteArray& entry : entries)
        node.children.push_back(Node(1, entry));
    return node;
}

// A local application group.
TDefSyncAppGroup Row(std::uint16_t type, std::uint32_t group, double modified, std::uint16_t number = 0,
                     std::uint32_t start = V100)
{
    TDefSyncAppGroup row;
    row.Type = type;
    row.FK_GroupID = group;
    row.Created = 44000;
    row.Modified = modified;
    row.AppVersionStart = start;
    // The server records default to a parCount of 0, so a 9 in a server record shows that a pass
    // has written it. Segment function records are sent with 0 all the same.
    row.ParCount = 9;
    // A segment function keeps its number in the other field.
    (type == 5 ? row.SegmentFunction : row.Offset) = number;
    return row;
}

TDefSyncParameter Parameter(std::uint32_t parID, std::uint16_t parClass, std::uint16_t typedefWord = 1,
                            std::uint32_t options = 0, double factor = 1.0, std::uint32_t begin = 0)
{
    // The arguments are the local form, which a pass translates. Class 0x10 without options
    // becomes flags 8, class 0x11 with options 0x04 becomes 1 and class 0x21 with 0x0E becomes 7.
    TDefSyncParameter p;
    p.VersionBegin = begin;
    p.VersionEnd = NoEnd;
    p.ParID = parID;
    p.PN = static_cast<std::uint16_t>(parID);
    p.Mask = 0xFF;
    p.Typedef = typedefWord;
    p.Class = parClass;
    p.Options = options;
    p.Factor = factor;
    return p;
}

// Local definitions for the pass: applications by terminal type, group definitions by id.
class FakeSyncDefinitions : public FakeParameterDefinitions {
public:
    std::map<std::uint16_t, TDefSyncApplication> Apps;
    std::map<std::uint32_t, TDefSyncGroup> Groups;
    // The local group ids used here start at 500, so the default 0 makes no lookup of them fail.
    std::uint32_t FailingGroup = 0;

    TDefSyncApplication SyncApplication(std::uint16_t type) const override
    {
        // An unknown type yields an empty application, not an error. A forced pass then deletes
        // the server's records of that type if a terminal runs it.
        const auto found = Apps.find(type);
        return found == Apps.end() ? TDefSyncApplication{} : found->second;
    }
    std::optional<TDefSyncGroup> SyncGroup(std::uint32_t groupID) const override
    {
        // Raised ahead of the lookup, so a failing group needs no entry in Groups.
        if (groupID == FailingGroup)
            throw std::runtime_error("definitions file unreadable");
        // A row may name a group that has no definition here, such as 510 in the forced test; the
        // row is still sent, without a definition.
        const auto found = Groups.find(groupID);
        return found == Groups.end() ? std::nullopt : std::optional<TDefSyncGroup>(found->second);
    }
    // Replaces the whole list of the type: rows from an earlier call that are not given again are
    // gone.
    void SetApp(std::uint16_t type, std::vector<TDefSyncAppGroup> rows) { Apps[type] = {type, std::move(rows)}; }
    void SetGroup(std::uint32_t id, double stamp, std::vector<TDefSyncParameter> parameters)
    {
        Groups[id] = {stamp, std::move(parameters)};
    }
};

// A session on the fake server's table service whose server keeps what it is sent.
class DefinitionSync : public SessionFixture {
protected:
    FakeSyncDefinitions definitions;
    fake::FakeTables tables{server};
    TScadaUserInfo user;
    ReplyRecorder marker;
    QStringList errors;
    sys::ErrorMessageHandler previousHandler;

    void SetUp() override
    {
        // Without kept writes the server's tables would stay as SetRecords left them, and
        // ServerHolds could not see the effect of a batch.
        tables.KeepWrites(AppGroupsTable);
        tables.KeepWrites(DefinitionsTable);
        previousHandler = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
    }
    void TearDown() override
    {
        // The session belongs to the base class and would outlive user, marker and definitions,
        // which are members of this class. It is therefore detached from user and destroyed here,
        // while they still exist and while the error handler, which captures this fixture, is
        // still installed.
        if (session)
            session->Session = nullptr;
        session.reset();
        sys::SetErrorMessageHandler(previousHandler);
    }

    // A new session with terminals of these application types, not yet connected.
    void Make(const std::vector<std::uint16_t>& terminalTypes)
    {
        session = NewSession(146);
        session->ServerInfo.ServerVersion = MakeServerVersion(146, 41);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 0);
        session->RequestTimeoutMs = 3000;
        session->AnswerWaitMs = 3000;
        // The fake server does not end the link on a logout.
        session->ShutdownWaitMs = 100;
        // Sync depends on this registration: marker counts the 'Z' 1 messages that Sync makes the
        // server send.
        session->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marker, &ReplyRecorder::First), &marker);
        AddTerminals(terminalTypes);
    }
    void AddTerminals(const std::vector<std::uint16_t>& types)
    {
        TVuskClientCanTerminals& replica = *TVuskClientCanTerminals::Of(session.get());
        // The type is stored before EndUpdate, so whatever the end of the update sets off finds
        // the new terminals with their types. Numbers go on from the current count, which lets a
        // test add terminals to a running session.
        replica.BeginUpdate();
        for (const std::uint16_t type : types)
            AddTerminal(replica, static_cast<std::uint16_t>(replica.Count() + 1))->Word2 = type;
        replica.EndUpdate();
    }
    // Connects with a user of `level`; the tables subscribe and load (which starts a pass).
    void Load(int level = 50, bool waitForTables = true)
    {
        // A failed ASSERT leaves just this helper, not the calling test. The user and the online
        // mark are set before TerminalsLoaded, because the pass that follows the loading looks at
        // the user's level.
        ASSERT_TRUE(Connect(*session));
        user.Level = user.MaxLevel = level;
        session->Session = &user;
        session->Online = true;
        session->TerminalsLoaded();
        // When the server holds its content back the tables do not become valid, so such a test
        // passes false to skip the wait.
        if (waitForTables)
            ASSERT_TRUE(PumpUntil([&] { return session->ParDefAppGroups->Valid && session->ParDefinition->Valid; },
                                  3000));
        Sync();
    }
    void Open(const std::vector<std::uint16_t>& terminalTypes, int level = 50)
    {
        // Leaves no room to change the session between the two steps. A test that needs its own
        // AutoDefUpdate calls Make and Load itself, since the first pass starts during Load.
        Make(terminalTypes);
        Load(level);
    }
    // Waits until the session has handled everything the server sent before.
    void Sync()
    {
        // The marker message is handled after all that was sent before it on the same link.
        // Comparing with the count taken beforehand, and not with zero, lets Sync be called
        // repeatedly.
        const std::size_t seen = marker.Count("first");
        server.Send(fake::Frame{0, 0, fake::Message('Z', 1), false, {}});
        ASSERT_TRUE(PumpUntil([&] { return marker.Count("first") > seen; }, 3000));
    }
    // The streams of the batches the server received for a table.
    std::vector<QByteArray> Batches(std::uint16_t table) const
    {
        std::vector<QByteArray> streams;
        // The table number is in bytes 6 and 7 of the payload, while the records travel in the
        // frame's stream.
        for (const fake::Frame& frame : server.ReceivedWith('t', 6))
            if (frame.payload.mid(6, 2) == U16(table))
                streams.push_back(frame.stream);
        return streams;
    }
    // Waits until the server's table holds exactly these records.
    bool ServerHolds(std::uint16_t table, const std::vector<fake::TreeNode>& records)
    {
        // Comparing encoded trees makes the order of the records count as well as their fields;
        // newly stored ones are expected behind the old ones.
        const QByteArray wanted = fake::EncodeTree(records);
        return PumpUntil([&] { return fake::EncodeTree(tables.Records(table)) == wanted; }, 3000);
    }
    // A session on terminals of type 32 whose group 500 is the same locally and on the server;
    // gives the server's definition of the group.
    fake::TreeNode OpenInStep()
    {
        const fake::TreeNode group500 = GroupDefinition(500, 45000, {Entry(1, 1, 1.0, 8)});
        tables.SetRecords(AppGroupsTable, {ServerAppGroup{1, 32, 500, 45000}.Node()});
        tables.SetRecords(DefinitionsTable, {group500});
        // Equal modification times are what keeps an automatic pass quiet. The local row has
        // ParCount 9 against 0 on the server, and this difference alone sends nothing.
        definitions.SetApp(32, {Row(0, 500, 45000)});
        definitions.SetGroup(500, 45000, {Parameter(1, 0x10)});
        Open({32});
        return group500;
    }
    std::vector<QString> Reports() const
    {
        std::vector<QString> texts;
        for (const FakeCore::Popup& popup : core.Popups)
            if (popup.Kind == IClientCore::PopupInformation)
                texts.push_back(popup.Text);
        return texts;
    }
};

TEST_F(DefinitionSync, AnAutomaticPassSendsWhatIsNewerLocallyAndTheServerEndsUpMatching)
{
    const ServerAppGroup older{1, 32, 500, 45000};
    // At 45050 this is the server's newest record for type 32 and so the limit for additions:
    // group 502 at 45200 passes, the 500 row for version 110 at 44000 does not. Type 40 has no
    // server record, so 600 goes out at 45000.
    const ServerAppGroup same{2, 32, 501, 45050, V100, 0, 4};
    const ServerAppGroup unmatched{9, 32, 999, 45000};
    const ServerAppGroup otherType{10, 77, 500, 45000};
    tables.SetRecords(AppGroupsTable, {older.Node(), same.Node(), unmatched.Node(), otherType.Node()});
    const fake::TreeNode group501 = GroupDefinition(501, 45000, {Entry(1, 1, 1.0, 8)});
    tables.SetRecords(DefinitionsTable, {GroupDefinition(500, 45000, {Entry(1, 1, 1.0, 8)}), group501});

    TDefSyncAppGroup segment = Row(5, 502, 45200, 7);
    // The version is set to show that it is dropped: the record expected for the segment function
    // has groupVersion 0, while the plain group 600 keeps its 2.
    segment.GroupVersion = 1;
    TDefSyncAppGroup atOffset = Row(0, 600, 45000, 12);
    atOffset.GroupVersion = 2;
    definitions.SetApp(32, {Row(0, 500, 45100), Row(0, 501, 45050, 4), segment, Row(4, 503, 46000),
                            Row(0, 500, 44000, 0, V110)});
    definitions.SetApp(40, {atOffset});
    // Class 0x82 is the strategy parameter: its typedef 5, options and factor 3.0 are expected to
    // arrive as 0, 0 and 1.0.
    definitions.SetGroup(500, 45300,
                         {Parameter(1, 0x82, 5, 0x0E, 3.0), Parameter(2, 0x10, 0x0B00, 0, 0.5),
                          Parameter(3, 0x21, 7, 0x0E, 0.1, V110)});
    definitions.SetGroup(501, 45000, {Parameter(1, 0x10)});
    definitions.SetGroup(502, 45100, {Parameter(4, 0x11, 2, 0x04)});
    definitions.SetGroup(503, 46000, {Parameter(1, 0x10)});
    // Newer than anything on the server, but without parameters: no definition is sent for it,
    // though its application group is.
    definitions.SetGroup(600, 46000, {});

    // The last of the three lists to load starts the pass.
    Open({32, 32, 40});

    // Newer rows are updated, new ones added unless older than the server's newest of their
    // type; the embedded application's row and the current one are not sent.
    const ServerAppGroup updated{1, 32, 500, 45100, V100, 0, 0, 9};
    const ServerAppGroup addedSegment{0, 32, 502, 45200, V100, 7, 0, 0, 0};
    const ServerAppGroup addedGroup{0, 40, 600, 45000, V100, 0, 12, 9, 2};
    // Type 32 is on two terminals, yet its records are expected once and in a single batch.
    ASSERT_EQ(Batches(AppGroupsTable).size(), 1u);
    EXPECT_EQ(Batches(AppGroupsTable)[0],
              fake::EncodeTree({updated.Node(), addedSegment.Node(), addedGroup.Node()}));
    // Strategy parameters travel without type; the others with their flags.
    const fake::TreeNode group500 =
        GroupDefinition(500, 45300, {Entry(1, 0, 1.0, 0), Entry(2, 0x0B00, 0.5, 8), Entry(3, 7, 0.1, 7, V110)});
    const fake::TreeNode group502 = GroupDefinition(502, 45100, {Entry(4, 2, 1.0, 1)});
    ASSERT_EQ(Batches(DefinitionsTable).size(), 1u);
    EXPECT_EQ(Batches(DefinitionsTable)[0], fake::EncodeTree({group500, group502}));
    // The report adds up both tables. Updated are row 500 and definition 500; added are rows 502
    // and 600 and definition 502.
    EXPECT_EQ(Reports(), std::vector<QString>{QStringLiteral("Definities bijgewerkt! 2 bijgewerkt. 3 toegevoegd.")});

    ServerAppGroup storedSegment = addedSegment;
    storedSegment.id = 1000;
    ServerAppGroup storedGroup = addedGroup;
    storedGroup.id = 1001;
    EXPECT_TRUE(ServerHolds(AppGroupsTable,
                            {updated.Node(), same.Node(), unmatched.Node(), otherType.Node(), storedSegment.Node(),
                             storedGroup.Node()}));
    EXPECT_TRUE(ServerHolds(DefinitionsTable, {group500, group501, group502}));

    // The server's new content sets off the next passes, which find nothing newer.
    ASSERT_TRUE(PumpUntil([&] { return session->ParDefAppGroups->FindByID(1001) != nullptr; }, 3000));
    Sync();
    session->SyncDefinitions(false);
    // Still the two batches from the first pass, one per table.
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 2u);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DefinitionSync, AForcedPassSendsEverythingAndDeletesWhatTheLocalDefinitionsLack)
{
    const ServerAppGroup current{1, 32, 500, 45000};
    const ServerAppGroup currentSegment{2, 32, 502, 45000, V100, 3};
    const ServerAppGroup unmatched{3, 32, 777, 45000};
    const ServerAppGroup ofUnknownType{4, 55, 500, 45000};
    const ServerAppGroup otherType{5, 77, 500, 45000};
    tables.SetRecords(AppGroupsTable,
                      {current.Node(), currentSegment.Node(), unmatched.Node(), ofUnknownType.Node(), otherType.Node()});
    const fake::TreeNode group500 = GroupDefinition(500, 45000, {Entry(1, 1, 1.0, 8)});
    const fake::TreeNode group502 = GroupDefinition(502, 45000, {Entry(2, 1, 1.0, 8)});
    // Its application group is deleted by the forced pass, but the definition itself is expected
    // to stay on the server.
    const fake::TreeNode group777 = GroupDefinition(777, 45000, {Entry(3, 1, 1.0, 8)});
    tables.SetRecords(DefinitionsTable, {group500, group502, group777});
    // A new row older than the server's newest waits for a forced pass; two local rows with one
    // key (an embedded application's copy, say) make one record.
    definitions.SetApp(32, {Row(0, 500, 45000), Row(5, 502, 45000, 3), Row(1, 504, 45000), Row(0, 510, 44000),
                            Row(0, 510, 44000)});
    definitions.SetGroup(500, 45000, {Parameter(1, 0x10)});
    definitions.SetGroup(502, 45000, {Parameter(2, 0x10)});
    // Row type 1 is skipped like type 4 in the automatic test, even in a forced pass, so neither
    // row 504 nor this definition is sent.
    definitions.SetGroup(504, 45000, {Parameter(9, 0x10)});

    Open({32, 55});
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty()); // nothing newer
    session->SyncDefinitions(true);

    // Type 55 is unknown locally: its records go too. Type 77 runs on no terminal here.
    ServerAppGroup sentAgain = current;
    // The record is sent with the local ParCount, although its modification time is the same on
    // both sides.
    sentAgain.parCount = 9;
    ServerAppGroup added{0, 32, 510, 44000, V100, 0, 0, 9};
    ASSERT_EQ(Batches(AppGroupsTable).size(), 1u);
    EXPECT_EQ(Batches(AppGroupsTable)[0],
              fake::EncodeTree({sentAgain.Node(), currentSegment.Node(), added.Node(), Deletion(3), Deletion(4)}));
    ASSERT_EQ(Batches(DefinitionsTable).size(), 1u);
    EXPECT_EQ(Batches(DefinitionsTable)[0], fake::EncodeTree({group500, group502}));
    // Four updates are the rows and the definitions of 500 and 502. The one addition is row 510,
    // which has no definition, and the two deletions are records 3 and 4.
    EXPECT_EQ(Reports(), std::vector<QString>{
                             QStringLiteral("Definities bijgewerkt! 4 bijgewerkt. 1 toegevoegd. 2 verwijderd.")});
    added.id = 1000;
    EXPECT_TRUE(ServerHolds(AppGroupsTable, {sentAgain.Node(), currentSegment.Node(), otherType.Node(), added.Node()}));
    EXPECT_TRUE(ServerHolds(DefinitionsTable, {group500, group502, group777}));
    EXPECT_FALSE(session->SyncBusy);
}

TEST_F(DefinitionSync, StartConditions)
{
    struct Case {
        const char* name;
        const char* never;
        // 1 switches automatic passes on, -1 switches them off and 0 leaves the choice to the
        // station default. Forced passes run with -1 too, but not against a "never" setting or
        // below the write level.
        std::int32_t autoUpdate;
        int defaultAutoUpdate; // -1: never set
        bool forced;
        int level;
        bool sends;
    };
    // The station default is process-wide: the cases that leave it unset come first.
    const Case cases[] = {
        {"DefaultsRunAutomaticPasses", "", 0, -1, false, 50, true},
        {"NeverTrue", "True", 1, -1, true, 50, false},
        {"NeverWaar", "WAAR", 1, -1, true, 50, false},
        {"NeverOne", "1", 1, -1, true, 50, false},
        {"NeverWithABlankIsNoNever", " true", 1, -1, true, 50, true},
        {"ServerOffStopsAutomaticPasses", "", -1, -1, false, 50, false},
        {"ServerOffLeavesForcedPasses", "", -1, -1, true, 50, true},
        {"BelowWriteLevelNothingGoesOut", "", 1, -1, true, 9, false},
        {"StationDefaultOff", "", 0, 0, false, 50, false},
        {"ServerOnOverridesTheStation", "", 1, 0, false, 50, true},
    };
    definitions.SetApp(32, {Row(0, 500, 45100)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old record back, because a case that sends leaves 45100 on the server and the
        // next case would find nothing newer.
        tables.SetRecords(AppGroupsTable, {ServerAppGroup{1, 32, 500, 45000}.Node()});
        tables.SetRecords(DefinitionsTable, {});
        server.ClearReceived();
        core.Popups.clear();
        host.Xml[QStringLiteral("Server/NeverSyncDefinitions")] = QString::fromLatin1(c.never);
        if (c.defaultAutoUpdate >= 0)
            SetGlobalValue(QStringLiteral("DefaultAutoDefUpdate"), rtl::Variant(c.defaultAutoUpdate != 0));
        Make({32});
        // Has to come before Load, whose loading starts an automatic pass under this setting. The
        // explicit call below then adds the forced or repeated pass.
        session->AutoDefUpdate = c.autoUpdate;
        Load(c.level);
        session->SyncDefinitions(c.forced);
        Sync();
        EXPECT_EQ(!server.ReceivedWith('t', 6).empty(), c.sends);
        EXPECT_EQ(!Reports().empty(), c.sends);
        EXPECT_FALSE(session->SyncBusy);
        session->Session = nullptr;
        session.reset();
    }
    // The last value set by the cases is false; left in place, it would keep automatic passes from
    // running in later tests of the same process.
    SetGlobalValue(QStringLiteral("DefaultAutoDefUpdate"), rtl::Variant(true));

    // Tables not loaded yet: nothing, not even the running mark.
    host.Xml.clear();
    server.ClearReceived();
    // With the content held back the lists are not valid, so even a forced pass has nothing to
    // compare with and must not start.
    tables.SetHoldContent(true);
    Make({32});
    Load(50, false);
    session->SyncDefinitions(true);
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    EXPECT_FALSE(session->SyncBusy);
}

TEST_F(DefinitionSync, StartersAndAPassInsideAPass)
{
    const fake::TreeNode group500 = OpenInStep();
    ASSERT_TRUE(server.ReceivedWith('t', 6).empty());

    // Channel 1 code 20: the local definitions changed.
    definitions.SetApp(32, {Row(0, 500, 45001)});
    core.NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::DefinitionsChangedCode, 0);
    EXPECT_EQ(Batches(AppGroupsTable).size(), 1u);

    // The terminal list: a terminal of a new type.
    definitions.SetApp(40, {Row(0, 500, 45000)});
    AddTerminals({40});
    EXPECT_EQ(Batches(AppGroupsTable).size(), 2u);

    // A table's observer: another station added a group and put an older one back.
    const fake::TreeNode group900 = GroupDefinition(900, 45000, {Entry(1, 1, 1.0, 8)});
    // 500 at 44000 is older than the local 45000 and gets sent again. 900 is unknown locally and
    // must survive, since a pass does not delete definitions.
    tables.SetRecords(DefinitionsTable, {GroupDefinition(500, 44000, {Entry(1, 1, 1.0, 8)}), group900});
    server.Send(fake::FakeTables::Content(0, DefinitionsTable, 0, 0, tables.Records(DefinitionsTable)));
    ASSERT_TRUE(PumpUntil([&] { return Batches(DefinitionsTable).size() == 1; }, 3000));
    EXPECT_TRUE(ServerHolds(DefinitionsTable, {group500, group900}));

    // A pass that starts while one runs returns at once.
    Sync();
    const std::size_t sent = server.ReceivedWith('t', 6).size();
    definitions.SetApp(32, {Row(0, 500, 45002)});
    // Set by hand to imitate a running pass; no real pass will clear it, hence the reset at the
    // end.
    session->SyncBusy = true;
    session->SyncDefinitions(true);
    Sync();
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), sent);
    session->SyncBusy = false;
}

TEST_F(DefinitionSync, APassAskedForDuringAWaitWritesOnceTheWaitHasEnded)
{
    const fake::TreeNode group500 = OpenInStep();
    ASSERT_TRUE(server.ReceivedWith('t', 6).empty());

    // Another station adds a group and puts an older one back, and the table's content (which calls
    // a pass) comes in while the session waits for an answer.
    const fake::TreeNode group900 = GroupDefinition(900, 45000, {Entry(1, 1, 1.0, 8)});
    // The content is sent ahead of the answer, so it reaches the client while the call below is
    // still waiting.
    server.On('Z', 9, [this, group900](fake::FakeServer& s, const fake::Frame& request) {
        tables.SetRecords(DefinitionsTable, {GroupDefinition(500, 44000, {Entry(1, 1, 1.0, 8)}), group900});
        s.Send(fake::FakeTables::Content(0, DefinitionsTable, 0, 0, tables.Records(DefinitionsTable)));
        s.Answer(request, fake::Message('Z', 10), 300);
    });
    // Counts the requests for tables so far; the number must be unchanged when the wait ends.
    const std::size_t subscriptions = server.ReceivedWith('t', 4).size();
    const QByteArray question = fake::Message('Z', 9);
    TScadaReply* answer = session->SendAndWaitNoStream(question.constData(), static_cast<std::uint32_t>(question.size()));
    ASSERT_NE(answer, nullptr);
    // The reply belongs to the caller and has to be freed here.
    FreeReply(answer);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    EXPECT_EQ(server.ReceivedWith('t', 4).size(), subscriptions) << "the table was asked for again inside the wait";

    ASSERT_TRUE(PumpUntil([&] { return Batches(DefinitionsTable).size() == 1; }, 3000));
    EXPECT_TRUE(ServerHolds(DefinitionsTable, {group500, group900}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DefinitionSync, ARefusedBatchIsShownCountsNothingAndLosesNothing)
{
    const ServerAppGroup older{1, 32, 500, 45000};
    const ServerAppGroup unmatched{2, 32, 777, 45000};
    tables.SetRecords(AppGroupsTable, {older.Node(), unmatched.Node()});
    tables.SetRecords(DefinitionsTable, {GroupDefinition(500, 45000, {Entry(1, 1, 1.0, 8)})});
    definitions.SetApp(32, {Row(0, 500, 45100)});
    definitions.SetGroup(500, 45100, {Parameter(1, 0x10)});
    Make({32});
    // Keeps the loading from sending anything, so that the forced pass is the first to write and
    // meets the refusal.
    session->AutoDefUpdate = -1;
    Load();

    tables.Refuse(100);
    session->SyncDefinitions(true);
    EXPECT_EQ(errors, QStringList{QStringLiteral("*Action failed, Access Denied!")});
    // Only the second batch went through.
    EXPECT_EQ(Reports(), std::vector<QString>{QStringLiteral("Definities bijgewerkt! 1 bijgewerkt.")});
    // The list asks for the table again and has all of it back, the record it meant to delete too.
    EXPECT_TRUE(ServerHolds(AppGroupsTable, {older.Node(), unmatched.Node()}));
    ASSERT_TRUE(PumpUntil([&] { return session->ParDefAppGroups->Count() == 2; }, 3000));
    Sync();
    // The old time shows that the local copy was loaded again and did not keep the refused 45100.
    EXPECT_EQ(session->ParDefAppGroups->FindByID(1)->Modified, 45000);
    EXPECT_NE(session->ParDefAppGroups->FindByID(2), nullptr);

    // The next pass sends it again.
    session->SyncDefinitions(true);
    ServerAppGroup updated = older;
    updated.modified = 45100;
    updated.parCount = 9;
    // This time the deletion goes through as well, so record 2 is gone and one record is left.
    EXPECT_TRUE(ServerHolds(AppGroupsTable, {updated.Node()}));
}

TEST_F(DefinitionSync, AFailureInsideAPassCommitsWhatWasCollectedAndPassesOn)
{
    tables.SetRecords(AppGroupsTable, {ServerAppGroup{1, 32, 500, 45000}.Node()});
    tables.SetRecords(DefinitionsTable, {GroupDefinition(9, 45000, {Entry(1, 1, 1.0, 8)})});
    // The order matters: 500 is collected before 501 raises the error, so there is something to
    // commit.
    definitions.SetApp(32, {Row(0, 500, 45000), Row(0, 501, 45000)});
    definitions.SetGroup(500, 45100, {Parameter(1, 0x10)});
    definitions.FailingGroup = 501;
    Make({32});
    session->AutoDefUpdate = -1;
    Load();

    // The exception reaches the caller, but the busy mark is cleared and the collected definitions
    // are sent on the way out. No popup claims a success.
    EXPECT_THROW(session->SyncDefinitions(true), std::runtime_error);
    EXPECT_FALSE(session->SyncBusy);
    EXPECT_TRUE(Reports().empty());
    ASSERT_EQ(Batches(DefinitionsTable).size(), 1u);
    EXPECT_EQ(Batches(DefinitionsTable)[0], fake::EncodeTree({GroupDefinition(500, 45100, {Entry(1, 1, 1.0, 8)})}));
    // The server's other group stays in the local copy.
    EXPECT_NE(session->ParDefinition->FindByID(9), nullptr);

    // Raised by the local definitions, the failure is shown and goes no further.
    session->AutoDefUpdate = 1;
    core.NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::DefinitionsChangedCode, 0);
    // A single text also shows that the forced call, which threw to its caller, displayed nothing
    // itself.
    EXPECT_EQ(errors, QStringList{QStringLiteral("definitions file unreadable")});
    EXPECT_FALSE(session->SyncBusy);
}

TEST(DefinitionSyncReport, CountsShowForLevel50Only)
{
    FakeCore core;
    const struct {
        // The counts stand for updated, added and deleted, in this order. A count of zero is left
        // out of the text, and at level 40 just the heading remains.
        TDefinitionSyncCounts counts;
        int level;
        const char* text;
    } cases[] = {
        {{12, 3, 0}, 50, "Definities bijgewerkt! 12 bijgewerkt. 3 toegevoegd."},
        {{0, 0, 2}, 50, "Definities bijgewerkt! 2 verwijderd."},
        {{1, 1, 1}, 50, "Definities bijgewerkt! 1 bijgewerkt. 1 toegevoegd. 1 verwijderd."},
        {{12, 3, 1}, 40, "Definities bijgewerkt!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefinitionSyncReport(c.counts, c.level), QString::fromLatin1(c.text));
}

} // namespace
