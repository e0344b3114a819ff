#pragma once
#include <QWidget>

#include <cstdint>
#include <memory>

// Base of windowless controls that are swiped or scrolled with an animation; it adds nothing to
// the widget it is.
class TBrakvelCustomSwipeControl : public QWidget {
public:
    using QWidget::QWidget;
};

// A logistic easing curve stepped once per timer tick: progress runs from just above 0 to just
// over 1.
struct TSwipeEaseCurve {
    double Start = 0;          // A: the progress of step 0 is A / (1 + A) + 0.001
    double Rate = 0;           // K: steepness per step
    std::int32_t StepCount = 0;
    double Progress = 0;
};

std::unique_ptr<TSwipeEaseCurve> NewSwipeEaseCurve(double A, double K);
// Computes the next progress; true once it has reached 1, and at once for a null curve.
bool SwipeEaseStep(TSwipeEaseCurve* curve);
