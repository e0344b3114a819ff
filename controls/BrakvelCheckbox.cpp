#include "controls/BrakvelCheckbox.h"

#include "controls/ControlColors.h"
#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/Exceptions.h"

#include <QPainter>

namespace bkv::controls {

using namespace BrakvelControls;

TBrakvelCheckbox::TBrakvelCheckbox(TBox* owner) : TBrakvelControl(owner)
{
    Options.Include(coTransparent);
    SetWidth(18);
    SetHeight(18);
    SetCaptionPosition(3);
    KindCode = 32;
}

bool TBrakvelCheckbox::GetChecked() const
{
    if (State == cbGrayed)
        throw rtl::Exception("State is cbGray");
    return State == cbChecked;
}

void TBrakvelCheckbox::SetChecked(bool value)
{
    SetState(value ? cbChecked : cbUnchecked);
}

void TBrakvelCheckbox::SetState(std::uint8_t value)
{
    State = value;
    if (!OnClick.IsEmpty())
        OnClick(this);
    Invalidate();
}

void TBrakvelCheckbox::SetCaption(const QString& value)
{
    const bool wasEmpty = Caption.isEmpty();
    Caption = value;
    // The first caption makes room for itself.
    if (wasEmpty)
        SetCaptionPosition(CaptionPosition);
    Invalidate();
}

void TBrakvelCheckbox::SetCaptionPosition(std::int32_t value)
{
    CaptionPosition = value;
    if (!Caption.isEmpty()) {
        if ((value == 0 || value == 2) && GetWidth() < 40)
            SetWidth(40);
        else if ((value == 1 || value == 3) && GetHeight() < 40)
            SetHeight(40);
    }
    Invalidate();
}

void TBrakvelCheckbox::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    const int w = GetWidth();
    switch (CaptionPosition) {
    case 0:
        BoxRect = QRectF(0, 0, 20, 20);
        CaptionRect = QRectF(18, 0, w - 18, 20);
        break;
    case 1:
        BoxRect = QRectF((w - 18) / 2, 0, 20, 20);
        CaptionRect = QRectF(0, 20, w, 20);
        break;
    case 2:
        BoxRect = QRectF(w - 18, 0, 20, 20);
        CaptionRect = QRectF(0, 0, w - 18, 20);
        break;
    case 3:
        BoxRect = QRectF((w - 18) / 2, 20, 20, 20);
        CaptionRect = QRectF(0, 0, w, 20);
        break;
    default:
        break;
    }
    MenuCheckRect(QRectF(BoxRect), BoxRect);
    const int left = static_cast<int>(BoxRect.x());
    const int top = static_cast<int>(BoxRect.y());
    const int right = static_cast<int>(BoxRect.x() + BoxRect.width());
    const int bottom = static_cast<int>(BoxRect.y() + BoxRect.height());

    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(OpaqueColor(0x637277), 1.0);
    g.fillRect(BoxRect, Qt::white);
    g.setPen(pen);
    g.drawLine(left, top, right, top);
    g.drawLine(right, top, right, bottom);
    g.drawLine(right, bottom, left, bottom);
    g.drawLine(left, bottom, left, top);
    if (State == cbChecked) {
        pen.setWidthF(2.0);
        pen.setColor(OpaqueColor(0x1FC092));
        g.setPen(pen);
        const int l = left + 2;
        const int r = right - 2;
        const int b = bottom - 2;
        const int third = (r - l) / 3;
        g.drawLine(l, top, l + third, b);
        g.drawLine(l + third, b, r, top + 4);
    }
    g.restore();

    if (Caption.isEmpty() || CaptionRect.width() <= 0 || !G_Font8)
        return;
    StringFormat format;
    format.Alignment = StringAlignment::Center;
    format.LineAlignment = StringAlignment::Center;
    format.Flags = StringFormat::NoWrap;
    g.fillRect(CaptionRect, Qt::white);
    DrawString(g, Caption, *G_Font8, CaptionRect, &format, QBrush(Qt::black));
}

void TBrakvelCheckbox::DoMouseDown(ui::TMouseButton, ui::TShiftState, int X, int Y)
{
    const QPoint p(X, Y);
    if (PointInRectF(BoxRect, p) || PointInRectF(CaptionRect, p))
        SetState(State == cbChecked ? cbUnchecked : cbChecked);
}

} // namespace bkv::controls
