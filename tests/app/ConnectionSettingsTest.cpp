#include "app/mainwindow/ConnectionSettingsExport.h"
#include "app/mainwindow/ConnectionSettingsFile.h"
#include "app/mainwindow/ConnectionSettingsImport.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/mainwindow/ImportExportFolder.h"
#include "app/mainwindow/MainForm.h"
#include "app/explorer/NodeServerFolder.h"
#include "app/core/PopupMessages.h"
#include "app/explorer/ServerList.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/SaveFileDialog.h"
#include "tests/app/MainWindowFixtures.h"
#include "tests/app/ServerFixtures.h"

#include <QPushButton>
#include <QtEndian>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

TEST(ConnectionFile, TheHeaderNamesTheVersion)
{
    const std::pair<const char*, TConnectionFileVersion> cases[] = {
        {"Brakvel version: 1.1", TConnectionFileVersion::V11},
        {"Brakvel version: 1.1 export", TConnectionFileVersion::V11},
        {"old Brakvel version: 1.0", TConnectionFileVersion::V10},
        {"Brakvel version: 1.0 Brakvel version: 1.1", TConnectionFileVersion::V11},
        {"Brakvel Version: 1.1", TConnectionFileVersion::None},
        {"", TConnectionFileVersion::None},
    };
    for (const auto& [line, version] : cases)
        EXPECT_EQ(ConnectionFileVersion(line), version) << line;
}

TEST(ConnectionFile, LinesSplitAtEveryLineEndAndAUtf8MarkIsDropped)
{
    EXPECT_EQ(ConnectionFileLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(ConnectionFileLines("\xEF\xBB\xBF" "a\r\n\r\n"), (QStringList{"a", ""}));
    // Bytes of the code page, names decoded from their UTF-8 bytes.
    const QStringList lines = ConnectionFileLines("\"\xE9\";\"Zo\xC3\xAB\"");
    TConnectionLineReader reader(lines.constFirst());
    EXPECT_EQ(reader.Next(), QString::fromUtf8("é"));
    EXPECT_EQ(NameFromConnectionField(reader.Next()), QString::fromUtf8("Zoë"));
}

TEST(ConnectionFile, FieldsAndTheShortMark)
{
    struct Case {
        const char* line;
        int reads;
        QStringList fields;
        bool lineShort;
    };
    const Case cases[] = {
        {"a;b c;d", 3, {"a", "b c", "d"}, false},
        {R"("a;b";"c")", 2, {"a;b", "c"}, false},
        {R"("a";b";c)", 3, {"a", "b\"", "c"}, false},
        {"a;b;", 3, {"a", "b", ""}, true},
        {R"("a";"")", 2, {"a", ""}, false},
        {R"("a")", 2, {"a", ""}, true},
    };
    for (const Case& c : cases) {
        TConnectionLineReader reader(c.line);
        QStringList fields;
        for (int i = 0; i < c.reads; ++i)
            fields << reader.Next();
        EXPECT_EQ(fields, c.fields) << c.line;
        EXPECT_EQ(reader.Short(), c.lineShort) << c.line;
    }
}

class FakeSaveDialog : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        asked = request;
        chosen = path;
        return !path.isEmpty();
    }
    QString path;
    sys::SaveFileRequest asked;
};

class FakeOpenDialog : public sys::IOpenFileDialog {
public:
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
    {
        asked = request;
        chosen = path;
        return !path.isEmpty();
    }
    QString path;
    sys::OpenFileRequest asked;
};

class ConnectionSettings : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        delete PopupStrip();
        RegisterNodeType(TNodeServerFolder::NodeKind, NodeClassOf<TNodeServerFolder>(), 2014);
        sys::SetSaveFileDialog(&saveDialog);
        sys::SetOpenFileDialog(&openDialog);
    }
    void TearDown() override
    {
        sys::SetSaveFileDialog(nullptr);
        sys::SetOpenFileDialog(nullptr);
        delete PopupStrip();
        ServerFixture::TearDown();
    }

    TNodeServer* AddServer(TBaseNode* parent, std::int32_t id, const QString& name, const QStringList& hosts,
                           std::uint16_t port)
    {
        TNodeServer* server = AddServerNode(id);
        if (parent != tree->Root())
            server->MoveNode(parent, TVuskTreeView::amAddChild);
        TVuskClient* session = server->Session();
        session->ServerInfo.ConnectionName = name;
        server->SetCaption(name);
        session->Hosts = hosts;
        session->Port = port;
        return server;
    }
    TNodeServerFolder* AddFolder(TBaseNode* parent, std::int32_t id, const QString& name)
    {
        auto* folder = new TNodeServerFolder(parent);
        folder->SetID(id);
        folder->Caption = name;
        parent->Children->InsertNode(folder, nullptr);
        return folder;
    }

    // Imports the bytes as a file of the user's.
    void Import(const QByteArray& content)
    {
        const QString path = folder.filePath("import.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ImportConnectionSettingsFile(tree.get(), path);
    }
    static QByteArray V11(const QByteArray& records) { return "Brakvel version: 1.1\r\n" + records; }

    QStringList PopupTexts() const
    {
        QStringList texts;
        if (PopupStrip())
            for (const auto& message : PopupStrip()->Messages())
                texts << QStringLiteral("%1:%2").arg(message->Kind).arg(message->Text);
        return texts;
    }
    static std::unique_ptr<TBrakvelRegistry> OpenUserKey(const QString& path)
    {
        auto registry = std::make_unique<TBrakvelRegistry>();
        registry->SetRootKey(sys::HKEY_CURRENT_USER);
        if (!registry->OpenKeyReadOnly(GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\" + path))
            return nullptr;
        return registry;
    }
    static QString FolderValue(int number)
    {
        auto registry = OpenUserKey("General\\Explorer");
        const QString name = QStringLiteral("ServerFolder%1").arg(number);
        return registry && registry->ValueExists(name) ? registry->ReadString(name) : QString();
    }
    // The nodes of the tree as "caption<depth>" in tree order.
    QStringList Outline() const
    {
        TNodeList nodes;
        TKindSet kinds;
        kinds.set(1);
        kinds.set(2);
        CollectNodesByKindSet(tree->Root(), nodes, kinds, true);
        QStringList outline;
        for (TBaseNode* node : nodes) {
            int depth = 0;
            for (TBaseNode* p = node->Parent; p != tree->Root(); p = p->Parent)
                ++depth;
            outline << QStringLiteral("%1<%2>").arg(node->Caption).arg(depth);
        }
        return outline;
    }
    std::vector<TNodeServer*> AllServers() const
    {
        TNodeList nodes;
        FindNodesOfKind(tree->Root(), nodes, TNodeServer::NodeKind, true);
        std::vector<TNodeServer*> servers;
        for (TBaseNode* node : nodes)
            servers.push_back(static_cast<TNodeServer*>(node));
        return servers;
    }
    // Another station: empty settings and an empty explorer.
    void MoveToAnotherStation()
    {
        tree.reset();
        sys::SetRegistryFolders(folder.filePath("other-user"), folder.filePath("other-machine"));
        tree = std::make_unique<TVuskTreeView>();
        tree->Root()->CreatableKinds.set(1);
        tree->Root()->CreatableKinds.set(2);
    }

    FakeSaveDialog saveDialog;
    FakeOpenDialog openDialog;
};

TEST_F(ConnectionSettings, AnExportedTreeImportsElsewhereWithItsFoldersAndValues)
{
    TNodeServer* top = AddServer(tree->Root(), 0x10001, QString::fromUtf8("Kas Zoë ✓"), {"kas 1", "backup"}, 3000);
    top->Session()->KeyConnect = "AB;CD";
    top->Session()->KeyCanWrite = "EFGHI";
    top->Session()->KeyWrite = "JKLMN";
    top->Session()->ConnectReadOnly = true;
    TNodeServerFolder* north = AddFolder(tree->Root(), 2, QString::fromUtf8("Noord – été"));
    AddServer(north, 0x10003, "B", {"b.local"}, 2685);
    TNodeServerFolder* inner = AddFolder(north, 4, "Binnen");
    AddServer(inner, 0x10005, "C", {"10.0.0.3", "10.0.0.4"}, 2686);
    AddServer(tree->Root(), 0x10006, "D", {}, 2687);

    const QByteArray text = ConnectionSettingsText(tree->Root());
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 8) << text.constData();
    EXPECT_EQ(lines[0], "Brakvel version: 1.1\r");
    EXPECT_EQ(lines[1], "\"1\";\"1\";\"Kas Zo\xC3\xAB \xE2\x9C\x93\";\"\"kas 1\",backup\";\"3000\";"
                        "\"AB;CD\";\"EFGHI\";\"JKLMN\";\"1\"\r")
        << "the name's UTF-8 bytes; the host list as comma text";
    EXPECT_EQ(lines[2], "\"0\";\"1\";\"Noord \xE2\x80\x93 \xC3\xA9t\xC3\xA9\"\r");
    EXPECT_EQ(lines[4], "\"0\";\"2\";\"Binnen\"\r");
    EXPECT_TRUE(lines[5].startsWith("\"1\";\"3\";\"C\";\"10.0.0.3,10.0.0.4\";\"2686\";")) << lines[5].constData();
    EXPECT_TRUE(lines[6].startsWith("\"1\";\"1\";\"D\";\"\";\"2687\";")) << lines[6].constData();
    EXPECT_TRUE(lines[7].isEmpty()) << "the last line ends with CR LF too";
    const QStringList before = Outline();

    MoveToAnotherStation();
    Import(text);
    EXPECT_TRUE(PopupTexts().isEmpty());
    EXPECT_EQ(Outline(), before);
    const auto servers = AllServers();
    ASSERT_EQ(servers.size(), 4u);
    const TVuskClient* first = servers[0]->Session();
    EXPECT_EQ(first->ServerInfo.ConnectionName, QString::fromUtf8("Kas Zoë ✓"));
    EXPECT_EQ(first->Hosts, (QStringList{"kas 1", "backup"}));
    EXPECT_EQ(first->Port, 3000);
    EXPECT_EQ(first->KeyConnect, "AB;CD");
    EXPECT_EQ(first->KeyCanWrite, "EFGHI");
    EXPECT_EQ(first->KeyWrite, "JKLMN");
    EXPECT_TRUE(first->ConnectReadOnly);
    EXPECT_FALSE(first->AutoConnect);
    EXPECT_EQ(servers[2]->Session()->Hosts, (QStringList{"10.0.0.3", "10.0.0.4"}));
    EXPECT_TRUE(servers[3]->Session()->Hosts.isEmpty());
    EXPECT_FALSE(servers[3]->Session()->ConnectReadOnly);

    // What the next start shows: the same arrangement from the stored structure and keys.
    tree = std::make_unique<TVuskTreeView>();
    tree->Root()->CreatableKinds.set(1);
    tree->Root()->CreatableKinds.set(2);
    tree->LoadStructure();
    LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, GetRegKeyViewer(sys::HKEY_CURRENT_USER));
    EXPECT_EQ(Outline(), before);
}

TEST_F(ConnectionSettings, FoldersMadeBeforeAnImportKeepTheirPlaceAfterARestart)
{
    TNodeServerFolder* own = AddFolder(tree->Root(), 1, "Eigen");
    AddServer(own, 0x10002, "Binnen", {"a"}, 1);
    tree->SaveStructure();
    Import(V11(R"("1";"1";"Nieuw";"b";"2";"k";"k";"k";"0")"));
    ASSERT_EQ(Outline(), (QStringList{"Eigen<0>", "Binnen<1>", "Nieuw<0>"}));

    auto registry = OpenUserKey("General\\Explorer");
    ASSERT_TRUE(registry);
    const QByteArray value = registry->ReadBinaryData("TreeStructure");
    ASSERT_EQ(value.size(), 2 + 3 * 10) << "the whole tree, not the imported entry alone";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(value.constData() + 2 + 10 + 2), 0x10001u) << "parent of the server";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(value.constData() + 2 + 20 + 6), 0x10003u);
}

TEST_F(ConnectionSettings, FilesWithoutRecordsImportNothingQuietly)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("Brakvel version: 1.1\r\n"), QByteArray("Brakvel version: 1.0")}) {
        Import(content);
        EXPECT_TRUE(PopupTexts().isEmpty()) << content.constData();
        EXPECT_EQ(tree->GetTopLevelNodes()->Count(), 0);
    }
}

TEST_F(ConnectionSettings, AWrongHeaderRejectsTheWholeFile)
{
    Import("Brakvel Version: 1.1\r\n\"1\";\"1\";\"A\";\"a\";\"2\";\"k\";\"k\";\"k\";\"0\"\r\n");
    EXPECT_EQ(PopupTexts(), (QStringList{"3:Errors in input file, lines 0.Last error is: Header records is wrong."}));
    EXPECT_EQ(tree->GetTopLevelNodes()->Count(), 0);
    EXPECT_FALSE(OpenUserKey("1"));
}

TEST_F(ConnectionSettings, BadRecordsAreSkippedAndReportedTogether)
{
    // Line 3 lacks a key (code 2), line 5 ends early (code 1); the others are imported, in CR and
    // LF lines, with a type that is no number read as a connection and type 5 ignored.
    Import(V11("\"1\";\"1\";\"A\";\"a\";\"2\";\"k\";\"k\";\"k\";\"0\"\r"
               "\"1\";\"1\";\"B\";\"b\";\"2\";\"\";\"k\";\"k\";\"0\"\n"
               "\"5\";\"1\";\"E\";\"e\";\"2\";\"k\";\"k\";\"k\";\"0\"\r\n"
               "\"1\";\"1\";\"C\";\"c\";\"2\";\"k\";\"k\"\r\n"
               "\r\n"
               "\"x\";\"1\";\"D;E\";\"d\";\"2\";\"k\";\"k\";\"k\";\"0\";\"extra\"\r\n"));
    EXPECT_EQ(PopupTexts(), (QStringList{"3:Errors in input file, lines 3,5.Last error is: Too few fields in line."}));
    EXPECT_EQ(Outline(), (QStringList{"A<0>", "D;E<0>"}));
    EXPECT_EQ(AllServers()[1]->ID, 0x10002) << "skipped records use no number";
}

TEST_F(ConnectionSettings, PortsTheConnectionCannotUseAreRefused)
{
    const std::pair<const char*, bool> ports[] = {{"80x", false}, {"-5", false}, {"0", false},
                                                  {"65536", false}, {"1", true},   {"65535", true}};
    for (const auto& [port, accepted] : ports) {
        delete PopupStrip();
        Import(V11(QByteArray("\"1\";\"1\";\"P\";\"h\";\"") + port + "\";\"k\";\"k\";\"k\";\"0\""));
        const QStringList expected =
            accepted ? QStringList() : QStringList{"3:Errors in input file, lines 2.Last error is: Port is not numeric."};
        EXPECT_EQ(PopupTexts(), expected) << port;
    }
    ASSERT_EQ(AllServers().size(), 2u);
    EXPECT_EQ(AllServers()[1]->Session()->Port, 65535);
}

TEST_F(ConnectionSettings, EntriesAreNumberedAfterTheHighestOwnNumber)
{
    AddServer(tree->Root(), 0x10001, "1", {"a"}, 1);
    AddServer(tree->Root(), 0x10002, "2", {"a"}, 1);
    AddFolder(tree->Root(), 7, "7");
    AddServer(tree->Root(), 9, "machine", {"a"}, 1);
    Import(V11("\"0\";\"1\";\"Map\"\r\n"
               "\"0\";\"1\"\r\n" // a folder without its name is skipped silently
               "\"1\";\"2\";\"In map\";\"h\";\"2\";\"k\";\"k\";\"k\";\"0\"\r\n"
               "\"1\";\"3\";\"Too deep\";\"h\";\"2\";\"k\";\"k\";\"k\";\"0\"\r\n"));
    EXPECT_TRUE(PopupTexts().isEmpty());
    EXPECT_EQ(FolderValue(8), "Map");
    ASSERT_TRUE(OpenUserKey("9"));
    ASSERT_TRUE(OpenUserKey("10"));
    EXPECT_EQ(Outline(), (QStringList{"1<0>", "2<0>", "7<0>", "machine<0>", "Map<0>", "In map<1>", "Too deep<0>"}));
}

TEST_F(ConnectionSettings, AnExistingKeyIsReusedAndItsOtherValuesStay)
{
    {
        auto key = OpenServerKey(sys::HKEY_CURRENT_USER, "1");
        key->WriteString("Latitude", "52.1");
        key->WriteBool("AutoConnect", true);
        key->WriteString("Host", "old");
    }
    Import(V11(R"("1";"1";"Nieuw";"new";"4000";"a";"b";"c";"1")"));
    auto key = OpenUserKey("1");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("Latitude"), "52.1");
    EXPECT_EQ(key->ReadString("Host"), "new");
    EXPECT_EQ(key->ReadInteger("Port"), 4000);
    EXPECT_EQ(key->ReadString("KeyConnect"), "a");
    EXPECT_EQ(key->ReadString("KeyCanWrite"), "b");
    EXPECT_EQ(key->ReadString("KeyWrite"), "c");
    EXPECT_EQ(key->ReadInteger("ConnectReadOnly"), 1);
    EXPECT_EQ(key->ReadInteger("AutoConnect"), 0);
}

TEST_F(ConnectionSettings, TheOlderVersionRefusesConnectionsTheTreeHasAndTheNewerDoesNot)
{
    AddServer(tree->Root(), 0x10001, "Er al", {"srv", "backup"}, 2685);
    Import("Brakvel version: 1.0\r\n"
           "\"Dubbel\";\"srv\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n"
           "\"Hoofdletters\";\"SRV\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n"
           "\"Nieuw\";\"new,x\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n"
           "\"Nog eens\";\"new\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n"
           "\"Zonder host\";\"\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n"
           "\"Zonder host 2\";\"\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n");
    EXPECT_EQ(PopupTexts(), (QStringList{"3:Errors in input file, lines 2,5.Last error is: Connection already exists."}));
    EXPECT_EQ(Outline(), (QStringList{"Er al<0>", "Hoofdletters<0>", "Nieuw<0>", "Zonder host<0>", "Zonder host 2<0>"}));

    delete PopupStrip();
    const QByteArray twice = V11(R"("0";"1";"Map")" "\r\n" R"("1";"2";"Dubbel";"srv";"2685";"k";"k";"k";"0")");
    Import(twice);
    Import(twice);
    EXPECT_TRUE(PopupTexts().isEmpty());
    EXPECT_EQ(Outline().count("Map<0>"), 2);
    EXPECT_EQ(Outline().count("Dubbel<1>"), 2);
}

TEST_F(ConnectionSettings, TheDialogsStartInTheRememberedFolderAndOnlyTheExportRemembersIt)
{
    AddServer(tree->Root(), 0x10001, "A", {"a"}, 2685);
    QDir(folder.path()).mkpath("export");
    saveDialog.path = folder.filePath("export/kassen.txt");
    ExportConnectionSettings(tree->Root());
    EXPECT_EQ(saveDialog.asked.Filter, "Text |*.txt");
    EXPECT_EQ(saveDialog.asked.DefaultExtension, ".txt");
    EXPECT_TRUE(saveDialog.asked.PromptOverwrite);
    EXPECT_TRUE(saveDialog.asked.InitialFolder.isEmpty());
    EXPECT_EQ(PopupTexts(), (QStringList{"1:Export file is created"}));
    EXPECT_EQ(ReadImportExportFolder(), folder.filePath("export") + "/");

    MoveToAnotherStation();
    WriteFormSetting(0, "ImportExportDevicesPath", rtl::Variant(folder.filePath("export") + "/"));
    openDialog.path = saveDialog.path;
    ImportConnectionSettings(tree.get());
    EXPECT_EQ(openDialog.asked.InitialFolder, folder.filePath("export") + "/");
    EXPECT_TRUE(openDialog.asked.FileMustExist);
    EXPECT_EQ(Outline(), (QStringList{"A<0>"}));

    // A file in the file system's root leaves the remembered folder as it was.
    StoreImportExportFolder("/kassen.txt");
    EXPECT_EQ(ReadImportExportFolder(), folder.filePath("export") + "/");
}

TEST_F(ConnectionSettings, FilesThatCannotBeWrittenOrReadAreReportedAsErrors)
{
    saveDialog.path = folder.filePath("missing/kassen.txt");
    ExportConnectionSettings(tree->Root());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("missing/kassen.txt")) << errors[0].toStdString();
    EXPECT_TRUE(PopupTexts().isEmpty()) << "no confirmation";
    const QString remembered = folder.filePath("missing") + "/";
    EXPECT_EQ(ReadImportExportFolder(), remembered) << "remembered before the file was made";

    openDialog.path = folder.filePath("missing.txt");
    ImportConnectionSettings(tree.get());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains("missing.txt"));

    // Cancelling either dialog does nothing.
    saveDialog.path.clear();
    openDialog.path.clear();
    ExportConnectionSettings(tree->Root());
    ImportConnectionSettings(tree.get());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(ReadImportExportFolder(), remembered);
}

} // namespace

namespace {

class MainConnectionSettings : public MainWindowFixture {
protected:
    void TearDown() override
    {
        sys::SetSaveFileDialog(nullptr);
        sys::SetOpenFileDialog(nullptr);
        MainWindowFixture::TearDown();
    }
    FakeSaveDialog saveDialog;
    FakeOpenDialog openDialog;
};

TEST_F(MainConnectionSettings, TheConfigurationPanelsButtonsCarryTheExplorerToAFileAndBack)
{
    TfrmMain& window = MakeForm();
    EXPECT_EQ(window.btnExportConnectionSettings->text(), CoreText(193));
    EXPECT_EQ(window.btnImportConnectionSettings->text(), CoreText(194));
    EXPECT_EQ(window.btnExportConnectionSettings->parentWidget(), window.panConfig);

    TNodeServer* server = AddServerNode(0x10001);
    server->Session()->ServerInfo.ConnectionName = "Kas";
    server->Session()->Hosts = QStringList{"kas.local"};
    sys::SetSaveFileDialog(&saveDialog);
    saveDialog.path = folder.filePath("kassen.txt");
    window.btnExportConnectionSettings->click();
    QFile file(saveDialog.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("Brakvel version: 1.1\r\n\"1\";\"1\";\"Kas\";\"kas.local\";"));

    sys::SetOpenFileDialog(&openDialog);
    openDialog.path = saveDialog.path;
    window.btnImportConnectionSettings->click();
    TVuskTreeNodes& top = *window.ExplorerTree()->GetTopLevelNodes();
    ASSERT_EQ(top.Count(), 2);
    EXPECT_EQ(top.GetNode(1)->ID, 0x10002);
    EXPECT_EQ(top.GetNode(1)->Caption, "Kas");
}

} // namespace
