// The users client that the running program gives every session: settings per operator, the
// station's unlock, and the main window's user display.
#include "AppFixtures.h"

#include "app/core/ScadaClientUsersEx.h"
#include "app/mainwindow/ViewerServices.h"
#include "client/VuskClient.h"
#include "platform/sys/MainForm.h"

namespace {

std::unique_ptr<TScadaUserInfo> Entry(std::uint32_t id, const char* name, const char* fullName)
{
    auto record = std::make_unique<TScadaUserInfo>();
    record->UserID = id;
    record->UserName = QString::fromLatin1(name);
    record->FullName = QString::fromLatin1(fullName);
    return record;
}

// A session made while the program's services are installed, a main form that records the user
// notices it is sent, and the nameless operator in charge with his language.
class UsersClientTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        ASSERT_TRUE(AddUserSettings(QString(), QStringLiteral("-")));
        LoadUserSettings(CurrentUserSettings, QString());
        ASSERT_TRUE(VuskCore->SetLanguage(CurrentUserSettings.LanguageID));
        sys::SetMainFormTarget(&mainForm);
        session = std::make_unique<TVuskClient>();
        session->ServerInfo.LoginRequired = true;
    }
    void TearDown() override
    {
        session.reset();
        sys::SetMainFormTarget(nullptr);
        CurrentUserSettings = TUserSettings();
        CoreFixture::TearDown();
    }
    // A login whose answer names the user, the password typed here or remembered.
    void LogIn(std::unique_ptr<TScadaUserInfo> record, bool typedHere)
    {
        session->LoginPasswordTyped = typedHere;
        session->UsersClient->AddSession(std::move(record));
    }

    TViewerServices services;
    std::vector<sys::WParam> notices;
    sys::MessageTarget mainForm{[this](unsigned message, sys::WParam wParam, sys::LParam) {
        if (message == sys::WM_APP + 402)
            notices.push_back(wParam);
        return sys::LResult(0);
    }};
    std::unique_ptr<TVuskClient> session;
};

TEST_F(UsersClientTest, TheProgramsSessionsGetTheUsersClientThatWorksTheHooks)
{
    EXPECT_NE(dynamic_cast<TScadaClientUsersEx*>(session->UsersClient.get()), nullptr);
}

TEST_F(UsersClientTest, AnotherOperatorGetsHisOwnSettingsAndLanguageWithoutAnUnlock)
{
    WriteUserSetting(QStringLiteral("bob"), QStringLiteral("LanguageID"), 2);
    const QString dutch = VuskCore->GetText(11);
    LogIn(Entry(7, "bob", "Bob Operator"), true);
    ASSERT_NE(FindUserSettings(QStringLiteral("bob")), nullptr);
    EXPECT_EQ(FindUserSettings(QStringLiteral("bob"))->FullName, "Bob Operator");
    EXPECT_EQ(CurrentUserSettings.UserName, "bob");
    EXPECT_EQ(CurrentUserSettings.LanguageID, 2);
    EXPECT_NE(VuskCore->GetText(11), dutch);
    EXPECT_TRUE(notices.empty()); // no unlock for a user who is not in charge
}

TEST_F(UsersClientTest, OnlyAPasswordTypedHereUnlocksForTheOperatorInCharge)
{
    LogIn(Entry(7, "bob", "Bob"), true);
    CurrentUserSettings.TreeWidth = 260;
    struct Case {
        const char* name;
        bool typedHere;
        std::vector<sys::WParam> notices;
    };
    const Case cases[] = {
        {"the automatic login with a remembered password", false, {}},
        {"a login typed at the station", true, {57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        LogIn(Entry(7, "bob", "Bob"), c.typedHere);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(CurrentUserSettings.UserName, "bob");
        EXPECT_EQ(CurrentUserSettings.TreeWidth, 260); // his settings are kept as they are
        EXPECT_FALSE(session->LoginPasswordTyped);     // a typed login speaks once
    }
}

TEST_F(UsersClientTest, ASecondEntryOfAKnownUserLeavesHisRecordAndSessionChangesReachTheWindow)
{
    ASSERT_TRUE(AddUserSettings(QStringLiteral("anna"), QStringLiteral("Anna")));
    TUserSettings* record = FindUserSettings(QStringLiteral("anna"));
    record->TreeWidth = 300;
    LogIn(Entry(9, "anna", "Anna Renamed"), false);
    EXPECT_EQ(FindUserSettings(QStringLiteral("anna")), record);
    EXPECT_EQ(record->FullName, "Anna");
    EXPECT_EQ(CurrentUserSettings.TreeWidth, 300);

    notices.clear();
    session->UsersClient->UpdateLoggedInSession(1, 2, 9, QStringLiteral("anna"), true);
    EXPECT_FALSE(notices.empty());
    EXPECT_TRUE(std::all_of(notices.begin(), notices.end(), [](sys::WParam code) { return code == 55; }));
}

} // namespace
