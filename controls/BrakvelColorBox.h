#pragma once
#include "gfx/BrakvelControl.h"

#include <QBrush>
#include <QPainterPath>

namespace bkv::controls {

// A filled area, square or rounded, that takes no mouse input: the hit test passes over it to
// what lies below.
class TBrakvelColorBox : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelColorBox(TBox* owner);

    bool Rounded = false;
    bool PathDirty = true;
    QBrush Brush;
    QPainterPath Path;

    void SetColor(rtl::TColor value);
    void SetRounded(bool value);

    void Realign() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
};

} // namespace bkv::controls
