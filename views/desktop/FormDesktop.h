#pragma once
#include "app/core/MessageForm.h"
#include "client/ListItemRef.h"
#include "views/desktop/DesktopViews.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class TFormsRecord;
class TNotificationList;
class TObjectPerFormRecord;
class TRootNode;
class TVuskFloatPanel;
class TVuskSimpleMenu;

// The desktop window (view 103): an MDI child showing the views of its desktop views side by
// side, each in a floating panel on a scrolling client. A one-line menu at the top switches
// between the desktop views of the window; only the panels of the current view are visible.
// Opening a form node hands it the node's view record and the form's view id; the desktop adds
// an object record for the form, and the panel is built when the view's object list reports it.
class TfrmDesktop : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t DesktopViewID = 103;
    static constexpr int FadeTimer = 2;

    explicit TfrmDesktop(QObject* owner);
    ~TfrmDesktop() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* Panel1 = nullptr;
    TVuskSimpleMenu* mnuViews = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QWidget* Client = nullptr; // the panels' parent
    QWidget* pnlSaveDesktop = nullptr;
    QLabel* labName = nullptr;
    QLabel* labMessage = nullptr;
    QLabel* labSaveGraphTitle = nullptr;
    QPushButton* btnPnlSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QLineEdit* txtName = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* actAddClock1 = nullptr;
    QAction* actAddTable1 = nullptr;
    QAction* actAddGraph1 = nullptr;
    QAction* actAddAlarms1 = nullptr;
    QAction* actAddVisual1 = nullptr;
    QAction* mnuSaveAsDesktop = nullptr;
    QAction* mnuSyncXAxisGraph1 = nullptr;

    // ---- state (read by tests and by the views' requests) ----
    TDTViewsInfoList& Views() { return *FViews; }
    TDTViewInfo* Current() const { return FViews->Current; }
    QWidget* FocusFrame() const { return FFocusFrame; }
    bool SelectorMode() const { return FSelectorMode; }
    int FadeLevel() const { return FFadeLevel; }
    TVuskFloatPanel* PanelOfFrame(const QObject* frame) const;
    // The window menu the focused view brought, or null.
    QMenu* WindowMenu() const { return FWindowMenu; }

    // ---- operations ----
    void OpenDesktopView(const struct TViewOpenRecord& record, std::int32_t nodeID);
    void OpenFormNode(std::int32_t nodeID);
    void ActivateView(TDTViewInfo* view);
    void FocusPanel(TVuskFloatPanel* panel, QMenu* menu, bool focusControl);
    void ClosePanel(TVuskFloatPanel* panel);
    bool FitPanel(QObject* frame, const QRect& rect);
    void AnswerViewID(struct TViewQueryInfo* record);
    // The cascade from (10, 40): the first place no panel of the current view starts at.
    QPoint CascadePosition() const;

    // ---- layout (stored places and orders) ----
    static void WritePanelBounds(TObjectPerFormRecord* record, int left, int top, int width, int height);
    void StorePanelLayout(QObject* frame);
    bool ReadDesktopLoc(std::int32_t formID, QPoint& position) const;
    std::optional<std::vector<std::int32_t>> LoadDrawOrder(const TDTViewInfo* view) const;
    void SaveDrawOrder(const TDTViewInfo* view);
    void SavePanelAsForm(TVuskFloatPanel* panel);
    void FrameReportsForm(std::int32_t formID, std::int32_t nodeID, QObject* frame);
    void SaveAsDesktop();
    void mnuSaveAsDesktopClick();
    void btnPnlSaveClick();
    void btnCancelClick();
    void txtNameChange();

    // ---- views menu, commands and events ----
    void RebuildViewsMenu();
    void RecaptionTemporaryViews();
    void SelectViewsMenuEntry(bool close);
    void mnuViewsClick(QWidget* sender = nullptr);
    void TntPopupMenu1Popup();
    void mnuSyncXAxisGraph1Click();
    void actAddClockExecute();
    void actAddTableExecute();
    void actAddGraphExecute();
    void actAddAlarmsExecute();
    void actAddVisualExecute();
    // A new form of that view stored on the server, and a panel for it (the add commands).
    void AddFormFromMenu(std::int32_t viewID, std::uint16_t formType, int width, int height);
    void AddViewFromDrag(void* source, std::int32_t viewID, bool toTemporaryView);
    void AddDraggedPanel(void* source, std::int32_t viewID, bool toTemporaryView);
    void CloseUserViews(const QString& userName);
    void CloseServerViews(std::int32_t serverNumber, bool sameServer);
    void CopyViewsToUser();
    bool FormCloseQuery();
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TDesktopClient;
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void CreateComponents();
    void TranslateTexts();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int key);
    void FormMouseMove();
    void ActiveChanged(QWidget* now);
    void FadeStep();
    void StartFade(int level, int step);
    void StopFade();
    void SetWindowMenu(QMenu* menu);
    void UpdateClientSize();
    void NotifyMain(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowSaveDesktopPanel(bool show);

    // Panels.
    void SyncPanels(TNotificationList* list);
    bool CreateViewPanel(TDTViewInfo* view, TVuskFloatPanel* panel, TObjectPerFormRecord* record,
                         std::int32_t formIDFrame, bool editable, bool isNew);
    void BringPanelToFront(TDTViewInfo* view, TVuskFloatPanel* panel);
    void FreePanel(TDTViewInfo* view, TVuskFloatPanel* panel);
    bool EditableRule(const TDTViewInfo* view) const;
    TDTViewInfo* FindOrAdd(TVuskClient* session, std::int32_t formID);
    void RemoveView(TDTViewInfo* view);
    TDTViewInfo* TemporaryViewOf(TVuskClient* session);
    QString DisplayName(TVuskClient* session) const;
    class TBaseNode* ServerNodeOf(TVuskClient* session) const;
    // A form node of the current session that this desktop may show, or null.
    class TNodeForm* FormNodeOf(TVuskClient* session, std::int32_t nodeID) const;
    TObjectPerFormRecord* NewObjectRecord(TDTViewInfo* view, std::uint16_t viewID, std::int32_t formID);
    void AddObjectRecord(TDTViewInfo* view, TObjectPerFormRecord* record);
    QString CurrentUser() const;

    // Drops of explorer forms.
    bool AcceptsTreeDrag(QObject* source) const;
    void DropTreeForm(QObject* source, const QPoint& at);

    sys::MessageTarget messages;
    QImage FBackgroundLogo;
    QString FPendingCaption;
    std::vector<TVuskFloatPanel*> FTabList;
    bool FTabCycling = false;
    int FTabIndex = 0;
    TFormsRecord* FPendingFormRecord = nullptr;
    TRootNode* FRootNode = nullptr;
    sys::WParam FSelectorValue = 0;
    int FFadeStep = 0;
    int FFadeLevel = 100;
    bool FSelectorMode = false;
    void* FDraggedSource = nullptr;
    QPointer<QWidget> FFocusFrame;
    bool FClosingAll = false;
    std::unique_ptr<TDTViewsInfoList> FViews;
    int FPanelCounter = 0;
    QMenu* FWindowMenu = nullptr;
    std::uint32_t fadeTimerID = 0;
    // Form records made here for a panel that its frame keeps; freed with the window.
    std::vector<TListItemRef<TFormsRecord>> ownFormRecords;
};

// Registers the desktop (103) in the view registry.
void RegisterDesktopView();
