// The alarm screen's printout: the page shown, as the print engine asks for it. The current alarms
// and notifications are printed by the alarm list; history and events here, one 8 mm band per
// record under a header band of the grids' captions.
#include "apps/alarms/FormAlarms.h"

#include "app/core/PrintEngine.h"
#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/AlarmPrintPage.h"
#include "apps/alarms/AlarmRecordFields.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/AlarmsListEx.h"
#include "controls/VuskColumn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"

namespace {

// In these Delphi-style patterns the mm after hh stands for minutes, while the mm between day and
// year stands for the month.
const QString StampPattern = QStringLiteral("dd-mm-yyyy hh:mm");

// Yields an empty string for a column the grid lacks, so a printed header cell stays blank instead
// of the page failing.
QString Caption(TVuskDrawGrid* grid, int id)
{
    TVuskColumn* column = grid->FindColumnById(id);
    return column ? column->Caption() : QString();
}

// A missing column counts as hidden, which lets the page builders drop its cell and move the
// following cells left.
bool ColumnShown(TVuskDrawGrid* grid, int id)
{
    TVuskColumn* column = grid->FindColumnById(id);
    return column && column->Visible();
}

} // namespace

// Returns the horizontal offset of a level's picture inside the AlarmGlyphs strip. Levels 0 and 1
// share the one at 120, level 5 has its own at 100, and other levels, negative ones included, fall
// back to 80.
int TfrmAlarms::PrintLevelGlyphX(int level)
{
    switch (level) {
    case 0:
    case 1: return 120;
    case 5: return 100;
    default: return 80;
    }
}

// The hooks capture this form by plain pointer, so the returned source must not be called once the
// form is gone. They read Page at the moment of the call, not when the source is made, so
// switching the page between calls changes what is counted and drawn.
TPrintSource TfrmAlarms::PrintHooks()
{
    TPrintSource source;
    source.OnDrawPage = [this](int page, QPainter& canvas) { PrintShownPage(page, canvas); };
    source.OnGetPageCount = [this](int, int, QPainter&) { return PrintPageCount(); };
    source.OnJobBegin = [this] { PrepareHistoryPrint(); };
    return source;
}

// Must choose the same row list per page as PrintShownPage does, because the count given here
// decides which page numbers are asked for. An unknown page gives 0.
int TfrmAlarms::PrintPageCount() const
{
    switch (Page) {
    case PageAlarms:
    case PageNotifications: return TAlarmPrintPage::PageCount(AlarmList->Rows().Count());
    case PageHistory: return TAlarmPrintPage::PageCount(HistoryRows->Count());
    case PageEvents: return TAlarmPrintPage::PageCount(EventRows->Count());
    default: return 0;
    }
}

// Runs at the start of a job. The alarm list does its own preparation; history and events set up
// the shared print engine here, and without an engine or on another page nothing is touched.
void TfrmAlarms::PrepareHistoryPrint()
{
    if (Page == PageAlarms || Page == PageNotifications) {
        AlarmList->PreparePrint();
        return;
    }
    IPrintEngine* engine = VuskPrinter();
    if (!engine || (Page != PageHistory && Page != PageEvents))
        return;
    engine->CoverPage = false;
    // The subtitle is fixed once per job, so the pages of one printout carry the same moment.
    engine->SubTitle = rtl::FormatDateTime(QStringLiteral("ddddd t"), rtl::Now());
}

void TfrmAlarms::PrintShownPage(int page, QPainter& painter)
{
    switch (Page) {
    case PageAlarms:
    case PageNotifications: AlarmList->PrintPage(page, painter); break;
    case PageHistory: PrintHistoryPage(page, painter); break;
    case PageEvents: PrintEventsPage(page, painter); break;
    default: break;
    }
}

// Draws one page of history records. The header cells and the row cells repeat the same left and
// right offsets, so moving a column means changing both places. L and R are the content edges: the
// left columns count from L, the last one from R, and the message cell takes what remains between
// them.
void TfrmAlarms::PrintHistoryPage(int page, QPainter& painter)
{
    ui::TCanvas canvas(painter);
    TAlarmPrintPage sheet(canvas);
    const rtl::TRect& c = sheet.Content();
    const int L = c.Left;
    const int R = c.Right;
    TVuskDrawGrid* grid = grdHistory;
    const bool terminal = ColumnShown(grid, 6);
    // X is where the message cell starts. With the terminal column shown, that column takes L +
    // 300 to L + 550 and the message follows after a gap of 20 at L + 570; when it is hidden the
    // message moves up to L + 300.
    const int X = terminal ? L + 570 : L + 300;
    const int headerBottom = c.Top + TAlarmPrintPage::HeaderHeight;
    sheet.BeginHeader();
    sheet.Line(Caption(grid, 0), L, L + 100, c.Top, headerBottom, PrintRight);
    sheet.Line(Caption(grid, 2), L + 180, L + 280, c.Top, headerBottom, PrintRight);
    if (terminal)
        sheet.Line(Caption(grid, 6), L + 300, L + 550, c.Top, headerBottom, PrintLeft);
    // Two captions share this one cell because each record below stacks two lines in it.
    sheet.Line(Caption(grid, 4) + QStringLiteral(" / ") + Caption(grid, 3), X, R - 270, c.Top, headerBottom, PrintLeft);
    sheet.Line(Caption(grid, 5), R - 250, R, c.Top, headerBottom, PrintLeft);

    sheet.BeginRows();
    // Takes the cell text from the same handler that serves the screen grid, so paper and screen
    // agree. The value starts empty and stays so when the handler sets nothing.
    const auto text = [&](int id, THistoryRow* row) {
        QString value;
        grdHistoryGetBoundText(grid, grid->FindColumnById(id), row, value);
        return value;
    };
    sheet.PrintBands(page, HistoryRows->Count(), [&](int i, int top, int bottom) {
        THistoryRow* row = HistoryRows->GetRow(i);
        const TAlarmRecordFields fields{*row->Record};
        sheet.Line(text(0, row), L, L + 100, top, bottom, PrintRight);
        // The level is narrowed to a signed 16-bit number before the choice, so only its low 16
        // bits decide the picture.
        sheet.Glyph(AlarmGlyphs, PrintLevelGlyphX(static_cast<std::int16_t>(fields.Level())), false, L + 120, top + 10);
        sheet.Line(text(2, row), L + 180, L + 280, top, bottom, PrintRight);
        if (terminal)
            sheet.Line(text(6, row), L + 300, L + 550, top, bottom, PrintLeft);
        // The period fills the upper part of the band, from top + 5 to top + 40, and the message
        // the lower part from top + 40 to bottom - 5. Both are cut with an ellipsis where they
        // would run into the reset time.
        sheet.Line(SinceText + rtl::FormatDateTime(StampPattern, fields.StartTime()) + QStringLiteral("  ") + TillText +
                       rtl::FormatDateTime(StampPattern, fields.EndTime()),
                   X, R - 270, top + 5, top + 40, PrintLeft | ui::DT_END_ELLIPSIS);
        sheet.Line(text(3, row), X, R - 270, top + 40, bottom - 5, PrintLeft | ui::DT_END_ELLIPSIS);
        // The cast drops the time of day, so a value whose whole part is 0 counts as not reset and
        // its cell stays empty instead of showing the date that zero stands for.
        if (static_cast<std::int64_t>(fields.ResetTime()) != 0)
            sheet.Line(rtl::FormatDateTime(StampPattern, fields.ResetTime()), R - 250, R, top, bottom, PrintRight);
    });
}

// Draws one page of events in the manner of PrintHistoryPage, but with one line per record and no
// picture, so the columns after the first start 60 further left.
void TfrmAlarms::PrintEventsPage(int page, QPainter& painter)
{
    ui::TCanvas canvas(painter);
    TAlarmPrintPage sheet(canvas);
    const rtl::TRect& c = sheet.Content();
    const int L = c.Left;
    const int R = c.Right;
    TVuskDrawGrid* grid = grdEvents;
    const bool terminal = ColumnShown(grid, 6);
    // With the terminal column in L + 240 to L + 490 the next cell starts at L + 510; without it
    // that cell takes over L + 240. The cells to the right are placed from X and move along.
    const int X = terminal ? L + 510 : L + 240;
    const int headerBottom = c.Top + TAlarmPrintPage::HeaderHeight;
    sheet.BeginHeader();
    sheet.Line(Caption(grid, 0), L, L + 100, c.Top, headerBottom, PrintRight);
    // This caption is read from the history grid, while the row text under it comes from column 2
    // of the events grid.
    sheet.Line(Caption(grdHistory, 2), L + 120, L + 220, c.Top, headerBottom, PrintRight);
    if (terminal)
        sheet.Line(Caption(grid, 6), L + 240, L + 490, c.Top, headerBottom, PrintLeft);
    sheet.Line(Caption(grid, 7), X, X + 250, c.Top, headerBottom, PrintLeft);
    sheet.Line(Caption(grid, 3) + QStringLiteral(" / ") + Caption(grdHistory, 3), X + 270, R, c.Top, headerBottom, PrintLeft);

    sheet.BeginRows();
    const auto text = [&](int id, THistoryRow* row) {
        QString value;
        // The history grid's text handler also serves the event rows, as both lists hold
        // THistoryRow; the grid passed in tells it which one is asking.
        grdHistoryGetBoundText(grid, grid->FindColumnById(id), row, value);
        return value;
    };
    sheet.PrintBands(page, EventRows->Count(), [&](int i, int top, int bottom) {
        THistoryRow* row = EventRows->GetRow(i);
        sheet.Line(text(0, row), L, L + 100, top, bottom, PrintRight);
        sheet.Line(text(2, row), L + 120, L + 220, top, bottom, PrintRight);
        if (terminal)
            sheet.Line(text(6, row), L + 240, L + 490, top, bottom, PrintLeft);
        sheet.Line(text(7, row), X, X + 250, top, bottom, PrintRight);
        sheet.Line(text(3, row), X + 270, R, top, bottom, PrintLeft | ui::DT_END_ELLIPSIS);
    });
}
