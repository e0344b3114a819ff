/*
 * Tests the account commands of the main form: changing the password, forgetting stored passwords
 * and showing the about box. Most tests install a dialog runner before they call the command; it
 * is handed the dialog, acts as the user and returns the result. The last test clears the runner
 * so that the about box runs a real modal loop. Outcomes are read from popup texts, registry
 * values, in-memory credentials and the requests a fake server received.
 */
#include "OperatorMenuFixtures.h"

#include "app/core/ModalHost.h"
#include "app/core/SplashForm.h"
#include "foundation/CryptedValue.h"
#include "tests/support/ModalLoop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

using AccountCommands = OperatorMenuFixture;

struct TPasswordEntry {
    QString oldPassword;
    QString newPassword;
    QString repeated;
};

// Fills the password dialog and presses OK; a dialog that stays open is cancelled. Records the
// dialog's caption and whether OK closed it.
class TPasswordDialogAnswer {
public:
    explicit TPasswordDialogAnswer(TfrmMain& form) : form(form) {}

    // Only prepares the answer: call it before the command that opens the dialog. The runner keeps
    // `this`, so the object must outlive each dialog shown with it.
    void Answer(const TPasswordEntry& entry, bool pressOk = true)
    {
        SetDialogRunner([this, entry, pressOk](QDialog& dialog) {
            // The cast is unchecked, so while this runner is installed only a TfrmModal dialog may
            // be opened.
            auto& host = static_cast<TfrmModal&>(dialog);
            caption = host.windowTitle();
            // The edits are members of the main form, not of the dialog, which is why the tests
            // can still read them after the dialog has gone.
            form.txtOldPassword->setText(entry.oldPassword);
            form.txtNewPassword1->setText(entry.newPassword);
            form.txtNewPassword2->setText(entry.repeated);
            if (pressOk)
                host.cmdOK->click();
            // Input that is refused leaves the result at something other than mrOk. Cancel then
            // ends the dialog, as it does when OK was never pressed.
            closedByOk = host.result() == TfrmModal::mrOk;
            if (!closedByOk)
                host.cmdCancel->click();
            return host.result();
        });
    }

    TfrmMain& form;
    QString caption;
    bool closedByOk = false;
};

// Checked after accepted, refused and cancelled dialogs alike: no typed password may stay behind
// in the form.
bool EditsEmpty(const TfrmMain& form)
{
    return form.txtOldPassword->text().isEmpty() && form.txtNewPassword1->text().isEmpty() &&
           form.txtNewPassword2->text().isEmpty();
}

// ---- change password ----

TEST_F(AccountCommands, ThePasswordInputIsCheckedInOrder)
{
    struct Case {
        TPasswordEntry entry;
        std::int32_t refusal; // 0: accepted
    };
    // The first entry also has a wrong repetition and a short password, so getting 217 proves the
    // order of the checks. The second pair differs only in the case of its last letter. The third
    // has seven characters, one fewer than the accepted fourth.
    const Case cases[] = {
        {{"", "abc", "xyz"}, 217},             // the current password comes first
        {{"oud", "abcdefgh", "abcdefgH"}, 3216}, // case counts
        {{"oud", "abcdefg", "abcdefg"}, 3217},
        {{"oud", "abcdefgh", "abcdefgh"}, 0},
    };
    TPasswordDialogAnswer answer(*form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.newPassword.toStdString());
        // Removes the popups of the previous case, which PopupTexts would otherwise report again.
        delete PopupStrip();
        answer.Answer(c.entry);
        form->ChangeUserPassword();
        EXPECT_EQ(answer.caption, VuskCore->GetText(149));
        EXPECT_EQ(answer.closedByOk, c.refusal == 0);
        EXPECT_EQ(PopupTexts(), c.refusal ? QStringList{VuskCore->GetText(c.refusal)} : QStringList{})
            << "without a connection the accepted input is sent nowhere";
        EXPECT_TRUE(EditsEmpty(*form));
    }
    // After the last dialog the panel is hidden and is a child of the main form.
    EXPECT_TRUE(form->panPassword->isHidden());
    EXPECT_EQ(form->panPassword->parentWidget(), form.get());
}

TEST_F(AccountCommands, TheChangeGoesToTheServerAndOnlyATakenOneClosesTheDialog)
{
    fake::FakeServer server;
    // The second refusal says that the current password proved nothing.
    QByteArray wrongProof = fake::Message('U', 9, QByteArray(9, 0));
    // Overwrites two bytes in place, so the message keeps its length.
    wrongProof.replace(3, 2, fake::U16(100));
    // The replies are used up in this order: the first accepts, the second leads to text 3218 and
    // the third to text 218. The cancelled dialog must not send a request, or every later answer
    // would shift by one.
    server.ReplyInTurn('U', 53, {fake::Message('U', 8), fake::Message('U', 9, fake::U32(3)), wrongProof});
    TVuskClient& session = ConnectedServer(1, server);
    Activate(session);
    TPasswordDialogAnswer answer(*form);

    answer.Answer({"oud", "nieuw-12", "nieuw-12"}, false); // Cancel: no check, no request
    form->ChangeUserPassword();
    answer.Answer({"oud", "nieuw-12", "nieuw-12"});
    form->ChangeUserPassword();
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 53).empty(); }));
    EXPECT_TRUE(answer.closedByOk);
    EXPECT_TRUE(PopupTexts().isEmpty());
    EXPECT_TRUE(EditsEmpty(*form));

    // A refused change keeps the dialog open: the answer then cancels it.
    struct Refusal {
        const char* oldPassword;
        std::int32_t text;
    };
    // The order matters, as each entry meets the next queued reply.
    for (const Refusal& r : {Refusal{"oud", 3218}, Refusal{"fout", 218}}) {
        SCOPED_TRACE(r.oldPassword);
        delete PopupStrip();
        answer.Answer({r.oldPassword, "nieuw-123", "nieuw-123"});
        form->ChangeUserPassword();
        EXPECT_FALSE(answer.closedByOk);
        EXPECT_EQ(PopupTexts(), QStringList{VuskCore->GetText(r.text)});
        EXPECT_TRUE(EditsEmpty(*form));
    }
    // One accepted change and two refused ones make three.
    EXPECT_EQ(server.ReceivedWith('U', 53).size(), 3u) << "the cancelled dialog sent nothing";
}

// ---- forget password ----

TEST_F(AccountCommands, ForgettingDeletesEveryStoredCopy)
{
    const QString user = ViewerKey(QString());
    const QString machine = GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE);
    // The content is arbitrary, since the checks on these copies only ask whether the value
    // exists.
    const QByteArray block(TCryptedValue::BlockSize, '\1');
    const auto store = [&](const QString& key, sys::HKEY root) {
        TBrakvelRegistry registry;
        registry.SetRootKey(root);
        // A failed assertion leaves only this lambda, not the test.
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteBinaryData("UserData", block);
        registry.WriteString("Username", "anna");
    };
    // "General" and the all-digit "12" must lose their password. "Explorer" and "1a" must keep it,
    // which shows that a name merely starting with a digit does not count.
    for (const char* name : {"General", "12", "Explorer", "1a"})
        store(user + "\\" + name + "\\Forms\\1", sys::HKEY_CURRENT_USER);
    // Key 3 gets a value but no Forms key below it, to show later that forgetting creates none.
    WriteValue(user + "\\3", "Host", rtl::Variant(QStringLiteral("127.0.0.1")));
    store(machine + "\\2\\Forms\\1", sys::HKEY_LOCAL_MACHINE);
    std::vector<TVuskClient*> sessions;
    // The low 16 bits of these ids are 1, 2 and 12, matching the key names used here.
    for (std::int32_t id : {0x10001, 2, 0x1000C}) {
        TVuskClient* session = AddServerNode(id)->Session();
        ASSERT_TRUE(session->StoredCredential->Encrypt("anna", "geheim"));
        sessions.push_back(session);
    }
    // The user's own connection 1 keeps its copy under its own key, "1".
    sessions[0]->RegistryRoot = IVuskSessionHost::RootCurrentUser;
    sessions[0]->StoreCredentials("anna", "geheim");
    // Proves that the copy was written; without this, its absence after the command would prove
    // nothing.
    ASSERT_TRUE(ValueExists(user + "\\1\\Forms\\1", "UserData"));
    ASSERT_TRUE(StoredUserData->Encrypt("anna", "geheim"));
    // Made visible first, so that finding it hidden at the end is an effect of the command.
    form->mnuForgetPassword->setVisible(true);

    form->mnuForgetPasswordClick();
    for (const char* name : {"General", "1", "12"})
        EXPECT_FALSE(ValueExists(user + "\\" + name + "\\Forms\\1", "UserData")) << name;
    EXPECT_TRUE(ValueExists(user + "\\General\\Forms\\1", "Username")) << "only the password goes";
    for (const char* name : {"Explorer", "1a"})
        EXPECT_TRUE(ValueExists(user + "\\" + name + "\\Forms\\1", "UserData")) << name;
    EXPECT_FALSE(ValueExists(machine + "\\2\\Forms\\1", "UserData", sys::HKEY_LOCAL_MACHINE))
        << "the machine-wide connection's copy goes too";
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_CURRENT_USER);
    EXPECT_FALSE(registry.KeyExists(user + "\\3\\Forms")) << "nothing is made for a key without one";
    EXPECT_FALSE(StoredUserData->Valid);
    for (TVuskClient* session : sessions)
        EXPECT_FALSE(session->StoredCredential->Valid);
    EXPECT_FALSE(form->mnuForgetPassword->isVisible());
}

TEST_F(AccountCommands, ForgettingWithoutViewerKeyStillClearsMemory)
{
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_CURRENT_USER);
    registry.DeleteKey(ViewerKey(QString()));
    ASSERT_TRUE(StoredUserData->Encrypt("anna", "geheim"));
    form->mnuForgetPasswordClick();
    // The command must not create the missing key while looking for stored copies.
    EXPECT_FALSE(registry.KeyExists(ViewerKey(QString())));
    EXPECT_FALSE(StoredUserData->Valid);
}

// ---- about box ----

TEST_F(AccountCommands, TheAboutBoxShowsDetailsOnlyToFlaggedOperatorsFromLevel30)
{
    struct Shown {
        QString version;
        bool details = false;
        QString sysDB;
        QString exeDate;
        bool modal = false;
        QString title;
    } shown;
    // The texts are copied while the box exists, because it is gone once the command returns. Each
    // later click overwrites `shown`.
    SetDialogRunner([&shown](QDialog& dialog) {
        auto& about = static_cast<TSplashForm&>(dialog);
        EXPECT_EQ(SplashForm, &about);
        // isHidden reads the label's own flag; isVisible would also be false while the box itself
        // is not on screen. Both labels must be showing to count as details.
        shown = {about.labVersion->text(), !about.labVersionSysDB->isHidden() && !about.labExeDate->isHidden(),
                 about.labVersionSysDB->text(), about.labExeDate->text(), about.isModal(), about.windowTitle()};
        return 1;
    });
    form->mnuAboutClick();
    EXPECT_TRUE(shown.version.startsWith(VuskCore->GetText(2829) + " "));
    EXPECT_FALSE(shown.details) << "no server";
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.title, QStringLiteral("ZurArovo Viewer")); // what a task list names the borderless box by
    EXPECT_EQ(SplashForm, nullptr);

    TVuskClient& session = ReadyServer(1, 141);
    TScadaUserInfo* user = AddOperator(session, 5, "anna", "Anna", 1);
    session.Session = user;
    Activate(session);
    // Stays the same for all cases below, so only the default level and the account flag vary.
    StationUserLevel = 50;
    struct Case {
        std::int32_t level;
        std::uint8_t flag;
        bool details;
    };
    // Level 29 with the flag is one short, level 30 without the flag lacks the other half, and
    // only level 30 with it shows the details. The traces read 291, 300 and 301.
    for (const Case& c : {Case{29, 1, false}, Case{30, 0, false}, Case{30, 1, true}}) {
        SCOPED_TRACE(c.level * 10 + c.flag);
        CurrentUserSettings.DefaultUserLevel = c.level;
        user->AccountFlags = c.flag;
        form->mnuAboutClick();
        EXPECT_EQ(shown.details, c.details);
    }
    // `shown` still holds the last case, the one with details. Only the form of the dates is
    // checked, as their values vary.
    EXPECT_TRUE(QRegularExpression(R"(^SysDB: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d$)").match(shown.sysDB).hasMatch())
        << shown.sysDB.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^Exe date: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d$)").match(shown.exeDate).hasMatch())
        << shown.exeDate.toStdString();

    // A program file that does not exist has no date to show.
    form->ProgramFile = folder.filePath("no-such-program");
    form->mnuAboutClick();
    EXPECT_EQ(shown.exeDate, "Exe date: Unknown");
}

// The box runs its own modal loop: a click on it or Escape ends it, and the program carries on
// with the box gone once.
TEST_F(AccountCommands, TheAboutBoxClosedByAClickOrEscapeGoesOnceAndTheWindowStays)
{
    SetDialogRunner({});
    // Taken before the box opens, so that its own loop can be told from the loops already running.
    const int outerLevel = EventLoopLevel();
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "click" : "Escape");
        QPointer<TSplashForm> shown;
        int destroyed = 0;
        QTimer closer;
        // mnuAboutClick does not return until the box closes, so the input has to come from a
        // timer that fires inside the box's loop.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            TSplashForm* box = SplashForm; // the box the command shows
            // Until the box runs its loop, the tick does nothing and the next one, 10 ms later,
            // tries again.
            if (!RunsItsModalLoop(box, outerLevel))
                return;
            // Stopped before the event is sent, so that no further tick acts on a box that is
            // already closing.
            closer.stop();
            shown = box;
            QObject::connect(box, &QObject::destroyed, [&destroyed] { ++destroyed; });
            if (byClick) {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), box->mapToGlobal(QPointF(30, 30)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            } else {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            }
        });
        closer.start(10);
        form->mnuAboutClick();
        // Ends the timer also when the handler never found the box in its loop.
        closer.stop();
        // Exactly one: zero would mean the box leaked.
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(SplashForm, nullptr);
    }
}

} // namespace
