/*
 * Draws a synoptic picture and lets its crop and size be changed, with a holder control around a
 * child that paints the picture. Three pixel scales meet here: the picture's own size, in which
 * crops are stored; the pixels actually held, which may be fewer; and the control's size on the
 * screen. Each paint first reports the shown size to the picture object, then either copies pixels
 * one to one or scales the coarse image and lays a sharper detail over part of it. Resizing goes
 * through the holder, which lets the child correct the size before taking it over.
 */
#include "views/synoptic/VisuImage.h"

#include "gfx/ImageByArea.h"
#include "sessionui/RemoteGdiImageObject.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t SmallestSide = 41;
const QColor CropShade(0x77, 0x72, 0x63, 150);

// Cut toward zero, kept within what a picture's coordinates can be.
std::int32_t Trunc(double v)
{
    // The clamp comes before the cast, because casting a double outside the 32-bit range is
    // undefined. Within the range, 99.9 gives 99 and -3.7 gives -3.
    constexpr double limit = TVisuBase::MaxCoordinate;
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, -limit, limit)));
}

} // namespace

// ---- the picture ----

TVisuImageImage::TVisuImageImage()
{
    Kind = KindImage;
    KeepRatio = true;
    // Presses on the picture reach the holder.
    Options.Exclude(BrakvelControls::coEnabled);
}

const QImage* TVisuImageImage::Image() const
{
    // A non-null result also proves that PictureObject is set; the other methods rely on this
    // before they read its OwnSize or Detail.
    if (!PictureObject || PictureObject->Image.isNull())
        return nullptr;
    return &PictureObject->Image;
}

QSize TVisuImageImage::OwnSize() const
{
    return Image() ? PictureObject->OwnSize : QSize();
}

QRectF TVisuImageImage::HeldRect(const QRectF& own) const
{
    const QImage* image = Image();
    const QSize size = OwnSize();
    if (!image || size.isEmpty())
        return own;
    // A picture of 4000 by 2000 held as 1000 by 500 has both factors at 0.25, so its own rectangle
    // at 400, 200 sized 800 by 400 becomes 100, 50 sized 200 by 100.
    const double sx = double(image->width()) / size.width();
    const double sy = double(image->height()) / size.height();
    return QRectF(own.x() * sx, own.y() * sy, own.width() * sx, own.height() * sy);
}

void TVisuImageImage::TellShownSize(const QPainter& g)
{
    if (!Image())
        return;
    const QSize own = OwnSize();
    // Measured in device pixels, so a zoom on the painter counts, and rounded up so that a
    // fraction of a pixel is not lost.
    const QRectF shown = g.deviceTransform().mapRect(QRectF(0, 0, GetWidth(), GetHeight()));
    const QSize size(static_cast<int>(std::ceil(shown.width())), static_cast<int>(std::ceil(shown.height())));
    const QRect part = CropValid(own.width(), own.height())
                           ? QRect(CropFromX, CropFromY, CropToX - CropFromX, CropToY - CropFromY)
                           : QRect();
    // What of the picture is on the screen: a huge one is held sharp only there.
    QRectF seen;
    if (!ShownPart.isEmpty() && GetWidth() > 0 && GetHeight() > 0) {
        const QRectF source = part.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(own)) : QRectF(part);
        // Own pixels per control unit: a source 2000 wide on a control 500 wide gives 4, so a
        // shown part at x 100 and 200 wide becomes 400 and 800. An empty ShownPart leaves the seen
        // area empty.
        const double sx = source.width() / GetWidth();
        const double sy = source.height() / GetHeight();
        seen = QRectF(source.x() + ShownPart.x() * sx, source.y() + ShownPart.y() * sy, ShownPart.width() * sx,
                      ShownPart.height() * sy);
    }
    PictureObject->ShowAt(picture::TDrawAt::Shown(size, part), seen);
}

bool TVisuImageImage::CropValid(std::int32_t w, std::int32_t h) const
{
    // The To edges are exclusive and may equal the picture's size. The initial values, -1 for From
    // and 0 for To, fail here, which makes the callers use the whole picture.
    return CropFromX >= 0 && CropFromY >= 0 && CropToX <= w && CropToY <= h && CropToX > CropFromX &&
           CropToY > CropFromY;
}

void TVisuImageImage::Realign()
{
    TVisuBase::Realign();
    // The holder draws its outline depending on the picture's size, so it has to repaint when the
    // picture is laid out again.
    if (Parent)
        Parent->Invalidate();
}

namespace {

// Looked through where it lies, a line at a time: a picture decoded for the station has no
// alpha channel when it is opaque, and a copy of a whole picture here would double what it holds.
bool EveryPixelOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    const bool inPlace = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < image.height(); ++y) {
        // Both in-place formats keep 32-bit pixels with the alpha where qAlpha reads it; any other
        // format is converted one row at a time. The row must stay alive while its pointer is
        // used.
        const QImage copied = inPlace ? QImage() : image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_ARGB32);
        const auto* line = reinterpret_cast<const QRgb*>(inPlace ? image.constScanLine(y) : copied.constScanLine(0));
        if (!std::all_of(line, line + image.width(), [](QRgb p) { return qAlpha(p) == 255; }))
            return false;
    }
    return true;
}

} // namespace

const QImage* TVisuImageImage::PlainSource(QPoint& at) const
{
    const QImage* image = Image();
    const QSize control(GetWidth(), GetHeight());
    // A valid crop is stretched to the control, so it is never offered for plain copying.
    if (!image || CropValid(OwnSize().width(), OwnSize().height()))
        return nullptr;
    at = QPoint(0, 0);
    if (image->size() == control)
        return image;
    const QImage& detail = PictureObject->Detail;
    const QRectF area = PictureObject->DetailArea();
    const QRect placed = area.toRect();
    const QRect shown = ShownPart.isEmpty() ? QRect(QPoint(0, 0), control) : ShownPart;
    // The detail qualifies only if the control has the picture's own size, the area lies on whole
    // pixels, the detail holds one pixel for each of them, and it covers all that is shown. An
    // area starting at 10.5 fails, since rounding moves it.
    if (detail.isNull() || OwnSize() != control || QRectF(placed) != area || detail.size() != placed.size() ||
        !placed.contains(shown))
        return nullptr;
    at = placed.topLeft();
    return &detail;
}

bool TVisuImageImage::CoversOpaquely() const
{
    QPoint at;
    const QImage* image = PlainSource(at);
    if (!image || Options.Contains(BrakvelControls::coTransparent))
        return false;
    // The cache key changes with the image's pixels, so the full scan runs once per image and not
    // at every paint. Only the last image is remembered.
    if (checkedImage != image->cacheKey()) {
        checkedImage = image->cacheKey();
        imageOpaque = EveryPixelOpaque(*image);
    }
    return imageOpaque;
}

void TVisuImageImage::Paint(QPainter& g, const ui::Region& clip)
{
    // Comes before the choice of how to paint, because everything below reads the image and detail
    // that the object holds.
    TellShownSize(g);
    if (!CoversOpaquely()) {
        TVisuBase::Paint(g, clip);
        return;
    }
    // A full-size opaque picture needs no clearing, and it is copied as it stands: through a clip
    // region Qt would blend it line by line, so the rectangles still to paint go one by one. They
    // lie within what the painter's own clip allows. Shown at another size, it is scaled instead.
    if (clip.IsInfinite() || clip.IsPath() || DrawnScaled(g)) {
        PaintContentIn(g, clip);
        return;
    }
    QPoint at;
    // Cannot be null here: CoversOpaquely has just succeeded with the same source.
    const QImage* image = PlainSource(at);
    if (image->hasAlphaChannel()) {
        if (plainOf != image->cacheKey()) {
            // Every alpha is known to be 255, so dropping the channel loses nothing. The copy is
            // renewed only when the source's key changes.
            plainCopy = image->convertToFormat(QImage::Format_RGB32);
            plainOf = image->cacheKey();
        }
        image = &plainCopy;
    }
    const bool clipped = g.hasClipping();
    g.setClipping(false);
    const QRect placed(at, image->size());
    // The rectangles are in control coordinates. With the image placed at 100, 50, a part starting
    // at 120, 60 is read from 20, 10 of the image.
    for (const QRect& rect : clip.Rects())
        if (const QRect part = rect & placed; !part.isEmpty())
            g.drawImage(part.topLeft(), *image, part.translated(-at));
    g.setClipping(clipped);
}

void TVisuImageImage::PaintContent(QPainter& g, const rtl::TRect&)
{
    const QImage* image = Image();
    if (!image)
        return;
    const std::int32_t w = OwnSize().width();
    const std::int32_t h = OwnSize().height();
    const QRectF source = CropValid(w, h) ? QRectF(CropFromX, CropFromY, CropToX - CropFromX, CropToY - CropFromY)
                                          : QRectF(0, 0, w, h);
    const QRectF target(0, 0, GetWidth(), GetHeight());
    const QImage& detail = PictureObject->Detail;
    const QRectF area = PictureObject->DetailArea();
    // The sharp part is what the detail and the visible source share, in the picture's own pixels.
    // Past the empty test below, source and area both have a size, so the divisions by them are
    // never by zero.
    const QRectF sharpPart = detail.isNull() || area.isEmpty() ? QRectF() : area & source;
    if (sharpPart.isEmpty()) {
        DrawImageByArea(g, target, *image, HeldRect(source));
        return;
    }
    // With a source of 1000 by 500 on a target of 500 by 250, a detail area at 200, 100 sized 400
    // by 200 lands at 100, 50 sized 200 by 100. If that detail holds 800 by 400 pixels, all of
    // them are read.
    const double toX = target.width() / source.width();
    const double toY = target.height() / source.height();
    const QRectF sharp((sharpPart.x() - source.x()) * toX, (sharpPart.y() - source.y()) * toY, sharpPart.width() * toX,
                       sharpPart.height() * toY);
    const double fromX = detail.width() / area.width();
    const double fromY = detail.height() / area.height();
    const QRectF sharpSource((sharpPart.x() - area.x()) * fromX, (sharpPart.y() - area.y()) * fromY,
                             sharpPart.width() * fromX, sharpPart.height() * fromY);
    // The two meet on whole pixels of the device: the detail takes those it covers wholly, the
    // coarse whole every other. Met in the control's own units at a zoom, a pixel an edge cuts
    // through is left to the detail's soft edge alone, and what lies beneath shows through it.
    const QTransform toDevice = g.deviceTransform();
    const QRectF sharpOnDevice = toDevice.mapRect(sharp);
    // QRect's second corner is inclusive, hence the -1: a sharp span from 10.3 to 20.7 gives
    // pixels 11 to 19.
    const QRect inner(QPoint(static_cast<int>(std::ceil(sharpOnDevice.left())), static_cast<int>(std::ceil(sharpOnDevice.top()))),
                      QPoint(static_cast<int>(std::floor(sharpOnDevice.right())) - 1,
                             static_cast<int>(std::floor(sharpOnDevice.bottom())) - 1));
    const QRectF targetOnDevice = toDevice.mapRect(target);
    g.save();
    // The clip is in device pixels, so the transform has to go first; restore brings back both.
    g.resetTransform();
    // The coarse whole only around the detail, so that a see-through picture is not drawn twice.
    g.setClipRegion(QRegion(targetOnDevice.toAlignedRect()).subtracted(QRegion(inner)), Qt::IntersectClip);
    DrawImageByArea(g, targetOnDevice, *image, HeldRect(source));
    g.restore();
    // The detail covers no whole device pixel, and the coarse drawing has already filled the
    // target.
    if (inner.isEmpty())
        return;
    // Detail pixels per device pixel. The source is shifted by what rounding cut off: with 10.3
    // rounded to 11 and a factor of 2, reading starts 1.4 detail pixels further in.
    const double perX = sharpSource.width() / sharpOnDevice.width();
    const double perY = sharpSource.height() / sharpOnDevice.height();
    g.save();
    g.resetTransform();
    DrawImageByArea(g, QRectF(inner), detail,
                    QRectF(sharpSource.x() + (inner.x() - sharpOnDevice.x()) * perX,
                           sharpSource.y() + (inner.y() - sharpOnDevice.y()) * perY, inner.width() * perX,
                           inner.height() * perY));
    g.restore();
}

bool TVisuImageImage::DrawnScaled(const QPainter& g)
{
    // Qt orders transform types by complexity, so rotation and shear count here as well as
    // scaling.
    return g.deviceTransform().type() > QTransform::TxTranslate;
}

void TVisuImageImage::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    const std::int32_t w = OwnSize().width();
    const std::int32_t h = OwnSize().height();
    if (Cropping) {
        std::int32_t l = std::max(left, 0);
        std::int32_t t = std::max(top, 0);
        if (ScaleX <= 0 || ScaleY <= 0)
            return;
        // In crop mode the bounds are the crop rectangle in holder pixels, and the scales set by
        // SetCropMode turn them back into own pixels. At a scale of 0.5, left 100 with width 150
        // gives a crop from 200 to 500.
        CropFromX = Trunc(l / ScaleX);
        CropFromY = Trunc(t / ScaleY);
        const std::int32_t x = Trunc((l + width) / ScaleX);
        if (x < w) {
            CropToX = x;
        } else {
            l = GetLeft();
            width = GetWidth();
        }
        const std::int32_t y = Trunc((t + height) / ScaleY);
        if (y < h) {
            CropToY = y;
        } else {
            t = GetTop();
            height = GetHeight();
        }
        left = l;
        top = t;
        TVisuBase::SetBounds(left, top, width, height);
        return;
    }
    if (width < SmallestSide || height < SmallestSide)
        return;
    if (KeepRatio) {
        const std::int32_t cw = CropToX > 0 ? CropToX - CropFromX : w;
        const std::int32_t ch = CropToY > 0 ? CropToY - CropFromY : h;
        // A picture without area keeps no ratio.
        if (cw > 0 && ch > 0) {
            // An unchanged width means the height leads: for a 400 by 200 crop, height 300 gives
            // width 600. Otherwise the width leads, even if both changed.
            if (width == GetWidth())
                width = Trunc(static_cast<double>(height) * cw / ch);
            else
                height = Trunc(static_cast<double>(width) * ch / cw);
        }
    }
    SetWidth(width);
    SetHeight(height);
    // The caller's left and top are overwritten here, which is why the holder keeps its own
    // copies.
    left = TBoxSize::AutoValue;
    top = TBoxSize::AutoValue;
    TVisuBase::SetBounds(left, top, width, height);
}

// ---- the holder ----

TVisuImage::TVisuImage()
{
    Kind = KindImage;
    Locked = true;
    SetScrollBars(ui::ssBoth);
    Picture = new TVisuImageImage;
    Picture->OwnerControl = this;
    AddChild(Picture);
    OutlinePen = QPen(QColor(0, 0, 0, 255), 1);
    // Dash lengths count in pen widths, so this draws one-pixel dots with gaps of five.
    OutlinePen.setDashPattern({1, 5});
}

TVisuImage::~TVisuImage() = default;

void TVisuImage::SetCropFromX(std::int32_t v)
{
    // Negative values become 0. The upper limit is not checked here but by CropValid when drawing,
    // so the four edges can be set in any order.
    if (Picture)
        Picture->CropFromX = std::max(v, 0);
}

void TVisuImage::SetCropFromY(std::int32_t v)
{
    if (Picture)
        Picture->CropFromY = std::max(v, 0);
}

void TVisuImage::SetCropToX(std::int32_t v)
{
    if (Picture)
        Picture->CropToX = std::max(v, 0);
}

void TVisuImage::SetCropToY(std::int32_t v)
{
    if (Picture)
        Picture->CropToY = std::max(v, 0);
}

std::int32_t TVisuImage::GetPictureWidth() const
{
    return Picture ? Picture->GetWidth() : 0;
}

std::int32_t TVisuImage::GetPictureHeight() const
{
    return Picture ? Picture->GetHeight() : 0;
}

void TVisuImage::SetPictureWidth(std::int32_t w)
{
    if (!Picture)
        return;
    Picture->SetWidth(w);
    // The holder grows to fit the picture but does not shrink: at 800 wide it stays 800 for a
    // picture of 600.
    if (GetWidth() < w)
        SetWidth(w);
}

void TVisuImage::SetPictureHeight(std::int32_t h)
{
    if (!Picture)
        return;
    Picture->SetHeight(h);
    if (GetHeight() < h)
        SetHeight(h);
}

const QImage* TVisuImage::GetPictureImage() const
{
    return Picture ? Picture->Image() : nullptr;
}

void TVisuImage::SetProportional(bool b)
{
    if (Picture)
        Picture->Proportional = b;
}

void TVisuImage::SetPictureObject(TRemoteGdiImageObject* object)
{
    if (!Picture)
        return;
    Picture->PictureObject = object;
    // Without an image the own size is empty, so the picture keeps its former size.
    if (Picture->Image()) {
        Picture->SetWidth(Picture->OwnSize().width());
        Picture->SetHeight(Picture->OwnSize().height());
        Picture->Invalidate();
    }
    Invalidate();
}

void TVisuImage::SetCropMode(bool on)
{
    // Entering twice must not reach the lines below, or the saved size would be overwritten with
    // that of the crop rectangle.
    if (!Picture || Picture->Cropping == on)
        return;
    Picture->Cropping = on;
    if (on) {
        SavedPictureWidth = Picture->GetWidth();
        SavedPictureHeight = Picture->GetHeight();
        Picture->SetHAlign(ui::alLeft);
        Picture->SetVAlign(ui::alTop);
        const QSize own = Picture->OwnSize();
        // A picture without area gives no scale: the crop rectangle stays where it is.
        if (own.width() > 0 && own.height() > 0) {
            Picture->ScaleX = static_cast<double>(GetWidth()) / own.width();
            Picture->ScaleY = static_cast<double>(GetHeight()) / own.height();
            const std::int32_t l = Trunc(Picture->ScaleX * Picture->CropFromX);
            const std::int32_t t = Trunc(Picture->ScaleY * Picture->CropFromY);
            // Calls TBox directly, because Cropping is already on and the picture's own SetBounds
            // would take this rectangle for a new crop and recompute the edges. The last two
            // values are right and bottom, not width and height.
            Picture->TBox::SetBounds(rtl::TRect{l, t, Trunc(Picture->ScaleX * Picture->CropToX),
                                                Trunc(Picture->ScaleY * Picture->CropToY)});
        }
    } else {
        Picture->SetHAlign(ui::alNone);
        Picture->SetVAlign(ui::alNone);
        Picture->SetLeftPx(TBoxSize::AutoValue);
        Picture->SetTopPx(TBoxSize::AutoValue);
        Picture->SetRight(BoxSizeAuto);
        Picture->SetBottom(BoxSizeAuto);
        // The size from before crop mode returns, while the crop edges stay, so a valid crop is
        // now drawn stretched over it.
        Picture->SetWidth(SavedPictureWidth);
        Picture->SetHeight(SavedPictureHeight);
    }
    Picture->Invalidate();
    Invalidate();
}

void TVisuImage::Realign()
{
    // The holder keeps its drawing surface; only the boxes move.
    TBox::Realign();
}

void TVisuImage::PaintContent(QPainter& g, const rtl::TRect&)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const QImage* image = GetPictureImage();
    // The image test comes first: a non-null image implies that Picture is set.
    if (!image || Picture->GetWidth() < w || Picture->GetHeight() < h) {
        g.save();
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(OutlinePen);
        g.drawRect(0, 0, w - 1, h - 1);
        g.restore();
    }
    if (image && Picture->Cropping && Picture->CropFromX >= 0 && Picture->CropFromY >= 0 &&
        Picture->CropToX > Picture->CropFromX && Picture->CropToY > Picture->CropFromY) {
        // Here the source is in held pixels, so the whole image is given without HeldRect.
        DrawImageByArea(g, QRectF(0, 0, w - 1, h - 1), *image, QRectF(0, 0, image->width(), image->height()));
        g.fillRect(QRectF(0, 0, w - 1, h - 1), CropShade);
    }
}

void TVisuImage::SetOnBoundsChanged(const TBoundsChanged& handler)
{
    OnBoundsChanged = handler;
    // Both controls share the handler, so a change reported by either reaches it.
    if (Picture)
        Picture->OnBoundsChanged = handler;
}

void TVisuImage::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    if (width < SmallestSide || height < SmallestSide)
        return;
    const std::int32_t l = left;
    const std::int32_t t = top;
    // The picture goes first because it may correct width and height, for example to keep the
    // ratio, and the holder then takes the corrected size.
    if (Picture)
        Picture->SetBounds(left, top, width, height);
    left = l;
    top = t;
    TVisuBase::SetBounds(left, top, width, height);
}
