// The session user's password change: the hidden password panel shown in a modal host, its input
// checked before the host may close, the change sent through the connection's users service.
#include "app/mainwindow/MainForm.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainFormCodes.h"
#include "app/mainwindow/RefusalText.h"
#include "client/VuskClient.h"
#include "protocol/ScadaClientUsers.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int PopupWarning = 2;
constexpr int PasswordChangeFailedText = 3218;
constexpr int CurrentPasswordMissingText = 217;
constexpr int WrongCurrentPasswordText = 218;
constexpr int MinimumPasswordLength = 8;
constexpr int RowHeight = 48;

QLineEdit* PasswordRow(QWidget* parent, int row, const char* labelName, int textId, const char* editName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setProperty("Tag", textId);
    label->setGeometry(8, 8 + row * RowHeight, 220, 16);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setEchoMode(QLineEdit::Password);
    edit->setGeometry(8, 26 + row * RowHeight, 220, 21);
    return edit;
}

} // namespace

void TfrmMain::BuildPasswordPanel()
{
    panPassword = new THostedPanel(this);
    panPassword->setObjectName(QStringLiteral("panPassword"));
    panPassword->resize(236, 3 * RowHeight + 8);
    auto* panNewPassword = new QWidget(panPassword);
    panNewPassword->setObjectName(QStringLiteral("panNewPassword"));
    panNewPassword->setGeometry(panPassword->rect());
    txtNewPassword1 = PasswordRow(panNewPassword, 0, "TntLabel1", 151, "txtNewPassword1");
    txtNewPassword2 = PasswordRow(panNewPassword, 1, "TntLabel2", 152, "txtNewPassword2");
    txtOldPassword = PasswordRow(panNewPassword, 2, "TntLabel3", 150, "txtOldPassword");
    panPassword->hide();
}

void TfrmMain::mnuUserChangePasswordClick()
{
    ChangeUserPassword();
}

void TfrmMain::ChangeUserPassword()
{
    const auto emptyEdits = [this] {
        for (QLineEdit* edit : {txtNewPassword1, txtNewPassword2, txtOldPassword})
            edit->clear();
    };
    emptyEdits();
    {
        TfrmModal host(this, panPassword, VuskCore->GetText(1117), VuskCore->GetText(10111));
        host.setWindowTitle(VuskCore->GetText(149));
        host.FFocusControl = txtNewPassword1;
        host.OnButtonClick = [this](QObject* sender, int& result) { CheckChangePasswordInput(sender, result); };
        ShowDialogModal(host);
    } // the host gives the panel back hidden
    emptyEdits();
}

// The change is sent from the close check, so that a refusal by the server, like one of the
// input, leaves the dialog open with what was typed; only a change the server took closes it.
void TfrmMain::CheckChangePasswordInput(QObject*, int& modalResult)
{
    if (modalResult != TfrmModal::mrOk)
        return;
    const auto refuse = [&modalResult](QLineEdit* focus, std::int32_t textId, int kind) {
        modalResult = 0;
        focus->setFocus();
        ShowPopupMessage(VuskCore->GetText(textId), kind);
    };
    if (txtOldPassword->text().isEmpty())
        refuse(txtOldPassword, CurrentPasswordMissingText, PopupWarning);
    else if (txtNewPassword1->text() != txtNewPassword2->text())
        refuse(txtNewPassword1, 3216, PopupWarning);
    else if (txtNewPassword1->text().size() < MinimumPasswordLength)
        refuse(txtNewPassword1, 3217, PopupWarning);
    else if (FActiveConnection && FActiveConnection->UsersClient) {
        TScadaClientUsers& users = *FActiveConnection->UsersClient;
        if (users.ChangePassword(0, txtOldPassword->text(), txtNewPassword1->text()))
            return;
        const int reason = RefusalTextID(users, PasswordChangeFailedText, WrongCurrentPasswordText);
        refuse(reason == WrongCurrentPasswordText ? txtOldPassword : txtNewPassword1, reason, PopupError);
    }
}
