#include "gfx/BrakvelControl.h"

#include "foundation/Prefetch.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ControlScrollBars.h"
#include "gfx/GdiCanvas.h"
#include "gfx/InputRouting.h"
#include "gfx/OpaqueArea.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/QtRect.h"
#include "platform/ui/ScreenSources.h"

#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace BrakvelControls {

namespace {

std::int32_t Trunc(double value)
{
    return static_cast<std::int32_t>(value);
}

// The first control among the box and its ancestors.
TBrakvelControl* NearestControl(TBox* box)
{
    for (; box; box = box->Parent)
        if (box->IsControl())
            return static_cast<TBrakvelControl*>(box);
    return nullptr;
}

} // namespace

TBrakvelControl::TBrakvelControl(TBox* parent)
{
    isControl = true;
    SetParent(parent);
}

TBrakvelControl::~TBrakvelControl()
{
    // The hover and the focus leave with their notifications while the control is whole.
    ForgetInAllHosts(this);
    Controls.clear();
    controlsFreed = true;
    BackBuffer = QImage();
    if (OwnerControl && !OwnerControl->controlsFreed)
        std::erase(OwnerControl->Controls, this);
    while (!Children.empty())
        delete Children.back();
    // What is left of the object from here on is a plain box, as a type check would find.
    isControl = false;
}

// ---- tree ----

void TBrakvelControl::ParentChanged(TBox* oldParent)
{
    TBox::ParentChanged(oldParent);
    if (TBrakvelControl* previous = NearestControl(oldParent); previous && !previous->controlsFreed)
        std::erase(previous->Controls, this);
    if (TBrakvelControl* next = NearestControl(Parent)) {
        next->Controls.push_back(this);
        OwnerControl = next;
    }
}

TBrakvelUIHost* TBrakvelControl::GetUIHost()
{
    if (!UIHost && OwnerControl)
        UIHost = OwnerControl->GetUIHost();
    return UIHost;
}

TBrakvelControl* TBrakvelControl::GetControl(int index) const
{
    return index >= 0 && index < GetControlCount() ? Controls[static_cast<std::size_t>(index)] : nullptr;
}

bool TBrakvelControl::MoveControl(int from, int to)
{
    const int count = GetControlCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    TBrakvelControl* moved = Controls[static_cast<std::size_t>(from)];
    Controls.erase(Controls.begin() + from);
    Controls.insert(Controls.begin() + to, moved);
    return true;
}

bool TBrakvelControl::BringToFront(TBrakvelControl* child)
{
    const auto at = std::find(Controls.begin(), Controls.end(), child);
    if (at == Controls.end() || at + 1 == Controls.end())
        return false;
    return MoveControl(static_cast<int>(at - Controls.begin()), GetControlCount() - 1);
}

bool TBrakvelControl::SendToBack(TBrakvelControl* child)
{
    const auto at = std::find(Controls.begin(), Controls.end(), child);
    if (at == Controls.end())
        return false;
    return MoveControl(static_cast<int>(at - Controls.begin()), 0);
}

bool TBrakvelControl::BringForward(TBrakvelControl* child)
{
    const auto at = std::find(Controls.begin(), Controls.end(), child);
    if (at == Controls.end() || at + 1 == Controls.end())
        return false;
    const int index = static_cast<int>(at - Controls.begin());
    return MoveControl(index, index + 1);
}

bool TBrakvelControl::SendBackward(TBrakvelControl* child)
{
    const auto at = std::find(Controls.begin(), Controls.end(), child);
    if (at == Controls.end() || at == Controls.begin())
        return false;
    const int index = static_cast<int>(at - Controls.begin());
    return MoveControl(index, index - 1);
}

// ---- back buffer and painting ----

namespace {

// A leaf keeps its drawing in a buffer of its own between repaints, and a see-through or zoomed
// control needs one to blend or scale. An opaque unzoomed container draws straight into its
// parent's surface instead: a buffer of its own would only be filled and copied on every repaint.
bool PaintsThroughBackBuffer(const TBrakvelControl& c)
{
    return (c.Controls.empty() && !c.CopiesHeldPicture()) || c.Zoom != 1.0 || c.Options.Contains(coTransparent);
}

QImage::Format FormatFor(const TBrakvelControl& c)
{
    return c.Options.Contains(coTransparent) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The pixels a buffer of `scale` takes for a part of the control of `size`.
QSize BufferSizeFor(QSize size, double scale)
{
    if (scale == 1.0)
        return size;
    return QSize(std::max(1, static_cast<int>(std::ceil(size.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(size.height() * scale))));
}

} // namespace

QImage::Format TBrakvelControl::WantedFormat() const
{
    return FormatFor(*this);
}

void TBrakvelControl::RecreateBackBuffer()
{
    const QRect whole(0, 0, GetWidth(), GetHeight());
    const QRect part = ShownPart.isEmpty() ? whole : ShownPart & whole;
    BackBufferFor = whole.size();
    BackBufferOrigin = part.topLeft();
    if (part.isEmpty() || !PaintsThroughBackBuffer(*this)) {
        BackBuffer = QImage();
        return;
    }
    BackBuffer = QImage(BufferSizeFor(part.size(), BackBufferScale), WantedFormat());
    BackBuffer.fill(0);
    DrawnKeyHeld = false;
}

QRect TBrakvelControl::OpaquePartOfBackBuffer() const
{
    if (BackBuffer.cacheKey() != opaquePartOf) {
        opaquePart = OpaqueAreaOf(BackBuffer);
        opaquePartOf = BackBuffer.cacheKey();
    }
    return opaquePart;
}

QImage* TBrakvelControl::GetBackBuffer()
{
    if (Options.Contains(coTransparent) && BackBuffer.isNull())
        RecreateBackBuffer();
    if (!BackBuffer.isNull())
        return &BackBuffer;
    return OwnerControl ? OwnerControl->GetBackBuffer() : nullptr;
}

void TBrakvelControl::Realign()
{
    // A load realigns many times: the buffer is made by the paint that needs it, and one of an
    // earlier size or kind is let go at once rather than kept until then.
    if (!BackBuffer.isNull() && (BackBufferFor != QSize(GetWidth(), GetHeight()) ||
                                 BackBuffer.format() != WantedFormat() || !PaintsThroughBackBuffer(*this))) {
        BackBuffer = QImage();
        DrawnKeyHeld = false;
    }
    TBox::Realign();
}

namespace {

// A walk over hundreds of children reads the place and state of each: fetched some children
// ahead, their memory does not hold up the walk child by child.
constexpr std::size_t PlaceAhead = 6;

// Visits the child controls of `c` in paint order, the place of each fetched some children ahead,
// until `visit` returns true.
template <typename Visit>
void ForEachChildFetchingAhead(const TBrakvelControl& c, Visit visit)
{
    const std::vector<TBrakvelControl*>& controls = c.Controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (i + PlaceAhead < controls.size()) {
            const TBox& ahead = *controls[i + PlaceAhead];
            PrefetchSpan(&ahead, &ahead);
            PrefetchSpan(&ahead.ScrollBars, &ahead.Zoom);
        }
        if (visit(controls[i]))
            return;
    }
}

// Where a control's back buffer lands on its enclosing control's surface.
QRect DestinationOf(const TBrakvelControl& c)
{
    const rtl::TRect r = c.GetRectInControl();
    int x = r.Left;
    int y = r.Top;
    int w = Trunc(r.Width() / c.Zoom);
    int h = Trunc(r.Height() / c.Zoom);
    if (c.Parent) {
        const rtl::TRect pc = c.Parent->GetClientRect();
        if (c.ScrollBars == ui::ssHorizontal || c.ScrollBars == ui::ssBoth) {
            if (c.HorzBar.Shown && c.HorzBar.Viewport) {
                x = pc.Left;
                w = pc.Width();
            } else {
                x = std::max(0, x);
            }
        }
        if (c.ScrollBars == ui::ssVertical || c.ScrollBars == ui::ssBoth) {
            if (c.VertBar.Shown && c.VertBar.Viewport) {
                y = pc.Top;
                h = pc.Height();
            } else {
                y = std::max(0, y);
            }
        }
    }
    return QRect(x, y, w, h);
}

// A painter set as a fresh one on a buffer of the control's own would start: what the parent
// left behind must not change the control's pixels.
void StartAfresh(QPainter& g)
{
    QImage surface(1, 1, QImage::Format_RGB32);
    QPainter fresh(&surface);
    g.setPen(fresh.pen());
    g.setBrush(fresh.brush());
    g.setFont(fresh.font());
    g.setBackground(fresh.background());
    g.setBackgroundMode(fresh.backgroundMode());
    g.setLayoutDirection(fresh.layoutDirection());
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setOpacity(1.0);
    g.setBrushOrigin(0, 0);
    g.setRenderHints(g.renderHints(), false);
    g.setRenderHints(fresh.renderHints(), true);
}

// The control's own drawing, on a painter set to its coordinates.
void PaintSelf(TBrakvelControl& c, QPainter& g, const ui::Region& clip)
{
    clip.ClipPainter(g);
    g.setRenderHint(QPainter::Antialiasing, true);
    c.Paint(g, clip);
    bkv::gfx::gdiplus_canvas_t canvas(g);
    c.PaintCanvas(canvas);
}

// The child controls and the scroll bars over the control's own drawing.
void PaintChildren(TBrakvelControl& c, QPainter& g, const ui::Region& clip)
{
    ui::Region inner = clip;
    if (c.Clip) {
        inner.Intersect(ui::Region(ToQRect(c.GetClientRect())));
        inner.ClipPainter(g);
    }
    c.PaintControls(g, inner);
    c.PaintScrollBars(g, inner);
}

// The part of the control's surface that its target shows: its destination within what the
// enclosing control shows of itself while it paints (within the target's device otherwise),
// in the control's own coordinates.
QRect ShownPartOf(const TBrakvelControl& c, const QPainter& target, const QRect& destination)
{
    QRect room;
    if (const TBrakvelControl* owner = NearestControl(c.Parent); owner && owner->PaintingNow) {
        room = owner->ShownPart;
        if (owner->Clip)
            room &= ToQRect(owner->GetClientRect());
    } else if (const QPaintDevice* device = target.device()) {
        room = target.worldTransform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    }
    const QRect seen = destination & room;
    if (seen.isEmpty())
        return {};
    const QPoint from = (seen.topLeft() - destination.topLeft()) * c.Zoom + QPoint(c.ScrollX, c.ScrollY);
    const QSize size(static_cast<int>(std::ceil(seen.width() * c.Zoom)),
                     static_cast<int>(std::ceil(seen.height() * c.Zoom)));
    return QRect(from, size) & QRect(0, 0, c.GetWidth(), c.GetHeight());
}

// The control's full description of its drawing, with what the framework knows changes it; false
// when the control does not describe its drawing.
bool DescribeAll(const TBrakvelControl& c, TDrawingKey& key)
{
    key.Clear();
    TBoxState state = c.BoxState;
    state.Exclude(bsInvalid).Exclude(bsChildInvalid);
    key << state.Bits() << c.Options.Bits() << c.Color << c.ScrollX << c.ScrollY << c.Zoom;
    return c.DescribeDrawing(key);
}

// Whether the kept buffer already shows what a repaint of the control would draw.
bool KeptDrawingIsCurrent(const TBrakvelControl& c)
{
    if (!c.DrawnKeyHeld)
        return false;
    thread_local TDrawingKey now;
    return DescribeAll(c, now) && now == c.DrawnKey;
}

// After a paint: the key of what the buffer now shows, when all of it was drawn from the control's
// present state (or the rest of it already showed that state).
void KeepDrawnKey(TBrakvelControl& c, bool whole)
{
    thread_local TDrawingKey now;
    if (!DescribeAll(c, now) || !(whole || (c.DrawnKeyHeld && now == c.DrawnKey))) {
        c.DrawnKeyHeld = false;
        return;
    }
    std::swap(c.DrawnKey, now);
    c.DrawnKeyHeld = true;
}

// The memory of the pixels of `image` within `rect`, when its rows lie apart: the rows of a part
// as wide as the image lie one after another, and the processor fetches those ahead by itself
// (asked for all at once, they would only hold up the copy).
void PrefetchRows(const QImage& image, const QRect& rect)
{
    const QRect within = rect & image.rect();
    if (within.isEmpty() || within.width() == image.width())
        return;
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    const int pixel = image.depth() / 8;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const uchar* row = bits + y * stride + within.left() * pixel;
        PrefetchSpan(row, row + within.width() * pixel - 1);
    }
}

// The buffer's pixels per pixel of a control painted onto `target`: as many as the screen gives
// it, never more than its own. A control shown smaller (zoomed out, or inside one that is) is
// held at the size it is shown at, not at its own.
double BufferScaleFor(const TBrakvelControl& c, const QPainter& target)
{
    const QTransform toDevice = target.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return 1.0;
    const double shown = std::min(std::abs(toDevice.m11()), std::abs(toDevice.m22())) / c.Zoom;
    return shown > 0.0 && shown < 1.0 ? shown : 1.0;
}

// Whether the control's buffer cannot hold the part of it that is shown at that scale: a new one
// is drawn whole.
bool NeedsNewBuffer(const TBrakvelControl& c, const QRect& shownPart, double scale)
{
    const QImage& buffer = c.BackBuffer;
    return buffer.size() != BufferSizeFor(shownPart.size(), scale) || c.BackBufferScale != scale ||
           c.BackBufferOrigin != shownPart.topLeft() || c.BackBufferFor != QSize(c.GetWidth(), c.GetHeight()) ||
           buffer.format() != FormatFor(c);
}

void PaintThroughBackBuffer(TBrakvelControl& c, QPainter& target, const ui::Region& clip)
{
    QImage& buffer = c.BackBuffer;
    const QRect destination = DestinationOf(c);
    c.ShownPart = ShownPartOf(c, target, destination);
    // A buffer made here holds nothing yet: all of it is drawn, not only the part in the clip.
    const double scale = BufferScaleFor(c, target);
    const bool fresh = NeedsNewBuffer(c, c.ShownPart, scale);
    if (fresh) {
        c.BackBufferScale = scale;
        c.RecreateBackBuffer();
    }
    if (buffer.isNull())
        return;
    // A clean leaf with nothing drawn over it is copied as its buffer holds it: opening a painter
    // on it only to draw nothing costs more than the copy.
    // So is one asked to repaint that would draw what its buffer shows.
    const bool ownDrawingOnly = c.Controls.empty() && !c.PaintsOverlay();
    if (!fresh && ownDrawingOnly &&
        ((!c.BoxState.Contains(bsInvalid) && !c.BoxState.Contains(bsChildInvalid)) || KeptDrawingIsCurrent(c))) {
        c.ComposeOnto(target, clip, destination);
        return;
    }
    QPainter g(&buffer);
    g.scale(c.BackBufferScale, c.BackBufferScale);
    g.translate(-c.BackBufferOrigin);
    // Only the part of the clip on the control concerns it: cut to that, the clip of a repaint of
    // many scattered controls costs little in every step below.
    ui::Region copy = clip;
    copy.Intersect(ui::Region(destination));
    const rtl::TRect r = c.GetRectInControl();
    copy.Translate(-std::max(0, r.Left), -std::max(0, r.Top));
    copy.Transform(QTransform(c.Zoom, 0, 0, c.Zoom, c.ScrollX, c.ScrollY));
    if (fresh)
        copy.MakeInfinite();
    const bool drawn = fresh || c.BoxState.Contains(bsInvalid) || c.BoxState.Contains(bsChildInvalid);
    if (drawn)
        PaintSelf(c, g, copy);
    PaintChildren(c, g, copy);
    g.end();
    if (!ownDrawingOnly)
        c.DrawnKeyHeld = false;
    else if (drawn)
        KeepDrawnKey(c, copy.IsInfinite() ||
                            (!copy.IsPath() && QRegion(c.ShownPart).subtracted(copy.Rects()).isEmpty()));
    c.ComposeOnto(target, clip, destination);
}

void PaintStraightInto(TBrakvelControl& c, QPainter& target, const ui::Region& clip)
{
    c.BackBuffer = QImage();
    const QRect destination = DestinationOf(c);
    c.ShownPart = ShownPartOf(c, target, destination);
    const QPoint origin = destination.topLeft() - QPoint(c.ScrollX, c.ScrollY);
    // Where a buffer of the control's own would have landed: the destination, within its size.
    ui::Region own = clip;
    own.Intersect(ui::Region(destination & QRect(origin, QSize(c.GetWidth(), c.GetHeight()))));
    if (own.IsEmpty())
        return;
    own.Translate(-origin.x(), -origin.y());
    target.save();
    StartAfresh(target);
    target.translate(origin);
    own.ClipPainter(target);
    // Nothing of the control is kept between paints: all of it in the clip is drawn again. The
    // children start from the painter as it came, as they would on a buffer left as it was.
    target.save();
    PaintSelf(c, target, own);
    target.restore();
    PaintChildren(c, target, own);
    target.restore();
}

// The blocks that cover the part of `rects` within `destination`. A region's rectangles do not
// overlap and come in bands, top to bottom: only the bands across the destination are looked at,
// each rectangle is cut to it on its own (far cheaper than a region intersection for every
// control), and pieces of the same columns in bands that touch are joined, so that a control
// across many bands is copied in few blocks rather than a thin one per band.
template <typename Draw>
void ForEachBlockWithin(const QRegion& rects, const QRect& destination, Draw draw)
{
    std::array<QRect, 8> open;
    std::size_t count = 0;
    for (const QRect& rect : ui::BandsAcross(rects, destination.top(), destination.bottom())) {
        const QRect part = ui::Overlap(rect, destination);
        if (part.isEmpty())
            continue;
        const auto joins = std::find_if(open.begin(), open.begin() + count, [&](const QRect& o) {
            return o.left() == part.left() && o.right() == part.right() && o.bottom() + 1 == part.top();
        });
        if (joins != open.begin() + count) {
            joins->setBottom(part.bottom());
            continue;
        }
        if (count == open.size()) {
            draw(open[0]);
            std::move(open.begin() + 1, open.end(), open.begin());
            --count;
        }
        open[count++] = part;
    }
    for (std::size_t i = 0; i < count; ++i)
        draw(open[i]);
}

} // namespace

void TBrakvelControl::PaintTo(QPainter& target, const ui::Region& clip)
{
    PaintingNow = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{PaintingNow};
    if (PaintsThroughBackBuffer(*this))
        PaintThroughBackBuffer(*this, target, clip);
    else
        PaintStraightInto(*this, target, clip);
    BoxState.Exclude(bsInvalid).Exclude(bsChildInvalid);
}

void TBrakvelControl::ComposeOnto(QPainter& target, const ui::Region& clip, const QRect& destination) const
{
    // Unzoomed, only the rectangles still to paint are copied, each as one block: through a clip
    // region Qt blends line by line (handing many lines to its drawing threads), and an enclosing
    // control that sets no clip of its own would take the whole buffer again. The clip handed
    // down is the target's own, so leaving it off for the blocks changes no pixel.
    if (Zoom == 1.0 && BackBufferScale == 1.0 && !clip.IsInfinite() && !clip.IsPath()) {
        const QPoint origin = destination.topLeft() - QPoint(ScrollX, ScrollY);
        // The buffer is seldom still in the cache: its rows in every block are asked for at once,
        // before the first is copied, not found missing row after row.
        ForEachBlockWithin(clip.Rects(), destination, [&](const QRect& block) {
            PrefetchRows(BackBuffer, block.translated(-origin - BackBufferOrigin));
        });
        const bool clipped = target.hasClipping();
        target.setClipping(false);
        ForEachBlockWithin(clip.Rects(), destination, [&](const QRect& block) {
            target.drawImage(block.topLeft(), BackBuffer, block.translated(-origin - BackBufferOrigin));
        });
        target.setClipping(clipped);
        return;
    }
    const double s = BackBufferScale;
    target.drawImage(QRectF(destination), BackBuffer,
                     QRectF((ScrollX - BackBufferOrigin.x()) * s, (ScrollY - BackBufferOrigin.y()) * s,
                            destination.width() * Zoom * s, destination.height() * Zoom * s));
}

void TBrakvelControl::ClearSurface(QPainter& g, int width, int height, bool transparent)
{
    ClearRect(g, QRect(0, 0, width, height), transparent);
}

void TBrakvelControl::ClearRect(QPainter& g, const QRect& rect, bool transparent)
{
    g.save();
    g.setCompositionMode(QPainter::CompositionMode_Source);
    // Without smoothing a whole-pixel fill stays a plain memory fill; smoothed, it would go
    // through the rasteriser line by line (and onto Qt's drawing threads for tall buffers).
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(rect, transparent ? QColor(255, 255, 255, 1) : QColor(Qt::white));
    g.restore();
}

bool TBrakvelControl::PaintsEveryPixelOpaquely() const
{
    return !Options.Contains(coTransparent) && Zoom == 1.0 && (PaintsThroughBackBuffer(*this) || CopiesHeldPicture());
}

namespace {

// What the showing child controls that cover opaquely paint of the control's surface, in its
// coordinates. Only for a control drawn straight into its parent, unscrolled: its children then
// start from a fresh painter, whatever its own drawing left, and their places are its own. Only
// children of an eighth of the surface or more count: the region of many small ones costs more
// than the fill it would save.
QRegion CoveredByChildren(const TBrakvelControl& c)
{
    QRegion covered;
    if (c.ScrollX != 0 || c.ScrollY != 0 || PaintsThroughBackBuffer(c))
        return covered;
    const std::int64_t sizeable = std::int64_t(c.GetWidth()) * c.GetHeight() / 8;
    ForEachChildFetchingAhead(c, [&](const TBrakvelControl* child) {
        if (!child->PaintsEveryPixelOpaquely() || std::int64_t(child->GetWidth()) * child->GetHeight() < sizeable ||
            !TBrakvelControl::IsShowing(child))
            return false;
        const QRect destination = DestinationOf(*child);
        const QPoint origin = destination.topLeft() - QPoint(child->ScrollX, child->ScrollY);
        QRect painted = destination & QRect(origin, QSize(child->GetWidth(), child->GetHeight()));
        if (c.Clip)
            painted &= ToQRect(c.GetClientRect());
        // A child over all of the surface leaves nothing for the others to cover.
        if (painted.contains(QRect(0, 0, c.GetWidth(), c.GetHeight()))) {
            covered = QRegion(painted);
            return true;
        }
        covered += painted;
        return false;
    });
    return covered;
}

void ClearUncovered(const TBrakvelControl& c, QPainter& g)
{
    const bool transparent = c.Options.Contains(coTransparent);
    const QRegion covered = CoveredByChildren(c);
    if (covered.isEmpty()) {
        TBrakvelControl::ClearSurface(g, c.GetWidth(), c.GetHeight(), transparent);
        return;
    }
    for (const QRect& rect : QRegion(0, 0, c.GetWidth(), c.GetHeight()) - covered)
        TBrakvelControl::ClearRect(g, rect, transparent);
}

} // namespace

void TBrakvelControl::Paint(QPainter& g, const ui::Region& clip)
{
    if (!ContentClearsSurface())
        ClearUncovered(*this, g);
    PaintContentIn(g, clip);
}

void TBrakvelControl::PaintContentIn(QPainter& g, const ui::Region& clip)
{
    const QRectF bounds = clip.GetBounds();
    UpdateRect = {Trunc(bounds.x()), Trunc(bounds.y()), Trunc(bounds.x() + bounds.width()),
                  Trunc(bounds.y() + bounds.height())};
    PaintContent(g, UpdateRect);
}

namespace {

// Whether the control, asked to paint, draws its surface again rather than only copying it.
bool AskedToDraw(const TBrakvelControl& c)
{
    return c.BoxState.Contains(bsInvalid) || c.BoxState.Contains(bsChildInvalid);
}

// Whether the control may paint some part of its destination opaquely: when it paints every pixel
// so, or when it is see-through and will copy its kept buffer as it stands.
bool MayCover(const TBrakvelControl& c)
{
    if (c.ScrollX != 0 || c.ScrollY != 0 || c.Zoom != 1.0 || !TBrakvelControl::IsShowing(&c))
        return false;
    return c.PaintsEveryPixelOpaquely() ||
           (PaintsThroughBackBuffer(c) && c.Controls.empty() && !c.PaintsOverlay() && !AskedToDraw(c));
}

// Where a control that may cover paints every pixel opaquely on its enclosing control's surface,
// given its destination; empty when that is only known once it paints. A see-through control
// counts where its kept buffer is opaque.
QRect OpaquelyPainted(const TBrakvelControl& c, const QPainter& target, const QRect& destination)
{
    const bool opaque = c.PaintsEveryPixelOpaquely();
    const QRect shown = ShownPartOf(c, target, destination);
    if (opaque)
        return shown.translated(destination.topLeft());
    // A buffer held smaller than the control tells its opaque part only roughly.
    if (NeedsNewBuffer(c, shown, BufferScaleFor(c, target)) || c.BackBufferScale != 1.0)
        return {};
    return c.OpaquePartOfBackBuffer().translated(c.BackBufferOrigin).intersected(shown).translated(
        destination.topLeft());
}

// A part of one rectangle of the clip, and the last control that paints all of it opaquely (-1:
// none does). What lies below that control there is never seen.
struct TCoveredPiece {
    QRect Area;
    int Cover = -1;
};

// Splitting stops at this many pieces per rectangle: what is left counts as uncovered, which
// costs only pixels copied in vain, whereas ever finer pieces would cost more to find.
constexpr std::size_t MaxPiecesPerRect = 16;

// The pieces of every rectangle of a clip, side by side in one block: hundreds of controls each
// look at the pieces of the rectangles they cross.
class TPiecesOfRects {
public:
    explicit TPiecesOfRects(const QRegion& rects)
        : rects(rects), pieces(static_cast<std::size_t>(rects.rectCount()) * MaxPiecesPerRect),
          counts(static_cast<std::size_t>(rects.rectCount()), 1)
    {
        std::size_t at = 0;
        for (const QRect& rect : rects) {
            pieces[at] = {rect, -1};
            at += MaxPiecesPerRect;
        }
    }

    // Visits the pieces that meet `area`, each with its part within `area`, until `visit` returns
    // true; true then. `bands` are the clip's rectangles in the bands across `area`.
    template <typename Visit>
    bool FindWithin(const QRect& area, std::span<const QRect> bands, Visit visit) const
    {
        const QRect* const first = rects.begin();
        for (const QRect& rect : bands) {
            if (!ui::Overlaps(rect, area))
                continue;
            const std::size_t at = static_cast<std::size_t>(&rect - first);
            for (const TCoveredPiece& piece : std::span(pieces.data() + at * MaxPiecesPerRect, counts[at]))
                if (const QRect part = ui::Overlap(piece.Area, area); !part.isEmpty() && visit(piece, part))
                    return true;
        }
        return false;
    }

    // Whether any rectangle is covered in some part.
    bool AnyCovered() const
    {
        for (std::size_t rect = 0; rect < counts.size(); ++rect)
            if (counts[rect] > 1 || pieces[rect * MaxPiecesPerRect].Cover >= 0)
                return true;
        return false;
    }

    // Cuts the uncovered pieces where control `index` paints opaquely.
    void CutByCover(const QRect& painted, int index)
    {
        const QRect* const first = rects.begin();
        for (const QRect& rect : ui::BandsAcross(rects, painted.top(), painted.bottom()))
            if (ui::Overlaps(rect, painted))
                CutRectByCover(static_cast<std::size_t>(&rect - first), painted, index);
    }

private:
    void CutRectByCover(std::size_t rect, const QRect& painted, int index)
    {
        TCoveredPiece* const own = pieces.data() + rect * MaxPiecesPerRect;
        std::size_t& count = counts[rect];
        const std::size_t before = count;
        for (std::size_t i = 0; i < before; ++i) {
            if (own[i].Cover >= 0)
                continue;
            const QRect area = own[i].Area;
            const QRect hit = ui::Overlap(area, painted);
            if (hit.isEmpty())
                continue;
            if (count + 4 > MaxPiecesPerRect && hit != area)
                return;
            own[i] = {hit, index};
            const QRect rest[] = {QRect(area.left(), area.top(), area.width(), hit.top() - area.top()),
                                  QRect(area.left(), hit.top(), hit.left() - area.left(), hit.height()),
                                  QRect(hit.right() + 1, hit.top(), area.right() - hit.right(), hit.height()),
                                  QRect(area.left(), hit.bottom() + 1, area.width(), area.bottom() - hit.bottom())};
            for (const QRect& part : rest)
                if (!part.isEmpty())
                    own[count++] = {part, -1};
        }
    }

    const QRegion& rects;
    std::vector<TCoveredPiece> pieces;
    std::vector<std::size_t> counts;
};

// A showing child control whose destination lies in the clip of its enclosing control's repaint.
struct TChildInClip {
    TBrakvelControl* Control;
    QRect Destination;
    bool AskedToDraw; // when the walk began; one asked since is seen when it paints
    // The clip's rectangles in the bands across the destination, within the clip's own region
    // that the pieces are made from: found once for the search for what covers the child and for
    // its own clip (none for a clip of no rectangles).
    std::span<const QRect> Bands;
};

// The showing children of `c` that land in `clip`, in paint order. Their places are taken once,
// before any of them paints, as what covers what is worked out from them.
std::vector<TChildInClip> ChildrenInClip(const TBrakvelControl& c, const ui::Region& clip)
{
    std::vector<TChildInClip> children;
    const bool inRects = !clip.IsInfinite() && !clip.IsPath();
    ForEachChildFetchingAhead(c, [&](TBrakvelControl* control) {
        if (!TBrakvelControl::IsShowing(control))
            return false;
        const QRect destination = DestinationOf(*control);
        if (!inRects) {
            if (clip.IsVisible(destination))
                children.push_back({control, destination, AskedToDraw(*control), {}});
        } else if (const std::span<const QRect> bands = ui::BandsMeeting(clip.Rects(), destination); !bands.empty()) {
            children.push_back({control, destination, AskedToDraw(*control), bands});
        }
        return false;
    });
    return children;
}

// The rectangles of the clip, each in pieces by the last of `children` that paints the piece
// opaquely.
TPiecesOfRects CoveredPieces(const std::vector<TChildInClip>& children, const QPainter& target, const QRegion& rects)
{
    TPiecesOfRects pieces(rects);
    const auto uncovered = [](const TCoveredPiece& piece, const QRect&) { return piece.Cover < 0; };
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        const TChildInClip& child = children[static_cast<std::size_t>(i)];
        // Where the controls above cover all, a control below covers nothing more: on a dense
        // picture most do, and neither they nor their buffers need be looked at.
        if (!pieces.FindWithin(child.Destination, child.Bands, uncovered) || !MayCover(*child.Control))
            continue;
        pieces.CutByCover(OpaquelyPainted(*child.Control, target, child.Destination), i);
    }
    return pieces;
}

// The clip of each child control in paint order: the clip on the control, less what a later
// control covers opaquely. A control that draws again still gets the whole clip: its buffer must
// not keep stale pixels where it is hidden now, to show them once the control above moves away.
class ClipsInPaintOrder {
public:
    ClipsInPaintOrder(const std::vector<TChildInClip>& children, const QPainter& target, const ui::Region& clip)
        : whole(clip)
    {
        if (clip.IsInfinite() || clip.IsPath() || children.size() < 2)
            return;
        pieces.emplace(CoveredPieces(children, target, clip.Rects()));
        culling = pieces->AnyCovered();
    }

    // The clip of the child at `index`.
    const ui::Region& For(int index, const TChildInClip& child)
    {
        if (!culling || child.AskedToDraw)
            return whole;
        bool hidden = false;
        parts.clear();
        pieces->FindWithin(child.Destination, child.Bands, [&](const TCoveredPiece& piece, const QRect& part) {
            if (piece.Cover > index)
                hidden = true;
            else
                parts.push_back(part);
            return false;
        });
        // Where nothing above covers any of the control, the whole clip serves, made for nothing.
        if (!hidden)
            return whole;
        QRegion region;
        for (const QRect& part : parts)
            region += part;
        visible = ui::Region(region);
        return visible;
    }

private:
    const ui::Region& whole;
    ui::Region visible;
    bool culling = false;
    std::optional<TPiecesOfRects> pieces;
    std::vector<QRect> parts;
};

} // namespace

void TBrakvelControl::PaintControls(QPainter& g, const ui::Region& clip)
{
    const ui::Region copy = clip;
    const std::vector<TChildInClip> children = ChildrenInClip(*this, copy);
    ClipsInPaintOrder clips(children, g, copy);
    for (std::size_t i = 0; i < children.size(); ++i) {
        TBrakvelControl& control = *children[i].Control;
        const ui::Region& own = clips.For(static_cast<int>(i), children[i]);
        // The whole clip was found to reach the child already. One asked to draw while its
        // siblings painted draws all of it, as one asked before; one hidden meanwhile is left out.
        const ui::Region* paint = nullptr;
        if (&own == &copy)
            paint = &own;
        else if (own.IsVisible(children[i].Destination))
            paint = AskedToDraw(control) ? &copy : &own;
        if (paint && IsShowing(&control))
            control.PaintTo(g, *paint);
    }
}

void TBrakvelControl::PaintScrollBars(QPainter& g, const ui::Region&)
{
    if (BoxState.Contains(bsMouseInside) && (HorzBar.Shown || VertBar.Shown))
        DrawScrollBars(this, g);
}

// ---- invalidation ----

void TBrakvelControl::InvalidateBox(TBox* box)
{
    if (!IsShowing(this))
        return;
    box->BoxState.Include(bsInvalid);
    // Until the first paint the whole window is pending: a load realigns every control many
    // times, and the place of each on the window adds nothing then.
    if (HostHandleAllocated() && !GetUIHost()->AllInvalid()) {
        rtl::TRect r;
        GetUIHost()->InvalidateRect(GetHostRect(box, r), true);
    }
    TBrakvelControl* nearest = NearestControl(box->Parent);
    for (TBox* ancestor = box->Parent; ancestor; ancestor = ancestor->Parent) {
        ancestor->BoxState.Include(bsChildInvalid);
        if (ancestor == nearest)
            break;
    }
}

void TBrakvelControl::RepaintRequest(TBox* box)
{
    if (box->BoxState.Contains(bsInvalid))
        InvalidateBox(box);
}

void TBrakvelControl::InvalidateRect(TBox* box, const rtl::TRect& rect)
{
    box->BoxState.Include(bsInvalid);
    if (TBrakvelUIHost* host = GetUIHost()) {
        const rtl::TRect a = box->GetAbsoluteRect();
        host->InvalidateRect(rtl::OffsetRect(rect, a.Left, a.Top), true);
    }
}

void TBrakvelControl::Update()
{
    if (TBrakvelUIHost* host = GetUIHost())
        host->Update();
}

void TBrakvelControl::ScrollChanged(int kind, int delta)
{
    if (delta == 0)
        return;
    rtl::TRect strip = CalcBoundsRect();
    if (kind == 1) {
        if (delta <= 0)
            strip.Right = strip.Left - delta;
        else
            strip.Left = strip.Right - delta;
    } else {
        if (delta <= 0)
            strip.Bottom = strip.Top - delta;
        else
            strip.Top = strip.Bottom - delta;
    }
    for (TBrakvelControl* control : std::vector<TBrakvelControl*>(Controls)) {
        const rtl::TRect e = rtl::OffsetRect(control->GetBoundsRect(), -ScrollX, -ScrollY);
        if (IsShowing(control) && !rtl::IsRectEmpty(rtl::IntersectRect(e, strip)))
            control->Notify(0);
    }
    TBox::ScrollChanged(kind, delta);
}

// ---- notifications and events ----

void TBrakvelControl::VisibleChanged()
{
    TBox::VisibleChanged();
    Notify(5);
    FocusNextControl(this, 0, true);
}

void TBrakvelControl::Notify(int kind)
{
    TBox::Notify(kind);
    if (kind == 2)
        MouseEnter();
    else if (kind == 4)
        MouseLeave();
}

void TBrakvelControl::MouseEnter()
{
    if (!OnMouseEnter.IsEmpty())
        OnMouseEnter(this);
}

void TBrakvelControl::MouseLeave()
{
    if (!OnMouseLeave.IsEmpty())
        OnMouseLeave(this);
}

void TBrakvelControl::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool)
{
    if (!OnKeyDown.IsEmpty())
        OnKeyDown(this, Key, Shift);
}

void TBrakvelControl::DoKeyPress(QChar& Key)
{
    if (!OnKeyPress.IsEmpty())
        OnKeyPress(this, Key);
}

void TBrakvelControl::DoKeyUp(std::uint16_t& Key, ui::TShiftState Shift)
{
    if (!OnKeyUp.IsEmpty())
        OnKeyUp(this, Key, Shift);
}

void TBrakvelControl::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    if (!OnMouseDown.IsEmpty())
        OnMouseDown(this, Button, Shift, X, Y);
}

void TBrakvelControl::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    if (!OnMouseMove.IsEmpty())
        OnMouseMove(this, Shift, X, Y);
}

void TBrakvelControl::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    if (!OnMouseUp.IsEmpty())
        OnMouseUp(this, Button, Shift, X, Y);
}

bool TBrakvelControl::DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos)
{
    for (TBrakvelControl* child : std::vector<TBrakvelControl*>(Controls)) {
        if (!child->Options.Contains(coEnabled))
            continue;
        QPoint point;
        const bool under = PointForChild(this, child, mousePos.x(), mousePos.y(), point);
        if ((under || child->Options.Contains(coOutsideInput)) && child->DoMouseWheel(Shift, wheelDelta, point))
            return true;
    }
    return false;
}

void TBrakvelControl::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    for (TBrakvelControl* child : std::vector<TBrakvelControl*>(Controls)) {
        if (!child->Options.Contains(coEnabled))
            continue;
        const rtl::TRect b = child->CalcBoundsRect();
        if (rtl::PtInRect(b, X + ScrollX, Y + ScrollY) || child->Options.Contains(coOutsideInput)) {
            child->DragOver(source, X - b.Left, Y - b.Top, state, accept);
            if (accept)
                return;
        }
    }
}

void TBrakvelControl::ContextPopup(int, int)
{
    TBrakvelUIHost* host = GetUIHost();
    if (!PopupMenu || !host || !host->MouseDownPending)
        return;
    host->MouseDownPending = false;
    host->ContextPopupRouted = true;
    PopupMenu->popup(ui::CursorPos());
}

// ---- focus and host ----

void TBrakvelControl::SetFocus()
{
    TBrakvelUIHost* host = GetUIHost();
    if (!host)
        return;
    const bool hadFocus = host->hasFocus();
    host->SetFocusedControl(this);
    if (!hadFocus)
        host->setFocus();
}

void TBrakvelControl::TakeHover()
{
    if (TBrakvelUIHost* host = GetUIHost())
        host->SetHoverControl(this);
}

bool TBrakvelControl::CanFocus() const
{
    const TBrakvelUIHost* host = const_cast<TBrakvelControl*>(this)->GetUIHost();
    return host && host->isEnabled() && host->isVisible();
}

bool TBrakvelControl::Focused() const
{
    const TBrakvelUIHost* host = const_cast<TBrakvelControl*>(this)->GetUIHost();
    return !host || (host->hasFocus() && host->FocusedControl == this);
}

bool TBrakvelControl::UseRightToLeftAlignment() const
{
    const TBrakvelUIHost* host = const_cast<TBrakvelControl*>(this)->GetUIHost();
    return host && host->layoutDirection() == Qt::RightToLeft;
}

bool TBrakvelControl::HostHandleAllocated()
{
    TBrakvelUIHost* host = GetUIHost();
    return host && host->testAttribute(Qt::WA_WState_Created);
}

QPoint TBrakvelControl::ClientOriginOnScreen(const TBox* box)
{
    const rtl::TRect a = box->GetAbsoluteRect();
    QPoint origin(a.Left, a.Top);
    if (TBrakvelUIHost* host = GetUIHost())
        origin += host->mapToGlobal(QPoint(0, 0));
    return origin;
}

bool TBrakvelControl::IsSharedFont(const QFont* font)
{
    return font && (font == G_Font8 || font == G_Font8Bold || font == G_Font12 || font == G_Font12Bold);
}

// ---- coordinates and hit testing ----

bool TBrakvelControl::IsShowing(const TBox* box)
{
    while (box->Visible && box->Parent && !box->Parent->IsControl())
        box = box->Parent;
    return box->Visible;
}

namespace {

TBox* HitTestChild(TBox* box, const QPoint& point, bool top)
{
    rtl::TRect r;
    TBrakvelControl::GetHostRect(box, r);
    if (!TBrakvelControl::IsShowing(box) || rtl::IsRectEmpty(r) || !rtl::PtInRect(r, point.x(), point.y()))
        return nullptr;
    for (auto child = box->Children.rbegin(); child != box->Children.rend(); ++child)
        if (TBox* hit = HitTestChild(*child, point, false))
            return hit;
    // A child control that takes no input lets the mouse through to the siblings below it.
    const auto* control = dynamic_cast<const TBrakvelControl*>(box);
    if (!top && control && !control->Options.Contains(coEnabled))
        return nullptr;
    return box;
}

} // namespace

TBox* TBrakvelControl::HitTest(TBox* box, const QPoint& point)
{
    return box ? HitTestChild(box, point, true) : nullptr;
}

TBrakvelControl* TBrakvelControl::FindEnabledControl(TBox* box)
{
    for (; box; box = box->Parent)
        if (auto* control = dynamic_cast<TBrakvelControl*>(box); control && control->Visible &&
                                                                   control->Options.Contains(coEnabled))
            return control;
    return nullptr;
}

namespace {

// The window offset of a box's content that its ancestors add, from `start` upwards.
QPoint AncestorOffset(const TBox* start)
{
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    for (const TBox* a = start; a; a = a->Parent) {
        ox = Trunc(ox + a->GetPaddingLeft() - a->ScrollX / a->Zoom);
        oy = Trunc(oy + a->GetPaddingTop() - a->ScrollY / a->Zoom);
        const rtl::TRect bounds = a->GetBoundsRect();
        if (!(a->HorzBar.Shown && a->HorzBar.Viewport))
            ox += bounds.Left;
        if (!(a->VertBar.Shown && a->VertBar.Viewport))
            oy += bounds.Top;
    }
    return {ox, oy};
}

// The part of the parent's host rectangle its children are cut to.
rtl::TRect ClipOfParent(const TBox* parent, double childZoom)
{
    const double f = std::max(1.0, childZoom);
    rtl::TRect pr;
    TBrakvelControl::GetHostRect(parent, pr);
    return {pr.Left + parent->GetPaddingLeft(), pr.Top + parent->GetPaddingTop(),
            Trunc(f * (pr.Right - parent->GetPaddingRight())), Trunc(f * (pr.Bottom - parent->GetPaddingBottom()))};
}

} // namespace

rtl::TRect TBrakvelControl::GetHostRect(const TBox* box, rtl::TRect& r)
{
    r = box->GetBoundsRect();
    if (box->HorzBar.Shown && box->HorzBar.Viewport)
        r = rtl::OffsetRect(r, -r.Left, 0);
    if (box->VertBar.Shown && box->VertBar.Viewport)
        r = rtl::OffsetRect(r, 0, -r.Top);
    r.Right = Trunc(r.Left + r.Width() / box->Zoom);
    r.Bottom = Trunc(r.Top + r.Height() / box->Zoom);
    if (const TBox* p = box->Parent) {
        const double zp = p->Zoom;
        r = {Trunc(r.Left / zp), Trunc(r.Top / zp), Trunc(r.Right / zp), Trunc(r.Bottom / zp)};
        const QPoint o = AncestorOffset(p);
        r = rtl::OffsetRect(r, o.x(), o.y());
        if (p->Clip)
            r = rtl::IntersectRect(r, ClipOfParent(p, box->Zoom));
    }
    return r;
}

bool TBrakvelControl::ClientToHost(const TBox* box, const QPoint& p, QPoint& q)
{
    const rtl::TRect r = box->GetBoundsRect();
    if (p.x() < 0 || p.y() < 0 || p.x() > r.Width() || p.y() > r.Height())
        return false;
    q = QPoint(r.Left + p.x(), r.Top + p.y());
    if (box->HorzBar.Shown)
        q.rx() -= r.Left;
    if (box->VertBar.Shown)
        q.ry() -= r.Top;
    const TBox* parent = box->Parent;
    if (!parent)
        return true;
    const double zp = parent->Zoom;
    q = QPoint(Trunc(q.x() / zp), Trunc(q.y() / zp));
    const rtl::TRect pa = parent->GetAbsoluteRect();
    int ox = Trunc(parent->GetPaddingLeft() - parent->ScrollX / zp);
    int oy = Trunc(parent->GetPaddingTop() - parent->ScrollY / zp);
    if (!parent->HorzBar.Shown)
        ox += pa.Left;
    if (!parent->VertBar.Shown)
        oy += pa.Top;
    q += QPoint(ox, oy);
    if (!parent->Clip)
        return true;
    return rtl::PtInRect(ClipOfParent(parent, box->Zoom), q.x(), q.y());
}

rtl::TRect TBrakvelControl::GetChildRect(const TBox* ancestor, const TBox* box, rtl::TRect& r)
{
    r = box->GetClientRect();
    for (; box && box != ancestor; box = box->Parent)
        r = rtl::OffsetRect(r, box->GetLeft(), box->GetTop());
    return r;
}

} // namespace BrakvelControls
