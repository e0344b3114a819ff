// The demo installation answers a user's own requests as a server does: the lock band's new
// pincode and the password changes, each refused at once when not proved and kept when proved.
#include "tests/app/OperatorRoadFixture.h"
#include "tests/support/ModalLoop.h"
#include "tests/support/TypedKeys.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <mutex>

namespace {

class LockBandSave : public OperatorRoad, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        OperatorRoad::SetUp();
        plant.SetLog([this](const QString& line) {
            std::lock_guard lock(logGuard);
            log << line;
        });
    }
    void TearDown() override
    {
        plant.SetLog({});
        OperatorRoad::TearDown();
    }
    bool Logged(const QString& line) { return Count(line) > 0; }
    std::size_t Count(const QString& line)
    {
        std::lock_guard lock(logGuard);
        return static_cast<std::size_t>(log.count(line));
    }
    QString Log()
    {
        std::lock_guard lock(logGuard);
        return log.join(QStringLiteral(" | "));
    }
    // The band in its pincode mode, reached as the user reaches it: the lock command, then the
    // band's button during the countdown.
    void OpenPincodeBand()
    {
        form->mnuLock->trigger();
        ASSERT_FALSE(form->panPrepLock->isHidden());
        form->btnPrepLockOk->click();
        ASSERT_FALSE(form->txtNewPincode->isHidden());
    }
    void Save(const QString& newPincode, const QString& proof)
    {
        form->txtNewPincode->clear();
        form->txtOldPincode->clear();
        Type(form->txtNewPincode, newPincode);
        Type(form->txtOldPincode, proof);
        form->btnPrepLockOk->click();
    }

    std::mutex logGuard;
    QStringList log;
};

// The operator's pincode in the fixture is "0427", his password "operator".
TEST_P(LockBandSave, ARefusedSaveIsToldAtOnceAndAProvedOneStoresThePincodeAndLocks)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    std::uint32_t operatorID = 0;
    for (const fake::DemoPlant::User& user : plant.Plant().Users())
        if (user.login == QLatin1String("operator"))
            operatorID = user.id;
    ASSERT_NE(operatorID, 0u);
    OpenPincodeBand();

    // A pincode of the wrong length is the station's to refuse; the server says whether the proof
    // holds.
    // A proof the server refuses is told as such, as on the account page.
    struct Refused {
        const char* newPincode;
        const char* proof;
        bool asked;
        int text;
    };
    for (const Refused& c : {Refused{"1357", "9999", true, 216}, Refused{"1357", "wrong password", true, 216},
                             Refused{"135", "0427", false, 2421}}) {
        SCOPED_TRACE(std::string(c.newPincode) + " proved by " + c.proof);
        const std::size_t sent = server.ReceivedWith('U', 56).size();
        const std::size_t refusals = Count(QStringLiteral("lock code refused: not proved"));
        Save(QString::fromLatin1(c.newPincode), QString::fromLatin1(c.proof));
        // The click returns with the server's answer: no request is left waiting for a timeout.
        EXPECT_EQ(server.ReceivedWith('U', 56).size(), sent + (c.asked ? 1 : 0));
        EXPECT_EQ(Count(QStringLiteral("lock code refused: not proved")), refusals + (c.asked ? 1 : 0)) << Log().toStdString();
        EXPECT_EQ(form->labPrepLockMsg->text(), VuskCore->GetText(c.text));
        EXPECT_FALSE(form->Locked());
        EXPECT_FALSE(form->panPrepLock->isHidden());
        EXPECT_FALSE(plant.Plant().Verify(operatorID, QStringLiteral("1357")));
    }

    Save(QStringLiteral("1357"), QString::fromLatin1(GetParam()));
    EXPECT_TRUE(form->Locked());
    EXPECT_TRUE(form->panPrepLock->isHidden());
    EXPECT_TRUE(Logged(QStringLiteral("lock code of user %1 saved with a new lock code").arg(operatorID))) << Log().toStdString();

    // The old pincode opens the station no more; the new one does.
    form->mnuLock->trigger();
    ASSERT_FALSE(form->panUnlock->isHidden());
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return !form->labByPassword->text().isEmpty(); }, 3000));
    EXPECT_TRUE(form->Locked());
    for (int digit : {1, 3, 5, 7})
        Press(form->shapeNo[digit]);
    EXPECT_TRUE(PumpUntil([&] { return !form->Locked(); }, 3000))
        << "the new pincode did not unlock: " << form->labByPassword->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ByPincodeAndByPassword, LockBandSave, ::testing::Values("0427", "operator"));

// A password change is the user's own (user 0), proved by the old password, or a reset without
// one by a user who manages the users and is not below the user.
struct PasswordChange {
    std::uint32_t userID;
    const char* oldPassword;
    const char* newPassword;
    const char* of; // whose password it is
    bool changed;
};

class DemoPasswordChange : public OperatorRoad,
                           public ::testing::WithParamInterface<std::pair<bool, std::vector<PasswordChange>>> {};

TEST_P(DemoPasswordChange, ChangesAPasswordOnlyWhenTheOldOneOrTheLevelOfWhoResetsItProvesIt)
{
    const auto& [asAdmin, changes] = GetParam();
    TVuskClient* session = LoggedInWindow(asAdmin ? TypeAdminAndLogIn : TypeOperatorAndLogIn);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    for (const PasswordChange& c : changes) {
        SCOPED_TRACE(std::string("user ") + std::to_string(c.userID) + ", old \"" + c.oldPassword + "\"");
        EXPECT_EQ(session->UsersClient->ChangePassword(c.userID, QString::fromLatin1(c.oldPassword),
                                                       QString::fromLatin1(c.newPassword)),
                  c.changed);
        EXPECT_EQ(plant.Plant().Check(QString::fromLatin1(c.of), QString::fromLatin1(c.newPassword)).has_value(),
                  c.changed);
    }
}

// The demo's users: operator 11 at level 20, admin 13 at level 40.
INSTANTIATE_TEST_SUITE_P(
    ByTheAdministratorAndByTheOperator, DemoPasswordChange,
    ::testing::Values(std::make_pair(true, std::vector<PasswordChange>{{0, "wrong", "admin-new-1", "admin", false},
                                                                       {0, "admin", "admin-new-1", "admin", true},
                                                                       {11, "", "operator-new", "operator", true}}),
                      std::make_pair(false, std::vector<PasswordChange>{{13, "", "admin-new-2", "admin", false},
                                                                        {0, "", "operator-new", "operator", false},
                                                                        {0, "operator", "operator-new", "operator", true}})));

using PasswordDialogRoad = OperatorRoad;

// The operator's own password change, from the user menu of the menu bar: what the dialog or the
// server refuses leaves it open with what was typed, and the next try in it may succeed.
TEST_F(PasswordDialogRoad, ARefusalKeepsTheDialogOpenAndAGoodChangeInItClosesIt)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    QMenu* userMenu = OpenBarEntry(form->mnuUser->title().remove(QLatin1Char('&')));
    ASSERT_NE(userMenu, nullptr) << BarEntries().join(QStringLiteral(", ")).toStdString();
    QAction* change = nullptr;
    for (QAction* item : userMenu->actions())
        if (item->text() == form->mnuUserChangePassword->text())
            change = item;
    ASSERT_NE(change, nullptr) << ItemTexts(userMenu).join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(change->isEnabled());
    userMenu->hide();

    struct Shown {
        bool open;
        QString oldPassword, newPassword, repeated;
        int kind;
        QString text;
        std::size_t asked;
    };
    std::vector<Shown> shown;
    QPointer<TfrmModal> dialog;
    const auto press = [&](const QString& oldPassword) {
        delete PopupStrip();
        form->txtOldPassword->clear();
        Type(form->txtOldPassword, oldPassword);
        dialog->cmdOK->click();
        TPopupMsgPanel* strip = PopupStrip();
        const bool told = strip && !strip->Messages().empty();
        shown.push_back({dialog->isVisible(), form->txtOldPassword->text(), form->txtNewPassword1->text(),
                         form->txtNewPassword2->text(), told ? strip->Messages().back()->Kind : 0,
                         told ? strip->Messages().back()->Text : QString(), server.ReceivedWith('U', 53).size()});
    };
    const int outerLevel = EventLoopLevel();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        dialog = dynamic_cast<TfrmModal*>(QApplication::activeModalWidget());
        if (!RunsItsModalLoop(dialog, outerLevel))
            return;
        driver.stop();
        Type(form->txtNewPassword1, QStringLiteral("geheim-123"));
        Type(form->txtNewPassword2, QStringLiteral("geheim-123"));
        press(QString());
        press(QStringLiteral("fout"));
        press(QStringLiteral("operator"));
        if (dialog && dialog->isVisible())
            dialog->cmdCancel->click();
    });
    driver.start(10);
    change->trigger();
    driver.stop();

    ASSERT_EQ(shown.size(), 3u) << "the dialog did not run its modal loop";
    const QString typed = QStringLiteral("geheim-123");
    EXPECT_TRUE(shown[0].open);
    EXPECT_EQ(shown[0].kind, 2);
    EXPECT_EQ(shown[0].text, VuskCore->GetText(217)) << "the empty current password is asked for first";
    EXPECT_EQ(shown[0].asked, 0u);
    EXPECT_TRUE(shown[1].open);
    EXPECT_EQ(shown[1].kind, 3);
    EXPECT_EQ(shown[1].text, VuskCore->GetText(218));
    EXPECT_EQ(shown[1].asked, 1u);
    for (const Shown& s : {shown[0], shown[1]}) {
        EXPECT_EQ(s.newPassword, typed);
        EXPECT_EQ(s.repeated, typed);
    }
    EXPECT_EQ(shown[1].oldPassword, QStringLiteral("fout"));
    EXPECT_FALSE(shown[2].open) << shown[2].text.toStdString();
    EXPECT_EQ(shown[2].text, QString());
    EXPECT_EQ(shown[2].asked, 2u);
    EXPECT_TRUE(form->txtOldPassword->text().isEmpty() && form->txtNewPassword1->text().isEmpty() &&
                form->txtNewPassword2->text().isEmpty());
    EXPECT_TRUE(plant.Plant().Check(QStringLiteral("operator"), typed).has_value());
    EXPECT_FALSE(plant.Plant().Check(QStringLiteral("operator"), QStringLiteral("operator")).has_value());
}

class DemoUserDisabling : public OperatorRoad {};

// Disabling a user is for one who manages the users and is not below him; a disabled user logs in
// no more, until he is enabled again.
TEST_F(DemoUserDisabling, IsForOneWhoMayManageTheUserAndKeepsHimFromLoggingIn)
{
    TVuskClient* session = LoggedInWindow(TypeAdminAndLogIn);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    const QString service = QStringLiteral("service");
    ASSERT_TRUE(session->UsersClient->SetUserDisabled(12, 1));
    EXPECT_FALSE(plant.Plant().Check(service, service).has_value());
    ASSERT_TRUE(session->UsersClient->SetUserDisabled(12, 0));
    EXPECT_TRUE(plant.Plant().Check(service, service).has_value());
    EXPECT_FALSE(session->UsersClient->SetUserDisabled(99, 1)) << "no such user";
}

TEST_F(DemoUserDisabling, IsRefusedToTheOperatorForTheAdministrator)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    EXPECT_FALSE(session->UsersClient->SetUserDisabled(13, 1));
    EXPECT_TRUE(plant.Plant().Check(QStringLiteral("admin"), QStringLiteral("admin")).has_value());
}

} // namespace
