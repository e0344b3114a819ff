#include "app/core/EventChannels.h"
#include "app/core/LoginPanel.h"
#include "app/core/UserSettings.h"
#include "controls/VuskEdit.h"
#include "protocol/ResultCodes.h"
#include "tests/app/PanelFixtures.h"
#include "demo/server/FakeNames.h"
#include "tests/protocol/LoginFixtures.h"

#include <QCheckBox>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <deque>

namespace {

const QByteArray Blob("panel-blob");

QByteArray Accepted(std::uint32_t userID)
{
    QByteArray p = Message('U', 8, QByteArray(11, 0));
    p[7] = 40;
    p[8] = 40;
    p.replace(9, 4, U32(userID));
    return p;
}

QByteArray Refused(std::uint32_t code)
{
    QByteArray p = Message('U', 9, QByteArray(9, 0));
    p.replace(3, 4, U32(code));
    return p;
}

QByteArray Names(const QString& user, const QString& full)
{
    TKPTObject tree;
    tree.AddString(12, user);
    tree.AddString(10, full);
    return tree.SaveToBytes();
}

// A session as the program's will be: its credential question goes to the login panel, and its
// settled login takes it out of the panel's queue.
class TPanelSession : public TScadaTCPConnection, public ILoginSession {
public:
    TPanelSession(const FakeServer& server, QString host) : host(std::move(host))
    {
        Port = server.Port();
        Hosts << QStringLiteral("127.0.0.1");
        ShutdownWaitMs = 1000;
        ConnectTimeoutMs = 2000;
        ServerInfo.ServerNodeID = 7;
        Users = std::make_unique<TScadaClientUsers>(this);
    }
    ~TPanelSession() override
    {
        StopWorker();
        Users.reset();
    }

    TScadaConnection& Connection() override { return *this; }
    QString ServerHost() override { return host; }
    bool HasSessionUsers() override { return !Users->Sessions.empty(); }
    QString LoginRefusalText(std::int32_t code) override
    {
        if (code == EC_ACCESSDENIED || code == EC_ACCOUNTISLOCKED)
            return CoreText(code == EC_ACCESSDENIED ? 155 : 156);
        return QStringLiteral("refused (%1)").arg(code);
    }

    bool GetLoginCredentials(QString& user, QString& fullName, bool, QString& password) override
    {
        if (!::RequestLogin(*this, user, fullName))
            return false;
        user = LoginPanel()->GetUserName();
        password = LoginPanel()->GetPassword();
        return true;
    }
    void ShowLoginState() override { ::ShowLoginState(*this); }
    bool HandleUserInfo(std::unique_ptr<TScadaUserInfo> info) override
    {
        Users->AddSession(std::move(info));
        return true;
    }

    std::unique_ptr<TScadaClientUsers> Users;

private:
    QString host;
};

// A server that greets, accepts the hello and answers logins from a script (accepted when empty).
struct TScriptedServer {
    std::mutex guard;
    std::deque<std::uint32_t> refusals;
    FakeServer server; // after what its thread reads, so it stops before they go

    TScriptedServer()
    {
        server.OnConnect([](FakeServer& s) { s.SendWithStream(Message('?', 2), GreetingTree(146, 10, true, Blob)); });
        server.On('U', 50, [](FakeServer& s, const Frame& f) {
            s.Answer(f, HelloAnswerWithSession(0, 5, QByteArray(32, 'k')));
        });
        server.On('U', 51, [this](FakeServer& s, const Frame& f) {
            std::lock_guard lock(guard);
            if (refusals.empty()) {
                s.AnswerWithStream(f, Accepted(12), Names("op", "Operator One"));
            } else {
                s.Answer(f, Refused(refusals.front()));
                refusals.pop_front();
            }
        });
    }
    std::vector<QString> LoginUsers() const
    {
        std::vector<QString> users;
        for (const Frame& f : server.ReceivedWith('U', 51)) {
            TKPTObject tree;
            tree.LoadFromBytes(f.stream);
            QString user;
            tree.GetChildString(10, user);
            users.push_back(user);
        }
        return users;
    }
};

// Runs the steps of a user at the panel, one each time its condition holds. A waiting session
// runs a nested event loop, so the steps run from a timer, inside that loop.
class TUserScript {
public:
    struct TStep {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit TUserScript(std::vector<TStep> steps) : steps(std::move(steps))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (next < this->steps.size() && this->steps[next].ready()) {
                auto act = this->steps[next++].act;
                act();
            }
        });
        timer.start(10);
    }
    bool Done() const { return next == steps.size(); }

private:
    std::vector<TStep> steps;
    std::size_t next = 0;
    QTimer timer;
};

class LoginPanelTest : public PanelFixture {
protected:
    ScratchRegistry registry;
    void SetUp() override
    {
        PanelFixture::SetUp();
        loginPanels.Expect();
        mainWindow->form.show();
    }
    void TearDown() override
    {
        for (auto* session : {&a, &b})
            if (*session)
                (*session)->SetOnline(false);
        a.reset();
        b.reset();
        FreeLoginPanel();
        PanelFixture::TearDown();
    }
    static bool Online(TPanelSession& s) { return s.LoginState.load() == TScadaConnection::StateOnline; }
    static TLoginPanel& Panel() { return *LoginPanel(); }
    static bool ShownWith(std::size_t queued)
    {
        return LoginPanel() && LoginPanel()->HostForm() && LoginPanel()->HostForm()->isVisible() &&
               LoginPanel()->Queue().size() == queued && LoginPanel()->LoginState == TLoginPanel::StateWaiting &&
               LoginPanel()->Controls().LoginButton->isVisible();
    }
    static void Enter(const QString& user, const QString& password)
    {
        Panel().Controls().UserEdit->setText(user);
        Panel().Controls().PasswordEdit->setText(password);
    }

    TScriptedServer first;
    TScriptedServer second;
    std::unique_ptr<TPanelSession> a = std::make_unique<TPanelSession>(first.server, "plant-a");
    std::unique_ptr<TPanelSession> b = std::make_unique<TPanelSession>(second.server, "plant-b");
};

} // namespace

TEST_F(LoginPanelTest, OneLoginAnswersEveryWaitingServer)
{
    bool mainDisabled = false;
    QString servers;
    TUserScript user({{[] { return ShownWith(2); },
                       [&] {
                           mainDisabled = !mainWindow->form.isEnabled();
                           servers = Panel().Controls().ServerList->text();
                           Enter("op", "secret");
                           SavePicture(Panel().HostForm()->grab().toImage(), "login-two-servers");
                           Panel().Controls().LoginButton->click();
                       }}});
    a->SetOnline(true);
    b->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return Online(*a) && Online(*b); }, 8000));
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(mainDisabled);
    // In the order the two servers asked.
    EXPECT_TRUE(servers == "Servers: plant-a, plant-b" || servers == "Servers: plant-b, plant-a") << servers.toStdString();
    EXPECT_EQ(first.LoginUsers(), std::vector<QString>{"op"});
    EXPECT_EQ(second.LoginUsers(), std::vector<QString>{"op"});
    EXPECT_FALSE(first.server.ReceivedWith('U', 51).at(0).stream.contains("secret")); // never in the clear
    EXPECT_TRUE(Panel().Queue().empty());
    ASSERT_TRUE(PumpUntil([&] { return mainWindow->Count(TLoginPanel::HideMessage) == 1; }));
    EXPECT_FALSE(Panel().HostForm()->isVisible());
    Panel().Hide(); // as the main window does on that message
    EXPECT_TRUE(mainWindow->form.isEnabled());
    EXPECT_FALSE(Panel().Showing);
    EXPECT_EQ(Panel().HostForm(), nullptr);
}

TEST_F(LoginPanelTest, ARejectedLoginAsksAgainWithTheReasonAndTheFieldsEditable)
{
    {
        std::lock_guard lock(first.guard);
        first.refusals = {EC_ACCESSDENIED, EC_ACCOUNTISLOCKED, EC_BADPARAMETER, EC_OK};
    }
    std::vector<QString> statuses;
    std::vector<std::size_t> queued;
    const auto again = [&] {
        statuses.push_back(Panel().Controls().Status->text());
        queued.push_back(Panel().Queue().size());
        Panel().Controls().LoginButton->click();
    };
    TUserScript user({{[] { return ShownWith(1); },
                       [] {
                           Enter("op", "wrong");
                           Panel().Controls().RememberBox->setChecked(true);
                           Panel().LoginClick();
                       }},
                      {[] { return ShownWith(1) && !Panel().Controls().Status->text().isEmpty(); }, again},
                      {[&] { return ShownWith(1) && Panel().Controls().Status->text() != statuses.back(); }, again},
                      {[&] { return ShownWith(1) && Panel().Controls().Status->text() != statuses.back(); }, again},
                      {[&] { return ShownWith(1) && Panel().Controls().Status->text() != statuses.back(); }, again}});
    a->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return Online(*a); }, 8000));
    // Any other code is told in the session's words for it; a code of 0 is a failure all the same.
    EXPECT_EQ(statuses, (std::vector<QString>{"Userid or password is wrong.", "Userid is locked. Please contact your manager.",
                                              "refused (107)", "refused (608)"}));
    EXPECT_EQ(queued, (std::vector<std::size_t>{1, 1, 1, 1}));
    EXPECT_TRUE(Panel().GetRememberMe()); // kept over the retries
    EXPECT_EQ(first.LoginUsers().size(), 5u);
}

TEST_F(LoginPanelTest, AnEmptyFieldIsRefusedAndCancelTakesTheServersOffline)
{
    QString status;
    std::int16_t stateAfterEmpty = -1;
    TUserScript user({{[] { return ShownWith(2); },
                       [&] {
                           Enter("op", "");
                           Panel().LoginClick();
                           status = Panel().Controls().Status->text();
                           stateAfterEmpty = Panel().LoginState;
                           Panel().Controls().PasswordEdit->setText("typed");
                           QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                           QCoreApplication::sendEvent(Panel().HostForm(), &escape);
                       }}});
    a->SetOnline(true);
    b->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return user.Done() && mainWindow->Count(TLoginPanel::HideMessage) == 1; }, 8000));
    EXPECT_EQ(status, "Username or password missing!");
    EXPECT_EQ(stateAfterEmpty, TLoginPanel::StateWaiting);
    EXPECT_EQ(Panel().LoginState, TLoginPanel::StateCancelled);
    EXPECT_TRUE(Panel().Queue().empty());
    EXPECT_TRUE(Panel().GetPassword().isEmpty());
    EXPECT_TRUE(first.server.ReceivedWith('U', 51).empty());
    ASSERT_TRUE(PumpUntil([&] { return mainWindow->Count(TScadaConnection::ConnectionMessage) == 2; }));
    for (const auto& m : mainWindow->received) {
        if (m.Message == TScadaConnection::ConnectionMessage) {
            EXPECT_EQ(m.LParam, EC_ACCESSDENIED);
        }
    }
    EXPECT_FALSE(a->Online.load());
    EXPECT_FALSE(b->Online.load());
    Panel().Hide();
    EXPECT_TRUE(mainWindow->form.isEnabled());
}

TEST_F(LoginPanelTest, AProposedUserShowsByFullNameOnlyWhenBothNamesAreReal)
{
    const struct {
        const char* user;
        const char* full;
        bool byFullName;
    } cases[] = {{"op", "Operator & Co", true}, {" ", "Operator", false}, {"op", "-", false}, {"", "Operator", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        TLoginPanel panel;
        ASSERT_EQ(panel.AddNeedsLogin(a.get(), "plant-a", c.user, c.full), 1);
        panel.Show();
        EXPECT_EQ(panel.Controls().FullName->isVisible(), c.byFullName);
        EXPECT_EQ(panel.Controls().UserEdit->isVisible(), !c.byFullName);
        if (c.byFullName) {
            EXPECT_EQ(panel.Controls().FullName->text(), "Operator & Co");
            EXPECT_EQ(panel.GetUserName(), "op");
            panel.FullNameClick();
            EXPECT_TRUE(panel.Controls().UserEdit->isVisible());
        }
        EXPECT_EQ(panel.Controls().ServerList->text(), "Server: plant-a");
        // The "remember me" box shows its whole mark, level with its caption.
        const QCheckBox* remember = panel.Controls().RememberBox;
        EXPECT_GE(remember->width(), remember->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, remember));
        EXPECT_NEAR(remember->geometry().center().y(), panel.Controls().RememberCaption->geometry().center().y(), 1);
        panel.Hide();
    }
}

TEST_F(LoginPanelTest, ChoosingALanguageStoresItAndTellsTheProgram)
{
    static int notified = 0;
    SubscribeEvent(1, [](void*, std::uint32_t source, std::uint8_t, std::uint8_t code, std::intptr_t) {
        notified += source == 0 && code == 1;
    }, static_cast<void*>(&notified), "test");
    TLoginPanel panel;
    panel.AddNeedsLogin(a.get(), "plant-a", "", "");
    panel.Show();
    EXPECT_EQ(panel.Controls().LoginButton->text(), "Login");
    ASSERT_NE(panel.Controls().LanguageMenu, nullptr);
    EXPECT_GE(panel.Controls().LanguageMenu->actions().size(), 2);
    for (std::int32_t language : {1, 1}) { // choosing the current one again does it all again
        panel.LanguageItemClick(language);
        rtl::Variant stored;
        ASSERT_TRUE(ReadUserSetting(CurrentUserSettings.UserName, "LanguageID", stored));
        EXPECT_EQ(stored.ToInt32(), 1);
    }
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(CurrentUserSettings.LanguageID, 1);
    EXPECT_EQ(panel.Controls().UserCaption->text(), "Gebruikersnaam:");
    EXPECT_EQ(panel.Controls().PasswordCaption->text(), "Wachtwoord:");
    panel.Hide();
    notified = 0;
}
