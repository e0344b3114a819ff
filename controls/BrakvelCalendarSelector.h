#pragma once
#include "controls/CalendarMonth.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/BrakvelControl.h"

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>

namespace bkv::controls {

class TBrakvelCalendar;

// The drop-down month calendar of the date field: a header with a title and previous and next
// buttons, the day view (weeks Monday first, with ISO week numbers) or the month view, and a today
// button. Mouse only. The cell under the mouse fades in, months slide in from the side and a
// changed view is revealed from the centre, each on a callback timer. Choosing a day, or pressing
// anywhere outside it but on the date field's button, hands the selected date to the date field.
class TBrakvelCalendarSelector : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t HoverTimer = 13;
    static constexpr std::int32_t RevealTimer = 14;
    static constexpr std::int32_t SlideTimer = 15;
    static constexpr int CellCount = 42;
    // 0 none, 1 previous button, 2 next button, 3 title, 4 grid, 5 today button.
    enum Part { NoPart = 0, PrevPart = 1, NextPart = 2, TitlePart = 3, GridPart = 4, TodayPart = 5 };

    explicit TBrakvelCalendarSelector(TBox* owner = nullptr);
    ~TBrakvelCalendarSelector() override;

    rtl::TDateTime SelectedDate = 0;
    int SelectedDay = 0;
    int SelectedMonth = 0;
    int SelectedYear = 0;
    rtl::LCID LocaleID = 0;
    bool ShowTodayButton = false;
    bool ShowWeekNumbers = true;
    QString TodayCaption;
    std::array<QString, 7> DayNames;    // Monday first
    std::array<QString, 12> MonthNames; // abbreviated
    int CellWidth = 21;
    QRgb DimColor = 0xFF808080;
    QRgb AccentColor = 0xFF92C01F;
    const QImage* MonthGlyph = nullptr; // cached by the resources, never freed here
    int ViewMode = 0;                   // 0 days, 1 months
    TCalendarMonth* CurrentMonth = nullptr;
    TCalendarMonth* IncomingMonth = nullptr;
    int HotPart = NoPart;
    int HotCell = 0;
    std::array<int, CellCount> HoverLevel{};
    bool HoverTimerRunning = false;
    QPoint DownPos;
    std::uint32_t DownTime = 0;
    TBrakvelCalendar* OwnerCalendar = nullptr;
    bool Sliding = false;
    int SlideDirection = 0; // 1 towards the next, 2 towards the previous
    int SlideOffset = 0;
    // The frame counter of the running slide, one for all drop-downs.
    static int SlideStep;
    double SlideScale = 0.001;
    double SlideRate = 1.3;
    bool Revealing = false;
    int RevealStep = 0;
    QImage Snapshot;
    int FrameInterval = 20;
    rtl::TRect TitleRect, PrevRect, NextRect, GridRect, DaysRect, MonthsRect, TodayRect, ButtonExemptRect;
    int MonthCellWidth = 0;
    int MonthCellHeight = 0;

    void SetDate(rtl::TDateTime date);
    void SetShowTodayButton(bool value);
    void SetShowWeekNumbers(bool value);
    void SetTodayCaption(const QString& text);
    void SetLocaleID(rtl::LCID id);
    void SetViewMode(int mode);
    void ShowPrevious();
    void ShowNext();
    virtual void UpdateLayout();

    int HitTest(const QPoint& point) const;
    int CellAt(int x, int y) const;
    void InvalidateCell(int cell);
    void SetHotPart(int part);

    void Realign() override;
    void Click() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void Notify(int kind) override;
    void MouseLeave() override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    virtual void StartSlide(int direction);
    virtual void StartReveal();
    virtual void DoLayout();

private:
    void CalcLayout();
    void InvalidatePart(int part);
    void TakeSnapshot();
    void PaintNormal(QPainter& g);
    void PaintReveal(QPainter& g);
    void PaintArrowButton(QPainter& g, const rtl::TRect& r, bool previous);
    void PaintTodayButton(QPainter& g);
    void DrawView(QPainter& g, const TCalendarMonth& month, rtl::TRect r);
    void DrawDays(QPainter& g, const TCalendarMonth& month, rtl::TRect r);
    void DrawMonths(QPainter& g, const TCalendarMonth& month, const rtl::TRect& r);
    bool IsSelectedDay(const TCalendarMonth& month, int day) const;
    void HoverTick();
    void RevealTick();
    void SlideTick();
    void TimerTick(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    TTimerCallback TimerCallback() { return TTimerCallback(this, &TBrakvelCalendarSelector::TimerTick); }

    TCalendarMonth months[2];
};

} // namespace bkv::controls
