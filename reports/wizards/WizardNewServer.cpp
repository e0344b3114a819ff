/*
 * Walks the user through three sheets: the address, the access codes and the finish. WndProc takes
 * the host's messages: Bind fills the fields from the session, Initialise settles the status font
 * and the administrator's choice, Next moves on, and Apply writes the fields into the session.
 * Next leaves the address sheet once its entries are usable and either the session is ready or
 * TestConnection succeeds. The test runs on a connection object of its own while RunTest polls and
 * waits. CancelRequested, set by a message, ends that wait, and testRunning makes Next return at
 * once meanwhile.
 */
#include "reports/wizards/WizardNewServer.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskSessionHost.h"
#include "platform/rtl/AnsiString.h"
#include "platform/sys/ModalWait.h"
#include "protocol/ResultCodes.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardTestConnection.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

// The constructor registers the sheets under these numbers and Next chooses its action by them, so
// both must keep using the same constants.
constexpr int HostStep = 1;
constexpr int KeysStep = 2;
constexpr int FinishStep = 5;
// RunTest gives this answer itself once it sees CancelRequested; TestConnection handles it apart
// from the failures that get their text from FailureTextID.
constexpr std::int32_t TestCancelled = 12;
constexpr std::int32_t TestConnected = 0;
constexpr int CodeLength = 5;
constexpr int HighestPort = 65535;

constexpr std::int32_t ServerCaptionTextID = 15103;
constexpr std::int32_t EmptyFieldsTextID = 15224;
constexpr std::int32_t PortRangeTextID = 15227;
constexpr std::int32_t TestingTextID = 15206;
constexpr std::int32_t ConnectingTextID = 15208;
constexpr std::int32_t NoReplyTextID = 15209;
constexpr std::int32_t ConnectedTextID = 15210;
constexpr std::int32_t CancellingTextID = 15225;
constexpr std::int32_t CancelledTextID = 15226;
constexpr std::int32_t LoginRefusedTextID = 99740;
constexpr std::int32_t CodeRefusedTextID = 99741;
constexpr std::int32_t LinkLostTextID = 99742;

// What the status says of a test that failed: the server that answered and refused is told
// apart from one that could not be reached.
std::int32_t FailureTextID(std::int32_t answer)
{
    // A code without a case of its own is shown as no reply, so a further kind of refusal is named
    // to the user only if it gets a case here.
    switch (answer) {
    case EC_ACCESSDENIED:
    case EC_ACCOUNTISLOCKED:
        return LoginRefusedTextID;
    case EC_CONNECTCODEWRONG:
        return CodeRefusedTextID;
    case EC_NOTCONNECTED:
        return LinkLostTextID;
    default:
        return NoReplyTextID;
    }
}

// A membership that cannot be learnt grants nothing.
bool RunsAsAdministrator()
{
    try {
        return IsUserAdmin();
    } catch (const std::exception&) {
        return false;
    }
}

QLineEdit* AddCodeEdit(QWidget* sheet, const char* name, const QRect& bounds)
{
    QLineEdit* edit = TWizardPage::AddEdit(sheet, name, bounds);
    edit->setEchoMode(QLineEdit::Password);
    // This limit counts characters, while AccessCode cuts to the same number of bytes; in a
    // double-byte code page five characters can take more than five bytes.
    edit->setMaxLength(CodeLength);
    return edit;
}

} // namespace

TwizNewServer::TwizNewServer(QObject* owner) : TWizardPage(owner)
{
    setObjectName(QStringLiteral("wizNewServer"));
    resize(538, 320);
    tabHost = WizardPages->AddSheet(15202, HostStep);
    tabSharedKeys = WizardPages->AddSheet(15215, KeysStep);
    tabFinish = WizardPages->AddSheet(15026, FinishStep);
    BuildHostSheet();
    BuildKeysSheet();
    BuildFinishSheet();
    // Connected only after the three sheets are built, because tabHostShow uses panStatus, which
    // BuildHostSheet creates.
    connect(WizardPages, &QStackedWidget::currentChanged, this,
            [this](int index) { tabHostShow(WizardPages->Sheet(index)); });
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    WizardPages->SetActivePageIndex(0);
}

void TwizNewServer::BuildHostSheet()
{
    lab15200 = AddLabel(tabHost, "lab15200", 15200, {16, 12, 497, 41});
    Label9 = AddLabel(tabHost, "Label9", 15203, {16, 68, 100, 16}, true);
    txtHost = AddEdit(tabHost, "txtHost", {130, 64, 193, 22});
    Label10 = AddLabel(tabHost, "Label10", 15204, {16, 98, 100, 16}, true);
    txtPort = AddEdit(tabHost, "txtPort", {130, 94, 49, 22});
    // Stands until Bind replaces it with the session's port, and stays when Bind gets no session.
    txtPort->setText(QString::number(DefaultPort));
    Label1 = AddLabel(tabHost, "Label1", 15216, {16, 128, 110, 16}, true);
    chkCurrentUser = AddRadioButton(tabHost, "chkCurrentUser", 15217, {130, 126, 380, 20});
    chkLocalMachine = AddRadioButton(tabHost, "chkLocalMachine", 15218, {130, 148, 380, 20});
    chkLocalMachine->setChecked(true);
    panStatus = new QLabel(tabHost);
    panStatus->setObjectName(QStringLiteral("panStatus"));
    panStatus->setGeometry(16, 214, 500, 40);
    panStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panStatus->setAlignment(Qt::AlignCenter);
    // A refusal names its reason in a sentence: it wraps inside the panel instead of losing its ends.
    panStatus->setWordWrap(true);
    panStatus->setAutoFillBackground(true);
    QPalette status = panStatus->palette();
    status.setColor(QPalette::Window, QColor(119, 114, 99));
    status.setColor(QPalette::WindowText, Qt::white);
    panStatus->setPalette(status);
    // An edit of the address or the port clears the status, since a result shown there belongs to
    // the address that was tested. Bind's own setText calls pass through the same handler.
    connect(txtHost, &QLineEdit::textChanged, this, [this] { txtHostChange(); });
    connect(txtPort, &QLineEdit::textChanged, this, [this] { txtHostChange(); });
}

void TwizNewServer::BuildKeysSheet()
{
    lab15201 = AddLabel(tabSharedKeys, "lab15201", 15211, {16, 12, 497, 41});
    Label4 = AddLabel(tabSharedKeys, "Label4", 15212, {16, 68, 110, 16}, true);
    txtKeyConnect = AddCodeEdit(tabSharedKeys, "txtKeyConnect", {130, 64, 70, 22});
    chkReadOnly = AddCheckBox(tabSharedKeys, "chkReadOnly", 15220, {220, 66, 290, 20}, false);
    lab15213 = AddLabel(tabSharedKeys, "lab15213", 15213, {16, 98, 110, 16}, true);
    txtKeyWrite = AddCodeEdit(tabSharedKeys, "txtKeyWrite", {130, 94, 70, 22});
    lab15214 = AddLabel(tabSharedKeys, "lab15214", 15214, {16, 128, 110, 16}, true);
    txtKeyCanWrite = AddCodeEdit(tabSharedKeys, "txtKeyCanWrite", {130, 124, 70, 22});
    connect(chkReadOnly, &QCheckBox::toggled, this, [this] { chkReadOnlyClick(); });
}

void TwizNewServer::BuildFinishSheet()
{
    lab15009 = AddLabel(tabFinish, "lab15009", 15009, {16, 12, 497, 41});
    chkAutoConnect = AddCheckBox(tabFinish, "chkAutoConnect", 15219, {16, 68, 400, 20}, true);
    chkAutoConnect->setChecked(true);
}

// ---- messages ----

sys::LResult TwizNewServer::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    // The session arrives as a pointer packed into wParam; null is allowed and leaves the page
    // with its defaults.
    if (message == SetFormClientMessage) {
        Bind(reinterpret_cast<TVuskClient*>(wParam));
        return 1;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
        Initialise();
        return 1;
    }
    if (message == wizard::CommandMessage) {
        switch (wParam) {
        case wizard::NextCode: Next(); return 0;
        case wizard::FinishCode: return Apply();
        // Only raises the flag. The poll in RunTest sees it, logs the test out and lowers it
        // again.
        case wizard::CancelBusyCode: CancelRequested = true; return 0;
        default: break;
        }
    }
    return TWizardPage::WndProc(message, wParam, lParam);
}

void TwizNewServer::Bind(TVuskClient* session)
{
    Session = session;
    if (!session)
        return;
    // Only the first host is shown, and Apply later stores a list holding just the one host in the
    // field.
    if (!session->Hosts.isEmpty())
        txtHost->setText(session->Hosts.front());
    txtPort->setText(QString::number(session->Port));
    txtKeyConnect->setText(session->KeyConnect);
    txtKeyWrite->setText(session->KeyWrite);
    txtKeyCanWrite->setText(session->KeyCanWrite);
}

void TwizNewServer::Initialise()
{
    QFont bold = panStatus->font();
    bold.setBold(true);
    panStatus->setFont(bold);
    ReportBounds(tabHost, tabFinish);
    SetHostCaption(ServerCaptionTextID);
    const bool admin = RunsAsAdministrator();
    chkLocalMachine->setEnabled(admin);
    // The two buttons exclude each other, so the call that passes true decides: an administrator
    // starts with the local machine, anyone else with the current user and the other button
    // disabled.
    chkCurrentUser->setChecked(!admin);
    chkLocalMachine->setChecked(admin);
}

// ---- steps ----

void TwizNewServer::Next()
{
    // Messages are still handled while the test waits, so a second Next could otherwise start
    // another test inside the first.
    if (testRunning)
        return;
    // Read before the switch, because a step that succeeds changes the active page; LinkBack gets
    // the old index even when the page has stayed the same.
    const int old = WizardPages->ActivePageIndex();
    switch (ActiveStep()) {
    case HostStep:
        if (!HostEntriesUsable())
            break;
        // A session that is already connected and ready proves its address, so the test is
        // skipped.
        if (Session && Session->IsReady()) {
            WizardPages->SetActiveSheet(tabSharedKeys);
            break;
        }
        // The fields are locked for the length of the test, so the address that was tested is
        // still the one shown when it ends, and no edit clears the status meanwhile.
        SetAddressEditable(false);
        if (TestConnection())
            WizardPages->SetActiveSheet(tabSharedKeys);
        SetAddressEditable(true);
        break;
    case KeysStep:
        WizardPages->SetActiveSheet(tabFinish);
        break;
    default:
        break;
    }
    LinkBack(old);
}

bool TwizNewServer::HostEntriesUsable()
{
    if (txtHost->text().isEmpty() || txtPort->text().isEmpty()) {
        ShowMessageText(CoreText(EmptyFieldsTextID));
        return false;
    }
    // A port beyond 16 bits would wrap round to another server's port.
    const std::int64_t port = PortOf(txtPort->text());
    // 70000 is refused here; cast to 16 bits it would become 4464. A text such as "abc" passes,
    // because PortOf has already turned it into the default.
    if (port < 1 || port > HighestPort) {
        ShowMessageText(CoreText(PortRangeTextID));
        return false;
    }
    return true;
}

std::int64_t TwizNewServer::PortOf(const QString& text)
{
    // " 2700 " gives 2700 and "abc" gives 2685. The range is left unchecked and the result kept at
    // 64 bits, so that HostEntriesUsable can still see a number that is too large.
    bool number = false;
    const qlonglong port = text.trimmed().toLongLong(&number);
    return number ? port : DefaultPort;
}

QString TwizNewServer::AccessCode(const QString& text)
{
    return rtl::AnsiToString(rtl::StringToAnsi(text).left(CodeLength));
}

void TwizNewServer::SetAddressEditable(bool editable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{txtHost, txtPort, chkCurrentUser})
        control->setEnabled(editable);
    // Only an administrator may choose the machine's list, whatever the test did.
    chkLocalMachine->setEnabled(editable && RunsAsAdministrator());
}

void TwizNewServer::SetStatus(const QString& text)
{
    panStatus->setText(text);
    // Paints at once instead of waiting for the event loop, so the text is visible before the step
    // that follows it starts.
    panStatus->repaint();
}

bool TwizNewServer::TestConnection()
{
    testRunning = true;
    auto test = std::make_unique<TWizardTestConnection>(Session);
    test->ConnectTestLimitMs = ConnectTestLimitMs;
    SetStatus(CoreText(TestingTextID));
    test->Hosts = QStringList{txtHost->text()};
    // The cast loses nothing: Next calls this method only after HostEntriesUsable has held the
    // port to 1 to 65535.
    test->Port = static_cast<std::uint16_t>(PortOf(txtPort->text()));
    // The login goes out with the codes the connection will use.
    test->KeyConnect = AccessCode(txtKeyConnect->text());
    test->KeyWrite = AccessCode(txtKeyWrite->text());
    test->KeyCanWrite = AccessCode(txtKeyCanWrite->text());
    test->ConnectReadOnly = chkReadOnly->isChecked();
    SetStatus(CoreText(ConnectingTextID));
    // Tells the host that the page is busy; the matching 0 must follow RunTest whatever its
    // answer, so it is sent before the answer is looked at.
    SendToHost(wizard::CommandMessage, wizard::BusyCode, 1);
    const std::int32_t answer = RunTest(*test);
    SendToHost(wizard::CommandMessage, wizard::BusyCode, 0);
    bool connected = false;
    if (answer == TestCancelled) {
        SetStatus(CoreText(CancellingTextID));
    } else if (answer == TestConnected) {
        if (Session) {
            // The server name and the login are taken from the test while it is still logged in;
            // below it is logged out and destroyed.
            Session->ServerInfo.ServerName = test->GetServerInfo().ServerName;
            test->CarryLoginTo(*Session);
        }
        SetStatus(CoreText(ConnectedTextID).replace(QStringLiteral("%s"), test->GetServerInfo().ServerName));
        // The condition is never met, so this wait simply runs for ResultPauseMs and keeps the
        // success in view before Next changes the sheet.
        sys::ModalWait::Run([] { return false; }, ResultPauseMs);
        connected = true;
    } else {
        SetStatus(CoreText(FailureTextID(answer)));
    }
    test->Logout();
    test.reset();
    // The cancelling text stood while the test was logged out and destroyed; only now is the
    // cancellation complete.
    if (answer == TestCancelled)
        SetStatus(CoreText(CancelledTextID));
    testRunning = false;
    return connected;
}

std::int32_t TwizNewServer::RunTest(TScadaConnection& test)
{
    std::int32_t answer = TScadaConnection::TestBusy;
    QElapsedTimer sinceDot;
    sinceDot.start();
    auto poll = [&] {
        answer = test.TestStep();
        // Checked after TestStep, so a cancel overrides whatever that step answered, even a
        // success. The flag is lowered here so that it does not end the next test as well.
        if (CancelRequested) {
            CancelRequested = false;
            test.Logout();
            answer = TestCancelled;
        }
        return answer != TScadaConnection::TestBusy;
    };
    // Between polls the wait sleeps until the connection, the user, the next dot or the test's
    // limit (counted by the connection from its own start) wakes it.
    for (;;) {
        // With 300 ms gone of a 1000 ms interval the wait may last 700 ms. The lower bound of 1
        // keeps an overdue dot from giving a zero or negative wait.
        const qint64 toDot = std::max<qint64>(DotIntervalMs - sinceDot.elapsed(), 1);
        // The signed 32-bit difference stays right when a 32-bit tick counter wraps between the
        // two readings.
        const qint64 spent = static_cast<std::int32_t>(TScadaConnection::TickCount() - test.TestStartTick);
        // One millisecond past the limit, so that the poll after waking finds it exceeded: 29400
        // ms spent of 30000 gives 601, which wins over a dot due in 700.
        const qint64 toLimit = std::max<qint64>(test.ConnectTestLimitMs - spent + 1, 1);
        if (sys::ModalWait::Run(poll, static_cast<int>(std::min(toDot, toLimit))))
            return answer;
        if (sinceDot.elapsed() >= DotIntervalMs) {
            SetStatus(panStatus->text() + QLatin1Char('.'));
            sinceDot.restart();
        }
    }
}

sys::LResult TwizNewServer::Apply()
{
    if (Session) {
        // The codes and the port pass through the same conversions as in TestConnection, so the
        // session keeps them in the form the test used. Without a session only the result below is
        // given.
        Session->RegistryRoot =
            chkCurrentUser->isChecked() ? IVuskSessionHost::RootCurrentUser : IVuskSessionHost::RootLocalMachine;
        Session->Hosts = QStringList{txtHost->text()};
        Session->Port = static_cast<std::uint16_t>(PortOf(txtPort->text()));
        Session->ConnectReadOnly = chkReadOnly->isChecked();
        Session->KeyConnect = AccessCode(txtKeyConnect->text());
        Session->KeyWrite = AccessCode(txtKeyWrite->text());
        Session->KeyCanWrite = AccessCode(txtKeyCanWrite->text());
        Session->AutoConnect = chkAutoConnect->isChecked();
    }
    return chkAutoConnect->isChecked() ? wizard::FinishDone : wizard::FinishDoneQuietly;
}

// ---- handlers ----

void TwizNewServer::tabHostShow(TWizardSheet* sheet)
{
    // The finish sheet shows no status, so the panel stays with the sheet that had it last.
    if (sheet != tabHost && sheet != tabSharedKeys)
        return;
    // One panel serves both sheets. Qt hides a widget when it gets a new parent, hence the show
    // that follows.
    panStatus->setParent(sheet);
    panStatus->show();
}

void TwizNewServer::txtHostChange()
{
    panStatus->setText(QString());
}

void TwizNewServer::chkReadOnlyClick()
{
    // The write codes are only disabled, not cleared: unticking the box brings them back, and
    // Apply stores what the fields hold either way.
    const bool writable = !chkReadOnly->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{lab15213, txtKeyWrite, lab15214, txtKeyCanWrite})
        control->setEnabled(writable);
}
