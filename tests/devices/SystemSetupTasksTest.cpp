// The set-up window's task box on the demo installation: the engineer's resets, scans, the
// configuration repair, the service mode and the IO list of the demo's IO cabinet.
#include "SystemSetupFixture.h"

#include "app/core/IOListSource.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/SubnetScanWatch.h"
#include "controls/BrakvelTaskBox.h"
#include "controls/TaskItems.h"
#include "reports/iolist/IOListInstall.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "tests/client/WorkbookReader.h"
#include "platform/ui/DesktopFileServices.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

// The sheet's rows from row 1 to its last, each its cells A, B, ... joined by TABs, without the
// empty cells at its end.
QStringList SheetLines(const WorkbookContents& sheet)
{
    int rows = 0;
    for (const auto& [ref, cell] : sheet.Cells)
        rows = std::max(rows, QStringView(ref).mid(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt());
    QStringList lines;
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (char column = 'A'; column <= 'Z'; ++column)
            cells << sheet.Text(QLatin1Char(column) + QString::number(row));
        while (!cells.isEmpty() && cells.back().isEmpty())
            cells.removeLast();
        lines << cells.join(u'\t');
    }
    return lines;
}

constexpr std::uint16_t IOTerminal = fake::DemoPlant::IOTerminal;

// Answers the file chooser with the test's file and keeps what it was asked.
class ChosenFile : public sys::ISaveFileDialog {
public:
    QString file;
    bool confirm = true;
    std::vector<sys::SaveFileRequest> asked;
    std::function<void()> whileOpen; // what a test looks at while the chooser is up
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        asked.push_back(request);
        if (whileOpen)
            whileOpen();
        chosen = file;
        return confirm;
    }
};

class Opened : public sys::IDocumentOpener {
public:
    std::vector<QString> paths;
    bool accepts = true; // false: no program on this machine takes the file
    bool Open(const QString& path) override
    {
        paths.push_back(path);
        return accepts;
    }
};

class SystemSetupTasks : public SystemSetupFixture {
protected:
    void SetUp() override
    {
        SystemSetupFixture::SetUp();
        InstallIOListGenerator();
        sys::SetSaveFileDialog(&chooser);
        sys::SetDocumentOpener(&opened);
        // Questions are answered with `answer`, message boxes with OK; their texts are kept.
        SetDialogRunner([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box)
                messages.push_back(box->text());
            return box && box->standardButtons().testFlag(QMessageBox::Yes) ? answer : mrOk;
        });
    }
    void TearDown() override
    {
        SetDialogRunner({});
        InstallIOListFactory({});
        sys::SetSaveFileDialog(nullptr);
        sys::SetDocumentOpener(nullptr);
        SystemSetupFixture::TearDown();
    }
    // The window opened from the server node with the node selected in the explorer.
    bool OpenOn(TBaseNode* node)
    {
        window = OpenFromServerNode();
        if (!window)
            return false;
        Select(node);
        return !HasFatalFailure();
    }
    TTaskItem* Task(TTaskGroup* group, std::int32_t id) const
    {
        for (int i = 0; i < group->Tasks().Count(); ++i)
            if (group->Tasks()[i]->ID() == id)
                return group->Tasks()[i];
        return nullptr;
    }
    // Clicks the task's row in the box as the engineer does.
    void ClickTask(TTaskItem* task)
    {
        ASSERT_NE(task, nullptr);
        window->PageControl1->setCurrentIndex(0);
        window->boxTasks->UpdateTasks();
        const int row = task->GetRowIndex();
        ASSERT_GE(row, 0);
        const QPoint at = window->boxTasks->ItemRect(row).center();
        QWidget* viewport = window->boxTasks->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
    // Terminal commands ('B'14) with this command number the server received.
    std::vector<fake::Frame> Commands(std::uint8_t command) const
    {
        std::vector<fake::Frame> found;
        for (const fake::Frame& f : server.ReceivedWith('B', 14))
            if (f.payload.size() >= 19 && static_cast<std::uint8_t>(f.payload[10]) == command)
                found.push_back(f);
        return found;
    }
    static std::uint32_t U32At(const QByteArray& bytes, int at)
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return v;
    }
    QString TodaysName(const QString& prefix) const
    {
        return prefix + QLatin1Char('-') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    }

    ChosenFile chooser;
    Opened opened;
    int answer = mrNo;
    std::vector<QString> messages;
    TfrmSystemSetup2* window = nullptr;
    QTemporaryDir folder;
};

TEST(SystemSetupTaskNames, TheIOListIsNamedAfterTheTerminalsLastThreeDigits)
{
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, "IO_List_Term000"}, {7, "IO_List_Term007"}, {123, "IO_List_Term123"}, {1234, "IO_List_Term234"}};
    for (const auto& [terminal, name] : cases)
        EXPECT_EQ(TfrmSystemSetup2::IOListFilePrefix(terminal), QLatin1String(name)) << terminal;
}

TEST_F(SystemSetupTasks, TheFourGroupsAndTheRepairTaskThatShowsOnlyForADeviceThatNeedsIt)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(DeviceNode(1, NoSub | 12)));
    std::vector<std::pair<std::int32_t, QString>> groups;
    for (TTaskGroup* group : {window->FTasksTroubleshoot.get(), window->FTasksServer.get(),
                              window->FTasksTerminal.get(), window->FTasksDevice.get()}) {
        groups.emplace_back(group->ID(), group->Caption());
        EXPECT_EQ(group->TaskBox(), window->boxTasks);
    }
    EXPECT_EQ(groups, (std::vector<std::pair<std::int32_t, QString>>{{10, QStringLiteral("Problemen oplossen")},
                                                                       {800, QStringLiteral("Server")},
                                                                       {900, QStringLiteral("Terminal")},
                                                                       {1000, QStringLiteral("Apparaat")}}));
    QStringList terminalTasks;
    for (int i = 0; i < window->FTasksTerminal->Tasks().Count(); ++i)
        terminalTasks << window->FTasksTerminal->Tasks()[i]->Caption();
    EXPECT_EQ(terminalTasks, (QStringList{QStringLiteral("Servicemodus (60 min)"), QStringLiteral("IO-lijst maken"),
                                          QStringLiteral("Reset...")}));

    // The climate board of terminal 1 must have its configuration made valid; terminal 2 need not.
    TTaskItem* repair = Task(window->FTasksTroubleshoot.get(), 10);
    window->boxTasks->UpdateTasks();
    EXPECT_TRUE(repair->Visible() && repair->Enabled());
    Select(TerminalNode(2));
    window->boxTasks->UpdateTasks();
    EXPECT_FALSE(repair->Visible() || repair->Enabled());
    Select(DeviceNode(1, NoSub | 12));
    ClickTask(repair);
    ASSERT_TRUE(PumpUntil([&] { return !plant.Bus().Devices(1).front().configInvalid; }, 10000));
}

TEST_F(SystemSetupTasks, ResetsAskFirstAndTheTerminalGroupResetsTheDevicesTerminal)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(DeviceNode(1, NoSub | 13)));
    answer = mrNo;
    ClickTask(Task(window->FTasksDevice.get(), 1));
    ClickTask(Task(window->FTasksTerminal.get(), 20));
    PumpFor(200);
    EXPECT_TRUE(Commands(23).empty());
    EXPECT_EQ(messages.size(), 2u);

    answer = mrYes;
    ClickTask(Task(window->FTasksTerminal.get(), 20));
    ASSERT_TRUE(PumpUntil([&] { return Commands(23).size() == 1; }, 10000));
    const QByteArray reset = Commands(23).front().payload;
    EXPECT_EQ(U32At(reset, 6), 1u);
    EXPECT_EQ(U32At(reset, 15), 0xFFFFu) << "the terminal itself, not the device at 13";
    ClickTask(Task(window->FTasksDevice.get(), 1));
    ASSERT_TRUE(PumpUntil([&] { return Commands(23).size() == 2; }, 10000));
    EXPECT_EQ(U32At(Commands(23).back().payload, 15), NoSub | 13u);
}

TEST_F(SystemSetupTasks, TheOperatorIsToldWhyNothingIsSent)
{
    ASSERT_NE(LoggedInAsService(QStringLiteral("operator")), nullptr);
    ASSERT_TRUE(OpenOn(DeviceNode(1, NoSub | 12)));
    answer = mrYes;
    for (std::int32_t id : {1, 2, 3})
        ClickTask(Task(window->FTasksDevice.get(), id));
    ClickTask(Task(window->FTasksTerminal.get(), 20));
    ClickTask(Task(window->FTasksTroubleshoot.get(), 10));
    PumpFor(200);
    for (std::uint8_t command : {21, 23, 25})
        EXPECT_TRUE(Commands(command).empty()) << int(command);
    EXPECT_TRUE(plant.Bus().Devices(1).front().configInvalid);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.front(), VuskCore->GetText(99920));
}

// The popups and the window's log say the same; true once the last popup is `text`.
bool LastToldIs(TfrmSystemSetup2* window, const QString& text)
{
    return PopupStrip() && !PopupStrip()->Messages().empty() && PopupStrip()->Messages().back()->Text == text &&
           window->txtAppLog->toPlainText().endsWith(text);
}

// A rescan says it started and, when the server ends it, what the bus holds; the terminal's scan
// mark (the flame on its node) goes with the end. Before, nothing was said and the mark stayed
// for the session.
TEST_F(SystemSetupTasks, TheRescanTellsItsStartAndWhatItFoundAndItsMarkEndsWithIt)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(1)));
    auto* terminal = dynamic_cast<TTerminalDeviceData*>(TerminalNode(1)->TerminalEntry->GetData());
    ASSERT_NE(terminal, nullptr);
    ASSERT_FALSE(terminal->HasFlag(TTerminalDeviceData::FlagBus));
    ClickTask(Task(window->FTasksDevice.get(), 2));
    ASSERT_EQ(Commands(21).size(), 1u);
    EXPECT_TRUE(window->txtAppLog->toPlainText().contains(VuskCore->GetText(122013)));
    const QString found = VuskCore->GetText(122014).arg(plant.Bus().Devices(1).size());
    EXPECT_TRUE(PumpUntil([&] { return LastToldIs(window, found); }, 10000)) << "the scan's end";
    EXPECT_FALSE(terminal->HasFlag(TTerminalDeviceData::FlagBus));
    // The log does not wrap: shown, it starts its lines at their time, not at their ends.
    window->PageControl1->setCurrentWidget(window->txtAppLog);
    PumpFor(50);
    EXPECT_EQ(window->txtAppLog->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(window->FScanWatch->Running());

    // A scan whose end the server never tells loses its mark when the watch gives up on it.
    terminal->ChangeFlag(TTerminalDeviceData::FlagBus, true);
    window->FScanWatch->SetLimit(1000);
    window->FScanWatch->Start(*window->FClient, 1);
    EXPECT_TRUE(PumpUntil([&] { return LastToldIs(window, VuskCore->GetText(122015).arg(1)); }, 10000))
        << "the missing end";
    EXPECT_FALSE(terminal->HasFlag(TTerminalDeviceData::FlagBus));
}

// A board's rescan has no end the server tells: once the board took it, the window says it cannot
// follow it, and watches nothing.
TEST_F(SystemSetupTasks, ABoardsRescanIsToldAsNotFollowed)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(DeviceNode(1, NoSub | 13)));
    ClickTask(Task(window->FTasksDevice.get(), 2));
    EXPECT_TRUE(LastToldIs(window, VuskCore->GetText(122172))) << window->txtAppLog->toPlainText().toStdString();
    EXPECT_FALSE(window->FScanWatch->Running());
}

// A reset the server confirms is told as done; one it refuses as refused, never as done.
TEST_F(SystemSetupTasks, AResetTellsWhatTheServerAnswered)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(DeviceNode(1, NoSub | 13)));
    answer = mrYes;
    ClickTask(Task(window->FTasksDevice.get(), 1));
    ASSERT_EQ(Commands(23).size(), 1u);
    EXPECT_TRUE(LastToldIs(window, VuskCore->GetText(122017)));

    // The server knows no terminal 77: it refuses.
    TBaseDeviceData* data = DeviceNode(1, NoSub | 13)->DeviceEntry->GetData();
    const std::uint16_t own = data->TerminalID;
    data->TerminalID = 77;
    ClickTask(Task(window->FTasksDevice.get(), 1));
    data->TerminalID = own;
    EXPECT_TRUE(LastToldIs(window, VuskCore->GetText(122018).arg(QStringLiteral("Reset"))));
}

// The server going is told in the window once; the commands then say why nothing is sent.
TEST_F(SystemSetupTasks, AServerGoneIsToldAndItsCommandsAreRefusedWithTheReason)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(1)));
    session->LoginRestartWaitMs = 60000;
    server.StopListening();
    server.CloseLink();
    const QString lost = VuskCore->GetText(122027).arg(session->ServerInfo.ServerName);
    ASSERT_TRUE(PumpUntil([&] { return window->txtAppLog->toPlainText().contains(lost); }, 10000))
        << "the loss told: " << window->txtAppLog->toPlainText().toStdString();
    EXPECT_TRUE(std::any_of(PopupStrip()->Messages().begin(), PopupStrip()->Messages().end(),
                            [&](const auto& message) { return message->Text == lost; }));
    answer = mrYes;
    const std::size_t before = server.Received().size();
    messages.clear();
    for (std::int32_t id : {1, 2, 3})
        ClickTask(Task(window->FTasksDevice.get(), id));
    EXPECT_EQ(messages, std::vector<QString>(3, VuskCore->GetText(122026)));
    EXPECT_EQ(server.Received().size(), before);
    EXPECT_EQ(window->txtAppLog->toPlainText().count(lost), 1) << "told once, not at each new attempt";
}

// A log-off ends the link on purpose: the window says nothing of a lost one.
TEST_F(SystemSetupTasks, ALogOffTellsNoLostLink)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(1)));
    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return !session->TScadaConnection::IsConnected(); }, 10000)) << "the link ended";
    PumpUntil([] { return false; }, 300);
    const QString lost = VuskCore->GetText(122027).arg(session->ServerInfo.ServerName);
    EXPECT_FALSE(window->txtAppLog->toPlainText().contains(lost)) << window->txtAppLog->toPlainText().toStdString();
    EXPECT_TRUE(std::none_of(PopupStrip()->Messages().begin(), PopupStrip()->Messages().end(),
                             [&](const auto& message) { return message->Text == lost; }));
}

class ServiceModeTask : public SystemSetupTasks, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        VuskCore->SetLanguage(1);
        SystemSetupTasks::TearDown();
    }
};

// Service mode says in the chosen language what it came to: on for an hour, or why not.
TEST_P(ServiceModeTask, WritesAnHourToTheServiceGroupAndSaysHowItWent)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(VuskCore->SetLanguage(GetParam()));
    ASSERT_TRUE(OpenOn(TerminalNode(IOTerminal)));
    ClickTask(Task(window->FTasksTerminal.get(), 5));
    const fake::DemoPlant::Group* service = plant.Plant().FindGroup(IOTerminal, 80);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return plant.Plant().Value(*service, 16, rtl::Now()) == 3600; }, 10000));
    ASSERT_TRUE(PumpUntil([] { return PopupStrip() && !PopupStrip()->Messages().empty(); }, 10000));
    EXPECT_EQ(PopupStrip()->Messages().back()->Text,
              GetParam() == 1 ? QStringLiteral("Servicemodus staat aan voor 60 minuten.")
                              : QStringLiteral("Service mode is on for 60 minutes."));

    // Terminal 2 has no service group: the message says so.
    Select(TerminalNode(2));
    ClickTask(Task(window->FTasksTerminal.get(), 5));
    const QString why = GetParam() == 1 ? QStringLiteral("Servicemodus mislukt: deze terminal heeft geen servicegroep.")
                                        : QStringLiteral("Service mode failed: this terminal has no service group.");
    EXPECT_TRUE(PumpUntil([&] { return PopupStrip()->Messages().back()->Text == why; }, 10000))
        << PopupStrip()->Messages().back()->Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ServiceModeTask, ::testing::Values(1, 2));

// The road: the IO cabinet's list as the engineer makes it, from the server node's "Systeem
// setup..." to the files, read back.
TEST_F(SystemSetupTasks, TheIOCabinetsListAsATextReportAndAsAWorkbook)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(IOTerminal)));
    TTaskItem* generate = Task(window->FTasksTerminal.get(), 10);
    // The IO groups' values have arrived.
    ASSERT_TRUE(PumpUntil([&] {
        TImplScadaGroupsList* groups = window->FClient->ParametersClient->GetTerminalGroups(IOTerminal);
        TImplScadaGroupItem* group = groups ? groups->FindGroup(70) : nullptr;
        return group && group->Values && group->Values->Count() == 8;
    }, 10000));

    // No folder kept yet: the chooser starts in the user's documents, not the program's folder.
    DeleteFormSetting(0, QStringLiteral("IO_List_ExportPath"));
    chooser.confirm = false;
    ClickTask(generate);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].FileName, TodaysName(QStringLiteral("IO_List_Term006")));
    EXPECT_EQ(chooser.asked[0].InitialFolder, ui::FileDialogStartFolder(QString()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    chooser.confirm = true;
    chooser.file = folder.filePath(QStringLiteral("io.txt"));
    ClickTask(generate);
    QFile text(chooser.file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The station speaks Dutch; the tables' column names stay the fixed words scripts read them by.
    QFile golden(QStringLiteral(ZUR_DEVICES_TEST_DATA "/io-list-term006.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), golden.readAll());

    chooser.file = folder.filePath(QStringLiteral("io.xlsx"));
    ClickTask(generate);
    // The next export starts where the last one went.
    ASSERT_EQ(chooser.asked.size(), 3u);
    EXPECT_EQ(chooser.asked[2].InitialFolder, QFileInfo(folder.path()).absoluteFilePath());
    DeleteFormSetting(0, QStringLiteral("IO_List_ExportPath"));
    ASSERT_EQ(opened.paths, std::vector<QString>{chooser.file});
    const QByteArray book = ReadZipMember(chooser.file, "xl/workbook.xml");
    EXPECT_TRUE(book.contains("<sheets><sheet name=\"Inputs-by-Connection\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"Inputs-by-CircuitBoard\" sheetId=\"2\" r:id=\"rId2\"/>"
                              "<sheet name=\"Outputs-by-Connection\" sheetId=\"3\" r:id=\"rId3\"/>"
                              "<sheet name=\"Outputs-by-CircuitBoard\" sheetId=\"4\" r:id=\"rId4\"/>"
                              "<sheet name=\"Doubts-by-Connection\" sheetId=\"5\" r:id=\"rId5\"/></sheets>"))
        << book.toStdString();
    // The first sheet: the header, the units row and the inputs as the report lists them.
    // Every cell of the five sheets as the engineer reads it: units, limits, measured values and
    // states of the cabinet's points, the header rows without line ends.
    for (int sheet = 1; sheet <= 5; ++sheet) {
        SCOPED_TRACE(sheet);
        const WorkbookContents contents = ReadWorkbook(chooser.file, sheet);
        QFile expected(QStringLiteral(ZUR_DEVICES_TEST_DATA "/io-list-term006-sheet%1.tsv").arg(sheet));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList want = QString::fromUtf8(expected.readAll()).split(u'\n');
        if (!want.isEmpty() && want.back().isEmpty())
            want.removeLast();
        const QStringList got = SheetLines(contents);
        for (qsizetype row = 0; row < std::max(want.size(), got.size()); ++row)
            EXPECT_EQ(got.value(row), want.value(row)) << "row " << row + 1;
    }
    const WorkbookContents first = ReadWorkbook(chooser.file);
    EXPECT_GT(first.ColumnWidths.at(3), first.ColumnWidths.at(0)) << "the descriptions are wider than the addresses";
    // Headers centred, addresses right and texts left; panes frozen below row 2 and right of
    // column 3 on every sheet, the first one active.
    const QByteArray styles = ReadZipMember(chooser.file, "xl/styles.xml");
    const QByteArray sheet1 = ReadZipMember(chooser.file, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(styles.contains("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                                "applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf>"));
    EXPECT_TRUE(sheet1.contains("<c r=\"A1\" s=\"1\"") && sheet1.contains("<c r=\"A3\" s=\"2\"") &&
                sheet1.contains("<c r=\"D3\" s=\"3\""));
    EXPECT_TRUE(styles.contains("<alignment horizontal=\"right\" indent=\"1\"/>") &&
                styles.contains("<alignment horizontal=\"left\" indent=\"1\"/>"));
    for (int sheet = 1; sheet <= 5; ++sheet) {
        const QByteArray xml = ReadZipMember(chooser.file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet).toUtf8().constData());
        EXPECT_TRUE(xml.contains("<pane xSplit=\"3\" ySplit=\"2\" topLeftCell=\"D3\" activePane=\"bottomRight\" "
                                 "state=\"frozen\"/>")) << sheet;
        EXPECT_EQ(xml.contains("tabSelected=\"1\""), sheet == 1) << sheet;
    }
}

} // namespace

// The engineer is told where the list went, and when no program opens the workbook, that too.
TEST_F(SystemSetupTasks, TheIOListSaysWhereItWasWrittenAndAWorkbookNoProgramOpens)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(IOTerminal)));
    TTaskItem* generate = Task(window->FTasksTerminal.get(), 10);
    const auto told = [&](std::int32_t textID, const QString& file) {
        const QString text = CoreText(textID).arg(QDir::toNativeSeparators(file));
        for (const auto& message : PopupStrip()->Messages())
            if (message->Text == text)
                return true;
        return false;
    };
    struct Case {
        const char* file;
        bool opens;
    } cases[] = {{"io.txt", true}, {"io.xlsx", true}, {"io2.xlsx", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        chooser.file = folder.filePath(QString::fromLatin1(c.file));
        opened.accepts = c.opens;
        ClickTask(generate);
        ASSERT_TRUE(QFileInfo::exists(chooser.file));
        ASSERT_NE(PopupStrip(), nullptr);
        EXPECT_TRUE(told(139921, chooser.file));
        EXPECT_EQ(told(139922, chooser.file), !c.opens);
    }
    DeleteFormSetting(0, QStringLiteral("IO_List_ExportPath"));
}

// The application set-up grid behind the IO list's file chooser keeps every column drawn as it
// was before the chooser came up.
TEST_F(SystemSetupTasks, TheSetupGridStaysDrawnBehindTheIOListsFileChooser)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(OpenOn(TerminalNode(IOTerminal)));
    auto* page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
    ASSERT_NE(page, nullptr);
    window->show();
    page->show();
    const auto described = [&] {
        for (int i = 0; i < page->FScadaGroups->Count(); ++i)
            if (TScadaGroupRow* row = page->FScadaGroups->GetRow(i); row->IsGroup() && !row->Group()->GetDefaultCaption().isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(described, 10000)) << "the terminal's groups with their descriptions";
    const auto shownColumns = [&] {
        QStringList shown;
        TVuskGridColumns& columns = page->grdScadaGroups->Columns();
        for (int i = 0; i < columns.Count(); ++i)
            if (columns.GetItem(i)->Visible() && columns.GetItem(i)->Width() > 0)
                shown << QString::number(columns.GetItem(i)->ColumnID);
        return shown;
    };
    PumpFor(100);
    const QImage before = page->grdScadaGroups->grab().toImage();
    const QStringList columnsBefore = shownColumns();
    ASSERT_GT(columnsBefore.size(), 2);
    QImage whileOpen;
    QStringList columnsWhileOpen;
    chooser.file = folder.filePath(QStringLiteral("io.txt"));
    chooser.whileOpen = [&] {
        PumpFor(100);
        whileOpen = page->grdScadaGroups->grab().toImage();
        columnsWhileOpen = shownColumns();
    };
    ClickTask(Task(window->FTasksTerminal.get(), 10));
    ASSERT_TRUE(QFileInfo::exists(chooser.file));
    EXPECT_EQ(columnsWhileOpen, columnsBefore);
    ASSERT_EQ(whileOpen.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            differing += before.pixel(x, y) != whileOpen.pixel(x, y) ? 1 : 0;
    // A hover or a blinking caret may differ; a grid without its columns differs everywhere.
    EXPECT_LT(differing, before.width() * before.height() / 50) << differing << " pixels changed";
    DeleteFormSetting(0, QStringLiteral("IO_List_ExportPath"));
}
