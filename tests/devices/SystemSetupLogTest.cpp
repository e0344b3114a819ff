// The set-up window's log page: the summary of its device records, the current tool's trace and
// function table, and the diagnostic labels.
#include "DeviceToolFixture.h"

#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "devices/ExDeviceInfo.h"
#include "devices/tools/BaseToolApp.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A tool that holds what a test gives it: its own start-up would move it.
class TStillTool : public TBaseToolApp {
public:
    using TBaseToolApp::TBaseToolApp;
    // Empty on purpose: State and Phase change only by a test's own assignment, so the expected
    // texts can be fixed strings.
    void Poll(int, bool&) override {}
};

// Empty parts are kept: a cleared log gives a list holding one empty string, not an empty list,
// which is why the tests for an empty log read the plain text instead.
QStringList LogLines(const TfrmSystemSetup2& window)
{
    return window.txtAppLog->toPlainText().split(QLatin1Char('\n'));
}

using SystemSetupLog = SystemSetupFixture;

TEST_F(SystemSetupLog, TheSummaryListsEachRecordWithItsToolAndCountsTheActiveOnes)
{
    MakeForm();
    TfrmSystemSetup2 window(nullptr);
    window.ExDevicesList1->trigger();
    EXPECT_EQ(LogLines(window), (QStringList{QStringLiteral("ExDeviceInfos summary"), QStringLiteral("-----------------------"),
                                             QStringLiteral("Count = 0"), QStringLiteral("Activated toolapps = 0")}));
    window.Clear1->trigger();
    EXPECT_TRUE(window.txtAppLog->toPlainText().isEmpty());

    // Two records, one with a tool holding the turn and one with a waiting tool, and one without.
    TExBaseDevice* devices[] = {new TExDevice(nullptr, nullptr), new TExDevice(nullptr, nullptr),
                                new TExDevice(nullptr, nullptr)};
    for (int i = 0; i < 3; ++i) {
        auto* record = new TExDeviceInfo(devices[i], nullptr);
        if (i < 2) {
            auto* tool = new TStillTool(nullptr);
            tool->Phase = i == 0 ? TBaseToolApp::PhaseGranted : TBaseToolApp::PhaseWaiting;
            // The two tools get different states, 4 and 5, so a line printed with another record's
            // tool would be noticed.
            tool->State = 4 + i;
            record->ToolApp = tool;
        }
        window.FDeviceInfos->Add(static_cast<rtl::TObject*>(record));
    }
    window.ExDevicesList1->trigger();
    const QStringList lines = LogLines(window);
    // Seven is two heading lines, the count, three records and the total. It is asserted because
    // the indices up to 6 below would otherwise run past the end of the list.
    ASSERT_EQ(lines.size(), 7) << window.txtAppLog->toPlainText().toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Count = 3"));
    // Gives the pointer in upper-case hexadecimal, padded with zeros to at least eight digits:
    // 0x1a2b3c becomes 001A2B3C. A longer address keeps all its digits, as padding does not cut.
    const auto address = [](const TExBaseDevice* device) {
        return QString::number(reinterpret_cast<quintptr>(device), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    };
    // Devices without data are of the definitions' unknown device type.
    const QString unknown = VuskCore->GetText(134);
    // Records are numbered from 1 and the granted phase, printed as 2, adds ACTIVE. Both texts go
    // into a single arg call, so a percent sign in the type's name cannot be taken for a place
    // marker.
    EXPECT_EQ(lines[3], QStringLiteral("1(0x%1) %2:, Toolapp = TStillTool, State = 4, MainTaskFase = 2 ACTIVE")
                            .arg(address(devices[0]), unknown));
    EXPECT_EQ(lines[4], QStringLiteral("2(0x%1) %2:, Toolapp = TStillTool, State = 5, MainTaskFase = 1")
                            .arg(address(devices[1]), unknown));
    // Without a tool the line ends at the colon.
    EXPECT_EQ(lines[5], QStringLiteral("3(0x%1) %2:").arg(address(devices[2]), unknown));
    // Only the granted tool counts: the waiting one is listed above but leaves the total at 1.
    EXPECT_EQ(lines[6], QStringLiteral("Activated toolapps = 1"));
}

TEST_F(SystemSetupLog, TheToolsTraceAndFunctionTableAndTheLabelsOfEachSecond)
{
    MakeForm();
    TfrmSystemSetup2 window(nullptr);
    // The tick is called by hand because the fixture sets the diagnostic interval to 0.
    window.Timer1Timer();
    // Without a tool: the labels say so and the tool's commands add nothing.
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Activated toolapps = 0"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("-"));
    window.Showlog1->trigger();
    window.Segmentfuncties1->trigger();
    EXPECT_TRUE(window.txtAppLog->toPlainText().isEmpty());

    TStillTool tool(nullptr);
    window.SetToolApp(&tool);
    tool.LogText = QStringList{QStringLiteral("START"), QStringLiteral("ONLINE")};
    window.Showlog1->trigger();
    // The first call moves the trace into the log and empties it; the second finds nothing left
    // and adds just the empty line expected at the end.
    window.Showlog1->trigger();
    EXPECT_EQ(LogLines(window), (QStringList{QStringLiteral("START"), QStringLiteral("ONLINE"), QString()}));
    EXPECT_TRUE(tool.LogText.isEmpty());

    window.Clear1->trigger();
    window.Segmentfuncties1->trigger();
    EXPECT_EQ(LogLines(window), (QStringList{QStringLiteral("SegmentFunctionsCount = 0"), QStringLiteral("S = Size, C = Count"),
                                             QStringLiteral("U = CountInUse, V = Version")}));
    window.Clear1->trigger();
    // The number's high and low bytes are printed apart in decimal: 0x0205 gives 2.5 and 0x1D01
    // gives 29.1. Then come the size, the count in use over the count, and the version, so 120,
    // 10, 4, 101 reads S = 120, 4/10, V = 101.
    tool.Functions = {{0x0205, 120, 10, 4, 101}, {0x1D01, 8, 2, 2, 426}};
    tool.FunctionCount = 2;
    window.Segmentfuncties1->trigger();
    EXPECT_EQ(LogLines(window), (QStringList{QStringLiteral("SegmentFunctionsCount = 2"), QStringLiteral("1 = 2.5 S = 120, 4/10, V = 101"),
                                             QStringLiteral("2 = 29.1 S = 8, 2/2, V = 426"), QStringLiteral("S = Size, C = Count"),
                                             QStringLiteral("U = CountInUse, V = Version")}));

    // The labels follow the tool at every tick.
    struct Case {
        int state;
        int phase;
        const char* text;
    };
    // The word comes from State and the number behind it from Phase. Pairs that differ, such as
    // state 2 with phase 3 giving Init 3, would show the two being swapped.
    const Case cases[] = {{0, 0, "ToolApp State = Offline 0"}, {1, 1, "ToolApp State = RequestInit 1"},
                          {2, 3, "ToolApp State = Init 3"},    {4, 4, "ToolApp State = Ready 4"},
                          {3, 2, "ToolApp State = WaitTurn 2"}, {9, 4, "ToolApp State = Running 4"},
                          {-1, 0, "ToolApp State = Stopped 0"}, {100, 4, "ToolApp State = Calibrating 4"}};
    for (const Case& c : cases) {
        tool.State = c.state;
        tool.Phase = c.phase;
        window.Timer1Timer();
        EXPECT_EQ(window.Label2->text().toStdString(), c.text);
    }
    // The tool is declared after the window and so is destroyed before it; the window has to let
    // go of it first.
    window.SetToolApp(nullptr);
}

using SystemSetupLogRoad = DeviceToolFixture;

TEST_F(SystemSetupLogRoad, TheLogPageShowsTheTraceAndFunctionsOfTheControllerChosenInTheExplorer)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA));
    // Each round gives the window one main-task turn by hand, with a fresh flag since it is passed
    // by reference. The tool may not exist in the first rounds, so it is tested before its state
    // is read.
    ASSERT_TRUE(PumpUntil([&] {
        bool flag = true;
        window->OnMainTask(flag);
        return window->FToolApp && window->FToolApp->State == TBaseToolApp::StateRunning;
    }));
    window->PageControl1->setCurrentWidget(window->txtAppLog);
    // Copied before the command runs, because showing the trace empties the tool's own list.
    const QStringList trace = window->FToolApp->LogText;
    ASSERT_FALSE(trace.isEmpty());
    window->Showlog1->trigger();
    EXPECT_EQ(LogLines(*window), trace);
    window->Segmentfuncties1->trigger();
    // The log still holds the trace at this point, so the line is looked for among the others
    // instead of comparing the whole text.
    EXPECT_TRUE(LogLines(*window).contains(QStringLiteral("SegmentFunctionsCount = 4")));
    window->ExDevicesList1->trigger();
    EXPECT_TRUE(LogLines(*window).contains(QStringLiteral("Count = %1").arg(window->FDeviceInfos->Count())));
    window->Timer1Timer();
    EXPECT_EQ(window->Label2->text(), QStringLiteral("ToolApp State = Running %1").arg(window->FToolApp->Phase));
    // The tools' states are the developer's: the service engineer's header shows none of them.
    EXPECT_FALSE(window->Label1->isVisible());
    EXPECT_FALSE(window->Label2->isVisible());
    Grab(window, "log");
}

// The log does not wrap: chosen, its panel keeps its own width and the page beside it keeps its
// room; lines longer than the panel scroll within it, to their ends.
TEST_F(SystemSetupLogRoad, TheLogsLongLinesScrollWithinThePanelAndLeaveThePageItsRoom)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA));
    ASSERT_TRUE(PumpUntil([&] {
        bool flag = true;
        window->OnMainTask(flag);
        return window->FToolApp && window->FToolApp->State == TBaseToolApp::StateRunning;
    }));
    // The layout of the maximised window has to settle first: the two widths taken next are the
    // measure for every later comparison.
    PumpFor(50);
    const int own = window->panTasks->width();
    const int page = window->panDevice->width();
    window->PageControl1->setCurrentWidget(window->txtAppLog);
    window->Showlog1->trigger();
    window->ExDevicesList1->trigger();
    PumpFor(50);
    QPlainTextEdit* log = window->txtAppLog;
    const QFontMetrics metrics(log->font());
    int widest = 0;
    for (const QString& line : LogLines(*window))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A precondition for what follows: if every line fitted the viewport, unchanged widths would
    // prove nothing and no scroll bar would be needed.
    ASSERT_GT(widest, log->viewport()->width()) << "lines the panel's own width would cut";
    EXPECT_EQ(window->panTasks->width(), own);
    EXPECT_EQ(window->panDevice->width(), page);
    // The panel must still end at the window's right edge; an unchanged width alone would not show
    // that it had been pushed outside.
    EXPECT_EQ(window->panTasks->geometry().right(), window->rect().right());
    QScrollBar* bar = log->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The bar's maximum is the part that does not fit, so with the viewport it must cover the
    // longest line: a 900 pixel line in a 300 pixel viewport needs a maximum of at least 600.
    EXPECT_GE(bar->maximum() + log->viewport()->width(), widest) << "the longest line scrolls to its end";
    Grab(window, "log-long-lines");
    window->PageControl1->setCurrentWidget(window->boxTasks);
    EXPECT_EQ(window->panTasks->width(), own);
}

TEST_F(SystemSetupLogRoad, TheLabelsRefreshOnlyWhileADeveloperSeesThem)
{
    // Set after the fixture's SetUp has put it to 0 and before the window is opened. With a real
    // interval, an idle timer below is due to the user's level and not to a zero interval.
    TfrmSystemSetup2::DiagnosticIntervalMs = 1000;
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    window->SetDevice(session, -1, session->Terminals->FindByID(Bus::ControllerTerminal));
    EXPECT_FALSE(window->Timer1->isActive());

    // A level change is announced to every window; the labels and their timer follow it.
    const auto announceLevel = [&](std::int32_t level) {
        // Both levels are changed before the event is sent, so whoever handles it reads the new
        // values. The checks after each call do not pump events, so they rely on the notice being
        // handled at once.
        session->Session->Level = level;
        session->Session->MaxLevel = level;
        NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::UserLevelChangedCode, 0);
    };
    announceLevel(50);
    EXPECT_TRUE(window->Timer1->isActive());
    // Asks for the label's own hidden flag, which does not depend on whether its parents are on
    // screen.
    EXPECT_FALSE(window->Label1->isHidden());
    EXPECT_FALSE(window->Label2->isHidden());
    // Going back down must undo it: at 30 the timer stops as well as the label being hidden.
    announceLevel(30);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_TRUE(window->Label1->isHidden());
}

} // namespace
