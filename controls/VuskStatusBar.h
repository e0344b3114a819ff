#pragma once
#include "controls/VuskEvents.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Rect.h"
#include "controls/VclClick.h"

#include <QPoint>
#include <QString>
#include <QWidget>

namespace ui {
class TCanvas;
}
class TVuskStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };

// One panel of the status bar: a text, or a place its owner paints.
class TVuskStatusBarPanel : public rtl::TCollectionItem {
public:
    explicit TVuskStatusBarPanel(rtl::TCollectionBase* collection);
    // Takes over every published setting of another panel.
    void Assign(const rtl::TCollectionItem& source) override;

    ui::TAlignment Alignment() const { return alignment; }
    void SetAlignment(ui::TAlignment value);
    QString Caption() const { return caption; }
    void SetCaption(const QString& value);
    TStatusPanelStyle Style() const { return style; }
    void SetStyle(TStatusPanelStyle value);
    int Width() const { return width; }
    void SetWidth(int value);

    bool HotTracking = false;
    int PanelID = 0;
    int TextID = 0;
    // Shown when the mouse rests on the panel; the bar's own tool tip when empty.
    QString Hint;

private:
    ui::TAlignment alignment = ui::taLeftJustify;
    QString caption;
    TStatusPanelStyle style = psText;
    int width = 64;
};

// The panels; a change repaints the bar.
class TVuskStatusBarItems : public rtl::TCollection<TVuskStatusBarPanel> {
public:
    explicit TVuskStatusBarItems(TVuskStatusBar* owner) : owner(owner) {}
    TVuskStatusBar* GetOwner() const { return owner; }

protected:
    void Update(rtl::TCollectionItem* item) override;

private:
    TVuskStatusBar* owner;
};

using TVuskPanelDrawEvent =
    rtl::TMethod<void(QObject* Sender, ui::TCanvas& Canvas, TVuskStatusBarPanel* oPanel, rtl::TRect ARect, bool Hot)>;

// A flat status bar: fixed-width panels from left to right between thin grey lines, text panels
// with an ellipsis and owner-drawn ones, hot tracking with a click per panel, and a size grip
// that resizes the window the bar lies on. Its colour and font are the widget's palette and font.
class TVuskStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit TVuskStatusBar(QWidget* parent = nullptr);

    TVuskStatusBarItems& Panels() { return panels; }
    void SetPanels(const TVuskStatusBarItems& value) { panels.Assign(value); }
    bool SizeGrip() const { return sizeGrip; }
    void SetSizeGrip(bool value);

    rtl::TRect PanelRect(int index) const;
    // The first panel whose rectangle holds the point, or null.
    TVuskStatusBarPanel* PanelAt(int X, int Y) const;
    int HotPanel() const { return hotPanel; }
    bool Dragging() const { return dragging; }
    bool SizeGripActive() const;

    TVuskPanelClickEvent OnPanelClick;
    TVuskPanelDrawEvent OnPanelDraw;
    TVuskNotifyEvent OnClick;
    TVuskNotifyEvent OnDblClick;
    TVuskMouseEvent OnMouseDown;
    TVuskMouseMoveEvent OnMouseMove;
    TVuskMouseEvent OnMouseUp;

protected:
    virtual void DrawPanel(ui::TCanvas& canvas, TVuskStatusBarPanel* panel, const rtl::TRect& rect);
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetHotPanel(int index);
    int PanelIndexAt(int X, int Y) const;
    bool InGripColumn(int x) const { return x > width() - 16; }

    bool dragging = false;
    QPoint lastCursorPos;
    int hotPanel = -1;
    TVuskStatusBarItems panels{this};
    bool sizeGrip = true;
    TVclClick click;
};
