#pragma once
#include "gfx/BrakvelControl.h"

#include <QRectF>

namespace bkv::controls {

enum TCheckBoxState : std::uint8_t { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// A small square with a check mark and an optional caption beside, above or below it, drawn on
// a transparent buffer. A press on the square or on the caption toggles it; rows of them are read
// back as bit masks through GetChecked.
class TBrakvelCheckbox : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelCheckbox(TBox* owner);

    QString Caption;
    // 0 right of the box, 1 below it, 2 left of it, 3 above it.
    std::int32_t CaptionPosition = 3;
    std::uint8_t State = cbUnchecked;
    rtl::TNotifyEvent OnClick;
    // Both worked out by the last paint; the mouse test uses them.
    QRectF BoxRect;
    QRectF CaptionRect;
    // Kept for the owner (a bit number and an identifier, say); the control never reads them.
    std::int32_t OwnerData[3] = {0, 0, 0};

    // Raises "State is cbGray" for a grayed box.
    bool GetChecked() const;
    void SetChecked(bool value);
    // Stores the state and fires OnClick even when nothing changed.
    void SetState(std::uint8_t value);
    void SetCaption(const QString& value);
    void SetCaptionPosition(std::int32_t value);

    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
};

} // namespace bkv::controls
