/*
 * Drives the server panel through its widgets and handlers and checks what reaches the session,
 * the fake registry and the captions. A test sets up the session and the host first and then calls
 * Open, which fits the pages and controls to them; a case with other settings makes a new panel
 * and gives it the host again before opening. The connection tests add a test clock moved by a
 * timer, so that a wait of seconds passes quickly. The last test makes the panel through the view
 * registry instead of the fixture.
 */
#include "tests/sessionui/PanelFixtures.h"

#include "app/core/ViewRegistry.h"
#include "sessionui/PanelWidgets.h"
#include "foundation/GlobalDataList.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/TestClock.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using Panel = PanelFixture;

TEST_F(Panel, EachPageModeShowsThePagesOfItsTable)
{
    struct Case {
        // Pages are named by pointers to members because each case makes its own panel; a plain
        // widget pointer would point into the panel before it.
        std::int32_t mode;
        std::vector<QWidget* TPanelCanServer::*> shown;
        QWidget* TPanelCanServer::*active;
    };
    // Mode 0 shows the identification page only for a ready session, so this must come before the
    // panels are opened.
    MakeReady();
    const Case cases[] = {
        {0, {&TPanelCanServer::tabHost, &TPanelCanServer::tabSharedKeys, &TPanelCanServer::tabId,
             &TPanelCanServer::tabDateTime, &TPanelCanServer::tabPITRestore}, nullptr},
        {1, {&TPanelCanServer::tabExport}, &TPanelCanServer::tabExport},
        {2, {&TPanelCanServer::tabExport}, &TPanelCanServer::tabExport},
        {3, {&TPanelCanServer::tabRebuild}, &TPanelCanServer::tabRebuild},
        {4, {&TPanelCanServer::tabRebuild}, &TPanelCanServer::tabRebuild},
        {5, {}, nullptr},
    };
    // The restore page of mode 0 needs this level; at 49 it stays hidden.
    panelHost.Level = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        panel = std::make_unique<TPanelCanServer>();
        panel->Host = &panelHost;
        QTabWidget* pages = Open(c.mode);
        ASSERT_EQ(pages, panel->PropPages);
        EXPECT_EQ(panel->PanelMode, c.mode);
        int shown = 0;
        // Each visible page adds one. The count together with the check of every listed page shows
        // that no unlisted page is visible.
        for (int i = 0; i < pages->count(); ++i)
            shown += pages->isTabVisible(i);
        EXPECT_EQ(shown, static_cast<int>(c.shown.size()));
        for (QWidget* TPanelCanServer::*page : c.shown)
            EXPECT_TRUE(TabShown(panel.get()->*page));
        // Modes 0 and 5 name no active page, so nothing is asked of the current one there.
        if (c.active)
            EXPECT_EQ(pages->currentWidget(), panel.get()->*c.active);
    }
    // The host reads the captions as text ids.
    const QStringList captions{"15202", "15215", "1625", "1626", "1614", "1628", "1642"};
    // This is still the panel of mode 5, the last case: the captions are set even on pages that
    // are hidden.
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(panel->PropPages->tabText(i), captions[i]);
    // Modes 1 and 2 choose their action.
    panel = std::make_unique<TPanelCanServer>();
    panel->Host = &panelHost;
    Open(2);
    EXPECT_TRUE(panel->chkImport->isChecked());
    EXPECT_EQ(panel->lab1613->text(), Text(1615));
}

TEST_F(Panel, TheClockPageFollowsTheServerVersion)
{
    struct Case {
        std::uint16_t version, build;
        bool shown;
    };
    // In decimal these are 136.0, 138.0, 141.25 and 141.26. The page is shown for the oldest,
    // hidden for the two between and back from 141.26, so a single lower limit would not do.
    for (const Case c : {Case{0x88, 0, true}, Case{0x8A, 0, false}, Case{0x8D, 0x19, false}, Case{0x8D, 0x1A, true}}) {
        SCOPED_TRACE(c.version * 65536 + c.build);
        session->ServerInfo.ProtocolVersion = c.version;
        session->ServerInfo.ProtocolMinor = c.build;
        panel = std::make_unique<TPanelCanServer>();
        panel->Host = &panelHost;
        Open(0);
        EXPECT_EQ(TabShown(panel->tabDateTime), c.shown);
    }
}

TEST_F(Panel, LevelsGateNameLogoAndRestore)
{
    struct Case {
        std::int32_t sessionLevel, mainLevel;
        bool nameAndLogo, restorePage;
    };
    MakeReady();
    // The server name also depends on the protocol version. At 200 that condition is met, which
    // leaves the levels to decide in the loop.
    session->ServerInfo.ProtocolVersion = 200;
    // The two cases lie on either side of the limits: 20 and 50 are just enough, 19 and 49 are one
    // too low.
    for (const Case c : {Case{20, 50, true, true}, Case{19, 49, false, false}}) {
        SCOPED_TRACE(c.sessionLevel);
        SetLevel(c.sessionLevel);
        panelHost.Level = c.mainLevel;
        panel = std::make_unique<TPanelCanServer>();
        panel->Host = &panelHost;
        Open(0);
        EXPECT_EQ(panel->txtServerName->isEnabled(), c.nameAndLogo);
        EXPECT_EQ(panel->cmdSetServerName->isEnabled(), c.nameAndLogo);
        EXPECT_EQ(panel->cmdOpenLogo->isEnabled(), c.nameAndLogo);
        EXPECT_EQ(TabShown(panel->tabPITRestore), c.restorePage);
    }
    // Below protocol 200 the name cannot be edited at any level.
    SetLevel(50);
    session->ServerInfo.ProtocolVersion = 146;
    panel = std::make_unique<TPanelCanServer>();
    panel->Host = &panelHost;
    Open(0);
    EXPECT_FALSE(panel->txtServerName->isEnabled());
    // The logo button has no such protocol limit, so it stays enabled at 146 while the name edit
    // does not.
    EXPECT_TRUE(panel->cmdOpenLogo->isEnabled());
    // Without a ready session there is no identification page.
    session->LinkUp = false;
    panel = std::make_unique<TPanelCanServer>();
    panel->Host = &panelHost;
    Open(0);
    EXPECT_FALSE(TabShown(panel->tabId));
}

TEST_F(Panel, MachineSettingsWithoutAdministratorKeepTheConnectionAndWriteOnlyAutoConnect)
{
    session->RegistryRoot = IVuskSessionHost::RootLocalMachine;
    session->AutoConnect = false;
    panelHost.Admin = false;
    Open(0);
    // The controls are of different classes, so the list needs its element type spelled out; it
    // could not be deduced from the pointers.
    for (QWidget* control : std::initializer_list<QWidget*>{panel->cboHosts, panel->txtPort, panel->txtKeyConnect,
                                                            panel->txtKeyWrite, panel->txtKeyWriteCan,
                                                            panel->chkReadOnly, panel->chkAutoDefUpdate})
        EXPECT_FALSE(control->isEnabled());
    // setText also works on a disabled edit. This plants a port that applying must leave alone;
    // the session's port is compared with the server's below.
    panel->txtPort->setText("9999");
    panel->chkAutoConnect->setChecked(true);
    panel->Messages().SendMessage(TPanelCanServer::PanelCommandMessage, TPanelCanServer::ApplyCommand, 0);
    // One entry in all, and under the current user although the session's root is the local
    // machine: none of the locked settings was written.
    ASSERT_EQ(host.Registry.size(), 1u);
    EXPECT_EQ(host.Registry.begin()->first,
              FakeSessionHost::RegistryName(IVuskSessionHost::RootCurrentUser,
                                            session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0),
                                            "AutoConnect"));
    EXPECT_EQ(session->Port, server.Port());
    EXPECT_TRUE(session->AutoConnect);

    // An administrator may change them.
    panelHost.Admin = true;
    panel = std::make_unique<TPanelCanServer>();
    panel->Host = &panelHost;
    Open(0);
    EXPECT_TRUE(panel->txtPort->isEnabled());
}

TEST_F(Panel, ApplyWritesTheSettingsAndGivesTheSessionTheSamePort)
{
    // Two hosts, to show that they are stored as one comma-separated value and that the session
    // still has them as a list afterwards.
    session->Hosts = QStringList{"alpha", "beta"};
    Open(0);
    panel->txtKeyConnect->setText("ABCDEFG"); // the edit takes five
    panel->txtKeyWrite->setText("W1");
    // The escape takes exactly four hex digits, so this is three characters: C, an accented e and
    // the digit 1.
    panel->txtKeyWriteCan->setText("C\u00E91");
    panel->chkReadOnly->setChecked(true);
    panel->chkAutoConnect->setChecked(false);
    panel->chkAutoDefUpdate->setCheckState(Qt::Checked);
    struct Case {
        QString port;
        int expected;
    };
    // Text that is no number, zero and a value above 65535 all fall back to 2685; a usable port
    // such as 2700 is kept. The registry and the session must agree in each case.
    for (const Case& c : {Case{"abc", 2685}, Case{"0", 2685}, Case{"70000", 2685}, Case{"2700", 2700}}) {
        SCOPED_TRACE(c.port.toStdString());
        panel->txtPort->setText(c.port);
        panel->ApplySettings();
        const QString key = session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0);
        // The lookup adds an empty entry when the name is missing, so a setting that was not
        // written shows as a failed comparison. It can also enlarge the registry, which is why the
        // size compared further down is taken after these lookups.
        const auto value = [&](const char* name) { return host.Registry[FakeSessionHost::RegistryName(1, key, name)]; };
        EXPECT_EQ(value("Port"), rtl::Variant(c.expected));
        EXPECT_EQ(session->Port, c.expected);
        EXPECT_EQ(value("Host"), rtl::Variant(QStringLiteral("alpha,beta")));
        EXPECT_EQ(value("KeyConnect"), rtl::Variant(QStringLiteral("ABCDE")));
        EXPECT_EQ(value("KeyWrite"), rtl::Variant(QStringLiteral("W1")));
        EXPECT_EQ(value("AutoConnect"), rtl::Variant(false));
        EXPECT_EQ(value("ConnectReadOnly"), rtl::Variant(true));
    }
    EXPECT_EQ(session->Hosts, (QStringList{"alpha", "beta"}));
    EXPECT_EQ(session->KeyConnect, "ABCDE");
    EXPECT_EQ(session->KeyWrite, "W1"); // a shorter key keeps its length
    EXPECT_EQ(session->KeyCanWrite, "C\u00E91");
    EXPECT_TRUE(session->ConnectReadOnly);
    EXPECT_FALSE(session->AutoConnect);
    // The check state is translated, not copied: Qt::Checked has the value 2 and the session gets
    // 1.
    EXPECT_EQ(session->AutoDefUpdate, 1);

    // Modes 1 and 2 store only the file name; 3 and 4 nothing.
    const std::size_t before = host.Registry.size();
    // The mode is switched on the open panel without calling Open again, so the edits still hold
    // the values from above and only the mode can keep them from being stored.
    panel->PanelMode = 3;
    panel->ApplySettings();
    EXPECT_EQ(host.Registry.size(), before);
    panel->PanelMode = 1;
    panel->txtExportFile->setText("/tmp/x.buf");
    panel->ApplySettings();
    rtl::Variant stored;
    EXPECT_TRUE(session->ReadRegistryValue(0, "ExportFileName", IVuskSessionHost::RootCurrentUser, stored));
    EXPECT_EQ(stored, rtl::Variant(QStringLiteral("/tmp/x.buf")));
}

TEST_F(Panel, TheGrayedAutoDefinitionBoxNamesTheProgramDefaultAndAppliesZero)
{
    session->AutoDefUpdate = 1;
    Open(0);
    EXPECT_EQ(panel->chkAutoDefUpdate->text(), Text(1641));
    panel->chkAutoDefUpdate->setCheckState(Qt::PartiallyChecked);
    // Setting the check state from code does not emit clicked, so the handler that rebuilds the
    // caption is called by hand.
    panel->chkAutoDefUpdateClick();
    EXPECT_EQ(panel->chkAutoDefUpdate->text(), Text(1641) + " [" + Text(29) + "]");
    // A default of 0 changes the bracketed text from 29 to 28 at the next click, so the caption
    // follows the global value and is not fixed at opening.
    SetGlobalValue("DefaultAutoDefUpdate", rtl::Variant(0));
    panel->chkAutoDefUpdateClick();
    EXPECT_EQ(panel->chkAutoDefUpdate->text(), Text(1641) + " [" + Text(28) + "]");
    // With the default back at 1, the 0 found in the session can only come from the grayed box and
    // not from the program default.
    SetGlobalValue("DefaultAutoDefUpdate", rtl::Variant(1));
    panel->ApplySettings();
    EXPECT_EQ(session->AutoDefUpdate, 0);
}

TEST_F(Panel, HostImagesFollowTheSelection)
{
    struct Case {
        QStringList hosts;
        int index;
        bool add, minus, up, upGray, down, downGray;
    };
    // With no entry selected the add image takes the place of the minus image. Up is gray at index
    // 0 and down at the last index, so the middle of three entries has both arrows active. The
    // empty list still shows the gray down arrow.
    const Case cases[] = {
        {{}, -1, true, false, false, false, false, true},
        {{"a", "b"}, -1, true, false, false, false, false, false}, // typing a new name
        {{"a", "b", "c"}, 0, false, true, false, true, true, false},
        {{"a", "b", "c"}, 1, false, true, true, false, true, false},
        {{"a", "b", "c"}, 2, false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hosts.join(',').toStdString() + " " + std::to_string(c.index));
        panel->cboHosts->clear();
        panel->cboHosts->addItems(c.hosts);
        // Filling an empty combo box selects its first entry, so the index has to be set after the
        // items, above all for the cases with -1.
        panel->cboHosts->setCurrentIndex(c.index);
        panel->UpdateHostButtons();
        // isHidden tells the state of the image itself; isVisible would also be false while a
        // parent is not shown.
        EXPECT_EQ(!panel->imgBtnAdd->isHidden(), c.add);
        EXPECT_EQ(!panel->imgBtnMinus->isHidden(), c.minus);
        EXPECT_EQ(!panel->imgBtnUp->isHidden(), c.up);
        EXPECT_EQ(!panel->imgBtnUpGray->isHidden(), c.upGray);
        EXPECT_EQ(!panel->imgBtnDown->isHidden(), c.down);
        EXPECT_EQ(!panel->imgBtnDownGray->isHidden(), c.downGray);
    }
}

TEST_F(Panel, HostListEditing)
{
    session->Hosts = QStringList{"one"};
    Open(0);
    // The button is off while the list is as opened and is expected on once hosts have been added
    // below.
    EXPECT_FALSE(panel->cmdSetClient->isEnabled());
    // Removing the only entry leaves none selected.
    panel->imgBtnMinusClick();
    EXPECT_EQ(panel->cboHosts->count(), 0);
    EXPECT_EQ(panel->cboHosts->currentIndex(), -1);
    EXPECT_TRUE(panel->HostsChanged);
    // Typing a name and adding it.
    panel->cboHosts->setEditText("two");
    panel->imgBtnAddClick();
    panel->cboHosts->setEditText("three");
    panel->imgBtnAddClick();
    EXPECT_EQ(panel->cboHosts->currentIndex(), 1);
    EXPECT_TRUE(panel->cmdSetClient->isEnabled());
    // Moves keep the moved entry selected; the first cannot go up.
    panel->imgBtnUpClick();
    EXPECT_EQ(panel->cboHosts->itemText(0), "three");
    EXPECT_EQ(panel->cboHosts->currentIndex(), 0);
    panel->imgBtnUpClick();
    EXPECT_EQ(panel->cboHosts->itemText(0), "three");
    panel->imgBtnDownClick();
    EXPECT_EQ(panel->cboHosts->itemText(1), "three");
    // Typing over an entry replaces it when the combo is left.
    panel->cboHosts->setCurrentIndex(0);
    // The calls follow the order of real typing: a key release, the changed text, then leaving the
    // combo. The entry at index 0 goes from two to two-b.
    panel->cboHostsKeyUp(Qt::Key_X);
    panel->cboHosts->setEditText("two-b");
    panel->cboHostsExit();
    EXPECT_EQ(panel->cboHosts->itemText(0), "two-b");
}

// The connection test waits on the platform's clock, which this test moves.
class PanelConnection : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        clock = std::make_unique<sys::TestClock>(1000);
        // The platform's clock runs five times as fast as the real one.
        QObject::connect(&ticker, &QTimer::timeout, [this] { clock->Advance(100); });
        ticker.start(20);
    }
    void TearDown() override
    {
        // The timer's handler uses the clock, so it has to stop before the clock is destroyed.
        ticker.stop();
        clock.reset();
        PanelFixture::TearDown();
    }
    std::unique_ptr<sys::TestClock> clock;
    QTimer ticker;
};

TEST_F(PanelConnection, ANamedReadyServerConnects)
{
    Open(0);
    session->ServerInfo.ServerName = "Plant";
    session->Terminals->Valid = true;
    session->ParametersClient->ValuesReceived = true;
    EXPECT_TRUE(panel->TestConnection());
    // The text has a %s placeholder, which the panel fills with the server's name.
    EXPECT_EQ(panel->panStatus->text(), Text(15210).replace("%s", "Plant"));
    EXPECT_GE(server.Connections(), 1);
    session->Online = false;
}

TEST_F(PanelConnection, NoReplyWithinFiveSeconds)
{
    Open(0);
    // The test's own server, no longer listening: a port of the machine's (the default one among
    // them) may have a real server behind it.
    server.StopListening();
    panel->txtPort->setText(QString::number(server.Port()));
    // Time is read from the test clock, not the real one: 5000 ms are 50 steps of 100, or about
    // one real second.
    const std::uint32_t start = clock->Now();
    EXPECT_FALSE(panel->TestConnection());
    EXPECT_EQ(panel->panStatus->text(), Text(15209));
    EXPECT_GE(clock->Now() - start, 5000u);
    // A failed test must leave the session with the port that was tried.
    EXPECT_EQ(session->Port, server.Port());
}

TEST_F(Panel, StatusLineAndBinding)
{
    // The label shows the third, fourth and fifth numbers and then the second: 146.34.7.4.
    session->ServerInfo.VersionRecord = {1, 4, 146, 34, 7};
    // The upper 16 bits hold the main number and the lower 16 the rest, shown as 145.3.
    session->ServerInfo.ServerVersion2 = (145u << 16) | 3;
    session->ServerInfo.ProtocolMinor = 20;
    session->ServerInfo.LoginRequired = true;
    session->ServerInfo.ServerNodeID = 12;
    session->BytesSent = 1234567;
    Open(0);
    EXPECT_EQ(panel->labServerVersion->text(), Text(15221) + "146.34.7.4, " + Text(15222));
    EXPECT_EQ(panel->txtProtocolVersion->text(), "Protocol: 146.20");
    EXPECT_EQ(panel->txtCompatibleVersion->text(), "Compatible: 145.3");
    panel->Timer1Timer();
    EXPECT_EQ(panel->Label1->text(), Text(1638) + "1234567") << "the C locale groups no digits";
    EXPECT_EQ(panel->Label3->text(), "ID: 12");
    EXPECT_EQ(panel->Label21->text(), "Outstanding: 0");
    // The texts are checked on a panel made after the switch, since its captions are set up in the
    // language then current.
    ASSERT_TRUE(core->SetLanguage(1));
    panel = std::make_unique<TPanelCanServer>();
    panel->Host = &panelHost;
    Open(0);
    panel->Timer1Timer();
    EXPECT_EQ(panel->txtCompatibleVersion->text(), "Compatibel: 145.3");
    EXPECT_EQ(panel->Label21->text(), "Openstaand: 0");
    // Captions come from their text ids.
    EXPECT_EQ(panel->cmdSetClient->text(), Text(1605));
    EXPECT_EQ(panel->chkReadOnly->text(), Text(15220));
    EXPECT_FALSE(Text(15220).isEmpty());
}

// A text the database lacks shows as a marked word, its id or nothing.
TEST_F(Panel, EveryCaptionComesFromTheTextsInBothLanguages)
{
    MakeReady();
    for (const std::int32_t language : {1, 2}) {
        ASSERT_TRUE(core->SetLanguage(language));
        panel = std::make_unique<TPanelCanServer>();
        panel->Host = &panelHost;
        Open(0);
        panel->Timer1Timer();
        // Untagged labels show values (a count may be a bare number).
        QStringList captions;
        // A label without a tag is still taken when its text starts with a star, so a missing text
        // is caught there too.
        for (const QLabel* label : panel->findChildren<QLabel*>())
            if (label->property("Tag").toInt() > 0 || label->text().startsWith(QLatin1Char('*')))
                captions << label->text();
        // Tool buttons and buttons with an icon may rightly have no text, so they are left out.
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            if (!qobject_cast<const QToolButton*>(button) && button->icon().isNull())
                captions << button->text();
        for (const QString& caption : captions) {
            bool isNumber = false;
            caption.trimmed().toInt(&isNumber);
            EXPECT_FALSE(caption.trimmed().isEmpty() || caption.startsWith(QLatin1Char('*')) || isNumber)
                << "language " << language << ": \"" << caption.toStdString() << '"';
        }
    }
}

TEST(PanelRegistration, ViewFortyMakesThePanel)
{
    RegisterPanelCanServer();
    QWidget owner;
    QObject* view = CreateViewerForm(TPanelCanServer::ViewID, &owner);
    // The registry returns a plain QObject. The cast gives null both for no view and for one of
    // another class, so this covers both.
    EXPECT_NE(dynamic_cast<TPanelCanServer*>(view), nullptr);
}

} // namespace
