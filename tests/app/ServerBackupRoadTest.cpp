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

class ServerBackupRoad : public OperatorRoad {};

TEST_F(ServerBackupRoad, TheServiceEngineerBacksUpATerminalsParametersThroughTheServerNode)
{
    if (TViewerObjectDef* entry = FindViewerObjectDef(TPanelCanServer::ViewID))
        standIns.emplace_back(TPanelCanServer::ViewID, entry->ViewClass);
    RegisterPanelCanServer();
    const auto log = DemoLogLines::Attach(plant);
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && session->Terminals->Valid; }, 10000));
    const TNodeCommand* backup = nullptr;
    for (const auto& command : node->Commands)
        if (command->CaptionTextID == 2009)
            backup = command.get();
    ASSERT_NE(backup, nullptr);
    QAction* item = form->ExplorerTree()->MakeCommandItem(*backup);
    backup->OnUpdate(item);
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

} // namespace
