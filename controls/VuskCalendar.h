#pragma once
#include "controls/CalendarMonth.h"
#include "controls/VclClick.h"
#include "controls/VuskEvents.h"
#include "platform/rtl/Rect.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace ui {
class TCanvas;
}

// A month calendar: one month as weeks (Monday first) with ISO week numbers, the names of a
// Windows locale, arrows for the previous and next month, a caption that switches to the twelve
// months of a year, and an optional Today button. Month changes slide sideways, a view change
// grows out of the middle of the body, cells under the mouse light up and fade. Picking a day of
// the shown month or Today fires OnClick; a double click is two clicks.
class TVuskCalendar : public QWidget {
    Q_OBJECT

public:
    using TVuskCalendarPage = bkv::controls::TCalendarMonth;
    enum THotArea { haNone, haPrevious, haNext, haCaption, haBody, haToday };
    enum TViewMode { vmDays, vmMonths };
    static constexpr int SlideTimer = 1;
    static constexpr int FadeTimer = 2;
    static constexpr int ZoomTimer = 3;

    explicit TVuskCalendar(QWidget* parent = nullptr);
    ~TVuskCalendar() override;

    rtl::LCID LocaleID() const { return localeID; }
    void SetLocaleID(rtl::LCID value);
    rtl::TDateTime SelectedDate() const { return selectedDate; }
    // A value that is no date of the calendar (beyond the years 1 to 9999, or no number) leaves
    // the selection as it was.
    void SetSelectedDate(rtl::TDateTime value);
    bool ShowTodayButton() const { return showTodayButton; }
    void SetShowTodayButton(bool value);
    bool ShowWeekNumbers() const { return showWeekNumbers; }
    void SetShowWeekNumbers(bool value);
    QString TodayCaption() const { return todayCaption; }
    void SetTodayCaption(const QString& value);
    // Kept for the application; the calendar does not read it.
    int TodayTextID = 0;

    static int WeekOfDate(rtl::TDateTime date) { return bkv::controls::WeekOfYear(date); }

    TVuskNotifyEvent OnClick;
    TVuskMouseEvent OnMouseUp;

    // State, as the painting and the tests read it.
    const TVuskCalendarPage& CurrentPage() const { return *currentPage; }
    const TVuskCalendarPage& IncomingPage() const { return *incomingPage; }
    TViewMode ViewMode() const { return viewMode; }
    bool Animating() const { return animating; }
    int SlideDirection() const { return slideDirection; }
    int SlideOffset() const { return slideOffset; }
    bool ZoomRunning() const { return zoomRunning; }
    int HotArea() const { return hotArea; }
    int HotCell() const { return hotCell; }
    int HoverLevel(int cell) const { return hoverLevel[static_cast<std::size_t>(cell)]; }
    int ColWidth() const { return colWidth; }
    const QString& DayName(int column) const { return dayNames[static_cast<std::size_t>(column)]; }
    const QString& MonthName(int month) const { return monthNames[static_cast<std::size_t>(month)]; }
    const rtl::TRect& BodyRect() const { return bodyRect; }
    const rtl::TRect& DayAreaRect() const { return dayAreaRect; }
    const rtl::TRect& MonthAreaRect() const { return monthAreaRect; }
    const rtl::TRect& CaptionRect() const { return captionRect; }
    const rtl::TRect& PrevRect() const { return prevRect; }
    const rtl::TRect& NextRect() const { return nextRect; }
    const rtl::TRect& TodayRect() const { return todayRect; }
    int HitTest(const QPoint& point) const;
    int CellAtPos(int x, int y) const;
    // The rectangle of a cell of the view shown.
    rtl::TRect CellRect(int index) const;

    // The month is painted at a fixed size: a layout gives it no less, or the last day column
    // and the week numbers are cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual void Click();
    virtual void StartSlide(int direction);
    virtual void ZoomView();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PreparePage(TVuskCalendarPage& page) const;
    void CalcLayout();
    void SizeBuffer();
    void SetHotArea(int area);
    void InvalidateCell(int index);
    void InvalidateArea(const rtl::TRect& rect);
    void InvalidateButton(int area);
    void ShowPreviousPage();
    void ShowNextPage();
    void SetViewMode(TViewMode mode);
    void PaintToBuffer(ui::TCanvas& canvas, const rtl::TRect& clip);
    void PaintPage(ui::TCanvas& canvas, rtl::TRect R, const TVuskCalendarPage& page);
    void PaintMonthPage(ui::TCanvas& canvas, const rtl::TRect& R, const TVuskCalendarPage& page);
    rtl::TRect PageRect() const;
    void SlideTick();
    void FadeTick();
    void ZoomTick();
    void SwapPages();

    bool zoomRunning = false;
    std::array<TVuskCalendarPage, 2> pages{};
    TVuskCalendarPage* currentPage = &pages[0];
    TVuskCalendarPage* incomingPage = &pages[1];
    int colWidth = 21;
    std::array<QString, 7> dayNames;
    std::array<int, 42> hoverLevel{};
    int hotArea = haNone;
    int hotCell = -1;
    bool hoverTimerOn = false;
    std::array<QString, 12> monthNames;
    QPoint downPoint;
    std::uint32_t downTick = 0;
    rtl::TRect todayRect, bodyRect, dayAreaRect, captionRect, nextRect, prevRect, monthAreaRect;
    int monthCellWidth = 0;
    int monthCellHeight = 0;
    int slideDirection = 1;
    int slideOffset = 0;
    int slideFrame = 0;
    bool animating = false;
    std::uint16_t selectedDay = 0;
    std::uint16_t selectedMonth = 0;
    std::uint16_t selectedYear = 0;
    TViewMode viewMode = vmDays;
    QImage buffer;
    QImage zoomImage;
    int zoomFrame = 0;
    bool leftButtonDown = false;

    rtl::LCID localeID = 0;
    rtl::TDateTime selectedDate = 0;
    bool showTodayButton = false;
    bool showWeekNumbers = true;
    QString todayCaption = QStringLiteral("Today");
    TVclClick click;
};
