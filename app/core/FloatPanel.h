#pragma once
#include "app/core/MessageForm.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <climits>
#include <functional>
#include <map>
#include <memory>

class TObjectPerFormRecord;
class TScadaConnection;

// Messages between a floating panel, its hosted view and the desktop that owns it.
constexpr unsigned WM_PANEL_REQUEST = sys::WM_APP + 474; // (panel, 2 close | 3 pin) to the owner
constexpr unsigned WM_PANEL_LAYOUT = sys::WM_APP + 476;  // (view, 1 changed by the user | 0 grown)
constexpr unsigned WM_VIEW_EDIT_MODE = sys::WM_APP + 514;
constexpr unsigned WM_VIEW_EDIT_ENDED = sys::WM_APP + 515;
constexpr unsigned WM_VIEW_ACTIVE = sys::WM_APP + 516;

// A desktop view in a white frame with a caption bar and pin, design and close buttons. The user
// moves it by its caption, resizes it at its edges, maximises it by double-click, and in edit mode
// moves and resizes it by large handles. While the view is made it shows a flame and then grows;
// frozen it shows a veiled still picture of its view.
class TVuskFloatPanel : public QWidget, public IMessageForm {
public:
    // Window timers of the panel.
    static constexpr int BusyTimer = 4;
    static constexpr int GrowTimer = 5;
    static constexpr int CloseFadeTimer = 6;
    static constexpr int NoPosition = INT_MAX;

    explicit TVuskFloatPanel(QWidget* owner);
    ~TVuskFloatPanel() override;

    sys::MessageTarget& Messages() override { return messages; }

    void SetHostedView(QWidget* view);
    QWidget* HostedView() const { return hostedView; }
    void SetCaption(const QString& text) { caption = text; }
    void SetViewActive(bool active);
    void SetEditMode(bool on);
    void SetFrozen(bool on);
    void SetPinVisible(bool show);
    void StartBusy();
    void StopBusy();
    void FinishResize();
    void ClearResizeFlags() { resizeLeft = resizeTop = resizeRight = resizeBottom = false; }
    void RefitMaximized();
    void FocusPanel();
    // Forgets the caption button and edge the pointer was last over.
    void ResetHotButton();

    // Set by the owner.
    TScadaConnection* Session = nullptr;
    bool Editable = true;
    bool CloseAllowed = false;
    bool AnimateResize = false;
    int TargetWidth = 0;
    int TargetHeight = 0;
    int MinimumLeft = 0;
    int MinimumTop = 25;
    int MinimumWidth = 137;
    int MinimumHeight = 137;
    int VeilAlpha = 255;
    int VeilStep = 0;
    // What a desktop keeps of the panel: its object record (owned by the desktop view's list),
    // the form it shows, its build number, whether the desktop built it and whether it belongs
    // to a temporary desktop.
    TObjectPerFormRecord* ObjectRecord = nullptr;
    std::int32_t FormIDFrame = 0;
    int SequenceNo = 0;
    bool Built = false;
    bool Temporary = false;
    // The owner's reference to the view being edited, cleared when edit mode ends.
    std::function<void()> ClearEditedView;

    // Read by the owner.
    bool ViewActive() const { return viewActive; }
    bool EditMode() const { return editMode; }
    bool Frozen() const { return frozen; }
    bool Busy() const { return busy; }
    bool Closing() const { return closing; }
    bool PinShown() const { return pinShown; }
    bool Maximised() const { return maximised; }
    int FlameFrame() const { return flameFrame; }
    int ScrollX = 0;
    int ScrollY = 0;
    bool ResizeLeft() const { return resizeLeft; }
    bool ResizeTop() const { return resizeTop; }
    bool ResizeRight() const { return resizeRight; }
    bool ResizeBottom() const { return resizeBottom; }
    bool TimerRunning(int id) const { return timers.count(id) != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void SetPanelTimer(int id, std::uint32_t interval);
    void KillPanelTimer(int id);
    void OnTimer(int id);
    void GrowTick();
    void CloseFadeTick();
    void StartCloseFade();
    void HoverAt(int x, int y);
    void HoverEditMode(int x, int y);
    void DragTo(int x, int y);
    void RenderSnapshot();
    void PaintFrame(QPainter& painter, int frameWidth);
    void PaintCaption(QPainter& painter);
    void PaintFlame(QPainter& painter, const QRect& target, int inset);
    void PaintButtons(QPainter& painter);
    void PlaceHostedView();
    void ShowHostedView();
    int SessionLevel() const;
    bool AnyResizeFlag() const { return resizeLeft || resizeTop || resizeRight || resizeBottom; }
    void SetEdges(bool left, bool top, bool right, bool bottom);

    sys::MessageTarget messages;
    QPointer<QWidget> hostedView;
    QString caption;
    bool viewActive = false;
    bool pinShown = false;
    bool editMode = false;
    bool frozen = false;
    bool busy = false;
    bool closing = false;
    int flameFrame = 0;
    bool maximised = false;
    bool restoring = false;
    QRect restoreRect;
    bool resizeLeft = false, resizeTop = false, resizeRight = false, resizeBottom = false;
    QPoint last{0, 0};
    QPoint press{0, 0};      // on the screen
    QPoint pressLocal{0, 0}; // in the panel
    bool layoutChanged = false;
    std::unique_ptr<QImage> snapshot;
    const QImage* flameStrip = nullptr;
    std::map<int, std::uint32_t> timers; // panel timer id -> platform timer id
};
