// The wait panel takes its cancel also when a modal dialog of the program stands below it: a
// request sent from the dialog that the server leaves unanswered ends on a real click on the
// panel's button, as it does over the main window.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/WaitPanel.h"
#include "platform/sys/ModalWait.h"
#include "protocol/ScadaReply.h"
#include "tests/support/SystemMouse.h"

#include <QPushButton>
#include <QTimer>

namespace {

class WaitPanelOverDialog : public OperatorRoad {};

TWaitPanel* ShownWaitPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = dynamic_cast<TWaitPanel*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

TEST_F(WaitPanelOverDialog, ARealClickOnItsCancelEndsTheWait)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Online(session));
    // A wait panel of the start-up would not be the command's.
    ASSERT_TRUE(PumpUntil([&] { return StartUpWaitsDone(session); }, 15000)) << "the start-up's waits";
    server.Ignore('L', 21);
    // The bound of the wait, should the click be lost: the request then times out instead.
    session->RequestTimeoutMs = 20000;

    auto* content = new THostedPanel(form.get());
    content->resize(240, 80);
    TfrmModal dialog(form.get(), content);
    TScadaReply* answer = nullptr;
    bool asked = false;
    bool panelShown = false;
    // Once the dialog shows and no wait of the session runs, as the user meets it, a command of
    // the dialog asks the server and waits.
    QTimer command;
    QObject::connect(&command, &QTimer::timeout, [&] {
        if (!dialog.isVisible() || sys::ModalWait::Depth() > 0)
            return;
        command.stop();
        asked = true;
        const QByteArray request = fake::Message('L', 21, QByteArray(25, 0));
        answer = session->SendAndWaitNoStream(request.constData(), static_cast<std::uint32_t>(request.size()));
        static_cast<QDialog&>(dialog).reject();
    });
    command.start(10);
    // The user clicks the panel's cancel once it shows, through the window system as a mouse does.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        TWaitPanel* panel = asked ? ShownWaitPanel() : nullptr;
        if (!panel || !panel->windowHandle())
            return;
        user.stop();
        panelShown = true;
        const QPoint middle = panel->cmdCancel->rect().center();
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            SystemMouse(panel->cmdCancel, middle, type);
    });
    user.start(20);
    dialog.exec();
    command.stop();
    user.stop();

    ASSERT_TRUE(asked);
    EXPECT_TRUE(panelShown) << "no wait panel showed over the dialog";
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(session->LastWaitFailure(), TScadaReply::FailureCancelled) << "the click on the panel's cancel was lost";
    EXPECT_TRUE(PopupTexts().contains(CoreText(99601))) << PopupTexts().join('|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownWaitPanel(), nullptr);
    EXPECT_TRUE(Online(session));
}

} // namespace
