/*
 * Shows either a raster image or a vector picture, and the vector picture wins when both are set.
 * A vector picture is scaled to the control's width; an image is fitted to the box or drawn at its
 * own size with alignment and scrolling. UpdateScrollBars sets up the bars whose positions
 * PaintImage turns into an offset, so the inherited scroll offsets are held at zero.
 */
#include "controls/BrakvelImage.h"

#include "platform/picture/VectorPicture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace bkv::controls {

using namespace BrakvelControls;

TBrakvelImage::TBrakvelImage(TBox* owner) : TBrakvelControl(owner)
{
    Locked = true;
    SetVAlign(ui::alTop);
    SetHAlign(ui::alLeft);
    KindCode = 31;
}

TBrakvelImage::~TBrakvelImage()
{
    // One flag covers both pictures: they are either both deleted here or both left to their
    // owner.
    if (ImageNotOwned)
        return;
    delete Image;
    delete Metafile;
}

// The pointer and the cached size are reset even when the picture belongs to someone else; only
// the delete depends on ownership.
void TBrakvelImage::FreeMetafile()
{
    if (!ImageNotOwned)
        delete Metafile;
    Metafile = nullptr;
    MetafileHeader = QSize();
}

void TBrakvelImage::SetImage(const QImage* image)
{
    Image = image;
    // Paint prefers the metafile, so one left in place would hide the new image.
    if (Metafile)
        FreeMetafile();
}

void TBrakvelImage::SetMetafile(picture::TVectorPicture* metafile)
{
    // Forgetting the cached size makes the next Paint ask the new picture for its own.
    if (Metafile)
        MetafileHeader = QSize();
    Metafile = metafile;
    Invalidate();
}

void TBrakvelImage::SetTransparent(bool value)
{
    if (value == Transparent)
        return;
    Transparent = value;
    if (value)
        Options.Include(coTransparent);
    else
        Options.Exclude(coTransparent);
    Invalidate();
}

void TBrakvelImage::DblClick()
{
    if (!OnDblClick.IsEmpty())
        OnDblClick(this);
}

void TBrakvelImage::Realign()
{
    // Paint derives the metafile's size from the current width, so a repaint is enough.
    if (Metafile) {
        Invalidate();
        return;
    }
    TBrakvelControl::Realign();
}

void TBrakvelImage::UpdateScrollBars()
{
    if (Metafile || !Image) {
        TBrakvelControl::UpdateScrollBars();
        return;
    }
    const int w = GetWidth();
    const int h = GetHeight();
    const int iw = Image->width();
    const int ih = Image->height();
    const bool horizontal = ScrollBars == ui::ssHorizontal || ScrollBars == ui::ssBoth;
    const bool vertical = ScrollBars == ui::ssVertical || ScrollBars == ui::ssBoth;
    // Both flags are settled before either track is measured, because each track gives up the
    // corner when the other bar is shown.
    HorzBar.Shown = Clip && horizontal && w < iw;
    VertBar.Shown = Clip && vertical && h < ih;
    // The bars scroll the picture, not the box in its parent.
    HorzBar.Viewport = false;
    VertBar.Viewport = false;
    if (HorzBar.Shown) {
        const int v = w - 1 - (VertBar.Shown ? BarThickness : 0);
        // The thumb takes the visible share of the track: a width of 200 over an image of 400 with
        // no vertical bar gives 199 * 199 / 400 = 99. BarThickness is the lower limit, so very
        // large images keep a usable thumb.
        HorzBar.ThumbLength = std::max(BarThickness, v * v / iw);
        HorzBar.TrackRect = {0, h - BarThickness, v, h};
    } else {
        HorzBar.Position = 0;
    }
    if (VertBar.Shown) {
        const int v = h - 1 - (HorzBar.Shown ? BarThickness : 0);
        VertBar.ThumbLength = std::max(BarThickness, v * v / ih);
        VertBar.TrackRect = {w - BarThickness, 0, w, v};
    } else {
        VertBar.Position = 0;
    }
}

rtl::TRect TBrakvelImage::GetClientRect() const
{
    rtl::TRect r = TBrakvelControl::GetClientRect();
    if (Proportional || !Image || Image->width() <= 0)
        return r;
    const int iw = Image->width();
    const int ih = Image->height();
    // The cast keeps the ratio fractional. For an image of 400 by 100 in a box of 200 by 200, 200
    // exceeds 50, so the bottom moves up to 100 * 200 / 400 = 50.
    if (r.Bottom - r.Top > static_cast<double>(ih) / iw * (r.Right - r.Left))
        r.Bottom = r.Top + ih * GetWidth() / iw;
    else if (ih > 0)
        r.Right = r.Left + iw * GetHeight() / ih;
    return r;
}

void TBrakvelImage::ScrollChanged(int, int)
{
    ScrollX = 0;
    ScrollY = 0;
    Invalidate();
}

void TBrakvelImage::PaintTo(QPainter& target, const ui::Region& clip)
{
    ScrollX = 0;
    ScrollY = 0;
    TBrakvelControl::PaintTo(target, clip);
}

void TBrakvelImage::Paint(QPainter& g, const ui::Region& clip)
{
    // Clears to opaque white, or to the see-through white of a transparent buffer.
    TBrakvelControl::Paint(g, clip);
    const int w = GetWidth();
    const int h = GetHeight();
    if (Metafile) {
        // The size is fetched once and kept. If it is still not positive, nothing is drawn, which
        // also avoids dividing by a zero width.
        if (MetafileHeader.isEmpty())
            MetafileHeader = Metafile->DefaultSize();
        if (MetafileHeader.width() <= 0 || MetafileHeader.height() <= 0)
            return;
        const int dw = w - 6;
        const int dh = dw * MetafileHeader.height() / MetafileHeader.width();
        Metafile->Render(g, QRectF(3, 0, dw, dh));
        return;
    }
    if (Image)
        PaintImage(g, w, h);
}

void TBrakvelImage::PaintImage(QPainter& g, int w, int h) const
{
    const int iw = Image->width();
    const int ih = Image->height();
    if (iw <= 0 || ih <= 0)
        return;
    if (Proportional) {
        // A box taller than the image's shape is filled in width from the top; otherwise the
        // height is filled and the image centred. A square image in a box of 200 by 100 becomes
        // 100 wide at x = 50.
        if (h > static_cast<double>(ih) / iw * w) {
            g.drawImage(QRect(0, 0, w, w * ih / iw), *Image);
        } else {
            const int dw = h * iw / ih;
            g.drawImage(QRect((w - dw) / 2, 0, dw, h), *Image);
        }
        return;
    }
    // A shown bar moves the picture across its whole overhang.
    int x = HorzBar.Shown ? (w - iw) * HorzBar.Position / 100 : 0;
    // Position acts as a percentage: height 100, image height 300 and position 50 give -200 * 50 /
    // 100 = -100.
    int y = VertBar.Shown ? (h - ih) * VertBar.Position / 100 : 0;
    if (HAlign == ui::alNone)
        x += (w - iw) / 2;
    else if (HAlign == ui::alRight)
        x += w - iw;
    if (VAlign == ui::alNone)
        y += (h - ih) / 2;
    else if (VAlign == ui::alBottom)
        y += h - ih;
    g.drawImage(QPoint(x, y), *Image);
}

} // namespace bkv::controls
