// Moving a chamber graph's window against the demo installation: period kinds and counts, the
// navigation steps, the period remembered for every graph, the copy as a picture, the pointer and
// the right-button drag, and the range window for dates and for a value axis. Every window change
// is counted in the logged-series requests the server receives.
#include "ChamberGraphFixture.h"

#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelUpDown.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "protocol/PayloadBytes.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <functional>

namespace {

// Drives a graph through its own controls and handlers, then compares the time axis, the picture
// or the value axis with the expected result and with what reached the server. The fixture adds
// two series that ask for data and one that does not, so a new window on this graph costs two
// requests. A test first flushes earlier traffic with Prepare or SettleRequests, then acts, then
// collects with SentRequests; without the flush, older requests would be counted for the action.
// Window times are universal time counted in days, and TearDown undoes the time zone and
// remembered period a test may have set.
class GraphNavigation : public ChamberGraph {
protected:
    static constexpr double Hour = TScadaAppGraph::Hour;
    static constexpr double Minute = TScadaAppGraph::Minute;
    // The unit is a day, so dividing a difference of two times by Second or Hour turns it into
    // seconds or hours for the tolerances below.
    static constexpr double Second = 1.0 / 86400;

    void SetUp() override
    {
        ChamberGraph::SetUp();
        // A fatal assertion in the base SetUp ends just that function, so this one has to stop by
        // itself before it uses the graph.
        if (HasFatalFailure())
            return;
        temperature = graph->AddSeries(1, Chamber, 1, 1, 0x0000FF, 0x03, 0, nullptr).first;
        humidity = graph->AddSeries(1, Chamber, 1, 3, 0xFF0000, 0x02, 0, nullptr).first;
        // Switched off: never asked.
        graph->AddSeries(1, Chamber, 1, 20, 0x00FF00, 0x00, 0, nullptr);
        // The pointers are checked before Loaded gets them. Waiting for both also keeps the first
        // load of each series out of the counts a test makes later.
        ASSERT_TRUE(temperature && humidity);
        ASSERT_TRUE(Loaded(temperature) && Loaded(humidity));
    }
    void TearDown() override
    {
        // This also runs after a failed assertion, so a test that set the Amsterdam zone cannot
        // pass it on to the next one.
        UseSystemTimeZone();
        TScadaAppGraph::ForgetRememberedPeriod(); // the process's, for every graph
        ChamberGraph::TearDown();
    }
    // The kind, count and window set without a request.
    void Prepare(int kind, int count, double start, double end)
    {
        // Events are off while kind and count change, so these do not act as a user's choice. The
        // window is set last and therefore stays exactly as given, whatever the kind.
        graph->PeriodEventsEnabled = 0;
        graph->PeriodCombo->SetItemIndex(kind);
        graph->PeriodCount->SetPosition(count);
        graph->PeriodEventsEnabled = 1;
        graph->SetTimeWindow(start, end);
        SettleRequests();
    }
    // Lets requests under way reach the server, then forgets them.
    void SettleRequests()
    {
        // Clearing at once would miss a request still on its way, which would then be counted for
        // the next action.
        PumpFor(150);
        server.ClearReceived();
    }
    // The requests an action sent, once they stop coming.
    std::vector<fake::Frame> SentRequests(std::size_t expected)
    {
        // Waits up to five seconds for the expected number, then 150 ms more so that surplus
        // requests show up too. To prove that nothing is sent, pass 1 and expect an empty result:
        // the full wait then runs out. Passing 0 would leave just the short wait.
        PumpFor([&] { return Requests().size() >= expected; }, 5000);
        PumpFor(150);
        return Requests();
    }
    double WindowStart() const { return graph->TimeAxis->WindowStart; }
    double WindowEnd() const { return graph->TimeAxis->WindowEnd; }

    TScadaSerie* temperature = nullptr;
    TScadaSerie* humidity = nullptr;
};

// Reads the window start a request asks for: an eight-byte double at offset 10, so the payload
// must hold at least 18 bytes.
double RequestStart(const fake::Frame& f) { return GetF64(reinterpret_cast<const std::uint8_t*>(f.payload.constData()) + 10); }

TEST_F(GraphNavigation, PeriodKindsCountsAndStepsMoveTheWindowAndAskTheVisibleSeries)
{
    using G = TScadaAppGraph;
    const double jan1 = rtl::EncodeDate(2025, 1, 1);
    const double mar31 = rtl::EncodeDate(2025, 3, 31);
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(NowUniversal(), year, month, day);
    // The month steps depend on the calendar, so the current month is worked out at run time and
    // the case that steps into it holds in whatever month the test runs.
    const double thisMonth = rtl::EncodeDate(year, month, 1);
    struct Case {
        const char* name;
        int kind, count;
        double start, end;
        std::function<void()> act;
        int wantedCount;
        double wantedStart, wantedEnd;
    };
    // The returned action runs after this call has ended, so it copies the kind; a reference to
    // the parameter would dangle by then.
    const auto choose = [&](int kind) {
        return [this, kind] {
            graph->PeriodCombo->SetItemIndex(kind);
            graph->PeriodKindChanged(nullptr);
        };
    };
    // Takes a pointer to member, so the table can name a button and the graph's own one is looked
    // up when the action runs.
    const auto press = [&](bkv::controls::TButton* G::*button) {
        return [this, button] { graph->NavButtonClick(graph->*button); };
    };
    // Relative to now as each case starts.
    const auto cases = [&](double now) -> std::vector<Case> {
        // Some results worked out: a window ending an hour ahead moves just three hours on when >
        // stops at four, and keeps its seven days. From January, >> gives the whole of February,
        // 28 days instead of 31, ending a thousandth of a second before March. Two months back
        // from 31 March is 31 January, 59 days earlier, and the end moves by the same 59 days, so
        // the ten-day length stays.
        return {
        {"days: 7 of them, ending at most an hour ahead", G::Custom, 1, now - 3, now + 5 * Hour, choose(G::Days), 7,
         now + Hour - 7, now + Hour},
        {"hours: 2 of them, ending a quarter ahead", G::Days, 7, now - 1, now + 3 * Hour, choose(G::Hours), 2,
         now + 15 * Minute - 2 * Hour, now + 15 * Minute},
        {"custom: another count keeps the window", G::Custom, 1, now - 2, now - 1,
         [this] { graph->PeriodCount->SetPosition(5); }, 5, now - 2, now - 1},
        {"weeks by one: < steps a day", G::Weeks, 1, now - 10, now - 3, press(&G::BackButton), 1, now - 11, now - 4},
        {"weeks by one: << steps a week", G::Weeks, 1, now - 10, now - 3, press(&G::FastBackButton), 1, now - 17,
         now - 10},
        {"> stops at four hours ahead", G::Days, 7, now + Hour - 7, now + Hour, press(&G::ForwardButton), 7,
         now + 4 * Hour - 7, now + 4 * Hour},
        {">> by a month from the first of January", G::Months, 1, jan1, jan1 + 31, press(&G::FastForwardButton), 1,
         rtl::EncodeDate(2025, 2, 1), rtl::EncodeDate(2025, 3, 1) - 0.001 * Second},
        {">> into this month ends a day ahead", G::Months, 1, rtl::IncMonth(thisMonth, -1), now,
         press(&G::FastForwardButton), 1, thisMonth, now + 1},
        {"<< by two months from the 31st of March", G::Months, 2, mar31, mar31 + 10, press(&G::FastBackButton), 2,
         mar31 - 59, mar31 - 49},
        };
    };
    // The table is built here just to be counted, so the time passed in does not matter.
    const std::size_t count = cases(0).size();
    for (std::size_t i = 0; i < count; ++i) {
        // Built anew for each case because the expected windows hang on the current time and the
        // tolerance is one second. The waits take at least 0.3 seconds a case, so over nine cases
        // a single starting time would be more than two seconds old.
        const Case c = cases(NowUniversal())[i];
        SCOPED_TRACE(c.name);
        Prepare(c.kind, c.count, c.start, c.end);
        c.act();
        EXPECT_EQ(graph->PeriodCount->Position, c.wantedCount);
        EXPECT_NEAR((WindowStart() - c.wantedStart) / Second, 0, 1);
        EXPECT_NEAR((WindowEnd() - c.wantedEnd) / Second, 0, 1);
        // Two are expected even in the custom case, where the window stays the same: changing the
        // count still asks for the data again.
        const std::vector<fake::Frame> sent = SentRequests(2);
        ASSERT_EQ(sent.size(), 2u) << "the two series switched on";
        // Safe to index because the size was asserted first. The start must come through the
        // request unchanged, not merely within the second allowed above.
        EXPECT_DOUBLE_EQ(RequestStart(sent[0]), WindowStart());
    }
}

TEST_F(GraphNavigation, TheRememberedPeriodServesAnotherGraph)
{
    auto* other = new TScadaAppGraph(&root, 1, app.get());
    other->SetBounds(rtl::TRect{0, 0, 1000, 560});
    other->SetServerContext(session.get());
    // One series on this graph, so a window change here costs one request, not two.
    TScadaSerie* lighting = other->AddSeries(1, Lighting, 1, 1, 0x800080, 0x03, 0, nullptr).first;
    ASSERT_NE(lighting, nullptr);
    ASSERT_TRUE(Loaded(lighting)) << "the other graph's own window"; // its request has reached the server
    SettleRequests();
    other->UseRememberedPeriod();
    // Taken after the first call, which had nothing to apply; the later check against it proves
    // that the second call really moved the window.
    const double start = other->TimeAxis->WindowStart;
    EXPECT_TRUE(SentRequests(1).empty()) << "nothing remembered yet";

    const double now = NowUniversal();
    graph->SetTimeWindow(now - 3, now - 2);
    graph->RememberPeriod();
    // The period was stored by one graph and is read by another, so it has to live outside both.
    other->UseRememberedPeriod();
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowStart, now - 3);
    EXPECT_DOUBLE_EQ(other->TimeAxis->WindowEnd, now - 2);
    EXPECT_NE(other->TimeAxis->WindowStart, start);
    EXPECT_EQ(SentRequests(1).size(), 1u) << "its series is asked for the remembered window";
    delete other;
}

TEST_F(GraphNavigation, TheCopiedPictureIsTheGraphUnderTheHeaderBand)
{
    // The period kind shows its count on a badge.
    const QImage painted = Grab(root, 1000, 560);
    const QRgb badge = 0xFF1FC092;
    const rtl::TRect combo = graph->PeriodCombo->GetAbsoluteRect();
    EXPECT_EQ(painted.pixel(combo.Left + 4, combo.Top + 4), badge);
    EXPECT_NE(painted.pixel(combo.Left + 30, combo.Top + 4), badge);
    // The kind's text begins clear of the badge: no letter runs under its right edge.
    int edge = combo.Left + 4;
    // Walks right along one row until the badge colour ends; the combo's right side bounds the
    // walk in case it never does.
    while (edge < combo.Right && painted.pixel(edge, combo.Top + 4) == badge)
        ++edge;
    // Checks the three columns just past the badge over the full height of the combo. A pixel
    // darker than grey 100 counts as part of a letter.
    for (int x = edge; x < edge + 3; ++x)
        for (int y = combo.Top; y < combo.Bottom; ++y)
            EXPECT_GE(qGray(painted.pixel(x, y)), 100) << "a letter at " << x << ", " << y;
    // Emptied first, so that a picture left by something else cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    graph->CopyAsImage();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    const int rows = graph->Legend->RowCount();
    ASSERT_EQ(rows, 4);
    EXPECT_EQ(copied.width(), 1000);
    // The band takes 30 pixels for each legend row, 120 for the four asserted above, and the graph
    // row and fixed margins come on top.
    EXPECT_EQ(copied.height(), rows * 30 + graph->GraphRow->GetHeight() + 24 + 5);
    SavePicture(copied, "chamber-graph-copy");
    // The header colour fills the band and what the graph leaves uncovered below it.
    const QRgb header = qRgb(0x92, 0xC0, 0x1F);
    EXPECT_EQ(copied.pixel(2, 10), header);
    EXPECT_EQ(copied.pixel(2, copied.height() - 1), header);
    // The graph's picture starts 21 pixels down.
    const QImage snapshot = graph->Snapshot.convertToFormat(QImage::Format_ARGB32);
    int same = 0, compared = 0;
    // Compares one pixel in seven each way, shifted by the 21 pixels; both limits keep the reads
    // inside the shorter picture.
    for (int y = 0; y + 21 < copied.height() && y < snapshot.height(); y += 7)
        for (int x = 0; x < 1000; x += 7, ++compared)
            same += copied.pixel(x, y + 21) == snapshot.pixel(x, y);
    EXPECT_EQ(same, compared);
    // And that picture is the graph as it shows.
    const QImage shown = painted.convertToFormat(QImage::Format_ARGB32);
    int alike = 0;
    for (int y = 0; y < 560; y += 7)
        for (int x = 0; x < 1000; x += 7)
            alike += shown.pixel(x, y) == snapshot.pixel(x, y);
    // Steps of seven give 80 rows in 560 pixels and 143 columns in 1,000, as x runs from 0 to 994.
    // All 11,440 samples must match, so nothing may repaint differently between the grab and the
    // copy.
    EXPECT_EQ(alike, 80 * 143);
}

TEST_F(GraphNavigation, PointerTimeRightDragsAndTheContextMenu)
{
    // A fixed zone that is never at universal time, so the local caption checked below differs
    // from the unconverted one on whatever machine runs this.
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    // A 1,000-pixel axis showing one day.
    graph->SetBounds(rtl::TRect{0, 0, 1060, 560});
    root.SetBounds(rtl::TRect{0, 0, 1060, 560});
    // The drag figures rest on this width: a day over 1,000 pixels makes 86.4 seconds a pixel, so
    // 100 pixels are 2.4 hours.
    ASSERT_EQ(graph->TimeAxis->AxisWidth, 1000);
    auto* other = new TScadaAppGraph(&root, 1, app.get());
    other->SetBounds(rtl::TRect{0, 0, 1060, 560});
    other->SetServerContext(session.get());
    ASSERT_NE(other->AddSeries(1, Lighting, 1, 1, 0x800080, 0x03, 0, nullptr).first, nullptr);
    other->LinkTimeAxis(graph);
    // Each graph is linked to the other, and both links have to be gone before either is deleted.
    graph->LinkTimeAxis(other);
    const double now = NowUniversal();
    graph->SetTimeWindow(now - 1, now);
    SettleRequests();

    // The pointer's time is local time; with the left button held it stays.
    TAppGraphArea& area = *graph->Area;
    area.DoMouseMove(ui::TShiftState(), 500, 40);
    const double t = area.PixelToTime(500);
    EXPECT_EQ(graph->PointerTimeLabel->Caption, rtl::DateTimeToStr(UniversalToLocalTime(t)));
    EXPECT_NE(graph->PointerTimeLabel->Caption, rtl::DateTimeToStr(t));
    const QString shown = graph->PointerTimeLabel->Caption;
    // The pointer is now 200 pixels further, 4.8 hours on this axis, so an updated caption could
    // not look the same by chance.
    area.DoMouseMove(ui::TShiftState{ui::ssLeft}, 700, 40);
    EXPECT_EQ(graph->PointerTimeLabel->Caption, shown);

    // 100 pixels to the right scroll 2.4 hours, the linked graph along.
    area.DoMouseDown(ui::mbRight, ui::TShiftState{ui::ssRight}, 200, 50);
    area.DoMouseMove(ui::TShiftState{ui::ssRight}, 300, 50);
    // While the button is down the shift is kept as an offset beside the window. Releasing the
    // button turns it into a new window, and dragging right leads to earlier times.
    EXPECT_NEAR(graph->TimeAxis->ScrollOffset / Hour, 2.4, 1e-9);
    EXPECT_EQ(other->TimeAxis->PixelOffset, 100);
    EXPECT_NEAR(other->TimeAxis->ScrollOffset / Hour, 2.4, 1e-9);
    EXPECT_TRUE(SentRequests(1).empty()) << "nothing is asked while dragging";
    area.DoMouseUp(ui::mbRight, ui::TShiftState(), 300, 50);
    EXPECT_NEAR((WindowEnd() - (now - 2.4 * Hour)) / Second, 0, 1e-3);
    EXPECT_NEAR((other->TimeAxis->WindowStart - (now - 1 - 2.4 * Hour)) / Second, 0, 1e-3);
    EXPECT_FALSE(graph->ContextMenu->isVisible());
    // The drag is asked for once, on release: two series here and one on the linked graph. The
    // series switched off stays out of the count.
    EXPECT_EQ(SentRequests(3).size(), 3u) << "both series of this graph and the linked one";

    // A right click without a move opens the menu where the button went down.
    area.DoMouseDown(ui::mbRight, ui::TShiftState{ui::ssRight}, 240, 70);
    area.DoMouseUp(ui::mbRight, ui::TShiftState(), 240, 70);
    EXPECT_TRUE(graph->ContextMenu->isVisible());
    EXPECT_EQ(graph->ContextMenu->pos(), graph->ClientOriginOnScreen(&area) + QPoint(240, 70));
    graph->ContextMenu->hide();
    EXPECT_DOUBLE_EQ(WindowEnd(), other->TimeAxis->WindowEnd);
    // Unlinks first, so this graph no longer refers to the one deleted next.
    graph->LinkTimeAxis(nullptr);
    delete other;
}

TEST_F(GraphNavigation, TheDateRangeIsWholeLocalDaysAlsoOverTheClockChanges)
{
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    struct Case {
        double day, utcStart;
        int hours;
    };
    // Midnight on 15 June is 22:00 universal time the day before, as summer time is two hours
    // ahead. On 27 March the day still begins at one hour ahead, 23:00, and loses an hour to make
    // 23; on 30 October it begins at two hours ahead and gains one to make 25.
    const Case cases[] = {
        {rtl::EncodeDate(2022, 6, 15), rtl::EncodeDate(2022, 6, 14) + 22 * Hour, 24},
        {rtl::EncodeDate(2022, 3, 27), rtl::EncodeDate(2022, 3, 26) + 23 * Hour, 23},
        {rtl::EncodeDate(2022, 10, 30), rtl::EncodeDate(2022, 10, 29) + 22 * Hour, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rtl::DateToStr(c.day).toStdString());
        graph->OpenDateRangeWindow();
        EXPECT_TRUE(graph->Overlay->Visible);
        EXPECT_FALSE(graph->Content->Visible);
        EXPECT_EQ(graph->RangeWindow->Caption, QStringLiteral("Setup date range"));
        EXPECT_EQ(graph->StartCaption->Caption, QStringLiteral("Start date"));
        EXPECT_DOUBLE_EQ(graph->StartCalendar->Date, WindowStart());
        graph->StartCalendar->SetDate(c.day);
        // The end day counts in full: the same date in both calendars gives a window of one whole
        // day, not an empty one.
        graph->EndCalendar->SetDate(c.day);
        // Flushed just before OK, so the two requests counted below come from accepting the range
        // and not from opening the window.
        SettleRequests();
        graph->OkButton->OnClick(graph->OkButton);
        EXPECT_NEAR((WindowStart() - c.utcStart) / Second, 0, 1e-3);
        EXPECT_NEAR((WindowEnd() - WindowStart()) / Hour, c.hours, 1e-6);
        EXPECT_FALSE(graph->Overlay->Visible);
        EXPECT_TRUE(graph->Content->Visible);
        EXPECT_EQ(SentRequests(2).size(), 2u);
    }

    // The start calendar pushes the end along, and the end pulls the start back.
    graph->OpenDateRangeWindow();
    graph->EndCalendar->SetDate(rtl::EncodeDate(2025, 1, 1));
    // Start may never lie after end, and the calendar touched last wins: 5 January as start moves
    // the end from the 1st to the 5th, then 2 January as end moves the start back to the 2nd.
    graph->StartCalendar->SetDate(rtl::EncodeDate(2025, 1, 5));
    EXPECT_EQ(graph->EndCalendar->Date, rtl::EncodeDate(2025, 1, 5));
    graph->EndCalendar->SetDate(rtl::EncodeDate(2025, 1, 2));
    EXPECT_EQ(graph->StartCalendar->Date, rtl::EncodeDate(2025, 1, 2));
    // Cancel leaves the window as it was.
    const double start = WindowStart(), end = WindowEnd();
    SettleRequests();
    graph->CancelButton->OnClick(graph->CancelButton);
    EXPECT_EQ(WindowStart(), start);
    EXPECT_EQ(WindowEnd(), end);
    EXPECT_FALSE(graph->Overlay->Visible);
    EXPECT_TRUE(graph->Content->Visible);
    EXPECT_TRUE(SentRequests(1).empty());
}

TEST_F(GraphNavigation, ATypedValueRangeIsStoredAndFixesTheAxisUntilAutomatic)
{
    TScadaAxis& axis = *temperature->Axis;
    // Plays the whole dialogue: picks the legend cell the range belongs to, here the temperature
    // axis, opens the window, types both limits and confirms. The cell must be set before the
    // window opens.
    const auto typeRange = [&](const char* low, const char* high) {
        graph->Legend->PopupCell = {0, 1};
        graph->SelectRangeClick();
        graph->StartValue->SetCaption(QString::fromLatin1(low));
        graph->EndValue->SetCaption(QString::fromLatin1(high));
        graph->RangeOkClick();
    };
    // Skips the first 15 bytes of each payload and keeps the text after them. It returns
    // everything since the last ClearReceived, so clear first where an empty result is expected.
    const auto properties = [&](std::uint8_t code) {
        std::vector<QByteArray> sent;
        for (const fake::Frame& f : server.ReceivedWith('t', code))
            sent.push_back(f.payload.mid(15));
        return sent;
    };
    // The window shows the axis' data range for typing.
    graph->Legend->PopupCell = {0, 1};
    graph->SelectRangeClick();
    EXPECT_TRUE(graph->Overlay->Visible);
    EXPECT_FALSE(graph->StartCalendar->Visible);
    EXPECT_TRUE(graph->EndValue->Visible);
    EXPECT_EQ(graph->RangeWindow->Caption, QStringLiteral("Select range Y axis"));
    EXPECT_EQ(graph->StartCaption->Caption, QStringLiteral("Begin:"));
    EXPECT_EQ(graph->StartValue->Caption, rtl::FloatToStr(axis.DataMin));
    EXPECT_EQ(graph->EndValue->Caption, rtl::FloatToStr(axis.DataMax));
    graph->CloseRangeWindow();

    // High below low changes nothing, and so does the range as it is shown.
    server.ClearReceived();
    typeRange("10", "5");
    // Opened again and confirmed untouched. The captions then equal the axis' own limits, which
    // must not count as a typed range and fix the axis.
    graph->SelectRangeClick();
    graph->RangeOkClick();
    EXPECT_FALSE(graph->Overlay->Visible);
    EXPECT_FALSE(axis.ManualRange);
    EXPECT_TRUE(properties(41).empty());

    typeRange("5", "40");
    EXPECT_TRUE(axis.ManualRange);
    EXPECT_EQ(axis.DataMin, 5);
    EXPECT_EQ(axis.DataMax, 40);
    // Two messages, lower limit first, each a name and value closed by a zero byte. The byte is
    // added separately because the literal's own terminator is not part of the array.
    EXPECT_EQ(properties(41), (std::vector<QByteArray>{QByteArray("Range0.Fr=5") + QByteArray(1, 0),
                                                        QByteArray("Range0.To=40") + QByteArray(1, 0)}));
    // The automatic scaling leaves the axis alone now; the legend menu offers to undo it.
    graph->UpdateValueAxes();
    EXPECT_EQ(axis.DataMin, 5);
    QAction* automatic = graph->LegendMenu->actions().at(1);
    // Called before the visibility check, as it prepares the menu for the axis in its present
    // state; the entry is expected just while a manual range is set.
    graph->LegendMenuPopup();
    ASSERT_TRUE(automatic->isVisible());
    automatic->trigger();
    EXPECT_FALSE(axis.ManualRange);
    // Going back to automatic sends the two names without values, so the stored limits are dropped
    // and not overwritten.
    EXPECT_EQ(properties(44), (std::vector<QByteArray>{QByteArray("Range0.Fr") + QByteArray(1, 0),
                                                        QByteArray("Range0.To") + QByteArray(1, 0)}));

    // Below level 10 the range fixes the axis but nothing is stored.
    server.ClearReceived();
    // Both levels go down to 9, the highest that is still under the limit.
    session->Session->Level = session->Session->MaxLevel = 9;
    // The axis was automatic again just before, so the flag checked next can only come from this
    // range.
    typeRange("1", "2");
    EXPECT_TRUE(axis.ManualRange);
    EXPECT_TRUE(properties(41).empty());
}

} // namespace
