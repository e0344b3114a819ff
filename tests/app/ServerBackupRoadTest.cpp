// The service engineer backs up and restores a terminal's parameters through the server node's
// tasks, as he reaches the command: the demo serves the requests, the file holds the terminal's
// memory, and no answer and no key replaces a back-up he did not mean to replace.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "demo/plant/DemoTerminalMemory.h"
#include "sessionui/PanelCanServer.h"
#include "tests/support/DemoLogLines.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>
#include <deque>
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
    void TearDown() override
    {
        SetDialogRunner({});
        OperatorRoad::TearDown();
    }
    // Logged in as service, with the server node's "Back-up parameters..." offered.
    void LogInAsService()
    {
        session = LoggedInWindow(TypeServiceAndLogIn);
        TNodeServer* node = TopServer();
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && session->Terminals->Valid && StartUpWaitsDone(session); },
                              15000));
        for (const auto& command : node->Commands)
            if (command->CaptionTextID == 2009)
                backup = command.get();
        ASSERT_NE(backup, nullptr);
        item = form->ExplorerTree()->MakeCommandItem(*backup);
        backup->OnUpdate(item);
        ASSERT_TRUE(item->isVisible() && item->isEnabled());
    }
    // Taken ▸ "Back-up parameters...": `drive` works the page once the dialog shows and no wait
    // of the session runs, as the engineer would; then he closes the dialog, which keeps its file.
    // The modal guard closes a dialog that never shows.
    void RunDialog(const std::function<void(TPanelCanServer&)>& drive)
    {
        bool driven = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
            auto* panel = dialog ? dynamic_cast<TPanelCanServer*>(dialog->HostedView()) : nullptr;
            if (!panel || !dialog->isVisible() || sys::ModalWait::Depth() > 0)
                return;
            driver.stop();
            drive(*panel);
            driven = true;
            dialog->cmdClose->click();
        });
        driver.start();
        backup->OnClick(item);
        driver.stop();
        EXPECT_TRUE(driven) << "the dialog showed";
    }
    static void Pick(TPanelCanServer& panel, std::uint32_t terminal)
    {
        for (int i = 0; i < panel.lstTerminals->Count(); ++i)
            if (static_cast<TExBaseDevice*>(panel.lstTerminals->Object(i))->GetData()->GetTerminalID() == terminal)
                panel.lstTerminals->SetItemIndex(i);
        panel.lstTerminalsClick();
        ASSERT_EQ(panel.SelectedTerminal, static_cast<std::int32_t>(terminal));
    }
    // The memory transfers the demo received, by sub-command (20 back-up, 21 restore).
    int Transfers(std::uint8_t subCommand) const
    {
        int count = 0;
        for (const fake::Frame& f : server.ReceivedWith('P', 10))
            count += f.payload.size() == 19 && static_cast<std::uint8_t>(f.payload[10]) == subCommand;
        return count;
    }

    // The questions as the engineer answers them from `answers` (Cancel once they are out),
    // and what they asked, in `asked`.
    void AnswerQuestions()
    {
        SetDialogRunner([this](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            asked << (box ? box->text() : dialog.windowTitle());
            if (answers.empty())
                return static_cast<int>(mrCancel);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // A back-up of the terminal into a file that is not there yet.
    void BackUpInto(std::uint32_t terminal, const QString& file)
    {
        RunDialog([&](TPanelCanServer& panel) {
            Pick(panel, terminal);
            panel.txtExportFile->setText(file);
            panel.cmdStart->click();
            EXPECT_FALSE(panel.labOK->isHidden());
        });
    }

    std::deque<int> answers;
    QStringList asked;
    TVuskClient* session = nullptr;
    const TNodeCommand* backup = nullptr;
    QAction* item = nullptr;
};

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

TEST_F(ServerBackupRoad, TheServiceEngineerBacksUpATerminalsParametersThroughTheServerNode)
{
    const auto log = DemoLogLines::Attach(plant);
    LogInAsService();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kas1.buf"));
    bool ticked = false;
    int bar = -1;
    QString counted;
    RunDialog([&](TPanelCanServer& panel) {
        EXPECT_TRUE(panel.chkExport->isChecked());
        // The first terminal is picked, in sight, and is what Start would act on.
        EXPECT_EQ(panel.lstTerminals->ItemIndex(), 0);
        EXPECT_EQ(panel.lstTerminals->TopIndex(), 0);
        EXPECT_EQ(panel.SelectedTerminal,
                  static_cast<TExBaseDevice*>(panel.lstTerminals->Object(0))->GetData()->GetTerminalID());
        // He picks "Kas 1 klimaat" in the list.
        Pick(panel, 1);
        panel.txtExportFile->setText(path);
        panel.cmdStart->click();
        ticked = !panel.labOK->isHidden() && panel.labError->isHidden();
        bar = panel.ProgressBar1->value();
        counted = panel.labPN->text();
    });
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

// Kas 2's only back-up in kas2.buf, then everything that could replace it: the dialog opened
// again (another terminal picked), the same file twice, No, Escape and Yes at the question, a
// server whose back-up fails with a result of 0 or with its own code, a restore from a missing
// file and one turned down. Each case says what was asked, what the page shows, what went to the
// demo and what the file holds; the page does not move whatever its reason says.
TEST_F(ServerBackupRoad, NoAnswerAndNoKeyReplacesABackUpTheEngineerDidNotMeanToReplace)
{
    LogInAsService();
    QTemporaryDir folder;
    const QString kas2File = folder.filePath(QStringLiteral("kas2.buf"));
    const QString missing = folder.filePath(QStringLiteral("weg.buf"));
    // Kas 2's back-up filed deep, where a reason that names it runs to many lines.
    const QString deepFolder = folder.filePath(
        QStringLiteral("back-ups/noord/kassen/klimaat/2026/december/week-51/maandag/ochtend/voor-het-onderhoud/"
                       "van-de-verwarming/en-de-luchtramen/door-de-monteur/van-de-installateur/met-de-oude-regelaar/"
                       "die-vervangen-wordt/door-de-nieuwe/van-het-voorjaar/bewaard/op-de-laptop/van-kantoor"));
    const QString deepFile = deepFolder + QStringLiteral("/kas2-van-vorige-week-maandag-voor-het-onderhoud.buf");
    const QByteArray kas2 = DemoTerminalMemory().Image(2);
    const QByteArray meteo = DemoTerminalMemory().Image(0);
    AnswerQuestions();

    BackUpInto(2, kas2File);
    ASSERT_EQ(Contents(kas2File), kas2) << "Kas 2's back-up";
    EXPECT_TRUE(asked.isEmpty()) << "a new file asks nothing";

    const QString replace =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(kas2File);
    const QString failed = CoreText(1653).replace(QLatin1String("%s1"), QStringLiteral("Kas 2 klimaat (T2)"));
    enum class Mark { Tick, Cross, None };
    struct Case {
        const char* name;
        std::uint32_t terminal;
        bool restore;
        QString file; // typed into the field; empty: the field as it stands
        std::vector<int> answers;
        std::int64_t failBackUpsWith;
        QStringList questions;
        Mark mark;
        int backUps, restores;
        QByteArray fileAfter;
        QString said; // the outcome line; empty when it must be empty
    };
    const QString restoreQuestion = CoreText(1649)
                                        .replace(QLatin1String("%s1"), QStringLiteral("Kas 2 klimaat (T2)"))
                                        .replace(QLatin1String("%s2"), kas2File);
    const QString restored = CoreText(1651)
                                 .replace(QLatin1String("%s1"), QStringLiteral("Kas 2 klimaat (T2)"))
                                 .replace(QLatin1String("%s2"), kas2File)
                                 .replace(QLatin1String("%s3"), QStringLiteral("1024"));
    // The server's "failed" is not said twice.
    const QString withoutCause = failed + ' ' + CoreText(998);
    const Case cases[] = {
        {"Meteo over Kas 2's back-up, No", 0, false, kas2File, {mrNo}, -1, {replace}, Mark::None, 0, 0, kas2, {}},
        {"the same, Escape", 0, false, {}, {}, -1, {replace}, Mark::None, 0, 0, kas2, {}},
        {"the same, Yes", 0, false, {}, {mrYes}, -1, {replace}, Mark::Tick, 1, 0, meteo, QStringLiteral("(1024")},
        {"Kas 2 again into the same file, Yes", 2, false, kas2File, {mrYes}, -1, {replace}, Mark::Tick, 1, 0, kas2,
         QStringLiteral("(1024")},
        {"a failed back-up of result 0", 2, false, {}, {mrYes}, 0, {replace}, Mark::Cross, 1, 0, kas2, withoutCause},
        {"a failed back-up of result 107", 2, false, {}, {mrYes}, 107, {replace}, Mark::Cross, 1, 0, kas2,
         failed + QStringLiteral(" (107 - EC_BADPARAMETER)")},
        {"a restore whose check read fails with result 0", 2, true, {}, {}, 0, {}, Mark::Cross, 1, 0, kas2,
         withoutCause},
        {"a restore from a missing file", 2, true, missing, {}, -1, {}, Mark::Cross, 0, 0, kas2,
         failed + ' ' + CoreText(1654).replace(QLatin1String("%s1"), missing)},
        {"a restore turned down", 2, true, kas2File, {mrNo}, -1, {restoreQuestion}, Mark::None, 1, 0, kas2, {}},
        {"a restore agreed to", 2, true, {}, {mrYes}, -1, {restoreQuestion}, Mark::Tick, 1, 1, kas2, restored},
        {"Kas 2's back-up filed deep, into Kas 1", 1, true, deepFile, {}, -1, {}, Mark::Cross, 1, 0, kas2,
         CoreText(1647)
             .replace(QLatin1String("%s5"), QStringLiteral("2"))
             .replace(QLatin1String("%s3"), QStringLiteral("1"))
             .replace(QLatin1String("%s1"), deepFile)},
    };
    ASSERT_TRUE(QDir().mkpath(deepFolder));
    ASSERT_TRUE(QFile::copy(kas2File, deepFile));

    RunDialog([&](TPanelCanServer& panel) {
        // Opened again: the first terminal is picked, and the file of Kas 2 goes with Kas 2 only
        // until the engineer names one himself; a back-up then pairs the file with its terminal.
        EXPECT_EQ(panel.SelectedTerminal, 0);
        EXPECT_EQ(panel.txtExportFile->text(), QString());
        Pick(panel, 2);
        EXPECT_EQ(panel.txtExportFile->text(), kas2File);
        Pick(panel, 0);
        EXPECT_EQ(panel.txtExportFile->text(), QString());
        panel.cmdStart->click();
        EXPECT_EQ(panel.labOutcome->text(),
                  CoreText(1653).replace(QLatin1String("%s1"), QStringLiteral("Meteo (T0)")) + ' ' + CoreText(1655));
        EXPECT_EQ(Transfers(20), 1) << "nothing sent without a file";
        const QPoint start = panel.cmdStart->mapTo(&panel, QPoint());

        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            (c.restore ? panel.chkImport : panel.chkExport)->setChecked(true);
            Pick(panel, c.terminal);
            if (!c.file.isEmpty())
                panel.txtExportFile->setText(c.file);
            plant.FailBackUpsWith = c.failBackUpsWith;
            answers.assign(c.answers.begin(), c.answers.end());
            asked.clear();
            server.ClearReceived();
            panel.cmdStart->click();
            EXPECT_EQ(asked, c.questions);
            EXPECT_EQ(!panel.labOK->isHidden(), c.mark == Mark::Tick);
            EXPECT_EQ(!panel.labError->isHidden(), c.mark == Mark::Cross);
            EXPECT_EQ(panel.ProgressBar1->value(), c.mark == Mark::Tick ? 1000 : 0);
            EXPECT_EQ(Transfers(20), c.backUps);
            EXPECT_EQ(Transfers(21), c.restores);
            EXPECT_EQ(Contents(kas2File), c.fileAfter);
            if (c.said.isEmpty())
                EXPECT_EQ(panel.labOutcome->text(), QString());
            else
                EXPECT_TRUE(panel.labOutcome->text().contains(c.said)) << panel.labOutcome->text().toStdString();
            EXPECT_FALSE(panel.labOutcome->text().contains(QStringLiteral("EC_UNKNOWNERROR")));
            EXPECT_FALSE(panel.labOutcome->text().contains(QStringLiteral("0 bytes")));
            // Laid out as the next turn of the event loop lays out what the reason changed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(panel.cmdStart->mapTo(&panel, QPoint()), start) << "Start stays where it was";
        }
        plant.FailBackUpsWith = -1;
    });
}

// A Start that comes while the station waits for another answer of the server is not sent: the
// page and a notice say why. A click cannot come then (the wait disables every window of the
// station); a timer or a server message's handler can, as the page's Start is driven here. Once
// that wait is over, Start backs the terminal up.
TEST_F(ServerBackupRoad, AStartThatComesWhileTheStationAwaitsAnotherAnswerIsNotSentAndSaysWhyThenGoesThrough)
{
    LogInAsService();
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

// An answer that announces no size and carries half the memory: the station cannot tell it short,
// so a back-up of another size than the file it would replace asks after the read, naming both
// sizes. No keeps the old file as it was; Yes writes the new one.
TEST_F(ServerBackupRoad, ABackUpOfAnotherSizeThanTheFileItReplacesAsksAgainNamingBothSizes)
{
    LogInAsService();
    QTemporaryDir folder;
    const QString kas2File = folder.filePath(QStringLiteral("kas2.buf"));
    const QByteArray kas2 = DemoTerminalMemory().Image(2);
    AnswerQuestions();
    BackUpInto(2, kas2File);
    ASSERT_EQ(Contents(kas2File), kas2) << "Kas 2's whole back-up";
    ASSERT_EQ(kas2.size(), 4 * DemoTerminalMemory::ImageWords);

    const QString replace =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(kas2File);
    const QString otherSize = CoreText(1656)
                                  .replace(QLatin1String("%s1"), kas2File)
                                  .replace(QLatin1String("%s2"), QString::number(kas2.size()))
                                  .replace(QLatin1String("%s3"), QString::number(kas2.size() / 2));
    EXPECT_TRUE(otherSize.contains(QStringLiteral("4096")) && otherSize.contains(QStringLiteral("2048")))
        << otherSize.toStdString();
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool ticked;
        QByteArray fileAfter;
    };
    const Case cases[] = {
        {"No to the other size", {mrYes, mrNo}, false, kas2},
        {"Escape at the other size", {mrYes}, false, kas2},
        {"Yes to the other size", {mrYes, mrYes}, true, kas2.left(kas2.size() / 2)},
    };
    plant.HalveBackUps = true;
    RunDialog([&](TPanelCanServer& panel) {
        Pick(panel, 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            panel.txtExportFile->setText(kas2File);
            answers.assign(c.answers.begin(), c.answers.end());
            asked.clear();
            server.ClearReceived();
            panel.cmdStart->click();
            EXPECT_EQ(asked, (QStringList{replace, otherSize}));
            EXPECT_EQ(Transfers(20), 1);
            EXPECT_EQ(!panel.labOK->isHidden(), c.ticked);
            EXPECT_TRUE(panel.labError->isHidden());
            EXPECT_EQ(Contents(kas2File), c.fileAfter);
            if (c.ticked)
                EXPECT_TRUE(panel.labOutcome->text().contains(QStringLiteral("(512 "))) << panel.labOutcome->text().toStdString();
            else
                EXPECT_EQ(panel.labOutcome->text(), QString());
        }
    });
    plant.HalveBackUps = false;
}
