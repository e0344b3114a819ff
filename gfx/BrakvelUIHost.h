#pragma once
#include "platform/rtl/Rect.h"
#include "platform/rtl/RtlObject.h"
#include "platform/ui/CancelModeNotifier.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/Region.h"
#include "platform/ui/VclTypes.h"

#include <QImage>
#include <QWidget>

#include <vector>

class TBox;

// The one real window of the owner-drawn control framework: it carries a root control with its
// tree, paints the tree through a window-sized back buffer and a region still to be painted, and
// turns mouse, keys, wheel, focus, hints and drags into the tree's operations.
namespace BrakvelControls {

class TBrakvelControl;

class TBrakvelUIHost : public QWidget,
                       public rtl::TObject,
                       public ui::HintClient,
                       public ui::CancelModeClient,
                       public ui::DragClient {
public:
    // The root is not owned: its creator destroys it.
    TBrakvelUIHost(QWidget* owner, TBrakvelControl* root);
    ~TBrakvelUIHost() override;

    TBrakvelControl* FocusedControl = nullptr;
    TBrakvelControl* DragSource = nullptr;
    TBrakvelControl* RootControl = nullptr;
    TBrakvelControl* SelectedControl = nullptr;
    bool FocusChanged = false;
    TBox* HoverControl = nullptr;
    TBrakvelControl* MouseControl = nullptr;
    bool InBeginDrag = false;
    QPoint LastMousePos{-1, -1};
    ui::TMouseButton MouseButton = ui::mbMiddle;
    TBrakvelControl* CaptureControl = nullptr;
    bool MouseDownPending = false;
    TBrakvelControl* PendingFocus = nullptr;
    ui::TCursor RequestedCursor = ui::crDefault;
    QImage BackBuffer;        // window-sized, made on first paint, dropped on resize
    TBrakvelControl* ScrollCapture = nullptr;
    // The window's own hint text (shown for the control under the mouse).
    QString HintText;
    // Off: the hints of the controls are not shown.
    bool ShowHint = true;
    // The time stamp (milliseconds) of the input event being handled.
    quint64 MessageTime = 0;
    // The right press being handled opened a control's context menu: the context request the
    // window system sends after that press is the control's, not the parent window's.
    bool ContextPopupRouted = false;

    void SetFocusedControl(TBrakvelControl* control);
    void SetHoverControl(TBox* box);
    void ReleaseHover(TBrakvelControl* control);
    void SetPendingFocus(TBrakvelControl* control) { PendingFocus = control; }
    void SetCaptureControl(TBrakvelControl* control) { CaptureControl = control; }
    void SetSelectedControl(TBrakvelControl* control);
    void BeginDragControl(TBrakvelControl* control, bool immediate, int threshold);
    void ClearDragSource() { DragSource = nullptr; }
    // Adds a window rectangle to the region to paint (when `update` and the window can paint),
    // unless it is pending already.
    void InvalidateRect(const rtl::TRect& rect, bool update);
    // The window area still to paint; infinite at first.
    const ui::Region& InvalidRegion();
    // Whether all of the window is still to paint.
    bool AllInvalid() const { return invalidRegion.IsInfinite(); }
    QImage& GetBackBuffer();
    void FreeBackBuffer() { BackBuffer = QImage(); }
    // The window is not minimised.
    bool CanPaint() const;
    // Paints everything again (the region becomes infinite).
    void Repaint();
    // Paints the pending region at once, unless held.
    void Update();
    // Holds Update while a window rebuilds what it invalidates as a whole at the end: painting on
    // the way would be painted over. What is pending stays pending for the event loop or the next
    // Update after the hold.
    class UpdateHold {
    public:
        explicit UpdateHold(TBrakvelUIHost* host) : host(host)
        {
            if (host)
                ++host->updateHolds;
        }
        ~UpdateHold()
        {
            if (host)
                --host->updateHolds;
        }
        UpdateHold(const UpdateHold&) = delete;
        UpdateHold& operator=(const UpdateHold&) = delete;

    private:
        TBrakvelUIHost* host;
    };
    // The dialog code the focused control asks for, plus arrow keys.
    std::intptr_t GetDlgCode();
    // Keys the host takes as ordinary keys: Tab, Enter, Escape, Up and Down.
    static bool WantsSpecialKey(int virtualKey);

    // Forgets every reference into the subtree of a box that goes (with the leave and exit
    // notifications of the hover and the focus).
    void ForgetSubtree(TBox* box);

    // The platform's input steps, in window coordinates.
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void MouseMove(ui::TShiftState shift, int x, int y);
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void HostClick();
    void HostDblClick();
    void KeyDown(std::uint16_t& key, ui::TShiftState shift);
    void KeyPress(QChar& key);
    void KeyUp(std::uint16_t& key, ui::TShiftState shift);
    bool DoMouseWheel(ui::TShiftState shift, int delta, const QPoint& screenPos);

    // ui::HintClient, ui::CancelModeClient, ui::DragClient
    bool HintShow(ui::THintInfo& info) override;
    void CancelMode(QWidget* sender) override;
    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject* target, const QPoint& pos) override;

protected:
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void WatchWindowState();
    bool clicked = false; // a left press that a release inside the window turns into a click
    int updateHolds = 0;
    // The window area still to paint, and the rectangles added since it was last asked for: a
    // value packet invalidates many scattered controls, and joining each to the region on its own
    // would go over all the rectangles joined before every time.
    ui::Region invalidRegion;
    std::vector<QRect> addedRects;
    // The largest of them: a parent invalidated whole holds the rectangles of its controls after it.
    QRect largestAdded;
    void MakeInvalid(bool all);
    QWidget* watchedWindow = nullptr;
};

// The same as a top-level frameless tool window on top with a one-pixel border, shown without
// taking the focus from its owner (drop-down lists and the like). Presses inside it name it as the
// sender of the cancel-mode notification.
// Clears the references every host keeps into the subtree of a box that is being destroyed.
void ForgetInAllHosts(TBox* box);

class TBrakvelPopupUIHost : public TBrakvelUIHost {
public:
    TBrakvelPopupUIHost(QWidget* owner, TBrakvelControl* root);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace BrakvelControls
