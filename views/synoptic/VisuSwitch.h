#pragma once
#include "gfx/StringFormat.h"
#include "views/synoptic/VisuParControl.h"

#include <QFont>
#include <QPen>
#include <QRect>

#include <array>

// A switch of fixed size bound to an enumeration of two to five items: a title, a picture of
// the current state and one button per item. In run mode the operator slides from the current
// state's button to another, or double-clicks a button, to write that item.
class TVisuSwitch : public TVisuParControl {
public:
    static constexpr std::int32_t FixedWidth = 240;
    static constexpr std::int32_t FixedHeight = 150;
    static constexpr std::int32_t UnknownStateRow = 5;

    TVisuSwitch();
    ~TVisuSwitch() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    bool ContentClearsSurface() const override { return true; }
    bool DescribeDrawing(TDrawingKey& key) const override;
    void SetWidth(std::int32_t w) override;
    void SetHeight(std::int32_t h) override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    // Places the buttons for the binding's enumeration items.
    void LayoutStates();
    // The row of the state picture sheet the current value shows.
    std::int32_t CurrentPictureRow() const;
    // The item id of enumeration line `index`, or none.
    bool ItemID(std::int32_t index, std::int32_t& id) const;
    void WriteState(std::uint16_t value);

    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& text) { Caption = text; }
    std::int32_t GetSwitchType() const { return SwitchType; }
    void SetSwitchType(std::int32_t value) { SwitchType = value; }

    std::int32_t StateCount = 0;
    std::int32_t HotState = -1;
    // The hot state at the last press; -2 when it was the second press of a double click.
    std::int32_t PressedState = -1;
    std::array<QRect, 5> StateRects{};
    std::array<std::uint8_t, 5> StatePictures{};
    QString Caption;
    QFont StateFont;
    QFont TitleFont;
    StringFormat TextFormat;
    std::int32_t SwitchType = 1;
    QPen StatePen;

private:
    // The value as the switch compares it: the low 32 bits of its integer reading.
    std::int32_t CurrentValue() const;
};
