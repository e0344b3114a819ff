#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/Rect.h"

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPainter;
class TAppGroupListBox;
class TBaseListItem;
class TDefAppGroup;
class TDefParameter;
class TExBaseDevice;
class TFrameNodesEdges;
class TNotificationList;
class TScadaGroupDragObject;
class TScadaGroupItem;
class TScadaGroupsGrid;
class TScadaGroupsInfoList;
class TTaskGroup;
class TVuskClient;
struct TPointListRecord;
struct TPrintSource;
struct TScadaGroupRow;
struct TStrategyUsageRecord;
namespace bkv::parvalue {
struct TParValue3;
}

// The application set-up page of the system set-up window (view 110): the SCADA groups the server
// holds for one CAN terminal, under the headers of its application and sub-applications, beside
// the application groups and segment functions that can be added to it. The engineer adds groups
// by a double click or a drop, edits offsets, labels, aliases and parents in the grid, deletes
// them and pushes the terminal's configuration to the server.
class TfrmDeviceAppSetup : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 110;
    // The top of the side panels beside the grid.
    static constexpr int PanelTop = 100;
    // The segment of the kernel's own functions (the high byte of a function number).
    static constexpr std::uint8_t KernelSegment = 1;

    explicit TfrmDeviceAppSetup(QObject* owner);
    ~TfrmDeviceAppSetup() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panFlash = nullptr;
    TScadaGroupsGrid* grdScadaGroups = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lab1508 = nullptr;
    TAppGroupListBox* lstAppGroups = nullptr;
    QLineEdit* edtSearchAppGroup = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QWidget* PaintBox2 = nullptr;
    QWidget* panScadaGroupRelations = nullptr;
    QWidget* PaintBoxStrategyPts = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuSetToDefaultLabel = nullptr;
    QMenu* Extra1 = nullptr;
    QAction* mnuSetParentID = nullptr;
    QAction* mnuUpdateConfigFull = nullptr;
    QAction* mnuUpdateConfig = nullptr;
    QAction* mnuForceConfigFull = nullptr;
    QAction* mnuDeleteScadaGroup = nullptr;
    QAction* Opruimen1 = nullptr;
    QAction* mnuShowScadaGroup = nullptr;
    QAction* mnuShowAllTypeScadaGroups = nullptr;
    QAction* mnuScadaGroupRelations = nullptr;
    QAction* mnuShowZuzudEdirPoints = nullptr;
    QAction* Referentieinfo1 = nullptr;
    QAction* Linkinfo1 = nullptr;
    QMenu* TntPopupMenu2 = nullptr;
    QAction* mnuAddMultiple = nullptr;
    QAction* mnuShowKernelComponents2 = nullptr;

    // ---- state ----
    QImage* FCautionImage = nullptr;
    QImage* FUpDownImage = nullptr;
    int FPopupAppGroupIndex = -1;
    TVuskClient* FClient = nullptr;
    TExBaseDevice* FTerminal = nullptr; // counted
    int FLastRow = -1;
    int FHotCol = -1;
    int FHotRow = -1;
    std::vector<std::int32_t> FCollapsedApps;
    bool FShowKernelComponents = false;
    bool FLoadingAppGroups = false;
    // The hint the search box was last given, so a change of language replaces it.
    QString FShownSearchHint;
    std::unique_ptr<TScadaGroupsInfoList> FScadaGroups;
    std::unique_ptr<TScadaGroupDragObject> FDragObject;
    std::unique_ptr<TTaskGroup> FConfigTasks;
    std::unique_ptr<TTaskGroup> FGroupTasks;
    // Print layout, in 0.1 mm; set by every page count.
    rtl::TRect FPrintHeaderRect{0, 0, 0, 0};
    int FPrintRowsFirstPage = 0;
    int FPrintRowsPerPage = 0;
    // The point-list overview: null until first collected.
    std::unique_ptr<std::vector<TStrategyUsageRecord>> FStrategyRecords;
    std::unique_ptr<std::vector<TPointListRecord>> FStrategyPoints;
    std::int32_t FPointsLineCount = 0;
    std::int32_t FPointsTopLine = 0;
    std::int32_t FPointsDragY = 0;
    // The structure view in the relations panel, made on first use; the panel owns it.
    TFrameNodesEdges* FRelationsView = nullptr;
    // Shift was held when the menu opened: "all types" then covers every terminal.
    bool FShowAllTerminals = false;

    // ---- binding and messages ----
    void SetClient(TVuskClient* client, TExBaseDevice* terminal);
    void CreateTaskGroups();
    // The task groups' captions and their tasks' (each task's Tag is its text id), in the
    // current language.
    void CaptionTaskGroups();
    static void OnAppEvent(void* page, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                           std::intptr_t parameter);
    void ShowSearchHint();
    void OnTaskClick(rtl::TObject* sender);
    void OnTaskUpdate(rtl::TObject* sender);
    void mnuUpdateConfigFullClick();
    void mnuUpdateConfigClick();
    void mnuDeleteScadaGroupClick();
    bool PushFullConfig();
    bool IsReady() const;
    std::uint32_t TerminalID() const;

    // ---- rows ----
    void LoadApplicationRows();
    void LoadScadaGroups();
    void CheckOffsets(TScadaGroupRow* row);
    void StoreExpandedSubApps();
    void OnTerminalGroupsChanged(TNotificationList* list);
    void OnTerminalsChanged(TNotificationList* list);

    // ---- adding and editing ----
    void AddGroupFrom(rtl::TObject* record);
    void AddMultipleGroups(TDefAppGroup* appGroup, int count);
    void mnuSetToDefaultLabelClick();
    void Opruimen1Click();
    void ShowGroupsInView(int row, int scope);

    // ---- diagnostics ----
    void ShowReferenceInfo(int row);
    void ShowLinkInfo();

    // ---- printing ----
    TPrintSource PrintSource();
    void PrintBegin();
    int GetPrintPageCount();
    // The layout of the rows over pages of that content rectangle, and the number of pages.
    int LayoutPrintPages(const rtl::TRect& content);
    void PrintPage(int page, QPainter& painter);
    void PrintHeaderBlock(ui::TCanvas& canvas, const rtl::TRect& content);
    void PrintEnd();

    // ---- point-list overview ----
    void mnuShowZuzudEdirPointsClick();
    void PaintBoxStrategyPtsPaint();
    void PaintBoxStrategyPtsMouseDown(int y);
    void PaintBoxStrategyPtsMouseMove(int y);
    void PaintBoxStrategyPtsMouseUp();
    void PaintBoxStrategyPtsDblClick();
    static void DrawPointsRow(QPainter& painter, QPoint& point, const QString& text1, const QString& text2,
                              const QString& text3);
    void DrawUnusedPointLists(QPainter& painter, QPoint& point, std::uint32_t kind) const;

    // ---- parameter-number map ----
    void PaintBox1Paint();
    void PaintBox2Paint();
    // ---- group menu and relations ----
    void TntPopupMenu1Popup();
    void mnuShowScadaGroupClick();
    void mnuShowAllTypeScadaGroupsClick();
    void mnuShowAllTypeScadaGroupsClick2();
    void mnuScadaGroupRelationsClick();
    void mnuForceConfigFullClick();
    void mnuSetParentIDClick();
    void Referentieinfo1Click();
    void Linkinfo1Click();
    void panScadaGroupRelationsDblClick();
    void panScadaGroupRelationsResize();
    // The width the group grid keeps beside the relations panel: its columns before the
    // description whole and a readable part of the description.
    int GridReadableWidth() const;
    // The drawing whole at its least scale, but claiming no more than the grid does.
    int RelationsLeastWidth() const;
    // Bounds the relations drawing's host by the page and the room the grid keeps.
    void BoundRelationsPanel();
    bool HasRelatedGroups(TScadaGroupItem* group) const;
    // The relations panel on the drawing of how the group hangs together.
    void ShowRelationsOf(TScadaGroupItem* group);
    TScadaGroupItem* ResolveReferenceValue(TScadaGroupItem* group, const TDefParameter* definition,
                                           const bkv::parvalue::TParValue3& value) const;
    // Deletes the group of the grid row (the grid's delete asks first); nothing when the grid does
    // not take that row as its current one.
    void DeleteGroupOfRow(int row);
    // Whether the terminal lets the group be deleted: its segment function allows it.
    static bool MayDeleteGroup(const TScadaGroupItem* group);
    // The question every delete of a group asks, by menu, task or key; whether it may go and the
    // answer was yes.
    bool ConfirmGroupDelete(const TScadaGroupItem& group);

    // ---- grid ----
    void grdScadaGroupsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdScadaGroupsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                     rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdScadaGroupsDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);
    void grdScadaGroupsMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdScadaGroupsSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    void grdScadaGroupsAfterColSizing(QWidget* sender);
    void grdScadaGroupsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdScadaGroupsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdScadaGroupsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdScadaGroupsBtnClick(QWidget* sender, void* ptr, int hitAction);
    void grdScadaGroupsDragOver(QObject* source, bool& accept);
    void grdScadaGroupsDragDrop(QObject* source);
    // The text of an "Offset" spin step, or the offset unchanged when the step does nothing.
    static bool SpinOffset(const TDefAppGroup& definition, std::uint16_t current, bool up, std::uint16_t& next);

    // ---- application-group list ----
    void LoadAppGroups();
    bool AddSegmentFunctionItems(QChar letter);
    QString GetAppGroupText(rtl::TObject* object) const;
    bool SearchAppGroup(int start);
    void edtSearchAppGroupEnter();
    void edtSearchAppGroupExit();
    void edtSearchAppGroupKeyDown(int key);
    void lstAppGroupsDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void lstAppGroupsDblClick();
    void lstAppGroupsContextPopup(const QPoint& pos);
    void TntPopupMenu2Popup();
    void mnuAddMultipleClick();
    void mnuShowKernelComponents2Click();
    // Whether the list item may be added to the terminal.
    static bool IsAddable(rtl::TObject* object);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void resizeEvent(QResizeEvent* event) override;
    // The list, the grid with a readable description and, while it shows, the relations drawing.
    QSize minimumSizeHint() const override;
    // The tasks show with the page, not only at the next idle time.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGrid();
    void BuildList();
    void BuildMenus();
    void BuildDiagnosticPanels();
    // The white box, the scale and the bar's outline of a parameter-number map; false when there
    // is nothing more to draw.
    bool PaintMapFrame(QPainter& painter, QWidget* box) const;
    void CollectStrategyPoints();
    bool PointsBoxEvent(QEvent* event);
    void AnswerViewQuery(sys::WParam wParam);
    TScadaGroupRow* PopupRow() const;
    TScadaGroupRow* CurrentRow() const;
    bool InBrowseState() const;
    // The object of the list's selected item; null without one.
    rtl::TObject* SelectedAppGroupObject() const;

    sys::MessageTarget messages;
};

// Enters the page in the view registry under view 110.
void RegisterDeviceAppSetupView();
