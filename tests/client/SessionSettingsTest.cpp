#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/client/SessionFixtures.h"
#include "tests/client/TableFixtures.h"

#include <QElapsedTimer>
#include <QSize>

#include <gtest/gtest.h>

namespace {

constexpr int CurrentUser = IVuskSessionHost::RootCurrentUser;
constexpr int LocalMachine = IVuskSessionHost::RootLocalMachine;
const QString UserKey = QStringLiteral("HKCU\\Viewer\\LM7");

QString Value(int root, const QString& keyPath, const char* name)
{
    return FakeSessionHost::RegistryName(root, keyPath, QString::fromLatin1(name));
}

class SessionSettings : public SessionFixture {
protected:
    void SetUp() override { session = NewSession(146); }
    void TearDown() override { EndSession(); }
};

TEST_F(SessionSettings, HelpersAddressTheKeysOfTheServer)
{
    session->WriteRegistryValue(1, QStringLiteral("AutoConnect"), CurrentUser, true);
    EXPECT_EQ(host.Registry[Value(CurrentUser, UserKey + "\\Forms\\1", "AutoConnect")], rtl::Variant(true));
    session->WriteRegistrySubValue(5, QStringLiteral("ann"), LocalMachine, QStringLiteral("x"), QStringLiteral("V"));
    EXPECT_TRUE(host.Registry.contains(Value(LocalMachine, "HKLM\\Viewer\\7\\Forms\\5\\ann", "V")));
    rtl::Variant read;
    EXPECT_TRUE(session->ReadRegistrySubValue(5, QStringLiteral("ann"), LocalMachine, read, QStringLiteral("V")));
    EXPECT_EQ(read, rtl::Variant("x"));
    EXPECT_TRUE(session->ReadRegistryValue(1, QStringLiteral("AutoConnect"), CurrentUser, read));
    session->DeleteRegistryValue(1, QStringLiteral("AutoConnect"), CurrentUser);
    EXPECT_FALSE(session->ReadRegistryValue(1, QStringLiteral("AutoConnect"), CurrentUser, read));

    // Binary values always live under the current user.
    session->WriteRegistryBinary(0, QStringLiteral("ExpandedNodes"), QByteArray("\1\0\0\0", 4));
    QByteArray bytes;
    EXPECT_TRUE(session->ReadRegistryBinary(0, QStringLiteral("ExpandedNodes"), bytes));
    EXPECT_EQ(bytes, QByteArray("\1\0\0\0", 4));
    EXPECT_TRUE(host.RegistryBinary.contains(Value(CurrentUser, UserKey, "ExpandedNodes")));
    session->WriteRegistryBinary(0, QStringLiteral("ExpandedNodes"), {});
    EXPECT_FALSE(session->ReadRegistryBinary(0, QStringLiteral("ExpandedNodes"), bytes));

    session->SetServerID(70000);
    EXPECT_EQ(session->GetRegistryPath(LocalMachine, 1), "HKLM\\Viewer\\4464\\Forms\\1");

    // Without a host nothing is read and nothing fails.
    SetVuskSessionHost(nullptr);
    EXPECT_FALSE(session->ReadRegistryValue(1, QStringLiteral("V"), CurrentUser, read));
    session->WriteRegistryValue(1, QStringLiteral("V"), CurrentUser, 1);
    SetVuskSessionHost(&host);
}

TEST_F(SessionSettings, AutoDefUpdateIsKeptForTheUser)
{
    const QString key = Value(CurrentUser, UserKey + "\\Forms\\1", "AutoDefUpdate");
    session->LoadAutoDefUpdate();
    EXPECT_EQ(session->AutoDefUpdate, 0);
    session->SetAutoDefUpdate(-1);
    EXPECT_EQ(host.Registry[key], rtl::Variant(false));
    session->SetAutoDefUpdate(1);
    EXPECT_EQ(host.Registry[key], rtl::Variant(true));
    const int writes = host.RegistryWrites;
    session->SetAutoDefUpdate(1);
    EXPECT_EQ(host.RegistryWrites, writes);
    session->SetAutoDefUpdate(0);
    EXPECT_FALSE(host.Registry.contains(key));
    EXPECT_EQ(session->AutoDefUpdate, 0);

    // The registry hands booleans back as integers.
    for (const auto& [stored, expected] : {std::pair{0, -1}, std::pair{1, 1}}) {
        host.Registry[key] = rtl::Variant(static_cast<std::int32_t>(stored));
        session->LoadAutoDefUpdate();
        EXPECT_EQ(session->AutoDefUpdate, expected);
    }
    host.Registry.erase(key);
    session->LoadAutoDefUpdate();
    EXPECT_EQ(session->AutoDefUpdate, 1);
}

TEST_F(SessionSettings, DesktopSizes)
{
    host.AppUser = QStringLiteral("ann");
    const QString key = Value(CurrentUser, UserKey + "\\Forms\\12\\ann", "DesktopSize");
    struct Case {
        rtl::Variant stored;
        bool found;
        QSize size;
    };
    const Case cases[] = {
        {"1024,768", true, {1024, 768}}, {"21,21", true, {21, 21}},  {"20,500", false, {}},
        {"500,20", false, {}},           {"1024", false, {}},        {",768", false, {}},
        {"abc,768", false, {}},          {"1024,", false, {}},       {"1024,7x8", false, {}},
        {"30,1234567890", true, {30, 123456789}},                    {std::int32_t(1024), false, {}},
    };
    for (const Case& c : cases) {
        host.Registry[key] = c.stored;
        QSize size;
        EXPECT_EQ(session->GetDesktopSize(12, size), c.found) << c.size.width();
        if (c.found) {
            EXPECT_EQ(size, c.size);
        }
    }
    host.Registry[key] = rtl::Variant("1024,768");
    QSize size;
    EXPECT_FALSE(session->GetDesktopSize(0, size));
    host.RememberDesktops = false;
    EXPECT_FALSE(session->GetDesktopSize(12, size));
}

TEST_F(SessionSettings, LastSeenStampsNeverGoBeforeTheWholeList)
{
    TScadaUserInfo* bob = AddUser(3, QStringLiteral("bob"));
    session->Session = bob;
    const QString key = UserKey + "\\Forms\\21\\bob";
    auto at = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
        return rtl::EncodeDate(y, m, d) + rtl::EncodeTime(h, n, s, 0);
    };
    auto stamps = [](const char* first, const char* second) { return QStringLiteral("%1|%2").arg(first, second); };
    struct Case {
        QString whole, list; // empty: none kept
        int which;
        double expected;
    };
    const Case cases[] = {
        {{}, {}, 1, at(2019, 1, 1)},
        {stamps("20230101 000000", "20230202 000000"), {}, 2, at(2023, 2, 2)},
        {{}, stamps("20240305 101112", "20240306 121314"), 1, at(2024, 3, 5, 10, 11, 12)},
        {{}, stamps("20240305 101112", "20240306 121314"), 2, at(2024, 3, 6, 12, 13, 14)},
        {stamps("20240601 000000", "20240601 000000"), stamps("20240305 101112", "20240306 121314"), 1,
         at(2024, 6, 1)},
        {{}, stamps("2024ab05 101112", "20240306 121314"), 1, at(2019, 1, 1)}, // not numbers: none
        {{}, stamps("20241305 101112", "20240306 121314"), 1, at(2019, 1, 1)}, // month 13: none
        {{}, stamps("20240305 101112", "20240306 12131"), 2, at(2019, 1, 1)},  // 30 characters
        {{}, stamps("20180305 101112", "20180306 121314"), 1, at(2019, 1, 1)}, // before the floor
    };
    for (const Case& c : cases) {
        host.Registry.clear();
        if (!c.whole.isEmpty())
            host.Registry[FakeSessionHost::RegistryName(CurrentUser, key, "LastSeenDT_-1")] = c.whole;
        if (!c.list.isEmpty())
            host.Registry[FakeSessionHost::RegistryName(CurrentUser, key, "LastSeenDT_3")] = c.list;
        EXPECT_EQ(session->GetLastSeen(3, c.which), c.expected) << c.list.toStdString();
    }
    host.Registry[FakeSessionHost::RegistryName(CurrentUser, key, "LastSeenDT_3")] =
        stamps("20240305 101112", "20240306 121314");
    EXPECT_EQ(session->GetLastSeenTime(3, IVuskSessionServices::LastSeenEvents), at(2024, 3, 6, 12, 13, 14));
    EXPECT_EQ(session->GetLastSeenTime(3, IVuskSessionServices::LastSeenAlarms), at(2024, 3, 5, 10, 11, 12));
}

// The text as the server's property messages carry it: with its NUL.
QByteArray Nul(const QByteArray& text)
{
    return text + QByteArray(1, 0);
}

// An object of the form table (form, object number and properties).
fake::TreeNode ObjectNode(std::uint32_t id, std::uint32_t form, std::uint16_t objectNo, const QString& properties)
{
    std::vector<fake::TreeNode> children{TextNode(1, QStringLiteral("Settings"))};
    if (!properties.isEmpty())
        children.push_back(TextNode(2, properties));
    return Node(1, fake::U32(id) + fake::U32(form) + fake::U16(objectNo), std::move(children));
}

// A session online at protocol 146 whose server-wide settings came from the fake server.
class ServerSettings : public SessionFixture {
protected:
    fake::FakeTables tables{server};
    TScadaUserInfo* user = nullptr;

    void Load(std::vector<fake::TreeNode> objects, std::int32_t level = 50)
    {
        tables.SetRecords(TObjectsPerFormList::ObjectsTableID, std::move(objects));
        Open(146);
        session->ServerInfo.ServerVersion = MakeServerVersion(146, 41);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 41);
        session->Online = true;
        user = AddUser(4, QStringLiteral("ann"), level, level);
        session->Session = user;
        session->ServerSettings->RegisterHandlers();
        ASSERT_TRUE(PumpUntil([&] { return session->ServerSettings->Loaded; }, 3000));
    }
    void TearDown() override { EndSession(); }
    // Another workstation changes one property of object 1 (record `id`); returns once the
    // session has taken it.
    void ChangedElsewhere(std::uint32_t id, const QString& name, const QString& value)
    {
        const QByteArray text = (name + QLatin1Char('=') + value).toUtf8();
        server.Send(fake::Frame{0, 0,
                          fake::Message('t', 41, fake::U32(0) + fake::U16(TObjectsPerFormList::ObjectsTableID) + fake::U32(id) + QByteArray(1, 0) +
                                               fake::U16(static_cast<std::uint16_t>(text.size() + 1)) + Nul(text)),
                          false, {}});
        ASSERT_TRUE(PumpUntil([&] { return session->ServerSettings->GetObject(1, false)->Properties.Values(name) == value; },
                              3000));
    }
    std::vector<QByteArray> SentProperties() const
    {
        std::vector<QByteArray> texts;
        for (const fake::Frame& frame : server.ReceivedWith('t', 41))
            texts.push_back(frame.payload.mid(15));
        return texts;
    }
};

TEST_F(ServerSettings, LocationChangedElsewhereIsAnnounced)
{
    Load({ObjectNode(5, 99, 1, QStringLiteral("Latitude=51.5"))});
    EXPECT_EQ(session->Latitude, 51.5);
    const int loaded = CountEvents(1, 4, 0);
    ChangedElsewhere(5, QStringLiteral("Longitude"), QStringLiteral("5.25"));
    EXPECT_EQ(session->Longitude, 5.25);
    EXPECT_EQ(CountEvents(1, 4, 0), loaded + 1);
    ChangedElsewhere(5, QStringLiteral("Latitude"), QStringLiteral("51.50")); // the same number: no news
    EXPECT_EQ(CountEvents(1, 4, 0), loaded + 1);
    ChangedElsewhere(5, QStringLiteral("Latitude"), QStringLiteral("north")); // no number: the value stays
    EXPECT_EQ(session->Latitude, 51.5);
    EXPECT_EQ(CountEvents(1, 4, 0), loaded + 1);
}

TEST_F(ServerSettings, SetLatitudeSendsOnlyAChangeInTheLocalesFormat)
{
    Load({ObjectNode(5, 99, 1, QStringLiteral("Latitude=52.02"))});
    session->SetLatitude(52.02);
    session->SetLongitude(4.14);
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    rtl::FormatSettings& locale = rtl::DefaultFormatSettings();
    const QChar separator = locale.DecimalSeparator;
    locale.DecimalSeparator = ',';
    session->SetLatitude(51.5);
    locale.DecimalSeparator = separator;
    EXPECT_EQ(session->Latitude, 51.5);
    ASSERT_EQ(SentProperties().size(), 1u);
    EXPECT_EQ(SentProperties()[0], Nul("\"Latitude=51,5\""));
}

TEST_F(ServerSettings, SettingsObjectIsMadeWhenMissingAndLevelTenIsNeeded)
{
    Load({}, 9);
    session->SetLongitude(6);
    EXPECT_EQ(session->Longitude, 6);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    user->Level = user->MaxLevel = 10;
    session->SetLongitude(7);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 1u);
    ASSERT_EQ(SentProperties().size(), 1u);
    EXPECT_EQ(SentProperties()[0], Nul("Longitude=7"));
    double value = 0;
    EXPECT_TRUE(session->GetServerSettingFloat(1, QStringLiteral("Longitude"), value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(session->GetServerSettingFloat(1, QStringLiteral("Latitude"), value));
    EXPECT_FALSE(session->GetServerSettingFloat(2, QStringLiteral("Longitude"), value));
}

TEST_F(ServerSettings, LogoWithoutABlobNeitherAsksNorWaits)
{
    Load({ObjectNode(5, 99, 1, QStringLiteral("Latitude=52.02"))});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(session->GetLogo(), nullptr);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(session->Logo->Pending);
    EXPECT_TRUE(server.ReceivedWith('t', 27).empty());
}

TEST_F(ServerSettings, LogoIsFetchedOnceNamed)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "picture";
    server.On('t', 27, [png](fake::FakeServer& s, const fake::Frame& request) {
        s.Send(fake::Frame{request.requestId, 0,
                     fake::Message('t', 27, Zeros(12) + fake::U32(static_cast<std::uint32_t>(png.size())) + F64(45000)), true, png});
    });
    Load({ObjectNode(5, 99, 1, QStringLiteral("LogoBlobID=42"))});
    const TPictureRecord* logo = session->GetLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Bytes, png);
    ASSERT_EQ(server.ReceivedWith('t', 27).size(), 1u);
    EXPECT_EQ(server.ReceivedWith('t', 27)[0].payload.mid(6, 8), fake::U32(0xFFFFFFFF) + fake::U32(42));
    session->GetLogo();
    EXPECT_EQ(server.ReceivedWith('t', 27).size(), 1u);
}

TEST_F(ServerSettings, SetLogoNeedsAReadyUnrestrictedSessionAndLevelTen)
{
    server.On('t', 24, [](fake::FakeServer& s, const fake::Frame& request) {
        s.Answer(request, fake::Message('t', 12, Zeros(6) + fake::U32(77) + fake::U32(0)));
    });
    const TPictureRecord picture{TPictureKind::Jpeg, QByteArray("\xFF\xD8\xFF", 3) + "jpeg"};
    Load({ObjectNode(5, 99, 1, {})}, 9);
    EXPECT_FALSE(session->SetLogo(picture)); // not ready
    MarkLoaded(true, true, true);
    EXPECT_FALSE(session->SetLogo(picture)); // level 9
    user->Level = user->MaxLevel = 10;
    session->ConnectReadOnly = true;
    EXPECT_FALSE(session->SetLogo(picture));
    EXPECT_TRUE(server.ReceivedWith('t', 24).empty());
    session->ConnectReadOnly = false;
    EXPECT_TRUE(session->SetLogo(picture));
    ASSERT_EQ(SentProperties().size(), 1u);
    EXPECT_EQ(SentProperties()[0], Nul("LogoClassType=TJPEGImage,LogoBlobID=77"));
    ASSERT_NE(session->GetLogo(), nullptr);
    EXPECT_EQ(session->GetLogo()->Kind, TPictureKind::Jpeg);
}

} // namespace
