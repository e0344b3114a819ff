// The server panel's frame: its pages, hosting, binding and apply, and the connection, access
// code and identification pages with the status display.
// First: the session's headers take names that Qt's keyword macros would replace.
#include "client/VuskClient.h"

#include "sessionui/PanelCanServer.h"

#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/ExBaseDevice.h"
#include "client/RemoteGraphicObject.h"
#include "client/ScadaClientLogging.h"
#include "client/SessionUnitServices.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "sessionui/PanelCanServerHost.h"
#include "sessionui/PanelCanServerParts.h"
#include "sessionui/PanelWidgets.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "sessionui/TerminalDrawing.h"
#include "sessionui/TerminalListBox.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "foundation/GlobalDataList.h"
#include "platform/picture/PictureDecoding.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/TickCount.h"
#include "platform/sys/Timers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace panelparts;

namespace {

// Milliseconds between two refreshes of the traffic figures and the shown time.
constexpr int Timer1Interval = 1000;
constexpr int HostImageSize = 24;
constexpr std::int32_t CompatibleTextID = 3674;
constexpr std::int32_t OutstandingTextID = 3675;

// The port the session and the registry both take: a number from 1 to 65535, else the default.
int PortOf(const QString& text)
{
    // The range test is made on the whole int, before callers narrow the result to 16 bits: 65535
    // passes, while 0, 65536 and text without a number give DefaultPort.
    const std::optional<int> value = DecimalOf(text);
    return value && *value >= 1 && *value <= 65535 ? *value : TPanelCanServer::DefaultPort;
}

// Enter in the host list acts as the set button; every other key is typing.
class THostKeyWatcher : public QObject {
public:
    // The panel is also the QObject parent, so the watcher is deleted with it and needs no other
    // owner.
    THostKeyWatcher(TPanelCanServer* panel) : QObject(panel), panel(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On release the box already holds the typed character, so the handler sees the new text.
        // A press would come too early for that.
        if (event->type() == QEvent::KeyRelease)
            panel->cboHostsKeyUp(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::FocusOut)
            panel->cboHostsExit();
        // The base filter returns false, so the combo box still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned; as the parent, the panel outlives the watcher.
    TPanelCanServer* panel;
};

} // namespace

// Builds all seven pages without a session and leaves them hidden. A session arrives later through
// SetFormClientMessage, and a prepare command then shows the pages its mode needs.
TPanelCanServer::TPanelCanServer(QWidget* parent)
    : QFrame(parent), Host(&DefaultPanelCanServerHost()), LogoDecoding(std::make_unique<picture::TPictureDecoding>()),
      messages([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
          return WndProc(message, wParam, lParam);
      })
{
    // Must exist before the Build methods run, as each adds its page to it.
    PropPages = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PropPages);
    BuildHostPage();
    BuildKeysPage();
    BuildIdPage();
    BuildTimePage();
    BuildExportPage();
    BuildRebuildPage();
    BuildPitPage();
    // Runs after the pages are built, so that their widgets exist when the panel is handed over
    // for translation.
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    const std::pair<QWidget*, int> captions[] = {{tabHost, 15202},  {tabSharedKeys, 15215}, {tabId, 1625},
                                                 {tabDateTime, 1626}, {tabExport, 1614},   {tabRebuild, 1628},
                                                 {tabPITRestore, 1642}};
    for (const auto& [page, textId] : captions)
        PropPages->setTabText(PropPages->indexOf(page), QString::number(textId));
    LoadHostImages();
    HostsChanged = false;
    txtPort->setText(QString::number(DefaultPort));
    // Nothing shows until HandlePanelCommand has picked a mode; the Prepare methods then turn on
    // single pages through ShowPage.
    for (int i = 0; i < PropPages->count(); ++i)
        PropPages->setTabVisible(i, false);
    // Started last, when the labels its callback writes to exist. The callback holds this panel,
    // so the destructor has to stop it.
    timer1 = sys::SetTimer(Timer1Interval, [this](std::uint32_t) { Timer1Timer(); });
}

// Cuts both ways back into the panel: the timer, whose callback uses this object, and the message
// handlers the session holds under its address.
TPanelCanServer::~TPanelCanServer()
{
    if (timer1)
        sys::KillTimer(timer1);
    if (Session)
        Session->UnregisterMessageHandlers(this);
}

// Gives an empty string while there is no VuskCore, so labels can be filled without a check at
// each call.
QString TPanelCanServer::Text(std::int32_t textId) const { return VuskCore ? VuskCore->GetText(textId) : QString(); }

// Lays out the connection page. Widgets that share a grid row use r, and the last one of the row
// advances it with r++; inserting a control means keeping that pattern.
void TPanelCanServer::BuildHostPage()
{
    tabHost = new QWidget;
    PropPages->addTab(tabHost, QString());
    auto* grid = new QGridLayout(tabHost);
    lab1601 = Caption(tabHost, 1601);
    lab15203 = Caption(tabHost, 15203);
    lab15204 = Caption(tabHost, 15204);
    lab1606 = Caption(tabHost, 1606);
    cboHosts = new QComboBox(tabHost);
    cboHosts->setEditable(true);
    cboHosts->installEventFilter(new THostKeyWatcher(this));
    // The activated signal comes from the user's choice alone, not from setCurrentIndex, so code
    // that moves the selection has to call UpdateHostButtons itself.
    connect(cboHosts, &QComboBox::activated, this, [this] { cboHostsClick(); });
    auto* buttons = new QWidget(tabHost);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    imgBtnAdd = new TClickImage(buttons);
    imgBtnMinus = new TClickImage(buttons);
    imgBtnUp = new TClickImage(buttons);
    imgBtnUpGray = new TClickImage(buttons);
    imgBtnDown = new TClickImage(buttons);
    imgBtnDownGray = new TClickImage(buttons);
    for (TClickImage* image : {imgBtnAdd, imgBtnMinus, imgBtnUp, imgBtnUpGray, imgBtnDown, imgBtnDownGray}) {
        image->setFixedSize(HostImageSize, HostImageSize);
        row->addWidget(image);
    }
    row->addStretch();
    imgBtnAdd->OnClick = [this] { imgBtnAddClick(); };
    imgBtnMinus->OnClick = [this] { imgBtnMinusClick(); };
    // Gray and live arrows share a handler. A click on a gray one changes nothing, because the
    // handler returns at the end of the list.
    imgBtnUp->OnClick = imgBtnUpGray->OnClick = [this] { imgBtnUpClick(); };
    imgBtnDown->OnClick = imgBtnDownGray->OnClick = [this] { imgBtnDownClick(); };
    txtPort = new QLineEdit(tabHost);
    // textEdited is not sent for setText, so filling the box from the session does not count as a
    // change by the user.
    connect(txtPort, &QLineEdit::textEdited, this, [this] {
        portModified = true;
        txtHostChange();
    });
    cmdSetClient = Tagged(new QPushButton(tabHost), 1605);
    connect(cmdSetClient, &QPushButton::clicked, this, [this] { cmdSetClientClick(); });
    chkAutoConnect = Tagged(new QCheckBox(tabHost), 15219);
    panStatus = new QLabel(tabHost);
    panStatus->setAutoFillBackground(true);
    panStatus->setStyleSheet(QStringLiteral("background: white;"));
    SetBold(panStatus);
    labServerVersion = new QLabel(tabHost);
    Label21 = new QLabel(tabHost);
    Label1 = new QLabel(tabHost);
    Label2 = new QLabel(tabHost);
    Label3 = new QLabel(tabHost);
    txtProtocolVersion = new QLabel(tabHost);
    txtCompatibleVersion = new QLabel(tabHost);
    int r = 0;
    grid->addWidget(lab1601, r++, 0, 1, 3);
    grid->addWidget(lab15203, r, 0);
    grid->addWidget(cboHosts, r, 1);
    grid->addWidget(buttons, r++, 2);
    grid->addWidget(lab15204, r, 0);
    grid->addWidget(txtPort, r, 1);
    grid->addWidget(cmdSetClient, r++, 2);
    grid->addWidget(chkAutoConnect, r++, 1, 1, 2);
    grid->addWidget(lab1606, r++, 0, 1, 3);
    grid->addWidget(panStatus, r++, 0, 1, 3);
    for (QLabel* label : {labServerVersion, txtProtocolVersion, txtCompatibleVersion, Label21, Label1, Label2, Label3})
        grid->addWidget(label, r++, 0, 1, 3);
    // The empty row below the last control takes the spare height and keeps the controls together
    // at the top.
    grid->setRowStretch(r, 1);
}

void TPanelCanServer::BuildKeysPage()
{
    tabSharedKeys = new QWidget;
    PropPages->addTab(tabSharedKeys, QString());
    auto* grid = new QGridLayout(tabSharedKeys);
    lab1621 = Caption(tabSharedKeys, 1621);
    lab1622 = Caption(tabSharedKeys, 1622);
    lab1623 = Caption(tabSharedKeys, 1623);
    lab1640 = Caption(tabSharedKeys, 1640);
    lab15212 = Caption(tabSharedKeys, 15212);
    lab15213 = Caption(tabSharedKeys, 15213);
    lab15214 = Caption(tabSharedKeys, 15214);
    txtKeyConnect = new QLineEdit(tabSharedKeys);
    txtKeyWrite = new QLineEdit(tabSharedKeys);
    txtKeyWriteCan = new QLineEdit(tabSharedKeys);
    // Five characters is also the length ApplySettings cuts the keys to before giving them to the
    // session.
    for (QLineEdit* edit : {txtKeyConnect, txtKeyWrite, txtKeyWriteCan})
        edit->setMaxLength(5);
    chkReadOnly = Tagged(new QCheckBox(tabSharedKeys), 15220);
    connect(chkReadOnly, &QCheckBox::clicked, this, [this] { chkReadOnlyClick(); });
    chkAutoDefUpdate = Tagged(new QCheckBox(tabSharedKeys), 1641);
    // The third state stands for following the program's default. It maps to 0 in the session's
    // AutoDefUpdate, with unchecked as -1 and checked as 1.
    chkAutoDefUpdate->setTristate(true);
    chkAutoDefUpdate->setCheckState(Qt::PartiallyChecked);
    connect(chkAutoDefUpdate, &QCheckBox::clicked, this, [this] { chkAutoDefUpdateClick(); });
    labUAEnabled = new QLabel(tabSharedKeys);
    int r = 0;
    grid->addWidget(lab1621, r++, 0, 1, 2);
    grid->addWidget(lab15212, r, 0);
    grid->addWidget(txtKeyConnect, r++, 1);
    grid->addWidget(chkReadOnly, r++, 1);
    grid->addWidget(lab1622, r++, 0, 1, 2);
    grid->addWidget(lab15213, r, 0);
    grid->addWidget(txtKeyWrite, r++, 1);
    grid->addWidget(lab15214, r, 0);
    grid->addWidget(txtKeyWriteCan, r++, 1);
    grid->addWidget(lab1623, r, 0);
    grid->addWidget(labUAEnabled, r++, 1);
    grid->addWidget(lab1640, r++, 0, 1, 2);
    grid->addWidget(chkAutoDefUpdate, r++, 1);
    grid->setRowStretch(r, 1);
}

void TPanelCanServer::BuildIdPage()
{
    tabId = new QWidget;
    PropPages->addTab(tabId, QString());
    auto* grid = new QGridLayout(tabId);
    txtServerName = new QLineEdit(tabId);
    txtServerName->setMaxLength(50);
    // Marks a name the user typed; cmdSetServerNameClick sends nothing without this mark.
    connect(txtServerName, &QLineEdit::textEdited, this, [this] {
        serverNameModified = true;
        txtHostChange();
    });
    cmdSetServerName = Tagged(new QPushButton(tabId), 10116);
    connect(cmdSetServerName, &QPushButton::clicked, this, [this] { cmdSetServerNameClick(); });
    imgLogo = new QLabel(tabId);
    // This fixed size is also what ShowLogo asks the decoder for, so changing it changes the size
    // the logo is drawn at.
    imgLogo->setFixedSize(160, 80);
    imgLogo->setScaledContents(true);
    cmdOpenLogo = Tagged(new QPushButton(tabId), 1607);
    connect(cmdOpenLogo, &QPushButton::clicked, this, [this] { cmdOpenLogoClick(); });
    lab141 = Caption(tabId, 141);
    lab140 = Caption(tabId, 140);
    editLatitude1 = new QLineEdit(tabId);
    editLongitude1 = new QLineEdit(tabId);
    int r = 0;
    grid->addWidget(txtServerName, r, 0, 1, 2);
    grid->addWidget(cmdSetServerName, r++, 2);
    grid->addWidget(imgLogo, r, 0, 1, 2);
    grid->addWidget(cmdOpenLogo, r++, 2);
    grid->addWidget(lab141, r, 0);
    grid->addWidget(editLatitude1, r++, 1);
    grid->addWidget(lab140, r, 0);
    grid->addWidget(editLongitude1, r++, 1);
    grid->setRowStretch(r, 1);
}

void TPanelCanServer::LoadHostImages()
{
    const std::pair<TClickImage*, const char*> images[] = {
        {imgBtnAdd, "GLYPH_BTN_ADD"},       {imgBtnMinus, "GLYPH_BTN_MINUS"},
        {imgBtnUp, "GLYPH_BTN_UP"},         {imgBtnUpGray, "GLYPH_BTN_UPGRAY"},
        {imgBtnDown, "GLYPH_BTN_DOWN"},     {imgBtnDownGray, "GLYPH_BTN_DOWNGRAY"}};
    for (const auto& [image, name] : images)
        if (const QImage* picture = VuskCore ? VuskCore->GetPngImage(QString::fromLatin1(name)) : nullptr)
            image->setPixmap(QPixmap::fromImage(*picture));
    // The add and remove images share one place, as do the gray and live arrows: a row layout
    // holds them side by side and only one of each pair is ever shown.
    imgBtnAdd->hide();
    // Matches an empty selection's opposite until BindSession calls UpdateHostButtons, which then
    // decides by the list's real state.
    imgBtnMinus->show();
}

// ---- messages ----

sys::LResult TPanelCanServer::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    // The session pointer travels in wParam. It may be null, which leaves the panel without a
    // session.
    if (message == SetFormClientMessage) {
        BindSession(reinterpret_cast<TVuskClient*>(wParam));
        return 0;
    }
    if (message != PanelCommandMessage)
        return 0;
    // The answer is the address of the tab widget cast to LResult, which the sender has to cast
    // back. Messages and commands not handled here answer 0.
    if (wParam == PrepareCommand)
        return reinterpret_cast<sys::LResult>(HandlePanelCommand(static_cast<std::int32_t>(lParam)));
    if (wParam == ApplyCommand) {
        ApplySettings();
        return 0;
    }
    return 0;
}

// Fills the controls from the session. With null it just drops the session and leaves the controls
// as they were; the other methods then return early or treat the session as not ready.
void TPanelCanServer::BindSession(TVuskClient* session)
{
    Session = session;
    if (!Session)
        return;
    rtl::Variant exportFile;
    rtl::Variant exportTerminal;
    // The terminal is looked up only after a file name was found, and TryGet gives null for a
    // value of another type. So a pair is made when both values are present and well typed.
    if (Session->ReadRegistryValue(0, QStringLiteral("ExportFileName"), IVuskSessionHost::RootCurrentUser, exportFile))
        if (const QString* text = exportFile.TryGet<QString>()) {
            txtExportFile->setText(*text);
            if (Session->ReadRegistryValue(0, QStringLiteral("ExportFileTerminal"), IVuskSessionHost::RootCurrentUser,
                                           exportTerminal))
                if (const std::int32_t* terminal = exportTerminal.TryGet<std::int32_t>())
                    PairFileWithTerminal(*text, static_cast<std::uint32_t>(*terminal));
        }
    chkAutoConnect->setChecked(Session->AutoConnect);
    cboHosts->clear();
    cboHosts->addItems(Session->Hosts);
    // An empty list needs -1, the state in which UpdateHostButtons offers the add image.
    cboHosts->setCurrentIndex(Session->Hosts.isEmpty() ? -1 : 0);
    UpdateHostButtons();
    // Remembers which entry the edit part belongs to, for cboHostsExit to write typed text back
    // to.
    EditedHostIndex = cboHosts->currentIndex();
    txtPort->setText(QString::number(Session->Port));
    portModified = false;
    const TScadaServerInfo& info = Session->GetServerInfo();
    const TScadaVersionRecord& words = info.VersionRecord;
    // The words are shown in the order 2, 3, 4, 1, not in the order of their numbers.
    labServerVersion->setText(Text(15221) + QStringLiteral("%1.%2.%3.%4").arg(words.Word2).arg(words.Word3).arg(words.Word4).arg(words.Word1));
    const std::uint32_t protocol = info.PackedProtocol();
    // The high 16 bits are the part before the dot and the low 16 bits the part after it:
    // 13107201, which is 200 * 65536 + 1, shows as 200.1.
    txtProtocolVersion->setText(QStringLiteral("Protocol: %1.%2").arg(protocol >> 16).arg(protocol & 0xFFFF));
    txtCompatibleVersion->setText(
        Text(CompatibleTextID) + QStringLiteral("%1.%2").arg(info.ServerVersion2 >> 16).arg(info.ServerVersion2 & 0xFFFF));
    txtKeyConnect->setText(Session->KeyConnect);
    txtKeyWrite->setText(Session->KeyWrite);
    txtKeyWriteCan->setText(Session->KeyCanWrite);
    chkReadOnly->setChecked(Session->ConnectReadOnly);
    // The sign decides: negative is off, positive is on, and 0 leaves it to the default.
    // ApplySettings makes the reverse step.
    chkAutoDefUpdate->setCheckState(Session->AutoDefUpdate < 0   ? Qt::Unchecked
                                    : Session->AutoDefUpdate > 0 ? Qt::Checked
                                                                 : Qt::PartiallyChecked);
    // Setting the state in code does not send clicked, so the caption with the default in brackets
    // is brought up to date by hand.
    chkAutoDefUpdateClick();
    txtServerName->setText(info.ServerName);
    serverNameModified = false;
    labUAEnabled->setText(QStringLiteral("-"));
    // A required login wins; support for 1001 is asked about only without one, and the dash
    // remains when neither holds.
    if (info.LoginRequired)
        labUAEnabled->setText(Text(15222));
    else if (Session->ServerSupports(1001))
        labUAEnabled->setText(Text(15223));
    // Has to follow the choice above, since it copies the finished login text behind the version.
    labServerVersion->setText(labServerVersion->text() + QStringLiteral(", ") + labUAEnabled->text());
    if (const TPictureRecord* logo = Session->GetLogo())
        ShowLogo(logo->Bytes);
    UpdateEnabledStates();
    // The tick count and the clock time are taken together, so both describe the same moment.
    PcTimeAtSelect = sys::GetTickCount();
    ShownTime = rtl::Now();
}

QTabWidget* TPanelCanServer::HandlePanelCommand(std::int32_t mode)
{
    // Stored even without a session, because ApplySettings later chooses what to save by this
    // mode.
    PanelMode = mode;
    if (!Session)
        return PropPages;
    // Mode 0 prepares the server pages, 1 and 2 the memory pages, 3 and 4 the rebuild page. For
    // another number the pages stay as they are, and the tab widget is returned all the same.
    switch (mode) {
    case 0:
        PrepareServerPages();
        break;
    case 1:
    case 2:
        PrepareMemoryPages();
        break;
    case 3:
    case 4:
        PrepareRebuildPage();
        break;
    default:
        break;
    }
    return PropPages;
}

void TPanelCanServer::ShowPage(QWidget* page, bool visible) { PropPages->setTabVisible(PropPages->indexOf(page), visible); }

std::uint32_t TPanelCanServer::VersionWord() const { return Session ? Session->GetServerInfo().PackedProtocol() : 0; }

// Session must be set; both callers have checked it. Settings kept under the local machine root
// need an administrator, while those under another root are open to the user.
bool TPanelCanServer::ConnectionSettingsEditable()
{
    return Session->RegistryRoot != IVuskSessionHost::RootLocalMachine || Host->IsUserAdmin();
}

// Fills and shows the pages of mode 0, then sets what may be edited from three things: the
// server's protocol version, the session's level and the rights on the registry root.
void TPanelCanServer::PrepareServerPages()
{
    for (QWidget* caption : {lab1601, lab1606, lab1616, lab1617, lab1623})
        SetBold(caption);
    FillTerminalControl(*Session->Terminals, *lstTerminals2, ResourceGlyphs());
    ChooseClockBackground();
    ShowPage(tabHost, true);
    ShowPage(tabSharedKeys, true);
    const std::uint32_t version = VersionWord();
    // The clock page is missing for a span of versions: from FirstHiddenClockVersion up to, but
    // not including, ClockWriteVersion.
    const bool clockPage = version < FirstHiddenClockVersion || version >= ClockWriteVersion;
    ShowPage(tabDateTime, clockPage);
    // The page is passed explicitly, as another tab may be the current one at this point.
    if (clockPage)
        OnTerminalSelected(tabDateTime);
    const bool ready = Session->IsReady();
    ShowPage(tabId, ready);
    const std::int32_t level = Session->GetSessionLevel();
    // Takes a ready session, level 20 or higher and a protocol whose high word is at least 200.
    // The logo button below asks for the same level but for no version.
    txtServerName->setEnabled(ready && level > 19 && (version >> 16) > 199);
    cmdSetServerName->setEnabled(txtServerName->isEnabled());
    cmdOpenLogo->setEnabled(ready && level > 19);
    // This level comes from the host's main user, not from the session, and has to be 50 or
    // higher.
    ShowPage(tabPITRestore, Host->MainUserLevel() > 49);
    const bool editable = ConnectionSettingsEditable();
    // chkAutoConnect is left out on purpose of the rule: ApplySettings can still store it under
    // the current user when the other settings are locked.
    for (QWidget* control : std::initializer_list<QWidget*>{cboHosts, txtPort, txtKeyConnect, txtKeyWrite,
                                                            txtKeyWriteCan, chkReadOnly, chkAutoDefUpdate})
        control->setEnabled(editable);
}

// Saves what the prepared mode edits. Modes 1 and 2 store just the export file and its terminal,
// mode 0 the connection settings, and other modes store nothing.
void TPanelCanServer::ApplySettings()
{
    if (!Session)
        return;
    if (PanelMode == 1 || PanelMode == 2) {
        // The kept file is stored with the terminal it goes with; a file the user named goes with
        // the terminal he picked.
        const bool paired = FileFollowsTerminal();
        Session->WriteRegistryValue(0, QStringLiteral("ExportFileName"), IVuskSessionHost::RootCurrentUser,
                                    rtl::Variant(paired ? PairedFile : txtExportFile->text()));
        Session->WriteRegistryValue(0, QStringLiteral("ExportFileTerminal"), IVuskSessionHost::RootCurrentUser,
                                    rtl::Variant(static_cast<std::int32_t>(paired ? PairedTerminal : SelectedTerminal)));
        return;
    }
    if (PanelMode != 0)
        return;
    if (ConnectionSettingsEditable()) {
        // The values go back to the root the session's settings belong to, and the same values are
        // then set in the running session, so that it need not read them again.
        const int root = Session->RegistryRoot;
        const int port = PortOf(txtPort->text());
        const auto write = [&](const char* name, const rtl::Variant& value) {
            Session->WriteRegistryValue(0, QString::fromLatin1(name), root, value);
        };
        write("Host", JoinCommaText(HostEntries()));
        write("Port", port);
        write("KeyConnect", txtKeyConnect->text());
        write("KeyWrite", txtKeyWrite->text());
        write("KeyCanWrite", txtKeyWriteCan->text());
        write("AutoConnect", chkAutoConnect->isChecked());
        write("ConnectReadOnly", chkReadOnly->isChecked());
        Session->Hosts = HostEntries();
        // The cast loses nothing, as PortOf returns 1 to 65535 or the default port.
        Session->Port = static_cast<std::uint16_t>(port);
        // The session gets at most five characters, passed through the ANSI code page and back, so
        // a character that page cannot hold does not come through unchanged. The registry values
        // above take the text as it stands in the box.
        const auto key = [](const QLineEdit* edit) { return rtl::AnsiToString(rtl::StringToAnsi(edit->text().left(5))); };
        Session->KeyConnect = key(txtKeyConnect);
        Session->KeyWrite = key(txtKeyWrite);
        Session->KeyCanWrite = key(txtKeyWriteCan);
        Session->ConnectReadOnly = chkReadOnly->isChecked();
        const Qt::CheckState state = chkAutoDefUpdate->checkState();
        Session->SetAutoDefUpdate(state == Qt::Unchecked ? -1 : state == Qt::Checked ? 1 : 0);
    } else {
        // Without rights to the shared settings, the automatic connection is kept as the user's
        // own choice, whatever root the session uses.
        Session->WriteRegistryValue(0, QStringLiteral("AutoConnect"), IVuskSessionHost::RootCurrentUser,
                                    rtl::Variant(chkAutoConnect->isChecked()));
    }
    Session->AutoConnect = chkAutoConnect->isChecked();
}

// ---- connection page ----

QStringList TPanelCanServer::HostEntries() const
{
    QStringList hosts;
    for (int i = 0; i < cboHosts->count(); ++i)
        hosts << cboHosts->itemText(i);
    return hosts;
}

// Shows the image of each pair that fits the selection. With three hosts and the first selected, i
// is 0 and n is 3: remove, the gray up arrow and the live down arrow show.
void TPanelCanServer::UpdateHostButtons()
{
    const int i = cboHosts->currentIndex();
    const int n = cboHosts->count();
    imgBtnAdd->setVisible(i == -1);
    imgBtnMinus->setVisible(i >= 0);
    imgBtnUp->setVisible(i > 0);
    imgBtnUpGray->setVisible(i == 0);
    imgBtnDown->setVisible(i >= 0 && i < n - 1);
    imgBtnDownGray->setVisible(i + 1 == n);
}

void TPanelCanServer::UpdateEnabledStates()
{
    // Once an edit has set one of these marks the button becomes usable; before that there is
    // nothing new to set.
    cmdSetClient->setEnabled(portModified || HostsChanged);
    const bool ready = Session && Session->IsReady();
    txtServerName->setEnabled(ready);
    cmdSetServerName->setEnabled(ready);
    tabDateTime->setEnabled(ready);
}

void TPanelCanServer::imgBtnAddClick()
{
    const QString text = cboHosts->currentText();
    if (text.isEmpty())
        return;
    HostsChanged = true;
    cboHosts->addItem(text);
    // Selecting the new last entry moves the selection off -1, so the buttons switch from add to
    // remove.
    cboHosts->setCurrentIndex(cboHosts->count() - 1);
    UpdateHostButtons();
    UpdateEnabledStates();
}

void TPanelCanServer::imgBtnMinusClick()
{
    const int i = cboHosts->currentIndex();
    if (i < 0)
        return;
    HostsChanged = true;
    cboHosts->removeItem(i);
    // Selects the entry before the removed one, or the new first one when the first was removed:
    // removing 2 selects 1, removing 0 selects 0, and an emptied list gets -1.
    cboHosts->setCurrentIndex(i > 0 ? i - 1 : cboHosts->count() > 0 ? 0 : -1);
    // With no entry left the edit part is cleared as well, so the removed host's name does not
    // linger there.
    if (cboHosts->currentIndex() < 0)
        cboHosts->setEditText(QString());
    // Removal shifts the indexes, so the remembered one is renewed; otherwise a later focus loss
    // could write into a neighbouring entry.
    EditedHostIndex = cboHosts->currentIndex();
    UpdateHostButtons();
}

void TPanelCanServer::imgBtnUpClick()
{
    const int i = cboHosts->currentIndex();
    if (i <= 0)
        return;
    // The text is copied first because removing the item discards it; the item is then put in
    // again one place higher.
    const QString text = cboHosts->itemText(i);
    cboHosts->removeItem(i);
    cboHosts->insertItem(i - 1, text);
    // Removing the item disturbed the selection, so it is set again to follow the moved host.
    // Repeated clicks thus keep moving the same entry.
    cboHosts->setCurrentIndex(i - 1);
    UpdateHostButtons();
}

void TPanelCanServer::imgBtnDownClick()
{
    const int i = cboHosts->currentIndex();
    // Stops at the last entry, and also when nothing is selected. With three hosts, index 2 does
    // not move.
    if (i < 0 || i >= cboHosts->count() - 1)
        return;
    const QString text = cboHosts->itemText(i);
    cboHosts->removeItem(i);
    cboHosts->insertItem(i + 1, text);
    cboHosts->setCurrentIndex(i + 1);
    UpdateHostButtons();
}

void TPanelCanServer::cboHostsClick() { UpdateHostButtons(); }

void TPanelCanServer::cboHostsKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdSetClientClick();
        return;
    }
    HostsChanged = true;
    // Keeps the last valid index while the user types, so cboHostsExit knows the entry even if the
    // selection is gone by then.
    if (cboHosts->currentIndex() >= 0)
        EditedHostIndex = cboHosts->currentIndex();
    UpdateEnabledStates();
    UpdateHostButtons();
}

void TPanelCanServer::cboHostsExit()
{
    // Turns typed text into a change of the remembered entry. The bounds test covers an emptied or
    // shortened list; with no remembered entry the text is not added, which is left to the add
    // image.
    if (HostsChanged && EditedHostIndex >= 0 && EditedHostIndex < cboHosts->count())
        cboHosts->setItemText(EditedHostIndex, cboHosts->currentText());
}

void TPanelCanServer::txtHostChange() { UpdateEnabledStates(); }

void TPanelCanServer::cmdSetClientClick()
{
    if (!Session)
        return;
    // A ready session is taken offline and logged out first, so the test starts from a new login
    // and does not find the old connection still ready.
    if (Session->IsReady()) {
        Session->SetOnline(false);
        Session->Logout();
    }
    UpdateEnabledStates();
    TestConnection();
    // The test has changed whether the session is ready, so the controls are set once more.
    UpdateEnabledStates();
}

void TPanelCanServer::SetStatus(const QString& text)
{
    panStatus->setText(text);
    // repaint draws at once, without waiting for the next pass of the event loop, so the text is
    // visible before the caller goes on.
    panStatus->repaint();
}

// Waits in a modal loop until done() holds or the time is up, so timers go on running meanwhile,
// among them the one TestConnection counts on.
void TPanelCanServer::WaitOnPlatformClock(std::uint32_t milliseconds, const std::function<bool()>& done)
{
    bool timedOut = false;
    const std::uint32_t limit = sys::SetTimer(milliseconds, [&timedOut](std::uint32_t id) {
        // Ending the timer in its own callback makes it fire once.
        sys::KillTimer(id);
        timedOut = true;
    });
    sys::ModalWait::Run([&] { return timedOut || done(); });
    // When done() ended the wait, the timer is still running. Its callback writes to the local
    // timedOut, so it has to be stopped before this method returns.
    sys::KillTimer(limit);
}

// Tests with the session itself, not with a separate connection. The hosts and port from the page
// take effect in it at once, but reach the registry only through ApplySettings. Session must be
// set.
bool TPanelCanServer::TestConnection()
{
    SetStatus(Text(15206));
    Session->Hosts = HostEntries();
    Session->Port = static_cast<std::uint16_t>(PortOf(txtPort->text()));
    Session->RestartLogin();
    SetStatus(Text(15208));
    // A dot a second shows the test goes on; the link is looked at with each dot.
    bool connected = false;
    const std::uint32_t dots = sys::SetTimer(1000, [&](std::uint32_t) {
        SetStatus(panStatus->text() + QLatin1Char('.'));
        // Both are needed: a server name shows that a server has answered, and IsReady that the
        // session can be used.
        connected = !Session->GetServerInfo().ServerName.isEmpty() && Session->IsReady();
    });
    // The condition just reads the flag the dot timer sets, so success is noticed with the next
    // dot, up to about a second late.
    WaitOnPlatformClock(ConnectionTestMs, [&] { return connected; });
    // The callback refers to locals of this method, so the timer is stopped on the common path,
    // before either return.
    sys::KillTimer(dots);
    if (!connected) {
        SetStatus(Text(15209));
        return false;
    }
    SetStatus(Text(15210).replace(QStringLiteral("%s"), Session->GetServerInfo().ServerName));
    WaitOnPlatformClock(1000, [] { return false; }); // the result stays in view a moment
    return true;
}

// ---- access codes and identification ----

void TPanelCanServer::chkReadOnlyClick()
{
    // Read-only access makes the two write codes pointless, so they are disabled with their
    // captions; the connect code stays as it is.
    const bool writable = !chkReadOnly->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{lab15213, lab15214, txtKeyWrite, txtKeyWriteCan})
        control->setEnabled(writable);
}

void TPanelCanServer::chkAutoDefUpdateClick()
{
    QString caption = Text(1641);
    // Only the undecided state gets an addition: the caption then names in brackets what the
    // default currently means.
    if (chkAutoDefUpdate->checkState() == Qt::PartiallyChecked) {
        bool fallback = true;
        // Sets the value again when the lookup fails, so a missing global counts as on whatever
        // the call left in the variable.
        if (!GetGlobalBool(QStringLiteral("DefaultAutoDefUpdate"), fallback))
            fallback = true;
        caption += QStringLiteral(" [") + Text(fallback ? 29 : 28) + QLatin1Char(']');
    }
    chkAutoDefUpdate->setText(caption);
}

void TPanelCanServer::cmdSetServerNameClick()
{
    // The name is sent when the user has edited it and the session is ready. It passes through the
    // ANSI code page, as the access codes do.
    if (serverNameModified && Session && Session->IsReady())
        Session->SetServerName(rtl::AnsiToString(rtl::StringToAnsi(txtServerName->text())));
}

void TPanelCanServer::cmdOpenLogoClick()
{
    if (!Session)
        return;
    QString path;
    // From here on each failed step ends without a message: a cancelled choice, a file that does
    // not open, or bytes of no known picture kind.
    if (!Host->ChoosePicture(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    TPictureRecord picture;
    picture.Bytes = file.readAll();
    // The kind is found from the content that was read, so the file's extension plays no part.
    const std::optional<TPictureKind> kind = PictureKindOf(picture.Bytes);
    if (!kind)
        return;
    picture.Kind = *kind;
    // The page shows the new logo only when the session has accepted it; otherwise the former one
    // stays.
    if (Session->SetLogo(picture))
        ShowLogo(picture.Bytes);
}

void TPanelCanServer::ShowLogo(const QByteArray& bytes)
{
    // The label scales what it shows to its own size: the picture comes drawn at that size.
    LogoDecoding->Start(bytes, imgLogo->size(), [this](const picture::TDecodedPicture& decoded) {
        if (decoded.Image.isNull())
            qWarning("The server's logo cannot be shown: %s", qPrintable(decoded.Error));
        // Also runs after a failure: the null image then clears the label, so no earlier logo is
        // left standing for this one.
        imgLogo->setPixmap(QPixmap::fromImage(decoded.Image));
    });
}

// Runs from the constructor on, and does nothing until a session is bound.
void TPanelCanServer::Timer1Timer()
{
    if (!Session)
        return;
    Label21->setText(Text(OutstandingTextID) + QString::number(Session->PendingCount()));
    // The format groups by thousands, so 1234567 bytes appear as 1,234,567 where the comma is the
    // separator.
    Label1->setText(Text(1638) + rtl::FormatFloat(QStringLiteral("#,##0"), Session->BytesSent.load()));
    Label2->setText(Text(1639) + rtl::FormatFloat(QStringLiteral("#,##0"), Session->BytesReceived.load()));
    Label3->setText(QStringLiteral("ID: %1").arg(Session->GetServerInfo().ServerNodeID));
    RefreshShownTime();
}

// ---- terminal lists ----

TTerminalDeviceData* TPanelCanServer::SelectedTerminalData(QWidget* page) const
{
    // Each of the four pages has a list of its own; any other page gives null, as does an empty
    // selection.
    TTerminalListBox* list = page == tabDateTime ? lstTerminals2
                             : page == tabExport ? lstTerminals
                             : page == tabRebuild ? lstTerminals3
                             : page == tabPITRestore ? lstTerminals4
                                                     : nullptr;
    TExTerminalDevice* entry = list ? list->SelectedTerminal() : nullptr;
    // The cast also gives null when the entry's data is of another type, so callers need just one
    // null check.
    return entry ? dynamic_cast<TTerminalDeviceData*>(entry->GetData()) : nullptr;
}

void TPanelCanServer::lstTerminalsClick() { OnTerminalSelected(PropPages->currentWidget()); }

// Takes the page as an argument so that it can run for a page that is not in front. Without a
// selected terminal it returns early, and SelectedTerminal keeps its last value.
void TPanelCanServer::OnTerminalSelected(QWidget* page)
{
    TTerminalDeviceData* terminal = SelectedTerminalData(page);
    if (!terminal)
        return;
    SelectedTerminal = terminal->GetTerminalID();
    if (page == tabDateTime) {
        SelectClockTerminal(*terminal);
    } else if (page == tabExport) {
        // The export page reads its details for the terminal just chosen, after SelectedTerminal
        // has been set.
        SelectMemoryTerminal(*terminal);
    } else if (page == tabRebuild && cboRepairMethods->Items().Count() > 0) {
        cboRepairMethods->SetItemIndex(0);
        cboRepairMethodsChange();
    }
}

// ---- registration ----

void RegisterPanelCanServer()
{
    RegisterViewerObject(TPanelCanServer::ViewID, TViewClass{[](QObject* owner) -> QObject* {
                             // An owner that is not a widget casts to null, and the panel is then
                             // created without a parent.
                             return new TPanelCanServer(qobject_cast<QWidget*>(owner));
                         },
                                                             false});
}
