#include "MainWindowFixtures.h"

#include "app/MessageDialogs.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "model/KPTObject.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/ScadaUserInfo.h"
#include "tests/fakeserver/FakeServer.h"
#include "tests/support/EventPump.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor LightRed(255, 128, 128);

std::uint32_t WordAt(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The account page of a main window whose active connection is linked to the fake server, with
// user 12 logged in; the server confirms the settings ('U'57) unless a test says otherwise.
class AccountPanel : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        server.On('U', 57, [this](fake::FakeServer& s, const fake::Frame& f) {
            std::lock_guard lock(answerGuard);
            s.Answer(f, fake::Message('U', accept ? 8 : 9));
        });
        MakeForm();
        session = AddServerNode(0x10001)->Session();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        session->ServerInfo.ProtocolVersion = 146;
        session->TestingConnection = true; // the link only: no log-in run
        const QByteArray blob("account-blob");
        session->ServerBlob = TByteBuffer::FromBytes(blob.constData(), static_cast<std::int32_t>(blob.size()));
        session->LoginStateMachine(0);
        ASSERT_TRUE(PumpUntil([this] { return session->LinkUp.load(); }, 3000));
        session->Terminals->Valid = true;
        session->ParametersClient->ValuesReceived = true;
        user.UserID = 12;
        user.UserName = QStringLiteral("piet");
        user.MinuteSetting = 5;
        session->Session = &user;
        form->Messages().SendMessage(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(session), 0);
        form->mnuUserSettingsClick();
        // The page takes clicks once the panel has slid open.
        ASSERT_TRUE(PumpUntil([this] { return form->PanelConfig->isEnabled(); }, 3000));
    }
    void TearDown() override
    {
        SetDialogRunner({});
        if (session) {
            session->Session = nullptr;
            session->SetOnline(false);
        }
        form.reset();
        MainWindowFixture::TearDown();
    }
    void SetAccept(bool value)
    {
        std::lock_guard lock(answerGuard);
        accept = value;
    }
    std::vector<fake::Frame> Sent() const { return server.ReceivedWith('U', 57); }
    // Answers the prompt for the current pincode: OK with `typed`, or Cancel when null.
    void AnswerPrompt(const QString& typed)
    {
        SetDialogRunner([this, typed](QDialog& dialog) {
            ++prompts;
            promptTitle = dialog.windowTitle();
            if (!typed.isNull())
                dialog.findChild<QLineEdit*>(QStringLiteral("txtPincodePW"))->setText(typed);
            return typed.isNull() ? 2 : 1;
        });
    }
    void Fill(const char* minutes, bool autoLock, bool autoLogoff, const char* pincode, const char* current)
    {
        form->txtValueMinutes->setText(QString::fromLatin1(minutes));
        form->cboAutoLock->setChecked(autoLock);
        form->cboAutoLogoff->setChecked(autoLogoff);
        form->txtPincode->setText(QString::fromLatin1(pincode));
        form->txtSettingsOldPincode->setText(QString::fromLatin1(current));
    }
    static QColor Colour(const QLineEdit* edit) { return edit->palette().color(QPalette::Base); }
    // The size of an enciphered node: the cipher keeps the length of the text.
    static int SecretSize(const fake::Frame& f, std::uint16_t id)
    {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        const TKPTNode* node = tree.FindChild(id);
        return node ? static_cast<int>(node->Size()) : -1;
    }

    std::mutex answerGuard;
    bool accept = true;
    fake::FakeServer server;
    TVuskClient* session = nullptr;
    TScadaUserInfo user;
    int prompts = 0;
    QString promptTitle;
};

TEST_F(AccountPanel, TheAutomaticActionsExcludeEachOtherAndBringTheirUsualTime)
{
    form->txtValueMinutes->clear();
    form->cboAutoLock->click();
    EXPECT_EQ(form->txtValueMinutes->text(), "10");
    form->cboAutoLogoff->click();
    EXPECT_FALSE(form->cboAutoLock->isChecked());
    EXPECT_EQ(form->txtValueMinutes->text(), "10"); // a time already there stays
    form->txtValueMinutes->clear();
    form->cboAutoLogoff->click(); // unticked: no time brought
    form->cboAutoLogoff->click();
    EXPECT_EQ(form->txtValueMinutes->text(), "15");
    EXPECT_FALSE(form->cboAutoLock->isChecked());
}

TEST_F(AccountPanel, InvalidInputIsMarkedAndNothingIsSent)
{
    const struct {
        const char* minutes;
        bool autoLock;
        bool red;
    } cases[] = {
        {"60", false, true}, {"-1", false, true}, {"12a", false, true}, {"", false, true},
        {"0", true, false}, // no time for the chosen action; the number itself is fine
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        Fill(c.minutes, c.autoLock, false, "", "1234");
        form->btnSaveUserSettings->click();
        EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(207));
        EXPECT_EQ(Colour(form->txtValueMinutes) == LightRed, c.red);
        EXPECT_EQ(form->txtSettingsOldPincode->text(), "1234"); // kept for the corrected try
    }
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());

    // While typing, an out-of-range time is named; an empty one is not yet wrong.
    form->txtValueMinutes->setText("60");
    EXPECT_EQ(form->labMsg->text(), VuskCore->GetText(174));
    form->txtValueMinutes->setText("");
    EXPECT_TRUE(form->labMsg->text().isEmpty());
    EXPECT_NE(Colour(form->txtValueMinutes), LightRed);
    form->txtPincode->setText("12");
    EXPECT_EQ(form->labMsg->text(), VuskCore->GetText(173));
    EXPECT_EQ(Colour(form->txtPincode), LightRed);
    form->txtPincode->setText("1234");
    EXPECT_TRUE(form->labMsg->text().isEmpty());
    EXPECT_NE(Colour(form->txtPincode), LightRed);
}

TEST_F(AccountPanel, ASavedChoiceIsSentAndTakenIntoTheUserRecord)
{
    const struct {
        const char* minutes;
        bool autoLock;
        bool autoLogoff;
        const char* pincode;
        const char* current;
        int newPincodeSize;
        std::uint16_t currentNode; // four characters go as a pincode, others as a password
    } cases[] = {
        {"0", false, false, "5678", "1234", 4, 17},
        {"20", true, false, "****", "geheim", 0, 15}, // "****": the pincode stays
        {"30", false, true, "", "1234", 0, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        server.ClearReceived();
        Fill(c.minutes, c.autoLock, c.autoLogoff, c.pincode, c.current);
        form->btnSaveUserSettings->click();
        ASSERT_TRUE(server.WaitForFrames(1));
        const std::vector<fake::Frame> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        const QByteArray& p = sent.front().payload;
        EXPECT_EQ(WordAt(p, 6), 12u);
        EXPECT_EQ(WordAt(p, 10), QByteArray(c.minutes).toUInt());
        EXPECT_EQ(p[14], c.autoLogoff ? 1 : 0);
        EXPECT_EQ(p[15], c.autoLock ? 1 : 0);
        EXPECT_EQ(SecretSize(sent.front(), 16), c.newPincodeSize);
        EXPECT_EQ(SecretSize(sent.front(), c.currentNode), static_cast<int>(strlen(c.current)));

        EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(165));
        EXPECT_EQ(form->txtPincode->text(), "****");
        EXPECT_TRUE(form->txtSettingsOldPincode->text().isEmpty());
        EXPECT_EQ(user.MinuteSetting, QByteArray(c.minutes).toUInt());
        EXPECT_EQ(user.OptionByte2 != 0, c.autoLock);
        EXPECT_EQ(user.OptionByte1 != 0, c.autoLogoff);
    }
}

TEST_F(AccountPanel, AnEmptyCurrentPincodeIsAskedForAndAFailureChangesNothing)
{
    Fill("25", true, false, "", "");
    AnswerPrompt(QString()); // cancelled
    form->btnSaveUserSettings->click();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(promptTitle, VuskCore->GetText(178));
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(2421));
    AnswerPrompt(QStringLiteral("")); // OK with nothing typed
    form->btnSaveUserSettings->click();
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(2421));
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());

    SetAccept(false);
    AnswerPrompt(QStringLiteral("4321"));
    form->btnSaveUserSettings->click();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(SecretSize(Sent().front(), 17), 4);
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(2421));
    EXPECT_TRUE(form->txtSettingsOldPincode->text().isEmpty());
    EXPECT_TRUE(form->txtPincodePW->text().isEmpty()); // the prompt keeps nothing
    EXPECT_EQ(user.MinuteSetting, 5u);
    EXPECT_EQ(user.OptionByte2, 0);
}

TEST_F(AccountPanel, ThePageIsFilledFromTheUserAndLockedSettingsCannotBeSaved)
{
    user.MinuteSetting = 7;
    user.OptionByte2 = 1;
    form->mnuUserSettingsClick();
    EXPECT_EQ(form->txtValueMinutes->text(), "7");
    EXPECT_TRUE(form->cboAutoLock->isChecked());
    EXPECT_FALSE(form->cboAutoLogoff->isChecked());
    EXPECT_TRUE(form->btnSaveUserSettings->isEnabled());

    const auto pressEnter = [this] {
        form->txtSettingsOldPincode->setText("1234");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form->txtSettingsOldPincode, &release);
    };
    user.AccountFlags = 1;
    form->mnuUserSettingsClick();
    for (QWidget* control : std::initializer_list<QWidget*>{form->txtValueMinutes, form->cboAutoLock,
                                                            form->cboAutoLogoff, form->txtPincode,
                                                            form->txtSettingsOldPincode, form->btnSaveUserSettings})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    pressEnter();
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());

    user.AccountFlags = 0;
    form->mnuUserSettingsClick();
    pressEnter();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(165));

    // The anonymous user has no account settings.
    user.UserID = 0;
    form->mnuUserSettingsClick();
    EXPECT_FALSE(form->panSettings->isEnabled());
    EXPECT_TRUE(form->txtValueMinutes->text().isEmpty());
    EXPECT_FALSE(form->cboAutoLock->isChecked());
}

} // namespace
