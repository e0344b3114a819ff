#pragma once
#include "foundation/OrderedNotifList.h"
#include "gfx/BrakvelControl.h"

#include <cstdint>

// Series of (X, Y) points kept in X order, a list that owns series, and the control meant to show
// them (its one user draws its curves itself).

// A point of a series; a series with a larger point derives from this one.
struct TGraphPoint {
    double X = 0;            // a TDateTime in TGraphSerie
    double Y = 0;
    void* Data = nullptr;    // the caller's, not owned
    virtual ~TGraphPoint() = default;
};

// Holds point records (not objects) in the order of its Compare, and frees them.
class TGraphBaseSerie : public TOrderedNotifList {
public:
    TGraphBaseSerie();
    ~TGraphBaseSerie() override;
    // A new point record; a subclass with a larger record makes its own.
    virtual TGraphPoint* NewPoint();
    // Inserts the point at its sorted place and returns that place.
    int AddPoint(double X, double Y);
    TGraphPoint* Point(int index) const { return static_cast<TGraphPoint*>(Get(index)); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};

// Points ordered by their X day: X values less than a day apart compare equal.
class TGraphSerie : public TGraphBaseSerie {
public:
    std::int32_t Compare(void* a, void* b) override;
};

// Owns its series: deleting one frees it (extracting does not).
class TGraphSeriesList : public rtl::TList {
public:
    ~TGraphSeriesList() override;
    TGraphBaseSerie* GetSerie(int index) const { return static_cast<TGraphBaseSerie*>(Get(index)); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};

class TCustomGraph : public BrakvelControls::TBrakvelControl {
public:
    using TBrakvelControl::TBrakvelControl;
};
