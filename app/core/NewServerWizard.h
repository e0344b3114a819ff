#pragma once
#include "app/core/MessageForm.h"

#include <QDialog>
#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TVuskClient;

// Working stand-ins for the wizard host (view 3) and the new-server page (view 2) until the
// wizards are built: the host runs any page modally, the page takes a new connection's settings
// into its session (for the user's own list).

// The wizard host: takes a page (WM_APP+414), starts it, and ends with 1 when the page accepts
// "finish" (answer 0 to WM_APP+402 code 7), 6 when it answers 3, and 2 on cancel.
class TWizardHostStandIn : public QDialog, public IMessageForm {
public:
    static constexpr int MinimumWidth = 480;
    static constexpr int ResultFinished = 1;
    static constexpr int ResultStored = 6;
    static constexpr int ResultCancelled = 2;

    explicit TWizardHostStandIn(QObject* owner);
    sys::MessageTarget& Messages() override { return messages; }
    void reject() override;

    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void btnFinishClick();

    QVBoxLayout* pageArea = nullptr;
    QObject* page = nullptr;
    sys::MessageTarget messages;
};

// The new-server page: connection name, hosts, port (1-65535), read only, automatic connect and
// whether to connect at once.
class TNewServerPageStandIn : public QFrame, public IMessageForm {
public:
    explicit TNewServerPageStandIn(QObject* owner);
    sys::MessageTarget& Messages() override { return messages; }

    QLineEdit* txtName = nullptr;
    QLineEdit* txtHosts = nullptr;
    QLineEdit* txtPort = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QCheckBox* chkAutoConnect = nullptr;
    QCheckBox* chkConnectNow = nullptr;
    QLabel* labProblem = nullptr;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowSession();
    // 0 finish and connect, 3 finish without connecting, 1 stay (the entries are not usable).
    sys::LResult Finish();

    TVuskClient* session = nullptr;
    sys::MessageTarget messages;
};

// Registers both stand-ins for the ids that have no class of their own yet.
void RegisterNewServerWizardStandIns();
