#include "app/core/LoginPanel.h"

#include "app/core/CoreImages.h"
#include "app/core/EventChannels.h"
#include "app/core/LanguagesList.h"
#include "app/core/MainWindowLink.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "controls/VuskEdit.h"
#include "localdb/SysDB.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/ModalWait.h"
#include "protocol/ScadaConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

TLoginPanel* loginPanel = nullptr;

constexpr int InnerWidth = 600;
constexpr int FrameSize = 48;
constexpr int WaitValue = 1;
constexpr std::uint32_t WaitInterval = 50;
constexpr int PauseTicks = 9;
constexpr int WaitFrames[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
// Shared by the process, not reset when waiting starts.
int waitStep = 0;
int waitPause = 0;

const QColor PanelColour(119, 114, 99);
const QColor White(Qt::white);

QImage* CachedImage(const char* name)
{
    return VuskCore ? VuskCore->GetPngImage(QLatin1String(name)) : nullptr;
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QLabel* NewLabel(QWidget* parent, const QRect& bounds, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setTextFormat(Qt::PlainText);
    return label;
}

TVuskEdit* NewLoginEdit(QWidget* parent, const QRect& bounds, bool password)
{
    auto* edit = new TVuskEdit(parent);
    edit->setGeometry(bounds);
    edit->setMaxLength(30);
    edit->SetPassword(password);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    return edit;
}

// Forwards clicks of a label to the panel.
class TClickFilter : public QObject {
public:
    TClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick;
};

void OnClick(QWidget* widget, std::function<void()> onClick)
{
    widget->installEventFilter(new TClickFilter(widget, std::move(onClick)));
}

// Enter in a control that has no use for the key (the check box) submits, as it does in the edits.
class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter;
};

bool IsUsableName(const QString& userName, const QString& fullName)
{
    return !userName.isEmpty() && userName != QLatin1String(" ") && !fullName.isEmpty() && fullName != QLatin1String("-");
}

} // namespace

TLoginHostForm::TLoginHostForm()
{
    setObjectName(QStringLiteral("LoginHost"));
    SetShowOkButton(false);
    SetColours(this, PanelColour, White);
    setAutoFillBackground(true);
}

void TLoginHostForm::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyPress)
        OnKeyPress(event->key());
    TfrmVuskPopupHost::keyPressEvent(event);
}

void TLoginHostForm::resizeEvent(QResizeEvent* event)
{
    TfrmVuskPopupHost::resizeEvent(event);
    if (OnResize)
        OnResize();
}

TLoginPanel::TLoginPanel()
{
    serverCaption = CoreText(159);
    serversCaption = CoreText(160);
    animationStrip = CachedImage("WAITANIMATION_48");
    animationFrame = CachedImage("WaitAnim48");
}

TLoginPanel::~TLoginPanel()
{
    TBrakvelTimers::StopTimers(AnimationCallback());
    while (!queue.empty())
        queue.pop_back();
    delete hostForm.data(); // only when the main window never got to hide it
}

int TLoginPanel::AddNeedsLogin(ILoginSession* session, const QString& host, const QString& userName,
                               const QString& fullName)
{
    bool isNew = true;
    for (const auto& entry : queue) {
        if (entry->Session != session)
            continue;
        isNew = false;
        LoginState = StateWaiting;
        // Asked again after a refusal: its cause, whatever the code, is what the user reads.
        const std::int32_t code = session->Connection().FailureCode.load();
        if (controls.Status && code != 0)
            controls.Status->setText(session->LoginRefusalText(code));
        break;
    }
    if (isNew)
        queue.push_back(std::make_unique<TNeedsLogin>(TNeedsLogin{session, host, userName, fullName}));
    if (queue.size() == 1)
        LoginState = StateWaiting;
    else
        UpdateServerLabel();
    if (hostForm) {
        SetWaiting(false);
        if (isNew)
            controls.RememberBox->setChecked(false);
    }
    return static_cast<int>(queue.size());
}

void TLoginPanel::BuildPanel()
{
    hostForm = new TLoginHostForm;
    hostForm->setFixedHeight(HostHeight);
    hostForm->OnKeyPress = [this](int key) {
        if (key == Qt::Key_Escape)
            CancelClick();
    };
    hostForm->OnResize = [this] { Recenter(); };
    Recenter();

    auto* inner = new QWidget(hostForm);
    controls.Inner = inner;
    inner->setGeometry((hostForm->width() - InnerWidth) / 2 + 100, 0, InnerWidth, HostHeight);
    SetColours(inner, PanelColour, White);
    QFont arial(QStringLiteral("Arial"));
    inner->setFont(arial);

    controls.UserCaption = NewLabel(inner, {80, 25, 148, 24}, CoreText(154));
    controls.FullName = NewLabel(inner, {188, 22, 248, 24});
    QFont large = arial;
    large.setPixelSize(21);
    controls.FullName->setFont(large);
    controls.FullName->hide();
    OnClick(controls.FullName, [this] { FullNameClick(); });
    controls.UserEdit = NewLoginEdit(inner, {188, 22, 177, 21}, false);
    controls.UserCaption->setBuddy(controls.UserEdit);
    controls.PasswordCaption = NewLabel(inner, {80, 57, 148, 24}, CoreText(131));
    controls.PasswordEdit = NewLoginEdit(inner, {188, 54, 177, 21}, true);
    controls.RememberCaption = NewLabel(inner, {80, 86, 150, 33}, CoreText(157));
    OnClick(controls.RememberCaption, [this] { RememberLabelClick(); });
    controls.RememberBox = new QCheckBox(inner);
    // As wide as the style's box, or its mark is cut; level with its caption's text.
    const int boxWidth = controls.RememberBox->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr,
                                                                    controls.RememberBox);
    controls.RememberBox->setGeometry(188, 86 + (33 - 17) / 2, std::max(boxWidth + 1, 10), 17);
    controls.RememberBox->installEventFilter(new TEnterFilter(controls.RememberBox, [this] { LoginClick(); }));
    controls.ServerList = NewLabel(inner, {80, 108, 500, 22});
    controls.LoginButton = new QPushButton(CoreText(153), inner);
    controls.LoginButton->setGeometry(88, 130, 75, 25);
    controls.LoginButton->setDefault(true);
    QObject::connect(controls.LoginButton, &QPushButton::clicked, [this] { LoginClick(); });
    controls.CancelButton = new QPushButton(CoreText(10111), inner);
    controls.CancelButton->setGeometry(88 + 75 + 1, 130, 75, 25);
    QObject::connect(controls.CancelButton, &QPushButton::clicked, [this] { CancelClick(); });
    // Enter presses Login from the edits as well.
    for (TVuskEdit* edit : {controls.UserEdit, controls.PasswordEdit})
        QObject::connect(edit, &QLineEdit::returnPressed, [this] { LoginClick(); });
    controls.Status = NewLabel(inner, {80, 163, 500, 33});
    controls.Flag = NewLabel(inner, {349, 5, 16, 16});
    OnClick(controls.Flag, [this] { FlagClick(); });
    controls.WaitBackdrop = new QWidget(inner);
    controls.WaitBackdrop->setGeometry(161, 62, 78, 64);
    SetColours(controls.WaitBackdrop, White, White);
    controls.WaitBackdrop->setAutoFillBackground(true);
    controls.WaitBackdrop->hide();
    controls.WaitImage = NewLabel(inner, {176, 70, 48, 48});
    controls.WaitImage->hide();
    BuildLanguageMenu();
    RefreshTexts();

    if (queue.size() == 1 && queue.front()->Session->Connection().Session &&
        queue.front()->Session->Connection().HasRight(4)) {
        controls.RememberCaption->hide();
        controls.RememberBox->hide();
    }
    UpdateServerLabel();
    Showing = true;
}

void TLoginPanel::BuildLanguageMenu()
{
    controls.LanguageMenu = new QMenu(hostForm);
    if (!VuskCore || !VuskCore->Languages)
        return;
    for (int i = 0; i < VuskCore->Languages->Count(); ++i) {
        const TLanguageRec* language = VuskCore->Languages->Items(i);
        QAction* item = controls.LanguageMenu->addAction(language->Name);
        if (language->Flag)
            item->setIcon(QIcon(QPixmap::fromImage(*language->Flag)));
        const std::int32_t id = language->ID;
        QObject::connect(item, &QAction::triggered, [this, id] { LanguageItemClick(id); });
    }
}

void TLoginPanel::Recenter()
{
    QWidget* mainForm = MainFormWidget();
    if (!hostForm || !mainForm)
        return;
    const QRect outer = mainForm->frameGeometry();
    const QSize client = mainForm->size();
    const QRect designed(outer.left() + (outer.width() - client.width()) / 2,
                         outer.top() + (outer.height() - HostHeight) / 2, client.width(), HostHeight);
    if (hostForm->geometry() != designed)
        hostForm->setGeometry(designed);
    if (controls.Inner)
        controls.Inner->move((hostForm->width() - InnerWidth) / 2 + 100, 0);
}

void TLoginPanel::Show()
{
    if (!hostForm)
        BuildPanel();
    else
        UpdateServerLabel();
    ApplyQueuedUser();
    hostForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Asked for from inside a modal window (a wizard proving a server's login), the band is
    // modal itself: otherwise that window would keep the user from typing in it.
    if (!hostForm->isVisible())
        hostForm->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    Recenter();
    if (QWidget* mainForm = MainFormWidget())
        mainForm->setEnabled(false);
    hostForm->show();
    hostForm->raise();
    hostForm->activateWindow();
    if (!controls.UserEdit->text().isEmpty())
        controls.PasswordEdit->setFocus();
}

void TLoginPanel::UpdateServerLabel()
{
    if (!controls.ServerList || queue.empty())
        return;
    QString text = (queue.size() < 2 ? serverCaption : serversCaption) + QLatin1Char(' ') + queue.front()->ServerHost;
    for (std::size_t i = 1; i < queue.size(); ++i)
        text += QStringLiteral(", ") + queue[i]->ServerHost;
    controls.ServerList->setText(text);
}

void TLoginPanel::ApplyQueuedUser()
{
    if (!hostForm)
        return;
    bool useFullName = false;
    if (!queue.empty()) {
        const TNeedsLogin& first = *queue.front();
        const QString current = controls.UserEdit->text();
        useFullName = IsUsableName(first.UserName, first.FullName) &&
                      (current.isEmpty() || current == first.UserName);
        if (useFullName) {
            controls.FullName->setText(first.FullName); // plain text: "&" is a character
            controls.UserEdit->setText(first.UserName);
        }
    }
    if (!useFullName && !queue.empty())
        controls.FullName->clear();
    controls.FullName->setVisible(useFullName);
    controls.UserCaption->setVisible(!useFullName);
    controls.UserEdit->setVisible(!useFullName);
}

void TLoginPanel::FullNameClick()
{
    controls.FullName->hide();
    controls.UserCaption->show();
    controls.UserEdit->show();
    controls.UserEdit->setFocus();
}

void TLoginPanel::RememberLabelClick()
{
    controls.RememberBox->toggle();
}

void TLoginPanel::LoginClick()
{
    if (!hostForm)
        return;
    if (!controls.UserEdit->text().isEmpty() && !controls.PasswordEdit->text().isEmpty()) {
        SetWaiting(true);
        LoginState = StateLogin;
    } else {
        controls.Status->setText(CoreText(198));
    }
    hostForm->update();
}

void TLoginPanel::CancelClick()
{
    for (std::size_t i = queue.size(); i-- > 0;) {
        ILoginSession* session = queue[i]->Session;
        TScadaConnection& connection = session->Connection();
        if (connection.ServerInfo.LoginRequired && !session->HasSessionUsers()) {
            connection.SetOnline(false);
            connection.Fail(100);
        }
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ForgetPassword();
    TBrakvelTimers::StopTimers(AnimationCallback());
    CloseHostForm();
    LoginState = StateCancelled;
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->PostMessage(HideMessage, 0, 0);
}

void TLoginPanel::ForgetPassword()
{
    if (controls.PasswordEdit)
        controls.PasswordEdit->clear();
}

void TLoginPanel::RemoveNeedsLogin(ILoginSession* session)
{
    for (std::size_t i = queue.size(); i-- > 0;) {
        if (queue[i]->Session == session) {
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (!queue.empty()) {
        UpdateServerLabel();
        return;
    }
    if (hostForm) {
        SetWaiting(false);
        CloseHostForm();
    }
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->PostMessage(HideMessage, 0, 0);
}

void TLoginPanel::ShowStatus(ILoginSession* session, const QString& text)
{
    const bool queued =
        std::any_of(queue.begin(), queue.end(), [session](const auto& entry) { return entry->Session == session; });
    if (queued && controls.Status)
        controls.Status->setText(text);
}

void TLoginPanel::CloseHostForm()
{
    if (hostForm)
        hostForm->close();
}

void TLoginPanel::Hide()
{
    TBrakvelTimers::StopTimers(AnimationCallback());
    delete hostForm.data();
    controls = {};
    if (QWidget* mainForm = MainFormWidget())
        mainForm->setEnabled(true);
    Showing = false;
}

QString TLoginPanel::GetUserName() const
{
    return controls.UserEdit ? controls.UserEdit->text() : QString();
}

QString TLoginPanel::GetPassword() const
{
    return controls.PasswordEdit ? controls.PasswordEdit->text() : QString();
}

bool TLoginPanel::GetRememberMe() const
{
    return controls.RememberBox && controls.RememberBox->isChecked();
}

void TLoginPanel::SetWaiting(bool on)
{
    for (QWidget* control : {static_cast<QWidget*>(controls.ServerList), static_cast<QWidget*>(controls.PasswordEdit),
                             static_cast<QWidget*>(controls.PasswordCaption), static_cast<QWidget*>(controls.RememberCaption),
                             static_cast<QWidget*>(controls.RememberBox), static_cast<QWidget*>(controls.LoginButton),
                             static_cast<QWidget*>(controls.Flag)})
        control->setVisible(!on);
    if (on) {
        controls.FullName->hide();
        controls.UserCaption->hide();
        controls.UserEdit->hide();
    } else {
        ApplyQueuedUser();
    }
    ShowFrame(0);
    controls.WaitBackdrop->setVisible(on);
    controls.WaitImage->setVisible(on);
    if (on)
        TBrakvelTimers::StartTimer(WaitInterval, WaitValue, 0, AnimationCallback());
    else
        TBrakvelTimers::StopTimers(AnimationCallback());
}

void TLoginPanel::ShowFrame(int frame)
{
    if (!animationStrip || !animationFrame || !controls.WaitImage)
        return;
    CopyPngRect(*animationFrame, *animationStrip, 0, 0, QRect(frame * FrameSize, 0, FrameSize, FrameSize));
    controls.WaitImage->setPixmap(QPixmap::fromImage(*animationFrame));
}

void TLoginPanel::WaitAnimTimerCallback(std::int32_t, std::int32_t value, std::int32_t)
{
    if (value == WaitValue)
        AnimateWait();
}

void TLoginPanel::AnimateWait()
{
    constexpr int steps = static_cast<int>(std::size(WaitFrames));
    if (waitStep >= steps) {
        if (++waitPause < PauseTicks)
            return;
        waitPause = 0;
        waitStep = 0;
    }
    if (controls.WaitImage && controls.WaitImage->isVisible())
        ShowFrame(WaitFrames[waitStep]);
    ++waitStep;
    if (hostForm)
        hostForm->update();
}

void TLoginPanel::FlagClick()
{
    if (controls.LanguageMenu)
        controls.LanguageMenu->popup(QCursor::pos());
}

void TLoginPanel::LanguageItemClick(std::int32_t languageId)
{
    if (VuskCore && VuskCore->SetLanguage(languageId)) {
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("LanguageID"), rtl::Variant(languageId));
        if (SysDB)
            SysDB->SetLanguage(languageId);
    }
    if (VuskCore)
        VuskCore->ReloadTexts();
    RefreshTexts();
    NotifyEvent(0, 1, 1, 0);
}

void TLoginPanel::RefreshTexts()
{
    serverCaption = CoreText(159);
    serversCaption = CoreText(160);
    if (!hostForm)
        return;
    controls.UserCaption->setText(CoreText(154));
    controls.PasswordCaption->setText(CoreText(131));
    controls.RememberCaption->setText(CoreText(157));
    controls.LoginButton->setText(CoreText(153));
    UpdateServerLabel();
    if (VuskCore && VuskCore->Languages) {
        const TLanguageRec* language = VuskCore->Languages->FindLanguage(CurrentUserSettings.LanguageID);
        if (!language)
            language = VuskCore->Languages->FindLanguage(1);
        if (language && language->Flag)
            controls.Flag->setPixmap(QPixmap::fromImage(*language->Flag));
    }
    hostForm->update();
}

TLoginPanel* LoginPanel()
{
    return loginPanel;
}

TLoginPanel* CreateLoginPanel()
{
    if (!loginPanel)
        loginPanel = new TLoginPanel;
    return loginPanel;
}

void FreeLoginPanel()
{
    delete std::exchange(loginPanel, nullptr);
}

bool RequestLogin(ILoginSession& session, const QString& userName, const QString& fullName)
{
    TLoginPanel* panel = CreateLoginPanel();
    if (panel->AddNeedsLogin(&session, session.ServerHost(), userName, fullName) == 1)
        panel->Show();
    sys::ModalWait::Run([] { return !loginPanel || loginPanel->LoginState != TLoginPanel::StateWaiting || ApplicationTerminating(); });
    return loginPanel && loginPanel->LoginState == TLoginPanel::StateLogin;
}

void ShowLoginState(ILoginSession& session)
{
    if (loginPanel)
        loginPanel->RemoveNeedsLogin(&session);
}

void StoreLoginUser(const QString& fullName,
                    const std::function<void(const QString& user, const QString& password)>& storeCredentials)
{
    if (!loginPanel || !loginPanel->Showing)
        return;
    constexpr std::int32_t mainFormId = 1;
    if (loginPanel->GetRememberMe()) {
        if (storeCredentials)
            storeCredentials(loginPanel->GetUserName(), loginPanel->GetPassword());
    } else {
        WriteFormSetting(mainFormId, QStringLiteral("Username"), rtl::Variant(loginPanel->GetUserName()));
    }
    WriteFormSetting(mainFormId, QStringLiteral("Fullname"), rtl::Variant(fullName));
}
