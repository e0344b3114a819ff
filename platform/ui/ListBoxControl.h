#pragma once
#include "platform/rtl/Method.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/VclTypes.h"

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <vector>

// The platform's owner-drawn list box: a column of items, each a text with an integer, drawn by
// `DrawItem` on a canvas at a fixed item height (or a height measured per item when added), one
// item selected at most. Positions are positions in the list the box shows.
namespace ui {

enum TListBoxStyle { lbOwnerDrawFixed, lbOwnerDrawVariable };
// Item draw states, as bits.
enum : unsigned { odSelected = 0x1, odFocused = 0x10 };

using TDrawItemEvent = rtl::TMethod<void(QWidget* Control, int Index, const rtl::TRect& Rect, unsigned State)>;
using TMeasureItemEvent = rtl::TMethod<void(QWidget* Control, int Index, int& Height)>;
// The plain event of a control: the control that fires it is the sender.
using TControlNotifyEvent = rtl::TMethod<void(QWidget* Sender)>;

class TListBox : public QAbstractScrollArea {
public:
    explicit TListBox(QWidget* parent = nullptr);

    // The shown items. Changes inside an update bracket repaint once, at its end.
    int ShownCount() const { return static_cast<int>(items.size()); }
    QString ItemText(int position) const;
    int ItemData(int position) const;
    void SetItemText(int position, const QString& text);
    void AddItem(const QString& text, int data);
    void ClearItems();
    void BeginUpdate();
    void EndUpdate();

    // The selected position, -1 for none; setting -1 clears the selection.
    virtual int GetItemIndex() const;
    virtual void SetItemIndex(int position);
    bool ItemSelected(int position) const { return position >= 0 && position == selected; }
    void SetItemSelected(int position, bool value);

    int TopIndex() const;
    void SetTopIndex(int position);
    int ItemHeight() const { return itemHeight; }
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return listStyle; }
    void SetStyle(TListBoxStyle value) { listStyle = value; }
    // The item under a client point; with `existing` -1 when no item lies there, else the
    // nearest position (the last one below the items).
    int ItemAtPos(const QPoint& point, bool existing) const;
    // In client coordinates; empty for a position outside the list.
    QRect ItemRect(int position) const;
    // Repaints the item's area without erasing it first.
    void InvalidateItemRect(int position);

    // Drawing state the items are drawn with; the canvas exists only while items are drawn.
    TFont Font;
    rtl::TColor Color = rtl::clWindow;
    TCanvas* Canvas() const { return canvas; }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    // The item drawing: fill with the brush, then the text, 2 pixels in, vertically centred.
    virtual void DrawItem(int position, const rtl::TRect& rect, unsigned state);
    virtual void MeasureItem(int position, int& height);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    // Fills the text with the brush and draws it as `DrawItem` does.
    void DrawItemText(const QString& text, const rtl::TRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Item {
        QString text;
        int data;
        int height;
    };
    int HeightOf(int position) const;
    void ItemsChanged();

    std::vector<Item> items;
    int selected = -1;
    int itemHeight = 16;
    TListBoxStyle listStyle = lbOwnerDrawFixed;
    int updateCount = 0;
    TCanvas* canvas = nullptr;
};

} // namespace ui
