#pragma once
#include "controls/VuskColumn.h"
#include "platform/rtl/RtlObject.h"
#include "platform/ui/CancelModeNotifier.h"
#include "platform/ui/GridInplaceEdit.h"

class TVuskDrawGrid;
class TVuskPopupListBox;
class TfrmVuskPopupHost;

// The data grid's in-place editor: plain text, or by the column's editor kind a button at the
// right edge with a pick list that filters its entries by the typed text and writes the picked
// entry back, or a custom drop-down: a control of the application shown modally in a pop-up form
// under the cell, with an optional OK button.
class TVuskGridInplaceEdit : public ui::TInplaceEdit, public ui::CancelModeClient {
public:
    explicit TVuskGridInplaceEdit(TVuskDrawGrid* grid);
    ~TVuskGridInplaceEdit() override;

    QWidget* DropDownFocusControl = nullptr;
    QWidget* ActiveList = nullptr;
    int ButtonWidth = 16;
    bool UseLocaleDecimalSeparator = false;
    QWidget* CustomDropDown = nullptr;
    TColumnEditControl EditStyle = cecText;
    bool ListVisible = false;
    rtl::TObject* PickedObject = nullptr;
    TVuskPopupListBox* PickList = nullptr;
    bool Pressed = false;
    bool DecimalKeyDown = false;
    bool Tracking = false;
    bool ShowOkButton = true;
    TfrmVuskPopupHost* DropDownHost = nullptr;

    void UpdateContents() override;
    void DropDown();
    void CloseUp(bool accept);
    // Ends an open custom drop-down with the result (1 OK, 2 cancel); nothing without one.
    void SetDropDownResult(int modalResult);
    bool DropDownHostOpen() const { return DropDownHost != nullptr; }
    // Pastes the clipboard; line breaks and tabs become spaces.
    void Paste();
    rtl::TRect ButtonRect() const;
    bool OverButton(const QPoint& p) const;
    // Where the text is laid out inside the editor.
    const rtl::TRect& TextRect() const { return textRect; }
    void CancelMode(QWidget* sender) override;

protected:
    void BoundsChanged() override;
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVuskDrawGrid* DataGrid() const;
    void DoDropDownKeys(std::uint16_t& key, ui::TShiftState shift);
    void ListMouseUp(ui::TMouseButton button, int x, int y);
    void ListCloseUp(bool accept) { CloseUp(accept); }
    void TrackButton(int x, int y);
    void StopTracking();
    void DropDownCustom(const rtl::TRect& workArea, const QPoint& corner);
    void DropDownList(const rtl::TRect& workArea, const QPoint& corner);

    rtl::TRect textRect;
};
