#include "LinkedSessionFixtures.h"

#include "app/core/MessageDialogs.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/protocol/LoginFixtures.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor LightRed(255, 128, 128);

// The account page of the linked window; the server confirms the settings ('U'57) unless a test
// says otherwise.
class AccountPanel : public LinkedSessionFixture {
protected:
    void SetUp() override
    {
        server.On('U', 57, [this](fake::FakeServer& s, const fake::Frame& f) {
            if (accept) {
                s.Answer(f, fake::Message('U', 8));
                return;
            }
            // A refusal with the server's result code when it gives one.
            QByteArray refusal = fake::Message('U', 9, refusalCode == 0 ? QByteArray() : QByteArray(9, 0));
            if (refusalCode != 0)
                refusal.replace(3, 2, fake::U16(refusalCode));
            s.Answer(f, refusal);
        }, this);
        LinkedSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        form->mnuUserSettingsClick();
        // The page takes clicks once the panel has slid open.
        ASSERT_TRUE(PumpUntil([this] { return form->PanelConfig->isEnabled(); }, 3000));
    }
    void TearDown() override
    {
        SetDialogRunner({});
        LinkedSessionFixture::TearDown();
        server.Withdraw(this); // the session has gone: its handlers go before the members they read
    }
    void SetAccept(bool value) { accept = value; }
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

    // Read by the server's thread.
    std::atomic<bool> accept{true};
    std::atomic<std::uint16_t> refusalCode{0};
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

    // While typing, an out-of-range time is named, in its own room: no field moves under the
    // mouse; an empty one is not yet wrong.
    const QRect before = form->txtSettingsOldPincode->geometry();
    form->txtValueMinutes->setText("60");
    EXPECT_EQ(form->labMsg->text(), VuskCore->GetText(174));
    form->txtPincode->setText("12");
    PumpFor(20);
    EXPECT_EQ(form->txtSettingsOldPincode->geometry(), before);
    EXPECT_GE(form->labMsg->height(), form->labMsg->heightForWidth(form->labMsg->width())) << "shown whole";
    form->txtPincode->clear();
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
        const char* newPincode;
        std::uint16_t currentNode; // four characters go as a pincode, others as a password
    } cases[] = {
        {"0", false, false, "5678", "1234", "5678", 17},
        {"20", true, false, "****", "geheim", "", 15}, // "****": the pincode stays
        {"30", false, true, "", "1234", "", 17},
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
        EXPECT_EQ(Secret(sent.front(), 16), c.newPincode);
        EXPECT_EQ(Secret(sent.front(), c.currentNode), c.current);

        EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(165));
        // Shown as unchanged, not held: the field is empty for the next code.
        EXPECT_EQ(form->txtPincode->text(), "");
        EXPECT_EQ(form->txtPincode->placeholderText(), "****");
        EXPECT_TRUE(form->txtSettingsOldPincode->text().isEmpty());
        EXPECT_EQ(user.MinuteSetting, QByteArray(c.minutes).toUInt());
        EXPECT_EQ(user.OptionByte2 != 0, c.autoLock);
        EXPECT_EQ(user.OptionByte1 != 0, c.autoLogoff);
    }
}

// A code typed after a save is the code sent, not one joined to what the field showed.
TEST_F(AccountPanel, ACodeTypedAfterASaveIsTheNewPincode)
{
    Fill("10", true, false, "", "1234");
    form->btnSaveUserSettings->click();
    ASSERT_EQ(form->labSavedMsg->text(), VuskCore->GetText(165));
    form->txtPincode->setFocus();
    Type(form->txtPincode, QStringLiteral("5555"));
    EXPECT_EQ(form->txtPincode->text(), "5555");
    EXPECT_TRUE(form->labMsg->text().isEmpty()) << form->labMsg->text().toStdString();
    form->txtSettingsOldPincode->setText(QStringLiteral("1234"));
    server.ClearReceived();
    form->btnSaveUserSettings->click();
    ASSERT_TRUE(server.WaitForFrames(1));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Secret(Sent().front(), 16), "5555");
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
    EXPECT_EQ(Secret(Sent().front(), 17), "4321");
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(2421));
    EXPECT_TRUE(form->txtSettingsOldPincode->text().isEmpty());
    EXPECT_TRUE(form->txtPincodePW->text().isEmpty()); // the prompt keeps nothing
    EXPECT_EQ(user.MinuteSetting, 5u);
    EXPECT_EQ(user.OptionByte2, 0);
}

// The refusal says what the server said: a current pincode or password that proves nothing is
// told as such; any other refusal, or a prompt cancelled after such a one, as a failed save.
TEST_F(AccountPanel, ARefusalForAWrongCurrentPincodeSaysSo)
{
    SetAccept(false);
    struct Case {
        std::uint16_t code;
        const char* current;
        int text;
    };
    for (const Case& c : {Case{100, "9999", 216}, {107, "1234", 2421}, {0, "1234", 2421}, {100, "geheim", 216}}) {
        SCOPED_TRACE(c.code);
        refusalCode = c.code;
        Fill("25", true, false, "", c.current);
        form->btnSaveUserSettings->click();
        EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(c.text));
    }
    AnswerPrompt(QString());
    Fill("25", true, false, "", "");
    form->btnSaveUserSettings->click();
    EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(2421));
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
