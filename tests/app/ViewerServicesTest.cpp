// The services the program installs at start-up: a wait disables the form it blocks, an escaped
// exception is shown and the run goes on, and closing the main window ends the program's waits.
#include "MainWindowFixtures.h"

#include "app/core/LoginPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/mainwindow/DesktopBell.h"
#include "app/mainwindow/ViewerServices.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "protocol/ScadaReply.h"
#include "demo/server/FakeServer.h"
#include "tests/support/EventPump.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QThread>
#include <QVBoxLayout>

#include <thread>

namespace {

// A window with an edit that has the focus, shown and active, and a session linked to the fake
// server (the link only, no log-in run).
class WaitingFormTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = new QWidget;
        edit = new QLineEdit(window);
        (new QVBoxLayout(window))->addWidget(edit);
        window->show();
        QApplication::setActiveWindow(window);
        edit->setFocus();
        ASSERT_TRUE(PumpUntil([this] { return QApplication::focusWidget() == edit; }));
        session = std::make_unique<TVuskClient>();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        session->ServerInfo.ProtocolVersion = 146;
        session->TestingConnection = true;
        session->LoginStateMachine(0);
        ASSERT_TRUE(PumpUntil([this] { return session->LinkUp.load(); }, 3000));
    }
    void TearDown() override
    {
        session.reset();
        delete window.data();
        CoreFixture::TearDown();
    }
    // Sends a request and records, while it waits, whether the window could be used.
    TScadaReply* Request(char letter, std::uint8_t code)
    {
        usableWhileWaiting.clear();
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [this] { usableWhileWaiting.push_back(window->isEnabled()); });
        probe.start(10);
        const QByteArray request = fake::Message(letter, code, {1});
        return session->SendAndWaitNoStream(request.constData(), static_cast<std::uint32_t>(request.size()));
    }

    TViewerServices services;
    fake::FakeServer server;
    std::unique_ptr<TVuskClient> session;
    QPointer<QWidget> window;
    QLineEdit* edit = nullptr;
    std::vector<bool> usableWhileWaiting;
};

TEST_F(WaitingFormTest, TheActiveFormWaitsWithTheServerAndComesBackWithItsFocus)
{
    struct Case {
        const char* name;
        int answerDelayMs; // negative: no answer
        bool answered;
    };
    const Case cases[] = {{"an answer", 150, true}, {"a time-out", -1, false}};
    session->RequestTimeoutMs = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answerDelayMs >= 0)
            server.Reply('U', 53, fake::Message('U', 8, {1}), c.answerDelayMs);
        else
            server.Ignore('U', 53);
        TScadaReply* answer = Request('U', 53);
        EXPECT_EQ(answer != nullptr, c.answered);
        if (answer)
            FreeReply(answer);
        ASSERT_FALSE(usableWhileWaiting.empty());
        EXPECT_TRUE(std::none_of(usableWhileWaiting.begin(), usableWhileWaiting.end(), [](bool b) { return b; }));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

TEST_F(WaitingFormTest, AWaitLeftByAnExceptionOrOutlivingItsFormLeavesNothingBehind)
{
    EXPECT_THROW(
        {
            sys::ModalWait::FormLock lock;
            EXPECT_FALSE(window->isEnabled());
            sys::ModalWait::Run([]() -> bool { throw std::runtime_error("the waiter gave up"); });
        },
        std::runtime_error);
    EXPECT_TRUE(window->isEnabled());

    // A form that was disabled before stays so; one closed during the wait is not touched.
    window->setEnabled(false);
    { sys::ModalWait::FormLock lock; }
    EXPECT_FALSE(window->isEnabled());
    window->setEnabled(true);
    {
        sys::ModalWait::FormLock lock;
        delete window.data();
    }
    EXPECT_TRUE(window.isNull());
}

// Its handler fails on every command it is sent. (A command of its own: Qt's mouse handling does
// not free what it holds when an exception passes through it, which the leak checker would
// report; the guard is the same for every event.)
class TBrokenWidget : public QWidget {
public:
    static constexpr QEvent::Type Command = QEvent::User;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == Command)
            throw std::runtime_error("The handler broke");
        return QWidget::event(event);
    }
};

void SendCommand(QWidget* widget)
{
    QEvent command(TBrokenWidget::Command);
    QApplication::sendEvent(widget, &command);
}

class EscapedErrorTest : public CoreFixture {};

TEST_F(EscapedErrorTest, AnExceptionFromAHandlerIsShownOnceAndTheProgramGoesOn)
{
    MakeCore();
    sys::SetErrorMessageHandler(&ShowErrorBox);
    TBrokenWidget broken;
    broken.resize(40, 40);
    broken.show();
    QStringList shown;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown << box->text();
        SendCommand(&broken); // fails again while its box shows: logged, no second box
        box->button(QMessageBox::Ok)->click();
    });
    user.start(20);
    SendCommand(&broken);
    EXPECT_EQ(shown, QStringList{"The handler broke"});
    SendCommand(&broken);
    EXPECT_EQ(shown.size(), 2); // the next failure is shown again
    EXPECT_TRUE(broken.isVisible());
}

class ClosingTest : public MainWindowFixture {};

TEST_F(ClosingTest, ClosingDuringALoginWaitEndsItAtOnceAndSilencesTheChannels)
{
    loginPanels.Expect();
    MakeForm();
    TNodeServer* node = AddServerNode(0x10001); // before the showing, which offers a first server
    TVuskClient* session = node->Session();
    // A server of the test's own that no longer listens: the default port of the machine may
    // have a real one behind it.
    fake::FakeServer gone;
    gone.StopListening();
    session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
    session->Port = gone.Port();
    form->show();
    session->LoginPanelWaitMs = 3000; // a bound for the test; closing must end the wait long before
    int heard = 0;
    SubscribeEvent(
        1, [](void* data, std::uint32_t, std::uint8_t, std::uint8_t, std::intptr_t) { ++*static_cast<int*>(data); },
        static_cast<void*>(&heard), "test");
    QTimer::singleShot(50, form.get(), [this] { form->close(); });
    QElapsedTimer waited;
    waited.start();
    session->ShowLoginPanel(QStringLiteral("piet"), QStringLiteral("Piet"));
    EXPECT_LT(waited.elapsed(), 2000);
    EXPECT_TRUE(ApplicationTerminating());
    NotifyEvent(0, 1, 8, 0);
    EXPECT_EQ(heard, 0);
    UnsubscribeEvents(&heard);
}

// Tones asked on a worker ring the bell on the main thread, and at most once a second however
// many are asked: a damaged frame asks for two, a storm of them for a storm.
TEST(DesktopBell, RingsOnTheMainThreadAtMostOnceASecondOfItsOwnClock)
{
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> elapsedMs{0};
    std::vector<bool> rungOnMainThread;
    TDesktopBell bell([&] { rungOnMainThread.push_back(QThread::currentThread() == qApp->thread()); },
                      [&] { return start + std::chrono::milliseconds(elapsedMs.load()); });
    const auto askFromWorker = [&bell](int tones) {
        std::thread worker([&bell, tones] {
            for (int i = 0; i < tones; ++i)
                bell.Ask();
        });
        worker.join();
        QCoreApplication::processEvents();
    };
    struct Step {
        int atMs;
        int tones;
        std::size_t rungSoFar;
    };
    for (const Step& step : {Step{0, 40, 1}, Step{999, 2, 1}, Step{1000, 2, 2}, Step{1500, 2, 2}, Step{5000, 1, 3}}) {
        elapsedMs = step.atMs;
        askFromWorker(step.tones);
        EXPECT_EQ(rungOnMainThread.size(), step.rungSoFar) << "at " << step.atMs << " ms";
    }
    EXPECT_EQ(std::count(rungOnMainThread.begin(), rungOnMainThread.end(), true), 3);
}

} // namespace
