#pragma once
#include "foundation/LivePlacement.h"
#include "gfx/BrakvelControl.h"

#include <QString>

#include <cstdint>

// The time axis of a graph: holds the time window (UTC date-times) and the graph's present,
// computes clock ticks for the window (one per 128 pixels), maps times to pixels for everything
// drawn over the window and paints a dot and a date and clock-time label (local time) per tick.
class TScadaAxisDateTime : public BrakvelControls::TBrakvelControl {
public:
    explicit TScadaAxisDateTime(TBox* owner);

    double WindowStart = 0;
    double WindowEnd = 0;
    double RoundedFirst = 0;
    double RoundedLast = 0;
    double FirstTick = 0;
    double LastTick = 0;
    // WindowEnd less the graph's present when the range was last set; positive when it reaches
    // ahead.
    double EndOffset = 0;
    double TickStep = 1.0;
    // The time and pixel shift of a running drag.
    double ScrollOffset = 0;
    std::int32_t PixelOffset = 0;
    // The width the mapping uses; 0 or less: the box's current width.
    std::int32_t AxisWidth = -1;
    bool ShowSeconds = false;
    std::uint32_t RangeSetTick = 0;

    // The graph's present (UTC), the one "now" that everything drawn, clipped, held, split into
    // logged and planned, followed or pointed at on this axis is measured against. It starts from
    // the station's wall clock and runs on by the monotonic clock, so the station's clock being
    // set back or ahead does not move it; logged values reaching further move it on to them.
    double Present();
    void ReachPresent(double time);
    // Starts the present anew from the station's wall clock, for a graph that holds no lines any
    // more: the next ones begin where a new graph's would, at what the station and the server
    // call now, not at a present run on by the monotonic clock past a clock set back since.
    void RestartPresent();

    // The window between a and b in either order, at least 20 seconds long, with its ticks.
    void SetRange(double a, double b);
    // Days passed since the range was last set, by the monotonic clock: a window that follows the
    // present keeps its pace when the station's clock is set back or ahead.
    double SinceRangeSet() const;
    // The ticks of the current window for an axis `width` pixels wide.
    void ComputeTicks(std::int32_t width);
    // Inline: a repaint maps every sample of every series.
    std::int32_t TimeToPixel(double t) const
    {
        const std::int32_t w = AxisWidth > 0 ? AxisWidth : GetWidth();
        const double span = WindowEnd - WindowStart;
        if (!(span > 0))
            return PixelOffset;
        // The conversion cuts towards zero.
        return PixelOffset + static_cast<std::int32_t>((t - WindowStart) * (w - 1) / span);
    }
    // The short date format, without the year and with the month's name inside the current year.
    QString GetDateFormat() const;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;

    // The date format made from `shortFormat` for a window within the current year or not.
    static QString DateFormatFor(QString shortFormat, bool currentYear);

private:
    TRunningPresent present;
};
