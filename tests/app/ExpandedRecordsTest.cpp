// Which of a server's records stay open in the explorer across restarts.

#include "app/explorer/ExpandedRecords.h"
#include "app/core/MainSettings.h"
#include "client/NodesList.h"
#include "client/VuskClientTables.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"
#include "app/explorer/NodeSite.h"
#include "tests/app/ContentFixtures.h"

namespace {

// The session host with the binary values the program's host keeps in the settings registry.
class TRegistryHost : public TServerTestHost {
public:
    QByteArray ReadRegistryBinary(int root, const QString& keyPath, const QString& name) override
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(RootOf(root));
        if (!registry.OpenKey(keyPath, true) || registry.GetDataSize(name) < 1)
            return {};
        return registry.ReadBinaryData(name);
    }
    void WriteRegistryBinary(int root, const QString& keyPath, const QString& name, const QByteArray& value) override
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(RootOf(root));
        if (registry.OpenKey(keyPath, true))
            registry.WriteBinaryData(name, value);
    }

private:
    static sys::HKEY RootOf(int root) { return root == RootCurrentUser ? sys::HKEY_CURRENT_USER : sys::HKEY_LOCAL_MACHINE; }
};

const QString ValueName = QStringLiteral("ExpandedNodes");
const QString SitesValueName = QStringLiteral("ExpandedSites");

// The stored value below a key: null when there is none, empty when it is empty.
QByteArray Stored(sys::HKEY root, const QString& key, const QString& name = ValueName)
{
    TBrakvelRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return QByteArray();
    const QByteArray value = registry.ReadBinaryData(name);
    return value.isNull() ? QByteArray("") : value;
}

void Store(sys::HKEY root, const QString& key, const QByteArray& value, const QString& name = ValueName)
{
    TBrakvelRegistry registry;
    registry.SetRootKey(root);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteBinaryData(name, value);
}

QString LegacyKey()
{
    return LegacySettingsKey + QStringLiteral("\\65537");
}

class ExpandedRecords : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        host.reset();
        host = std::make_unique<TRegistryHost>();
        server = AddServerNode(0x10001);
        for (const std::int32_t id : {7, 3, 12, 5}) {
            auto* record = new TNodeRecord();
            record->ID = id;
            Nodes().Add(static_cast<rtl::TObject*>(record));
        }
    }
    TNodesList& Nodes() { return *server->Session()->Tables->Nodes; }
    TVuskClient& Session() { return *server->Session(); }
    // The IDs whose expanded flag is set, in list order.
    std::vector<std::int32_t> Expanded()
    {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < Nodes().Count(); ++i)
            if (Nodes().NodeAt(i)->Expanded)
                ids.push_back(Nodes().NodeAt(i)->ID);
        return ids;
    }
    void SetExpanded(std::initializer_list<std::int32_t> ids)
    {
        for (int i = 0; i < Nodes().Count(); ++i)
            Nodes().NodeAt(i)->Expanded = std::find(ids.begin(), ids.end(), Nodes().NodeAt(i)->ID) != ids.end();
    }
    QString UserKey() { return Session().GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0); }

    TNodeServer* server = nullptr;
};

TEST(ExpandedIDs, WholeWordsOnly)
{
    struct Case {
        QByteArray value;
        std::vector<std::int32_t> ids;
    };
    for (const Case& c : {Case{QByteArray(), {}}, Case{QByteArray("\x05\x00\x00", 3), {}},
                          Case{QByteArray("\x05\x00\x00\x00\xff\xff", 6), {5}},
                          Case{QByteArray("\x0c\x00\x00\x00\xfe\xff\xff\xff", 8), {12, -2}}}) {
        SCOPED_TRACE(c.value.toHex().toStdString());
        EXPECT_EQ(DecodeExpandedIDs(c.value), c.ids);
    }
    EXPECT_EQ(EncodeExpandedIDs({12, -2}), QByteArray("\x0c\x00\x00\x00\xfe\xff\xff\xff", 8));
}

TEST_F(ExpandedRecords, SavedInListOrderAndLoadedBackSkippingUnknownIDs)
{
    SetExpanded({12, 7});
    SaveExpandedRecords(Session());
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({7, 12}));

    Store(sys::HKEY_CURRENT_USER, UserKey(), EncodeExpandedIDs({5, 99, 3}) + QByteArray("\x01\x02", 2));
    SetExpanded({7, 12});
    LoadExpandedRecords(Session());
    EXPECT_EQ(Expanded(), (std::vector<std::int32_t>{3, 5}));
}

TEST_F(ExpandedRecords, ShortValueOrNoValueLeavesEveryRecordCollapsed)
{
    Store(sys::HKEY_CURRENT_USER, UserKey(), QByteArray("\x07\x00\x00", 3));
    SetExpanded({7, 3});
    LoadExpandedRecords(Session());
    EXPECT_TRUE(Expanded().empty());
}

TEST_F(ExpandedRecords, CollapsingTheLastRecordStoresAnEmptyValueThatStaysEmpty)
{
    SetExpanded({3});
    SaveExpandedRecords(Session());
    SetExpanded({});
    SaveExpandedRecords(Session());
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), QByteArray(""));

    // After a restart nothing comes back open, not even from the older location.
    Store(sys::HKEY_LOCAL_MACHINE, LegacyKey(), EncodeExpandedIDs({3}));
    SetExpanded({3});
    LoadExpandedRecords(Session());
    EXPECT_TRUE(Expanded().empty());
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), QByteArray(""));
}

TEST_F(ExpandedRecords, ServerWithoutRecordsWritesNothing)
{
    Store(sys::HKEY_CURRENT_USER, UserKey(), EncodeExpandedIDs({3}));
    Nodes().Clear();
    SaveExpandedRecords(Session());
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({3}));
}

TEST_F(ExpandedRecords, OlderLocationCopiedOnceAndKept)
{
    Store(sys::HKEY_LOCAL_MACHINE, LegacyKey(), EncodeExpandedIDs({12}));
    LoadExpandedRecords(Session());
    EXPECT_EQ(Expanded(), (std::vector<std::int32_t>{12}));
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({12}));
    EXPECT_EQ(Stored(sys::HKEY_LOCAL_MACHINE, LegacyKey()), EncodeExpandedIDs({12}));

    // The user's own value rules from then on.
    Store(sys::HKEY_LOCAL_MACHINE, LegacyKey(), EncodeExpandedIDs({7}));
    LoadExpandedRecords(Session());
    EXPECT_EQ(Expanded(), (std::vector<std::int32_t>{12}));
}

// The tree's own expanding and collapsing, on a server's content from the fake server.
class ExpandedRecordNodes : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        host.reset();
        host = std::make_unique<TRegistryHost>();
    }
    static QString UserKey() { return GetRegKeyViewer(sys::HKEY_CURRENT_USER) + QStringLiteral("\\1"); }
    TBaseNode* Record(std::int32_t id) { return FindNodeByData<TNodeNodeBase>(server, id); }
    TBaseNode* Site(std::int32_t id) { return FindNodeByData<TNodeSite>(server, id); }
};

TEST_F(ExpandedRecordNodes, TreeOpensWhatWasStoredAndStoresWhatTheUserToggles)
{
    // The older product's value, taken over at the first content build.
    Store(sys::HKEY_LOCAL_MACHINE, LegacyKey(), EncodeExpandedIDs({1002}));
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")},
                        {NodesRecord(100, 0, 9, "", "\"Structure=100,1002,1303\"", 100), NodesRecord(1002, 100, 12, "Folder"),
                         NodesRecord(1003, 1002, 10, "Inner"), NodesRecord(1303, 100, 12, "Second"),
                         NodesRecord(1304, 1303, 10, "Deep")},
                        {{4, "Four"}}));
    ASSERT_TRUE(PumpUntil([&] { return Record(1003) && Record(1304); }, 3000)) << Outline(server);
    ASSERT_TRUE(Record(1002)->Item && Record(1303)->Item);
    EXPECT_TRUE(Record(1002)->Item->isExpanded());
    EXPECT_FALSE(Record(1303)->Item->isExpanded());
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({1002}));

    Record(1303)->Item->setExpanded(true);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({1002, 1303}));
    Record(1002)->Item->setExpanded(false);
    Record(1303)->Item->setExpanded(false);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), QByteArray("")) << "the last collapse is stored too";

    // A later content build keeps the flags of the records as they are.
    Record(1303)->Item->setExpanded(true);
    builder.RebuildContent(*server);
    EXPECT_TRUE(session->Tables->Nodes->FindByID(1303)->Expanded);
    EXPECT_FALSE(session->Tables->Nodes->FindByID(1002)->Expanded);
}

// A host group stands for a record of the Nodes list too ("Rapporten" of a site, the user's forms):
// it comes back as the user left it, and what the user does with it is stored.
TEST_F(ExpandedRecordNodes, AHostGroupComesBackAsLeftAndItsTogglesAreStored)
{
    Store(sys::HKEY_CURRENT_USER, UserKey(), EncodeExpandedIDs({100}));
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")},
                        {NodesRecord(100, 0, 9, "", "\"Structure=100,1002\"", 100), NodesRecord(1002, 100, 12, "Folder"),
                         NodesRecord(1003, 1002, 10, "Inner")},
                        {{4, "Four"}}));
    ASSERT_TRUE(PumpUntil([&] { return Record(1003) != nullptr; }, 3000)) << Outline(server);
    TBaseNode* group = Record(1002)->Parent;
    ASSERT_TRUE(dynamic_cast<TNodeHost*>(group) && group->Item);
    EXPECT_TRUE(group->Item->isExpanded());
    EXPECT_TRUE(group->Expanded);
    EXPECT_FALSE(Record(1002)->Item->isExpanded());

    group->Item->setExpanded(false);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), QByteArray(""));
    group->Item->setExpanded(true);
    Record(1002)->Item->setExpanded(true);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({100, 1002}));
}

// A site comes back as the user left it, and what the user does with it is stored. Site numbers
// are counted apart from record IDs: the open site 2 is no open folder 2.
TEST_F(ExpandedRecordNodes, ASiteComesBackAsLeftAndItsTogglesAreStoredApartFromTheRecords)
{
    Store(sys::HKEY_CURRENT_USER, UserKey(), EncodeExpandedIDs({2}), SitesValueName);
    ASSERT_TRUE(Connect({SitesRecord(2, 0, "Noord"), SitesRecord(3, 0, "Zuid")},
                        {NodesRecord(200, 2, 9, "", "\"Structure=200,1201\"", 100), NodesRecord(1201, 200, 12, "Kassen"),
                         NodesRecord(1202, 1201, 10, "Kas"), NodesRecord(300, 3, 9, "", "\"Structure=300,2\"", 100),
                         NodesRecord(2, 300, 12, "Folder"), NodesRecord(1003, 2, 10, "Inner")},
                        {{4, "Four"}}));
    ASSERT_TRUE(PumpUntil([&] { return Record(1003) && Record(1202); }, 3000)) << Outline(server);
    TBaseNode* north = Site(2);
    TBaseNode* south = Site(3);
    ASSERT_TRUE(north && north->Item && south && south->Item) << Outline(server);
    EXPECT_TRUE(north->Item->isExpanded());
    EXPECT_TRUE(north->Expanded);
    EXPECT_FALSE(south->Item->isExpanded());
    EXPECT_FALSE(Record(2)->Item->isExpanded());
    // The site's forms stay shut as they were left: its first opening was had before the restart.
    TBaseNode* northForms = Record(1201)->Parent;
    north->Item->setExpanded(false);
    north->Item->setExpanded(true);
    EXPECT_FALSE(northForms->Item->isExpanded());

    south->Item->setExpanded(true);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey(), SitesValueName), EncodeExpandedIDs({2, 3}));
    north->Item->setExpanded(false);
    south->Item->setExpanded(false);
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey(), SitesValueName), QByteArray("")) << "the last collapse is stored too";
    // The records' value holds only the forms group that the site's first opening opened.
    EXPECT_EQ(Stored(sys::HKEY_CURRENT_USER, UserKey()), EncodeExpandedIDs({300}));
}

} // namespace
