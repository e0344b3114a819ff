/*
 * Runs the new-server page against fake servers on this machine, first in a wizard host of its own
 * and then through the explorer's command. The first Next tries the connection and a login,
 * answered by a fake login band whose replies must be queued before the click. That click returns
 * when the try is over, so the shown step, the status text and the session can be checked right
 * after it. The explorer opens its wizard modally, so there the clicks are posted with a timer
 * before the command is given. Finish hands the choices to the session, and the explorer tests
 * follow them into the settings key and a live connection.
 */
#include "app/core/MessageDialogs.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskSessionHost.h"
#include "controls/VuskButton.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewServer.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardRegistration.h"
#include "tests/app/ServerFixtures.h"
#include "tests/client/FakeSessionHost.h"
#include "demo/plant/DemoInstallation.h"
#include "demo/plant/DemoStations.h"
#include "tests/protocol/LoginFixtures.h"
#include "tests/support/EventPump.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

namespace {

// Every text the status panel painted, in order.
class TStatusLog : public QObject {
public:
    // The label is watched, not owned. Painting is what gets logged, so a text replaced before the
    // label was painted does not appear.
    explicit TStatusLog(QLabel* status) : status(status) { status->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Compared with the last entry only: repeated paints of one text give one entry, but a
        // text that returns after another is logged again.
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != status->text()))
            texts << status->text();
        // False passes the event on, so the label still paints itself.
        return false;
    }

private:
    QLabel* status;
};

// The label's text fits inside it as painted: nothing is cut off at either end.
bool ShownWhole(const QLabel& label)
{
    const QRect area = label.contentsRect();
    // A label keeps word wrap apart from its alignment. Without the added flag a wrapped text
    // would be measured as one long line and reported as cut off.
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    // The measured rectangle is placed by the same alignment and may stick out of the area: a
    // centred line of 120 pixels in 100 runs over by 10 on both sides, and `contains` fails.
    return area.contains(QFontMetrics(label.font()).boundingRect(area, flags, label.text()));
}

class NewServerPage : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // Login questions of this host go to the fake band. Tests renew the band by assignment,
        // which keeps its address, so this pointer stays valid.
        host->Panel = &band;
        session = std::make_unique<TVuskClient>();
        // Answers a dialog with OK at once, where a real one would wait for a user, and keeps the
        // text of message boxes for the test to compare.
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                boxes << box->text();
            return static_cast<int>(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The runner holds `this`, so it is taken away first. The wizard goes before the session
        // its page is bound to.
        SetDialogRunner({});
        wizard.reset();
        session.reset();
        ServerFixture::TearDown();
    }
    // The host with the page bound to `session`, shown as the explorer shows it.
    TwizNewServer& Open(std::uint16_t port)
    {
        // A second call in one test replaces the earlier wizard together with its page, so a
        // reference from the call before must not be used any more.
        wizard = std::make_unique<TfrmWizard2005>(nullptr);
        page = new TwizNewServer(wizard.get());
        // The page has its session before the wizard takes it in as a step.
        SetFormClient(session.get(), &page->Messages());
        SendFormMessage(wizard.get(), wizard::AddPageMessage, reinterpret_cast<sys::WParam>(page), 0);
        page->ResultPauseMs = 0;
        page->DotIntervalMs = 50;
        page->txtHost->setText(QStringLiteral("127.0.0.1"));
        page->txtPort->setText(QString::number(port));
        wizard->show();
        return *page;
    }

    // Confirm queues a reply, Queue holds those not used yet, and Shows counts how often the band
    // was asked.
    FakeLoginPanel band;
    std::unique_ptr<TVuskClient> session;
    std::unique_ptr<TfrmWizard2005> wizard;
    // Belongs to the wizard and is set anew by `Open`; null until then.
    TwizNewServer* page = nullptr;
    QStringList boxes;
};

} // namespace

TEST_F(NewServerPage, TheDemoTakesTheTestsLoginAndTheStatusFollowsToTheCodes)
{
    fake::FakeServer server;
    fake::DemoInstallation plant{server};
    Open(server.Port());
    // Can be attached only after `Open`, which makes the label, and must be there before the click
    // to see the texts in between.
    TStatusLog log(page->panStatus);
    // A password other than the one the other tests use, with a text that can be searched for in
    // the bytes sent.
    plant.Plant().SetPassword(QStringLiteral("operator"), QStringLiteral("Geheim-7"));
    band.Confirm(QStringLiteral("operator"), QStringLiteral("Geheim-7"));
    wizard->cmdNext->click();
    ASSERT_EQ(page->WizardPages->ActiveSheet(), page->tabSharedKeys);
    const QString connected = CoreText(15210).replace("%s", "Demo installation");
    EXPECT_EQ(page->panStatus->text(), connected);
    // The text of the running test has to have been painted on the way; the final text alone would
    // not show that the user saw progress.
    EXPECT_TRUE(log.texts.contains(CoreText(15208))) << log.texts.join('|').toStdString();
    EXPECT_EQ(log.texts.back(), connected);
    // There is one status label for both steps: it moves to the step that is shown, and Back
    // brings it home again.
    EXPECT_EQ(page->panStatus->parentWidget(), page->tabSharedKeys);
    EXPECT_EQ(session->ServerInfo.ServerName, "Demo installation");
    // The band asked in the server's name; the password went out enciphered, and the test's
    // session was logged out again.
    ASSERT_EQ(band.Queue.size(), 0u) << "the band let go of the test";
    // Asserted, because the next line takes the first element.
    ASSERT_EQ(server.ReceivedWith('U', 51).size(), 1u);
    const QByteArray login = server.ReceivedWith('U', 51)[0].stream;
    EXPECT_EQ(DecipherNode(login, 14, fake::DemoInstallation::ServerBlob), "Geheim-7");
    // Searched both as plain bytes and as hex digits, so a password merely written out in hex
    // fails too.
    EXPECT_FALSE(login.contains("Geheim") || login.contains(QStringLiteral("Geheim").toUtf8().toHex()));
    // The logout may reach the server after the click has returned, so it is waited for, 10
    // seconds at most.
    EXPECT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 60).empty(); }, 10000));
    // The try leaves the session itself offline, although it has learned the server's name.
    EXPECT_EQ(session->Online.load(), false);
    EXPECT_TRUE(page->txtHost->isEnabled());
    EXPECT_EQ(wizard->BusyState(), 0);
    EXPECT_TRUE(wizard->cmdBack->isEnabled());

    wizard->cmdBack->click();
    EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabHost);
    EXPECT_EQ(page->panStatus->parentWidget(), page->tabHost);
}

TEST_F(NewServerPage, AnUnreachableOrSilentServerKeepsTheFirstStep)
{
    struct TCase {
        const char* name;
        bool listening;
    };
    for (const TCase& c : {TCase{"closed port", false}, TCase{"silent server", true}}) {
        fake::FakeServer server; // accepts and says nothing
        // The port is still asked for below, so this case aims at a port where nobody listens.
        if (!c.listening)
            server.StopListening();
        // A silent server never answers, so this limit is what ends the try; 300 ms keeps the case
        // short.
        Open(server.Port()).ConnectTestLimitMs = 300;
        wizard->cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabHost) << c.name;
        // Compares just as many characters as the expected text has; whatever the page puts after
        // it is left open.
        EXPECT_EQ(page->panStatus->text().left(CoreText(15209).size()), CoreText(15209)) << c.name;
        EXPECT_TRUE(page->txtPort->isEnabled()) << c.name;
        EXPECT_TRUE(session->ServerInfo.ServerName.isEmpty()) << c.name;
        // Differs from the address `Open` filled in, so it is a real change; setting the same text
        // again would not count as an edit.
        page->txtHost->setText(QStringLiteral("localhost"));
        EXPECT_TRUE(page->panStatus->text().isEmpty()) << "editing clears the status";
    }
}

// A server that answers but takes no login, or a link that goes during it, is no proved server:
// the page says which it was and stays on the first step; the session learns nothing.
TEST_F(NewServerPage, ARefusedOrBrokenLoginKeepsTheFirstStepAndSaysWhy)
{
    // `answered` tells whether the band gets a reply or is closed by the user; `textID` is the
    // status expected. A wrong password and a closed band share one text, a lost link has its own.
    struct TCase {
        const char* name;
        const char* password;
        bool dropAtLogin;
        bool answered;
        std::int32_t textID;
    };
    for (const TCase& c : {TCase{"wrong password", "wrong", false, true, 99740},
                           TCase{"nothing typed", "", false, false, 99740},
                           TCase{"link dropped at the login", "operator", true, true, 99742}}) {
        SCOPED_TRACE(c.name);
        fake::FakeServer server;
        fake::DemoInstallation plant{server};
        // Registered after the plant, so that the login frame meets this handler: the link goes at
        // the moment the password arrives.
        if (c.dropAtLogin)
            server.On('U', 51, [](fake::FakeServer& s, const fake::Frame&) { s.CloseLink(); });
        // A fresh band, so that neither an unused reply nor the closing result of the case before
        // carries over.
        band = FakeLoginPanel();
        if (c.answered)
            band.Confirm(QStringLiteral("operator"), QString::fromLatin1(c.password));
        else
            band.ResultValue = 2; // the user closed the band
        Open(server.Port());
        wizard->cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabHost);
        EXPECT_EQ(page->panStatus->text(), CoreText(c.textID));
        // At most one, not exactly one: a band closed by the user sends no login at all.
        EXPECT_LE(server.ReceivedWith('U', 51).size(), 1u) << "asked once, tried once";
        EXPECT_TRUE(session->ServerInfo.ServerName.isEmpty());
        EXPECT_TRUE(band.Queue.empty());
        EXPECT_TRUE(page->txtHost->isEnabled());
        EXPECT_EQ(wizard->BusyState(), 0);
    }
}

TEST_F(NewServerPage, CancelStopsTheTestAndSaysSo)
{
    fake::FakeServer server; // silent: the test would run to its limit
    Open(server.Port());
    TStatusLog log(page->panStatus);
    // Set before the click, which does not return until the try is over. The event loop running
    // inside that click fires the timer after 100 ms, while the page is still busy.
    QTimer::singleShot(100, wizard.get(), [&] {
        EXPECT_EQ(wizard->BusyState(), 1);
        EXPECT_FALSE(wizard->cmdNext->isEnabled());
        wizard->close(); // refused while busy
        wizard->cmdCancel->click();
    });
    wizard->cmdNext->click();
    // The wizard is still there: closing was refused, and Cancel during a try ends the try and not
    // the wizard.
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabHost);
    // Guards the index of the last but one text below.
    ASSERT_GE(log.texts.size(), 2);
    // Only the last two texts are fixed: one for the stopping, then one for the stopped try. Those
    // painted earlier may vary.
    EXPECT_EQ(log.texts[log.texts.size() - 2], CoreText(15225));
    EXPECT_EQ(log.texts.back(), CoreText(15226));
    EXPECT_EQ(wizard->BusyState(), 0);
}

TEST_F(NewServerPage, EmptyFieldsAndPortsBeyondSixteenBitsStartNoTest)
{
    fake::FakeServer server;
    // Two cases with an empty field, then three with a port outside 1 to 65535. Cut to sixteen
    // bits, 70000 would turn into 4464 and pass for a valid port, so the range has to be checked
    // on the whole number.
    const std::vector<std::pair<QString, QString>> cases{
        {"", "2685"}, {"127.0.0.1", ""}, {"127.0.0.1", "70000"}, {"127.0.0.1", "0"}, {"127.0.0.1", "-5"}};
    for (const auto& [host, port] : cases) {
        // Emptied for each case, since the comparison below wants exactly one message.
        boxes.clear();
        Open(server.Port());
        page->txtHost->setText(host);
        page->txtPort->setText(port);
        wizard->cmdNext->click();
        // An empty host or port gives text 15224; a filled-in port out of range, such as 70000,
        // gives 15227.
        EXPECT_EQ(boxes, QStringList{CoreText(host.isEmpty() || port.isEmpty() ? 15224 : 15227)})
            << host.toStdString() << ":" << port.toStdString();
        EXPECT_TRUE(page->panStatus->text().isEmpty());
    }
}

TEST_F(NewServerPage, TheChoicesReachTheSessionWithCodesOfFiveBytesKeptOutOfSight)
{
    fake::FakeServer server;
    Open(server.Port());
    for (QLineEdit* code : {page->txtKeyConnect, page->txtKeyWrite, page->txtKeyCanWrite}) {
        EXPECT_EQ(code->echoMode(), QLineEdit::Password);
        EXPECT_EQ(code->maxLength(), 5);
    }
    EXPECT_EQ(TwizNewServer::AccessCode(QStringLiteral("abcdefg")), "abcde");
    // The sign takes three bytes in UTF-8 but counts as one of the five here: it stays with 1234,
    // and 56 is cut off. The literal is in two parts because the digits would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(TwizNewServer::AccessCode(QString::fromUtf8("\xe2\x82\xac" "123456")), QString::fromUtf8("\xe2\x82\xac" "1234"));
    // A text that is no number gives the default port.
    EXPECT_EQ(TwizNewServer::PortOf(QStringLiteral("abc")), 2685);

    // Read-only switches off the two write codes with their labels, and unticking it gives them
    // back.
    page->chkReadOnly->setChecked(true);
    for (QWidget* control : std::initializer_list<QWidget*>{page->lab15213, page->txtKeyWrite, page->lab15214, page->txtKeyCanWrite})
        EXPECT_FALSE(control->isEnabled());
    page->chkReadOnly->setChecked(false);
    EXPECT_TRUE(page->txtKeyCanWrite->isEnabled());

    page->txtKeyConnect->setText(QStringLiteral("k1"));
    page->txtKeyWrite->setText(QStringLiteral("w2"));
    page->txtKeyCanWrite->setText(QStringLiteral("c3"));
    // Ticked after the codes were typed: the write codes still reach the session, as the checks on
    // `w2` and `c3` below show.
    page->chkReadOnly->setChecked(true);
    page->chkCurrentUser->setChecked(true);
    page->chkAutoConnect->setChecked(false);
    // Sent straight to the page, without walking through the steps, so no login is tried. With
    // auto-connect off the page answers `FinishDoneQuietly`, with it on `FinishDone`.
    EXPECT_EQ(SendFormMessage(page, wizard::CommandMessage, wizard::FinishCode, 0), wizard::FinishDoneQuietly);
    EXPECT_EQ(session->Hosts, QStringList{"127.0.0.1"});
    EXPECT_EQ(session->Port, server.Port());
    EXPECT_EQ(session->KeyConnect, "k1");
    EXPECT_EQ(session->KeyWrite, "w2");
    EXPECT_EQ(session->KeyCanWrite, "c3");
    EXPECT_TRUE(session->ConnectReadOnly);
    EXPECT_FALSE(session->AutoConnect);
    EXPECT_EQ(session->RegistryRoot, IVuskSessionHost::RootCurrentUser);

    // Enabled by hand, so that the check does not depend on whether the page allows this choice
    // here. The root then changes although the test never unticks the current user.
    page->chkLocalMachine->setEnabled(true);
    page->chkLocalMachine->setChecked(true);
    page->chkAutoConnect->setChecked(true);
    EXPECT_EQ(SendFormMessage(page, wizard::CommandMessage, wizard::FinishCode, 0), wizard::FinishDone);
    EXPECT_EQ(session->RegistryRoot, IVuskSessionHost::RootLocalMachine);
    EXPECT_TRUE(session->AutoConnect);
}

// The explorer's new-server command, tried as a new user would: only a finish with auto-connect
// connects, and either way the settings key holds what the wizard was given.
TEST_F(NewServerPage, TheExplorersNewConnectionIsStoredAndConnectsOnlyWhenAsked)
{
    fake::FakeServer server;
    fake::DemoInstallation plant{server};
    for (bool autoConnect : {false, true}) {
        // Runs once the modal wizard of `NewNodeClick` has its event loop going. Capturing by
        // reference holds, because that call returns only after the wizard has closed.
        QTimer::singleShot(0, [&] {
            auto* host = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            ASSERT_NE(host, nullptr);
            auto* newPage = host->findChild<TwizNewServer*>();
            newPage->ResultPauseMs = 0;
            // Decides the root the settings are stored under; the key is opened below in the same
            // one.
            newPage->chkCurrentUser->setChecked(true);
            newPage->txtHost->setText("127.0.0.1");
            newPage->txtPort->setText(QString::number(server.Port()));
            // This Next tries the login and leads to the codes; the one after the code is typed
            // leads to the last step.
            host->cmdNext->click();
            newPage->txtKeyConnect->setText("12345");
            host->cmdNext->click();
            newPage->chkAutoConnect->setChecked(autoConnect);
            SavePicture(host->grab().toImage(), autoConnect ? "wizard-new-server-finish" : "wizard-new-server-stored");
            host->cmdFinish->click();
        });
        // Written below the timer but done before it fires, so the reply is ready when the wizard
        // asks.
        band.Confirm(QStringLiteral("operator"), QStringLiteral("operator"));
        QAction newItem;
        newItem.setProperty("GroupIndex", 1);
        tree->NewNodeClick(&newItem);
        ASSERT_FALSE(TopServers().empty());
        TNodeServer* added = TopServers().back();
        EXPECT_EQ(added->Caption, "Demo installation");
        // The low sixteen bits of the node's ID name its settings key: ID 0x10001 would give key
        // 1.
        const QString number = QString::number(added->ID & 0xFFFF);
        auto key = OpenServerKey(sys::HKEY_CURRENT_USER, number);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->ReadString(""), "Demo installation");
        EXPECT_EQ(key->ReadString("Host"), "127.0.0.1");
        EXPECT_EQ(key->ReadInteger("Port"), server.Port());
        EXPECT_EQ(key->ReadString("KeyConnect"), "12345");
        EXPECT_EQ(key->ReadBool("AutoConnect"), autoConnect);
        EXPECT_FALSE(key->ReadBool("ConnectReadOnly"));
        key->CloseKey();
        EXPECT_EQ(added->Session()->Online.load(), autoConnect);
        if (autoConnect) {
            // The new session connects by itself after Finish, so its first frame is waited for.
            EXPECT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 50).empty(); }, 10000));
            // Taken offline before the next pass and before the fake server goes.
            added->Session()->SetOnline(false);
        }
    }
}

// The road of a new user on a Dutch station: a second connection to the server the station is
// already logged in to, through the explorer; the first try has a wrong password.
TEST_F(NewServerPage, AfterARefusalTheProvedLoginCarriesIntoTheNewNodeAndTheExistingOneStaysOnline)
{
    // Set before the wizard opens, so that the refusal text and the check that it fits are in this
    // language.
    VuskCore->SetLanguage(1);
    fake::DemoStations stations;
    TNodeServer* existing = AddServerNode(0x10001);
    existing->Session()->Hosts = QStringList{QStringLiteral("127.0.0.1")};
    existing->Session()->Port = stations.Port();
    band.Confirm(QStringLiteral("operator"), QStringLiteral("operator"));
    existing->Session()->SetOnline(true);
    // Asserted, because the test is about a second login next to a working one; without the first
    // it would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return existing->Session()->IsReady(); }, 15000)) << "the existing connection ready";
    // Starts the count of shows at zero again, so the login of the existing node is not counted
    // with the wizard's.
    band = FakeLoginPanel();

    // Filled inside the callback and checked after it, when the wizard they were read from has
    // closed.
    QString refusal;
    bool refusalWhole = false;
    int bandShowsInWizard = 0;
    QTimer::singleShot(0, [&] {
        auto* host = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        auto* newPage = host->findChild<TwizNewServer*>();
        ASSERT_NE(newPage, nullptr);
        newPage->ResultPauseMs = 0;
        newPage->chkCurrentUser->setChecked(true);
        newPage->txtHost->setText("127.0.0.1");
        newPage->txtPort->setText(QString::number(stations.Port()));
        // The wrong password is queued alone; the right one follows after the refusal, so each try
        // finds exactly one reply.
        band.Confirm(QStringLiteral("operator"), QStringLiteral("fout"));
        host->cmdNext->click();
        EXPECT_EQ(newPage->WizardPages->ActiveSheet(), newPage->tabHost);
        refusal = newPage->panStatus->text();
        refusalWhole = ShownWhole(*newPage->panStatus);
        SavePicture(host->grab().toImage(), "wizard-new-server-refused");
        band.Confirm(QStringLiteral("operator"), QStringLiteral("operator"));
        host->cmdNext->click();
        EXPECT_EQ(newPage->WizardPages->ActiveSheet(), newPage->tabSharedKeys);
        host->cmdNext->click();
        // Read before the band is replaced, which sets its count back.
        bandShowsInWizard = band.Shows;
        // From here on a band that asks is one the user must answer: nobody does.
        band = FakeLoginPanel();
        // With this result and no reply queued, a node that asked again would get no login, and
        // the count of shows would tell.
        band.ResultValue = 2;
        host->cmdFinish->click();
    });
    QAction newItem;
    newItem.setProperty("GroupIndex", 1);
    tree->NewNodeClick(&newItem);

    EXPECT_EQ(refusal, CoreText(99740));
    EXPECT_TRUE(refusalWhole) << "the refusal is cut off: " << refusal.toStdString();
    // One show for the refused try and one for the accepted try.
    EXPECT_EQ(bandShowsInWizard, 2) << "the wizard's test asked once per try";
    ASSERT_EQ(TopServers().size(), 2u);
    TNodeServer* added = TopServers().back();
    ASSERT_NE(added, existing);
    // Nobody answers the band by now, so the node can get ready only with the login already given
    // in the wizard.
    EXPECT_TRUE(PumpUntil([&] { return added->Session()->IsReady(); }, 15000))
        << "the new connection ready without asking; login state " << added->Session()->LoginState.load();
    EXPECT_EQ(band.Shows, 0) << "the new node asked again for the login the wizard proved";
    EXPECT_TRUE(band.Queue.empty());
    EXPECT_EQ(added->Session()->GetSessionUserName(), "operator");
    EXPECT_TRUE(existing->Session()->IsReady()) << "the existing connection went offline";
    EXPECT_TRUE(existing->Session()->Online.load());
    // One link for each of the two nodes; the links of the wizard's tries must be closed by now.
    EXPECT_EQ(stations.OpenLinks(), 2);
    // Both sessions go offline while the stations they are connected to still exist.
    added->Session()->SetOnline(false);
    existing->Session()->SetOnline(false);
}
