#pragma once
#include "reports/wizards/WizardPage.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TScadaConnection;
class TWizardSheet;

// The wizard page that adds a server connection (view 2). The address and port are proved by a
// connection test before the user may go on; Finish writes every choice into the new node's
// session, which the explorer then numbers, names, stores and, on mrOk, connects.
class TwizNewServer : public TWizardPage {
public:
    static constexpr int DefaultPort = 2685;

    explicit TwizNewServer(QObject* owner);

    // ---- components ----
    TWizardSheet* tabHost = nullptr;
    TWizardSheet* tabSharedKeys = nullptr;
    TWizardSheet* tabFinish = nullptr;
    QLabel* lab15200 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtHost = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtPort = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* chkCurrentUser = nullptr;
    QRadioButton* chkLocalMachine = nullptr;
    QLabel* panStatus = nullptr;
    QLabel* lab15201 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtKeyConnect = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QLabel* lab15213 = nullptr;
    QLineEdit* txtKeyWrite = nullptr;
    QLabel* lab15214 = nullptr;
    QLineEdit* txtKeyCanWrite = nullptr;
    QLabel* lab15009 = nullptr;
    QCheckBox* chkAutoConnect = nullptr;

    bool CancelRequested = false;
    // How long the test may run, how often it shows a dot, and how long a success stays in view.
    int ConnectTestLimitMs = 30000;
    int DotIntervalMs = 1000;
    int ResultPauseMs = 1000;

    // ---- handlers ----
    void tabHostShow(TWizardSheet* sheet);
    void txtHostChange();
    void chkReadOnlyClick();

    // A port text as the session takes it: the default for a text that is no number.
    static std::int64_t PortOf(const QString& text);
    // An access code as the connection keeps it: its first 5 bytes in the ANSI code page.
    static QString AccessCode(const QString& text);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;

private:
    void BuildHostSheet();
    void BuildKeysSheet();
    void BuildFinishSheet();
    void Bind(TVuskClient* session);
    void Initialise();
    void Next();
    bool HostEntriesUsable();
    bool TestConnection();
    // Runs the test's polls until it ends; its answer (12 when the user cancelled).
    std::int32_t RunTest(TScadaConnection& test);
    void SetStatus(const QString& text);
    void SetAddressEditable(bool editable);
    sys::LResult Apply();

    bool testRunning = false;
};
