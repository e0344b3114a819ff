#include "tests/sessionui/PanelFixtures.h"

#include "sessionui/PanelWidgets.h"
#include "sessionui/TerminalListBox.h"
#include "foundation/TimeUtils.h"
#include "protocol/PayloadBytes.h"
#include "demo/server/FakeNames.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PanelMemory : public PanelFixture {
protected:
    void Start(std::int32_t mode)
    {
        Link();
        terminal = AddOnlineTerminal(5);
        Open(mode);
        path = folder.filePath("mem.buf");
        panel->txtExportFile->setText(path);
    }
    // The memory transfers among the parameter client's 'P'10 requests, by sub-command.
    std::vector<Frame> Transfers(std::uint8_t subCommand) const
    {
        std::vector<Frame> found;
        for (const Frame& f : server.ReceivedWith('P', 10))
            if (f.payload.size() == 19 && static_cast<std::uint8_t>(f.payload[10]) == subCommand)
                found.push_back(f);
        return found;
    }
    // The server answers the memory transfer of that sub-command (20 export, 21 import) and
    // nothing else the parameter client asks meanwhile.
    void AnswerTransfer(std::uint8_t subCommand, const QByteArray& answer, const QByteArray& stream = {})
    {
        server.On('P', 10, [=](FakeServer& s, const Frame& r) {
            if (r.payload.size() != 19 || static_cast<std::uint8_t>(r.payload[10]) != subCommand)
                return;
            if (stream.isEmpty())
                s.Answer(r, answer);
            else
                s.AnswerWithStream(r, answer, stream);
        });
    }
    bool Ticked() const { return !panel->labOK->isHidden() && panel->labError->isHidden(); }
    bool Crossed() const { return panel->labOK->isHidden() && !panel->labError->isHidden(); }
    // As before a start: no mark, the bar empty, nothing said.
    bool Idle() const
    {
        return panel->labOK->isHidden() && panel->labError->isHidden() && panel->ProgressBar1->value() == 0 &&
               panel->labOutcome->text().isEmpty();
    }

    TTerminalDeviceData* terminal = nullptr;
    QString path;
};

TEST_F(PanelMemory, AnExportWritesWhatTheServerDeliveredAndCountsItsWords)
{
    Start(1);
    const QByteArray memory(65536, '\x5A');
    AnswerTransfer(20, Message('P', 13, QByteArray(4, 0)), memory);
    EXPECT_TRUE(panel->cmdStart->isEnabled());
    panel->cmdStartClick();
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(panel->labPN->text(), "16384");
    EXPECT_EQ(ReadAll(path), memory);
    EXPECT_EQ(panel->ProgressBar1->value(), 1000);
    EXPECT_FALSE(panel->Animate1->Active());
}

TEST_F(PanelMemory, AFailedExportKeepsTheOldBackupWhole)
{
    Start(1);
    WriteAll(path, "GOOD BACKUP");
    AnswerTransfer(20, Message('P', 12, QByteArray(7, 0) + U32(77)));
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(ReadAll(path), "GOOD BACKUP");

    // A file that cannot be written is said so, and the cross shown.
    AnswerTransfer(20, Message('P', 13, QByteArray(4, 0)), QByteArray(8, 'x'));
    WriteAll(folder.filePath("plain"), "file");
    panel->txtExportFile->setText(folder.filePath("plain/mem.buf"));
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(panelHost.Messages.size(), 1u);
}

// A restore asks first, naming the terminal and the file, and counts its own words; a file that
// cannot be the terminal's memory goes nowhere.
TEST_F(PanelMemory, ARestoreAsksNamingTerminalAndFileAndCountsItsOwnWords)
{
    Start(2);
    const QByteArray memory(8, '\x01');
    server.On('P', 10, [=](FakeServer& s, const Frame& r) {
        if (r.payload.size() != 19)
            return;
        if (static_cast<std::uint8_t>(r.payload[10]) == 20)
            s.AnswerWithStream(r, Message('P', 13, QByteArray(4, 0)), memory);
        else
            s.Answer(r, Message('P', 13, QByteArray(4, 0)));
    });
    // Cut inside a word: refused before anything goes out, scaled by its truncated quarter.
    WriteAll(path, QByteArray(10, '\x01'));
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(panel->ProgressTotal, 2);
    EXPECT_TRUE(Transfers(20).empty() && Transfers(21).empty());
    EXPECT_TRUE(panelHost.Questions.empty());
    EXPECT_TRUE(panel->labOutcome->text().contains("Terminal 5 (T5)"));

    panel->labPN->setText("500"); // what an earlier action left
    WriteAll(path, memory);
    panel->cmdStartClick();
    EXPECT_TRUE(Ticked());
    ASSERT_EQ(panelHost.Questions.size(), 1u);
    EXPECT_TRUE(panelHost.Questions[0].contains("Terminal 5 (T5)"));
    EXPECT_TRUE(panelHost.Questions[0].contains(path));
    ASSERT_EQ(Transfers(21).size(), 1u);
    EXPECT_EQ(Transfers(21)[0].stream, memory);
    EXPECT_EQ(panel->labPN->text(), "2");
    EXPECT_TRUE(panel->labOutcome->text().contains(path));
    panel->ShowTransferProgress(1);
    EXPECT_EQ(panel->ProgressBar1->value(), 500);
    EXPECT_EQ(panel->labPN->text(), "1");

    // Turned down at the question: nothing failed and nothing went out.
    panelHost.Answer = false;
    panel->cmdStartClick();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Transfers(21).size(), 1u);

    // A missing file: the cross and the file named on the page, without a message box.
    const QString missing = folder.filePath("missing.buf");
    panel->txtExportFile->setText(missing);
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(panel->labOutcome->text(),
              Text(1653).replace("%s1", "Terminal 5 (T5)") + ' ' + Text(1654).replace("%s1", missing));
    EXPECT_TRUE(panelHost.Messages.empty());
}

// A file name without a folder is a file in the back-up folder, and the page says where it went.
TEST_F(PanelMemory, ABareFileNameIsKeptInTheBackupFolder)
{
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
    ASSERT_TRUE(QDir(folder.path()).mkpath("Documents"));
    Start(1);
    AnswerTransfer(20, Message('P', 13, QByteArray(4, 0)), QByteArray(8, 'x'));
    panel->txtExportFile->setText("kas1.buf");
    panel->cmdStartClick();
    qputenv("HOME", home);
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    EXPECT_TRUE(Ticked());
    const QString written = folder.filePath("Documents/kas1.buf");
    EXPECT_EQ(ReadAll(written), QByteArray(8, 'x'));
    EXPECT_EQ(panel->txtExportFile->text(), written);
    EXPECT_TRUE(panel->labOutcome->text().contains(written));
    EXPECT_TRUE(panel->labOutcome->text().contains("Terminal 5 (T5)"));
}

// However an action ends without success, its bar never shows it complete: a back-up that gets
// no answer, and a restore the server reports wholly written and then fails.
TEST_F(PanelMemory, AFailedOrTimedOutActionNeverShowsItsBarFull)
{
    Start(1);
    panel->cmdStartClick(); // nothing answers: the request times out after the fixture's 1 s
    ASSERT_EQ(Transfers(20).size(), 1u);
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(panel->ProgressBar1->value(), 0);

    session->ServerInfo.ProtocolVersion = 140; // the legacy restore reports its progress
    panel->chkImport->setChecked(true);
    WriteAll(path, QByteArray(8, '\x01'));
    server.On('J', 10, [](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(Message('J', 13, QByteArray(6, 0) + U16(2) + QByteArray(2, 0) + QByteArray(8, 0))));
    });
    server.On('J', 12, [](FakeServer& s, const Frame& r) {
        const QByteArray token = r.payload.mid(2, 4);
        s.Send(Unsolicited(Message('J', 2, token + QByteArray(1, 0) + U32(2) + QByteArray(4, 0))));
        s.Send(Unsolicited(Message('J', 1, QByteArray(5, 0) + U32(77) + QByteArray(4, 0))));
    });
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_EQ(panel->labPN->text(), "2") << "the server's progress came";
    EXPECT_GT(panel->ProgressBar1->value(), 0);
    EXPECT_LT(panel->ProgressBar1->value(), 1000);
}

TEST_F(PanelMemory, BelowLevelThirtyStartRefusesImportAndErase)
{
    SetLevel(29);
    Start(2);
    EXPECT_TRUE(panel->chkImport->isChecked());
    EXPECT_FALSE(panel->chkImport->isEnabled());
    EXPECT_FALSE(panel->chkEmpty->isEnabled());
    WriteAll(path, QByteArray(8, 0));
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    ASSERT_EQ(panelHost.Popups.size(), 1u);
    EXPECT_EQ(panelHost.Popups[0].first, Text(1643));
    panel->chkEmpty->setChecked(true);
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());
    EXPECT_TRUE(panelHost.Questions.empty());
    // The export stays allowed.
    AnswerTransfer(20, Message('P', 13, QByteArray(4, 0)), QByteArray(4, 'x'));
    panel->chkExport->setChecked(true);
    panel->cmdStartClick();
    EXPECT_TRUE(Ticked());
    // Only the export reached the server.
    EXPECT_EQ(Transfers(20).size(), 1u);
    EXPECT_TRUE(Transfers(21).empty());
}

TEST_F(PanelMemory, EraseAsksFirstAndNewServersRefuseIt)
{
    Start(1);
    panel->chkEmpty->setChecked(true);
    EXPECT_TRUE(panel->txtExportFile->isHidden());
    EXPECT_FALSE(panel->txtStartPN->isHidden());
    panelHost.Answer = false;
    panel->cmdStartClick();
    EXPECT_TRUE(Idle());
    ASSERT_EQ(panelHost.Questions.size(), 1u);
    EXPECT_EQ(panelHost.Questions[0], Text(1620));
    // Protocol 146 has no erase: the client refuses it.
    panelHost.Answer = true;
    panel->cmdStartClick();
    EXPECT_TRUE(Crossed());

    // Protocol 140: the legacy erase, up to the up-down's position for an empty end.
    session->ServerInfo.ProtocolVersion = 140;
    server.On('J', 14, [](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(Message('J', 3, QByteArray(13, 0))));
    });
    panel->txtStartPN->setText("12");
    panel->txtEndPN->setText("");
    panel->cmdStartClick();
    EXPECT_TRUE(Ticked());
    const auto sent = server.ReceivedWith('J', 14);
    ASSERT_EQ(sent.size(), 1u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(sent[0].payload.constData());
    EXPECT_EQ(GetU32(p + 7), 5u | 0x10000u); // only the used parameters
    EXPECT_EQ(GetU16(p + 11), 12);
    EXPECT_EQ(GetU16(p + 13), 24999); // the terminal's limit, as the end stood at its maximum
}

TEST_F(PanelMemory, KptFilesFromFirmware424Build2)
{
    Start(1);
    for (const auto& [build, kpt] : {std::pair{1u, false}, std::pair{2u, true}}) {
        SCOPED_TRACE(build);
        terminal->FirmwareVersion = (424u << 16) | build;
        panelHost.ChosenFiles = {folder.filePath("chosen.kpt")};
        panel->cmdExploreClick();
        const QString filter = panelHost.FileAsks.back().Filter;
        EXPECT_EQ(filter.startsWith("Terminal data bestand (*.kpt)|*.kpt|"), kpt);
        EXPECT_TRUE(filter.endsWith("Can geheugen (*.buf)|*.buf|Alle bestanden (*.*)|*.*"));
        EXPECT_EQ(panelHost.FileAsks.back().Kind, IPanelCanServerHost::FileDialog::NameToSave);
        EXPECT_EQ(panel->txtExportFile->text(), folder.filePath("chosen.kpt"));
    }
    // An offline terminal cannot be started.
    terminal->ConnectionState = TTerminalDeviceData::StateUnreachable;
    panel->OnTerminalSelected(panel->tabExport);
    EXPECT_FALSE(panel->cmdStart->isEnabled());
}

TEST_F(PanelMemory, PointInTimeRestoreSendsAPastMomentInUtc)
{
    const double now = rtl::FromDateAndTime(QDate(2026, 12, 14), QTime(12, 0, 0));
    rtl::SetClock([now] { return now; });
    Start(0);
    panel->PropPages->setCurrentWidget(panel->tabPITRestore);
    ASSERT_EQ(panel->lstTerminals4->Count(), 1);
    EXPECT_EQ(panel->dtpPITDate->date(), QDate(2026, 12, 14));
    panel->dtpPITDate->setDate(QDate(2026, 12, 15)); // tomorrow
    panel->Button5Click();
    ASSERT_EQ(panelHost.Messages.size(), 1u);
    EXPECT_TRUE(panelHost.Questions.empty());
    panel->dtpPITDate->setDate(QDate(2026, 12, 1));
    panel->dtpPITTime->setTime(QTime(6, 30, 0));
    panel->Button5Click();
    ASSERT_EQ(panelHost.Questions.size(), 1u);
    EXPECT_EQ(panelHost.Questions[0], "Restore uit grafiekdata uitvoeren? TerminalID = 5");
    ASSERT_TRUE(PumpUntil([this] { return !server.ReceivedWith('L', 22).empty(); }, 3000));
    const auto sent = server.ReceivedWith('L', 22);
    ASSERT_EQ(sent.size(), 1u);
    QByteArray expected = Message('L', 22, QByteArray(4, 0) + U32(5) + U32(0));
    const double utc = LocalToUniversalTime(rtl::FromDateAndTime(QDate(2026, 12, 1), QTime(6, 30, 0)));
    expected += QByteArray(reinterpret_cast<const char*>(&utc), 8);
    EXPECT_EQ(sent[0].payload, expected);
    rtl::SetClock({});
}

} // namespace
