// The alarm screen's info panel: the header of a selected terminal, the paging bar of the history
// and events pages with its range text, the waiting animation, and the requests of those pages
// from the server.
#include "apps/alarms/FormAlarms.h"

#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/AlarmsListEx.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "gfx/PngImages.h"
#include "sessionui/OwnerDrawBox.h"
#include "sessionui/TerminalDrawing.h"

#include <QCursor>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int HeaderHeight = 48;
constexpr int BarOffset = 22;
constexpr int PageSize = 50;
// The animation strip holds its frames side by side, each FlameSize wide, so 28 frames need an
// image 1344 pixels wide.
constexpr int AnimationFrames = 28;
constexpr int FlameSize = 48;
// With an older server the four page-changing buttons stay disabled, and the history range counts
// the records actually loaded.
constexpr std::uint16_t PagingProtocol = 137;
constexpr std::uint32_t BoxPenColor = 0x00C7D6D8;

// The edges are x positions in the info box, and glyphX is the offset in the AlarmGlyphs strip.
// Buttons are numbered from 1, so the table index is the number minus 1. The gap between refresh
// and next, 94 to 134, holds the page size box.
struct TPagingButton {
    int left;
    int right;
    int glyphX;
};
// First, previous, refresh, next, last.
constexpr TPagingButton PagingButtons[] = {{12, 36, 300}, {40, 64, 280}, {70, 94, 220}, {134, 158, 240}, {162, 186, 260}};

// Replaces the first occurrence of the marker only, and returns the text unchanged if the marker
// is absent.
QString Substituted(QString text, const QString& marker, std::int64_t value)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.replace(at, marker.size(), QString::number(value));
    return text;
}

// Built from width and height because QRect counts its right and bottom edges as inside. A button
// from 12 to 36 covers the pixels 12 to 35.
QRect ToQRect(const rtl::TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

bool SessionReady(TVuskClient* session)
{
    return session && session->IsReady();
}

} // namespace

// CurrentServer must be set; RequestPage checks this first. The observer is registered before the
// list is opened, so that PageListChanged can hear of its first content.
TAlarmsListEx* TfrmAlarms::NewPageList(bool history)
{
    auto* list = new TAlarmsListEx(CurrentServer->Session, history);
    list->RegisterNotify(TListNotifyMethod(this, &TfrmAlarms::PageListChanged));
    return list;
}

void TfrmAlarms::RequestPage(bool history)
{
    if (!CurrentServer || !CurrentServer->Session)
        return;
    // A reference to the server's own pointer, so a list created below is kept there for later
    // requests. Each server has one list per page kind, made on first use.
    TAlarmsListEx*& list = history ? CurrentServer->HistoryList : CurrentServer->EventsList;
    if (!list)
        list = NewPageList(history);
    // A changed filter starts again at record 1, since the old position belongs to another
    // selection. With the same filter FirstNumber is kept, which is what lets the paging buttons
    // set it before they call this method.
    if (list->SelectionKind != static_cast<std::uint32_t>(FilterKind) ||
        list->SelectionID != static_cast<std::uint32_t>(FilterKey)) {
        list->PageSize = PageSize;
        list->FirstNumber = 1;
        list->SelectionKind = static_cast<std::uint32_t>(FilterKind);
        list->SelectionID = static_cast<std::uint32_t>(FilterKey);
    }
    list->Clear();
    list->Open();
}

void TfrmAlarms::RequestHistoryPage()
{
    RequestPage(true);
}

void TfrmAlarms::RequestEventsPage()
{
    RequestPage(false);
}

// Reacts only to the two lists of the current server; a late answer for another server must not
// switch the page.
void TfrmAlarms::PageListChanged(TNotificationList* list)
{
    if (!CurrentServer || (list != CurrentServer->EventsList && list != CurrentServer->HistoryList))
        return;
    // History replaces the waiting page only, while menu item 3 brings up the events page on every
    // change.
    if (Page == PageWaiting && ActiveMenuItem() == 2)
        ShowPage(PageHistory);
    if (ActiveMenuItem() == 3)
        ShowPage(PageEvents);
    TVuskDrawGrid* grid = list == CurrentServer->EventsList ? grdEvents : grdHistory;
    // The rows may still point at records the list has just dropped: they are rebuilt before the
    // columns measure their texts (their own turn as observer may come later).
    TAlarmInfoList* rows = grid == grdEvents ? EventRows.get() : HistoryRows.get();
    // Rows built from a different list are left alone, as this change does not concern them.
    if (rows->SourceList() == list)
        rows->Reload(list);
    for (int i = 0; i < grid->Columns().Count(); ++i)
        if (TVuskColumn* column = grid->Columns().GetItem(i); column->AutoSize() && column->Visible())
            grid->AutoSizeColumn(column);
}

void TfrmAlarms::UpdatePagingState(TAlarmsListEx* list)
{
    TVuskClient* session = SelectedSession();
    // Without a list, a ready session or a recent enough protocol, all four page-changing buttons
    // are off. Refresh is not part of this state and stays available.
    const bool paging = list && SessionReady(session) && session->GetServerInfo().ProtocolVersion >= PagingProtocol;
    FirstEnabled = PreviousEnabled = paging && list->FirstNumber > 1;
    NextEnabled = LastEnabled = paging && std::int64_t(list->FirstNumber) + list->PageSize < std::int64_t(list->Total);
}

// Returns null on the waiting page and on any other page without a grid list, and also while the
// list has not been created, so callers must check.
TAlarmsListEx* TfrmAlarms::ShownPageList() const
{
    if (!CurrentServer)
        return nullptr;
    if (Page == PageHistory)
        return CurrentServer->HistoryList;
    if (Page == PageEvents)
        return CurrentServer->EventsList;
    return nullptr;
}

// Chooses by grid and not by the page shown, because a grid can ask for its texts while another
// page is visible. The result is null until the list has been requested once.
TAlarmsListEx* TfrmAlarms::GridPageList(const QWidget* grid) const
{
    if (!CurrentServer)
        return nullptr;
    return grid == grdEvents ? CurrentServer->EventsList : CurrentServer->HistoryList;
}

// Painting and hit testing share this geometry. The button is 1 to 5 and is not checked. The bar
// moves down when the terminal header is shown (FilterKind 2): refresh is at top 26 without it and
// at 74 with it.
rtl::TRect TfrmAlarms::PagingButtonRect(int button) const
{
    const int top = (FilterKind == 2 ? HeaderHeight : 0) + BarOffset;
    const TPagingButton& b = PagingButtons[button - 1];
    return {b.left, top + 4, b.right, top + 28};
}

QString TfrmAlarms::RangeText() const
{
    TAlarmsListEx* list = ShownPageList();
    if (!list)
        return {};
    const bool history = Page == PageHistory;
    const std::int64_t total = list->Total;
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (total > 0) {
        first = list->FirstNumber;
        TVuskClient* session = SelectedSession();
        // Events always count as paged. With first 51, page size 50 and total 120 the last number
        // is 100, and on the next page it is capped at 120. An empty list gives 0 for all three
        // numbers.
        const bool paged = !history || (session && session->GetServerInfo().ProtocolVersion >= PagingProtocol);
        last = std::min<std::int64_t>(total, paged ? first + list->PageSize - 1 : list->Count());
    }
    QString text = history ? HistoryRangeText : EventsRangeText;
    text = Substituted(text, QStringLiteral("%s1"), first);
    text = Substituted(text, QStringLiteral("%s2"), last);
    return Substituted(text, QStringLiteral("%s3"), total);
}

void TfrmAlarms::boxInfoPaint(QPainter& painter)
{
    const QRect client = boxInfo->rect();
    painter.fillRect(client, Qt::white);
    painter.setPen(ui::ToQColor(BoxPenColor));
    int top = client.top();
    if (FilterKind == 2) {
        PaintTerminalHeader(painter, QRect(client.left(), top, client.width(), HeaderHeight));
        top += HeaderHeight;
    }
    top += BarOffset;
    if (Page == PageHistory || Page == PageEvents) {
        // The order follows the button numbers, and refresh is always on. A disabled button is
        // drawn with its glyph at opacity 64.
        const bool enabled[] = {FirstEnabled, PreviousEnabled, true, NextEnabled, LastEnabled};
        for (int b = 1; b <= 5; ++b) {
            rtl::TRect r = PagingButtonRect(b);
            // Must come before the glyph is drawn, because it changes r from the 24 pixel button
            // to the 20 pixel glyph area inside it.
            PaintButtonFace(painter, r);
            DrawPngImage(AlarmGlyphs, PagingButtons[b - 1].glyphX, 0, painter, r, enabled[b - 1] ? 255 : 64);
        }
        TAlarmsListEx* list = ShownPageList();
        const QRect sizeBox(client.left() + 98, top + 7, 32, 18);
        painter.setPen(ui::ToQColor(BoxPenColor));
        painter.setBrush(Qt::white);
        painter.drawRect(sizeBox.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(sizeBox.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine,
                         QString::number(list ? list->PageSize : PageSize));
        const QRect range(client.left() + 194, top + 4, client.right() - 194 - client.left(), 24);
        painter.drawText(range, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, RangeText());
    } else if (Page == PageWaiting && FlameAnimation) {
        const QRect target((boxInfo->width() - FlameSize) / 2, (boxInfo->height() - FlameSize) / 2, FlameSize, FlameSize);
        // The source rectangle moves one frame width at a time: frame 3 starts at x 144.
        painter.drawImage(target, *FlameAnimation, QRect(AnimationFrame * FlameSize, 0, FlameSize, FlameSize));
    }
}

void TfrmAlarms::PaintTerminalHeader(QPainter& painter, const QRect& rect)
{
    TVuskClient* session = SelectedSession();
    TExTerminalDevice* entry = session && session->Terminals ? session->Terminals->FindByID(FilterKey) : nullptr;
    // An unknown terminal leaves the header blank, but its height stays reserved because the bar
    // position depends on the filter alone.
    if (!entry)
        return;
    QRect r = rect;
    painter.save();
    PaintInfo(painter, r, *entry, true, ResourceGlyphs());
    painter.restore();
    const TTerminalAlarmDataItem* state =
        session->AlarmsClient ? session->AlarmsClient->FindTerminalAlarms(static_cast<std::uint32_t>(FilterKey)) : nullptr;
    if (state && state->Overflow) {
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CoreText(OverflowTextID));
    }
}

// Draws the face for a pressed or hovered button and turns rect into the glyph area. A button at
// 12,26 to 36,50 gives 14,28 to 34,48. Pressed with the cursor on it, the glyph moves one pixel
// right and down, and it moves back when the cursor leaves.
void TfrmAlarms::PaintButtonFace(QPainter& painter, rtl::TRect& rect)
{
    const QRect face(0, 0, 24, 24);
    if (rect == PressedRect) {
        if (ButtonFace)
            painter.drawImage(ToQRect(rect), *ButtonFace, face);
        if (rect == HoverRect)
            rect = {rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
    } else if (rect == HoverRect && ButtonFace) {
        painter.drawImage(ToQRect(rect), *ButtonFace, face);
    }
    rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
}

void TfrmAlarms::boxInfoMouseMove(const QPoint& pos)
{
    if (Page != PageHistory && Page != PageEvents)
        return;
    // Tells SetHoverRect and the timer which widget the hover rectangle's coordinates belong to.
    HoverControl = boxInfo;
    const bool enabled[] = {FirstEnabled, PreviousEnabled, true, NextEnabled, LastEnabled};
    const bool history = Page == PageHistory;
    TAlarmsListEx* list = ShownPageList();
    const std::int64_t size = list ? list->PageSize : PageSize;
    for (int b = 1; b <= 5; ++b) {
        const rtl::TRect r = PagingButtonRect(b);
        // Disabled buttons are passed over, so they get neither hover nor hint, and
        // boxInfoMouseDown, which takes its button from HoverRect, has nothing to press there.
        if (!enabled[b - 1] || !ToQRect(r).contains(pos))
            continue;
        HoverButton = b;
        SetHoverRect(r);
        switch (b) {
        case 1: SetInfoHint(CoreText(1141)); break;
        case 2: SetInfoHint(Substituted(CoreText(history ? 1142 : 1148), QStringLiteral("%s1"), size)); break;
        case 3: SetInfoHint(CoreText(1145)); break;
        case 4: SetInfoHint(Substituted(CoreText(history ? 1143 : 1124), QStringLiteral("%s1"), size)); break;
        default: SetInfoHint(CoreText(1144)); break;
        }
        return;
    }
    SetHoverRect({});
}

// Repaints just the old and the new rectangle, then starts the timer that notices when the cursor
// has gone.
void TfrmAlarms::SetHoverRect(const rtl::TRect& rect)
{
    if (rect == HoverRect)
        return;
    QWidget* control = HoverControl ? HoverControl : boxInfo;
    if (!rtl::IsRectEmpty(HoverRect))
        control->update(ToQRect(HoverRect));
    control->update(ToQRect(rect));
    HoverRect = rect;
    HoverTimer.start();
}

void TfrmAlarms::SetInfoHint(const QString& text)
{
    // Mouse moves within one button arrive here with the same text; returning early keeps the
    // visible hint from being hidden each time.
    if (boxInfo->toolTip() == text)
        return;
    QToolTip::hideText();
    boxInfo->setToolTip(text);
}

void TfrmAlarms::boxInfoMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& pos)
{
    if (button != Qt::LeftButton || !(buttons & Qt::LeftButton) || (Page != PageHistory && Page != PageEvents))
        return;
    // The press relies on an earlier mouse move having set HoverRect. An empty rectangle contains
    // no point, so a click beside the buttons does nothing.
    if (!SessionReady(SelectedSession()) || !ToQRect(HoverRect).contains(pos))
        return;
    PressedRect = HoverRect;
    boxInfo->update();
}

void TfrmAlarms::boxInfoMouseUp(const QPoint& pos)
{
    if ((Page != PageHistory && Page != PageEvents) || rtl::IsRectEmpty(PressedRect))
        return;
    TAlarmsListEx* list = ShownPageList();
    // A click counts only if the button is released inside the pressed rectangle, so dragging away
    // cancels it. The session is checked again, as it may have been lost since the press.
    if (list && SessionReady(SelectedSession()) && ToQRect(PressedRect).contains(pos)) {
        // Signed 64-bit copies let first minus size go below zero instead of wrapping: 20 minus 50
        // gives -30, which is then raised to 1.
        const std::int64_t first = list->FirstNumber;
        const std::int64_t size = list->PageSize;
        const std::int64_t total = list->Total;
        std::int64_t next = first;
        switch (HoverButton) {
        case 1: next = 1; break;
        // Never before the first record, also from a first number that is no page boundary.
        case 2: next = std::max<std::int64_t>(first - size, 1); break;
        case 4: next = first + size; break;
        case 5:
            // Finds the start of the last page. Total 120 with size 50 gives 101. Total 100 also
            // gives 101, which lies past the end, so one page is taken off and 51 remains. An
            // empty list ends at 1.
            next = size > 0 ? total - total % size + 1 : 1;
            if (total < next)
                next -= size;
            next = std::max<std::int64_t>(next, 1);
            break;
        // Refresh keeps the first number, so the same page is requested again.
        default: break;
        }
        list->FirstNumber = static_cast<std::uint32_t>(next);
        // Read before the request, since PageListChanged may switch the page.
        const bool history = Page == PageHistory;
        RequestPage(history);
        ShowPage(list->AwaitingContent ? PageWaiting : history ? PageHistory : PageEvents);
    }
    // Cleared whether or not the click counted, otherwise the button would stay drawn as pressed.
    PressedRect = {};
    boxInfo->update();
}

void TfrmAlarms::WMTimer(int id)
{
    if (id == 3) {
        if (!HoverControl)
            return;
        // The cursor is polled because a mouse that leaves the widget sends it no further move
        // events.
        const QPoint cursor = HoverControl->mapFromGlobal(QCursor::pos());
        if (ToQRect(HoverRect).contains(cursor))
            return;
        SetHoverRect({});
        // Has to follow SetHoverRect, which starts the timer again when it clears a rectangle.
        HoverTimer.stop();
    } else if (id == 2 && Page == PageWaiting) {
        AnimationFrame = AnimationFrame + 1 >= AnimationFrames ? 0 : AnimationFrame + 1;
        boxInfo->repaint();
    }
}

void TfrmAlarms::FitGridHeight(QWidget* widget)
{
    auto* grid = dynamic_cast<TVuskDrawGrid*>(widget);
    if (!grid)
        return;
    // Whole rows fill the page, also below the grid's last row: its height then follows the page
    // and not the number of alarms, and an alarm change costs no layout of its own.
    const int space = panClient->height() - grid->y();
    int y = 1;
    for (int i = 0;; ++i) {
        const int h = i < grid->RowCount() ? grid->RowHeights(i) : grid->DefaultRowHeight();
        // The loop has no row limit of its own and ends when the next row no longer fits or a
        // height is zero or negative. With 30 pixel rows and a space of 100, y runs 1, 32, 63, 94
        // and the height becomes 92: three rows and the two lines between them.
        if (h <= 0 || y + h + 1 > space)
            break;
        y += h + 1;
    }
    const int height = std::max(y - 2, 0);
    // Resizing only on a real change avoids needless layout and repaint work.
    if (grid->height() != height)
        grid->resize(grid->width(), height);
    // The box ends one pixel below the grid. This compares the y positions of both widgets
    // directly, so they must share a coordinate origin.
    const int infoHeight = grid->y() + height - boxInfo->y() + 1;
    if (boxInfo->height() != infoHeight)
        boxInfo->resize(boxInfo->width(), infoHeight);
}
