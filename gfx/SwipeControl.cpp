#include "gfx/SwipeControl.h"

#include <cmath>

std::unique_ptr<TSwipeEaseCurve> NewSwipeEaseCurve(double A, double K)
{
    auto curve = std::make_unique<TSwipeEaseCurve>();
    curve->Start = A;
    curve->Rate = K;
    return curve;
}

bool SwipeEaseStep(TSwipeEaseCurve* curve)
{
    if (!curve)
        return true;
    const double n = curve->StepCount;
    const double logistic = 1.0 / (1.0 + std::exp(-n * curve->Rate) / curve->Start);
    // The 0.001 lets the curve, which only approaches 1, cross it after a finite number of steps.
    curve->Progress = (logistic * 100 + 0.1) / 100;
    curve->StepCount += 1;
    return static_cast<std::int64_t>(curve->Progress) == 1;
}
