#pragma once
#include "app/core/DesktopViewFrame.h"
#include "app/core/MessageForm.h"
#include "controls/BrakvelCustomGrid.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/HintManager.h"
#include "views/table/CellInfo.h"
#include "views/table/ExpandedInfoList.h"
#include "views/table/GridRowInfo.h"
#include "views/table/TablePrintLayout.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QRectF;
class TDefParameter;
class TFormsRecord;
class TGroupPerFormRecordEx;
class TImplScadaGroupItem;
class TParameterDragObject;
class TParameterInfoList;
class TNotificationList;
class TImplScadaGroupsList;
class TScadaGroupsList;
class TTable2ViewInfoItem;
class TTableSubGrid;
class TVuskClient;
class THostedPanel;
class TScadaGroupItem;
class TScadaGroupDragObject;
struct TPrintSource;
struct TViewOpenRecord;
namespace ui {
class TCanvas;
}

namespace bkv::controls::grids {
class TBrakvelListGrid;
}
namespace BrakvelControls {
class TBrakvelUIHost;
}

// The parameter table view (view 202): a form's scada groups as columns and its parameters as
// rows of one owner-drawn grid, with the values the groups hold, kept live.
class TFrameViewTable2 : public QWidget, public IMessageForm, public IDesktopViewFrame {
public:
    static constexpr std::int32_t ViewID = 202;
    static constexpr int DescriptionColumn = 2;
    static constexpr int ExpandButtonHit = 1;
    static constexpr std::uint8_t SubGroupKind = 1;

    explicit TFrameViewTable2(QObject* owner);
    ~TFrameViewTable2() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- the frame (the view's skeleton) ----
    void TranslateCaptions();
    void SetViewInfo(TTable2ViewInfoItem* info);
    TTable2ViewInfoItem* ViewInfo() const { return FViewInfo; }
    void GroupsListChanged(TNotificationList* list);
    void Invalidate();
    bkv::controls::grids::TBrakvelListGrid* Grid() const { return FGrid; }
    BrakvelControls::TBrakvelUIHost* UIHost() const { return FUIHost; }
    TGridRowInfoList& RowList() { return *FRowList; }

    // ---- opening and layout ----
    void ListsChanged(TNotificationList* list);
    void RebuildLayout();
    void FillDefaultParameters();
    void DropUnavailableParameters();
    // Each multi-version row's definition of the version its groups have.
    void BindVersionDefinitions();
    // Whether one of the table's group columns is a group of that definition.
    bool ShowsGroupDefinition(std::uint32_t groupDefID) const;
    // Whether the group's definition, at the group's version, includes that group definition.
    static bool IncludesGroup(const TScadaGroupItem& group, std::int32_t includedGroupDefID);
    void FitHostPanel(bool exact);
    bool InitialFill() const { return FInitialFill; }
    bool FirstFillPending() const { return FFirstFillPending; }
    bool AnnounceValues() const { return FAnnounceValues; }
    bool NoCloseOthers() const { return FNoCloseOthers; }
    const QString& PrintTitle() const { return FPrintTitle; }
    const std::vector<TScadaGroupsList*>& WatchedGroupLists() const { return FWatchedGroupLists; }

    // Points the parameter selector at the group of a main-grid column.
    void ShowColumnInParSelector(int column);
    void mnuParametersbeheer1Click();

    // ---- live updates ----
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t param);
    void TerminalsChanged(TNotificationList* list);
    // Lets go of the session's lists and groups before the session is destroyed.
    void ReleaseSession();

    // ---- rows ----
    bool BuildRows();
    // Drops every row, for a change that frees records before its list tells it.
    void ClearRows();
    std::unique_ptr<TRefGroupList> CollectReferencedGroups();
    void AddReferencedGroup(TRefGroupList& list, TImplScadaGroupItem* group, std::uint32_t refGroupDefId,
                            std::uint32_t parId);
    bool CanExpandRow(int gridRow);
    TTableSubGrid* GetRowSubGrid(const TGridRowInfo* row, int groupIndex) const;
    void UpdateCaptionClipped();
    void LayoutSubGrids();
    void UpdateGroupColumnCaption(int groupIndex);
    // The caption of the group column: the form's name for the group or the group's own, as set.
    QString GroupColumnCaption(int groupIndex) const;
    int GroupCount() const;
    TGroupPerFormRecordEx* GroupRecord(int index) const;

    // ---- expansion ----
    void ToggleRowExpanded(TGridRowInfo* row);
    void CollapseDescendants(TGridRowInfo* row);
    void SaveExpandedState(TGridRowKind kind, const QString& valueName);
    void SaveAllExpandedState();
    void LoadExpandedState();
    const TExpandedInfoList& ExpandedList() const { return *FExpandedList; }
    void GridBtnClick(rtl::TObject* sender, void* rowObject, int col, ui::TShiftState shift, int hitAction);

    // ---- sub-grids ----
    static std::vector<TImplScadaGroupItem*> InstancesOf(TImplScadaGroupItem* group, std::uint32_t groupDefId);
    // A sub-grid over group column `groupIndex` of the row, one column per instance.
    TTableSubGrid* CreateSubGrid(TGridRowInfo* owner, int groupIndex, std::uint32_t groupDefId,
                                 const std::vector<TImplScadaGroupItem*>& instances, bool topLevel);
    void PlaceSubGrids();
    // First bounds of the sub-grids a new row owns, on a provisional row pitch.
    void PlaceNewSubGrids(int rowIndex);
    // Grows or shrinks the row's sub-grids by `delta` rows, or back to their header row.
    void ResizeSubGridRows(const TGridRowInfo* row, int delta, bool toHeaderOnly);

    // ---- columns ----
    void GridAfterColSizing(rtl::TObject* sender);
    void GridColumnMoved(rtl::TObject* sender, int from, int to);
    void SubGridAfterColSizing(rtl::TObject* sender);
    void GridGetColZeroImage(rtl::TObject* sender, int row, QRectF& rect, const QImage*& image);
    void InitSubGrid(TTableSubGrid* subGrid, int col, int row, TGroupPerFormRecordEx* record, int width);
    // The group column a sub-grid covers, -1 when its owner row does not hold it.
    int SubGridColumnIndex(const TTableSubGrid* subGrid) const;
    std::vector<TTableSubGrid*> SubGridsOfColumn(int groupIndex) const;

    // ---- editing and selection ----
    void GridCanEdit(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject, bool& allow);
    void GridCanEditModify(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                           bool& allow);
    void GridDblClick(rtl::TObject* sender);
    void OpenValueEditor(bkv::controls::grids::TBrakvelCustomGrid* grid);
    void GridSelectCell(rtl::TObject* sender, int col, int row);
    void actSetupGroupExecute();
    void txtGroupTitleChange();
    void ApplyGroupTitle();
    void UpdateColumnCaptions();
    void actShowGroupNoExecute();
    void actShowOrigGrpNamesExecute();
    void actShowHintsExecute();
    // The Checked state of the group-number, original-name and hint toggles.
    void UpdateViewToggles();
    void GridResize();
    void FrameResize();
    void GridRealigned(rtl::TObject* sender);
    bool ShowGroupNo() const { return FShowGroupNo; }
    bool TitleTimerRunning() const { return FTitleTimer != 0; }
    bkv::controls::grids::TBrakvelCustomGrid* SetupGroupGrid() const { return FSetupGroupGrid; }

    // ---- keys, mouse and search ----
    void GridKeyDown(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift);
    void GridKeyPress(rtl::TObject* sender, QChar& key);
    void GridMouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void GridMouseUp(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void GridMouseMove(rtl::TObject* sender, ui::TShiftState shift, int x, int y);
    void GridMouseWheel(rtl::TObject* sender, ui::TShiftState shift, int delta, QPoint& mousePos, bool& handled);
    void GridTopLeftChanged(rtl::TObject* sender);
    void SearchNextDescription(bool skipCurrent);
    bool SearchNextDescription(int from, int to);
    const QString& SearchText() const { return FSearchText; }
    bool AtTopEdge() const { return FAtTopEdge; }
    bool AtBottomEdge() const { return FAtBottomEdge; }
    int HotRow() const { return FHotRow; }

    // ---- child rows ----
    void UpdateRowChildren(TGridRowInfo* row, bool final, bool expandAll);
    int AddParameterRows(TImplScadaGroupItem* group, TGroupsPerRowList* list, int rowIndex, TGridRowInfo* parent);
    void RebuildRows();
    TImplScadaGroupItem* GetReferencedGroup(const TCellInfo& cell, bool followChain);
    TImplScadaGroupItem* ResolveReferenceValue(TImplScadaGroupItem* group, const TDefParameter* def,
                                               const bkv::parvalue::TParValue3& value);
    static TImplScadaGroupItem* FindSubGroupByDefinition(TImplScadaGroupItem* group, std::uint32_t groupDefId);
    bool MarkNewTableDefinition(std::uint32_t groupDefId);

    // ---- cells ----
    TCellInfo& GetCellInfo(const void* grid, int col, int row, TCellInfo& cell);
    void GetSubGridCellInfo(TTableSubGrid* subGrid, int col, int row, TCellInfo& cell);
    void ResolveCellValue(TCellInfo& cell);
    TImplScadaGroupItem* GetRowGroup(const TGridRowInfo* row, int columnIndex);
    TImplScadaGroupItem* GetSubGridRowGroup(const void* grid, const TGridRowInfo* row, std::uint32_t terminal,
                                            int columnIndex);
    void SubGridCanEdit(rtl::TObject* sender, int col, int row, bool& canEdit);
    void GetValueMinHeight(const TDefParameter* def, TImplScadaGroupItem* group, int& height);
    const TCellInfo& CellCache() const { return FCellCache; }
    // Fills the group set-up panel for the cell's column of `grid`; nothing without either.
    void UpdateGroupSetupPanel(const TCellInfo* cell, const void* grid);
    // Lets go of the layout of the last print job.
    void FreePrintResources();
    double PrintScale() const { return FPrintScale; }
    TTablePrintLayout& PrintLayout() { return FPrint; }
    TImplScadaGroupItem* CellGroup(const TCellInfo& cell) const;
    // The cell's membership of the group's definition and its terminal's online flag.
    void SetCellGroupState(TCellInfo& cell, const TImplScadaGroupItem* group) const;

    // ---- parameters handed on ----
    // Appends the parameters of the selected cells of `grid`, or of its clicked cell alone when
    // `clickedFirst` and that cell lies outside the selection.
    void CollectSelectedParameters(bkv::controls::grids::TBrakvelCustomGrid* grid, TParameterInfoList& list,
                                   bool clickedFirst);
    // Every parameter cell of the table, for the desktop.
    std::unique_ptr<TParameterDragObject> CreateDragObjectForDesktop();
    std::unique_ptr<TParameterDragObject> ParametersAsDragSource() override;

    // ---- context menu ----
    // Cell area flags of `ClassifyCell`.
    static constexpr int caCorner = 0x01;
    static constexpr int caColumnHeader = 0x02;
    static constexpr int caRowHeader = 0x04;
    static constexpr int caData = 0x08;
    static constexpr int caSelected = 0x20;
    int ClassifyCell(const bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row) const;
    void GridContextPopup(rtl::TObject* sender, QPoint& mousePos, int col, int row, bool& handled);
    bkv::controls::grids::TBrakvelCustomGrid* ActiveGrid() const { return FActiveGrid; }

    // ---- printing ----
    // The handlers the print engine runs the table's print job with.
    TPrintSource PrintSource();
    void PrintBegin();
    // Lays the table out on the job's pages; the page count, 0 without a form.
    int PrintCountPages(int pageWidthMm, int pageHeightMm, QPainter& canvas);
    void PrintPage(int pageIndex, QPainter& canvas);
    void PrintEnd();
    // The printed height in 0.1 mm of a row over group columns [firstCol, endCol); 0 past the last.
    int GetPrintRowHeight(int rowIndex, int firstCol, int endCol);
    // A row's printed caption, its level shown by as many dashes.
    QString PrintRowCaption(const TGridRowInfo* row);
    // A plain value cell's text as printed, for measuring its column (a colour's name left out).
    QString PlainCellText(ui::TCanvas& canvas, int rowIndex, int groupIndex, bool showRaw);
    // The printed width of a group column after its width on the screen, in printer pixels.
    int ScreenScaledPrintWidth(QPainter& canvas, int groupIndex);
    // Adjusts a value's printed text for strategy, reference, link and colour parameters (a colour
    // also gets its swatch); false for other parameters and values that are not valid.
    bool PrintCellText(ui::TCanvas& canvas, TImplScadaGroupItem* group, const rtl::TRect* rect, bool& drawnSwatch,
                       QString& text, bool showRaw, const TDefParameter* definition);
    // Draws a colour value's swatch; the name of its colour, empty when the palette has none.
    QString PrintColorCell(ui::TCanvas& canvas, const rtl::TRect& rect, const bkv::parvalue::TParValue3& value);

    // ---- debug panel ----
    static QString GetParClassName(std::uint16_t classCode);
    // What lies behind the cell, as the debug panel shows it.
    QString CellDebugText(const TCellInfo& cell) const;
    // Puts the cell's text into the debug panel when one exists.
    void DumpCellDebugInfo(const TCellInfo& cell);
    void actShowDebugPanelExecute();

    // ---- copy as image ----
    // The table under a title band, as the picture copy puts it on the clipboard.
    QImage TableImage() const;
    void actSaveAsImageToClipboardExecute();

    // ---- related tables ----
    void OpenNewView(sys::TDragObject* content, sys::LParam viewId);
    void ShowNewTableWithScadaGroup(TImplScadaGroupItem* group);
    void ShowNewTableChildSG(TImplScadaGroupItem* group);
    // The groups related to `group`; those of one segment function unless it is 0.
    void ShowNewTableSGWithThisSG(TImplScadaGroupItem* group, std::uint16_t segmentFunction);
    void mnuToParentSG1Click();
    void mnuOpenPerSFClick(QAction* sender);
    void mnuToZuzudEdirDetails1Click();
    // The top group of the cell's reference, or the referenced group itself when this table shows
    // the top group; the new table opens to the referenced group.
    void ShowNewTableWithSegment(const TCellInfo& cell, int column);
    // The groups whose by-value links point at the cell's parameter. The cell is one of `grid`
    // (a sub-grid whose link button was clicked), of the main grid without one.
    void ShowNewTableWithSources(int column, int row, const void* grid = nullptr);
    // The parameters of the group the cell's by-value link points to, the linked one first.
    void ShowNewTableWithDestinations(int column, int row, const void* grid = nullptr);
    // The value editor or the strategy editor for the strategy parameter behind the clicked cell.
    void mnuEditStrategyClick(rtl::TObject* sender);
    // In the current group list: the group of that segment function (and index, or with an offset
    // not above pn for segment function 0) that holds a parameter numbered pn.
    TImplScadaGroupItem* FindGroupByPN(std::uint16_t segmentFunction, std::uint16_t index, std::uint16_t pn) const;
    // The first parameter outside strategy groups that names strategy-user group `number`.
    std::pair<TImplScadaGroupItem*, const TDefParameter*> FindStrategyUserParameter(std::int64_t number) const;
    TScadaGroupDragObject* GroupDragObject() const { return FGroupDragObject.get(); }
    TParameterDragObject* ParameterDragObject() const { return FParameterDragObject.get(); }

    // ---- table commands ----
    void actDeleteGroupUpdate();
    void actDeleteGroupExecute();
    void mnuDeleteGroup2Click();
    void actDeleteParameterExecute();
    void mnuDeleteParameter2Click();
    void DeleteParameterRow(int gridRow);
    void mnuShowDeletedParClick(QAction* sender);
    void mnuDeleteAllParametersClick();
    void mnuDefaultSortClick();
    void actEditParameterExecute();
    void actGenGraphExecute();
    void mnuChangeParLevelClick();
    void mnuCloseAllButThisClick();
    void mnuExpandAllClick();
    void mnuShowColorsClick();
    TParameterInfoList* ParameterList() const { return FParameterList.get(); }

    // ---- storing the form ----
    std::int32_t SaveTableAs(bool ask);
    std::int32_t StoreAsNewForm(bool addTreeNode);
    void ChangeFormName();
    void StoreLocalForm(std::int32_t storageKind);
    QWidget* ModalHost() const { return FModalHost; }

    // ---- drag and drop ----
    void GridStartDrag(rtl::TObject* sender, ui::TDragObject*& dragObject);
    void GridDragOver(rtl::TObject* sender, QObject* source, int x, int y, int col, int row, ui::TDragState state,
                      bool& accept, bkv::controls::grids::TGridDropType& dropType);
    void GridDragDrop(rtl::TObject* sender, QObject* source, int col, int row);
    void GridEndDrag(rtl::TObject* sender, QObject* target, int x, int y);
    void GridCanRowDrop(rtl::TObject* sender, int fromRow, int toRow, bool& allow);
    void GridRowMoved(rtl::TObject* sender, int fromRow, int toRow);
    // What the drag-over and drop handlers do with the running drag's object.
    void DragOverObject(sys::TDragObject* object, int x, int y, int col, int row, ui::TDragState state, bool& accept,
                        bkv::controls::grids::TGridDropType& dropType);
    void DropObject(sys::TDragObject* object, int col, int row);
    void MoveSelection(int columnPosition, int rowPosition);
    void StoreParameterOrder(TGridRowInfo* first);
    void ApplyStoredGroupOrder(std::vector<TImplScadaGroupItem*>& instances, TGroupPerFormRecordEx* record);
    TParameterDragObject* DragObject() const { return FDragObject; }

    // ---- texts and hints ----
    void GridGetBoundText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                          QString& text, rtl::TColor& gradient);
    void SubGridGetText(TTableSubGrid* subGrid, int col, int row, QString& text, rtl::TColor& gradient);
    // The sub-grids' text event.
    void SubGridTextEvent(rtl::TObject* sender, int col, int row, QColor& brushText, QString& text,
                          rtl::TColor& gradient);
    void GridGetHintText(rtl::TObject* sender, int col, int row, QString& text);
    void GridShowHint(QString& hintText, bool& canShow, ui::THintInfo& info);
    void SetShowParID(bool value);
    bool ShowParID() const { return FShowParID; }
    void ApplyUserSettings();
    bool ShowColors() const;

    // ---- painting ----
    void GridBoundDrawCell(rtl::TObject* sender, QPainter& g, bkv::controls::grids::TBrakvelColumn* column,
                           void* rowObject, rtl::TRect& rect, QColor& brushText,
                           bkv::controls::grids::TGridDrawState2 state, bool& defaultDraw);
    void SubGridDrawCell(rtl::TObject* sender, QPainter& g, int col, int row, rtl::TRect& rect, QColor& brushText,
                         bkv::controls::grids::TGridDrawState2 state, bool& defaultDraw);
    void GridDrawCellParameter(QPainter& g, TGridRowInfo* row, rtl::TRect& rect, QColor& brushText,
                               bool& defaultDraw);
    void PaintCell(rtl::TObject* sender, QPainter& g, TCellInfo& cell, TGridRowInfo* row, rtl::TRect& rect,
                   QColor& brushText, bool& defaultDraw);
    void PaintColorValue(QPainter& g, rtl::TRect& rect, QColor& brushText, const TCellInfo& cell);
    void PaintLinkValue(QPainter& g, rtl::TRect& rect, QColor& brushText, const TCellInfo& cell);
    bool PaintReferencedGroupState(QPainter& g, const rtl::TRect& rect, QColor& brushText, const TCellInfo& cell);

    // ---- colours ----
    void LoadColorSettings();
    QString GetGroupCaption(TImplScadaGroupItem* group) const;
    void GridGetHatchArguments(int col, int row, int& hatchStyle, QColor& foreground, QColor& background);
    std::uint16_t HatchStyle() const { return FHatchStyle; }
    bool SolidWrite() const { return FSolidWrite; }
    bool SolidReadOnly() const { return FSolidReadOnly; }
    rtl::TColor ClassColor(int slot) const { return FClassColors[static_cast<std::size_t>(slot)]; }
    // The colour slot of a parameter class, -1 for a class without one.
    static int ClassColorSlot(std::uint16_t parameterClass);

    // ---- components of the form ----
    QWidget* panClient = nullptr;
    QMenu* MainMenu1 = nullptr;
    QMenu* mnuGridPopup = nullptr;
    QAction* mnuShowColors = nullptr;
    QAction* mnuOpenSF_ALL = nullptr;
    QAction* mnuParametersbeheer1 = nullptr;
    QAction* mnuShowDebug = nullptr;
    QMenu* mnuEditMenu = nullptr;
    QAction* mnuDeleteGroup1 = nullptr;
    QAction* mnuDeleteParameter1 = nullptr;
    QAction* mnuSetupGroup = nullptr;
    QMenu* mnuSubOpen = nullptr;
    QAction* mnuToParentSG2 = nullptr;
    QAction* mnuToGrpsWithThisGeneric2 = nullptr;
    QAction* mnuToChildSG2 = nullptr;
    QAction* mnuToZuzudEdirDetails2 = nullptr;
    QMenu* mnuToGrpsWithThisGeneric1PerSF = nullptr;
    QAction* mnuToParentSG1 = nullptr;
    QAction* mnuToGrpsWithThisGeneric1 = nullptr;
    QAction* mnuToChildSG1 = nullptr;
    QAction* mnuToZuzudEdirDetails1 = nullptr;
    QAction* mnuEditParams = nullptr;
    QAction* mnuEditStrategy = nullptr;
    QAction* mnuShowStrategy = nullptr;
    QAction* mnuDeleteParameter2 = nullptr;
    QMenu* mnuShowDeletedPar = nullptr;
    QAction* mnuDeleteAllParameters = nullptr;
    QAction* mnuDeleteGroup2 = nullptr;
    QAction* mnuParameterbeheer1 = nullptr;
    QAction* mnuChangeParLevel = nullptr;
    QAction* mnuDefaultSort = nullptr;
    QAction* mnuShowGroupNo2 = nullptr;
    QAction* mnuCloseAllButThis = nullptr;
    QAction* mnuExpandAll = nullptr;
    QAction* mnuSaveTable = nullptr;
    QAction* mnuSaveAsImageToClipboard = nullptr;
    QAction* mnuChangeFormCaption = nullptr;
    QMenu* mnuSubInjection1 = nullptr;
    QMenu* mnuScadaApp = nullptr;
    QAction* mnuShowDebugPanel = nullptr;
    QAction* mnuGenGraph1 = nullptr;
    THostedPanel* pnlSaveTable = nullptr;
    QWidget* panSetupGroup = nullptr;
    QLabel* labOrgGroupName = nullptr;
    QLineEdit* txtGroupTitle = nullptr;
    QLineEdit* txtName = nullptr;
    QCheckBox* chkAutoColWidth = nullptr;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void Loaded();
    void CreateComponents();
    void OpenViewRecord(const TViewOpenRecord& record);
    void WatchGroupLists();
    int GroupIndexOfColumn(int gridColumn) const;
    TVuskClient* Session() const;
    // Switches the ParID column's cells and header, without storing the choice.
    void ShowParIDColumn(bool parID);
    // The form id the per-form settings are stored under (0 for a form only this station has).
    std::int32_t FormSettingsID() const;
    sys::LResult SendToMainForm(unsigned message, sys::WParam wParam, sys::LParam lParam) const;
    TFormsRecord* FormRecord() const;
    std::int32_t SessionLevel() const;
    void RowHeights();
    // The group definition of the nearest open group row above a row, 0 when that row is none.
    std::uint32_t OpenGroupDefinitionAbove(int index) const;
    void resizeEvent(QResizeEvent* event) override;
    QString RowCaption(const TGridRowInfo* row) const;
    const TDefParameter* ShownDefinition(const TGridRowInfo* row) const;
    void RepaintGrid();
    void CreateGridPopup();
    // The row record a popup on `grid` at `row` refers to: the main grid's row, or a sub-grid's
    // owner row plus the sub-grid row.
    TGridRowInfo* PopupRowRecord(const bkv::controls::grids::TBrakvelCustomGrid* grid, int row) const;
    void AddHiddenParameterItems(const TGridRowInfo* row);
    void AddSegmentFunctionItems(TImplScadaGroupItem* group, std::int32_t& cursor);
    // The rules that depend on the clicked group; the number of open items they showed.
    int ApplyGroupRules(const TGridRowInfo* row, std::int32_t level, const TDefParameter*& definition);
    void ApplyImplementationRules(int col, int row, const TDefParameter* definition);
    void RemoveRuntimeItems();
    QAction* AddRuntimeItem(QMenu* menu, const QString& caption, std::int32_t tag);
    void SubGridFreed(TTableSubGrid* subGrid);
    // Runs pnlSaveTable in a modal dialog captioned by `captionTextId`; true on OK.
    bool RunSaveDialog(std::int32_t captionTextId);
    void DeleteGroupColumn(int index);
    // Adds the group as the last column when no column shows it, then moves it to `position`;
    // false when it was there already or the list refused it.
    bool AddGroupColumn(TScadaGroupItem* group, int position);
    TGridRowInfo* DragRowRecord(int gridRow) const;
    // A new table made from dropped groups or parameters (`local`: its form exists here only).
    void OpenDroppedObject(sys::TDragObject* object, bool local);
    sys::LResult SendToParent(unsigned message, sys::WParam wParam, sys::LParam lParam);
    // A new group drag object for the view's session, in place of the last one.
    TScadaGroupDragObject& NewGroupDragObject();
    // The group of the active grid's clicked cell.
    TImplScadaGroupItem* ClickedGroup();
    void AnnounceDisplaySettings();
    void TitleTimerFired();
    int OwnerIndex(const TTableSubGrid* subGrid) const;
    TTableSubGrid* SubGridAt(int rowIndex, int groupIndex) const;
    void CrossSideways(bkv::controls::grids::TBrakvelCustomGrid* sender, TTableSubGrid* subGrid, bool left);
    void CrossUp(TTableSubGrid* subGrid);
    void CrossDown(TTableSubGrid* subGrid);
    QString SearchText(const TGridRowInfo* row);
    // The main-grid column a cell of `grid` lies in: a sub-grid's cells lie in the column it covers.
    int MainGridColumn(const bkv::controls::grids::TBrakvelCustomGrid* grid, int col) const;
    const TDefParameter* PrintDefinition(const TGridRowInfo* row) const;
    void PrintBlock(ui::TCanvas& canvas, const TPrintBlock& block, bool showRaw);
    void PrintPlainCell(ui::TCanvas& canvas, TImplScadaGroupItem* group, const TGridRowInfo* row,
                        const TDefParameter* def, rtl::TRect rect, unsigned flags, bool showRaw);
    void PrintSubGridCell(ui::TCanvas& canvas, TTableSubGrid* subGrid, const TGridRowInfo* row, bool headerRow,
                          const rtl::TRect& area, const rtl::TRect& text, unsigned flags, int printedWidth,
                          int columnIndex, bool showRaw);
    void ClickLinkButton(bkv::controls::grids::TBrakvelCustomGrid* grid, const TCellInfo& cell, int x, int y);
    // Appends the cell's parameter when it has one in its group; true when the cell belongs to
    // its group at all.
    bool AppendCellParameter(bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row, std::int32_t order,
                             TParameterInfoList& list);

    sys::MessageTarget messages;

    bool FFirstFillPending = false;
    bool FClosing = false;
    std::int32_t FPopupCol = 0;
    std::int32_t FPopupRow = 0;
    double FPrintScale = -1.0;
    TCellInfo FCellCache;
    bool FIgnoreGroupNotify = false;
    bool FSingleGroupView = false;
    TTable2ViewInfoItem* FViewInfo = nullptr;
    bkv::controls::grids::TBrakvelCustomGrid* FActiveGrid = nullptr;
    std::int32_t FSetupGroupCol = 0;
    bkv::controls::grids::TBrakvelCustomGrid* FSetupGroupGrid = nullptr;
    std::unique_ptr<TExpandedInfoList> FExpandedList;
    bool FInitialFill = true;
    const QImage* FGlyphClosed = nullptr;
    const QImage* FGlyphClosedHot = nullptr;
    const QImage* FGlyphCross = nullptr;
    const QImage* FGlyphCrossHot = nullptr;
    const QImage* FGlyphDisabled = nullptr;
    const QImage* FGlyphOpen = nullptr;
    const QImage* FGlyphOpenHot = nullptr;
    const QImage* FGlyphEndOfLevel = nullptr;
    const QImage* FGlyphLevelDots1 = nullptr;
    const QImage* FGlyphLevelDots2 = nullptr;
    bkv::controls::grids::TBrakvelListGrid* FGrid = nullptr;
    std::unique_ptr<TGridRowInfoList> FRowList;
    std::uint16_t FHatchStyle = 0;
    bool FSolidWrite = false;
    bool FSolidReadOnly = false;
    std::array<rtl::TColor, 10> FClassColors{};
    bool FAnnounceValues = false;
    BrakvelControls::TBrakvelUIHost* FUIHost = nullptr;
    std::int32_t FHotRow = -1;
    bool FAtLeftEdge = false;
    bool FAtTopEdge = false;
    bool FAtRightEdge = false;
    bool FAtBottomEdge = false;
    bool FInDblClick = false;
    std::uint32_t FTitleTimer = 0;
    // The tick of the last search key; none before the first. A tick, so that the calendar moved
    // back an hour does not run the typed keys together for that hour.
    std::optional<std::uint32_t> FSearchTime;
    std::int32_t FSearchCol = 0;
    QString FSearchText;
    bool FOpenedFromTree = false;
    std::int32_t FMaxQuantityID = 60;
    std::vector<TScadaGroupsList*> FWatchedGroupLists;
    bool FNoCloseOthers = false;
    std::unique_ptr<TGroupPerFormRecordEx> FScratchGroupRecord;
    TImplScadaGroupsList* FCurrentGroupsList = nullptr;
    std::int32_t FLastCol = -1;
    QString FPrintTitle;
    bool FShowParID = true;
    bool FShowGroupNo = false;
    std::vector<std::uint32_t> FNewTableDefs;
    bool FShowHints = false;
    bool FShowOrigGrpNames = false;
    QStringList FScratchStrings;
    TTablePrintLayout FPrint;
    bool FScrolledSinceMouseDown = false;
    std::unique_ptr<TParameterInfoList> FParameterList;
    TParameterDragObject* FDragObject = nullptr; // the running drag's object: the drag manager owns it
    std::int32_t FDragShowViewID = 0;
    std::int32_t FDragOverX = -1;
    std::int32_t FDragOverY = -1;
    QWidget* FModalHost = nullptr;
    std::unique_ptr<TScadaGroupDragObject> FGroupDragObject;
    std::unique_ptr<TParameterDragObject> FParameterDragObject;
};

// Registers the table view (202) with the view registry; `main` calls it before the viewer runs.
void RegisterTableView();
