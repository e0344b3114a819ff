#pragma once
#include "platform/rtl/Color.h"

#include <cstdint>

class QObject;

// What the line set-up panel shows of one line and hands back when the operator applies it.
struct TGraphLineSettings {
    rtl::TColor Color = rtl::clBlack;
    std::int32_t PenStyle = 0;
    std::int32_t PenWidth = 1;
    std::uint8_t BandAlpha = 60;
    bool AutoScale = true;
    double Minimum = 0;
    double Maximum = 0;
    bool RightSide = false;
};

// The line set-up panel (view 10010) as the graph frame uses it: the frame fills it from the
// selected line and reads it back when the panel says it was applied (WM_APP+402, 0x10001).
class IGraphLineSetup {
public:
    virtual ~IGraphLineSetup() = default;
    // The frame the panel reports to.
    virtual void SetOwnerFrame(QObject* frame) = 0;
    // Shows a line's settings; a colour not in the panel's list joins it.
    virtual void ShowSettings(const TGraphLineSettings& settings) = 0;
    virtual TGraphLineSettings Settings() const = 0;
};
