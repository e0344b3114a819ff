#include "app/mainwindow/MainForm.h"

#include "app/core/CoreGlobals.h"
#include "app/core/EnvironmentChecks.h"
#include "app/core/EventChannels.h"
#include "app/core/LoginPanel.h"
#include "app/core/MainSettings.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "app/explorer/ServerList.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/CryptedValue.h"
#include "foundation/GlobalDataList.h"
#include "foundation/SmallLookups.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Timers.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QInputDevice>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

double DefaultLongitude = 4.14;
double DefaultLatitude = 51.99;
TCryptedValue* StoredUserData = nullptr;
QString VersionLabel;

namespace {

constexpr int MinimumTreeWidth = 64;
constexpr int DefaultTreeWidth = 153;
constexpr int SearchPlaceholderText = 202;
constexpr std::int32_t DamagedSettingsText = 99500;
constexpr std::int32_t DamagedDefinitionsText = 99501;
constexpr std::uint32_t IdleCheckInterval = 60000;

QString TextOf(const rtl::Variant& value)
{
    if (const QString* text = value.TryGet<QString>())
        return *text;
    if (const std::int32_t* number = value.TryGet<std::int32_t>())
        return QString::number(*number);
    return {};
}

// A value that is no number counts as `fallback`.
std::int32_t NumberOf(const rtl::Variant& value, std::int32_t fallback)
{
    try {
        return value.ToInt32();
    } catch (const std::exception&) {
        return fallback;
    }
}

bool HasTouchScreen()
{
    for (const QInputDevice* device : QInputDevice::devices())
        if (device->type() == QInputDevice::DeviceType::TouchScreen)
            return true;
    return false;
}

QLabel* SetPicture(QLabel* label, const QString& name)
{
    if (QImage* picture = VuskCore->GetPngImage(name))
        label->setPixmap(QPixmap::fromImage(*picture));
    return label;
}

QString sysDBPathOverride;

} // namespace

void TfrmMain::SetSysDBPath(const QString& path)
{
    sysDBPathOverride = path;
}

QString TfrmMain::SysDBPath()
{
    if (!sysDBPathOverride.isEmpty())
        return sysDBPathOverride;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sysDB/sysDB.sqlite"));
}

void TfrmMain::FormCreate()
{
    AnimationEnabled = !IsRemoteDesktopRunning();
    mnuAnimation->setChecked(AnimationEnabled);
    mnuBar->Animate = AnimationEnabled;
    PanelConfig->setFixedWidth(0);
    for (QWidget* panel : panIsLocked)
        panel->hide();
    CreateSharedFonts();

    // The legacy copy runs before the first settings read, which makes the users key and with it
    // the viewer key: after that the copy would never happen.
    MigrateLegacySettingsKey();
    MoveLegacyFormValues();
    DefaultUserLevel = -1;
    StationUserLevel = 20;
    UserSettingsList.clear();
    StoredUserData = new TCryptedValue;
    AddUserSettings(QString(), QStringLiteral("-"));
    CurrentUserSettings.DefaultUserLevel = -1;
    CurrentUserSettings.TemperatureScale = -1;
    CurrentUserSettings.ShowHints = true;
    LoadMainFormSettings();
    ClearEventSubscriptions();
    OpenDefinitionsDatabase();

    FAlarmGlyphs = VuskCore->GetPngImage(QStringLiteral("ALARM_GLYPS"));
    FChatGlyphs = VuskCore->GetPngImage(QStringLiteral("CHATALERT_GLYPS"));
    FLogoffGlyph = VuskCore->GetPngImage(QStringLiteral("LOGOFF_GLYPH"));
    FUserGrayGlyph = VuskCore->GetPngImage(QStringLiteral("USERGRAY_GLYPH"));
    FUserGreenGlyph = VuskCore->GetPngImage(QStringLiteral("USERGREEN_GLYPH"));
    SetPicture(imgKeyBoard, QStringLiteral("MAINKEYBOARD"));
    SetPicture(imgSearchDown, QStringLiteral("SEARCHDOWN"));
    SetPicture(imgSearchUp, QStringLiteral("SEARCHUP"));
    OnScreenKeyboardCommand = ReadXmlSetting(QStringLiteral("General"), QStringLiteral("KeyboardCommand")).trimmed();
    imgKeyBoard->setVisible(!OnScreenKeyboardCommand.isEmpty() && HasTouchScreen());
    FActiveConnection = nullptr;

    QFont formFont(QString::fromLatin1(DefaultFontName), 8);
    setFont(formFont);
    panMenu->show();
    panMainContainer->setGeometry(4, 8, PanelExplorer->width() - 16, PanelExplorer->height() - 36);
    // For the panel alone: a bare rule would reach the tree's popup menus and whiten their
    // highlighted item.
    panMainContainer->setStyleSheet(QStringLiteral("#panMainContainer { background: white; }"));
    edtTreeSearch->move(4, PanelExplorer->height() - 24);
    edtTreeSearch->setText(VuskCore->GetText(SearchPlaceholderText));
    SetSearchPlaceholderColour(true);
    imgSearchUp->move(PanelExplorer->width() - 40, edtTreeSearch->y() + 3);
    imgSearchDown->move(PanelExplorer->width() - 22, imgSearchUp->y());
    for (int level : {0, 0, 10, 20, 30, 40, 50})
        cboDefaultUserLevel->addItem(QString(), level);
    WindowCascade1->setVisible(false);
    WindowTileHorizontal1->setVisible(false);
    WindowTileVertical1->setVisible(false);
    WindowMinimizeAll1->setVisible(false);
    PanelExplorer->setStyleSheet(QStringLiteral("#PanelExplorer { background: white; }"));
    PanelConfig->setStyleSheet(QStringLiteral("#PanelConfig { background: white; }"));
    UpdateSimpleMenu();
    MakeAnimationImages();

    SetWindowTimer(1, 100);
    SetWindowTimer(9, 60000);
    TBrakvelTimers::StartTimer(IdleCheckInterval, 0, 0, TTimerCallback(this, &TfrmMain::IdleLockCheck));
    FToday = CurrentDay();
    SubscribeEvent(2, &TfrmMain::ChannelEvent, this);
    SubscribeEvent(1, &TfrmMain::ChannelEvent, this);
    CreateExplorerTree();
    ApplyTreeWidth();
    FShowDataAge = true;
    FDataStamp = -1.0;
    FollowDataAge();
    NotifyInitialUserLevel();
    SetupMenuBar();
    closePanelGlyph = std::make_unique<QImage>();
    closePanelGlyphHot = std::make_unique<QImage>();
    if (const QImage* glyph = GetResourceImage(QStringLiteral("CONFIGPAN_CLOSE"), 0, 0))
        *closePanelGlyph = *glyph;
    if (const QImage* glyph = GetResourceImage(QStringLiteral("CONFIGPAN_CLOSE_HOT"), 0, 0))
        *closePanelGlyphHot = *glyph;
    FCloseGlyphHot = false;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            ApplicationActivate();
    });
    setStyleSheet(QStringLiteral("QMainWindow { color: #212828; }"));
    lblUsername->setText(QStringLiteral("-"));
    VuskStatusBar1->Panels().GetItem(6)->SetCaption(QString());
    NoteDamagedSettings();
    // A save may fail on any thread and at any time: the message waits for the event loop.
    sys::SetRegistrySaveFailureNotifier([self = QPointer<TfrmMain>(this)] {
        QMetaObject::invokeMethod(
            qApp, [self] { if (self) self->ReportUnsavableSettings(); }, Qt::QueuedConnection);
    });
    ReportUnsavableSettings();
}

void TfrmMain::LoadMainFormSettings()
{
    rtl::Variant autoDefUpdate;
    if (ReadFormSetting(MainFormID, QStringLiteral("DefaultAutoDefUpdate"), autoDefUpdate))
        SetCheckStateSilently(chkDefaultAutoDefUpdate, NumberOf(autoDefUpdate, 1) != 0 ? Qt::Checked : Qt::Unchecked);
    SetGlobalValue(QStringLiteral("DefaultAutoDefUpdate"), chkDefaultAutoDefUpdate->isChecked());

    StoredUserName = QStringLiteral(" ");
    // On also on a first run, before the key exists: a user told that his automatic lock is
    // saved finds it acting.
    FAutoLockAllowed = true;
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (OpenFormSettingsKey(registry, MainFormID, false)) {
        rtl::Variant value;
        if (ReadRegistryValue(registry, QStringLiteral("Username"), value)) {
            StoredUserName = TextOf(value);
            if (ReadRegistryValue(registry, QStringLiteral("Fullname"), value))
                StoredFullName = TextOf(value);
            StoredUserData->Read(*registry, QStringLiteral("UserData"));
            if (ReadRegistryValue(registry, QStringLiteral("AutoLockDisable"), value))
                FAutoLockAllowed = NumberOf(value, 0) == 0;
        }
        registry->CloseKey();
    }
    LoadUserSettings(CurrentUserSettings, QString());
    VuskCore->SetLanguage(CurrentUserSettings.LanguageID);
    if (CurrentUserSettings.DefaultMgmtMode)
        SetCheckStateSilently(ckbDefaultMgmtMode, Qt::Checked);
    FLevelTimerArmed = false;
}

void TfrmMain::OpenDefinitionsDatabase()
{
    const QString readOnlyText = ReadXmlSetting(QStringLiteral("SysDB"), QStringLiteral("ReadOnly")).trimmed().toLower();
    const bool readOnly = readOnlyText == QLatin1String("true") || readOnlyText == QLatin1String("waar") ||
                          readOnlyText == QLatin1String("1");
    try {
        sysDB = std::make_unique<TSysDB>(readOnly, SysDBPath());
        sysDB->SetLanguage(CurrentUserSettings.LanguageID);
        for (TUnitTemperature* unit : {sysDB->AbsoluteTemperatureUnit, sysDB->RelativeTemperatureUnit})
            if (unit)
                unit->SetTemperatureScale(CurrentUserSettings.TemperatureScale);
    } catch (const std::exception& error) {
        // The window goes on without definitions, and the user is told why values lack them.
        sysDB.reset();
        startNotices << VuskCore->GetText(DamagedDefinitionsText)
                            .replace(QStringLiteral("%s1"), QDir::toNativeSeparators(SysDBPath()))
                            .replace(QStringLiteral("%s2"), QString::fromUtf8(error.what()));
    }
}

void TfrmMain::MakeAnimationImages()
{
    for (auto [name, size] : {std::pair{"AlarmAnimBig", 20}, {"AlarmAnimSmall", 16}, {"WaitAnim48", 48}}) {
        auto picture = std::make_unique<QImage>(size, size, QImage::Format_ARGB32);
        picture->fill(Qt::transparent);
        VuskCore->AddPngImage(QString::fromLatin1(name), std::move(picture));
    }
}

void TfrmMain::CreateExplorerTree()
{
    RetranslateMainForm();
    explorerTree = new TVuskTreeView(this);
    explorerTree->setObjectName(QStringLiteral("ExplorerTree"));
    explorerTree->setFrameShape(QFrame::NoFrame);
    panMainContainer->layout()->addWidget(explorerTree);
    TKindSet rootKinds;
    rootKinds.set(1);
    rootKinds.set(2);
    explorerTree->Root()->CreatableKinds = rootKinds;
    TKindSet visible = explorerTree->VisibleKinds();
    for (int kind : {10, 12, 13, 14, 20, 21, 23})
        visible.set(static_cast<std::size_t>(kind));
    explorerTree->SetVisibleKinds(visible);
    explorerTree->setVisible(true);
    explorerTree->setMouseTracking(true);
    WireExplorerTree();

    QString version = QStringLiteral("%1.%2").arg(ProgramVersion.Major).arg(ProgramVersion.Minor);
    const bool beta = (ProgramVersion.Flags & 0x2) != 0;
    if (beta)
        version += QStringLiteral(" beta.%1").arg(ProgramVersion.Build);
    else if (ProgramVersion.Build != 0)
        version += QStringLiteral(".%1").arg(ProgramVersion.Build);
    VersionText = version;
    labInDebug->setText(version);
    const QString displayName = ReadXmlSetting(QStringLiteral("General"), QStringLiteral("AdditionalDisplayName"));
    if (!displayName.isEmpty()) {
        labInDebug->setText(displayName);
        labInDebug->show();
    }
    VuskStatusBar1->Panels().GetItem(8)->SetCaption(version);
    VersionLabel = QStringLiteral("v") + version;
    VuskStatusBar1->Panels().GetItem(7)->SetCaption(QString());
    FormResize();
    explorerTree->LoadStructure();
    LoadServers();
}

void TfrmMain::LoadServers()
{
    const int count = LoadServersFromRegistry(explorerTree, sys::HKEY_LOCAL_MACHINE, GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE)) +
                      LoadServersFromRegistry(explorerTree, sys::HKEY_CURRENT_USER, GetRegKeyViewer(sys::HKEY_CURRENT_USER));
    if (count == 0)
        LoadServerList(explorerTree);
}

void TfrmMain::ApplyTreeWidth()
{
    const int width = CurrentUserSettings.TreeWidth >= MinimumTreeWidth ? CurrentUserSettings.TreeWidth : DefaultTreeWidth;
    PanelExplorer->setFixedWidth(width);
    FExplorerWidth = width;
}

void TfrmMain::NotifyInitialUserLevel()
{
    const std::int32_t level = DefaultUserLevel == -1 ? 10 : DefaultUserLevel;
    if (level == EffectiveUserLevel)
        return;
    EffectiveUserLevel = level;
    NotifyEvent(0, 1, 2, 0);
}

void TfrmMain::SetupMenuBar()
{
    TVuskMenuBarItems& items = mnuBar->Items();
    while (items.Count() < 3)
        items.Add();
    TVuskMenuBarItem* home = items.GetItem(0);
    home->Tag = DashboardViewID;
    home->TextID = 1800;
    home->SetCaption(VuskCore->GetText(1800));
    items.GetItem(1)->Tag = 21;
    items.GetItem(1)->TextID = 1103;
    items.GetItem(1)->SetCaption(VuskCore->GetText(1103).toUpper());
    items.GetItem(2)->Tag = 25;
    items.GetItem(2)->TextID = 1104;
    items.GetItem(2)->SetCaption(VuskCore->GetText(1104).toUpper());
    for (auto [index, glyph] : {std::pair{1, "MENUGLYPH_ALARMS"}, {2, "MENUGLYPH_CHATMESSAGES"}}) {
        if (const QImage* picture = GetResourceImage(QString::fromLatin1(glyph), 0, 0))
            items.GetItem(index)->Glyph = *picture;
        mnuBar->setFixedHeight(36);
    }
    mnuBar->OnClickItem = TVuskPanelClickEvent(this, &TfrmMain::mnuBarClickItem);
    mnuBar->OnCloseItem = TVuskCanCloseEvent(this, &TfrmMain::mnuBarCloseItem);
    // The tabs follow the session from the start, not only after its first change.
    UpdateMenuBarVisibility();
}

void TfrmMain::NoteDamagedSettings()
{
    for (const QString& file : sys::TakeDamagedRegistryFiles())
        startNotices << VuskCore->GetText(DamagedSettingsText).replace(QStringLiteral("%s1"), file);
}

void TfrmMain::ShowStartNotices()
{
    for (const QString& notice : std::exchange(startNotices, {}))
        ShowWarningBox(notice);
}

void TfrmMain::ReportUnsavableSettings()
{
    // Lost settings are worth a box that waits for the user, not a strip that fades.
    for (const QString& file : sys::TakeUnsavableRegistryFiles())
        ShowWarningBox(VuskCore->GetText(8705).arg(QDir::toNativeSeparators(file)));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    FormShow();
    if (OnFirstShown)
        OnFirstShown();
}

void TfrmMain::FormShow()
{
    if (auto* form = qobject_cast<QWidget*>(ShowViewerForm(DashboardViewID)))
        form->raise();
    TimerDisplay->start();
    TimerDisplayTimer();
    const bool firstConnection = explorerTree && explorerTree->Root()->Children->Count() == 0;
    // The notices come first: the wizard of the first connection and the connections (with their
    // login band on top) wait until they are read.
    if (startNotices.isEmpty()) {
        if (firstConnection)
            SetWindowTimer(8, 10);
        TimerAutoConnect->start();
    } else {
        QTimer::singleShot(0, this, [this, firstConnection] {
            ShowStartNotices();
            if (firstConnection)
                SetWindowTimer(8, 10);
            TimerAutoConnect->start();
        });
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (closing) {
        event->accept();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    closing = true;
    // From here no channel event reaches a window that is half closed, and a wait for a login
    // or a session ends.
    SetApplicationTerminating(true);
    FormClose();
    event->accept();
    if (OnClosed)
        OnClosed();
}

void TfrmMain::FormClose()
{
    // A login band still waiting for its answer would keep its nested wait, and with it the
    // process, running after the window has gone.
    if (TLoginPanel* panel = LoginPanel(); panel && panel->LoginState == TLoginPanel::StateWaiting)
        panel->CancelClick();
    // The window stays on screen while its views close one by one.
    closedDown = true;
    FollowStationUser();
    setEnabled(false);
    KillWindowTimer(1);
    KillWindowTimer(9);
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TfrmMain::IdleLockCheck));
    TimerDisplay->stop();
    FDisplayPaused = false;
    FDisplayResting = false;
    disconnect(MdiArea, &QMdiArea::subWindowActivated, this, nullptr);
    DisconnectAllServers();
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int index = static_cast<int>(windows.size()) - 1; index >= 0; --index) {
        windows[index]->close();
        QCoreApplication::processEvents();
    }
    // The windows saved their settings as they closed; the queued notice would come too late.
    ReportUnsavableSettings();
}

void TfrmMain::FormDestroy()
{
    FDestroying = true;
    ClearEventSubscriptions();
    KillWindowTimer(3);
    for (std::uint32_t& id : windowTimers)
        if (id != 0)
            sys::KillTimer(std::exchange(id, 0));
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TfrmMain::IdleLockCheck));
    // Views hold their servers' sessions, which the explorer's server nodes own: a window freed
    // without being closed first lets its views go before the sessions do.
    if (MdiArea) {
        // A view that goes may take its nodes out of the explorer; the explorer must not tell
        // the views, half of them already gone, of the selection that moves meanwhile.
        const QSignalBlocker quietExplorer(explorerTree);
        qDeleteAll(MdiArea->subWindowList());
        // A window the area no longer lists may still stand in it (the set-up window was found so)
        // holding a session: it goes now too. One may hold another, hence the guards.
        QList<QPointer<QMdiSubWindow>> left;
        for (QMdiSubWindow* window : MdiArea->findChildren<QMdiSubWindow*>())
            left.append(window);
        for (const QPointer<QMdiSubWindow>& window : left)
            delete window.data();
    }
    FreeViewerSingletons();
    // The sessions pump events while they shut down: nothing may walk the tree that is going.
    delete std::exchange(explorerTree, nullptr);
    closePanelGlyphHot.reset();
    closePanelGlyph.reset();
    sysDB.reset();
    FreeSharedFonts();
}
