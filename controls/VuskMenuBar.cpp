/*
 * Lays out, animates and paints a row of tab-like items and turns mouse input into item clicks and
 * closings. Changing a caption, close button or visibility runs UpdateItemRects, where
 * FitTargetWidths picks target widths and the items are then placed at their current widths. With
 * Animate on, a window timer runs AnimationStep until both widths agree, or until a closing item
 * reaches 0 and is deleted. Painting and hit testing read the rectangles of the last layout, so
 * layout has to come before repainting. Mouse moves set the hot state on which Click later acts.
 */
#include "controls/VuskMenuBar.h"

#include "gfx/PngImages.h"
#include "platform/ui/WindowTimers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// One set of pictures for all bars, loaded by the first bar that finds the divider missing.
struct BarImages {
    std::unique_ptr<QImage> Divider;
    std::unique_ptr<QImage> ButtonClose;
    std::unique_ptr<QImage> ButtonCloseHot;
};

BarImages& SharedBarImages()
{
    static BarImages images;
    return images;
}

std::unique_ptr<QImage> LoadImage(const char* name)
{
    auto image = std::make_unique<QImage>();
    LoadGraphicFromResource(*image, QString::fromLatin1(name));
    return image;
}

// Divider stands for the whole set: it is loaded first and dropped again on failure. A close
// picture loaded before the failure stays, so painting tests that pair separately.
void LoadSharedBarImages()
{
    BarImages& images = SharedBarImages();
    if (images.Divider)
        return;
    try {
        images.Divider = LoadImage("BAR_DIVIDER");
        images.ButtonClose = LoadImage("BAR_BUTTONCLOSE");
        images.ButtonCloseHot = LoadImage("BAR_BUTTONCLOSEHOT");
    } catch (const std::exception&) {
        // Without the divider no dividers are drawn; the next bar tries again.
        images.Divider.reset();
    }
}

// A glyph begins 14 pixels before its item, so one up to 32 pixels wide ends before the caption
// starts.
constexpr int CaptionLeft = 18;
// Right of a caption at the least: the room of the next item's glyph, which lies 14 pixels over
// this item, or of the close button.
constexpr int LeastRightMargin = 22;
// The close button starts 27 pixels from the item's right edge, which leaves 4 pixels between it
// and a shortened caption.
constexpr int LeastRightMarginWithClose = 31;
// Shorter captions give up nothing. An item with a longer one stops shrinking at 18 + 40 + 22 = 80
// pixels, or 89 with a close button.
constexpr int LeastCaption = 40;

int LeastRight(const TVuskMenuBarItem& item)
{
    return item.ShowCloseButton() ? LeastRightMarginWithClose : LeastRightMargin;
}

// Takes `amount` from the spares in proportion to each, rounded up, never more than one holds.
void TakeInProportion(std::vector<int>& spares, int amount)
{
    // On return each entry holds what was taken, not what is left. Spares of 10 and 30 asked for
    // 10 become 3 and 8: rounding up may take slightly too much, but not too little while the
    // total covers the amount. A larger amount takes every spare whole.
    const int total = std::accumulate(spares.begin(), spares.end(), 0);
    for (int& spare : spares)
        spare = total > 0 ? std::min(spare, (spare * amount + total - 1) / total) : 0;
}

} // namespace

TVuskMenuBarItem::TVuskMenuBarItem(rtl::TCollectionBase* collection)
    : rtl::TCollectionItem(collection), caption(QStringLiteral("MENU %1").arg(collection ? collection->Count() : 0))
{
}

void TVuskMenuBarItem::Assign(const rtl::TCollectionItem& source)
{
    const auto* item = dynamic_cast<const TVuskMenuBarItem*>(&source);
    if (!item) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    // The fields are written directly, not through the setters, so the bar is laid out once for
    // all of them. Visibility, closing state and widths stay this item's own.
    Glyph = item->Glyph;
    Tag = item->Tag;
    TextID = item->TextID;
    caption = item->caption;
    showCloseButton = item->showCloseButton;
    ChangedAndRepaint();
}

// The cast is unchecked and the collection pointer is used directly, so the item must sit in a
// TVuskMenuBarItems; ChangedAndRepaint tests the index before calling here.
TVuskMenuBar* TVuskMenuBarItem::Bar() const
{
    return static_cast<TVuskMenuBarItems*>(Collection())->GetOwner();
}

void TVuskMenuBarItem::ChangedAndRepaint()
{
    if (Index() < 0)
        return;
    Bar()->UpdateItemRects();
    Bar()->update();
}

void TVuskMenuBarItem::SetCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    ChangedAndRepaint();
}

void TVuskMenuBarItem::SetShowCloseButton(bool value)
{
    if (value == showCloseButton)
        return;
    showCloseButton = value;
    ChangedAndRepaint();
}

// Layout skips a hidden item, so it keeps its current width and an outdated rectangle; code that
// reads the rectangle has to test the visible flag first.
void TVuskMenuBarItem::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    ChangedAndRepaint();
}

void TVuskMenuBarItems::Remove(int index)
{
    TVuskMenuBarItem* item = GetItem(index);
    // A hidden item never shrinks: marked closing it would stay for good.
    if (item->currentWidth == 0 || !item->visible) {
        DeleteItem(index);
        return;
    }
    // Closing gives the item a target width of 0. With Animate on, the timer shrinks it and
    // AnimationStep deletes it; otherwise the layout sets its width to 0 and calls Remove again,
    // which then takes the branch above.
    item->closing = true;
    owner->UpdateItemRects();
}

void TVuskMenuBarItems::DeleteItem(int index)
{
    // With item 2 active, deleting item 0 makes the active index 1, deleting item 2 makes it -1,
    // and deleting item 3 leaves it alone.
    Delete(index);
    if (index < ActiveItem)
        --ActiveItem;
    else if (index == ActiveItem)
        ActiveItem = -1;
}

void TVuskMenuBarItems::Update(rtl::TCollectionItem*)
{
    owner->UpdateItemRects();
}

TVuskMenuBar::TVuskMenuBar(QWidget* parent) : QWidget(parent)
{
    LoadSharedBarImages();
    // Without tracking, Qt sends move events only while a button is down, and items would not
    // light up under a passing pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(width(), 36);
    barFont.Name = QStringLiteral("Arial");
    barFont.Size = 9;
    barFont.Color = rtl::clWhite;
    barFont.Style = ui::fsBold;
}

// Raises no click event; an index of -1 leaves no item active.
void TVuskMenuBar::SetActiveItem(int index)
{
    if (index == items.ActiveItem)
        return;
    items.ActiveItem = index;
    update();
}

void TVuskMenuBar::CloseItem(int index)
{
    items.Remove(index);
    update();
}

void TVuskMenuBar::CloseItemAndNotify(int index)
{
    // The ID is taken before the handler runs, because the handler may delete items and shift the
    // indices.
    const int id = items.GetItem(index)->ID();
    bool allow = false;
    if (!OnCloseItem.IsEmpty())
        OnCloseItem(this, index, allow);
    CloseItemOfID(id);
}

void TVuskMenuBar::CloseItemOfID(int id)
{
    // The close handler's view may have taken its tab, or another, away already.
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->ID() == id) {
            CloseItem(i);
            return;
        }
}

void TVuskMenuBar::SetFontSize(int size)
{
    barFont.Size = size;
}

int TVuskMenuBar::TextWidth(const QString& text) const
{
    return QFontMetrics(barFont.ToQFont(), this).horizontalAdvance(text);
}

// With the default padding a 60-pixel caption gives 116, or 124 with a close button.
int TVuskMenuBar::NaturalWidth(const TVuskMenuBarItem& item) const
{
    return TextWidth(item.caption) + ItemPadding + (item.showCloseButton ? 8 : 0);
}

int TVuskMenuBar::CaptionRight(const TVuskMenuBarItem& item) const
{
    return std::min(item.itemRect.Left + CaptionLeft + TextWidth(ShownCaption(item)),
                    item.itemRect.Right - (item.targetWidth < NaturalWidth(item) ? LeastRight(item) : 0));
}

// Items that do not all fit the bar give up room, first from their margins and then from their
// captions, each in proportion to what it can spare: past the bar's end a tab would be cut, or out
// of reach altogether.
void TVuskMenuBar::FitTargetWidths()
{
    std::vector<TVuskMenuBarItem*> open;
    int wanted = StartOffset;
    for (int i = 0; i < items.Count(); ++i) {
        TVuskMenuBarItem* item = items.GetItem(i);
        if (!item->visible)
            continue;
        // Each layout starts again from the natural width, so items widen when room returns. A
        // closing item counts as 0, so the others claim its room while it is still shrinking.
        item->targetWidth = item->closing ? 0 : NaturalWidth(*item);
        wanted += item->targetWidth;
        if (!item->closing)
            open.push_back(item);
    }
    // A bar not shown yet has no width of its own to fit.
    int excess = isVisible() ? wanted - width() : 0;
    if (excess <= 0)
        return;
    std::vector<int> margins, captions;
    for (const TVuskMenuBarItem* item : open) {
        margins.push_back(std::max(0, item->targetWidth - TextWidth(item->caption) - CaptionLeft - LeastRight(*item)));
        captions.push_back(std::max(0, TextWidth(item->caption) - LeastCaption));
    }
    // Captions of 60 and 100 pixels without close buttons want 31 + 116 + 156 = 303. In a bar 263
    // wide the excess is 40: the margins give 16 each, the captions 2 and 6, and the targets
    // become 98 and 134. If margins and captions together cannot cover the excess, the items still
    // run past the end.
    const int fromMargins = std::min(excess, std::accumulate(margins.begin(), margins.end(), 0));
    TakeInProportion(margins, fromMargins);
    TakeInProportion(captions, excess - fromMargins);
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i]->targetWidth -= margins[i] + captions[i];
}

QString TVuskMenuBar::ShownCaption(const TVuskMenuBarItem& item) const
{
    if (item.targetWidth >= NaturalWidth(item))
        return item.caption;
    // The room comes from the current rectangle, not the target width, so a squeezed caption is
    // elided anew as its item changes width.
    const int room = item.itemRect.Width() - CaptionLeft - LeastRight(item);
    return QFontMetrics(barFont.ToQFont(), this).elidedText(item.caption, Qt::ElideRight, std::max(room, 0));
}

void TVuskMenuBar::UpdateItemRects()
{
    FitTargetWidths();
    int x = StartOffset;
    for (int i = 0; i < items.Count(); ++i) {
        TVuskMenuBarItem* item = items.GetItem(i);
        if (!item->visible)
            continue;
        int w = item->targetWidth;
        if (item->currentWidth == w) {
            // already there
        } else if (Animate) {
            // The rectangle follows the width reached so far, so the items to the right slide
            // along with each timer step.
            w = item->currentWidth;
            if (!animationRunning)
                animationRunning = ui::StartWindowTimer(this, AnimationTimer, 50, [this] { AnimationStep(); });
        } else {
            item->currentWidth = w;
            if (w == 0) {
                // The current width is already 0, so Remove deletes the item at once. That shifts
                // the indices, so this pass must stop here.
                items.Remove(i);
                update();
                return;
            }
            item->glyphOpacity = 255;
            update();
        }
        item->itemRect = {x, 0, x + w, height()};
        x += w;
    }
}

void TVuskMenuBar::AnimationStep()
{
    bool changed = false;
    for (int i = 0; i < items.Count();) {
        TVuskMenuBarItem* item = items.GetItem(i);
        // Hidden while it shrank, it would never get there.
        if (item->closing && !item->visible) {
            items.DeleteItem(i);
            update();
            continue;
        }
        if (!item->visible || item->targetWidth == item->currentWidth) {
            ++i;
            continue;
        }
        changed = true;
        const int d = item->targetWidth - item->currentWidth;
        // Each tick covers half the remaining distance, at most 32 pixels: from 16 to 116 the
        // widths are 48, 80, 98, 107, 111, 113, 114, 115, 116. Half of a distance of 1 is 0, so
        // the last pixel is taken whole or the item would never arrive.
        int step = d / 2;
        if (step == 0)
            step = d;
        item->currentWidth += std::clamp(step, -32, 32);
        if (item->closing) {
            if (item->glyphOpacity != 0)
                item->glyphOpacity = std::max(0, item->glyphOpacity - 48);
            if (item->currentWidth == 0) {
                items.DeleteItem(i); // the next item moves into this index
                update();
                continue;
            }
        } else if (item->glyphOpacity != 255) {
            item->glyphOpacity = std::min(255, item->glyphOpacity + 48);
        }
        UpdateItemRects();
        update();
        ++i;
    }
    // The timer stops on the first tick that moves nothing; a later layout that finds a width off
    // its target starts it again.
    if (!changed) {
        ui::StopWindowTimer(this, AnimationTimer);
        animationRunning = false;
    }
}

void TVuskMenuBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ui::TCanvas c(painter);
    c.Font = barFont;
    // Lets draw handlers reach the canvas through Canvas(). It points to a local object, so it is
    // cleared before this method ends.
    canvas = &c;
    c.Brush.Color = BarColor;
    const QRect clip = event->rect();
    // QRect's right and bottom are the last pixels inside, while the filled rectangle ends one
    // past them.
    c.FillRect({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    bool defaultDraw = false;
    for (int i = 0; i < items.Count(); ++i) {
        TVuskMenuBarItem* item = items.GetItem(i);
        if (!item->visible)
            continue;
        rtl::TRect r = item->itemRect;
        const bool hot = i == hotItem;
        const bool active = i == items.ActiveItem;
        if (hot || active) {
            c.Brush.Color = HotColor;
            c.Font.Color = HotTextColor;
            if (!KeepFontStyle)
                c.Font.Style = active ? (c.Font.Style | ui::fsBold) : (c.Font.Style & ~ui::fsBold);
        } else {
            c.Brush.Color = BarColor;
            c.Font.Color = TextColor;
            if (!KeepFontStyle)
                c.Font.Style &= ~ui::fsBold;
        }
        c.Brush.Style = ui::bsSolid;
        c.FillRect(r);
        // The handler gets the rectangle and this flag by reference: it can move the caption's
        // area, or clear the flag to suppress the built-in caption and close button. The value
        // left by the last visible item also decides whether dividers and glyphs are drawn.
        defaultDraw = true;
        if (!OnAdvancedDrawItem.IsEmpty())
            OnAdvancedDrawItem(this, i, r, cdPrePaint, defaultDraw);
        if (defaultDraw) {
            r.Left += CaptionLeft;
            if (r.Width() > 1)
                c.DrawText(ShownCaption(*item), r, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_LEFT);
            // The button is left out while the item is still changing width.
            if (item->showCloseButton && item->currentWidth == item->targetWidth && (hot || active)) {
                const rtl::TRect close = CloseButtonRect(item->itemRect);
                const BarImages& images = SharedBarImages();
                if (images.ButtonClose && images.ButtonCloseHot) {
                    const QImage& image = hot && closeButtonHot ? *images.ButtonCloseHot : *images.ButtonClose;
                    painter.drawImage(close.Left, close.Top, image);
                } else {
                    c.Brush.Style = ui::bsClear;
                    c.Rectangle(close);
                }
            }
        }
        if (!OnAdvancedDrawItem.IsEmpty())
            OnAdvancedDrawItem(this, i, r, cdPostPaint, defaultDraw);
    }
    if (defaultDraw) {
        // Dividers and glyphs on top: a glyph lies 14 pixels over the item before it.
        const QImage* divider = SharedBarImages().Divider.get();
        int x = 27;
        for (int i = 0; i < items.Count(); ++i) {
            const TVuskMenuBarItem* item = items.GetItem(i);
            if (!item->visible)
                continue;
            const rtl::TRect& r = item->itemRect;
            if (divider)
                painter.drawImage(r.Left - 4, 0, *divider);
            if (!item->Glyph.isNull())
                DrawPngImage(&item->Glyph, 0, 0, painter,
                             {r.Left - 14, 0, r.Left - 14 + item->Glyph.width(), item->Glyph.height()},
                             item->glyphOpacity);
            // Leaves the place of the closing divider: a single item from 31 to 147 gets dividers
            // at 27 and 143.
            x = r.Right - 4;
        }
        if (divider)
            painter.drawImage(x, 0, *divider);
    }
    canvas = nullptr;
}

void TVuskMenuBar::mousePressEvent(QMouseEvent* event)
{
    click.Press(event);
}

void TVuskMenuBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    int hot = -1;
    for (int i = 0; i < items.Count() && hot < 0; ++i) {
        const TVuskMenuBarItem* item = items.GetItem(i);
        // The right edge is exclusive, so a point on the border of two items hits only the right
        // one. Height is not tested, as the rectangles span the bar.
        if (item->visible && item->itemRect.Left <= at.x() && at.x() < item->itemRect.Right)
            hot = i;
    }
    const bool closeHot = hot >= 0 && items.GetItem(hot)->showCloseButton &&
                          rtl::PtInRect(CloseButtonRect(items.GetItem(hot)->itemRect), at.x(), at.y());
    if (hot == hotItem && closeHot == closeButtonHot)
        return;
    hotItem = hot;
    closeButtonHot = closeHot;
    update();
}

void TVuskMenuBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (click.Release(this, event))
        Click();
}

void TVuskMenuBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateItemRects();
    update();
}

void TVuskMenuBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Layouts made before the bar was visible ignored its width, so crowded items are fitted only
    // now.
    UpdateItemRects();
}

void TVuskMenuBar::leaveEvent(QEvent* event)
{
    hotItem = -1;
    update();
    QWidget::leaveEvent(event);
}

void TVuskMenuBar::Click()
{
    // An item removed under a still mouse leaves no hot item behind.
    const int hot = hotItem < items.Count() ? hotItem : -1;
    if (hot < 0) {
        if (!OnClick.IsEmpty())
            OnClick(this);
        return;
    }
    if (closeButtonHot) {
        const int id = items.GetItem(hot)->ID();
        bool allow = false;
        if (!OnCloseItem.IsEmpty())
            OnCloseItem(this, hot, allow);
        if (!allow)
            CloseItemOfID(id);
        return;
    }
    if (!OnClickItem.IsEmpty())
        OnClickItem(this, hot);
    // The handler has already run, so it saw the former active item, and an active index it set is
    // overwritten here.
    items.ActiveItem = hot;
    update();
}
