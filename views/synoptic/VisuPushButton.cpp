#include "views/synoptic/VisuPushButton.h"

#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuParWrite.h"

#include <QPainter>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t PushButtonKindTextID = 11027;
constexpr std::int32_t OffColorTextID = 17403;
constexpr std::int32_t OnColorTextID = 17404;
constexpr std::uint8_t SetAsBinaryFlag = 0x01;

} // namespace

bool SetAsBinaryOrEnumeration(const TVisuParControl& control)
{
    return (control.Binding().Value.flags & SetAsBinaryFlag) != 0;
}

void KeepSizeRatio(std::int32_t w0, std::int32_t h0, std::int32_t& width, std::int32_t& height)
{
    if (w0 <= 0 || h0 <= 0)
        return;
    if (width == w0)
        width = static_cast<std::int32_t>(std::trunc(static_cast<double>(height) * w0 / h0));
    else
        height = static_cast<std::int32_t>(std::trunc(static_cast<double>(width) * h0 / w0));
}

TVisuPushButton::TVisuPushButton()
{
    Kind = KindPushButton;
    KindTextID = PushButtonKindTextID;
    KeepRatio = true;
    // Around the disc the picture shows through; the property itself stays off.
    Options.Include(BrakvelControls::coTransparent);
}

TVisuPushButton::~TVisuPushButton() = default;

const TVisuPropList& TVisuPushButton::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuPushButton;
        TVisuPropList l(TVisuParControl::ClassProperties());
        l.Integer<T>(QStringLiteral("OffColor"), QStringLiteral("TColor"), &T::GetOffColor, &T::SetOffColor)
            .Integer<T>(QStringLiteral("OnColor"), QStringLiteral("TColor"), &T::GetOnColor, &T::SetOnColor);
        return l;
    }();
    return list;
}

void TVisuPushButton::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuParControl::GetPropertyList(list);
    AddPropertyLine(list, Text(OffColorTextID), QStringLiteral("OffColor"), true);
    AddPropertyLine(list, Text(OnColorTextID), QStringLiteral("OnColor"), true);
}

void TVisuPushButton::SetOffColor(std::int32_t value)
{
    if (static_cast<rtl::TColor>(value) == OffColor)
        return;
    OffColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

void TVisuPushButton::SetOnColor(std::int32_t value)
{
    if (static_cast<rtl::TColor>(value) == OnColor)
        return;
    OnColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

rtl::TColor TVisuPushButton::FillColor() const
{
    rtl::TColor color = 0xFFFFFF;
    if (SetAsBinaryOrEnumeration(*this)) {
        const std::int64_t v = TParValue3::as_int64(&Binding().Value);
        if (v == 1)
            color = OnColor;
        else if (v == 0)
            color = OffColor;
    }
    const BrakvelControls::TBrakvelUIHost* host = UIHost;
    if (IsDesignMode() && host && host->SelectedControl == this)
        color = DropTargetColor;
    return color;
}

bool TVisuPushButton::DescribeDrawing(TDrawingKey& key) const
{
    DescribeBase(key);
    key << FillColor();
    return true;
}

void TVisuPushButton::PaintContent(QPainter& g, const rtl::TRect&)
{
    const QRectF disc(0, 0, GetWidth() - 1, GetHeight() - 1);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(VisuColor(FillColor()));
    g.drawEllipse(disc);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 1));
    g.drawEllipse(disc);
}

void TVisuPushButton::Click()
{
    if (IsDesignMode()) {
        Invalidate();
        return;
    }
    const TVisuWriteTarget target = FindWriteTarget(*this);
    if (target.Group && target.Definition && Client && !Client->CanWritePar(target.Group, target.Definition, false))
        return;
    if (SetAsBinaryOrEnumeration(*this) && TerminalActive(*this)) {
        const std::int64_t v = TParValue3::as_int64(&Binding().Value);
        WriteParValue(*this, target, v == 0 ? 1 : 0);
    }
    Invalidate();
}

void TVisuPushButton::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    if (KeepRatio)
        KeepSizeRatio(GetWidth(), GetHeight(), width, height);
    TVisuParControl::SetBounds(left, top, width, height);
}
