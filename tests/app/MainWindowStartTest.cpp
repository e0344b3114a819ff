/*
 * Checks the viewer's start, both as whole runs through RunViewer and as the creation of the main
 * form alone. In a whole run the WhenShown callback steers the window and has to arrange its
 * closing, since RunViewer returns after that; the runs that log in happen in a forked child,
 * which reports by its exit code. The creation tests write registry values or settings XML first,
 * then make the form and read the widgets and globals it filled. A third fixture shows the form
 * and records the boxes that come before the connection wizard.
 */
#include "MainWindowFixtures.h"

#include "app/core/MainSettings.h"
#include "app/core/MessageDialogs.h"
#include "reports/wizards/FormWizard2005.h"
#include "tests/support/EventPump.h"
#include "app/core/LoginPanel.h"
#include "controls/VuskEdit.h"
#include "app/core/SplashForm.h"
#include "app/mainwindow/ViewerStartup.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"
#include "localdb/SysDB.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/ModalWait.h"
#include "demo/plant/DemoInstallation.h"
#include "tests/support/SampleSysDB.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The start-up runs its own core; the fixture's is not made.
class ViewerStart : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        sysDBCopy = folder.filePath("sysDB.sqlite");
        ASSERT_TRUE(CopySampleSysDB(sysDBCopy));
        // This path and the settings folder below are kept outside the fixture, so TearDown has to
        // reset them or a later test would start with this one's files.
        TfrmMain::SetSysDBPath(sysDBCopy);
        SetXmlSettingsFolder(folder.filePath("xml"));
        // Named but not made here: one test checks that a failed start leaves it absent, another
        // puts a file in its place.
        options.UserDataFolder = folder.filePath("userdata");
        // A configured connection: a first start without any would open the new-connection set-up.
        QDir().mkpath(folder.filePath("xml"));
        QFile xml(folder.filePath("xml/ZurArovoViewer.xml"));
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write("<?xml version=\"1.0\"?>\n<ZurArovoViewer><Server><DefaultHost>127.0.0.1</DefaultHost>"
                  "</Server></ZurArovoViewer>");
    }
    void TearDown() override
    {
        TfrmMain::SetSysDBPath(QString());
        SetXmlSettingsFolder(QString());
        CoreFixture::TearDown();
    }

    // The settings file names the demo installation at `port`, connected at the start.
    bool ConnectToDemo(std::uint16_t port)
    {
        // Replaces the file SetUp wrote. The write yields a byte count, or -1 on failure, so above
        // 0 means written; the file is closed, and with that flushed, on return, before a run
        // reads it.
        QFile xml(folder.filePath("xml/ZurArovoViewer.xml"));
        return xml.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               xml.write(QStringLiteral("<?xml version=\"1.0\"?>\n<ZurArovoViewer><Server><ServerName>Demo</ServerName>"
                                        "<DefaultHost>127.0.0.1</DefaultHost><DefaultPort>%1</DefaultPort>"
                                        "<AutoConnect>true</AutoConnect></Server></ZurArovoViewer>")
                             .arg(port)
                             .toUtf8()) > 0;
    }

    QString sysDBCopy;
    TViewerStartOptions options;
};

// Runs `run` in a process of its own, as a program run, and hands back its exit code; a run that
// does not end within half a minute is killed.
int RunInProcessOfItsOwn(const std::function<int()>& run)
{
    // The child works on a copy of the test's memory: what `run` changes is lost to the parent,
    // and the exit code is all that comes back.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        // Stays 99 when `run` throws. The exception is swallowed and _exit ends the child at once,
        // so it neither goes on with the remaining tests nor runs the exit handlers it inherited.
        int code = 99;
        try {
            code = run();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    // -1 tells that no child could be made or awaited, which no exit code can be mistaken for.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    // A child ended by a signal gives 128 plus its number, as in a shell: the alarm, signal 14 on
    // Linux, gives 142.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The connection of the window's first server.
TVuskClient* FirstSession(TfrmMain& form)
{
    // Without a tree the loop does not start, and nodes of another type are skipped; null means
    // there is no server node yet, which the callers have to check.
    TVuskTreeView* tree = form.ExplorerTree();
    for (int i = 0; tree && i < tree->GetTopLevelNodes()->Count(); ++i)
        if (auto* server = dynamic_cast<TNodeServer*>(tree->GetTopLevelNodes()->GetNode(i)))
            return server->Session();
    return nullptr;
}

// "Onthoud dit" across two runs of the program: the first logs in on the band with the box
// ticked, the second logs in with what the first kept and never shows the band.
TEST_F(ViewerStart, APasswordRememberedInOneRunLogsTheUserInAtTheNextStart)
{
    loginPanels.Expect();
    // The server stays in the test's process and the children connect to it over the loopback
    // address, so its record of requests covers both runs.
    fake::FakeServer server;
    fake::DemoInstallation plant(server);
    ASSERT_TRUE(ConnectToDemo(server.Port()));
    // These travel as exit codes, so they are kept apart from the 99 of an exception and the 128
    // and up of a signal.
    enum { Online = 0, BandShown = 3, NeverOnline = 4 };
    // One run: `answer` meets the band; the run ends once the operator is online.
    const auto programRun = [&](const std::function<int(TLoginPanel&)>& answer) {
        return RunInProcessOfItsOwn([&] {
            // The result of a run that reaches neither the band check nor a login before the time
            // limit closes the window.
            int result = NeverOnline;
            // Set in the child's copy of the options: the callback refers to locals of this run,
            // and the parent's options stay without it.
            options.WhenShown = [&](TfrmMain& form) {
                auto* watch = new QTimer(&form);
                QObject::connect(watch, &QTimer::timeout, [&result, &answer, &form, watch] {
                    TLoginPanel* panel = LoginPanel();
                    // The band counts as waiting only when its button can be pressed. Any tick
                    // that finds it so calls `answer` again, so an answer must bear being
                    // repeated.
                    if (panel && panel->HostForm() && panel->HostForm()->isVisible() &&
                        panel->Controls().LoginButton->isVisible() && panel->Controls().LoginButton->isEnabled()) {
                        result = answer(*panel);
                        if (result == BandShown) {
                            // Stopped before the window closes, so that a further tick cannot
                            // overwrite the result.
                            watch->stop();
                            panel->CancelClick();
                            form.close();
                        }
                        return;
                    }
                    TVuskClient* session = FirstSession(form);
                    if (session && session->LoginState.load() == TScadaConnection::StateOnline) {
                        result = Online;
                        watch->stop();
                        form.close();
                    }
                });
                watch->start(20);
                // Shorter than the child's 30 seconds, so a run that hangs on the login still
                // closes by itself and reports NeverOnline instead of 142. With the form as
                // context the call lapses once the form is gone.
                QTimer::singleShot(20000, &form, [&form] { form.close(); });
            };
            RunViewer(options);
            return result;
        });
    };
    const int first = programRun([](TLoginPanel& panel) {
        panel.Controls().UserEdit->setText(QStringLiteral("operator"));
        // Emptied first, since typing adds to what is there: a second answer would otherwise give
        // the password twice.
        panel.Controls().PasswordEdit->clear();
        Type(panel.Controls().PasswordEdit, QStringLiteral("operator"));
        panel.Controls().RememberBox->setChecked(true);
        panel.Controls().LoginButton->click();
        // Not yet a verdict: any value but BandShown lets the run go on, and the tick that finds
        // the session online replaces it.
        return static_cast<int>(NeverOnline);
    });
    ASSERT_EQ(first, Online);
    // The first run's link has to be gone before the second run connects.
    ASSERT_TRUE(server.WaitForLinkClosed());
    // Should the band show, the run ends with 3 and the comparison with Online fails.
    EXPECT_EQ(programRun([](TLoginPanel&) { return static_cast<int>(BandShown); }), Online);
    // One per run: the second run logged in at the server as well, with what the first had kept.
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 2u);
}

// The program's own start logs the service engineer in to the demo; a request the server then
// leaves unanswered ends its wait, and a box tells which request of which server went unanswered.
TEST_F(ViewerStart, TheDemoLoginCompletesAndAnUnansweredRequestIsToldInABox)
{
    loginPanels.Expect();
    fake::FakeServer server;
    fake::DemoInstallation plant(server);
    // The request is still recorded, as the count at the end shows; it just gets no answer.
    server.Ignore('c', 44);
    ASSERT_TRUE(ConnectToDemo(server.Port()));
    // Each code names how far the run came, so a failure tells which step did not happen.
    enum { Told = 0, NeverOnline = 4, NoTerminal = 5, WaitSucceeded = 6, NeverTold = 7, WrongText = 8 };
    const int result = RunInProcessOfItsOwn([&] {
        int outcome = NeverOnline;
        // Parts the login from the request: once true, the band is no longer filled in and no
        // second request is sent.
        bool asked = false;
        options.WhenShown = [&](TfrmMain& form) {
            auto* watch = new QTimer(&form);
            QObject::connect(watch, &QTimer::timeout, [&, watch] {
                TVuskClient* session = FirstSession(form);
                // Looked for before anything else, since an open box has to be closed before the
                // run can go on or end.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    const QString text = box->text();
                    // The short time-out set below may end another request still on its way on a
                    // slow build: its box is closed, the one of the request left unanswered awaited.
                    if (asked && !text.contains(QStringLiteral("c44"))) {
                        box->done(QMessageBox::Ok);
                        return;
                    }
                    // The text must name both the server and the request, and a '%' left in it
                    // would mean a placeholder that was not filled.
                    const bool named = session && text.contains(session->GetServerInfo().ServerName) &&
                                       text.contains(QStringLiteral("c44")) && !text.contains(QLatin1Char('%'));
                    outcome = named ? Told : WrongText;
                    box->done(QMessageBox::Ok);
                    watch->stop();
                    form.close();
                    return;
                }
                // Fills in the band as long as nothing has been asked; the ticks after the click
                // fall through to the session check below.
                TLoginPanel* panel = LoginPanel();
                if (!asked && panel && panel->HostForm() && panel->HostForm()->isVisible() &&
                    panel->Controls().LoginButton->isVisible() && panel->Controls().LoginButton->isEnabled()) {
                    panel->Controls().UserEdit->setText(QStringLiteral("service"));
                    panel->Controls().PasswordEdit->clear();
                    Type(panel->Controls().PasswordEdit, QStringLiteral("service"));
                    panel->Controls().LoginButton->click();
                    return;
                }
                // Not from inside another wait (the session loads its tables so): that would refuse it.
                if (asked || !session || session->LoginState.load() != TScadaConnection::StateOnline ||
                    sys::ModalWait::Depth() > 0)
                    return;
                TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(session);
                if (!terminals || !terminals->FindTerminal(1)) {
                    // Not final: the timer keeps running, so a terminal that turns up at a later
                    // tick is still used. The code remains only if none appears before the time
                    // limit.
                    outcome = NoTerminal;
                    return;
                }
                // Set before the call, which waits for its answer, so that no tick can find it
                // unset and ask again.
                asked = true;
                session->RequestTimeoutMs = 300;
                // A wait that ends without an answer leaves NeverTold, which stands until a tick
                // finds the box and judges its text.
                outcome = terminals->WriteTerminalName(1) ? WaitSucceeded : NeverTold;
            });
            watch->start(20);
            QTimer::singleShot(20000, &form, [&form] { form.close(); });
        };
        // Set in the child, so the test's own process keeps its handler.
        sys::SetErrorMessageHandler(&ShowErrorBox); // as the program's own start does
        RunViewer(options);
        return outcome;
    });
    EXPECT_EQ(result, Told);
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 1u);
    // Exactly one: the request was not sent again after its time ran out.
    EXPECT_EQ(server.ReceivedWith('c', 44).size(), 1u);
}

TEST_F(ViewerStart, AMissingDefinitionsDatabaseEndsTheRunWithItsMessageAndMakesNothing)
{
    // Takes the place of the valid copy SetUp named; not even its folder exists.
    TfrmMain::SetSysDBPath(folder.filePath("missing/sysDB.sqlite"));
    EXPECT_NE(RunViewer(options), 0); // a failed start tells whoever started the program
    EXPECT_EQ(errors, QStringList{SysDBMissingText});
    // Neither the registry file nor the user's folder may be there: the start has to stop before
    // it writes.
    EXPECT_FALSE(QFile::exists(sys::RegistryFile(sys::HKEY_CURRENT_USER)));
    EXPECT_FALSE(QDir(options.UserDataFolder).exists());
    EXPECT_EQ(VuskCore, nullptr);
}

TEST_F(ViewerStart, StartedFromAnotherFolderTheWindowShowsWithTheSplashAndTheRunSavesItsSettings)
{
    // The current folder belongs to the whole process, so it is put back right after the run,
    // before the checks.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    bool shown = false;
    QString splashVersion;
    QImage picture;
    options.WhenShown = [&](TfrmMain& mainForm) {
        shown = mainForm.isVisible();
        ASSERT_NE(SplashForm, nullptr);
        // Copied here because the splash is gone by the time the run has ended and the text is
        // compared.
        splashVersion = SplashForm->labVersion->text();
        EXPECT_TRUE(SplashForm->Timer1->isActive());
        EXPECT_EQ(SplashForm->Timer1->interval(), 2500);
        mainForm.resize(900, 600);
        picture = mainForm.grab().toImage();
        // The program's own logo, not the toolkit's, on its windows and view frames.
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        for (QMdiSubWindow* frame : mainForm.findChildren<QMdiSubWindow*>())
            EXPECT_EQ(frame->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        // The name is the main window's own: Qt appends a display name to every title on X11,
        // and a dialog's caption would then be cut.
        EXPECT_EQ(mainForm.windowTitle(), ProgramTitle());
        EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
        // Closes from the event loop, after this callback has returned, so that the loop has
        // really started by then.
        QTimer::singleShot(0, &mainForm, [&mainForm] { mainForm.close(); });
    };
    EXPECT_EQ(RunViewer(options), 0);
    QDir::setCurrent(previous);
    EXPECT_TRUE(shown);
    const ExeVersionInfo& version = GetExeVersionInfo();
    EXPECT_EQ(splashVersion, TSplashForm::VersionCaption(version.Major, version.Minor, version.Release));
    EXPECT_FALSE(picture.isNull());
    // The picture is kept only when the variable names a folder; otherwise it is just checked for
    // being there.
    if (const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES"); !pictures.isEmpty())
        picture.save(pictures + "/main-window-started.png");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The tree width of the nameless user is written back at the end.
    TBrakvelRegistry registry;
    ASSERT_TRUE(registry.OpenKey(GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\General\\Users", false));
    // The same 153 a first start shows: resizing the window to 900 by 600 has not altered the
    // tree's width.
    EXPECT_EQ(registry.ReadInteger("TreeWidth"), 153);
    EXPECT_EQ(VuskCore, nullptr);
    EXPECT_EQ(SysDB, nullptr);
}

TEST_F(ViewerStart, TheSplashClosesAboutTwoAndAHalfSecondsAfterTheLoopStarts)
{
    bool openInLoop = false;
    int remaining = -1;
    bool goneAfter = false;
    options.WhenShown = [&](TfrmMain& mainForm) {
        openInLoop = SplashForm != nullptr && SplashForm->isVisible();
        // Without a splash there is nothing to time; the run ends at once and the first check
        // below reports it.
        if (!openInLoop) {
            mainForm.close();
            return;
        }
        // What is left of the 2500 ms, or -1 if the timer is not running, which the check on 0
        // below catches. With 2400 left, the look comes after 2700.
        remaining = SplashForm->Timer1->remainingTime();
        QTimer::singleShot(remaining + 300, &mainForm, [&] {
            // Either way of going counts, deleted or just hidden.
            goneAfter = SplashForm == nullptr || !SplashForm->isVisible();
            mainForm.close();
        });
    };
    RunViewer(options);
    EXPECT_TRUE(openInLoop);
    EXPECT_GT(remaining, 0);
    EXPECT_LE(remaining, 2500);
    EXPECT_TRUE(goneAfter);
}

TEST_F(ViewerStart, AUserDatabaseThatCannotBeMadeEndsTheRunWithTheUsersMessageAlone)
{
    // A file where the per-user database's folder should be: the core cannot make it. The message
    // is the user's (Dutch, the first start's language), without the version text in front.
    VersionText.clear();
    // The folder's path itself becomes a file, so no folder of that name can be made.
    QFile blocker(options.UserDataFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Zero here, whereas a missing definitions database gives another code: the user has been
    // told, but the run does not count as failed.
    EXPECT_EQ(RunViewer(options), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("De viewer kan zijn gebruikersdatabase")))
        << errors.front().toStdString();
    EXPECT_EQ(VuskCore, nullptr);
}

// Once the window has closed nobody answers a box: an error at shut-down goes to the log, and
// errors are shown again after the run.
TEST_F(ViewerStart, AnErrorAtShutDownIsLoggedAndTheRunEnds)
{
    options.WhenShown = [](TfrmMain& mainForm) {
        // A child of the form is deleted in the form's own destruction, so its message comes after
        // the window has closed and not while it is closing.
        auto* part = new QObject(&mainForm);
        QObject::connect(part, &QObject::destroyed, [] { sys::ShowErrorMessage(QStringLiteral("failed going")); });
        QTimer::singleShot(0, &mainForm, [&mainForm] { mainForm.close(); });
    };
    // Has to begin before the run; fetching the text ends the capture, so the message after the
    // run is not part of it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunViewer(options), 0);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_NE(logged.find("failed going"), std::string::npos) << logged;
    sys::ShowErrorMessage(QStringLiteral("after the run"));
    // The one entry is the later message: the one logged at shut-down is not shown afterwards.
    EXPECT_EQ(errors, QStringList{QStringLiteral("after the run")});
}

TEST(SplashForm, TheVersionCaptionShowsTheReleaseOnlyWhenItIsNotZero)
{
    EXPECT_EQ(TSplashForm::VersionCaption(2, 144, 0), QStringLiteral("Version: 2.144"));
    EXPECT_EQ(TSplashForm::VersionCaption(2, 145, 3), QStringLiteral("Version: 2.145.3"));
    EXPECT_EQ(TSplashForm::VersionCaption(3, 0, 1), QStringLiteral("Version: 3.0.1"));
    TSplashForm about;
    // This prefix takes the place of the caption: no colon, and only the major and minor number,
    // whatever the release is.
    about.SetVersionPrefix(QStringLiteral("Version"));
    const ExeVersionInfo& version = GetExeVersionInfo();
    EXPECT_EQ(about.labVersion->text(), QStringLiteral("Version %1.%2").arg(version.Major).arg(version.Minor));
    // The form is never shown, so isVisible would be false throughout; isVisibleTo asks whether
    // the label would show along with it.
    EXPECT_FALSE(about.labExeDate->isVisibleTo(&about));
    about.SetDetailsVisible(true);
    EXPECT_TRUE(about.labExeDate->isVisibleTo(&about));
    EXPECT_TRUE(about.labVersionSysDB->isVisibleTo(&about));
}

using MainFormCreate = MainWindowFixture;

TEST_F(MainFormCreate, AFirstStartTakesTheDefaults)
{
    // Made but not shown: what is checked here comes from the creation alone.
    TfrmMain& mainForm = MakeForm();
    EXPECT_EQ(CurrentUserSettings.LanguageID, 1);
    EXPECT_EQ(mainForm.PanelExplorer->width(), 153);
    // The automatic lock a user saves acts from the first run on.
    EXPECT_TRUE(mainForm.AutoLockAllowed());
    // Announced as 10 at the start; the user display then announces 0, as no server is current.
    EXPECT_EQ(EffectiveUserLevel, 0);
    // The nameless user is a single space, not an empty text.
    EXPECT_EQ(StoredUserName, QStringLiteral(" "));
    EXPECT_NE(SysDB, nullptr);
    EXPECT_FALSE(SysDB->ReadOnly);
    // Either is enough: the value itself, or just the key that holds the users' values.
    EXPECT_TRUE(ValueExists(ViewerKey("\\General\\Users"), "TreeWidth") ||
                TBrakvelRegistry().KeyExists(ViewerKey("\\General\\Users")));
    EXPECT_EQ(mainForm.mnuBar->Items().Count(), 3);
    EXPECT_EQ(mainForm.mnuBar->Items().GetItem(0)->Tag, 5);
    EXPECT_EQ(mainForm.ExplorerTree()->Root()->CreatableKinds.count(), 2u);
    EXPECT_TRUE(mainForm.WindowTimerRunning(1));
    // The data age ticks only once there is an age to count.
    EXPECT_FALSE(mainForm.WindowTimerRunning(3));
    EXPECT_TRUE(mainForm.WindowTimerRunning(9));
}

TEST_F(MainFormCreate, TheLegacyKeyIsCopiedOnlyWhileTheViewerKeyIsMissingAndStays)
{
    // 90 is above the least width of 64, so the form takes it over and the copy can be read off
    // the tree.
    WriteValue(LegacySettingsKey + "\\General\\Users", "TreeWidth", 90);
    MakeForm();
    EXPECT_EQ(form->PanelExplorer->width(), 90);
    EXPECT_TRUE(ValueExists(LegacySettingsKey + "\\General\\Users", "TreeWidth"));
    form.reset();

    // The viewer key exists now: newer legacy values are not copied.
    WriteValue(LegacySettingsKey + "\\General\\Users", "TreeWidth", 120);
    MakeForm();
    EXPECT_EQ(form->PanelExplorer->width(), 90);
}

TEST_F(MainFormCreate, FormerPerUserValuesMoveToTheUsersKeyWhereAPresentValueWins)
{
    // The old place says 80 and the new one 100, so 100 is shown, and the old value goes all the
    // same. DefaultUserLevel has no rival and moves with its 30.
    WriteValue(ViewerKey("\\General\\Forms\\1"), "TreeWidth", 80);
    WriteValue(ViewerKey("\\General\\Forms\\1"), "DefaultUserLevel", 30);
    WriteValue(ViewerKey("\\General\\Users"), "TreeWidth", 100);
    WriteValue(ViewerKey("\\General\\Forms\\1"), "LanguageID", 1.5); // binary: not a value to move
    MakeForm();
    EXPECT_TRUE(ValueExists(ViewerKey("\\General\\Forms\\1"), "LanguageID"));
    EXPECT_FALSE(ValueExists(ViewerKey("\\General\\Users"), "LanguageID"));
    EXPECT_FALSE(ValueExists(ViewerKey("\\General\\Forms\\1"), "TreeWidth"));
    EXPECT_FALSE(ValueExists(ViewerKey("\\General\\Forms\\1"), "DefaultUserLevel"));
    EXPECT_EQ(ReadInteger(ViewerKey("\\General\\Users"), "DefaultUserLevel"), 30);
    EXPECT_EQ(form->PanelExplorer->width(), 100);
    EXPECT_EQ(DefaultUserLevel, 30);
}

TEST_F(MainFormCreate, TheTreeWidthNeedsAtLeast64Pixels)
{
    // 63 is one short and falls back to the default 153, not to the limit; 64 is the first width
    // taken as it is.
    for (auto [stored, shown] : {std::pair{63, 153}, {64, 64}, {200, 200}}) {
        WriteValue(ViewerKey("\\General\\Users"), "TreeWidth", stored);
        MakeForm();
        EXPECT_EQ(form->PanelExplorer->width(), shown) << stored;
        form.reset();
    }
}

TEST_F(MainFormCreate, TheLastOperatorsValuesAreReadOnlyWithHisName)
{
    // A full name and a lock setting without a user name belong to nobody, so the first start
    // ignores both, although they are in the registry.
    WriteValue(ViewerKey("\\General\\Forms\\1"), "Fullname", "Jan Jansen");
    WriteValue(ViewerKey("\\General\\Forms\\1"), "AutoLockDisable", 1);
    MakeForm();
    EXPECT_TRUE(form->AutoLockAllowed());
    EXPECT_TRUE(StoredFullName.isEmpty());
    form.reset();

    // The first start has left the other two values in place, so adding the name is enough to
    // bring them into force.
    WriteValue(ViewerKey("\\General\\Forms\\1"), "Username", "jan");
    MakeForm();
    EXPECT_FALSE(form->AutoLockAllowed());
    EXPECT_EQ(StoredUserName, QStringLiteral("jan"));
    EXPECT_EQ(StoredFullName, QStringLiteral("Jan Jansen"));
}

TEST_F(MainFormCreate, TheReadOnlySettingOpensTheDefinitionsReadOnly)
{
    // Spaces around the word and its case do not matter, and the Dutch word counts too; text that
    // is not recognised, such as \"yes\", means false.
    for (auto [text, readOnly] : {std::pair{" TRUE ", true}, {"Waar", true}, {"1", true}, {"yes", false}, {"0", false}}) {
        WriteXml(QByteArray("<SysDB><ReadOnly>") + text + "</ReadOnly></SysDB>");
        MakeForm();
        ASSERT_NE(SysDB, nullptr);
        EXPECT_EQ(SysDB->ReadOnly, readOnly) << text;
        form.reset();
    }
}

TEST_F(MainFormCreate, TheVersionTextAndTheAdditionalDisplayName)
{
    WriteXml("<General><AdditionalDisplayName>Hal 3</AdditionalDisplayName></General>");
    TfrmMain& mainForm = MakeForm();
    const ExeVersionInfo& version = ProgramVersion;
    // The third number is the build and appears only when it is not zero: 2.144 with build 7 would
    // give 2.144.7. The splash caption has the release in that place.
    QString expected = QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor);
    if (version.Build != 0)
        expected += QStringLiteral(".%1").arg(version.Build);
    EXPECT_EQ(VersionText, expected);
    EXPECT_EQ(mainForm.VuskStatusBar1->Panels().GetItem(8)->Caption(), expected);
    EXPECT_EQ(VersionLabel, "v" + expected);
    EXPECT_EQ(mainForm.labInDebug->text(), QStringLiteral("Hal 3"));
    EXPECT_TRUE(mainForm.labInDebug->isVisibleTo(&mainForm));
}

// What the user is told at start, box by box; the first connection's wizard, once it shows, is
// cancelled and recorded.
class StartNotices : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Takes the place of running a dialog: the box is noted and answered with Ok at once, so
        // the start goes on without anybody pressing a button.
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                notices << box->text();
                // These flags keep what they once found: a single box that is no warning turns
                // this false for good, and a single box after the wizard turns the next one true.
                warnings = warnings && box->icon() == QMessageBox::Warning;
                wizardBeforeNotice = wizardBeforeNotice || wizardShown;
                // Connections, whose login band would cover the box, wait for it too.
                connectingBeforeNotice = connectingBeforeNotice || (form && form->TimerAutoConnect->isActive());
            }
            return static_cast<int>(QMessageBox::Ok);
        });
        // The wizard is caught as the active modal widget, so a timer that keeps ticking inside
        // its modal loop has to find and reject it.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget())) {
                wizardShown = true;
                wizard->reject();
            }
        });
        watch.start(5);
    }
    void TearDown() override
    {
        // The timer and the dialog runner both call back into this object, so both are detached
        // before the base class takes the window down.
        watch.stop();
        SetDialogRunner({});
        MainWindowFixture::TearDown();
    }
    void ShowForm()
    {
        MakeForm().show();
        // The wizard marks the end of the wait: the notices due before it have been recorded by
        // then. A failed assertion leaves this method only, and the test goes on with its own
        // checks.
        ASSERT_TRUE(PumpUntil([&] { return wizardShown; }, 3000));
    }

    QStringList notices;
    // Also true when there was no box at all, so it tells something only next to the number of
    // notices.
    bool warnings = true;
    bool wizardShown = false;
    bool wizardBeforeNotice = false;
    bool connectingBeforeNotice = false;
    QTimer watch;
};

TEST_F(StartNotices, ADamagedSettingsFileIsNamedInTheProgramsLanguageUntilReadAndBeforeTheFirstConnectionsWizard)
{
    const QString file = sys::RegistryFile(sys::HKEY_CURRENT_USER);
    // The folder need not exist before a first start, and opening a file does not make it.
    QDir().mkpath(QFileInfo(file).path());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not a settings file");
    damaged.close();
    ShowForm();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front(), VuskCore->GetText(99500).replace(QStringLiteral("%s1"), file));
    // The comparison above takes its text from the core itself; these words make sure that it is
    // the real Dutch message.
    EXPECT_TRUE(notices.front().startsWith(QStringLiteral("Het instellingenbestand"))) << notices.front().toStdString();
    EXPECT_TRUE(warnings);
    EXPECT_FALSE(wizardBeforeNotice);
    EXPECT_FALSE(connectingBeforeNotice);
    EXPECT_TRUE(PopupTexts().isEmpty());
    // Nothing could be read from the file, so the tree has the default width.
    EXPECT_EQ(form->PanelExplorer->width(), 153);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StartNotices, ADamagedDefinitionsDatabaseIsNamedWithItsErrorAndTheWindowGoesOnWithoutDefinitions)
{
    QFile damaged(sysDBCopy);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 equal bytes, without the header a SQLite file begins with; the test's copy is spoiled,
    // not the sample it was made from.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    ShowForm();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains(QDir::toNativeSeparators(sysDBCopy))) << notices.front().toStdString();
    EXPECT_TRUE(notices.front().startsWith(QStringLiteral("De definitiedatabase"))) << notices.front().toStdString();
    // A placeholder still there would mean that the database's error was not filled in.
    EXPECT_FALSE(notices.front().contains(QStringLiteral("%s2")));
    EXPECT_TRUE(warnings);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormCreate, ServersOfTheRegistryBecomeNodesAndTheSettingsFileServesWhenThereAreNone)
{
    // The registry has no server yet, so the one node has to come from this file.
    WriteXml("<Server><DefaultHost>127.0.0.1</DefaultHost><ServerName>Kas</ServerName></Server>");
    TfrmMain& mainForm = MakeForm();
    ASSERT_EQ(mainForm.ExplorerTree()->Root()->Children->Count(), 1);
    EXPECT_EQ(mainForm.ExplorerTree()->Root()->Children->GetNode(0)->Kind, TNodeServer::NodeKind);
    form.reset();
    // The next start finds the connection in the registry.
    MakeForm();
    // Still one: the file also names the connection, but with a server in the registry it is not
    // added a second time.
    EXPECT_EQ(form->ExplorerTree()->Root()->Children->Count(), 1);
}

} // namespace
