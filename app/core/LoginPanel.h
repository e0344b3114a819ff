#pragma once
#include "controls/VuskPopupHost.h"
#include "foundation/BrakvelTimers.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QImage;
class QLabel;
class TVuskEdit;
class QMenu;
class QPushButton;
class TScadaConnection;

// A server session as the login panel sees it.
class ILoginSession {
public:
    virtual ~ILoginSession() = default;
    virtual TScadaConnection& Connection() = 0;
    // The host of its server, as configured.
    virtual QString ServerHost() = 0;
    // Whether any logged-in session entry exists.
    virtual bool HasSessionUsers() = 0;
    // The words for the cause of a refused login, by the server's code.
    virtual QString LoginRefusalText(std::int32_t code) = 0;
};

// The pop-up host the panel sits on: frameless, on top, without its OK row, and no child of the
// main window (a disabled main window would disable it too).
class TLoginHostForm : public TfrmVuskPopupHost {
public:
    TLoginHostForm();
    std::function<void(int key)> OnKeyPress;
    std::function<void()> OnResize;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// One queued login request.
struct TNeedsLogin {
    ILoginSession* Session = nullptr;
    QString ServerHost;
    QString UserName;
    QString FullName;
};

// The one login panel of the process: queues the sessions that need a login, takes one user name
// and password for all of them and reports the answer through its login state.
class TLoginPanel {
public:
    static constexpr std::int16_t StateWaiting = 0;
    static constexpr std::int16_t StateLogin = 1;
    static constexpr std::int16_t StateCancelled = 2;
    // Posted to the main form, which answers by `Hide`.
    static constexpr unsigned HideMessage = 1691;
    static constexpr int HostHeight = 188;

    TLoginPanel();
    ~TLoginPanel();
    TLoginPanel(const TLoginPanel&) = delete;
    TLoginPanel& operator=(const TLoginPanel&) = delete;

    int AddNeedsLogin(ILoginSession* session, const QString& host, const QString& userName, const QString& fullName);
    void Show();
    void RemoveNeedsLogin(ILoginSession* session);
    // The status line says `text` while `session` is queued.
    void ShowStatus(ILoginSession* session, const QString& text);
    void Hide();
    void Recenter();
    QString GetUserName() const;
    QString GetPassword() const;
    bool GetRememberMe() const;

    void LoginClick();
    void CancelClick();
    // The typed password goes; the band stays as it is.
    void ForgetPassword();
    void FlagClick();
    void LanguageItemClick(std::int32_t languageId);
    void FullNameClick();
    void RememberLabelClick();
    void RefreshTexts();

    std::int16_t LoginState = StateWaiting;
    bool Showing = false;

    // The built controls (null while no host form exists).
    TLoginHostForm* HostForm() const { return hostForm; }
    struct TControls {
        QWidget* Inner = nullptr;
        QLabel* UserCaption = nullptr;
        QLabel* FullName = nullptr;
        TVuskEdit* UserEdit = nullptr;
        QLabel* PasswordCaption = nullptr;
        TVuskEdit* PasswordEdit = nullptr;
        QLabel* RememberCaption = nullptr;
        QCheckBox* RememberBox = nullptr;
        QLabel* ServerList = nullptr;
        QPushButton* LoginButton = nullptr;
        QPushButton* CancelButton = nullptr;
        QLabel* Status = nullptr;
        QLabel* Flag = nullptr;
        QWidget* WaitBackdrop = nullptr;
        QLabel* WaitImage = nullptr;
        QMenu* LanguageMenu = nullptr;
    };
    const TControls& Controls() const { return controls; }
    const std::vector<std::unique_ptr<TNeedsLogin>>& Queue() const { return queue; }

private:
    void BuildPanel();
    void BuildLanguageMenu();
    void UpdateServerLabel();
    void ApplyQueuedUser();
    void SetWaiting(bool on);
    void AnimateWait();
    void CloseHostForm();
    void WaitAnimTimerCallback(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    TTimerCallback AnimationCallback() { return TTimerCallback(this, &TLoginPanel::WaitAnimTimerCallback); }
    void ShowFrame(int frame);

    QPointer<TLoginHostForm> hostForm;
    TControls controls;
    std::vector<std::unique_ptr<TNeedsLogin>> queue;
    QString serverCaption;
    QString serversCaption;
    QImage* animationStrip = nullptr;
    QImage* animationFrame = nullptr;
};

// The process-wide panel, or null.
TLoginPanel* LoginPanel();
// The process-wide panel, made when there is none.
TLoginPanel* CreateLoginPanel();
void FreeLoginPanel();

// The session's side of a login. Queues the session, shows the panel for the first one and waits
// (events keep flowing) until the user answered or the program ends; true for Login.
bool RequestLogin(ILoginSession& session, const QString& userName, const QString& fullName);
// The session's login is settled.
void ShowLoginState(ILoginSession& session);
// After a successful login: with "remember me" the credentials go to `storeCredentials` (machine
// bound, the session's business) and the full name to "Fullname"; otherwise the user name to
// "Username" and the full name to "Fullname" (the main window's form settings).
void StoreLoginUser(const QString& fullName,
                    const std::function<void(const QString& user, const QString& password)>& storeCredentials);
