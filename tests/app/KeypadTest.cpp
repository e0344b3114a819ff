#include "LinkedSessionFixtures.h"

#include "app/core/UserSettings.h"
#include "app/mainwindow/KeypadKey.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>

namespace {

// The unlock keypad of the linked window, "piet" known to its users client; the server refuses
// every code ('U'52, code 100) unless a test says otherwise.
class Keypad : public LinkedSessionFixture {
protected:
    void SetUp() override
    {
        server.On('U', 52, [this](fake::FakeServer& s, const fake::Frame& f) {
            s.Answer(f, accept ? fake::Message('U', 8) : Refusal(EC_ACCESSDENIED));
        }, this);
        LinkedSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto entry = std::make_unique<TScadaUserInfo>();
        entry->UserID = UserID;
        entry->UserName = QStringLiteral("piet");
        entry->SessionUserKey = 77;
        session->UsersClient->Sessions.push_back(std::move(entry));
    }
    void TearDown() override
    {
        LinkedSessionFixture::TearDown();
        server.Withdraw(this); // the session has gone: its handlers go before the members they read
    }
    static QByteArray Refusal(std::uint16_t code)
    {
        QByteArray refusal = fake::Message('U', 9, QByteArray(9, 0));
        refusal.replace(3, 2, fake::U16(code));
        return refusal;
    }
    static void Press(QWidget* key)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), key->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(key, &press);
    }
    void PressDigits(const char* digits)
    {
        for (const char* d = digits; *d; ++d)
            Press(form->shapeNo[*d - '0']);
    }
    std::vector<fake::Frame> Checks() const { return server.ReceivedWith('U', 52); }

    std::atomic<bool> accept{false};
};

TEST_F(Keypad, FourDigitsAreCheckedOnceWithTheirLeadingZerosAndCStartsAgain)
{
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("piet"));
    PressDigits("0042");
    ASSERT_EQ(Checks().size(), 1u);
    EXPECT_EQ(Secret(Checks().back(), 16), "0042");
    // A refused pincode is said so and cleared: the next four digits are a new try.
    EXPECT_TRUE(form->txtUnlockPassword->text().isEmpty());
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(211));
    EXPECT_NE(form->labByPassword->text(), session->GetFailureText(100));
    EXPECT_FALSE(form->panKeyBoard->isHidden()); // usable again after the answer

    PressDigits("7");
    for (QWidget* shape : {static_cast<QWidget*>(form->Shape2), static_cast<QWidget*>(form->Shape3),
                           static_cast<QWidget*>(form->Shape4)})
        Press(shape);
    PumpFor(50);
    EXPECT_EQ(Checks().size(), 1u);
    EXPECT_EQ(form->txtUnlockPassword->text(), "7");

    Press(form->shapeClear);
    EXPECT_TRUE(form->txtUnlockPassword->text().isEmpty());
    accept = true;
    PressDigits("1234");
    ASSERT_EQ(Checks().size(), 2u);
    EXPECT_EQ(Secret(Checks().back(), 16), "1234");
    EXPECT_FALSE(form->Locked());
    EXPECT_TRUE(form->panUnlock->isHidden());
}

// A refusal answers its own attempt: the next code, the good one, and the next time the panel is
// shown start without it.
TEST_F(Keypad, ARefusalLeavesWithTheAttemptItAnswers)
{
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("piet"));
    PressDigits("0042");
    ASSERT_EQ(form->labByPassword->text(), VuskCore->GetText(211));
    accept = true;
    PressDigits("1234");
    ASSERT_FALSE(form->Locked());
    EXPECT_TRUE(form->labByPassword->text().isEmpty()) << form->labByPassword->text().toStdString();

    accept = false;
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("piet"));
    EXPECT_TRUE(form->labByPassword->text().isEmpty()) << "the next time the panel is shown";
    PressDigits("0042");
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(211));
}

// A code typed at once on the locked window, the unlock panel not yet shown: the key that shows it
// is the code's first digit. Digits of any length that the server refuses are a wrong pincode.
TEST_F(Keypad, ACodeTypedAtOnceKeepsItsFirstDigitAndAnyWrongDigitsAreAWrongPincode)
{
    CurrentUserSettings.UserName = QStringLiteral("piet");
    form->resize(1200, 800);
    form->show();
    QApplication::setActiveWindow(form.get());
    form->SetLocked(true, false);
    ASSERT_TRUE(form->panUnlock->isHidden());
    // Each key goes where the keyboard sends it: the window's focused control.
    const auto typeKeys = [&](const QString& keys) {
        for (const QChar c : keys) {
            const int key = c == u'\r' ? Qt::Key_Return : Qt::Key_0 + (c.unicode() - u'0');
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), &release);
        }
    };
    typeKeys(QStringLiteral("0042"));
    EXPECT_FALSE(form->panUnlock->isHidden());
    ASSERT_EQ(Checks().size(), 1u);
    EXPECT_EQ(Secret(Checks().back(), 16), "0042");
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(211));

    const struct {
        const char* keys;
        const char* password;
    } wrongLengths[] = {{"123\r", "123"}, {"7\r", "7"}};
    for (const auto& c : wrongLengths) {
        form->labByPassword->clear();
        typeKeys(QString::fromLatin1(c.keys));
        ASSERT_EQ(Secret(Checks().back(), 14), c.password) << "sent as a password";
        EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(211)) << c.keys;
        EXPECT_TRUE(form->txtUnlockPassword->text().isEmpty()) << c.keys;
    }
    EXPECT_EQ(Checks().size(), 3u);
    // A word is still a wrong password.
    Type(form->txtUnlockPassword, QStringLiteral("geheim"));
    typeKeys(QStringLiteral("\r"));
    ASSERT_EQ(Checks().size(), 4u);
    EXPECT_EQ(form->labByPassword->text(), session->GetFailureText(100));
}

// The band crosses the whole window with the keypad in its middle, and a refusal is shown whole
// between the keys and the edit, in either language.
TEST_F(Keypad, TheBandSpansTheWindowAndARefusalShowsWhole)
{
    form->resize(1280, 1024);
    form->show();
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("piet"));
    EXPECT_EQ(form->panUnlock->width(), form->width());
    EXPECT_NEAR(form->panKeyBoard->x() + form->panKeyBoard->width() / 2.0, form->width() / 2.0, 1.0);
    int keysBottom = 0;
    for (QWidget* key : form->panKeyBoard->findChildren<QWidget*>())
        if (key != form->labByPassword && key != form->txtUnlockPassword && key->y() < form->labByPassword->y())
            keysBottom = std::max(keysBottom, key->geometry().bottom());
    for (std::int32_t language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        for (const std::int32_t text : {206, 168, 211}) {
            QLabel* label = form->labByPassword;
            label->setText(VuskCore->GetText(text));
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << language << " " << text;
            EXPECT_GT(label->y(), keysBottom);
            EXPECT_LE(label->geometry().bottom(), form->txtUnlockPassword->y());
        }
    }
}

TEST_F(Keypad, WithoutASessionForTheUserNothingIsCheckedAndEscapeLeavesItLocked)
{
    session->UsersClient->Sessions.clear();
    form->SetLocked(true, false);
    form->ShowUnlockPanel(QStringLiteral("piet"));
    PressDigits("1234");
    PumpFor(50);
    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(form->labByPassword->text(), VuskCore->GetText(206));
    EXPECT_FALSE(form->panKeyBoard->isHidden());
    Press(form->shapeEscape);
    EXPECT_TRUE(form->panUnlock->isHidden());
    EXPECT_TRUE(form->Locked());
}

TEST_F(Keypad, TheNewPincodeEditTakesFourDigitsAndNoLetters)
{
    form->PanelPrepLockVisible(2);
    form->panPrepLock->show();
    QLineEdit* edit = form->txtNewPincode;
    const auto type = [edit](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
    };
    const auto typeText = [&type](const char* text) {
        for (const char* c = text; *c; ++c)
            type(Qt::Key_unknown, QString(QLatin1Char(*c)));
    };
    const struct {
        const char* typed;
        const char* result;
    } cases[] = {
        {"12345", "1234"},  // a fifth digit is swallowed
        {"1a2`3i", "123"},  // letters, also those of the keypad's old codes, are swallowed
        {"9-8 7,6", "9876"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        typeText(c.typed);
        EXPECT_EQ(edit->text(), c.result);
    }
    type(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), "987");
    typeText("5");
    EXPECT_EQ(edit->text(), "9875");

    // Enter tries the change, which the server refuses (no current pincode); Escape closes the panel.
    server.On('U', 56, [](fake::FakeServer& s, const fake::Frame& f) { s.Answer(f, Refusal(EC_UNKNOWNERROR)); }, this);
    type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(server.ReceivedWith('U', 56).size(), 1u);
    EXPECT_EQ(form->labPrepLockMsg->text(), VuskCore->GetText(2421));
    type(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(form->panPrepLock->isHidden());
}

} // namespace
