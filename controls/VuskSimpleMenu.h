#pragma once
#include "controls/SimpleMenuStrip.h"
#include "controls/VclClick.h"
#include "controls/VuskEvents.h"
#include "gfx/SwipeControl.h"

#include <QString>

namespace rtl {
class TObject;
}

// A one-line text menu: an optional caption, then the entries of a string list side by side
// between thin lines. The entry under the mouse and the selected one are green; with HoldSelected
// the chosen entry stays selected and bold. Entries may carry a "[x]" close mark; entries that do
// not fit scroll behind two arrows. A double click is two clicks. Its colour and font are the
// widget's palette and font.
class TVuskSimpleMenu : public TBrakvelCustomSwipeControl {
    Q_OBJECT

public:
    explicit TVuskSimpleMenu(QWidget* parent = nullptr);
    ~TVuskSimpleMenu() override;

    QString Caption() const { return caption; }
    void SetCaption(const QString& value);
    unsigned CaptionTextID = 0;
    // The width follows the entries (the caption not counted).
    bool AutoSize = false;

    // The strip's own list: changing it rebuilds the menu.
    rtl::TStringList& MenuItems() { return strip.Strings(); }
    void SetMenuItems(const rtl::TStringList& items);
    int SelectedIndex() const { return strip.Selected(); }
    void SetSelectedIndex(int index) { strip.SetSelected(index); }
    bool HoldSelected() const { return strip.HoldSelected; }
    void SetHoldSelected(bool value) { strip.HoldSelected = value; }
    bool ShowCloseBtn() const { return strip.ShowCloseMarks; }
    void SetShowCloseBtn(bool value);
    // Whether the last click was on an entry's "[x]".
    bool ShouldCloseOnClick() const { return strip.CloseClicked; }

    // An entry's or a shown arrow's rectangle on the control; EListError "List out of bounds"
    // for any other index.
    rtl::TRect GetItemRect(int index) const;
    int HotIndex() const { return strip.Hot(); }
    rtl::TObject* SelectedObject() const;
    // Selects the first entry carrying the object; nothing when none does.
    void SelectByObject(const rtl::TObject* object);

    TSimpleMenuStrip& Strip() { return strip; }
    // Width of a text in the widget's font, bold or not.
    int TextWidth(const QString& text, bool bold) const;
    // A layout gives the menu the width of its caption and all its entries.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TVuskNotifyEvent OnClick;

protected:
    friend class TSimpleMenuStrip;
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int CaptionWidth() const;
    void LayoutStrip();

    QString caption;
    TSimpleMenuStrip strip{this};
    TVclClick click;
};
