// The debug list of the selected line and the export of the shown lines.
#include "GraphFixtures.h"

#include "app/core/PopupMessages.h"
#include "client/LogExportDataExTask.h"
#include "foundation/TimeUtils.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/KPTObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "views/graph/ValueCellText.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/BaseServerTask.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

#include <functional>

namespace {

class GraphDebug : public OpenedGraphFixture {
protected:
    void Opened() override
    {
        panel.show();
        graph->show();
        graph->ListBox1->show();
    }
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < graph->ListBox1->count(); ++i)
            entries << graph->ListBox1->item(i)->text();
        return entries;
    }
};

TEST_F(GraphDebug, TheListShowsEverySampleWithItsDistanceToTheNext)
{
    TGraphItem* line = Line(0);
    const QChar delta(0x0394);
    line->Series->Clear();
    line->Series->AddXY(44000.5, 21.25);
    graph->RefreshDebugList(line);
    const QStringList one = Entries();
    ASSERT_EQ(one.size(), 4) << one.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(one[0], QStringLiteral("#=1                Ctrl+F5=Refresh debug info"));
    EXPECT_TRUE(one[1].endsWith(QStringLiteral(" 21.25"))) << one[1].toStdString();
    EXPECT_EQ(one[2], QStringLiteral("Min ") + delta + QStringLiteral("t="));
    EXPECT_TRUE(one[3].startsWith(QStringLiteral("FormID= ")));

    line->Series->AddXY(44000.5 + 1.0 / 24, 7, rtl::clNone);
    graph->RefreshDebugList(line);
    const QStringList two = Entries();
    ASSERT_GE(two.size(), 4) << two.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(two[1].endsWith(QStringLiteral(" 21.25 - ") + delta + QStringLiteral("t=") + FormatDuration(1.0 / 24)))
        << two[1].toStdString();
    EXPECT_TRUE(two[2].endsWith(QStringLiteral(" NaN(7)"))) << two[2].toStdString();
    EXPECT_EQ(two[3], QStringLiteral("Min ") + delta + QStringLiteral("t=") + FormatDuration(1.0 / 24));

    // Escape hides the list; a hidden list is not filled.
    graph->ListBox1KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(graph->ListBox1->isVisible());
}

TEST_F(GraphDebug, AnInvisibleLineSaysSo)
{
    TGraphItem* line = Line(1);
    line->Record->Visible = false;
    graph->RefreshDebugList(line);
    const QStringList entries = Entries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[1], VuskCore->GetText(14103));
}

// The server takes an export and sends its one row, at once or `rowDelayMs` after it took it.
void TakeExportWithOneRow(fake::FakeServer& s, const fake::Frame& f, int rowDelayMs = 0)
{
    s.Send(fake::Frame{f.requestId, f.handleWord, fake::Message('L', 4), false, {}});
    TKPTObject rows;
    TKPTNode* row = rows.AddChild(1);
    row->AddDouble(1, rtl::Now());
    const double value = 21.5;
    row->AddData(2, &value, sizeof value);
    const QByteArray stream = rows.SaveToBytes();
    s.Send(fake::Frame{f.requestId, f.handleWord,
                       fake::Message('L', 21, fake::U32(static_cast<std::uint32_t>(stream.size()))), true, stream},
           rowDelayMs);
}

// Answers the file choice of an export with a file in a folder of its own.
class ChosenFile : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        if (whileOpen)
            whileOpen();
        chosen = folder.filePath(QStringLiteral("export.csv"));
        return true;
    }
    std::function<void()> whileOpen; // what a test looks at while the choice is open
    QTemporaryDir folder;
};

TEST_F(GraphDebug, ExportTakesTheVisibleLinesAndReportsARefusedStart)
{
    for (int i = 0; i < Info()->LineCount(); ++i)
        Line(i)->Record->Visible = false;
    EXPECT_EQ(graph->NewExportTask()->Items.size(), 0u);
    Line(0)->Record->Visible = true;
    EXPECT_EQ(graph->NewExportTask()->Items.size(), 1u);

    // A period that starts after now cannot be asked for.
    const double now = NowUniversal();
    graph->SetPeriodRange(now + 1, now + 2);
    graph->PeriodChanged(false);
    graph->ExportGraphData();
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(VuskCore->GetText(14102)), nullptr);
}

// A started export ends itself: the graph that started it closes before or after it without
// freeing it a second time.
TEST_F(GraphDebug, AStartedExportOutlivesItsGraph)
{
    ChosenFile file;
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&file);
    server.On('L', 21, [](fake::FakeServer& s, const fake::Frame& f) { TakeExportWithOneRow(s, f); });
    const QString exported = file.folder.filePath(QStringLiteral("export.csv"));
    const auto startedTask = [] {
        TServerTasksList& tasks = ServerTasksList();
        return tasks.Count() > 0 ? tasks.Get(tasks.Count() - 1) : nullptr;
    };
    const auto ended = [](void* task) { return ServerTasksList().IndexOf(task) < 0; };
    for (int i = 0; i < Info()->LineCount(); ++i)
        Line(i)->Record->Visible = false;
    // Without lines nothing is asked: the task ends, writing a file without columns, as soon as
    // the events run.
    graph->ExportGraphData();
    void* first = startedTask();
    EXPECT_TRUE(PumpUntil([&] { return ended(first); }, 10000));
    ASSERT_TRUE(QFile::remove(exported));
    Line(0)->Record->Visible = true;
    graph->ExportGraphData();
    void* second = startedTask();
    ASSERT_NE(second, nullptr);
    delete graph;
    graph = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return ended(second); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(exported));
    sys::SetSaveFileDialog(was);
}

} // namespace

namespace {

// The station's clock set back an hour after the graph placed its period at now: the lines run on
// to the graph's present, and an export of the period asks the server up to that present, not up
// to the clock's, which would leave the last hour out.
TEST_F(GraphDebug, AnExportEndsAtTheGraphsPresentAfterTheStationsClockWasSetBack)
{
    ChosenFile file;
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&file);
    server.On('L', 21, [](fake::FakeServer& s, const fake::Frame& f) { TakeExportWithOneRow(s, f); });
    const double placed = graph->PlaceAtNow();
    ASSERT_GT(Info()->PeriodEnd, placed) << "a period reaching past the present";
    const double setBack = rtl::Now() - 1.0 / 24;
    rtl::SetClock([setBack] { return setBack; });
    graph->ExportGraphData();
    const bool written =
        PumpUntil([&] { return QFileInfo::exists(file.folder.filePath(QStringLiteral("export.csv"))); }, 15000);
    rtl::SetClock({});
    sys::SetSaveFileDialog(was);
    EXPECT_TRUE(written) << "the export's file";
    const std::vector<fake::Frame> requests = server.ReceivedWith('L', 21);
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests.back().payload.size(), 31) << "the range in universal time";
    double end = 0;
    std::memcpy(&end, requests.back().payload.constData() + 15, sizeof end);
    EXPECT_GE(end, placed) << "the export ends " << (placed - end) * 1440 << " minutes before the graph's present";
    EXPECT_LE(end, graph->FollowedNow());
}

TEST_F(GraphDebug, RowsGrowForBitBoxesAndReferencesOnly)
{
    using bkv::parvalue::TParValue3;
    const TDefParameter& parameter = *Line(0)->DisplayParameter;
    TParValue3 reference{}, local{}, bits{}, number{};
    TParValue3::create_reference(12, 0, &reference, false);
    TParValue3::create_local_link(46, 1, 2, 3, 4, 0, &local);
    TParValue3::create_binary(0, 0, &bits, 0x0B);
    TParValue3::create_from_double(22, 0, 0, &number, 0, 1.0, 21.5);
    TValueDisplayFormat format;
    parameter.GetDisplayFormatForUnit(0, format);
    const int bitLines = TParValue3::text_line_count(&bits, format);

    struct Case {
        const char* Name;
        const TParValue3* Value;
        int Height, WantHeight;
        bool Grows;
    };
    const Case cases[] = {
        {"a reference takes two lines", &reference, 17, 29, true},
        {"a taller row stays", &reference, 30, 30, false},
        {"a local link is one line", &local, 17, 17, false},
        {"bit boxes, one line each", &bits, 1, bitLines * 12 + 2, true},
        {"a number", &number, 17, 17, false},
    };
    for (const Case& c : cases) {
        int height = c.Height;
        EXPECT_EQ(graph->MeasureValueCell(parameter, height, *c.Value), c.Grows) << c.Name;
        EXPECT_EQ(height, c.WantHeight) << c.Name;
    }
}

TEST_F(GraphDebug, EnumeratedVariantsWithoutTheirMetadataShowTheCommonValueText)
{
    using bkv::parvalue::TParValue3;
    TGraphItem* line = Line(0);
    const bool wasVariant = line->Variant;
    line->Variant = true;
    for (std::uint16_t quantity : {58, 59}) {
        TParValue3 value{};
        TParValue3::create_variant(quantity, 0, &value, 3);
        QImage drawn(90, 20, QImage::Format_RGB32), common(90, 20, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        common.fill(Qt::white);
        {
            QPainter a(&drawn), b(&common);
            ui::TCanvas canvasA(a), canvasB(b);
            graph->DrawLegendValueCell(canvasA, *line, value, rtl::TRect(0, 0, 90, 20));
            const rtl::TRect rect(0, 0, 90, 20);
            DrawParValueCell(canvasB, *line->DisplayParameter, &rect, value);
        }
        EXPECT_EQ(drawn, common) << quantity;
    }
    line->Variant = wasVariant;
}

} // namespace

namespace {

// The file choice comes while the connection is handling the export's last reply; the graph behind
// it keeps its lines and goes on receiving, as it does behind any other dialog.
TEST_F(GraphDebug, TheGraphKeepsItsLinesWhileTheExportAsksForItsFile)
{
    // The row comes after the request was taken, as a server that gathers its data sends it.
    server.On('L', 21, [](fake::FakeServer& s, const fake::Frame& f) { TakeExportWithOneRow(s, f, 300); });
    const double now = LocalToUniversalTime(rtl::Now());
    logging.SetSamples(Ramp(now - 0.9, 0.05, 18, 15, 0.5));
    graph->PeriodChanged(false);
    ASSERT_TRUE(AllLinesHold(18));
    const QColor lineColor = ui::ToQColor(Line(0)->Series->SeriesColor);
    const auto linePixels = [&] {
        PumpFor(50);
        const QImage chart = graph->Graph->grab().toImage();
        int count = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x)
                count += chart.pixelColor(x, y) == lineColor ? 1 : 0;
        return count;
    };
    const int before = linePixels();
    ASSERT_GT(before, 0) << "the first line drawn before the export";
    int whileOpen = 0;
    bool reloadedWhileOpen = false;
    // While the file is chosen the graph asks its period again, as it does when it follows the
    // present or its lines change: the answers reach it and the line is drawn again.
    ChosenFile file;
    file.whileOpen = [&] {
        Line(0)->Series->Clear();
        graph->PeriodChanged(false);
        reloadedWhileOpen = PumpUntil([&] { return Line(0)->Series->Count() >= 18; }, 10000);
        whileOpen = linePixels();
    };
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&file);
    graph->ExportGraphData();
    const bool written = PumpUntil([&] { return QFileInfo::exists(file.folder.filePath(QStringLiteral("export.csv"))); }, 15000);
    sys::SetSaveFileDialog(was);
    EXPECT_TRUE(written) << "the export's file";
    EXPECT_TRUE(reloadedWhileOpen) << "the graph's samples asked for while the file was being chosen";
    // Live values may carry the line on a little meanwhile; a grid without its lines has none.
    EXPECT_GT(whileOpen, before / 2) << "the first line's pixels while the file was being chosen: " << whileOpen << " of " << before;
}

} // namespace
