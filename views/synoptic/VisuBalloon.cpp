/*
 * Draws a speech balloon with a tail and holds one inner control, a label, a parameter or a cell,
 * inside a box. The balloon's own bounds cover the box and reach out to the tail, so changes to
 * box or tail run through AxisLayout, once per axis. Box and tail positions are relative to the
 * balloon. Painting picks the nearest of twelve points on the box edge and draws the tail from
 * there. A new kind of content replaces the inner control through CreateChild, which keeps the
 * object id.
 */
#include "views/synoptic/VisuBalloon.h"

#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DragManager.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t BalloonKindTextID = 11037;
constexpr std::int32_t NewBalloonTextID = 11038;
constexpr std::int32_t BalloonWidthTextID = 11039;
constexpr std::int32_t BalloonHeightTextID = 11040;
constexpr std::int32_t TailXTextID = 11041;
constexpr std::int32_t TailYTextID = 11042;
constexpr std::int32_t InitialBoxHeight = 50;
// Least box height for a cell; a lower box is raised to it, a higher one keeps its height.
constexpr std::int32_t CellBoxHeight = 62;
// Upper limit for the squared distances in TailAnchor.
constexpr std::int64_t DistanceCap = 999'999'999;

} // namespace

TVisuBalloon::TVisuBalloon()
{
    Kind = KindBalloon;
    KindTextID = BalloonKindTextID;
    SetTransparent(true);
    SetWidth(150);
    SetHeight(80);
    InnerBox = new BrakvelControls::TBrakvelControl;
    // The box keeps its own size; the balloon grows around it towards the tail.
    InnerBox->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, TBoxSize(150),
                        TBoxSize(InitialBoxHeight), ui::alLeft, ui::alTop);
    InnerBox->Options.Include(BrakvelControls::coTransparent);
    AddChild(InnerBox);
    // Needs the box to exist, because the new control is hung into it.
    MakeInnerControl(KindLabel);
    TailPtX = 42;
    TailPtY = 80;
    // Fits the balloon to its first tail point. With the box at 0, 0 and 150 by 50, tail x 42 lies
    // within the box and the width is 150; tail y 80 lies 30 below it and the height becomes 80.
    HorizontalLayout(0);
    VerticalLayout(0);
}

bool TVisuBalloon::IsChildKindAllowed(std::uint8_t kind)
{
    // CreateChild and DragOver both ask here, so a kind added to this line also needs its case in
    // MakeInnerControl.
    return kind == KindParameter || kind == KindLabel || kind == KindParCell;
}

const TVisuPropList& TVisuBalloon::ClassProperties()
{
    // Built on the first call and shared by all balloons afterwards; it starts from the base
    // class's properties and adds the balloon's own.
    static const TVisuPropList list = [] {
        using T = TVisuBalloon;
        TVisuPropList l(TVisuBase::ClassProperties());
        // Published with a getter alone: the type changes by replacing the inner control, not by
        // writing this property.
        l.Char<T>(QStringLiteral("ChildType"), &T::GetChildTypeOrd)
            .Integer<T>(QStringLiteral("BHeight"), QStringLiteral("Integer"), &T::GetBHeight, &T::SetBHeight)
            .Integer<T>(QStringLiteral("BWidth"), QStringLiteral("Integer"), &T::GetBWidth, &T::SetBWidth)
            .Integer<T>(QStringLiteral("ColorBG"), QStringLiteral("TColor"), &T::GetColorBG, &T::SetColorBG)
            .Integer<T>(QStringLiteral("TailPtX"), QStringLiteral("Integer"), &T::GetTailPtX, &T::SetTailPtX)
            .Integer<T>(QStringLiteral("TailPtY"), QStringLiteral("Integer"), &T::GetTailPtY, &T::SetTailPtY);
        return l;
    }();
    return list;
}

void TVisuBalloon::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuBase::GetPropertyList(list);
    AddPropertyLine(list, Text(BalloonWidthTextID), QStringLiteral("BWidth"), true);
    AddPropertyLine(list, Text(BalloonHeightTextID), QStringLiteral("BHeight"), true);
    AddPropertyLine(list, Text(TailXTextID), QStringLiteral("TailPtX"), true);
    AddPropertyLine(list, Text(TailYTextID), QStringLiteral("TailPtY"), true);
    AddPropertyLine(list, QStringLiteral("Color"), QStringLiteral("ColorBG"), true);
    AddPropertyLine(list, QStringLiteral("Type"), QStringLiteral("ChildType"), true);
}

// ---- the inner control ----

TVisuBase* TVisuBalloon::MakeInnerControl(std::uint8_t kind)
{
    // Makes and sets up the control and hangs it into the box, but does not remove an earlier one;
    // CreateChild frees that first. An unknown kind gives null and leaves the box unchanged.
    TVisuBase* control = nullptr;
    switch (kind) {
    case KindLabel: {
        auto* label = new TVisuLabel;
        label->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, ui::alLeft,
                         ui::alNone);
        label->SetAlign(Text(AlignLeftTextID));
        label->Format.LineAlignment = StringAlignment::Near;
        label->SetScrollBars(ui::ssNone);
        label->SetTransparent(false);
        label->NoBorder = true;
        // Takes over the balloon's colour so that the opaque label blends into the box; SetColorBG
        // keeps the two in step later.
        label->BackColor = ColorBG;
        label->SetFontColor(0xFFFFFF);
        label->SetCaption(Text(NewBalloonTextID));
        label->NeedsMeasure = true;
        label->CaptionChanged = true;
        control = label;
        break;
    }
    case KindParameter: {
        auto* value = new TVisuParameter;
        value->SetTransparent(false);
        value->RoundedCorners = false;
        control = value;
        break;
    }
    case KindParCell: {
        auto* cell = new TVisuParCell;
        cell->SetTransparent(false);
        cell->SetHAlign(ui::alNone);
        control = cell;
        // Raises the box for a cell, for example from the initial 50 to 62.
        if (InnerBox->GetHeight() <= CellBoxHeight - 1)
            InnerBox->SetHeight(TBoxSize(CellBoxHeight));
        break;
    }
    default:
        return nullptr;
    }
    // The client and the design mode query are handed over before the control joins the box, so
    // they are in place when the box is notified.
    control->SetClient(Client);
    control->OnQueryDesignMode = OnQueryDesignMode;
    InnerBox->AddChild(control);
    InnerBox->Notify(0);
    control->Invalidate();
    return control;
}

// Finds the inner control by its class, so other boxes among the children are passed over. The
// first match is the answer, which is why the old control must go before a new one is added.
TVisuBase* TVisuBalloon::Child() const
{
    // A control in the middle of being freed no longer counts as one.
    for (TBox* box : InnerBox->Children)
        if (auto* control = dynamic_cast<TVisuBase*>(box))
            return control;
    return nullptr;
}

std::uint8_t TVisuBalloon::GetChildType() const
{
    const TVisuBase* child = Child();
    // Kind 0 stands for an empty box.
    return child ? child->Kind : 0;
}

void TVisuBalloon::FreeChild()
{
    TVisuBase* child = Child();
    if (!child)
        return;
    // Told before the delete, while the control is still whole, so that the listener can drop its
    // pointers to it.
    if (OnPartFreed)
        OnPartFreed(child);
    delete child;
}

TVisuBase* TVisuBalloon::CreateChild(std::uint8_t kind)
{
    // Checked before anything is freed: a refused kind leaves the present inner control in place.
    if (!IsChildKindAllowed(kind))
        return nullptr;
    const TVisuBase* old = Child();
    // Read before FreeChild, after which the old control is gone. The replacement carries on under
    // the same id; -1 marks a box that held nothing.
    const std::int32_t objectID = old ? old->ObjectID : -1;
    FreeChild();
    // The press belonged to the control just freed.
    childPressed = false;
    TVisuBase* child = MakeInnerControl(kind);
    if (!child)
        return nullptr;
    child->ObjectID = objectID;
    child->Resizable = false;
    child->Invalidate();
    Invalidate();
    return child;
}

TVisuBase* TVisuBalloon::AddChildObject(std::int32_t objectID, std::uint8_t kind)
{
    TVisuBase* control = CreateChild(kind);
    // Replaces the id CreateChild carried over from the previous inner control with the given one.
    if (control)
        control->ObjectID = objectID;
    return control;
}

void TVisuBalloon::SetClient(TVuskClient* client)
{
    TVisuBase::SetClient(client);
    // The base call covers the balloon alone, so the inner control is given the client and the
    // design query here.
    if (TVisuBase* child = Child()) {
        child->SetClient(client);
        child->OnQueryDesignMode = OnQueryDesignMode;
    }
}

void TVisuBalloon::SetHint(const QString& text)
{
    // The box covers much of the balloon and has a hint of its own, so both get the same text.
    InnerBox->SetHint(text);
    TVisuBase::SetHint(text);
}

void TVisuBalloon::SetColorBG(std::int32_t value)
{
    const auto colour = static_cast<rtl::TColor>(value);
    if (colour == ColorBG)
        return;
    ColorBG = colour;
    TVisuBase* child = Child();
    // The cast would also accept a class derived from TVisuParameter, so the kind is checked too.
    // An inner control that is neither parameter nor label keeps its own colour.
    if (auto* value = dynamic_cast<TVisuParameter*>(child); value && child->Kind == KindParameter)
        value->SetBackgroundColor(static_cast<std::int32_t>(colour));
    else if (auto* label = dynamic_cast<TVisuLabel*>(child)) {
        label->BackColor = colour;
        label->Invalidate();
    }
    Invalidate();
}

// ---- the box and the tail ----

rtl::TRect TVisuBalloon::BoxRect() const
{
    // In the balloon's coordinates, with right and bottom one past the last pixel.
    const std::int32_t left = InnerBox->GetLeft();
    const std::int32_t top = InnerBox->GetTop();
    return {left, top, left + InnerBox->GetWidth(), top + InnerBox->GetHeight()};
}

std::int32_t TVisuBalloon::GetBHeight() const
{
    return InnerBox->GetHeight();
}

std::int32_t TVisuBalloon::GetBWidth() const
{
    return InnerBox->GetWidth();
}

void TVisuBalloon::SetBHeight(std::int32_t value)
{
    // Marks the old area before the box changes; the second call marks the new one. With just one
    // of them, shrinking or growing would leave stale pixels.
    Invalidate();
    InnerBox->SetHeight(TBoxSize(std::clamp(value, 0, MaxCoordinate)));
    Invalidate();
    VerticalLayout(0);
}

void TVisuBalloon::SetBWidth(std::int32_t value)
{
    Invalidate();
    InnerBox->SetWidth(TBoxSize(std::clamp(value, 0, MaxCoordinate)));
    Invalidate();
    HorizontalLayout(0);
}

void TVisuBalloon::SetTailPtX(std::int32_t value)
{
    value = std::clamp(value, -MaxCoordinate, MaxCoordinate);
    // Old minus new, so d is positive when the tail moves left: from 42 to 30 gives 12. The
    // difference must be taken before the member is overwritten.
    const std::int32_t d = TailPtX - value;
    TailPtX = value;
    HorizontalLayout(d);
    Invalidate();
}

void TVisuBalloon::SetTailPtY(std::int32_t value)
{
    value = std::clamp(value, -MaxCoordinate, MaxCoordinate);
    const std::int32_t d = TailPtY - value;
    TailPtY = value;
    VerticalLayout(d);
    Invalidate();
}

void TVisuBalloon::HorizontalLayout(std::int32_t d)
{
    AxisLayout(true, d);
}

void TVisuBalloon::VerticalLayout(std::int32_t d)
{
    AxisLayout(false, d);
}

// One routine for both axes: the references below stand for the x or the y members, so assigning
// to them changes the balloon. d is the distance the tail has moved towards the start and matters
// just when the tail lies before the box.
void TVisuBalloon::AxisLayout(bool horizontal, std::int32_t d)
{
    // Taken before alignment or size change; the steps below rely on these old box edges.
    const rtl::TRect box = BoxRect();
    std::int32_t& tail = horizontal ? TailPtX : TailPtY;
    std::int32_t& gap = horizontal ? GapX : GapY;
    std::int32_t& handleOffset = horizontal ? HandleOffsetX : HandleOffsetY;
    const std::int32_t boxStart = horizontal ? box.Left : box.Top;
    const std::int32_t boxEnd = horizontal ? box.Right : box.Bottom;
    const ui::TAlign towardsStart = horizontal ? ui::alLeft : ui::alTop;
    const ui::TAlign towardsEnd = horizontal ? ui::alRight : ui::alBottom;
    const auto align = [&](ui::TAlign a) { horizontal ? InnerBox->SetHAlign(a) : InnerBox->SetVAlign(a); };
    const auto place = [&](std::int32_t v) { horizontal ? SetLeftPx(v) : SetTopPx(v); };
    const auto resize = [&](std::int32_t v) { horizontal ? SetWidth(v) : SetHeight(v); };
    const std::int32_t position = horizontal ? GetLeft() : GetTop();
    const std::int32_t size = horizontal ? GetWidth() : GetHeight();
    if (tail < boxStart) {
        // The tail lies before the box: the balloon grows that way and its far edge stays.
        align(towardsEnd);
        // Position drops by d + gap and size grows by the same amount, so the far edge stays. At
        // position 100 with size 150, d 10 and gap 0 give 90 and 160, and both end at 250.
        place(position - d - gap);
        resize(d + size + gap);
        // Keeps the tail's value before it is set to 0, the balloon's new near edge. The next run
        // through this branch takes it into account again.
        gap = tail;
        tail = 0;
        handleOffset = 0;
    } else if (tail > boxEnd) {
        align(towardsStart);
        // The balloon reaches from the box's start to the tail: box 0 to 50 with the tail at 80
        // gives 80.
        resize(tail - boxStart);
        handleOffset = -7;
    } else {
        gap = 0;
        // The box keeps its place on the picture while the balloon shrinks to it.
        if ((horizontal ? InnerBox->HAlign : InnerBox->VAlign) == towardsEnd)
            place(position + boxStart);
        align(towardsStart);
        resize(boxEnd - boxStart);
        handleOffset = -3;
    }
}

// The width and height coming in mean the box, not the whole balloon; the tail's share is added
// again by the layout calls at the end.
void TVisuBalloon::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    const std::int32_t boxWidth = InnerBox->GetWidth();
    const std::int32_t boxHeight = InnerBox->GetHeight();
    if (width != boxWidth || height != boxHeight) {
        const std::int32_t dw = width - boxWidth;
        // The axes are handled apart: a width below MinBoxSize is ignored while a valid height in
        // the same call still takes effect.
        if (dw != 0 && boxWidth + dw >= MinBoxSize) {
            InnerBox->SetWidth(TBoxSize(std::min(boxWidth + dw, MaxCoordinate)));
            HorizontalLayout(dw);
        }
        const std::int32_t dh = height - boxHeight;
        if (dh != 0 && boxHeight + dh >= MinBoxSize) {
            InnerBox->SetHeight(TBoxSize(std::min(boxHeight + dh, MaxCoordinate)));
            VerticalLayout(dh);
        }
        Invalidate();
    }
    // Writes the size really accepted back through the references, so the caller sees a refused or
    // limited value.
    width = InnerBox->GetWidth();
    height = InnerBox->GetHeight();
    TVisuBase::SetBounds(left, top, width, height);
    // The base call was given the box's size, so both axes are laid out again to take in the tail.
    HorizontalLayout(0);
    VerticalLayout(0);
}

// Runs clockwise from the top left: 0 to 2 on the top edge, 3 to 5 right, 6 to 8 along the bottom
// from right to left, 9 to 11 up the left side. PaintContent's switch depends on this order.
std::array<QPoint, 12> TVisuBalloon::Anchors() const
{
    const rtl::TRect b = BoxRect();
    const std::int32_t mx = (b.Left + b.Right) / 2;
    const std::int32_t my = (b.Top + b.Bottom) / 2;
    return {QPoint(b.Left + 10, b.Top),     QPoint(mx, b.Top),    QPoint(b.Right - 10, b.Top),
            QPoint(b.Right, b.Top + 10),    QPoint(b.Right, my),  QPoint(b.Right, b.Bottom - 10),
            QPoint(b.Right - 10, b.Bottom), QPoint(mx, b.Bottom), QPoint(b.Left + 10, b.Bottom),
            QPoint(b.Left, b.Bottom - 10),  QPoint(b.Left, my),   QPoint(b.Left, b.Top + 10)};
}

std::int32_t TVisuBalloon::TailAnchor() const
{
    const std::array<QPoint, 12> anchors = Anchors();
    std::int32_t best = 0;
    // One above the cap, so the first point is accepted even if its distance is capped. If the
    // tail is so far off that all distances are capped, point 0 wins.
    std::int64_t bestDistance = DistanceCap + 1;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        // Tail points come from stored layouts: squares in 64 bits.
        const std::int64_t dx = std::int64_t(TailPtX) - anchors[i].x();
        const std::int64_t dy = std::int64_t(TailPtY) - anchors[i].y();
        const std::int64_t distance = std::min(dx * dx + dy * dy, DistanceCap);
        // The strict comparison gives ties to the lower index. For a box of 150 by 50 at 0, 0 and
        // the tail at (42, 80), point 7 has 33² + 30² = 1989 and point 8 has 32² + 30² = 1924, so
        // 8 is taken.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

void TVisuBalloon::PaintContent(QPainter& g, const rtl::TRect&)
{
    const rtl::TRect b = BoxRect();
    const std::array<QPoint, 12> anchors = Anchors();
    const std::int32_t anchor = TailAnchor();
    const QPoint a = anchors[static_cast<std::size_t>(anchor)];
    QPoint p1;
    QPoint p2;
    // The tail's base is 20 pixels along the edge. At middle points it is centred; near a corner
    // it runs from the point towards the middle, so it stays clear of the rounding. Point 8 at
    // (10, 50) gives a base from (10, 50) to (30, 50).
    switch (anchor) {
    case 0: case 8: p1 = a; p2 = a + QPoint(20, 0); break;
    case 1: case 7: p1 = a - QPoint(10, 0); p2 = a + QPoint(10, 0); break;
    case 2: case 6: p1 = a - QPoint(20, 0); p2 = a; break;
    case 3: case 11: p1 = a; p2 = a + QPoint(0, 20); break;
    case 4: case 10: p1 = a - QPoint(0, 10); p2 = a + QPoint(0, 10); break;
    default: p1 = a - QPoint(0, 20); p2 = a; break;
    }
    const double w = b.Width();
    const double h = b.Height();
    // Rounded corners of 15 need more than 30 in both directions, or the two radii would not fit
    // side by side; smaller boxes get nearly square corners.
    const double r = (w > 30 && h > 30) ? 15 : 1;
    QPainterPath path;
    // Shapes running the same way add up where they overlap, while the default odd-even rule would
    // cut holes there.
    path.setFillRule(Qt::WindingFill);
    // The three rectangles form the box without its corners; the four quarter circles below fill
    // those.
    path.addRect(QRectF(b.Left + r, b.Top, w - 2 * r, h));
    path.addRect(QRectF(b.Left, b.Top + r, r, h - 2 * r));
    path.addRect(QRectF(b.Right - r, b.Top + r, r, h - 2 * r));
    const auto pie = [&path](double x, double y, double side, double start) {
        const QRectF square(x, y, side, side);
        path.moveTo(square.center());
        // Clockwise degrees from the x axis, as the drawing library of the original counts.
        path.arcTo(square, -start, -90);
        path.closeSubpath();
    };
    pie(b.Left, b.Top, 2 * r, 180);
    pie(b.Right - 2 * r, b.Top, 2 * r, 270);
    pie(b.Right - 2 * r, b.Bottom - 2 * r, 2 * r, 0);
    pie(b.Left, b.Bottom - 2 * r, 2 * r, 90);
    path.moveTo(p1);
    path.lineTo(p2);
    path.lineTo(TailPtX, TailPtY);
    path.closeSubpath();

    const bool design = IsDesignMode();
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    // Selection changes the fill in design mode alone; at run time the balloon keeps its own
    // colour.
    const bool selected = design && host && host->SelectedControl == this;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.fillPath(path, VisuColor(selected ? SelectColor : ColorBG));
    if (design) {
        QPen frame(Qt::black, 1.0);
        frame.setDashPattern({1.0, 5.0});
        g.setPen(frame);
        g.setBrush(Qt::NoBrush);
        // Dashes outline the whole balloon with the tail's share, not just the box. One pixel less
        // keeps the line inside the bounds.
        g.drawPath(CreateRoundedPath(QRectF(0, 0, GetWidth() - 1, GetHeight() - 1)));
    }
    g.restore();
}

void TVisuBalloon::Invalidate()
{
    TVisuBase::Invalidate();
    auto* parent = dynamic_cast<BrakvelControls::TBrakvelControl*>(Parent);
    // A balloon not yet hung under a parent control, or without a host, has no surface to mark
    // beyond the base call.
    if (!parent || !GetUIHost())
        return;
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    const rtl::TRect area(std::min(left, TailPtX), std::min(top, TailPtY),
                          std::max(left + GetWidth(), TailPtX), std::max(top + GetHeight(), TailPtY));
    parent->InvalidateRect(parent, area);
}

// ---- the pointer and drops ----

void TVisuBalloon::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    const rtl::TRect box = BoxRect();
    // Set before the base call, so that whatever runs from there already sees whether the press
    // hit the box or just the tail's area.
    childPressed = X >= box.Left && X < box.Right && Y >= box.Top && Y < box.Bottom;
    TVisuBase::DoMouseDown(Button, Shift, X, Y);
}

void TVisuBalloon::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    accept = false;
    sys::TDragObject* object = ui::DragManager::Object();
    if (!IsDesignMode() || !object)
        return;
    // The kind is a wider number than the byte the check takes. 300 would be cut to 44, so the
    // second comparison refuses values that do not survive the cast.
    if (const TVisuControlDragObject* palette = AsVisuControlDragObject(object))
        accept = IsChildKindAllowed(static_cast<std::uint8_t>(palette->ControlType)) &&
                 palette->ControlType == static_cast<std::uint8_t>(palette->ControlType);
    else if (TVisuBase* child = Child())
        child->ChildDragOver(source, X, Y, state, accept);
    // Selecting the balloon during the drag shows where the drop would land, since a selected
    // balloon is painted in SelectColor.
    if (accept)
        if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
            host->SetSelectedControl(this);
}

void TVisuBalloon::DragDrop(QObject* source, int X, int Y)
{
    // The balloon changes nothing itself on a drop; the handler does the work and learns from its
    // first argument whether balloon or inner control is meant.
    if (!OnDropped)
        return;
    // A control kind replaces the inner control; anything else is the inner control's.
    if (AsVisuControlDragObject(ui::DragManager::Object()))
        OnDropped(this, source, X, Y);
    else if (TVisuBase* child = Child())
        OnDropped(child, source, X, Y);
}
