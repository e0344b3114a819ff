#pragma once
#include "apps/strategy/StrategyPoint.h"
#include "model/ParValue3.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;
class TDefUnit;
class TGraphMinutesSerie;
class TScadaConnection;
class TZuzudEdirStrategy;

// One quantity the values can be shown in, with this user's limits and the value resolution.
struct TStrategyQuantityRange {
    std::uint8_t Key = 0; // the low byte of the quantity id
    const TDefUnit* Unit = nullptr;
    double Lower = 0;
    double Upper = 0;
    double Step = 0;
};

struct TStrategyAxisLabel {
    double Value = 0;
    QString Text;
};

// A value change the strategy control records while editing.
struct TParMutaChange {
    double Value = 0;
    std::int32_t Code = 0;
};

// The changes of one strategy, owned, in the order they were made.
class TParMutaChangesList {
public:
    void Add(std::int32_t code, double value) { Entries.push_back(std::make_unique<TParMutaChange>(TParMutaChange{value, code})); }
    int Count() const { return static_cast<int>(Entries.size()); }
    const TParMutaChange& Get(int index) const { return *Entries.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::unique_ptr<TParMutaChange>> Entries;
};

// A day strategy as the editor holds it: its settings, switch points and value scale.
class TStrategy {
public:
    // Types of cycle.
    static constexpr std::int32_t OneDay = 1;
    static constexpr std::int32_t Week = 2;
    static constexpr std::int32_t Days = 3;
    static constexpr std::int32_t DaysFromStart = 4;
    // ValueMode 4: the values are bit patterns shown on a scale of 1 to 16.
    static constexpr std::int32_t BitPatternMode = 4;
    static constexpr std::uint8_t NoQuantity = 255;

    TStrategy();
    ~TStrategy();
    TStrategy(const TStrategy&) = delete;
    TStrategy& operator=(const TStrategy&) = delete;

    std::uint8_t SelectedQuantity = NoQuantity;
    std::uint8_t DefaultQuantity = 0;
    std::vector<TStrategyQuantityRange> QuantityRanges;
    const TDefParameter* TargetParameter = nullptr;
    std::vector<TStrategyAxisLabel> AxisLabels;
    std::uint8_t Modified = 0;
    double Upper = 30.0;
    double Lower = 10.0;
    std::uint16_t ParDataType = 0;
    std::uint16_t DayCount = 0; // #Days
    std::int32_t Type = 0;
    std::int32_t ClockIdx = 0;
    std::int32_t RunMode = 0;
    TParMutaChangesList Changes;
    QString EnumName;
    TGraphMinutesSerie* Series = nullptr;
    std::int32_t ValueMode = 0;
    std::uint32_t Colour = 0; // BGR
    TZuzudEdirStrategy* Implementation = nullptr;
    std::uint8_t UnitTypeChanged = 0;
    QString Caption;
    double ScaleFactor = 1.0;
    double Step = 1.0;
    double PixelsPerUnit = 0;
    double AxisUpper = 0;
    double AxisLower = 0;
    std::int32_t LabelAreaWidth = 0;
    std::int32_t WidestLabel = 0;
    std::int32_t UserStart = 0;
    QString UnitText;
    std::int32_t UnitType = 0; // 1 and 2: the values are items of the enumeration EnumName
    bkv::parvalue::TParValue3 DefaultValue{};

    // ---- points ----
    void AddPoint(std::uint16_t minutes, const bkv::parvalue::TParValue3& value);
    // Sorts the points held, then appends the new one; the first point chooses the quantity. With
    // `asLoaded` a copy is kept to revert to.
    TStrategyPoint* AddPointWithDays(std::uint16_t dayFrom, std::uint16_t dayTo, bool asLoaded,
                                     const bkv::parvalue::TParValue3& value, std::uint16_t minutes);
    void DeletePoint(TStrategyPoint* point);
    // Deletes a point the user took away, marking the strategy modified; the last point's value
    // stays as the default value. False, changing nothing, for a point of another strategy.
    bool RemovePoint(TStrategyPoint* point);
    void ClearPoints();
    // The points as loaded, marked modified.
    void RevertPoints();
    int GetPointCount() const { return static_cast<int>(Points.size()); }
    TStrategyPoint* GetPoint(int index) const { return Points.at(static_cast<std::size_t>(index)).get(); }
    int IndexOfPoint(const TStrategyPoint* point) const;
    int GetLoadedPointCount() const { return static_cast<int>(LoadedPoints.size()); }
    const TStrategyPoint& GetLoadedPoint(int index) const { return *LoadedPoints.at(static_cast<std::size_t>(index)); }
    void SortPoints();
    // The first point at exactly these minutes (sun bit ignored) valid on `day`; -1 when none.
    int FindPointIndex(int day, int minutes) const;
    bool HasSunBoundPoints() const;

    // The point that switches next after (day, minute) in a cycle of `cycleDays`, with the day and
    // minute of its switch; none leaves day and minute as they were.
    TStrategyPoint* FindNextSwitch(int& day, int& minute, int cycleDays) const;
    // The point that switched last before (day, minute).
    TStrategyPoint* FindPreviousSwitch(int& day, int& minute, int cycleDays) const;

    // ---- value scale ----
    void SelectQuantity(std::uint8_t key);
    // Limits `x` to the range of the quantity; true when it was within.
    bool ClampToRange(std::uint8_t key, double& x) const;
    void SetRange(double step, double upper, double lower);
    void UpdateValueScale();

    void AddChange(std::int32_t code, double value) { Changes.Add(code, value); }
    // The connection of the strategy's group; none without implementation.
    TScadaConnection* GetSession() const;

private:
    const TStrategyQuantityRange* FindRange(std::uint8_t key) const;
    TStrategyPoint* FindSwitch(int& day, int& minute, int cycleDays, bool forward) const;
    void AppendPoint(const TStrategyPoint& point, bool asLoaded);

    std::vector<std::unique_ptr<TStrategyPoint>> Points;
    std::vector<std::unique_ptr<TStrategyPoint>> LoadedPoints;
};
