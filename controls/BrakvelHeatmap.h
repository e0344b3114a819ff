#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/DateTime.h"

#include <QFont>

#include <array>
#include <memory>
#include <vector>

namespace bkv::controls {

// How often something happened, as coloured squares: three months of day squares side by side
// (weeks in rows, Monday first), or, after a double click on a day, that day's 24 hour squares.
// A double click, Backspace or Escape goes back to the months; hovering a square with a count
// shows the count as a hint. The captions are fixed Dutch names.
class TBrakvelHeatmap : public BrakvelControls::TBrakvelControl {
public:
    static constexpr int MonthCount = 3;

    explicit TBrakvelHeatmap(TBox* owner);

    int CellSize = 15;
    int MarginLeft = 5;
    // -1 in the month view, else the day number whose hours are shown.
    int SelectedDay = -1;
    std::array<rtl::TColor, 6> Colors{};
    const QFont* Font = nullptr;
    rtl::TDateTime StartDate;
    rtl::TDateTime FirstMonth = 0;
    std::array<QString, 7> DayNames;
    std::array<QString, 12> MonthNames;
    // Not owned: it must outlive every count taken from it.
    const std::vector<rtl::TDateTime>* Dates = nullptr;
    // Month index 0..2 from FirstMonth, day of month 1..31.
    std::array<std::array<int, 32>, MonthCount> DayCounts{};
    std::array<int, 24> HourCounts{};

    // A null list is ignored; otherwise the day counts are taken anew.
    void SetData(const std::vector<rtl::TDateTime>* list);
    void SetStartDate(rtl::TDateTime date);
    // Each name ends with a comma; names not given stay empty.
    void SetDayNames(const QString& text);
    void SetMonthNames(const QString& text);
    // The day of a drawn day square under the point.
    bool DayAtPoint(const QPoint& point, rtl::TDateTime& day) const;

    void DblClick() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;

private:
    void PaintMonths(QPainter& g) const;
    void PaintDay(QPainter& g) const;
    void PaintSquare(QPainter& g, int x, int y, int count) const;
    // Texts draw on one line, shortened with "...", in the colour of the highest count.
    static StringFormat TextFormat(bool centred);
    void PaintText(QPainter& g, const QString& text, const QRectF& rect, bool centred) const;
    void CountHours();
    int CountOfDay(rtl::TDateTime day) const;
    void ShowHint(QString& HintStr, bool& CanShow, ui::THintInfo& HintInfo);

    std::unique_ptr<QFont> ownFont;
};

} // namespace bkv::controls
