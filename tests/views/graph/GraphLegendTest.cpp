// The legend: visibility of the lines, selection, the value editor's corner, columns for narrow
// frames, statistic slots of variant lines, new colours, drags out of the legend, and its picture.
#include "GraphFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "controls/VuskColumn.h"
#include "foundation/DecimalWords.h"
#include "localdb/DefParameter.h"
#include "tests/support/AnsweredQuestions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Legend row 0 is the header, so the line of index i sits in row i + 1: the tests select row 3 to
// work on Line(2).
class GraphLegend : public OpenedGraphFixture {
protected:
    TVuskDrawGrid* Legend() const { return graph->grdLegend; }
    // Calls the grid's mouse handler directly, with a left press five pixels inside the header
    // cell of the column with id 1. The id is turned into an index first, because CellRect counts
    // by position.
    void PressHeaderCheck()
    {
        const int col = Legend()->IndexOfVisibleColumnId(1);
        const rtl::TRect cell = Legend()->CellRect(col, 0);
        graph->grdLegendMouseDown(Legend(), ui::mbLeft, {ui::ssLeft}, cell.Left + 5, cell.Top + 5);
    }
    // Reads the flag kept in the record, not whether the series is drawn, as one 0 or 1 for each
    // line in line order.
    std::vector<int> Visible() const
    {
        std::vector<int> flags;
        for (int i = 0; i < Info()->LineCount(); ++i)
            flags.push_back(Line(i)->Record->Visible);
        return flags;
    }
};

TEST_F(GraphLegend, EachRowHoldsALineAndTheHeaderCheckShowsThenHidesThemAll)
{
    // Four lines and the header.
    EXPECT_EQ(Legend()->RowCount(), 5);
    EXPECT_EQ(graph->LegendLine(1), Line(0));
    EXPECT_FALSE(Legend()->ShowClickNewLine());
    Legend()->SetRow(2);
    graph->ToggleLineVisible(Line(1));
    EXPECT_EQ(Visible(), (std::vector<int>{1, 0, 1, 1}));
    EXPECT_FALSE(Line(1)->Series->Active);
    // One line is hidden and three are shown here. From such a mixture the first press must show
    // them all; only the second, with all of them shown, hides them.
    PressHeaderCheck();
    EXPECT_TRUE(graph->AllLinesVisible);
    EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1, 1}));
    PressHeaderCheck();
    EXPECT_FALSE(graph->AllLinesVisible);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 0, 0}));
}

// Lines of one name are told apart in the legend: by their terminals where those differ, by
// their groups where they share a terminal; a line with a name of its own keeps it as it is.
// The demo's lines 1 and 2 lie on terminal 1 (groups 1 and 2), line 3 on terminal 2.
TEST_F(GraphLegend, LinesOfOneNameAreToldApartByTheirTerminalOrGroup)
{
    // Asks the text handler of the column with id 2 directly, so a caption changed a moment ago is
    // read without a repaint.
    const auto shown = [&](int index) {
        QString text;
        graph->grdLegendGetBoundText(Legend(), Legend()->FindColumnById(2), Line(index), text);
        return text;
    };
    // Taken before the renaming, which covers indexes 0 to 2 only; Line(3) is the one that must
    // come back unaltered.
    const QString own = Line(3)->Caption;
    const QString name = QStringLiteral("Kas - Temperatuur");
    for (int i = 0; i < 3; ++i)
        Line(i)->Caption = name;
    // The expected texts rest on this layout, so the test stops here if the demo's groups lie on
    // other terminals.
    ASSERT_EQ(Line(0)->Group->Terminal, Line(1)->Group->Terminal);
    ASSERT_NE(Line(0)->Group->Terminal, Line(2)->Group->Terminal);
    const QString group = VuskCore->GetText(1505);
    const QString firstTerminal = Line(0)->Group->GetOwnerList()->TerminalName;
    const QString secondTerminal = Line(2)->Group->GetOwnerList()->TerminalName;
    ASSERT_FALSE(firstTerminal.isEmpty());
    ASSERT_NE(firstTerminal, secondTerminal);
    EXPECT_EQ(shown(0), name + " (" + firstTerminal + ", " + group + " 1)");
    EXPECT_EQ(shown(1), name + " (" + firstTerminal + ", " + group + " 2)");
    EXPECT_EQ(shown(2), name + " (" + secondTerminal + ")");
    EXPECT_EQ(shown(3), own);
}

TEST_F(GraphLegend, SpaceOnAHiddenLineShowsItSelectsItAndAsksItsDataLater)
{
    SetLevel(20);
    // The key handler is given no line and works on the selected row, so row 3, which holds
    // Line(2), has to be selected before the key comes.
    Legend()->SetRow(3);
    graph->ToggleLineVisible(Line(2));
    ASSERT_FALSE(Line(2)->Record->Visible);
    QChar space(QLatin1Char(' '));
    graph->grdLegendKeyPress(Legend(), space);
    EXPECT_TRUE(Line(2)->Record->Visible);
    EXPECT_EQ(Info()->CurrentLineID, Line(2)->RecordID());
    // Showing the line only starts the timer, so the samples are asked for half a second later and
    // not within the key press.
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::RequestTimer));
    EXPECT_EQ(graph->TimerInterval(TfrmGraph::RequestTimer), 500);
    // The change of a stored graph is posted a second later.
    EXPECT_TRUE(Line(2)->LineChanged);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::PostTimer));
}

TEST_F(GraphLegend, ABinaryLineWidensItsMarginWhenShownAndKeepsItWhenHidden)
{
    TGraphItem* line = Line(0);
    auto* binary = new TDefParameter;
    binary->Typedef = 0x0600;
    line->SetDisplayParameter(binary, Info()->HighestQuantity + 1);
    Legend()->SetRow(1);
    // Lines start out visible, so this call hides it. The margin is then set to 1 while the line
    // is hidden, and the next call, which shows the line, has to raise it to 10.
    graph->ToggleLineVisible(line);
    graph->Graph->MarginLeft = 1;
    graph->ToggleLineVisible(line);
    EXPECT_EQ(graph->Graph->MarginLeft, 10);
    // A value below 10 on purpose: if hiding applied the same minimum as showing, the margin would
    // jump back to 10 instead of staying 4.
    graph->Graph->MarginLeft = 4;
    graph->ToggleLineVisible(line);
    EXPECT_EQ(graph->Graph->MarginLeft, 4);
    // A hidden row falls back to one line of text.
    EXPECT_EQ(Legend()->RowHeights(1), Legend()->DefaultRowHeight() + 1);
}

TEST_F(GraphLegend, TheValueCellsLastTwentyPixelsOpenTheEditorForAWritableParameter)
{
    SetLevel(100);
    int editors = 0;
    // Stands in for the editor window: it counts the calls and checks that just the clicked line's
    // parameter is handed over.
    graph->ShowValueEditor = [&](TVuskClient*, TParameterInfoList& entries) {
        ++editors;
        EXPECT_EQ(entries.Count(), 1);
    };
    TGraphItem* line = Line(3);
    // Without the right to write, a click in the corner could not be expected to open anything,
    // and the counts below would say nothing about its position.
    ASSERT_TRUE(session->CanWritePar(line->Group, line->DisplayParameter, true));
    Legend()->SetRow(4);
    // The right edge of the value column: the legend's own x plus the widths of all columns up to
    // and including the one with id 3. Starting from x() and y() puts the point in the coordinates
    // of the legend's parent.
    int right = Legend()->x();
    for (int c = 0; c <= Legend()->IndexOfVisibleColumnId(3); ++c)
        right += Legend()->ColWidths(c);
    const int y = Legend()->y() + Legend()->CellRect(0, 4).Top + 3;
    // One pixel outside the twenty-pixel strip the click only selects the line; at right - 19,
    // inside it, the editor opens as well.
    graph->LegendClickAt({right - 21, y});
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(Info()->CurrentLineID, line->RecordID());
    graph->LegendClickAt({right - 19, y});
    EXPECT_GT(editors, 0);
}

TEST_F(GraphLegend, NarrowFramesLoseTheAverageFirstThenTheExtremes)
{
    // Widths 679 and 680 fix the average's limit to the pixel. Columns 4 and 5 come and go
    // together, somewhere between 589 and 600.
    const struct {
        int width;
        bool extremes;
        bool average;
    } cases[] = {{589, false, false}, {600, true, false}, {679, true, false}, {680, true, true}};
    for (const auto& c : cases) {
        graph->resize(c.width, graph->height());
        graph->FrameResize(); // a hidden frame hears of its size when shown
        EXPECT_EQ(Legend()->FindColumnById(4)->Visible(), c.extremes) << c.width;
        EXPECT_EQ(Legend()->FindColumnById(5)->Visible(), c.extremes) << c.width;
        EXPECT_EQ(Legend()->FindColumnById(6)->Visible(), c.average) << c.width;
    }
}

TEST_F(GraphLegend, AVariantLineReadsTheSlotOfItsCursorQuantity)
{
    graph->MaxQuantityCode = 5;
    auto* variant = new TDefParameter;
    variant->Typedef = 0x1100;
    std::vector<double> values;
    // Slot q holds 10 * (q + 1) packed with its quantity, so the number read back tells which slot
    // was used: 40 can only come from slot 3.
    for (std::uint16_t q = 0; q <= 5; ++q)
        values.push_back(static_cast<double>(TVariant32::Make(q, 10.0 * (q + 1))));
    // Quantity 5 equals MaxQuantityCode and already falls back to slot 0, giving 10, although slot
    // 5 is filled with 60. Quantity 7 lies beyond the slots and falls back the same way.
    const struct {
        std::uint16_t quantity;
        double want;
    } cases[] = {{3, 40}, {5, 10}, {7, 10}};
    for (const auto& c : cases) {
        bkv::parvalue::TParValue3 cursor{};
        // Only the cursor's quantity counts; its value of 1.0 must not turn up in the result.
        bkv::parvalue::TParValue3::create_variant(c.quantity, 0, &cursor, 1.0);
        const bkv::parvalue::TParValue3 value = graph->MakeStatisticValue(variant, values, cursor);
        EXPECT_NEAR(bkv::parvalue::TParValue3::as_double(&value), c.want, 1e-6) << c.quantity;
    }
    variant->Release();
}

TEST_F(GraphLegend, ANewLineWithoutColourTakesTheNextFreeOneAndStoresItASecondLater)
{
    SetLevel(20);
    TGraphItem* line = Line(3);
    line->Record->Color = 0xFFFFFFFF;
    line->Record->Changed = true;
    // Read before OnLinesChanged, because once the line has taken the colour it is no longer the
    // free one.
    const rtl::TColor free = graph->Graph->GetFreeSeriesColor(true);
    // Empties the record of requests, so that the message awaited below can only come from this
    // change.
    server.ClearReceived();
    graph->OnLinesChanged(Info()->Lines.get());
    EXPECT_EQ(line->Record->Color, free);
    EXPECT_EQ(line->Series->SeriesColor, free);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::PostTimer));
    EXPECT_EQ(graph->TimerInterval(TfrmGraph::PostTimer), 1000);
    // The wait of three seconds leaves room for the one-second timer and the way to the server.
    // LineChanged is cleared once the change has been sent.
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('t', 6).empty(); }, 3000));
    EXPECT_FALSE(line->LineChanged);
}

TEST_F(GraphLegend, AReferenceLineOffersItsParametersAndShowsTheOneChosen)
{
    TImplScadaGroupItem* referenced = session->ParametersClient->FindGroup(1, 2);
    ASSERT_NE(referenced, nullptr);
    // Lives on the stack while the line holds a bare pointer to it, so the line's pointer is set
    // back to null at the end of the test.
    TScadaGroupImpl implementation(session.get(), referenced);
    // The order matters: the menu lists the parameters as they were added, so entry 1 is parameter
    // 14.
    for (std::int32_t parID : {9, 14, 10})
        implementation.AddParNumber(parID);
    TGraphItem* line = Line(0);
    line->Implementation = &implementation;
    // The menu is asked for over the line's row.
    panel.show();
    graph->show();
    Legend()->setFixedHeight(120);
    Legend()->SetRow(1);
    PumpFor(50);
    const rtl::TRect cell = Legend()->CellRect(2, 1);
    const QPoint at(cell.Left + 5, cell.Top + 5);
    const QPoint global = Legend()->viewport()->mapToGlobal(at);
    // The press and the context menu request are sent separately, as a mouse would cause them, and
    // to the viewport, which is where a scroll area gets its mouse events.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Legend()->viewport(), &press);
    QContextMenuEvent ask(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(Legend()->viewport(), &ask);
    graph->PopupMenu1->hide();
    ASSERT_EQ(Legend()->PopupCell().Y, 1);
    // Up to level 29 the menu has the three parameters alone; from 30 on a separator and
    // "Reference index" follow, which makes five.
    const struct {
        std::int32_t level;
        int items;
    } cases[] = {{29, 3}, {30, 5}};
    for (const auto& c : cases) {
        SetLevel(c.level);
        graph->PrepareLegendMenu();
        EXPECT_TRUE(graph->mnuChannels->menuAction()->isVisible());
        // Fetched anew in each round, since PrepareLegendMenu changes the entries with the level.
        const QList<QAction*> items = graph->mnuChannels->actions();
        ASSERT_EQ(items.size(), c.items) << c.level;
        EXPECT_EQ(graph->mnuChannels->defaultAction(), items[0]);
        if (c.items == 5) {
            EXPECT_TRUE(items[3]->isSeparator());
            EXPECT_EQ(items[4]->text(), QStringLiteral("Reference index"));
            EXPECT_EQ(items[4]->property("Tag").toInt(), 0);
        }
    }
    server.ClearReceived();
    // The menu is still the one for level 30. ReferenceIndex counts from 1, so entry 1 gives 2,
    // and 0 is left to mean the line's own parameter.
    graph->mnuChannels->actions()[1]->trigger();
    EXPECT_EQ(line->ReferenceIndex, 2);
    EXPECT_EQ(line->DisplayParameter, referenced->GetDefParameter(14));
    EXPECT_EQ(line->ResolvedParameter, line->DisplayParameter);
    EXPECT_TRUE(PumpUntil([&] { return !server.ReceivedWith('L', 12).empty(); }));
    // "Reference index" shows the line's own parameter again.
    graph->mnuChannels->actions()[4]->trigger();
    EXPECT_EQ(line->ReferenceIndex, 0);
    EXPECT_EQ(line->DisplayParameter, line->Parameter);
    line->Implementation = nullptr;
}

TEST_F(GraphLegend, ALegendRowThrownInTheAshtrayGoesAndOneDroppedNowhereTellsTheHost)
{
    SetLevel(20);
    plant.Tables().KeepWrites(13);
    TGraphItem* line = Line(1);
    // Kept as a number because the line goes with the drop; afterwards it is looked up by this id
    // and the pointer is not used again.
    const std::int32_t id = line->RecordID();
    // DragStart builds its object from DragLine, so the line has to be set first.
    graph->DragLine = line;
    ui::TDragObject* started = nullptr;
    graph->DragStart(started);
    // DragStart hands back a bare pointer, which the test owns from here on and frees when it
    // ends.
    std::unique_ptr<ui::TDragObject> object(started);
    ASSERT_NE(AsParameterDragObject(object.get()), nullptr);
    EXPECT_EQ(AsParameterDragObject(object.get())->Parameters.Count(), 1);
    bool accept = false;
    graph->imgAshtrayDragOver(object.get(), accept);
    EXPECT_TRUE(accept);
    // Only the legend's own drag goes in the ashtray.
    TParameterDragObject other(graph);
    // accept is still true from the call before, so the handler must actively refuse and not
    // merely leave it alone.
    graph->imgAshtrayDragOver(&other, accept);
    EXPECT_FALSE(accept);
    // The drop asks for confirmation, so the answer has to be in place before it.
    TAnsweredQuestions yes(mrYes);
    graph->imgAshtrayDragDrop(object.get());
    ASSERT_TRUE(PumpUntil([&] { return TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), id) == nullptr; }));
    // A drag that ended on a target sends the host nothing; without a target the message is sent,
    // once. Either way the count is taken on the recording panel.
    graph->DragEnd(graph, {});
    EXPECT_EQ(graph->LegendDragObject, nullptr);
    EXPECT_EQ(panel.Count(sys::WM_APP + 528), 0);
    graph->DragEnd(nullptr, {});
    EXPECT_EQ(panel.Count(sys::WM_APP + 528), 1);
}

TEST_F(GraphLegend, TheLegendInBothLanguages)
{
    graph->resize(800, 400);
    graph->FitLegendHeight();
    // Gives the legend's height animation time to finish, so that the two pictures are not taken
    // at different heights.
    PumpFor(400);
    const QImage english = Picture("graph_legend_en");
    EXPECT_EQ(Legend()->FindColumnById(6)->Caption(), QStringLiteral("Average"));
    VuskCore->SetLanguage(1);
    // Setting the language does not by itself renew the captions already on the frame; this call
    // does.
    graph->TranslateFrameTexts();
    const QImage dutch = Picture("graph_legend_nl");
    EXPECT_EQ(Legend()->FindColumnById(6)->Caption(), QStringLiteral("Gemiddelde"));
    EXPECT_EQ(graph->actGraphLineSetup->text(), QStringLiteral("Lijn instellen"));
    EXPECT_NE(english, dutch);
    // The language belongs to VuskCore and not to this frame, so it is put back to English.
    VuskCore->SetLanguage(2);
    // The legend shows its four rows (no animation is running any more).
    EXPECT_FALSE(graph->TimerRunning(TfrmGraph::LegendTimer));
    EXPECT_GE(Legend()->height(), 4 * Legend()->DefaultRowHeight());
}

} // namespace
