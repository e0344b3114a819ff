#include "controls/VuskCalendar.h"

#include "gfx/DrawFunctions.h"
#include "gfx/PngImages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/QtRect.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr rtl::TColor CalendarLineColor = 0xCFE3D1;
constexpr rtl::TColor ArrowColor = 0x1FC092;
constexpr rtl::TColor HotArrowColor = 0x637277;
constexpr rtl::TColor SelectedColor = 0x637277;
constexpr rtl::TColor HighlightColors[] = {rtl::clWhite, 0xDAEDDC, 0xCFE3D1, 0xC5D9C7, 0xBBCDBC};
constexpr int WeekColumn = 21;
constexpr int DesignedHeight = 171;
constexpr int CalendarRowHeight = 16;
constexpr double SlideScale = 0.001;
constexpr double SlideRate = 1.3;
constexpr double FrameInterval = 20.0;

// The picture in each cell of the month view, shared by all calendars.
const QImage* MonthImage()
{
    static const QImage image = [] {
        QImage loaded;
        try {
            LoadGraphicFromResource(loaded, QStringLiteral("CAL_MONTH"));
        } catch (const std::exception&) {
            loaded = QImage(); // the cells show their names alone
        }
        return loaded;
    }();
    return &image;
}

bool Meets(const rtl::TRect& a, const rtl::TRect& b)
{
    return !rtl::IsRectEmpty(rtl::IntersectRect(a, b));
}

rtl::TRect Shrunk(const rtl::TRect& r, int dx, int dy)
{
    return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
}

} // namespace

TVuskCalendar::TVuskCalendar(QWidget* parent) : QWidget(parent)
{
    MonthImage();
    setMouseTracking(true);
    resize(185, DesignedHeight);
    CalcLayout();
    SetLocaleID(1043);
    // Made before it has a parent, the platform's calendar showed the month at once; so does this
    // one, parent or not.
    const rtl::TDateTime now = rtl::Now();
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(now, year, month, day);
    currentPage->Month = static_cast<std::uint16_t>(month);
    currentPage->Year = static_cast<std::uint16_t>(year);
    PreparePage(*currentPage);
    SetSelectedDate(now);
}

TVuskCalendar::~TVuskCalendar()
{
    ui::StopWindowTimers(this);
}

void TVuskCalendar::PreparePage(TVuskCalendarPage& page) const
{
    bkv::controls::BuildMonth(page, localeID);
}

void TVuskCalendar::SetLocaleID(rtl::LCID value)
{
    if (value == localeID)
        return;
    localeID = value;
    int widest = 17;
    const QFontMetrics metrics(font(), this);
    for (int i = 0; i < 7; ++i) {
        QString name;
        if (!rtl::ReadCalendarInfo(value, rtl::CAL_SABBREVDAYNAME1 + i, name))
            continue;
        dayNames[static_cast<std::size_t>(i)] = name;
        if (parentWidget())
            widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    colWidth = widest + 4;
    resize(sizeHint().width(), height());
    updateGeometry();
    CalcLayout(); // a hidden control gets its resize event only when shown
    for (int j = 0; j < 12; ++j)
        rtl::ReadCalendarInfo(value, rtl::CAL_SABBREVMONTHNAME1 + j, monthNames[static_cast<std::size_t>(j)]);
    if (currentPage->Month != 0) {
        QString name;
        if (rtl::ReadCalendarInfo(value, rtl::CAL_SMONTHNAME1 + currentPage->Month - 1, name))
            currentPage->Title = name + QLatin1Char(' ') + QString::number(currentPage->Year);
    }
    if (parentWidget())
        update();
}

QSize TVuskCalendar::sizeHint() const
{
    return {7 * colWidth + 38, DesignedHeight};
}

void TVuskCalendar::SetShowTodayButton(bool value)
{
    if (value == showTodayButton)
        return;
    showTodayButton = value;
    CalcLayout();
    update();
}

void TVuskCalendar::SetShowWeekNumbers(bool value)
{
    if (value == showWeekNumbers)
        return;
    showWeekNumbers = value;
    CalcLayout();
    update();
}

void TVuskCalendar::SetTodayCaption(const QString& value)
{
    if (value == todayCaption)
        return;
    todayCaption = value;
    InvalidateArea(todayRect);
}

void TVuskCalendar::CalcLayout()
{
    const int W = width();
    captionRect = {21, 4, W - 21, 21};
    prevRect = {4, 4, 21, 21};
    nextRect = {W - 21, 4, W - 4, 21};
    bodyRect = {0, 26, W, 138};
    const int dayWidth = 7 * colWidth + (showWeekNumbers ? WeekColumn : 0);
    const int dayLeft = (W - dayWidth) / 2;
    dayAreaRect = {dayLeft, 26, dayLeft + dayWidth, 138};
    todayRect = showTodayButton ? rtl::TRect{W - 100, 142, W - 4, 164} : rtl::TRect{};
    monthAreaRect = Shrunk(bodyRect, 4, 0);
    monthCellWidth = monthAreaRect.Width() / 4;
    monthCellHeight = monthAreaRect.Height() / 3;
}

void TVuskCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0)
        return;
    SizeBuffer();
    CalcLayout();
}

void TVuskCalendar::SizeBuffer()
{
    if (buffer.size() == size())
        return;
    buffer = QImage(size(), QImage::Format_RGB32);
    buffer.fill(Qt::white);
}

rtl::TRect TVuskCalendar::PageRect() const
{
    return viewMode == vmMonths ? monthAreaRect : dayAreaRect;
}

int TVuskCalendar::HitTest(const QPoint& p) const
{
    if (rtl::PtInRect(bodyRect, p.x(), p.y()))
        return haBody;
    if (rtl::PtInRect(nextRect, p.x(), p.y()))
        return haNext;
    if (rtl::PtInRect(prevRect, p.x(), p.y()))
        return haPrevious;
    if (rtl::PtInRect(captionRect, p.x(), p.y()))
        return haCaption;
    if (showTodayButton && rtl::PtInRect(todayRect, p.x(), p.y()))
        return haToday;
    return haNone;
}

int TVuskCalendar::CellAtPos(int x, int y) const
{
    if (viewMode == vmMonths) {
        x -= monthAreaRect.Left;
        y -= monthAreaRect.Top;
        if (x < 0 || y < 0 || monthCellWidth <= 0 || monthCellHeight <= 0)
            return -1;
        const int column = x / monthCellWidth;
        const int row = y / monthCellHeight;
        return column < 4 && row < 3 ? column + 4 * row : -1;
    }
    y -= bodyRect.Top + CalendarRowHeight;
    x -= dayAreaRect.Left + (showWeekNumbers ? WeekColumn : 0);
    if (x < 0 || y < 0)
        return -1;
    const int column = x / colWidth;
    const int row = y / CalendarRowHeight;
    return column < 7 && row < currentPage->RowCount ? column + 7 * row : -1;
}

rtl::TRect TVuskCalendar::CellRect(int index) const
{
    if (viewMode == vmMonths) {
        const int left = monthAreaRect.Left + (index % 4) * monthCellWidth;
        const int top = monthAreaRect.Top + (index / 4) * monthCellHeight;
        return {left, top, left + monthCellWidth, top + monthCellHeight};
    }
    const int left = dayAreaRect.Left + (showWeekNumbers ? WeekColumn : 0) + (index % 7) * colWidth;
    const int top = dayAreaRect.Top + CalendarRowHeight * (index / 7 + 1);
    return {left, top, left + colWidth, top + CalendarRowHeight};
}

void TVuskCalendar::InvalidateArea(const rtl::TRect& rect)
{
    if (!rtl::IsRectEmpty(rect))
        update(ToQRect(rect));
}

void TVuskCalendar::InvalidateCell(int index)
{
    if (index >= 0 && index < 42)
        InvalidateArea(CellRect(index));
}

void TVuskCalendar::InvalidateButton(int area)
{
    if (area == haPrevious)
        InvalidateArea(prevRect);
    else if (area == haNext)
        InvalidateArea(nextRect);
    else if (area == haToday)
        InvalidateArea(todayRect);
}

void TVuskCalendar::SetHotArea(int area)
{
    if (area == hotArea)
        return;
    const int old = hotArea;
    hotArea = area;
    InvalidateButton(old);
    InvalidateButton(area);
}

void TVuskCalendar::SetViewMode(TViewMode mode)
{
    if (mode == viewMode)
        return;
    viewMode = mode;
    if (mode == vmMonths)
        currentPage->BrowseYear = currentPage->Year;
    ZoomView();
    InvalidateArea(captionRect);
}

void TVuskCalendar::SetSelectedDate(rtl::TDateTime value)
{
    int year = 0, month = 0, day = 0;
    if (value != selectedDate) {
        // A date from outside (a terminal's clock, a stored value) may lie beyond the calendar.
        try {
            rtl::DecodeDate(value, year, month, day);
        } catch (const rtl::EConvertError&) {
            return;
        }
    }
    SetViewMode(vmDays);
    rtl::TDateTime old = selectedDate;
    if (value != selectedDate) {
        InvalidateCell(selectedDay + currentPage->FirstDayIndex - 1);
        old = selectedDate;
        selectedDate = value;
        selectedDay = static_cast<std::uint16_t>(day);
        selectedMonth = static_cast<std::uint16_t>(month);
        selectedYear = static_cast<std::uint16_t>(year);
    }
    if (currentPage->Month == selectedMonth && currentPage->Year == selectedYear) {
        InvalidateCell(selectedDay + currentPage->FirstDayIndex - 1);
        return;
    }
    const bool pageSet = currentPage->Month != 0 && currentPage->Year != 0;
    const rtl::TDateTime reference = pageSet ? currentPage->FirstDate : old;
    incomingPage->Month = selectedMonth;
    incomingPage->Year = selectedYear;
    PreparePage(*incomingPage);
    StartSlide(reference > value ? 2 : 1);
}

void TVuskCalendar::ShowPreviousPage()
{
    if (animating)
        return;
    if (viewMode == vmDays) {
        incomingPage->Month = currentPage->Month == 1 ? 12 : currentPage->Month - 1;
        incomingPage->Year = currentPage->Month == 1 ? currentPage->Year - 1 : currentPage->Year;
        PreparePage(*incomingPage);
    } else {
        *incomingPage = *currentPage;
        incomingPage->BrowseYear = currentPage->BrowseYear - 1;
    }
    StartSlide(2);
}

void TVuskCalendar::ShowNextPage()
{
    if (animating)
        return;
    if (viewMode == vmDays) {
        incomingPage->Month = currentPage->Month == 12 ? 1 : currentPage->Month + 1;
        incomingPage->Year = currentPage->Month == 12 ? currentPage->Year + 1 : currentPage->Year;
        PreparePage(*incomingPage);
    } else {
        *incomingPage = *currentPage;
        incomingPage->BrowseYear = currentPage->BrowseYear + 1;
    }
    StartSlide(1);
}

void TVuskCalendar::SwapPages()
{
    std::swap(currentPage, incomingPage);
}

void TVuskCalendar::StartSlide(int direction)
{
    hoverLevel.fill(0);
    if (!parentWidget()) {
        SwapPages();
        update();
        return;
    }
    slideDirection = direction;
    slideOffset = 0;
    slideFrame = 0;
    animating = ui::StartWindowTimer(this, SlideTimer, static_cast<int>(FrameInterval), [this] { SlideTick(); });
    if (!animating) { // no timers: the new page shows at once
        SwapPages();
        update();
    }
}

void TVuskCalendar::SlideTick()
{
    const int W = width();
    slideOffset = static_cast<int>(W / ((1 / SlideScale) * std::exp(-SlideRate * slideFrame) + 1) + 0.5);
    ++slideFrame;
    if (slideOffset >= W) {
        slideFrame = 0;
        ui::StopWindowTimer(this, SlideTimer);
        slideOffset = 0;
        animating = false;
        SwapPages();
        update();
    }
    InvalidateArea(bodyRect);
}

void TVuskCalendar::ZoomView()
{
    if (!parentWidget() || width() <= 0 || height() <= 0)
        return;
    SizeBuffer();
    zoomRunning = true;
    zoomImage = QImage(size(), QImage::Format_RGB32);
    zoomImage.fill(Qt::white);
    {
        QPainter painter(&zoomImage);
        ui::TCanvas canvas(painter);
        canvas.Font = ui::TFont::FromQFont(font());
        canvas.Font.Color = ui::FromQColor(palette().color(QPalette::WindowText));
        PaintPage(canvas, PageRect(), *currentPage);
    }
    zoomFrame = 0;
    ZoomTick(); // the first frame at once, the others on the timer
    if (zoomRunning && !ui::StartWindowTimer(this, ZoomTimer, static_cast<int>(FrameInterval), [this] { ZoomTick(); })) {
        zoomRunning = false;
        zoomImage = QImage();
        update();
    }
}

void TVuskCalendar::ZoomTick()
{
    const double g = 1 - 1 / (1000 * std::exp(-zoomFrame) + 1);
    ++zoomFrame;
    const rtl::TRect r{bodyRect.Left + static_cast<int>(g * (bodyRect.Width() / 2)),
                       bodyRect.Top + static_cast<int>(g * (bodyRect.Height() / 2)),
                       bodyRect.Right - static_cast<int>(g * (bodyRect.Width() / 2)),
                       bodyRect.Bottom - static_cast<int>(g * (bodyRect.Height() / 2))};
    {
        QPainter painter(&buffer);
        painter.drawImage(ToQRect(r), zoomImage, ToQRect(r));
        ui::TCanvas canvas(painter);
        canvas.Brush.Style = ui::bsClear;
        canvas.Pen.Color = CalendarLineColor;
        canvas.Rectangle(r);
    }
    update(ToQRect(r));
    if (g > 0.01)
        return;
    ui::StopWindowTimer(this, ZoomTimer);
    zoomRunning = false;
    zoomImage = QImage();
    update();
}

void TVuskCalendar::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    SizeBuffer();
    const QRect clip = event->rect();
    if (!zoomRunning) {
        QPainter painter(&buffer);
        ui::TCanvas canvas(painter);
        PaintToBuffer(canvas, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    }
    QPainter(this).drawImage(clip, buffer, clip);
}

void TVuskCalendar::PaintToBuffer(ui::TCanvas& canvas, const rtl::TRect& clip)
{
    canvas.Font = ui::TFont::FromQFont(font());
    canvas.Font.Color = ui::FromQColor(palette().color(QPalette::WindowText));
    const rtl::TColor fontColor = canvas.Font.Color;
    canvas.Brush.Color = rtl::clWhite;
    canvas.FillRect(clip);

    for (int area : {haPrevious, haNext}) {
        const rtl::TRect& button = area == haPrevious ? prevRect : nextRect;
        if (!Meets(button, clip))
            continue;
        canvas.Brush.Color = CalendarLineColor;
        canvas.FillRect(button);
        const rtl::TColor color = hotArea == area ? HotArrowColor : ArrowColor;
        canvas.Brush.Color = color;
        canvas.Pen.Color = color;
        const int x = button.Left;
        const int y = button.Top;
        if (area == haPrevious)
            canvas.Polygon({{x + 4, y + 7}, {x + 8, y + 3}, {x + 8, y + 11}});
        else
            canvas.Polygon({{x + 8, y + 7}, {x + 4, y + 3}, {x + 4, y + 11}});
    }

    if (Meets(captionRect, clip)) {
        canvas.Brush.Color = CalendarLineColor;
        canvas.FillRect(captionRect);
        rtl::TRect r = captionRect;
        canvas.Font.Color = fontColor;
        canvas.DrawText(viewMode == vmMonths ? QString::number(currentPage->BrowseYear) : currentPage->Title, r,
                        ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    }

    if (Meets(bodyRect, clip)) {
        canvas.Painter().save();
        canvas.Painter().setClipRect(ToQRect(bodyRect), Qt::IntersectClip);
        const rtl::TRect page = PageRect();
        if (animating) {
            const int W = width();
            const int shift = slideDirection == 1 ? -slideOffset : slideOffset;
            const int incoming = slideDirection == 1 ? W : -W;
            PaintPage(canvas, rtl::OffsetRect(page, shift, 0), *currentPage);
            PaintPage(canvas, rtl::OffsetRect(page, shift + incoming, 0), *incomingPage);
        } else {
            PaintPage(canvas, page, *currentPage);
        }
        canvas.Painter().restore();
    }

    if (showTodayButton && Meets(todayRect, clip)) {
        const int flags = hotArea != haToday ? 0 : leftButtonDown ? 2 : 1;
        rtl::TRect r = todayRect;
        DrawGridButton(canvas, r, flags);
        canvas.Font.Color = rtl::clBlack;
        canvas.DrawText(todayCaption, r, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    }
}

void TVuskCalendar::PaintPage(ui::TCanvas& canvas, rtl::TRect R, const TVuskCalendarPage& page)
{
    if (viewMode == vmMonths) {
        PaintMonthPage(canvas, R, page);
        return;
    }
    const rtl::TColor fontColor = canvas.Font.Color;
    constexpr unsigned centred = ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER;
    if (showWeekNumbers) {
        canvas.Font.Color = CalendarLineColor;
        canvas.Brush.Style = ui::bsClear;
        for (int r = 0; r < page.RowCount; ++r) {
            const QString number = QString::number(page.WeekNumbers[static_cast<std::size_t>(r)]);
            canvas.TextOut(R.Left + (WeekColumn - canvas.TextWidth(number)) / 2, R.Top + CalendarRowHeight * r + CalendarRowHeight,
                           number);
        }
        canvas.Brush.Style = ui::bsSolid;
        R.Left += WeekColumn;
    }
    canvas.Font.Color = fontColor;
    for (int i = 0; i < 7; ++i) {
        rtl::TRect r{R.Left + i * colWidth, R.Top, R.Left + (i + 1) * colWidth, R.Top + 15};
        canvas.DrawText(dayNames[static_cast<std::size_t>(i)], r, centred);
    }
    canvas.Pen.Color = CalendarLineColor;
    canvas.MoveTo(R.Left, R.Top + 15);
    canvas.LineTo(R.Right, R.Top + 15);

    const bool selectedPage = page.Month == selectedMonth && page.Year == selectedYear;
    int d = 1 - page.FirstDayIndex;
    for (int row = 0; row < page.RowCount; ++row) {
        for (int column = 0; column < 7; ++column, ++d) {
            const int cell = row * 7 + column;
            rtl::TRect r{R.Left + column * colWidth, R.Top + CalendarRowHeight * (row + 1), 0, 0};
            r.Right = r.Left + colWidth;
            r.Bottom = r.Top + CalendarRowHeight;
            const int level = hoverLevel[static_cast<std::size_t>(cell)];
            canvas.Brush.Color = HighlightColors[level];
            if (level != 0)
                canvas.FillRect(r);
            QString text;
            if (d < 1) {
                canvas.Font.Color = rtl::clSilver;
                text = QString::number(page.PrevMonthDays + d);
            } else if (d > page.DaysInMonth) {
                canvas.Font.Color = rtl::clSilver;
                text = QString::number(d - page.DaysInMonth);
            } else if (selectedPage && d == selectedDay) {
                canvas.Brush.Color = SelectedColor;
                canvas.FillRect(r);
                canvas.Font.Color = rtl::clWhite;
                text = QString::number(d);
            } else {
                canvas.Font.Color = fontColor;
                text = QString::number(d);
            }
            canvas.DrawText(text, r, centred);
        }
    }
    canvas.Font.Color = fontColor;
}

void TVuskCalendar::PaintMonthPage(ui::TCanvas& canvas, const rtl::TRect& R, const TVuskCalendarPage& page)
{
    const rtl::TColor fontColor = canvas.Font.Color;
    canvas.Brush.Color = rtl::clWhite;
    canvas.FillRect(R);
    for (int i = 0; i < 12; ++i) {
        const int left = R.Left + (i % 4) * monthCellWidth;
        const int top = R.Top + (i / 4) * monthCellHeight;
        rtl::TRect cell = Shrunk({left, top, left + monthCellWidth, top + monthCellHeight}, 1, 1);
        const int level = hoverLevel[static_cast<std::size_t>(i)];
        if (level != 0) {
            canvas.Brush.Color = HighlightColors[level];
            canvas.FillRect(cell);
        }
        if (i + 1 == page.Month && page.BrowseYear == selectedYear) {
            canvas.Brush.Color = SelectedColor;
            canvas.FillRect(cell);
            canvas.Font.Color = rtl::clWhite;
        } else {
            canvas.Font.Color = fontColor;
        }
        if (const QImage* image = MonthImage(); !image->isNull())
            canvas.Draw(cell.Left + (cell.Width() - 20) / 2, cell.Top + 2, *image);
        canvas.DrawText(monthNames[static_cast<std::size_t>(i)], cell,
                        ui::DT_CENTER | ui::DT_BOTTOM | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    }
    canvas.Font.Color = fontColor;
}

void TVuskCalendar::mousePressEvent(QMouseEvent* event)
{
    if (zoomRunning)
        return; // the view is still growing
    click.Press(event);
    leftButtonDown = event->button() == Qt::LeftButton;
    if (!animating) {
        downPoint = event->position().toPoint();
        downTick = sys::GetTickCount();
    }
    InvalidateButton(hotArea);
}

void TVuskCalendar::mouseMoveEvent(QMouseEvent* event)
{
    if (zoomRunning)
        return;
    const QPoint at = event->position().toPoint();
    SetHotArea(HitTest(at));
    if (hotArea == haBody && !animating) {
        hotCell = CellAtPos(at.x(), at.y());
        if (hotCell >= 0 && hoverLevel[static_cast<std::size_t>(hotCell)] == 0) {
            hoverLevel[static_cast<std::size_t>(hotCell)] = 1;
            InvalidateCell(hotCell);
            if (!hoverTimerOn)
                hoverTimerOn = ui::StartWindowTimer(this, FadeTimer, 50, [this] { FadeTick(); });
        }
    }
    if ((event->buttons() & Qt::LeftButton) && sys::GetTickCount() - downTick < 100) {
        const int dx = downPoint.x() - at.x();
        const int dy = downPoint.y() - at.y();
        if (std::abs(dx) > std::abs(dy) && (dx > 15 || dx < -15)) {
            if (dx > 15)
                ShowNextPage();
            else
                ShowPreviousPage();
            click.Cancel();
        }
    }
}

void TVuskCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (zoomRunning)
        return;
    if (click.Release(this, event))
        Click();
    if (event->button() == Qt::LeftButton)
        leftButtonDown = false;
    InvalidateButton(hotArea);
    FireMouseEvent(OnMouseUp, this, event);
}

void TVuskCalendar::FadeTick()
{
    const QPoint at = mapFromGlobal(ui::CursorPos());
    const int underCursor = rtl::PtInRect(bodyRect, at.x(), at.y()) ? CellAtPos(at.x(), at.y()) : -1;
    bool any = false;
    for (int i = 0; i < static_cast<int>(hoverLevel.size()); ++i) {
        int& level = hoverLevel[static_cast<std::size_t>(i)];
        if (level == 0)
            continue;
        any = true;
        const int next = i == underCursor ? std::min(4, level + 1) : level - 1;
        if (next != level) {
            level = next;
            InvalidateCell(i);
        }
    }
    if (!any) {
        ui::StopWindowTimer(this, FadeTimer);
        hoverTimerOn = false;
    }
}

void TVuskCalendar::Click()
{
    switch (hotArea) {
    case haPrevious:
        ShowPreviousPage();
        break;
    case haNext:
        ShowNextPage();
        break;
    case haCaption:
        SetViewMode(viewMode == vmDays ? vmMonths : vmDays);
        break;
    case haBody:
        if (hotCell < 0)
            break;
        if (viewMode == vmMonths) {
            currentPage->Month = static_cast<std::uint16_t>(hotCell + 1);
            currentPage->Year = currentPage->BrowseYear;
            PreparePage(*currentPage);
            InvalidateArea(bodyRect);
            SetViewMode(vmDays);
        } else {
            const int day = hotCell + 1 - currentPage->FirstDayIndex;
            const bool inShownMonth = day >= 1 && day <= currentPage->DaysInMonth;
            SetSelectedDate(currentPage->FirstDate - currentPage->FirstDayIndex + hotCell);
            if (inShownMonth) {
                repaint();
                if (!OnClick.IsEmpty())
                    OnClick(this);
            }
        }
        break;
    case haToday:
        SetSelectedDate(rtl::Date());
        if (!OnClick.IsEmpty())
            OnClick(this);
        break;
    default:
        break;
    }
}
