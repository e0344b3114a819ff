// The service engineer backs up a terminal's parameters through the server node's tasks, as he
// reaches the command: the demo serves the request, the file holds the terminal's memory.
#include "tests/app/OperatorRoadFixture.h"

#include "sessionui/PanelCanServer.h"
#include "tests/support/DemoLogLines.h"

#include <QProgressBar>
#include <QStringList>
#include <memory>
#include <mutex>

namespace {

class ServerBackupRoad : public OperatorRoad {
protected:
    void SetUp() override
    {
        OperatorRoad::SetUp();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TPanelCanServer::ViewID))
            standIns.emplace_back(TPanelCanServer::ViewID, entry->ViewClass);
        RegisterPanelCanServer();
    }
    // The server node's back-up command and its menu item as the node's menu shows it; none when
    // the node has no such command.
    const TNodeCommand* BackupCommand(TNodeServer* node, QAction*& item) const
    {
        for (const auto& command : node->Commands)
            if (command->CaptionTextID == 2009) {
                item = form->ExplorerTree()->MakeCommandItem(*command);
                command->OnUpdate(item);
                return command.get();
            }
        return nullptr;
    }
};

TEST_F(ServerBackupRoad, TheServiceEngineerBacksUpATerminalsParametersThroughTheServerNode)
{
    const auto log = DemoLogLines::Attach(plant);
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && session->Terminals->Valid; }, 10000));
    QAction* item = nullptr;
    const TNodeCommand* backup = BackupCommand(node, item);
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(item->isVisible() && item->isEnabled());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kas1.buf"));
    bool ticked = false;
    int bar = -1;
    QString counted;
    // The page is driven once the dialog runs; the modal guard closes a dialog that never does.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
        auto* panel = dialog ? dynamic_cast<TPanelCanServer*>(dialog->HostedView()) : nullptr;
        // As the engineer would: once the dialog shows and no wait of the session runs.
        if (!panel || !dialog->isVisible() || sys::ModalWait::Depth() > 0)
            return;
        driver.stop();
        EXPECT_TRUE(panel->chkExport->isChecked());
        // The first terminal is picked, in sight, and is what Start would act on.
        EXPECT_EQ(panel->lstTerminals->ItemIndex(), 0);
        EXPECT_EQ(panel->lstTerminals->TopIndex(), 0);
        EXPECT_EQ(panel->SelectedTerminal,
                  static_cast<TExBaseDevice*>(panel->lstTerminals->Object(0))->GetData()->GetTerminalID());
        // He picks "Kas 1 klimaat" in the list.
        for (int i = 0; i < panel->lstTerminals->Count(); ++i)
            if (static_cast<TExBaseDevice*>(panel->lstTerminals->Object(i))->GetData()->GetTerminalID() == 1)
                panel->lstTerminals->SetItemIndex(i);
        panel->lstTerminalsClick();
        EXPECT_EQ(panel->SelectedTerminal, 1);
        panel->txtExportFile->setText(path);
        panel->cmdStart->click();
        ticked = !panel->labOK->isHidden() && panel->labError->isHidden();
        bar = panel->ProgressBar1->value();
        counted = panel->labPN->text();
        dialog->cmdClose->click();
    });
    driver.start();
    backup->OnClick(item);
    driver.stop();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(bar, 1000);
    EXPECT_EQ(counted, QString::number(DemoTerminalMemory::ImageWords));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray memory = file.readAll();
    ASSERT_EQ(memory.size(), 4 * DemoTerminalMemory::ImageWords);
    EXPECT_EQ(GetU32(reinterpret_cast<const std::uint8_t*>(memory.constData()) + 4 * 2), (1u << 16) | 2u)
        << "terminal 1's words";
    const QStringList lines = log->Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("memory of terminal 1: back-up of 4096 bytes"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("not served")).isEmpty()) << lines.join('\n').toStdString();
}

// A Start that comes while the station waits for another answer of the server is not sent: the
// page and a notice say why. A click cannot come then (the wait disables every window of the
// station); a timer or a server message's handler can, as the page's Start is driven here. Once
// that wait is over, Start backs the terminal up.
TEST_F(ServerBackupRoad, AStartThatComesWhileTheStationAwaitsAnotherAnswerIsNotSentAndSaysWhyThenGoesThrough)
{
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && StartUpWaitsDone(session); }, 15000));
    QAction* item = nullptr;
    const TNodeCommand* backup = BackupCommand(node, item);
    ASSERT_NE(backup, nullptr);
    // The station's own request, which the server answers after a while.
    server.Reply('L', 21, fake::Message('L', 4), 1500);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kas1.buf"));
    TPanelCanServer* panel = nullptr;
    bool stationWaited = false;
    bool refusedShown = false;
    QString refusedOutcome;
    std::size_t backupsBefore = 0;
    bool backedUp = false;
    QTimer startDuringTheWait;
    QObject::connect(&startDuringTheWait, &QTimer::timeout, [&] {
        if (!panel || sys::ModalWait::Depth() == 0)
            return;
        startDuringTheWait.stop();
        backupsBefore = server.ReceivedWith('P', 10).size();
        panel->cmdStartClick();
        refusedShown = !panel->labError->isHidden();
        refusedOutcome = panel->labOutcome->text();
        if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
            panel->window()->grab().save(folder + QStringLiteral("/backup-start-during-another-wait.png"));
    });
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
        panel = dialog ? dynamic_cast<TPanelCanServer*>(dialog->HostedView()) : nullptr;
        if (!panel || !dialog->isVisible() || sys::ModalWait::Depth() > 0)
            return;
        if (!stationWaited) {
            for (int i = 0; i < panel->lstTerminals->Count(); ++i)
                if (static_cast<TExBaseDevice*>(panel->lstTerminals->Object(i))->GetData()->GetTerminalID() == 1)
                    panel->lstTerminals->SetItemIndex(i);
            panel->lstTerminalsClick();
            panel->txtExportFile->setText(path);
            stationWaited = true;
            startDuringTheWait.start(20);
            const QByteArray request = fake::Message('L', 21, QByteArray(25, 0));
            if (TScadaReply* answer =
                    session->SendAndWaitNoStream(request.constData(), static_cast<std::uint32_t>(request.size())))
                FreeReply(answer);
            return;
        }
        // The engineer reads the notice, then clicks Start.
        if (refusedShown && !errors.isEmpty()) {
            driver.stop();
            panel->cmdStart->click();
            backedUp = !panel->labOK->isHidden();
            dialog->cmdClose->click();
        }
    });
    driver.start(20);
    backup->OnClick(item);
    driver.stop();
    startDuringTheWait.stop();

    ASSERT_TRUE(stationWaited);
    EXPECT_TRUE(refusedShown) << "the page showed no failure for the Start that was not sent";
    EXPECT_TRUE(refusedOutcome.contains(CoreText(997))) << refusedOutcome.toStdString();
    const QString notice = CoreText(139652)
                               .replace(QLatin1String("%s1"), session->ServerInfo.ServerName)
                               .replace(QLatin1String("%s2"), QLatin1String("P10"))
                               .replace(QLatin1String("%s3"), QLatin1String("L21"));
    EXPECT_EQ(errors, QStringList{notice}) << errors.join('|').toStdString();
    EXPECT_TRUE(backedUp) << "the second Start, once the wait was over, did not back the terminal up";
    EXPECT_EQ(server.ReceivedWith('P', 10).size() - backupsBefore, 1u) << "the refused back-up went out all the same";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 4 * DemoTerminalMemory::ImageWords);
}

} // namespace
