// The graph's commands and menus, drops of parameters, the splitter, the parameters other views
// ask for, taking another frame's presentation, and printing on one landscape page.
#include "GraphFixtures.h"

#include "app/core/PrintEngine.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ViewRegistry.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/Variant.h"
#include "reports/print/VuskPrinter.h"
#include "tests/support/PrintedPdf.h"

#include <QPrinter>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// Drives the graph through its handlers, actions and window messages, and compares what it shows,
// stores and prints. Tests that need lines open the demo graph form, which brings four of them,
// and then change access level, records or series before calling a handler. For printing, a print
// engine is installed as the program's own and the graph hooks its callbacks into a print source;
// the page is then read back from a PDF or from the pixels of an image. The engine and the print
// scale are shared beyond one test, and the engine is removed before the base fixture closes down.
class GraphCommands : public GraphFixture {
protected:
    void TearDown() override
    {
        SetVuskPrinter(nullptr);
        GraphFixture::TearDown();
    }
    // Calls the update handler that the three actions share at once for each of them, so a test
    // need not wait for the application to become idle.
    void RunIdleUpdates()
    {
        for (QAction* action : {graph->actManageParameters, graph->actGraphDelete, graph->actGraphLineSetup})
            graph->actGraphLineSetupUpdate(action);
    }
    // The print engine the program prints with, and the graph's part in its job.
    VuskPrinting::TVuskPrinter* PrintEngineFor(TPrintSource& source)
    {
        auto printer = std::make_unique<VuskPrinting::TVuskPrinter>();
        // Taken before the move: the unique pointer is empty afterwards, and the installed printer
        // belongs to SetVuskPrinter's side. The returned pointer therefore holds until the printer
        // is replaced.
        VuskPrinting::TVuskPrinter* engine = printer.get();
        SetVuskPrinter(std::move(printer));
        TViewQueryInfo query;
        query.PrintSource = &source;
        // The query's address travels in the message parameter, which works because the message is
        // answered before the call returns. The answer 1 says the graph took it. The source stays
        // with the caller and has to live as long as jobs use it.
        EXPECT_EQ(SendFormMessage(graph, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0), 1);
        return engine;
    }
    TImplScadaGroupItem* Group(std::uint16_t terminal, std::uint32_t group) const
    {
        return session->ParametersClient->FindGroup(terminal, group);
    }
};

TEST_F(GraphCommands, LineCommandsNeedLevelTenAndAConnectedLegend)
{
    OpenGraphForm();
    const struct {
        std::int32_t level;
        bool connected;
        bool enabled;
    } cases[] = {{9, true, false}, {10, true, true}, {10, false, false}};
    // Both conditions are needed: level 9 fails with a connected legend, and level 10 fails with a
    // disconnected one.
    for (const auto& c : cases) {
        SetLevel(c.level);
        graph->SetLegendConnected(c.connected);
        RunIdleUpdates();
        for (QAction* action : {graph->actManageParameters, graph->actGraphDelete, graph->actGraphLineSetup})
            EXPECT_EQ(action->isEnabled(), c.enabled) << c.level << ' ' << action->objectName().toStdString();
    }
    // The last case disconnected the legend, and the grid itself has to report it.
    EXPECT_TRUE(graph->grdLegend->Connected() == false);
    // The commands carry their category and caption id.
    EXPECT_EQ(graph->actGraphDelete->property("Category").toString(), QStringLiteral("Graph"));
    EXPECT_EQ(graph->actGraphDelete->text(), QStringLiteral("Delete graph"));
    // The menu is found by the object name MainMenu, although the member is called MainMenu1.
    // Looking at direct children alone also proves that the graph is its parent.
    EXPECT_EQ(graph->findChild<QMenu*>(QStringLiteral("MainMenu"), Qt::FindDirectChildrenOnly), graph->MainMenu1);
}

TEST_F(GraphCommands, ADropNeedsOneParameterThatIsNoLineYet)
{
    OpenGraphForm();
    TParameterDragObject shown(graph);
    shown.Parameters.Add(Line(0)->Group, Line(0)->DisplayParameter, 0);
    // Starts as true, so the refusal has to be written by the handler. The next drag enters with
    // false, so there the acceptance has to be written.
    bool accept = true;
    graph->GraphDragOver(&shown, {10, 10}, ui::dsDragEnter, accept);
    EXPECT_FALSE(accept);
    TParameterDragObject mixed(graph);
    mixed.Parameters.Add(Line(0)->Group, Line(0)->DisplayParameter, 0);
    // One parameter that is not drawn yet is enough, even beside one that is.
    mixed.Parameters.Add(Group(2, 2), Group(2, 2)->GetDefParameter(9), 1);
    graph->GraphDragOver(&mixed, {10, 10}, ui::dsDragEnter, accept);
    EXPECT_TRUE(accept);
    // Held still within four pixels, the host hears it at each move.
    graph->GraphDragOver(&mixed, {50, 50}, ui::dsDragMove, accept);
    graph->GraphDragOver(&mixed, {53, 54}, ui::dsDragMove, accept);
    graph->GraphDragOver(&mixed, {54, 50}, ui::dsDragMove, accept);
    // This move is 20 pixels from (50, 50) and does not count as held still. The moves to (53, 54)
    // and (54, 50) stay within four pixels on either axis, which gives the two messages expected
    // below.
    graph->GraphDragOver(&mixed, {70, 50}, ui::dsDragMove, accept);
    EXPECT_EQ(panel.Count(sys::WM_APP + 528), 2);
    graph->GraphDragDrop(&mixed);
    // Four lines become five, not six: the parameter that was already a line is passed over.
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 5; }));
}

// With a height of 400 a lower part of 200 leaves exactly 200, which is refused, while 199 leaves
// 201. One pixel more of height makes 200 acceptable. No form has to be open for this.
TEST_F(GraphCommands, TheSplitterLeavesTheChartMoreThanTwoHundredPixels)
{
    graph->resize(800, 400);
    EXPECT_FALSE(graph->Splitter1CanResize(200));
    EXPECT_TRUE(graph->Splitter1CanResize(199));
    graph->resize(800, 401);
    EXPECT_TRUE(graph->Splitter1CanResize(200));
}

TEST_F(GraphCommands, RenamingIsOfferedForANamedFormToLevelTen)
{
    OpenGraphForm();
    const struct {
        std::int32_t level;
        const char* caption;
        bool offered;
    } cases[] = {{10, "Temperaturen", true}, {9, "Temperaturen", false}, {10, "", false}};
    for (const auto& c : cases) {
        SetLevel(c.level);
        GraphForm()->Properties.SetValue(QStringLiteral("Caption"), QLatin1String(c.caption));
        // The menu item's visibility is worked out when the menu pops up, so the handler runs
        // after the level and caption are set.
        graph->PopupMenu2Popup();
        EXPECT_EQ(graph->mnuChangeFormCaption->isVisible(), c.offered) << c.level << c.caption;
    }
    // Still the name, although the last round left the Caption property empty.
    EXPECT_EQ(graph->txtName->text(), QStringLiteral("Temperaturen"));
}

TEST_F(GraphCommands, TheSunriseCommandTwiceRestoresTheSetting)
{
    OpenGraphForm();
    // Read instead of assumed, so the test holds whichever way the setting starts.
    const bool before = graph->ShowSunrise;
    graph->actViewSunrise->trigger();
    // The update handler brings the check mark in line with the setting, so it runs before the
    // mark is read.
    graph->actViewSunriseUpdate();
    EXPECT_EQ(graph->actViewSunrise->isChecked(), !before);
    rtl::Variant stored;
    // The choice also has to reach the stored form settings. The value comes as a variant and is
    // compared as zero or not zero.
    ASSERT_TRUE(ReadFormSetting(201, QStringLiteral("ShowSunrise"), stored));
    EXPECT_EQ(stored.ToInt32() != 0, !before);
    graph->actViewSunrise->trigger();
    graph->actViewSunriseUpdate();
    EXPECT_EQ(graph->ShowSunrise, before);
    EXPECT_EQ(graph->actViewSunrise->isChecked(), before);
    ASSERT_TRUE(ReadFormSetting(201, QStringLiteral("ShowSunrise"), stored));
    EXPECT_EQ(stored.ToInt32() != 0, before);
}

TEST_F(GraphCommands, OtherViewsGetTheParametersAndAFrameTakesAnothersPresentation)
{
    OpenGraphForm();
    TParameterInfoList* list = graph->GetParameterList();
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->GetItem(2).Group.get(), Line(2)->Group);
    EXPECT_EQ(graph->GetParameterList()->Count(), 4); // asked again, not doubled
    auto copy = std::make_unique<TfrmGraph>(&panel);
    SendGraphForm(*copy);
    // Waits for the last line's series too: lines can exist before their series, and the checks
    // below read the series of the copy.
    ASSERT_TRUE(PumpUntil([&] { return copy->ViewInfo()->LineCount() == 4 && copy->ViewInfo()->LineAt(3)->Series; }, 5000));
    // Red and blue are both 0, so this value reads the same in either byte order.
    Line(1)->Record->Color = 0x00AA00;
    Line(1)->Record->LineWidth = 3;
    Line(1)->Record->Visible = 0;
    // The side of the axis is held by the chart and not by the line's record, so it tests a second
    // path of the assignment.
    Line(1)->Series->CustomVertAxis->OtherSide = true;
    Info()->Amount = 3;
    Info()->PeriodStart = 46000;
    Info()->PeriodEnd = 46003;
    copy->Assign(graph);
    TGraphItem* same = copy->ViewInfo()->LineAt(1);
    EXPECT_EQ(same->Record->Color, 0x00AA00u);
    EXPECT_EQ(same->Record->LineWidth, 3);
    EXPECT_EQ(same->Record->Visible, 0);
    // The colour must reach the series that draws the line, not just its record.
    EXPECT_EQ(same->Series->SeriesColor, 0x00AA00u);
    EXPECT_TRUE(same->Series->CustomVertAxis->OtherSide);
    EXPECT_EQ(copy->ViewInfo()->Amount, 3);
    EXPECT_DOUBLE_EQ(copy->Graph->BottomAxis().Minimum(), 46000);
    // Through the desktop's interface as well.
    IDesktopViewFrame* asked = copy.get();
    // The caller owns the drag object, which lists the copy's own four parameters.
    std::unique_ptr<TParameterDragObject> drag = asked->ParametersAsDragSource();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Parameters.Count(), 4);
}

TEST_F(GraphCommands, AGraphPrintsOnOneLandscapePageWithATableOfItsVisibleLines)
{
    OpenGraphForm();
    GraphForm()->Caption = QStringLiteral("Temperaturen kas");
    TPrintSource source;
    VuskPrinting::TVuskPrinter* engine = nullptr;
    // A fatal failure inside a helper that returns a value would not end this test, so the wrapper
    // checks for one here.
    ASSERT_NO_FATAL_FAILURE(engine = PrintEngineFor(source));
    ASSERT_TRUE(source.OnDrawPage && source.OnJobBegin && source.OnGetPageCount);
    Line(2)->Record->Visible = 0;
    Line(2)->Series->Active = false;
    // The axes start out hidden, so the end of the test can tell whether printing put them back or
    // left them shown.
    for (int i : {0, 1, 3})
        Line(i)->Series->CustomVertAxis->Visible = false;

    // The page as the engine sets it up: landscape, its title and date; the printer is portrait
    // again after the job.
    const QString file = folder.filePath("graph.pdf");
    engine->Printer().setOutputFileName(file);
    // Asked for on purpose: the page count of 1 further down shows that the graph prints none.
    engine->CoverPage = true;
    QSize sheet;
    // A copy of the graph's own callback. The wrapper measures the sheet and then calls it, so the
    // page is still drawn.
    const auto draw = source.OnDrawPage;
    source.OnDrawPage = [&](int page, QPainter& canvas) {
        // Measured while the page is being drawn, because the landscape setting lasts no longer
        // than the job.
        sheet = QSize(engine->PageWidthTenthMm, engine->PageHeightTenthMm);
        draw(page, canvas);
    };
    engine->RunJob(&source, false);
    // The wrapper refers to locals of this test, so the graph's own callback goes back in once the
    // job is done.
    source.OnDrawPage = draw;
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_GT(sheet.width(), sheet.height());
    EXPECT_EQ(engine->Printer().pageLayout().orientation(), QPageLayout::Portrait);
    // The form on the name the view was opened under, read back from the page.
    EXPECT_EQ(engine->Title, QStringLiteral("Temperaturen kas on Temperaturen"));
    // The text can be read back just where the tool for it is available; the other checks do not
    // depend on it.
    if (TPrintedPdf::Readable())
        EXPECT_TRUE(TPrintedPdf{file}.PageText(1).contains(engine->Title)) << TPrintedPdf{file}.PageText(1).toStdString();
    EXPECT_FALSE(engine->SubTitle.isEmpty());
    EXPECT_EQ(engine->PageCount, 1); // the graph has no cover page

    // The table: as high as the header and all three lines, with two rows; the axes come back.
    QImage page(2970 / 4, 2100 / 4, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the page is made white before anything is drawn or
    // sampled.
    page.fill(Qt::white);
    engine->PageWidthTenthMm = 2970;
    engine->PageHeightTenthMm = 2100;
    // A quarter pixel for a tenth of a millimetre matches the image, which is 2970 / 4 = 742 by
    // 2100 / 4 = 525 pixels. The scale is set after the job above, so the layout below uses these
    // values.
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 0.25;
    print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    QPainter painter(&page);
    // The sheet size is passed in whole millimetres here, not in tenths as in the engine's fields.
    EXPECT_EQ(source.OnGetPageCount(297, 210, painter), 1);
    const TGraphPrintLayout layout = graph->PrintGraphPage(painter);
    painter.end();
    SavePicture(page, "graph_print_page");
    EXPECT_EQ(layout.Rows, 3);
    const int contentBottom = print::TenthMmToDeviceHeight(2100 - 250);
    // Five row heights, though three rows print: that is room for a header and all four lines, so
    // hiding a line does not move the table.
    EXPECT_EQ(layout.TableTop, contentBottom - 5 * layout.RowHeight);
    // A point 30 mm from the left edge and half a row below the table's top, which lies in the
    // coloured header.
    EXPECT_EQ(page.pixelColor(print::TenthMmToDeviceWidth(300), layout.TableTop + layout.RowHeight / 2),
              QColor(0x92, 0xC0, 0x1F));
    // Printing may rearrange the axes to fit the page, but afterwards they are hidden again, with
    // their grid and at position 0.
    for (int i : {0, 1, 3}) {
        EXPECT_FALSE(Line(i)->Series->CustomVertAxis->Visible) << i;
        EXPECT_TRUE(Line(i)->Series->CustomVertAxis->GridVisible) << i;
        EXPECT_EQ(Line(i)->Series->CustomVertAxis->PositionPercent, 0) << i;
    }
}

// The printed table tells lines of one name apart as the legend does: two lines named alike on
// two terminals print with their terminals, read back from the page.
TEST_F(GraphCommands, ThePrintedTableTellsLinesOfOneNameApartAsTheLegendDoes)
{
    if (!TPrintedPdf::Readable())
        GTEST_SKIP() << "pdftotext is not installed";
    OpenGraphForm();
    const QString name = QStringLiteral("Kas - Temperatuur");
    Line(0)->Caption = name;
    Line(2)->Caption = name;
    // The terminal is what tells the two lines apart, so the demo data must give them different
    // ones.
    ASSERT_NE(Line(0)->Group->Terminal, Line(2)->Group->Terminal);
    QString onScreen[2];
    for (int k = 0; k < 2; ++k)
        graph->grdLegendGetBoundText(graph->grdLegend, graph->grdLegend->FindColumnById(2), Line(k * 2), onScreen[k]);
    // If both texts were the same, finding them on the page would not show that the table tells
    // the lines apart.
    ASSERT_NE(onScreen[0], onScreen[1]);

    TPrintSource source;
    VuskPrinting::TVuskPrinter* engine = nullptr;
    ASSERT_NO_FATAL_FAILURE(engine = PrintEngineFor(source));
    const QString file = folder.filePath("legend.pdf");
    engine->Printer().setOutputFileName(file);
    engine->RunJob(&source, false);
    const QString page = TPrintedPdf{file}.PageText(1);
    for (const QString& caption : onScreen)
        EXPECT_TRUE(page.contains(caption)) << caption.toStdString() << " in: " << page.toStdString();
}

// The horizontal runs of dark ink in a band of rows, as [first, last] columns; runs closer than
// `join` pixels are one run (the blanks within a label).
std::vector<std::pair<int, int>> InkRuns(const QImage& page, int top, int bottom, int join)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < page.width(); ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y) {
            const QColor c = page.pixelColor(x, y);
            // Judged by the brightest channel, so black and dark grey count but a strong colour
            // does not: pure red has a channel of 255 and is no ink. One dark pixel marks the
            // column and ends the search in it.
            ink = std::max({c.red(), c.green(), c.blue()}) < 110;
        }
        if (!ink)
            continue;
        // Measured from the last inked column. With a join of 3, ink at columns 10 and 13 is one
        // run, while ink at 10 and 14 makes two.
        if (!runs.empty() && x - runs.back().second <= join)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// The row of the chart's bottom axis line: the lowest row above the table with one unbroken
// line across most of the content.
int BottomAxisRow(const QImage& page, int tableTop, int left, int right)
{
    // Upwards from the table, so the first long line met is the lowest one.
    for (int y = tableTop - 1; y > 0; --y) {
        int run = 0;
        for (int x = left; x < right; ++x) {
            // One light pixel starts the count again, so text or a dashed line does not add up to
            // a long run. With a content width of 100 pixels, 51 in a row are needed.
            run = page.pixelColor(x, y).lightness() < 200 ? run + 1 : 0;
            if (run > (right - left) / 2)
                return y;
        }
    }
    // The caller requires a row above 0, so this fails its test with a message.
    return -1;
}

// The date labels under a printed graph keep apart and within the page's content, whatever the
// period and the paper: the ticks follow the room the labels need on the printed width.
TEST_F(GraphCommands, ThePrintedTimeLabelsNeitherOverlapNorLeaveThePlot)
{
    OpenGraphForm();
    auto printer = std::make_unique<VuskPrinting::TVuskPrinter>();
    VuskPrinting::TVuskPrinter* engine = printer.get();
    // PrintGraphPage is called directly below, without a job, and takes the page size from the
    // installed engine.
    SetVuskPrinter(std::move(printer));
    // The page at 1 pixel a tenth of a millimetre, 254 dots an inch.
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1;
    print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    // Label widths are measured in screen pixels at 96 to the inch; times 254 / 96, about 2.65,
    // they become pixels of the page.
    const double scale = 254.0 / 96.0;
    chart::TChartAxis& axis = graph->Graph->BottomAxis();
    const QFontMetrics metrics(graph->Graph->font());
    const double end = 46000.5;
    const struct {
        const char* paper;
        int width, height;
    } papers[] = {{"A4", 2970, 2100}, {"letter", 2794, 2159}, {"B4", 3530, 2500}, {"A3", 4200, 2970}};
    for (const auto& paper : papers) {
        // A day, a week and a month call for different spacing and label texts, on each of the
        // four papers.
        for (double span : {1.0, 7.0, 31.0}) {
            SCOPED_TRACE(testing::Message() << paper.paper << ", " << span << " days");
            graph->SetPeriodRange(end - span, end);
            engine->PageWidthTenthMm = paper.width;
            engine->PageHeightTenthMm = paper.height;
            QImage page(paper.width, paper.height, QImage::Format_RGB32);
            // 10000 dots a metre are 254 an inch, so fonts sized in points come out at the page's
            // scale.
            page.setDotsPerMeterX(10000);
            page.setDotsPerMeterY(10000);
            page.fill(Qt::white);
            QPainter painter(&page);
            const TGraphPrintLayout layout = graph->PrintGraphPage(painter);
            painter.end();
            const QByteArray name = QStringLiteral("graph_print_%1_%2").arg(QLatin1String(paper.paper)).arg(span).toLatin1();
            SavePicture(page, name.constData());

            const rtl::TRect content = engine->GetContentRect();
            const int axisRow = BottomAxisRow(page, layout.TableTop, content.Left, content.Right);
            ASSERT_GT(axisRow, 0) << "the bottom axis line above the table";
            // Below the tick marks down to the table: the labels' rows only.
            const int bandTop = axisRow + static_cast<int>(std::ceil(9 * scale));
            // Blanks of up to two space widths count as part of a label, so a date and a time in
            // one label stay one run. The band ends two rows above the table, to keep its border
            // out.
            const std::vector<std::pair<int, int>> labels =
                InkRuns(page, bandTop, layout.TableTop - 2, static_cast<int>(metrics.horizontalAdvance(QLatin1Char(' ')) * scale * 2));
            int widest = 0;
            // Measures the label text at steps of a fiftieth of the period, for one day every 28.8
            // minutes, which gives the width of the widest label without knowing where the ticks
            // fall.
            for (double t = end - span; t <= end; t += span / 50)
                widest = std::max(widest, metrics.horizontalAdvance(axis.LabelText(t)));
            // Without this, an axis with no labels at all would pass the loop below.
            EXPECT_GE(labels.size(), 2u) << "labels under the axis";
            for (const auto& [first, last] : labels) {
                // Overlapping labels merge into one run, which shows as a run wider than the
                // widest label. The two screen pixels added allow for the edges of the glyphs.
                EXPECT_LE(last - first, std::ceil((widest + 2) * scale)) << "a run of ink " << first << ".." << last
                                                                          << " is wider than one label: labels overlap";
                EXPECT_GE(first, content.Left);
                EXPECT_LE(last, content.Right);
            }
        }
    }
}

} // namespace
