// Locking the window: the lock state, the prepare-lock countdown with its pincode change, the
// "locked" labels and the key that wakes the unlock panel.
#include "app/mainwindow/MainForm.h"

#include "app/core/CoreGlobals.h"
#include "app/core/EventChannels.h"
#include "app/core/LoginPanel.h"
#include "app/core/MessageForm.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainFormCodes.h"
#include "app/mainwindow/RefusalText.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"
#include "protocol/ScadaClientUsers.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int CountdownTimer = 4;
constexpr int SlideTimer = 2;
constexpr unsigned DashboardLockMessage = sys::WM_APP + 418;
constexpr int ReopenedPanelNarrowerThan = 100;
constexpr int ConfigPanelSlideStep = 20;
constexpr int LockLabelPixelSize = 49;
constexpr int LockLabelMinPixelSize = 12;
constexpr int LockHintGap = 8;
constexpr int LockHintHeight = 40;

// The banner's 49-pixel face was chosen for a narrow system font; with a wider face the caption
// would run out of its panel on both sides, so the size shrinks until the caption fits.
void FitLockLabelFont(QLabel& label)
{
    QFont font = label.font();
    font.setPixelSize(LockLabelPixelSize);
    const int room = label.parentWidget() ? label.parentWidget()->width() : label.width();
    while (font.pixelSize() > LockLabelMinPixelSize && QFontMetrics(font).horizontalAdvance(label.text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    label.setFont(font);
}

// Form height less the menu bar's bottom: the height the lock panels are centred in.
int HeightBelowMenuBar(const QWidget& form, const QWidget& menuBar)
{
    return form.height() - menuBar.mapTo(&form, QPoint(0, 0)).y() - menuBar.height();
}

} // namespace

void TfrmMain::SetLocked(bool locked, bool persist)
{
    if (FLocked == locked)
        return;
    FLocked = locked;
    // Hiding the explorer hands a focus held in it to a view behind, which then comes to the
    // front: the view the user had in front is taken first.
    if (locked)
        SaveMenuBarItem();
    // The home entry never closes; alarms and messages get their buttons back when shown.
    TVuskMenuBarItems& items = mnuBar->Items();
    for (int i = locked ? 1 : 3; i < items.Count(); ++i)
        items.GetItem(i)->SetShowCloseButton(!locked);
    PanelExplorer->setVisible(!locked);
    ArrangeLockLabels();

    if (persist && StoredUserData &&
        CurrentUserSettings.UserName.compare(StoredUserName, Qt::CaseInsensitive) == 0 &&
        StoredUserData->IsStored() != locked) {
        StoredUserData->SetStored(locked);
        TBrakvelRegistry* registry = GetSettingsRegistry();
        if (OpenFormSettingsKey(registry, MainFormSettings, true)) {
            StoredUserData->Write(*registry, QStringLiteral("UserData"));
            registry->CloseKey();
        }
    }

    int tag = DashboardViewID;
    if (!locked) {
        // Tabs came and went while the station was locked: the tab in front before the lock is
        // found by its view, and the tabs of views closed meanwhile go.
        const int saved = SavedMenuBarItem();
        ShowMenuBarView(saved);
        if (saved >= 0)
            tag = items.GetItem(saved)->Tag;
        UpdateMenuBarVisibility();
    }
    for (QWidget* child : MdiChildren()) {
        TViewQueryInfo query;
        if (SendFormMessage(child, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) != 0 &&
            query.ViewID == DashboardViewID) {
            SendFormMessage(child, DashboardLockMessage, locked ? 1 : 0, tag);
            break;
        }
    }

    if (locked) {
        NotifyEvent(0, 1, 9, 0);
        mnuLock->setText(VuskCore->GetText(162));
        ShowMenuBarView(0);
        FConfigPanelWasOpen = PanelConfig->isEnabled() && PanelConfig->width() >= 1;
        if (FConfigPanelWasOpen)
            CloseConfigPanel(false);
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        FollowStationUser();
        return;
    }
    FollowStationUser();
    mnuLock->setText(VuskCore->GetText(145));
    panUnlock->hide();
    if (FConfigPanelWasOpen && (PanelConfig->width() < ReopenedPanelNarrowerThan || FPanelStep < 0)) {
        PanelConfig->setEnabled(true);
        FPanelStep = ConfigPanelSlideStep;
        SetWindowTimer(SlideTimer, 10);
        FPanelTick = sys::GetTickCount();
    }
}

void TfrmMain::mnuToggleLockClick()
{
    if (FLocked) {
        ShowUnlockPanel(CurrentOperatorName());
        return;
    }
    FConfigPanelWasOpen = PanelConfig->isEnabled() && PanelConfig->width() > 0;
    if (FConfigPanelWasOpen)
        CloseConfigPanel(false);
    PanelPrepLockVisible(1);
    panPrepLock->show();
    panPrepLock->raise();
    btnPrepLockOk->setEnabled(FActiveConnection && FActiveConnection->ServerSupports(PincodeFeature));
    panPrepLock->setGeometry(100, HeightBelowMenuBar(*this, *mnuBar) / 2, width() - 200, panPrepLock->height());
    panPrepLockInner->move((panPrepLock->width() - panPrepLockInner->width()) / 2, panPrepLockInner->y());
    ProgressPrepLock->setValue(0);
    FPrepLockStart = sys::GetTickCount();
    SetWindowTimer(CountdownTimer, 100);
}

void TfrmMain::PanelPrepLockVisible(int mode)
{
    const bool changing = mode == 2;
    ProgressPrepLock->setVisible(mode == 1);
    for (QWidget* control : std::initializer_list<QWidget*>{labNewPincode, txtNewPincode, labOldPincode,
                                                            txtOldPincode, labPrepLockMsg})
        control->setVisible(changing);
    int captionText = 177;
    if (mode != 1) {
        txtNewPincode->clear();
        txtOldPincode->clear();
        labPrepLockMsg->clear();
        txtNewPincode->setFocus();
        captionText = 23;
    }
    btnPrepLockOk->move(btnPrepLockOk->x(), mode * 36 + 16);
    btnPrepLockOk->setText(VuskCore->GetText(captionText));
}

void TfrmMain::btnPrepLockOkClick()
{
    KillWindowTimer(CountdownTimer);
    if (!ProgressPrepLock->isHidden()) {
        PanelPrepLockVisible(2);
        return;
    }
    // The server is asked only for a pincode of the right length; whether the current pincode or
    // password proves the user is the server's to say.
    int failure = SaveFailedText;
    if (txtNewPincode->text().size() == PincodeLength && FActiveConnection && FActiveConnection->UsersClient) {
        TScadaClientUsers& users = *FActiveConnection->UsersClient;
        if (users.SetLockCode(txtNewPincode->text(), txtOldPincode->text())) {
            panPrepLock->hide();
            SetLocked(true, true);
            return;
        }
        failure = RefusalTextID(users, SaveFailedText);
    }
    labPrepLockMsg->setText(VuskCore->GetText(failure));
}

void TfrmMain::ArrangeLockLabels()
{
    const int h = HeightBelowMenuBar(*this, *mnuBar);
    for (QLabel* label : labIsLocked)
        FitLockLabelFont(*label);
    const int explorerWidth = PanelExplorer->width();
    const int left = explorerWidth + 50;
    const int right = width() - 100 - labIsLocked[1]->fontMetrics().horizontalAdvance(labIsLocked[1]->text());
    panIsLocked[0]->move(left, h / 3);
    panIsLocked[1]->move(right, h / 3);
    panIsLocked[2]->move(left, h * 3 / 4);
    panIsLocked[3]->move(right, h * 3 / 4);
    const bool twoColumns =
        explorerWidth + panIsLocked[0]->width() + panIsLocked[2]->width() + 150 < width();
    for (std::size_t i = 0; i < panIsLocked.size(); ++i) {
        const bool visible = FLocked && (i % 2 == 0 || twoColumns);
        panIsLocked[i]->setVisible(visible);
        if (visible)
            panIsLocked[i]->raise();
    }
    // The labels say only that the station is locked; the line under them says how it opens.
    const int hintRight = twoColumns ? panIsLocked[1]->geometry().right() : panIsLocked[0]->geometry().right();
    labLockHint->setGeometry(left, panIsLocked[0]->geometry().bottom() + LockHintGap, hintRight - left + 1,
                             LockHintHeight);
    labLockHint->setVisible(FLocked);
    if (FLocked)
        labLockHint->raise();
}

bool TfrmMain::ApplicationMessage(QKeyEvent* key)
{
    if (KeyHeldByCountdown())
        return true;
    // Ctrl+Tab goes on to the form's own key handling, which gives it to the active view.
    if (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const TLoginPanel* loginPanel = LoginPanel();
    if (!FLocked || panIsLocked[0]->isHidden() || !panUnlock->isHidden() || (loginPanel && loginPanel->Showing))
        return false;
    WakeUnlockPanel(key);
    return true;
}

void TfrmMain::WakeUnlockPanel(const QKeyEvent* key)
{
    mnuToggleLockClick();
    // The wake key goes no further, but a pincode typed at once would lose its first digit to it.
    const QString text = key->text();
    if (panUnlock->isHidden() || text.size() != 1 || text.front() < u'0' || text.front() > u'9')
        return;
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text);
    QApplication::sendEvent(txtUnlockPassword, &typed);
}

bool TfrmMain::KeyHeldByCountdown() const
{
    // A code typed at the countdown, meant for the unlock panel to come, would otherwise land in
    // the field behind the band and stay there for the next user.
    if (panPrepLock->isHidden() || ProgressPrepLock->isHidden())
        return false;
    const QWidget* focused = QApplication::focusWidget();
    return !focused || !panPrepLock->isAncestorOf(focused);
}

const TScadaUserInfo* TfrmMain::StationUserRecord() const
{
    TVuskClient* session = FActiveConnection;
    if (!session || !session->Session || !(session->IsReady() || session->Online.load()))
        return nullptr;
    return session->Session;
}

QString TfrmMain::StationUserKey() const
{
    // Nobody is at a station that is closing, whose login band asks who logs in, or whose
    // switch of user waits for its server to ask.
    const TLoginPanel* band = LoginPanel();
    if (closedDown || (band && band->Showing) || (FActiveConnection && FActiveConnection->AskUserAtNextLogin))
        return {};
    const TScadaUserInfo* user = StationUserRecord();
    if (!user)
        return {};
    return QString::number(FActiveConnection->ServerID()) + u'/' + QString::number(user->UserID) + u'/' +
           user->UserName;
}

void TfrmMain::FollowStationUser()
{
    if (FDestroying)
        return;
    const QString key = StationUserKey();
    // A user leaves when someone else or nobody takes the station, or when he locks it. One
    // who comes to a station that nobody held, or unlocks his own, finds it as it was left: it
    // was forgotten when its user left.
    const bool left = !stationUserKey.isEmpty() && (key != stationUserKey || (FLocked && !stationLocked));
    stationUserKey = key;
    stationLocked = FLocked;
    if (left)
        ForgetWhatWasTyped();
}

void TfrmMain::ForgetWhatWasTyped()
{
    // Nothing the user who left typed or left open is shown to the next one.
    KillWindowTimer(CountdownTimer);
    panPrepLock->hide();
    txtNewPincode->clear();
    txtOldPincode->clear();
    labPrepLockMsg->clear();
    panUnlock->hide();
    ClearKeypad();
    labByPassword->clear();
    ForgetAccountPageInput();
    ForgetSearchText();
    if (TLoginPanel* band = LoginPanel(); band && band->LoginState != TLoginPanel::StateLogin)
        band->ForgetPassword();
}
