#pragma once
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuParControl.h"

#include <array>

// A rectangle whose colour shows the bound value: ten colours, each with a lower threshold; the
// highest threshold the value reaches chooses the colour.
class TVisuColorBox : public TVisuParControl {
public:
    static constexpr int Levels = 10;

    TVisuColorBox();
    ~TVisuColorBox() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    bool DescribeDrawing(TDrawingKey& key) const override;
    bool ContentClearsSurface() const override { return true; }
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;

    // Sets threshold i and raises the later ones to stay above it, one apart, up to the
    // largest 32-bit number.
    void SetColorThreshold(int i, std::int32_t value);
    // The colour the bound value chooses; black for no value, an invalid one or one below all.
    rtl::TColor LevelColor() const;
    template <int I>
    std::int32_t GetColorValue() const { return static_cast<std::int32_t>(ColorValue[I]); }
    template <int I>
    void SetColorValue(std::int32_t v) { ColorValue[I] = static_cast<rtl::TColor>(v); }
    template <int I>
    std::int32_t GetColorThreshold() const { return ColorThreshold[I]; }
    template <int I>
    void SetColorThresholdAt(std::int32_t v) { SetColorThreshold(I, v); }
    bool GetRoundedCorners() const { return RoundedCorners; }
    void SetRoundedCorners(bool value);

    std::array<rtl::TColor, Levels> ColorValue{};
    std::array<std::int32_t, Levels> ColorThreshold{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    bool RoundedCorners = false;
};
