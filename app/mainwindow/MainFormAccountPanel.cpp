// The account settings page of the side panel: the lock time, the automatic lock or log-off and
// the pincode of the user logged in on the active connection, stored on that user's server.
#include "app/mainwindow/MainForm.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/AccountLockFlags.h"
#include "app/mainwindow/AdministratorFlag.h"
#include "app/mainwindow/KeyWatcher.h"
#include "app/mainwindow/MainFormCodes.h"
#include "app/mainwindow/RefusalText.h"
#include "app/mainwindow/TaggedControls.h"
#include "client/VuskClient.h"
#include "controls/VuskEdit.h"
#include "protocol/ScadaClientUsers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor InvalidColor(255, 128, 128);
const QString UnchangedPincode = QStringLiteral("****");
constexpr int MaxMinutes = 59;
constexpr int AutoLockMinutes = 10;
constexpr int AutoLogoffMinutes = 15;
constexpr int ImportLevel = 20;

void MarkEdit(QLineEdit* edit, bool valid)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, valid ? QApplication::palette(edit).color(QPalette::Base) : InvalidColor);
    edit->setPalette(palette);
}

TVuskEdit* NewEdit(QWidget* parent, const char* name, bool password, QBoxLayout* layout)
{
    auto* edit = new TVuskEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetPassword(password);
    layout->addWidget(edit);
    return edit;
}


bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

bool TfrmMain::CheckIntEdit(QLineEdit* edit, int min, int max)
{
    const QString text = edit->text();
    bool valid = true;
    if (!text.isEmpty()) {
        bool isNumber = false;
        const int n = text.toInt(&isNumber);
        valid = isNumber && n >= min && n <= max;
    }
    MarkEdit(edit, valid);
    return valid;
}

void TfrmMain::BuildAccountPage()
{
    panSettings = new QWidget(this);
    panSettings->setObjectName(QStringLiteral("panSettings"));
    panSettings->setProperty("Tag", 166);
    panSettings->resize(201, 273);
    panSettings->hide();
    auto* layout = new QVBoxLayout(panSettings);
    NewTaggedLabel(panSettings, "labLockTime", 169, layout);
    txtValueMinutes = NewEdit(panSettings, "txtValueMinutes", false, layout);
    cboAutoLock = NewTaggedCheckBox(panSettings, "cboAutoLock", 170, layout);
    cboAutoLogoff = NewTaggedCheckBox(panSettings, "cboAutoLogoff", 171, layout);
    NewTaggedLabel(panSettings, "labPincode", 172, layout);
    txtPincode = NewEdit(panSettings, "txtPincode", false, layout);
    labMsg = NewTaggedLabel(panSettings, "labMsg", 0, layout);
    // Room for two lines at all times: a message that comes and goes moves no field under the
    // mouse.
    labMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labMsg->setFixedHeight(2 * labMsg->fontMetrics().lineSpacing() + 2);
    NewTaggedLabel(panSettings, "labOldPincode2", 179, layout);
    txtSettingsOldPincode = NewEdit(panSettings, "txtSettingsOldPincode", true, layout);
    btnSaveUserSettings = new QPushButton(panSettings);
    btnSaveUserSettings->setObjectName(QStringLiteral("btnSaveUserSettings"));
    btnSaveUserSettings->setProperty("Tag", 23);
    layout->addWidget(btnSaveUserSettings);
    labSavedMsg = NewTaggedLabel(panSettings, "labSavedMsg", 0, layout);
    layout->addStretch(1);

    panAskPassword = new THostedPanel(this);
    panAskPassword->setObjectName(QStringLiteral("panAskPassword"));
    panAskPassword->resize(249, 81);
    panAskPassword->hide();
    labPincodePW = new QLabel(panAskPassword);
    labPincodePW->setObjectName(QStringLiteral("labPincodePW"));
    labPincodePW->setGeometry(8, 8, 233, 20);
    auto* askEdit = new TVuskEdit(panAskPassword);
    askEdit->setObjectName(QStringLiteral("txtPincodePW"));
    askEdit->SetPassword(true);
    askEdit->setGeometry(8, 36, 201, 21);
    txtPincodePW = askEdit;

    // The boxes act on the user's clicks only; filling the page sets them without a click.
    connect(cboAutoLock, &QCheckBox::clicked, this, [this] { cboAutoLockClick(); });
    connect(cboAutoLogoff, &QCheckBox::clicked, this, [this] { cboAutoLogoffClick(); });
    connect(btnSaveUserSettings, &QPushButton::clicked, this, [this] { btnSaveUserSettingsClick(); });
    connect(txtPincode, &QLineEdit::textChanged, this, [this] { txtPincodeChange(); });
    connect(txtValueMinutes, &QLineEdit::textChanged, this, [this] { txtValueMinutesChange(); });
    (new TKeyWatcher(txtSettingsOldPincode))->OnKeyUp = [this](int key) { txtSettingsOldPincodeKeyUp(key); };
}

bool TfrmMain::ValidateUserSettings(bool saving)
{
    if (txtPincode->text() == UnchangedPincode)
        txtPincode->clear();
    bool ok = CheckIntEdit(txtValueMinutes, 0, MaxMinutes);
    if (ok && saving && txtValueMinutes->text().isEmpty()) {
        // Nothing to send as the lock time.
        MarkEdit(txtValueMinutes, false);
        ok = false;
    }
    if (ok && (cboAutoLock->isChecked() || cboAutoLogoff->isChecked()))
        return txtValueMinutes->text().toInt() != 0;
    return ok;
}

// At most one automatic action is chosen; a fresh choice brings its usual lock time.
void TfrmMain::ChooseAutoAction(QCheckBox* chosen, QCheckBox* other, int usualMinutes)
{
    if (chosen->isChecked()) {
        other->setChecked(false);
        if (txtValueMinutes->text().isEmpty())
            txtValueMinutes->setText(QString::number(usualMinutes));
    }
    ValidateUserSettings(false);
}

void TfrmMain::cboAutoLockClick()
{
    ChooseAutoAction(cboAutoLock, cboAutoLogoff, AutoLockMinutes);
}

void TfrmMain::cboAutoLogoffClick()
{
    ChooseAutoAction(cboAutoLogoff, cboAutoLock, AutoLogoffMinutes);
}

bool TfrmMain::AskCurrentPincode()
{
    TfrmModal dialog(this, panAskPassword, VuskCore->GetText(1117), VuskCore->GetText(10111));
    labPincodePW->setText(VuskCore->GetText(179));
    dialog.setWindowTitle(VuskCore->GetText(178));
    dialog.FFocusControl = txtPincodePW;
    const bool confirmed = ShowDialogModal(dialog) == TfrmModal::mrOk;
    if (confirmed)
        txtSettingsOldPincode->setText(txtPincodePW->text());
    // The hidden prompt keeps nothing of what was typed.
    txtPincodePW->clear();
    return confirmed && !txtSettingsOldPincode->text().isEmpty();
}

void TfrmMain::btnSaveUserSettingsClick()
{
    if (!ValidateUserSettings(true)) {
        labSavedMsg->setText(VuskCore->GetText(207));
        return;
    }
    TVuskClient* session = FActiveConnection;
    TScadaUserInfo* user = session ? session->Session : nullptr;
    bool saved = false;
    int failure = SaveFailedText;
    if (user && session->UsersClient && (!txtSettingsOldPincode->text().isEmpty() || AskCurrentPincode())) {
        const auto minutes = static_cast<std::uint32_t>(txtValueMinutes->text().toInt());
        const bool autoLock = cboAutoLock->isChecked();
        const bool autoLogoff = cboAutoLogoff->isChecked();
        saved = session->UsersClient->SaveUserSettings(user->UserID, minutes, autoLogoff ? 1 : 0, autoLock ? 1 : 0,
                                                       txtPincode->text(), txtSettingsOldPincode->text());
        if (!saved)
            failure = RefusalTextID(*session->UsersClient, SaveFailedText);
        // The request waited for its answer: the connection may have dropped the record meanwhile.
        user = session->Session;
        if (saved && user) {
            labSavedMsg->setText(VuskCore->GetText(165));
            // Shown, not held: a code typed next replaces it rather than joining it.
            txtPincode->clear();
            txtPincode->setPlaceholderText(UnchangedPincode);
            SetAutoActions(*user, autoLogoff, autoLock);
            user->SetMinuteSetting(minutes);
            if (autoLock || autoLogoff) {
                // The idle check watches this user from its next tick.
                FUnlockSession = session;
                FUnlockEntryID = static_cast<std::int32_t>(user->UserID);
            }
        }
    }
    if (!saved)
        labSavedMsg->setText(VuskCore->GetText(failure));
    txtSettingsOldPincode->clear();
}

void TfrmMain::mnuUserSettingsClick()
{
    UpdateAccountSettingsPanel();
    txtPincode->clear();
    txtSettingsOldPincode->clear();
    ShowInConfigPanel(panSettings);
    FConfigPanelOwnedByView = false;
}

void TfrmMain::txtPincodeChange()
{
    const QString text = txtPincode->text();
    const bool valid = text.isEmpty() || text.size() == PincodeLength;
    labMsg->setText(valid ? QString() : VuskCore->GetText(173));
    MarkEdit(txtPincode, valid);
    if (!valid)
        txtPincode->setFocus();
}

void TfrmMain::txtValueMinutesChange()
{
    labMsg->setText(CheckIntEdit(txtValueMinutes, 0, MaxMinutes) ? QString() : VuskCore->GetText(174));
}

void TfrmMain::txtSettingsOldPincodeKeyUp(int key)
{
    if (IsEnterKey(key)) {
        const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
        if (user && !IsAdministrator(*user))
            btnSaveUserSettingsClick();
    } else if (key == Qt::Key_Escape) {
        panPrepLock->hide();
    }
}

void TfrmMain::UpdateAccountSettingsPanel()
{
    if (!explorerTree)
        return;
    TNodeList servers;
    FindNodesOfKind(explorerTree->Root(), servers, TNodeServer::NodeKind, true);
    if (auto* import = findChild<QWidget*>(QStringLiteral("btnImportConnectionSettings")))
        import->setVisible((FActiveConnection && FActiveConnection->GetEffectiveUserLevel() >= ImportLevel) ||
                           servers.empty());

    const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
    if (!user || user->UserID == 0 || !FActiveConnection->ServerSupports(AccountSettingsFeature)) {
        txtValueMinutes->clear();
        cboAutoLock->setChecked(false);
        cboAutoLogoff->setChecked(false);
        panSettings->setEnabled(false);
        btnSaveUserSettings->setEnabled(false);
        return;
    }
    const bool editable = !IsAdministrator(*user);
    panSettings->setEnabled(true);
    btnSaveUserSettings->setEnabled(editable);
    txtValueMinutes->setText(QString::number(user->MinuteSetting));
    cboAutoLock->setChecked(AutoLockOf(*user));
    cboAutoLogoff->setChecked(AutoLogoffOf(*user));
    for (QWidget* control : std::initializer_list<QWidget*>{txtValueMinutes, cboAutoLock, cboAutoLogoff, txtPincode,
                                                            txtSettingsOldPincode})
        control->setEnabled(editable);
    txtPincode->clear();
    txtPincode->setPlaceholderText(QString());
    labMsg->clear();
    labSavedMsg->clear();
    txtSettingsOldPincode->clear();
}

void TfrmMain::ForgetAccountPageInput()
{
    auto* pages = static_cast<QStackedLayout*>(panConfigPages->layout());
    if (pages->currentWidget() == panSettings)
        CloseConfigPanel(false);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(txtPincode), static_cast<QLineEdit*>(txtSettingsOldPincode),
                            txtPincodePW})
        edit->clear();
    txtPincode->setPlaceholderText(QString());
    labMsg->clear();
    labSavedMsg->clear();
}
