#pragma once
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuParControl.h"

// A round button bound to a binary or enumeration parameter: its colour shows 0 or 1, and a
// click in run mode writes the other value when the user may change it.
class TVisuPushButton : public TVisuParControl {
public:
    TVisuPushButton();
    ~TVisuPushButton() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    bool DescribeDrawing(TDrawingKey& key) const override;
    void Click() override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;

    // The disc's colour for the bound value: off, on, or white for anything else.
    rtl::TColor FillColor() const;
    std::int32_t GetOffColor() const { return static_cast<std::int32_t>(OffColor); }
    void SetOffColor(std::int32_t value);
    std::int32_t GetOnColor() const { return static_cast<std::int32_t>(OnColor); }
    void SetOnColor(std::int32_t value);

    rtl::TColor OffColor = 0xC0C0C0;
    rtl::TColor OnColor = 0x008000;
};

// Whether a value was set as a binary or enumeration value (flag bit 0).
bool SetAsBinaryOrEnumeration(const TVisuParControl& control);
// Keeps the proportions of the current size: a new height at the same width makes the width
// follow, any other change the height. Sizes of 0 give no proportion and pass unchanged.
void KeepSizeRatio(std::int32_t w0, std::int32_t h0, std::int32_t& width, std::int32_t& height);
