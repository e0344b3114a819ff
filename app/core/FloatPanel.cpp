/*
 * Paints a framed panel around a hosted view and drives it from the mouse and three timers.
 * Hovering picks the edges, DragTo then resizes by them or moves the panel when none is set, and
 * the release rounds a resize and reports the change to the parent. StartBusy, StopBusy and
 * GrowTick follow in that order: flame, growth under a fading veil, then the view. The flags busy,
 * frozen and editMode choose between live painting and a still picture and limit which mouse
 * actions count. A close fade ends in a request to the parent.
 */
#include "app/core/FloatPanel.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "platform/sys/Timers.h"
#include "protocol/ScadaConnection.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

const QColor InactiveCaption(102, 156, 36);
const QColor ActiveCaption(146, 192, 31);
const QColor FramePen(163, 158, 188);
constexpr int FlameSize = 48;
constexpr int FlameFrames = 28;
// Depth of the grab zones in edit mode. In a panel 137 wide the left zone ends at 49 and the right
// one starts at 88, so they do not meet.
constexpr int HandleDepth = 49;

// Offsets above WM_APP that the panel passes to its parent. 514 and 515, the view's edit mode
// messages, are among them; 516 and the panel's own 474 and 476 are not.
bool IsRelayed(unsigned message)
{
    static constexpr unsigned relayed[] = {422, 507, 511, 514, 515, 520, 521, 526, 528, 532, 536, 539};
    return message >= sys::WM_APP &&
           std::find(std::begin(relayed), std::end(relayed), message - sys::WM_APP) != std::end(relayed);
}

const QImage* Glyph(const char* name)
{
    return VuskCore ? VuskCore->GetPngImage(QLatin1String(name)) : nullptr;
}

void DrawGlyph(QPainter& painter, const char* name, int x, int y, qreal opacity = 1.0)
{
    if (const QImage* glyph = Glyph(name)) {
        painter.setOpacity(opacity);
        painter.drawImage(x, y, *glyph);
        painter.setOpacity(1.0);
    }
}

// Nearest multiple of ten, a rest of 5 going up. The added 10 and second modulo keep the rest in
// 0..9 for negative values: 137 has rest 7 and gives 140, -7 has rest 3 and gives -10.
int RoundToTen(int value)
{
    const int rest = ((value % 10) + 10) % 10;
    return rest >= 5 ? value - rest + 10 : value - rest;
}

} // namespace

TVuskFloatPanel::TVuskFloatPanel(QWidget* owner)
    : QWidget(owner), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setAttribute(Qt::WA_OpaquePaintEvent); // never erased: painting covers it all
    // Without tracking, Qt sends moves only while a button is down, and HoverAt could not choose
    // an edge before the press.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// The timer callbacks hold `this`, so they must stop before the object goes; ids that are not
// running are skipped. Deleting the view here, and not leaving it to the QWidget destructor, lets
// it go while the panel's own members still exist.
TVuskFloatPanel::~TVuskFloatPanel()
{
    for (int id = 1; id <= 6; ++id)
        KillPanelTimer(id);
    delete hostedView.data();
}

// A message outside the relayed list ends here with 0, so one that the parent has to see needs its
// offset in IsRelayed.
sys::LResult TVuskFloatPanel::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == sys::WM_APP + 402)
        return 0;
    if (IsRelayed(message))
        return SendFormMessage(parentWidget(), message, wParam, lParam);
    return 0;
}

// Restarting an id stops its old platform timer first, so no id has two. A timer that could not be
// made is not stored, and TimerRunning reports false for it.
void TVuskFloatPanel::SetPanelTimer(int id, std::uint32_t interval)
{
    KillPanelTimer(id);
    const std::uint32_t platformId = sys::SetTimer(interval, [this, id](std::uint32_t) { OnTimer(id); });
    if (platformId != 0)
        timers[id] = platformId;
}

void TVuskFloatPanel::KillPanelTimer(int id)
{
    if (auto at = timers.find(id); at != timers.end()) {
        sys::KillTimer(at->second);
        timers.erase(at);
    }
}

void TVuskFloatPanel::OnTimer(int id)
{
    switch (id) {
    case BusyTimer:
        // Frames run from 0 to 27 and wrap; at 25 ms a tick one round takes about 700 ms.
        flameFrame = flameFrame + 1 >= FlameFrames ? 0 : flameFrame + 1;
        update();
        break;
    case GrowTimer: GrowTick(); break;
    case CloseFadeTimer: CloseFadeTick(); break;
    default: break;
    }
}

void TVuskFloatPanel::SetHostedView(QWidget* view)
{
    hostedView = view;
    if (view) {
        // setParent hides the widget, so its visibility has to be set afterwards.
        view->setParent(this);
        PlaceHostedView();
        // A view made while the flame runs shows once the panel has grown.
        view->setVisible(!busy && !frozen && !editMode);
    }
}

// Fits the view inside the frame: a panel of 400 by 300 gives it 396 by 270 at (2, 28).
void TVuskFloatPanel::PlaceHostedView()
{
    if (hostedView)
        hostedView->setGeometry(2, 28, width() - 4, height() - 30);
}

void TVuskFloatPanel::ShowHostedView()
{
    if (!hostedView)
        return;
    hostedView->show();
    // Focus the panel holds is handed on to the view once it is visible.
    if (hasFocus())
        hostedView->setFocus();
}

void TVuskFloatPanel::SetViewActive(bool active)
{
    if (active == viewActive)
        return;
    viewActive = active;
    SendFormMessage(hostedView, WM_VIEW_ACTIVE, active ? 1 : 0, 0);
    update();
}

// Entering hides the view and lets paintEvent show a picture with handles; leaving puts the view
// back and tells it so. If the panel is still busy then, showing the view is left to GrowTick or
// FinishResize.
void TVuskFloatPanel::SetEditMode(bool on)
{
    if (on == editMode)
        return;
    editMode = on;
    if (on) {
        maximised = false;
        if (!snapshot)
            snapshot = std::make_unique<QImage>();
        SendFormMessage(hostedView, WM_VIEW_EDIT_MODE, 1, 0);
        if (hostedView)
            hostedView->hide();
    } else {
        if (y() < MinimumTop)
            move(x(), MinimumTop);
        PlaceHostedView();
        snapshot.reset();
        if (!busy)
            ShowHostedView();
        SendFormMessage(hostedView, WM_VIEW_EDIT_ENDED, 0, 0);
        SendFormMessage(hostedView, WM_VIEW_EDIT_MODE, 0, 0);
        // Lets the next mouse release report the layout even if the pointer has not moved, since
        // changes made during edit mode were held back.
        layoutChanged = true;
        if (ClearEditedView)
            ClearEditedView();
    }
    update();
}

// Ignored without a view. How white the still picture looks depends on VeilAlpha, which is not set
// here.
void TVuskFloatPanel::SetFrozen(bool on)
{
    if (!hostedView || on == frozen)
        return;
    frozen = on;
    if (on) {
        if (!snapshot)
            snapshot = std::make_unique<QImage>();
        hostedView->hide();
    } else {
        ShowHostedView();
    }
    update();
}

int TVuskFloatPanel::SessionLevel() const
{
    return Session ? Session->GetSessionLevel() : 0;
}

// The level is checked at the moment of the call, and no session counts as level 0. A later change
// of level shows only after another call.
void TVuskFloatPanel::SetPinVisible(bool show)
{
    const bool shown = show && Session && SessionLevel() >= 11;
    if (shown == pinShown)
        return;
    pinShown = shown;
    update();
}

void TVuskFloatPanel::StartBusy()
{
    busy = true;
    flameFrame = 0;
    flameStrip = Glyph("FLAME_ANIMATION_48");
    SetPanelTimer(BusyTimer, 25);
}

// With AnimateResize the panel stays busy until GrowTick reaches the target size, so TargetWidth
// and TargetHeight must be set before this call. Otherwise busy ends at once and neither size nor
// visibility of the view changes here; FinishResize handles both.
void TVuskFloatPanel::StopBusy()
{
    if (!busy)
        return;
    KillPanelTimer(BusyTimer);
    if (!snapshot)
        snapshot = std::make_unique<QImage>();
    if (editMode || !AnimateResize) {
        busy = false;
        update();
        return;
    }
    // Together with busy this does not select the still picture: paintEvent goes on drawing the
    // flame. A mouse release does no more than set the focus until the veil is gone.
    frozen = true;
    VeilAlpha = 100;
    VeilStep = -10;
    SetPanelTimer(GrowTimer, 25);
}

// Each tick adds a tenth of the target, cut off at the target. From width 100 to 400 that is 40 a
// tick: 380 after seven, 400 after eight, when the veil has come from 100 down to 20. Only
// reaching both target sizes ends the growth, whatever the veil.
void TVuskFloatPanel::GrowTick()
{
    VeilAlpha += VeilStep;
    int w = width();
    int h = height();
    if (AnimationEnabled) {
        w = std::min(w + TargetWidth / 10, TargetWidth);
        h = std::min(h + TargetHeight / 10, TargetHeight);
    } else {
        w = TargetWidth;
        h = TargetHeight;
        // Below zero, so the check after the resize ends the veil in this same tick.
        VeilAlpha = -1;
    }
    resize(w, h);
    if (VeilAlpha < 0) {
        VeilAlpha = 0;
        frozen = false;
    }
    if (w == TargetWidth && h == TargetHeight) {
        KillPanelTimer(GrowTimer);
        // Grown before the veil has faded: the view shows now, so no still picture is left to
        // paint from.
        frozen = false;
        VeilAlpha = 0;
        if (y() < MinimumTop)
            move(x(), MinimumTop);
        // A hidden panel gets its resize event only when it is shown, so the view is placed here
        // directly.
        PlaceHostedView();
        busy = false;
        flameStrip = nullptr;
        if (!editMode) {
            if (isVisible())
                ShowHostedView();
            snapshot.reset();
        }
        SendFormMessage(parentWidget(), WM_PANEL_LAYOUT, reinterpret_cast<sys::WParam>(hostedView.data()), 0);
    }
    update();
}

// Jumps to the end of the growth without its ticks. Unlike GrowTick it sends no WM_PANEL_LAYOUT.
void TVuskFloatPanel::FinishResize()
{
    KillPanelTimer(GrowTimer);
    resize(TargetWidth, TargetHeight);
    if (hostedView)
        hostedView->resize(width() - 4, height() - 30);
    frozen = false;
    if (!editMode) {
        ShowHostedView();
        snapshot.reset();
    }
    busy = false;
    update();
    if (hostedView)
        hostedView->update();
}

// Follows the parent's size: 1000 by 800 gives 980 by 735 at (0, 25) with the default MinimumTop.
// The test of `restoring` is needed because `maximised` is still set while a restore is pending.
void TVuskFloatPanel::RefitMaximized()
{
    if (!maximised || restoring || editMode || AnyResizeFlag() || !parentWidget())
        return;
    setGeometry(0, MinimumTop, parentWidget()->width() - 20, parentWidget()->height() - MinimumTop - 40);
}

void TVuskFloatPanel::FocusPanel()
{
    if (hostedView && hostedView->isVisible())
        hostedView->setFocus();
    else
        setFocus();
}

void TVuskFloatPanel::ResetHotButton()
{
    if (AnyResizeFlag() || cursor().shape() != Qt::ArrowCursor) {
        ClearResizeFlags();
        unsetCursor();
        update();
    }
}

void TVuskFloatPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (y() < MinimumTop)
        move(x(), MinimumTop);
    PlaceHostedView();
}

// While the panel is not busy, frozen selects the still picture that the veil whitens and makes
// press and release ignore the buttons, so a second click does not restart the fade.
void TVuskFloatPanel::StartCloseFade()
{
    VeilAlpha = 0;
    VeilStep = 15;
    frozen = true;
    closing = true;
    if (hostedView)
        hostedView->hide();
    if (!snapshot)
        snapshot = std::make_unique<QImage>();
    SetPanelTimer(CloseFadeTimer, 10);
}

// From 0 in steps of 15 the seventh tick reaches 105 and ends the fade, about 70 ms after its
// start. The veil then rests at 100.
void TVuskFloatPanel::CloseFadeTick()
{
    VeilAlpha += VeilStep;
    if (!NoRemoteDesktopSession())
        VeilAlpha = 101; // without animations the first tick ends the fade
    update();
    if (VeilAlpha <= 100)
        return;
    KillPanelTimer(CloseFadeTimer);
    VeilAlpha = 100;
    PostFormMessage(parentWidget(), WM_PANEL_REQUEST, reinterpret_cast<sys::WParam>(this), 2);
}

// ---- painting ----

void TVuskFloatPanel::PaintFrame(QPainter& painter, int frameWidth)
{
    painter.setPen(FramePen);
    painter.setBrush(Qt::NoBrush);
    // The right line falls at x + width: in a panel 400 wide, paintEvent's 398 puts it in column
    // 399, the snapshot's 397 in column 398. The lower line at 27 lies directly above the view.
    painter.drawRect(1, 1, frameWidth, 26);
    painter.drawRect(1, 26, frameWidth, height() - 28);
}

void TVuskFloatPanel::PaintCaption(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(1, 1, width() - 2, 25), viewActive ? ActiveCaption : InactiveCaption);
    if (busy) {
        // At the default VeilAlpha of 255 the bar is plain white while the flame runs. StopBusy
        // sets 100, and the colour comes through as the alpha falls.
        QColor veil(Qt::white);
        veil.setAlpha(std::clamp(VeilAlpha, 0, 255));
        painter.fillRect(QRect(1, 1, width() - 2, 25), veil);
    }
    if (!caption.isEmpty()) {
        const QFont* shared = MainWindowLink() ? MainWindowLink()->SharedCaptionFont() : nullptr;
        QFont font = shared ? *shared : QFont(QStringLiteral("Arial"), 12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QRect box(2, 4, width() - 55, 26);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QFontMetrics(font).elidedText(caption, Qt::ElideRight, box.width()));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// The strip holds its frames side by side, so frame 27 starts at 27 * 48 = 1296. The inset trims
// the source only: with 1, 46 pixels are stretched over the 48 of paintEvent's target.
void TVuskFloatPanel::PaintFlame(QPainter& painter, const QRect& target, int inset)
{
    if (!flameStrip)
        return;
    painter.drawImage(target, *flameStrip,
                      QRect(flameFrame * FlameSize + inset, inset, FlameSize - 2 * inset, FlameSize - 2 * inset));
}

// The x positions belong to the 24 pixel fields tested in mouseReleaseEvent: pin from w - 78,
// design from w - 54, close from w - 30. Change both together.
void TVuskFloatPanel::PaintButtons(QPainter& painter)
{
    const int w = width();
    constexpr qreal dimmed = 92.0 / 255.0;
    if (CloseAllowed)
        DrawGlyph(painter, "FRAMEBTN_CLOSE_WHITE", w - 30, 2);
    else
        DrawGlyph(painter, "FRAMEBTN_CLOSE_WHITE", w - 30, 0, dimmed);
    if (Editable)
        DrawGlyph(painter, "FRAMEBTN_DESIGN_WHITE", w - 54, 2);
    else
        DrawGlyph(painter, "FRAMEBTN_DESIGN_WHITE", w - 54, 0, dimmed);
    if (pinShown)
        DrawGlyph(painter, "FRAMEBTN_PIN_WHITE", w - 78, 2);
}

void TVuskFloatPanel::RenderSnapshot()
{
    // A panel still veiled when its growth ended has dropped its picture: paint a fresh one.
    if (!snapshot)
        snapshot = std::make_unique<QImage>();
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends this painter before the picture is copied or replaced.
        QPainter painter(&picture);
        PaintFrame(painter, width() - 3);
        // render draws a hidden view too, which the still picture relies on.
        if (!busy && hostedView)
            hostedView->render(&painter, QPoint(2, 28), QRegion(), QWidget::DrawChildren);
        PaintCaption(painter);
        QColor veil(Qt::white);
        // Edit mode without freezing has a fixed veil of 100, about 39 percent white.
        veil.setAlpha(std::clamp(frozen ? VeilAlpha : 100, 0, 255));
        painter.fillRect(QRect(0, 0, width() - 1, height() - 1), veil);
        if (editMode) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        }
        if (busy)
            PaintFlame(painter, QRect(width() / 2 - 24, height() / 2 - 24, FlameSize, FlameSize), 0);
    }
    if (editMode) {
        // Adds five white pixels at the right and below: 400 by 300 becomes 405 by 305. Drawn at
        // (0, 0), this margin falls outside the panel.
        QImage larger(picture.width() + 5, picture.height() + 5, QImage::Format_RGB32);
        larger.fill(Qt::white);
        QPainter(&larger).drawImage(0, 0, picture);
        picture = larger;
    }
    *snapshot = picture;
}

// Each path covers the whole panel, as the opaque attribute set in the constructor requires. Edit
// mode takes precedence over busy, while a frozen panel that is busy still gets the flame.
void TVuskFloatPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!hostedView) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    if (editMode || (frozen && !busy)) {
        // Rendered anew for each paint, so the handles drawn below do not pile up on an older
        // picture.
        RenderSnapshot();
        if (editMode) {
            QPainter on(snapshot.get());
            const int w = width();
            const int h = height();
            auto place = [&](const char* name, auto xOf, auto yOf) {
                if (const QImage* glyph = Glyph(name))
                    on.drawImage(xOf(glyph->width()), yOf(glyph->height()), *glyph);
            };
            const auto centreX = [w](int gw) { return (w - gw) / 2; };
            const auto centreY = [h](int gh) { return (h - gh) / 2; };
            const auto ten = [](int) { return 10; };
            const auto rightX = [w](int gw) { return w - gw - 20; };
            const auto bottomY = [h](int gh) { return h - gh - 10; };
            place("SCALE_TOP", centreX, ten);
            place("SCALE_BOTTOM", centreX, bottomY);
            place("SCALE_LEFT", ten, centreY);
            place("SCALE_RIGHT", rightX, centreY);
            place("SCALE_TOPLEFT", ten, ten);
            place("SCALE_TOPRIGHT", rightX, ten);
            place("SCALE_BOTTOMRIGHT", rightX, bottomY);
            place("SCALE_BOTTOMLEFT", ten, bottomY);
            // In a panel 400 wide these two stand at x 184 and 216; mousePressEvent tests the
            // matching 32 pixel fields.
            place("FRAMEBTN_DESIGN_GRAY", [w](int) { return w / 2 - 16; }, [](int) { return 48; });
            place("FRAMEBTN_CLOSE_GRAY", [w](int) { return w / 2 + 16; }, [](int) { return 48; });
        }
        painter.drawImage(0, 0, *snapshot);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    PaintFrame(painter, width() - 2);
    PaintCaption(painter);
    if (busy) {
        painter.fillRect(QRect(1, 27, width() - 4, height() - 32), Qt::white);
        PaintFlame(painter, QRect(QPoint(width() / 2 - 25, height() / 2 - 25), QPoint(width() / 2 + 22, height() / 2 + 22)), 1);
        return;
    }
    PaintButtons(painter);
}

// ---- mouse ----

void TVuskFloatPanel::SetEdges(bool left, bool top, bool right, bool bottom)
{
    resizeLeft = left;
    resizeTop = top;
    resizeRight = right;
    resizeBottom = bottom;
}

// Sets the edges that a following press will drag. In a 400 by 300 panel (395, 290) gives right
// and bottom, (200, 3) the top alone.
void TVuskFloatPanel::HoverAt(int x, int y)
{
    if (!Editable)
        return;
    if (maximised) {
        // The first hover after a restoring double-click ends the maximised state. Until then no
        // edge is chosen.
        if (restoring)
            maximised = restoring = false;
        return;
    }
    if (editMode) {
        HoverEditMode(x, y);
        return;
    }
    const int w = width();
    const int h = height();
    if (x <= 20) {
        if (y <= 10) {
            SetEdges(true, true, false, false);
            setCursor(Qt::SizeFDiagCursor);
        } else if (y <= 20) {
            SetEdges(true, false, false, false);
        } else if (y < h - 20) {
            SetEdges(true, false, false, false);
            setCursor(Qt::SizeHorCursor);
        } else {
            SetEdges(true, false, false, true);
            setCursor(Qt::SizeBDiagCursor);
        }
    } else if (x < w - 64 || (y <= 8 && x < w - 8)) {
        // The top strip also runs above the caption buttons, up to 8 pixels from the right side.
        // In its first 6 rows an edge is set, so a release there does not count as a button click.
        SetEdges(false, y < 6, false, y >= h - 5 && y <= h);
        setCursor(y <= 5 || y >= h - 5 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    } else if (x < w - 32 && y > 8) {
        setCursor(Qt::ArrowCursor);
    } else if (x >= w - 32 && y > 19 && y < h - 20) {
        SetEdges(false, false, true, false);
        setCursor(Qt::SizeHorCursor);
    } else if (x >= w - 32 && y >= h - 20) {
        SetEdges(false, false, true, true);
        setCursor(Qt::SizeFDiagCursor);
    } else if ((x >= w - 32 && y <= 8) || (x >= w - 8 && y >= 9 && y <= 19)) {
        SetEdges(false, true, true, false);
        setCursor(Qt::SizeBDiagCursor);
    } else {
        SetEdges(false, false, false, false);
        setCursor(Qt::ArrowCursor);
    }
}

void TVuskFloatPanel::HoverEditMode(int x, int y)
{
    const int w = width();
    const int h = height();
    // Tested before the handles, because the top handle's zone reaches down to 49 and the buttons
    // start at 48.
    if (x >= w / 2 - 16 && x <= w / 2 + 48 && y >= 48 && y <= 80) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const bool nearLeft = x <= HandleDepth;
    const bool nearRight = x >= w - HandleDepth && x <= w;
    const bool nearTop = y <= HandleDepth;
    const bool nearBottom = y >= h - HandleDepth && y <= h;
    const bool middleX = std::abs(x - w / 2) <= 24;
    const bool middleY = std::abs(y - h / 2) <= 24;
    const bool corner = (nearLeft || nearRight) && (nearTop || nearBottom);
    const bool side = (middleY && (nearLeft || nearRight)) || (middleX && (nearTop || nearBottom));
    if (corner || side) {
        // The edge chosen first holds until the pointer leaves the handles, where the flags are
        // cleared.
        if (AnyResizeFlag())
            return;
        if (corner) {
            SetEdges(nearLeft, nearTop, nearRight, nearBottom);
            // Top left (both true) and bottom right (both false) share one diagonal; the other two
            // corners take the other.
            setCursor(nearLeft == nearTop ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        } else if (middleY && (nearLeft || nearRight)) {
            SetEdges(nearLeft, false, nearRight, false);
            setCursor(Qt::SizeHorCursor);
        } else {
            SetEdges(false, nearTop, false, nearBottom);
            setCursor(Qt::SizeVerCursor);
        }
        return;
    }
    ClearResizeFlags();
    setCursor(Qt::SizeAllCursor);
}

// Positions are relative to the panel. Moving the left or top edge, or the whole panel, carries
// the origin along, so `last` stays unless a minimum stops the move; pulling the right or bottom
// edge leaves the origin, so `last` must advance.
void TVuskFloatPanel::DragTo(int x, int y)
{
    QWidget* parent = parentWidget();
    if (AnyResizeFlag()) {
        QRect bounds = geometry();
        if (resizeLeft) {
            const int newLeft = bounds.left() + x - last.x();
            if (bounds.width() - x > MinimumWidth && newLeft >= MinimumLeft) {
                // Taken before setLeft, which keeps the right side and so changes the width
                // itself. With left 100, width 400, last 5 and x -5 the result is left 90 and
                // width 410.
                const int w = bounds.width() - x + last.x();
                bounds.setLeft(newLeft);
                bounds.setWidth(w);
            }
        }
        if (resizeRight && x > MinimumWidth) {
            bounds.setWidth(bounds.width() + x - last.x());
            last.setX(x);
        }
        if (resizeTop) {
            const int newTop = bounds.top() + y - last.y();
            if (bounds.height() - y > MinimumHeight && newTop >= MinimumTop) {
                const int h = bounds.height() - y + last.y();
                bounds.setTop(newTop);
                bounds.setHeight(h);
            }
        }
        if (resizeBottom && y > MinimumHeight) {
            bounds.setHeight(bounds.height() + y - last.y());
            last.setY(y);
        }
        setGeometry(bounds);
    } else {
        if (last.x() == NoPosition || last == QPoint(x, y))
            return;
        const bool onCaptionButton = !editMode && pressLocal.y() >= 1 && pressLocal.y() <= 24 &&
                                     pressLocal.x() >= width() - 54 && pressLocal.x() < width() - 6;
        if (onCaptionButton)
            return;
        const int parentWidth = parent ? parent->width() : INT_MAX;
        const int parentHeight = parent ? parent->height() : INT_MAX;
        int left = this->x();
        int top = this->y();
        const int newLeft = left + x - last.x();
        // At least 49 pixels stay inside the parent: a parent 1000 wide allows a left of up to
        // 951. Past the limit this axis keeps its place while the other may still move.
        if (newLeft + width() > 48 && newLeft <= parentWidth - 49) {
            left = newLeft;
            if (left < MinimumLeft) {
                left = MinimumLeft;
                last.setX(x);
            }
        }
        const int newTop = top + y - last.y();
        if (newTop + height() > 48 && newTop <= parentHeight - 49) {
            top = newTop;
            if (top < MinimumTop) {
                top = MinimumTop;
                last.setY(y);
            }
        }
        move(left, top);
    }
    if (parent) {
        // A parent without these properties yields 0.
        ScrollX = parent->property("HorzScrollPosition").toInt();
        ScrollY = parent->property("VertScrollPosition").toInt();
    }
    if (snapshot)
        RenderSnapshot();
    update();
    if (hostedView)
        hostedView->update();
}

void TVuskFloatPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool dragging = (event->buttons() & Qt::LeftButton) && (editMode || (hostedView && hostedView->isVisible()) || busy);
    // Hovering is skipped while the left button is down, so the edges stay fixed for the whole
    // drag.
    if (!dragging || (frozen && !busy)) {
        if (!(event->buttons() & Qt::LeftButton))
            HoverAt(at.x(), at.y());
        return;
    }
    DragTo(at.x(), at.y());
}

void TVuskFloatPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    last = at;
    pressLocal = at;
    // The screen position is needed too, because the position in the panel hardly changes while
    // the panel follows the pointer.
    press = event->globalPosition().toPoint();
    if (event->button() != Qt::LeftButton || !editMode || (frozen && !busy) || at.y() < 48 || at.y() > 80)
        return;
    const int w = width();
    if (at.x() >= w / 2 - 16 && at.x() < w / 2 + 16)
        SetEditMode(false);
    else if (at.x() >= w / 2 + 16 && at.x() < w / 2 + 48 && (SessionLevel() > 9 || CloseAllowed))
        StartCloseFade();
}

void TVuskFloatPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // This also catches the release after a press that started the close fade, so no layout is
    // reported for it.
    if (frozen) {
        if (isVisible())
            FocusPanel();
        update();
        return;
    }
    const int w = width();
    if (!editMode && !AnyResizeFlag() && at.y() >= 1 && at.y() <= 24) {
        if (pinShown && at.x() >= w - 78 && at.x() < w - 54) {
            SendFormMessage(parentWidget(), WM_PANEL_REQUEST, reinterpret_cast<sys::WParam>(this), 3);
        } else if (Editable && at.x() >= w - 54 && at.x() < w - 30) {
            SetEditMode(true);
        } else if (CloseAllowed && at.x() >= w - 30 && at.x() < w - 6) {
            StartCloseFade();
            return;
        }
    }
    // Position and size are both rounded, whichever side was dragged: left 203 and width 417
    // become 200 and 420.
    if (resizeLeft || resizeRight) {
        move(RoundToTen(x()), y());
        resize(RoundToTen(width()), height());
    }
    if (resizeTop || resizeBottom) {
        move(x(), RoundToTen(y()));
        resize(width(), RoundToTen(height()));
    }
    ClearResizeFlags();
    const QPoint screen = event->globalPosition().toPoint();
    if (layoutChanged || (!editMode && screen != press))
        SendFormMessage(parentWidget(), WM_PANEL_LAYOUT, reinterpret_cast<sys::WParam>(hostedView.data()), 1);
    layoutChanged = false;
    // Runs after layoutChanged was cleared, so an edit mode ended by Ctrl is reported with the
    // next release.
    if (event->modifiers() & Qt::ControlModifier)
        SetEditMode(false);
    const QPoint moved = screen - press;
    // Travel of less than 4 pixels counts as a click: (3, 2) gives 13 and takes the focus, (4, 0)
    // gives 16 and does not.
    if (moved.x() * moved.x() + moved.y() * moved.y() <= 15)
        FocusPanel();
    update();
    last = QPoint(NoPosition, NoPosition);
}

// Qt sends this in place of the second press and it is not passed on, so `last` keeps NoPosition
// and the panel does not follow the pointer until the next press.
void TVuskFloatPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (editMode || AnyResizeFlag() || (at.x() >= width() - 30 && at.x() < width() - 6 && at.y() >= 1 && at.y() <= 24))
        return;
    if (maximised) {
        restoring = true;
        setGeometry(restoreRect);
        return;
    }
    restoreRect = geometry();
    // With the default MinimumTop a parent of 1000 by 800 gives 999 by 774 at (0, 25).
    if (QWidget* parent = parentWidget())
        setGeometry(0, MinimumTop, parent->width() - 1, parent->height() - 1 - MinimumTop);
    maximised = true;
}
