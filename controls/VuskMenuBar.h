#pragma once
#include "controls/VclClick.h"
#include "controls/VuskEvents.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QString>
#include <QWidget>

class TVuskMenuBar;

enum TCustomDrawStage { cdPrePaint, cdPostPaint };

// One tab-like item of a menu bar. It grows in from 16 pixels and shrinks away when closed.
class TVuskMenuBarItem : public rtl::TCollectionItem {
public:
    explicit TVuskMenuBarItem(rtl::TCollectionBase* collection);
    // Takes over Caption, Glyph, ShowCloseButton, Tag and TextID of another item of this class.
    void Assign(const rtl::TCollectionItem& source) override;

    QString Caption() const { return caption; }
    void SetCaption(const QString& value);
    bool ShowCloseButton() const { return showCloseButton; }
    void SetShowCloseButton(bool value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    // Drawn only when it holds a picture; setting it does not relayout.
    QImage Glyph;
    int Tag = 0;
    int TextID = 0;

    bool Closing() const { return closing; }
    int TargetWidth() const { return targetWidth; }
    int CurrentWidth() const { return currentWidth; }
    int GlyphOpacity() const { return glyphOpacity; }
    rtl::TRect ItemRect() const { return itemRect; }

private:
    friend class TVuskMenuBar;
    friend class TVuskMenuBarItems;
    void ChangedAndRepaint();
    TVuskMenuBar* Bar() const;

    QString caption;
    bool showCloseButton = false;
    bool closing = false;
    int targetWidth = 0;
    int currentWidth = 16;
    bool visible = true;
    int glyphOpacity = 0;
    rtl::TRect itemRect;
};

// The items; every change lays the bar out again (without repainting).
class TVuskMenuBarItems : public rtl::TCollection<TVuskMenuBarItem> {
public:
    explicit TVuskMenuBarItems(TVuskMenuBar* owner) : owner(owner) {}
    TVuskMenuBar* GetOwner() const { return owner; }

    int ActiveItem = 0;
    // An item still shown is marked closing (it shrinks away); one hidden or of width 0 is
    // deleted.
    void Remove(int index);

protected:
    void Update(rtl::TCollectionItem* item) override;

private:
    friend class TVuskMenuBar;
    // Deletes the item; the active index stays on the active item, and none is active when that
    // item goes.
    void DeleteItem(int index);

    TVuskMenuBar* owner;
};

using TVuskMenuBarDrawItemEvent =
    rtl::TMethod<void(TVuskMenuBar* Sender, int Index, rtl::TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;

// A 36-pixel bar of tab-like items on a green background: a caption each, optionally a glyph over
// its left edge and a close button; the hot and the active item darker. Items grow in and shrink
// out on window timer 1 while their glyphs fade. Settings are plain fields read at the next layout
// or paint.
class TVuskMenuBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnimationTimer = 1;

    explicit TVuskMenuBar(QWidget* parent = nullptr);

    bool Animate = true;
    bool KeepFontStyle = true;
    rtl::TColor BarColor = rtl::RGBColor(146, 192, 31);
    rtl::TColor HotColor = rtl::RGBColor(119, 114, 99);
    rtl::TColor TextColor = rtl::clWhite;
    rtl::TColor HotTextColor = rtl::clWhite;
    int StartOffset = 31;
    int ItemPadding = 56;

    TVuskMenuBarItems& Items() { return items; }
    void SetItems(const TVuskMenuBarItems& value) { items.Assign(value); }
    int ActiveItem() const { return items.ActiveItem; }
    void SetActiveItem(int index);
    void CloseItem(int index);
    // Tells OnCloseItem, then closes the item whatever it answered.
    void CloseItemAndNotify(int index);
    void SetFontSize(int size);
    // Width of a caption in the bar's font.
    int TextWidth(const QString& text) const;
    int HotItem() const { return hotItem; }
    bool CloseButtonHot() const { return closeButtonHot; }
    bool AnimationRunning() const { return animationRunning; }
    static rtl::TRect CloseButtonRect(const rtl::TRect& item)
    {
        return {item.Right - 27, item.Top + 10, item.Right - 11, item.Top + 26};
    }
    // The canvas OnAdvancedDrawItem draws on; null outside painting.
    ui::TCanvas* Canvas() const { return canvas; }

    void UpdateItemRects();
    // An item's width with the whole padding: its caption plus ItemPadding, plus 8 for a close button.
    int NaturalWidth(const TVuskMenuBarItem& item) const;
    // The x at which an item's caption ends as drawn.
    int CaptionRight(const TVuskMenuBarItem& item) const;

    TVuskMenuBarDrawItemEvent OnAdvancedDrawItem;
    TVuskPanelClickEvent OnClickItem;
    TVuskCanCloseEvent OnCloseItem;
    TVuskNotifyEvent OnClick;

protected:
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitTargetWidths();
    QString ShownCaption(const TVuskMenuBarItem& item) const;
    void AnimationStep();
    void CloseItemOfID(int id);

    bool animationRunning = false;
    bool closeButtonHot = false;
    int hotItem = -1;
    TVuskMenuBarItems items{this};
    ui::TFont barFont;
    ui::TCanvas* canvas = nullptr;
    TVclClick click;
};
