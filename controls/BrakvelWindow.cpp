#include "controls/BrakvelWindow.h"

#include "controls/ControlColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/DrawingAids.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/KeyCodes.h"

#include <QPainter>

#include <algorithm>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

constexpr rtl::TColor FrameColor = 0x1FC092;

} // namespace

// ---- TBrakvelWindow ----

TBrakvelWindow::TBrakvelWindow(TBox* owner)
    : TBrakvelControl(owner),
      CloseImage(GetResourceImage(QStringLiteral("BAR_BUTTONCLOSE"), 16, 16)),
      CloseHotImage(GetResourceImage(QStringLiteral("BAR_BUTTONCLOSEHOT"), 16, 16)),
      BackgroundBrush(OpaqueColor(rtl::clWhite)),
      TitleTextBrush(OpaqueColor(rtl::clWhite)),
      TitleBrush(OpaqueColor(FrameColor)),
      FramePen(OpaqueColor(FrameColor), BorderWidth),
      TitleFont(QStringLiteral("Arial"))
{
    TitleFont.setPointSizeF(9);
    Options.Include(coEnabled).Include(coTransparent);
    SetScrollBars(ui::ssNone);
    KindCode = 24;
    SetPaddingLeft(BorderWidth);
    SetPaddingRight(BorderWidth);
    SetPaddingBottom(BorderWidth);
    SetPaddingTop(0);
}

TBoxSize TBrakvelWindow::WithAddend(const TBoxSize& v, int addend, bool horizontal) const
{
    if (addend == 0 || v.IsFraction())
        return v;
    const int pixels = v.IsMillimeters() ? (horizontal ? MmToPixelsX(v.Whole) : MmToPixelsY(v.Whole)) : v.Whole;
    return TBoxSize::Pixels(pixels + addend);
}

void TBrakvelWindow::SetPaddingBottom(const TBoxSize& v)
{
    TBrakvelControl::SetPaddingBottom(WithAddend(v, ShadowSize, false));
}

void TBrakvelWindow::SetPaddingRight(const TBoxSize& v)
{
    TBrakvelControl::SetPaddingRight(WithAddend(v, ShadowSize, true));
}

void TBrakvelWindow::SetPaddingTop(const TBoxSize& v)
{
    TBrakvelControl::SetPaddingTop(WithAddend(v, TitleHeight, false));
}

void TBrakvelWindow::SetTitleHeight(int value)
{
    if (value == TitleHeight)
        return;
    TitleHeight = std::max(value, BorderWidth);
    SetPaddingTop(0);
    Invalidate();
}

void TBrakvelWindow::SetTitleAlignment(StringAlignment value)
{
    TitleFormat.Alignment = value;
}

void TBrakvelWindow::SetFrameColor(rtl::TColor value)
{
    FramePen.setColor(OpaqueColor(value));
    Invalidate();
}

void TBrakvelWindow::SetBorderWidth(int value)
{
    if (value == BorderWidth)
        return;
    BorderWidth = value;
    FramePen.setWidth(value);
    Invalidate();
}

void TBrakvelWindow::SetColor(rtl::TColor value)
{
    if (value == Color)
        return;
    Color = value;
    BackgroundBrush.setColor(OpaqueColor(value));
    Invalidate();
}

void TBrakvelWindow::SetShadowSize(int value)
{
    ShadowSize = value;
    SetPaddingRight(BorderWidth);
    SetPaddingBottom(BorderWidth);
}

bool TBrakvelWindow::InCloseButton(int X, int Y) const
{
    const int c = GetWidth() - ShadowSize - BorderWidth - 17;
    return X >= c && X <= c + 20 && Y < TitleHeight;
}

void TBrakvelWindow::Realign()
{
    FrameDirty = true;
    TBrakvelControl::Realign();
}

void TBrakvelWindow::RebuildPaths()
{
    const int b = BorderWidth;
    const int t = TitleHeight;
    const int w = GetWidth() - ShadowSize;
    const int h = GetHeight() - ShadowSize;
    const int a = std::max(0, b - 1);
    const int y0 = std::max(0, b + t - 2);
    const int m = b / 2;
    // The body starts at the foot of the title bar with the frame's full height: the part below
    // the control is clipped.
    BuildRoundRectPath(BodyPath, QRectF(a, y0, w - a - 1, h - a - 1), 10);
    RoundRectPathTop(FramePath, QRectF(m, m, w - a - 2, h - a - 1), 10);
    RoundRectPathTop(TitlePath, QRectF(m, m, w - a - 2, t), 10);
    FrameDirty = false;
}

void TBrakvelWindow::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    if (FrameDirty)
        RebuildPaths();
    const int b = BorderWidth;
    const int t = TitleHeight;
    const int w = GetWidth() - ShadowSize;
    g.fillPath(BodyPath, BackgroundBrush);
    DrawGlyphShadow(g, BodyPath, ShadowSize);
    g.strokePath(FramePath, FramePen);
    if (t <= b)
        return;
    g.fillPath(TitlePath, TitleBrush);
    DrawString(g, Caption, TitleFont, QRectF(b, b, w - 2 * b + 3, t), &TitleFormat, TitleTextBrush);
    if (OnClose.IsEmpty())
        return;
    if (const QImage* glyph = CloseHot ? CloseHotImage : CloseImage)
        g.drawImage(QRectF(w - b - 17, b, 16, 16), *glyph);
}

void TBrakvelWindow::PaintScrollBars(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::PaintScrollBars(g, clip);
    if (TitleHeight <= 0)
        return;
    // The children are clipped to the client area; the frame lies around it.
    g.save();
    g.setClipping(false);
    g.strokePath(FramePath, FramePen);
    g.restore();
}

void TBrakvelWindow::RepaintRequest(TBox* box)
{
    if (BoxState.Contains(bsMouseLeaving)) {
        CloseHot = false;
        if (!BoxState.Contains(bsInvalid))
            Invalidate();
    }
    // Repaints travel up to the owner; a window at the root repaints them itself.
    if (Parent)
        TBox::RepaintRequest(box);
    else
        TBrakvelControl::RepaintRequest(box);
}

void TBrakvelWindow::Close()
{
    OnClose(this);
    SetVisible(false);
}

void TBrakvelWindow::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    const bool closeKey = Key == ui::VK_BACK || Key == ui::VK_ESCAPE || (Key == ui::VK_F4 && Shift.Contains(ui::ssCtrl));
    if (!closeKey || TitleHeight <= BorderWidth || OnClose.IsEmpty())
        return;
    Close();
    Key = 0;
    if (TBrakvelUIHost* host = GetUIHost())
        host->SetFocusedControl(OwnerControl);
}

void TBrakvelWindow::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    if (!OnClose.IsEmpty() && InCloseButton(X, Y))
        Close();
}

void TBrakvelWindow::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    const bool hot = !OnClose.IsEmpty() && InCloseButton(X, Y);
    if (hot != CloseHot) {
        CloseHot = hot;
        Invalidate();
    }
    TBrakvelControl::DoMouseMove(Shift, X, Y);
}

// ---- TBrakvelInfoBox ----

TBrakvelInfoBox::TBrakvelInfoBox(TBox* owner)
    : TBrakvelWindow(owner),
      LogbookGlyph(GetResourceImage(QStringLiteral("GLYPH_LOGBOOK"), 90, 122)),
      ShadeBrush(OpaqueColor(0xE5E5E5)),
      TextBrush(OpaqueColor(rtl::clBlack))
{
    Caption = QStringLiteral("Service berichten");
    KindCode = 33;
}

void TBrakvelInfoBox::DrawRow(QPainter& g, bool shaded, const QString& first, const QString& second,
                              const QString& third, int y) const
{
    const int w = GetWidth();
    // The band and the texts of a row share one top.
    const int r = y;
    if (shaded)
        g.fillRect(QRectF(3, r, w - 6, 20), ShadeBrush);
    StringFormat format;
    DrawString(g, first, TitleFont, QRectF(3, r, 40, 20), &format, TextBrush);
    format.Flags = StringFormat::NoWrap;
    format.Trimming = StringTrimming::EllipsisCharacter;
    DrawString(g, second, TitleFont, QRectF(48, r, w - 106, 20), &format, TextBrush);
    format.Alignment = StringAlignment::Far;
    DrawString(g, third, TitleFont, QRectF(w - 53, r, 45, 20), &format, TextBrush);
}

void TBrakvelInfoBox::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelWindow::Paint(g, clip);
    DrawRow(g, true, QStringLiteral("Cel 4"), QStringLiteral("Droge bol te hoog"), QStringLiteral("23:56"), 30);
    DrawRow(g, false, QStringLiteral("Cel 1"), QStringLiteral("Droge bol te hoog"), QStringLiteral("12:00"), 50);
    DrawRow(g, true, QStringLiteral("Cel 5"), QStringLiteral("RV te laag"), QStringLiteral("6:20"), 70);
    if (LogbookGlyph)
        g.drawImage(QRectF(GetWidth() - 20, GetHeight() - 20, 16, 16), *LogbookGlyph);
}

} // namespace bkv::controls
