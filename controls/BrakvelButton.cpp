#include "controls/BrakvelButton.h"

#include "controls/ControlColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiImages.h"
#include "gfx/GdiText.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "gfx/StringFormat.h"

#include <QPainter>
#include <QPainterPath>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

QFont ArialPoints(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

// ---- TButton ----

TButton::TButton(TBox* owner) : TBrakvelControl(owner), CaptionFont(ArialPoints(9))
{
    Options.Include(coOutsideInput);
    BoxOptions.Include(boHoverRepaint);
    BorderPen = QPen(OpaqueColor(rtl::clGray), 1.0);
    SetPenDashPattern(BorderPen, 1, 5);
    KindCode = 11;
}

void TButton::SetCaption(const QString& value)
{
    if (value == Caption)
        return;
    Caption = value;
    Invalidate();
}

void TButton::SetEnabled(bool value)
{
    if (value == Enabled)
        return;
    Enabled = value;
    Invalidate();
}

void TButton::SetColor(rtl::TColor value)
{
    if (value == Color)
        return;
    Color = value;
    Invalidate();
}

void TButton::SetColor2(rtl::TColor value)
{
    if (value == Color2)
        return;
    Color2 = value;
    Invalidate();
}

void TButton::SetBorderColor(rtl::TColor value)
{
    BorderPen.setColor(OpaqueColor(value));
    Invalidate();
}

void TButton::Click()
{
    // The form hears the result whether or not the button is enabled.
    if (TBrakvelUIHost* host = GetUIHost())
        ui::SetModalResult(host, ModalResult);
    if (!OnClick.IsEmpty() && Enabled)
        OnClick(this);
}

void TButton::Paint(QPainter& g, const ui::Region&)
{
    const int w = GetWidth();
    const int h = GetHeight();
    g.fillRect(QRect(0, 0, w, h), OpaqueColor(BackgroundColor));
    QBrush text(OpaqueColor(Color2));
    QPainterPath shape;
    if (!Enabled) {
        text.setColor(OpaqueColor(0xC7D6D8));
    } else if (IsHot()) {
        BuildRoundRectPath(shape, QRectF(0, 0, w, h), 10);
        g.fillPath(shape, OpaqueColor(HotColor));
        text.setColor(OpaqueColor(rtl::clWhite));
    } else {
        BuildRoundRectPath(shape, QRectF(2, 2, w - 4, h - 4), 10);
        g.fillPath(shape, OpaqueColor(Color));
        if (ShowBorder)
            g.strokePath(shape, BorderPen);
    }
    StringFormat format;
    format.Alignment = StringAlignment::Center;
    DrawStringEllipsis(g, text, CaptionFont, QRectF(0, 0, w, h), Caption, format);
}

// ---- TBrakvelImgButton ----

TBrakvelImgButton::TBrakvelImgButton(TBox* owner) : TButton(owner)
{
    SetWidth(20);
    SetHeight(20);
    SetPenDashPattern(BorderPen, 1, 5);
    Color = rtl::clWhite;
    KindCode = 12;
}

void TBrakvelImgButton::Paint(QPainter& g, const ui::Region&)
{
    const int w = GetWidth();
    const int h = GetHeight();
    g.fillRect(QRect(0, 0, w, h), OpaqueColor(Color));
    QPainterPath shape;
    BuildRoundRectPath(shape, QRectF(0, 0, w, h), 10);
    const QImage* image = Image;
    if (IsHot()) {
        g.fillPath(shape, OpaqueColor(HotColor));
        if (HotImage)
            image = HotImage;
    } else if (ShowBorder) {
        BuildRoundRectPath(shape, QRectF(2, 2, w - 4, h - 4), 10);
        g.strokePath(shape, BorderPen);
    }
    if (!image || !IsShowing(this))
        return;
    const int iw = image->width();
    const int ih = image->height();
    const int x = ImageHAlign == ui::alNone ? (w - iw) / 2 : ImageHAlign == ui::alRight ? w - iw : 0;
    const int y = ImageVAlign == ui::alNone ? (h - ih + 1) / 2 : ImageVAlign == ui::alBottom ? h - ih : 0;
    DrawImageWithAlpha(g, image, {x, y, x + iw, y + ih}, 0, 0, iw, ih, Enabled ? 255 : 100);
}

// ---- TBrakvelOptionsButton ----

TBrakvelOptionsButton::TBrakvelOptionsButton(TBox* owner) : TBrakvelImgButton(owner)
{
    SetWidth(20);
    SetHeight(20);
    SetHAlign(ui::alNone);
    Image = GetResourceImage(QStringLiteral("GLYPH_OPTIONS"), 20, 3);
    HotImage = GetResourceImage(QStringLiteral("GLYPH_OPTIONS_HOT"), 20, 3);
    KindCode = 14;
}

TBrakvelOptionsButton::~TBrakvelOptionsButton()
{
    // The glyph belongs to the resource cache.
    Image = nullptr;
}

} // namespace bkv::controls
