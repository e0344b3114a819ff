#pragma once
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuBase.h"

#include <QPoint>

#include <array>

// A speech balloon on a picture: a rounded box holding one inner control (a label, a parameter
// value or a parameter cell) and a tail pointing at a spot of the plant. The balloon's own
// rectangle covers the box and the tail point; the box keeps its size while the tail moves.
class TVisuBalloon : public TVisuBase {
public:
    static constexpr rtl::TColor SelectColor = 0x249C66;
    static constexpr std::int32_t MinBoxSize = 11;

    TVisuBalloon();

    static bool IsChildKindAllowed(std::uint8_t kind);

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    bool IsBalloon() const override { return true; }
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    // The picture under the tail point is repainted with the balloon.
    void Invalidate() override;
    TVisuBase* GetSelectedPart() override { return childPressed ? Child() : nullptr; }
    void SetHint(const QString& text) override;
    void SetClient(TVuskClient* client) override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;
    TVisuBase* AddChildObject(std::int32_t objectID, std::uint8_t kind) override;
    TVisuBase* CreateChild(std::uint8_t kind) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int X, int Y) override;

    // The box's rectangle in the balloon's coordinates.
    rtl::TRect BoxRect() const;
    // The anchor of the box's outline that carries the tail: 0 to 11 clockwise from the top left.
    std::int32_t TailAnchor() const;

    // The inner control, or none: what InnerBox holds, so whichever road frees the control, the
    // balloon never points at it afterwards.
    TVisuBase* Child() const;
    std::uint8_t GetChildType() const;
    std::int32_t GetBHeight() const;
    void SetBHeight(std::int32_t value);
    std::int32_t GetBWidth() const;
    void SetBWidth(std::int32_t value);
    std::int32_t GetColorBG() const { return static_cast<std::int32_t>(ColorBG); }
    void SetColorBG(std::int32_t value);
    std::int32_t GetTailPtX() const { return TailPtX; }
    void SetTailPtX(std::int32_t value);
    std::int32_t GetTailPtY() const { return TailPtY; }
    void SetTailPtY(std::int32_t value);
    void HorizontalLayout(std::int32_t d);
    void VerticalLayout(std::int32_t d);

    BrakvelControls::TBrakvelControl* InnerBox = nullptr; // a child, freed with the balloon; owns the inner control
    rtl::TColor ColorBG = 0x808080;
    std::int32_t TailPtX = 0;
    std::int32_t TailPtY = 0;
    std::int32_t GapX = 0;
    std::int32_t GapY = 0;
    std::int32_t HandleOffsetX = 0;
    std::int32_t HandleOffsetY = 0;

private:
    // One axis of the layout: the balloon grows or shrinks around its box to reach the tail.
    void AxisLayout(bool horizontal, std::int32_t d);
    // The twelve points of the box's outline a tail may leave from, clockwise from the top left.
    std::array<QPoint, 12> Anchors() const;
    TVisuBase* MakeInnerControl(std::uint8_t kind);
    void FreeChild();
    std::int32_t GetChildTypeOrd() const { return GetChildType(); }

    // The last press fell inside the box, on the inner control of that moment.
    bool childPressed = false;
};
