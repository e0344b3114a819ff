/*
 * Checks how form settings, user settings, grid column widths and per-server session settings pass
 * through the registry. Store and Stored use the raw sys calls, so a test can plant damaged values
 * or inspect what was written without relying on the code under test. The user tests follow a
 * TUserSettings record from loading, through the list and CurrentUserSettings, to switching and
 * the events that announces. Column widths travel through IGridColumnWidths, first with a fake
 * grid and then with the real grid's adapter. Tests that need texts, languages or a session host
 * call MakeCore first.
 */
#include "AppFixtures.h"

#include "app/core/DrawGridColumnWidths.h"
#include "app/core/GridColumnWidths.h"
#include "app/mainwindow/MainSessionHost.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ValueUtilities.h"
#include "client/ClientCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QtEndian>

#include <cmath>
#include <tuple>

namespace {

// Written with a leading backslash, as GetRegKeyViewer returns its paths. The raw sys calls below
// take the path without it, hence mid(1) in the helpers.
const QString UsersPath = QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer\\General\\Users");

class SettingsTest : public CoreFixture {
protected:
    // Writes raw values below the users key (or a user's key) as another program might have.
    void Store(const QString& subKey, const QString& name, const sys::RegValue& value)
    {
        sys::HKEY key = 0;
        // An empty subKey addresses the users key itself, which holds the nameless user's values.
        // With "bob" the path ends in Users\bob.
        const QString path = (UsersPath + (subKey.isEmpty() ? QString() : "\\" + subKey)).mid(1);
        // A failing ASSERT in a void helper returns from the helper alone, so the calling test
        // carries on.
        ASSERT_TRUE(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, path, sys::KEY_ALL_ACCESS, key));
        ASSERT_TRUE(sys::RegSetValueEx(key, name, value));
        sys::RegCloseKey(key);
    }

    // Opens the key without creating it, so looking for a value leaves no trace. A missing key and
    // a missing value both give nullopt.
    std::optional<sys::RegValue> Stored(const QString& path, const QString& name)
    {
        sys::HKEY key = 0;
        if (!sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, path.mid(1), sys::KEY_READ, key))
            return std::nullopt;
        sys::RegValue value;
        const bool found = sys::RegQueryValueEx(key, name, value);
        sys::RegCloseKey(key);
        return found ? std::optional(value) : std::nullopt;
    }
};

TEST_F(SettingsTest, ValuesAreWrittenByTheirType)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    ASSERT_TRUE(OpenFormSettingsKey(registry, 12, true));
    WriteRegistryValue(registry, "int", rtl::Variant(std::int32_t(-5)));
    WriteRegistryValue(registry, "bool", rtl::Variant(true));
    WriteRegistryValue(registry, "double", rtl::Variant(2.5));
    WriteRegistryValue(registry, "text", rtl::Variant(QStringLiteral("Zürich")));
    // Same word as the line above, but handed over as a TOleString, which takes another path
    // through the writer and reads back differently.
    WriteRegistryValue(registry, "ole", TOleString{QStringLiteral("Zürich")});
    WriteRegistryValue(registry, "empty", rtl::Variant());
    WriteRegistryValue(registry, "date", rtl::Variant(rtl::Variant::DateTime{45000}));
    registry->CloseKey();

    const QString form = QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer\\General\\Forms\\12");
    // A double is kept as its eight raw bytes. Empty and date variants write no value at all,
    // rather than a blank one.
    EXPECT_EQ(Stored(form, "double")->Type, sys::RegDataType::Binary);
    EXPECT_EQ(Stored(form, "double")->Data.size(), 8);
    EXPECT_FALSE(Stored(form, "empty").has_value());
    EXPECT_FALSE(Stored(form, "date").has_value());

    struct Case {
        const char* name;
        rtl::Variant expected; // empty: not found
    };
    // What comes back is not always what went in. A bool returns as the integer 1, and the binary
    // double is reported as not found. The TOleString comes back undecoded: ü is the UTF-8 bytes
    // C3 BC, which read one by one give Ã¼.
    const Case cases[] = {
        {"int", rtl::Variant(std::int32_t(-5))},
        {"bool", rtl::Variant(std::int32_t(1))},
        {"double", rtl::Variant()},
        {"text", rtl::Variant(QStringLiteral("Zürich"))},
        {"ole", rtl::Variant(QStringLiteral("ZÃ¼rich"))},
    };
    for (const Case& c : cases) {
        rtl::Variant value;
        // The result has to agree with the value: false goes with a variant that is still empty,
        // as for the double.
        EXPECT_EQ(ReadFormSetting(12, c.name, value), !c.expected.IsEmpty()) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
    DeleteFormSetting(12, "int");
    // Starts with a recognisable value to show that a failed read leaves the caller's variant
    // alone. That lets callers put their default in beforehand.
    rtl::Variant untouched(QStringLiteral("kept"));
    EXPECT_FALSE(ReadFormSetting(12, "int", untouched));
    EXPECT_EQ(untouched, rtl::Variant(QStringLiteral("kept")));
    EXPECT_FALSE(ReadFormSetting(13, "int", untouched));
}

TEST_F(SettingsTest, OnlyTheTwoRootsHaveAViewerKey)
{
    EXPECT_EQ(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), "\\Software\\Brakvel\\ZURAROVO\\Viewer");
    // EXPECT_THROW would check the type alone. Catching by hand also checks the message, and FAIL
    // ends the test if nothing is thrown.
    try {
        GetRegKeyViewer(0x80000000);
        FAIL();
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "GetRegKeyViewer(); Bad Rootkey parameter");
    }
}

TEST_F(SettingsTest, UsersWithoutAKeyOfTheirOwnGetTheNamelessUsersValues)
{
    // Nothing is stored yet, so these are the built-in values.
    TUserSettings defaults;
    LoadUserSettings(defaults, "anna");
    EXPECT_EQ(defaults.LanguageID, 1);
    EXPECT_EQ(defaults.LocaleID, 1043);
    EXPECT_EQ(defaults.TreeWidth, 153);
    EXPECT_EQ(defaults.TemperatureScale, -1);
    EXPECT_TRUE(defaults.ShowHints);
    EXPECT_EQ(defaults.DefaultFormServerID, 0xFFFFFFFFu);
    EXPECT_EQ(defaults.DefaultFormID, -1);
    EXPECT_EQ(defaults.StartMenuTag, 5);

    Store("", "LanguageID", sys::RegInteger(3));
    Store("", "PressureScale", sys::RegString("bar"));
    // This one value gives bob a key of his own, and that decides where all his other values come
    // from. Fallback goes by user, not by value: anna has no key and gets language 3 from the
    // nameless user, while bob gets the built-in 1.
    Store("bob", "TreeWidth", sys::RegInteger(180));
    TUserSettings anna, bob;
    LoadUserSettings(anna, "anna");
    LoadUserSettings(bob, "bob");
    EXPECT_EQ(anna.LanguageID, 3);
    EXPECT_EQ(anna.PressureScaleText, "bar");
    // The stored unit text is kept although its index is -1. Without a stored text, as for bob,
    // the index is 0, so the two numbers are not interchangeable.
    EXPECT_EQ(anna.PressureScaleIndex, -1);
    EXPECT_EQ(bob.LanguageID, 1);
    EXPECT_EQ(bob.TreeWidth, 180);
    EXPECT_EQ(bob.PressureScaleIndex, 0);

    rtl::Variant value(QStringLiteral("kept"));
    // True here means that the user's key exists, not that the value was found: bob has no
    // LanguageID, and the variant keeps its old content. carol has no key and gives false.
    // ReadFormSetting differs, as it returns false for a missing value too.
    EXPECT_TRUE(ReadUserSetting("bob", "LanguageID", value));
    EXPECT_EQ(value, rtl::Variant(QStringLiteral("kept")));
    // A single space also names the nameless user, so this reads the 3 stored in the users key
    // itself.
    EXPECT_TRUE(ReadUserSetting(" ", "LanguageID", value));
    EXPECT_EQ(value, rtl::Variant(std::int32_t(3)));
    EXPECT_FALSE(ReadUserSetting("carol", "LanguageID", value));
}

TEST_F(SettingsTest, DamagedValuesCountAsAbsentAndLoadingGoesOn)
{
    Store("", "LanguageID", sys::RegString("dutch"));
    Store("", "ShowHints", sys::RegInteger(0));
    Store("", "TemperatureScale", sys::RegBinary("\x01\x02"));
    // Text that holds a number is accepted for user settings, so "200" loads as 200, while "dutch"
    // above falls back to 1.
    Store("", "TreeWidth", sys::RegString("200"));
    // 99999999999 does not fit in 32 bits, whose highest value is 4294967295. It must count as
    // absent instead of being cut down to some other server's ID.
    Store("", "DefaultFormServerID", sys::RegString("99999999999"));
    // A good value among the damaged ones, to show that a bad one does not end the loading.
    Store("", "DefaultFormID", sys::RegInteger(4));
    TUserSettings record;
    LoadUserSettings(record, "");
    EXPECT_EQ(record.LanguageID, 1);
    EXPECT_FALSE(record.ShowHints);
    EXPECT_EQ(record.TemperatureScale, -1);
    EXPECT_EQ(record.TreeWidth, 200);
    EXPECT_EQ(record.DefaultFormServerID, 0xFFFFFFFFu);
    EXPECT_EQ(record.DefaultFormID, 4);
}

TEST_F(SettingsTest, ManagementModeRaisesTheStationLevelAndKeepsTheFormerOne)
{
    Store("", "DefaultMgmtMode", sys::RegInteger(1));
    StationUserLevel = 30;
    TUserSettings record;
    LoadUserSettings(record, "");
    EXPECT_TRUE(record.DefaultMgmtMode);
    // The level from before the raise, 30, is kept in the record, because StationUserLevel itself
    // has been overwritten with 50 and could not tell it any more.
    EXPECT_EQ(record.SavedUserLevel, 30);
    EXPECT_EQ(StationUserLevel, 50);
    // No default level is stored yet, so it follows the raised station level.
    EXPECT_EQ(record.DefaultUserLevel, 50);

    Store("", "DefaultUserLevel", sys::RegInteger(20));
    TUserSettings withLevel;
    LoadUserSettings(withLevel, "");
    // A stored level goes before the station's: 20 lands in the record and in the DefaultUserLevel
    // variable, while management mode still holds the station at 50.
    EXPECT_EQ(withLevel.DefaultUserLevel, 20);
    EXPECT_EQ(DefaultUserLevel, 20);
    EXPECT_EQ(StationUserLevel, 50);
}

struct Heard {
    std::uint8_t code;
    QString name;
};

void Listen(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t argument)
{
    auto* heard = static_cast<std::vector<Heard>*>(data);
    // Only with code 8 is the argument a pointer to zero-terminated UTF-16 text, so it may not be
    // read as one for other codes. fromUtf16 copies the text, and the list keeps no pointer into
    // the sender's memory.
    heard->push_back({code, code == 8 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(argument)) : QString()});
}

TEST_F(SettingsTest, SwitchingAndRemovingUsersKeepsTheirChangesAndAnnouncesThem)
{
    MakeCore();
    Store("anna", "LanguageID", sys::RegInteger(2));
    ASSERT_TRUE(AddUserSettings("", "-"));
    LoadUserSettings(CurrentUserSettings, "");
    ASSERT_TRUE(VuskCore->SetLanguage(CurrentUserSettings.LanguageID));
    ASSERT_TRUE(AddUserSettings("anna", "Anna"));
    // A name already in the list is refused and the first record stays, which is why the full name
    // is still Anna after the switch below.
    EXPECT_FALSE(AddUserSettings("anna", "Other"));
    EXPECT_EQ(FindUserSettings(" "), FindUserSettings(""));
    std::vector<Heard> heard;
    SubscribeEvent(1, &Listen, &heard);

    SwitchUserSettings("anna", false);
    ASSERT_EQ(heard.size(), 2u);
    // Code 1 comes first and code 8, with the new user's name, second. The language has changed
    // along with them: text 11 is now in anna's language 2.
    EXPECT_EQ(heard[0].code, 1);
    EXPECT_EQ(heard[1].code, 8);
    EXPECT_EQ(heard[1].name, "anna");
    EXPECT_EQ(VuskCore->GetText(11), "Yesterday");
    EXPECT_EQ(CurrentUserSettings.FullName, "Anna");

    heard.clear();
    // Changes the current settings, not the record in the list. After the three calls below no
    // event has been sent, yet the list's record for anna holds 222 as well.
    CurrentUserSettings.TreeWidth = 222;
    SwitchUserSettings("anna", false);
    SwitchUserSettings("nobody", false);
    SwitchUserSettings("", false); // leaving a named user for nobody needs force
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(CurrentUserSettings.UserName, "anna");
    EXPECT_EQ(FindUserSettings("anna")->TreeWidth, 222);

    // With force the switch does go through. It sends the same two events, this time with an empty
    // name, and brings back the nameless user's language.
    SwitchUserSettings("", true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name, "");
    EXPECT_EQ(VuskCore->GetText(11), "Gisteren");

    RemoveUserSettings("anna");
    EXPECT_EQ(FindUserSettings("anna"), nullptr);
    // Removing anna takes her out of the list but not out of the registry: the width of 222 is
    // stored under her key and can be loaded again later.
    const auto written = Stored(UsersPath + "\\anna", "TreeWidth");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->Data, sys::RegInteger(222).Data);
    RemoveUserSettings("nobody");
    // An unknown name changes nothing, so what remains is the nameless user added at the start.
    EXPECT_EQ(UserSettingsList.size(), 1u);

    DeleteUserSettingValue("anna", "TreeWidth");
    EXPECT_FALSE(Stored(UsersPath + "\\anna", "TreeWidth").has_value());
    // The data pointer identifies the subscription. It has to be withdrawn here, because heard is
    // a local variable and a later event would write into a dead vector.
    UnsubscribeEvents(&heard);
}

TEST_F(SettingsTest, ASwitchCarriesNoPressureUnit)
{
    ASSERT_TRUE(AddUserSettings("bob", "Bob"));
    FindUserSettings("bob")->PressureScaleText = QStringLiteral("psi");
    // The two records are given different units on purpose. After the switch the name is bob's
    // while the unit is still bar, so psi was not copied.
    CurrentUserSettings.PressureScaleText = QStringLiteral("bar");
    SwitchUserSettings("bob", false);
    EXPECT_EQ(CurrentUserSettings.UserName, "bob");
    EXPECT_EQ(CurrentUserSettings.PressureScaleText, "bar");
}

// A grid reduced to a list of identifier and width pairs. Setting a width for an unknown
// identifier changes nothing and returns false, which lets stored widths of vanished columns be
// passed over.
class FakeColumnWidths : public IGridColumnWidths {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> Columns; // identifier, width
    int ColumnCount() const override { return static_cast<int>(Columns.size()); }
    std::int32_t ColumnIdentifier(int index) const override { return Columns[index].first; }
    std::int32_t ColumnWidth(int index) const override { return Columns[index].second; }
    bool SetColumnWidthByIdentifier(std::int32_t identifier, std::int32_t width) override
    {
        for (auto& column : Columns)
            if (column.first == identifier) {
                column.second = width;
                return true;
            }
        return false;
    }
};

TEST_F(SettingsTest, GridColumnWidthsAreStoredByColumnIdentifier)
{
    const QString form = QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer\\General\\Forms\\4");
    FakeColumnWidths grid;
    grid.Columns = {{7, 50}, {-9, 80}};
    SaveGridColumnWidths(4, 2, grid);
    const QByteArray stored = Stored(form, "GridColWidths2")->Data;
    // The block is one version byte, then four bytes of identifier and four of width per column,
    // little-endian. Two columns take 1 + 2 * 8 = 17 bytes, which puts the second pair at offsets
    // 9 and 13.
    ASSERT_EQ(stored.size(), 17);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(stored.constData() + 9), -9);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(stored.constData() + 13), 80);

    FakeColumnWidths reordered;
    // Another order and one new column. Widths are matched by identifier: -9 gets 80 and 7 gets
    // 50, while 3 was never stored and keeps its 2.
    reordered.Columns = {{-9, 1}, {3, 2}, {7, 3}};
    LoadGridColumnWidths(4, 2, reordered);
    EXPECT_EQ(reordered.Columns, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-9, 80}, {3, 2}, {7, 50}}));

    FakeColumnWidths empty;
    SaveGridColumnWidths(4, 3, empty);
    // A grid without columns still writes the version byte. The number at the end of the value's
    // name is the grid's, so several grids of one form don't overwrite each other.
    EXPECT_EQ(Stored(form, "GridColWidths3")->Data, QByteArray(1, '\1'));

    struct Case {
        const char* name;
        sys::RegValue value;
        std::int32_t expectedWidth;
    };
    // Widths expected as 1 mean that the grid was left alone. The ten bytes hold the version, one
    // full pair (7 and hex 2a, which is 42) and a lone ff. The pair is used and the incomplete
    // rest dropped. An unknown version discards the whole block, as does a value that isn't
    // binary.
    const Case cases[] = {
        {"one byte", sys::RegBinary(QByteArray(1, '\1')), 1},
        {"ten bytes", sys::RegBinary(QByteArray::fromHex("01" "07000000" "2a000000" "ff")), 42},
        {"other version", sys::RegBinary(QByteArray::fromHex("02" "07000000" "2a000000")), 1},
        {"empty", sys::RegBinary(QByteArray()), 1},
        {"text", sys::RegString("01070000002a000000"), 1},
        {"integer", sys::RegInteger(1), 1},
    };
    for (const Case& c : cases) {
        sys::HKEY key = 0;
        ASSERT_TRUE(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, form.mid(1), sys::KEY_ALL_ACCESS, key));
        // The same value is overwritten in each round, so a case sees its own data and nothing
        // from the one before.
        sys::RegSetValueEx(key, "GridColWidths5", c.value);
        sys::RegCloseKey(key);
        FakeColumnWidths target;
        target.Columns = {{7, 1}};
        EXPECT_NO_THROW(LoadGridColumnWidths(4, 5, target)) << c.name;
        EXPECT_EQ(target.Columns[0].second, c.expectedWidth) << c.name;
    }
    FakeColumnWidths untouched;
    untouched.Columns = {{7, 1}};
    // Form 99 has nothing stored, and loading must then leave the widths as they are.
    LoadGridColumnWidths(99, 0, untouched);
    EXPECT_EQ(untouched.Columns[0].second, 1);
}

TEST_F(SettingsTest, ADataGridKeepsItsColumnWidthsThroughItsAdapter)
{
    auto columns = [](TVuskDrawGrid& grid) {
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < grid.Columns().Count(); ++i)
            list.emplace_back(grid.Columns().GetItem(i)->ColumnID, grid.Columns().GetItem(i)->Width());
        return list;
    };
    TVuskDrawGrid stored;
    for (auto [id, width, visible] : {std::tuple{7, 50, true}, std::tuple{12, 90, false}}) {
        TVuskColumn* column = stored.Columns().Add();
        column->ColumnID = id;
        column->SetWidth(width);
        column->SetVisible(visible); // a hidden column keeps its width too
    }
    SaveGridColumnWidths(4, 1, TDrawGridColumnWidths(stored));

    TVuskDrawGrid restored;
    // Neither the order nor the set of columns matches the stored grid: 12 and 7 trade places and
    // 3 is new. The stored 90 and 50 must follow their identifiers.
    for (int id : {12, 3, 7})
        restored.Columns().Add()->ColumnID = id;
    TDrawGridColumnWidths adapter(restored);
    LoadGridColumnWidths(4, 1, adapter);
    const int untouched = restored.Columns().GetItem(1)->Width();
    EXPECT_EQ(columns(restored), (std::vector<std::pair<int, int>>{{12, 90}, {3, untouched}, {7, 50}}));
    EXPECT_FALSE(adapter.SetColumnWidthByIdentifier(99, 10));
}

} // namespace

// Sessions keep their per-server settings through the program's host: what they write under one
// root reads back there and nowhere else, and a deleted or missing value reads as absent.
TEST_F(SettingsTest, SessionsReadAndWriteServerSettingsThroughTheHost)
{
    MakeCore();
    TMainSessionHost host;
    // Connection 7 of the current user. The same path is tried under the machine root below and
    // must not be found there.
    const QString key = GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\7\\Forms\\1";
    const int user = IVuskSessionHost::RootCurrentUser;
    const int machine = IVuskSessionHost::RootLocalMachine;

    host.WriteRegistryValue(user, key, "AutoDefUpdate", rtl::Variant(true));
    host.WriteRegistryValue(user, key, "Name", rtl::Variant(QStringLiteral("KAS 3")));
    host.WriteRegistryBinary(user, key, "ExpandedNodes", QByteArray("\x01\x02\x03", 3));

    rtl::Variant value;
    ASSERT_TRUE(host.ReadRegistryValue(user, key, "AutoDefUpdate", value));
    // A bool comes back as an integer, so it is compared as 1.
    EXPECT_EQ(value.ToInt32(), 1);
    ASSERT_TRUE(host.ReadRegistryValue(user, key, "Name", value));
    EXPECT_EQ(*value.TryGet<QString>(), "KAS 3");
    EXPECT_EQ(host.ReadRegistryBinary(user, key, "ExpandedNodes"), QByteArray("\x01\x02\x03", 3));
    EXPECT_FALSE(host.ReadRegistryValue(machine, key, "Name", value));

    host.DeleteRegistryValue(user, key, "Name");
    EXPECT_FALSE(host.ReadRegistryValue(user, key, "Name", value));
    // A missing binary value gives an empty array, with no exception and no separate flag.
    EXPECT_TRUE(host.ReadRegistryBinary(user, key, "Missing").isEmpty());
}

// What views ask of the sessions' host: whether desktops keep their place, by the current user's
// "RememDesktopLoc", and dates in the core's relative words.
TEST_F(SettingsTest, TheHostAnswersDesktopPlacesAndRelativeDatesForTheViews)
{
    MakeCore();
    TMainSessionHost host;
    // Both answers are tried, so a host that returned a fixed value would fail. The setting is
    // written for anna and then loaded into CurrentUserSettings, which makes her the current user.
    for (bool remember : {true, false}) {
        WriteUserSetting(QStringLiteral("anna"), QStringLiteral("RememDesktopLoc"), remember);
        LoadUserSettings(CurrentUserSettings, QStringLiteral("anna"));
        EXPECT_EQ(host.RememberDesktopLocation(), remember);
    }
    // Dates count in days, so floor gives today's midnight and half a day less is yesterday's
    // noon: 45000.7 becomes 45000 and then 44999.5.
    const double yesterdayNoon = std::floor(rtl::Now()) - 0.5;
    EXPECT_EQ(ClientRelativeDateTimeText(yesterdayNoon), FormatRelativeDateTime(yesterdayNoon));
    // Equality with the core's text could still hold if both printed a plain date. Being different
    // from DateTimeToStr shows that the relative wording is used.
    EXPECT_NE(ClientRelativeDateTimeText(yesterdayNoon), rtl::DateTimeToStr(yesterdayNoon));
    // CurrentUserSettings outlives the test, so anna is cleared out of it for the tests that
    // follow.
    CurrentUserSettings = TUserSettings();
}
