#pragma once
#include "controls/VclClick.h"
#include "controls/VuskEvents.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Rect.h"

#include <QString>
#include <QWidget>

namespace ui {
class TCanvas;
}
class TVuskToolbar;

enum TVuskButtonStyle { wbsButton, wbsHotLabel, wbsFullOwnerDraw };

// One freely placed button of a toolbar, in the toolbar's client coordinates.
class TVuskToolbarItem : public rtl::TCollectionItem {
public:
    explicit TVuskToolbarItem(rtl::TCollectionBase* collection);
    // Takes over every published setting of another button.
    void Assign(const rtl::TCollectionItem& source) override;

    // The caption is for the owner's drawing: setting it does not repaint.
    QString Caption;
    int ButtonID = 0;
    bool Enabled = true;
    int Tag = 0;
    int TextID = 0;

    int Left() const { return left; }
    void SetLeft(int value) { Set(left, value); }
    int Top() const { return top; }
    void SetTop(int value) { Set(top, value); }
    int Width() const { return width; }
    void SetWidth(int value) { Set(width, value); }
    int Height() const { return height; }
    void SetHeight(int value) { Set(height, value); }
    TVuskButtonStyle Style() const { return style; }
    void SetStyle(TVuskButtonStyle value);

private:
    void Set(int& field, int value);

    int left = 0;
    int top = 0;
    int width = 24;
    int height = 24;
    TVuskButtonStyle style = wbsButton;
};

// The buttons; a change repaints the toolbar.
class TVuskToolbarItems : public rtl::TCollection<TVuskToolbarItem> {
public:
    explicit TVuskToolbarItems(TVuskToolbar* owner) : owner(owner) {}
    TVuskToolbar* GetOwner() const { return owner; }

protected:
    void Update(rtl::TCollectionItem* item) override;

private:
    TVuskToolbar* owner;
};

// State: bits of the owner-draw states.
enum : unsigned { odSelected = 0x1, odDisabled = 0x4, odHotLight = 0x40 };
using TVuskToolbarDrawItemEvent =
    rtl::TMethod<void(QObject* Sender, int Index, ui::TCanvas& Canvas, rtl::TRect ARect, unsigned State)>;

// A panel of freely placed buttons. It tracks the button under the mouse and the pressed one and
// draws only a rounded white frame for them; the background (it erases none, so what lies behind
// shows) and the buttons' faces are its owner's, through OnPaint and OnDrawItem.
class TVuskToolbar : public QWidget {
    Q_OBJECT

public:
    explicit TVuskToolbar(QWidget* parent = nullptr);

    TVuskToolbarItems& Buttons() { return buttons; }
    void SetButtons(const TVuskToolbarItems& value) { buttons.Assign(value); }
    rtl::TRect ButtonRect(const TVuskToolbarItem* button) const;
    // The button whose collection ID is `id`, or null.
    TVuskToolbarItem* FindButtonByID(int id) const;
    // Repaints one button; an index that names none is ignored.
    void DrawButton(int index);
    int HotButton() const { return hotButton; }
    int PressedButton() const { return pressedButton; }
    // The canvas OnPaint and OnDrawItem draw on; null outside painting.
    ui::TCanvas* Canvas() const { return canvas; }

    TVuskPanelClickEvent OnClickItem;
    TVuskToolbarDrawItemEvent OnDrawItem;
    TVuskNotifyEvent OnPaint;
    TVuskNotifyEvent OnClick;
    TVuskMouseEvent OnMouseDown;
    TVuskMouseMoveEvent OnMouseMove;
    TVuskMouseEvent OnMouseUp;

protected:
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintButton(ui::TCanvas& canvas, int index);
    void SetHotButton(int index);

    TVuskToolbarItems buttons{this};
    int pressedButton = -1;
    int hotButton = -1;
    ui::TCanvas* canvas = nullptr;
    TVclClick click;
};
