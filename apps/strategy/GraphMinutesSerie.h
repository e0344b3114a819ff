#pragma once
#include "gfx/Graph.h"
#include "platform/rtl/Rect.h"

#include <QPainterPath>

#include <cstdint>

struct TStrategyPoint;

// A switch moment of a displayed strategy: the day and minute it switches at and the value that
// holds from then on. X and Y of the base stay unused.
struct TMinutesPoint : TGraphPoint {
    std::int32_t Day = 0; // below 0: the point in force before the cycle
    std::int32_t Minute = 0;
    double Value = 0;
    TStrategyPoint* Point = nullptr; // not owned
    bool Hot = false;
    rtl::TRect HitRect;
};

// The displayed series of one strategy, kept in (day, minute) order, with the paths its last
// drawing made: the line path and the outline path the hover test uses.
class TGraphMinutesSerie : public TGraphBaseSerie {
public:
    TGraphMinutesSerie() = default;

    std::uint32_t Colour = 0; // BGR
    void* Owner = nullptr;    // the strategy shown; not owned
    bool Hot = false;
    QPainterPath LinePath;
    QPainterPath OutlinePath;

    TGraphPoint* NewPoint() override { return new TMinutesPoint; }
    std::int32_t Compare(void* a, void* b) override;

    // The index of the new display point, or negative when the list did not take it.
    int AddPoint(int day, int minute, TStrategyPoint* point);
    TMinutesPoint* GetPoint(int index) const { return static_cast<TMinutesPoint*>(Get(index)); }
    static int PointDay(const TMinutesPoint* point) { return point->Day; }
    static int PointMinute(const TMinutesPoint* point) { return point->Minute; }
};
