#pragma once
#include "controls/BrakvelCustomGrid.h"
#include "controls/VuskColumn.h"
#include "platform/rtl/List.h"
#include "platform/ui/CancelModeNotifier.h"
#include "platform/ui/CustomDrawGrid.h"
#include "platform/ui/HintManager.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TVuskDrawGridList;
class TVuskGridInplaceEdit;

enum TVuskGridDrawStateItem { vgdSelected, vgdFocused, vgdFixed, vgdHot };
using TVuskGridDrawState = rtl::TSet<TVuskGridDrawStateItem>;

// The list control of the application: columns are `TVuskColumn`s, rows are the objects of a
// `TVuskDrawGridList`, cell texts come from events, and rows are edited as a whole through a
// small edit-state machine (0 browse, 1 edit, 2 insert, 4 delete) that asks the application's
// events, or the row list when an event is not assigned, to create, store, restore and delete
// row objects. It sorts by a header click, offers a click-here-for-a-new-line row, an edit-state
// indicator, cell buttons, a fading hover highlight and cell hints.
class TVuskDrawGrid : public ui::TCustomDrawGrid, public ui::HintClient, public ui::CancelModeClient {
    Q_OBJECT

public:
    using TColumnSortMode = bkv::controls::grids::TColumnSortMode;
    using TEditEvent2 = rtl::TMethod<void(QWidget* ASender, void* APtr)>;
    using TEditInsertEvent2 = rtl::TMethod<void(QWidget* ASender, bool AAppend, bool& ACanInsert)>;
    using TEditPostEvent2 = rtl::TMethod<void(QWidget* ASender, bool& AHandled, void* APtr)>;
    using TCanEditEvent = rtl::TMethod<void(QWidget* Sender, TVuskColumn* Column, void* Ptr, bool& Allow)>;
    using TBoundDrawCellEvent = rtl::TMethod<void(QWidget* Sender, TVuskColumn* Column, void* Ptr, ui::TCanvas& Canvas,
                                                  rtl::TRect& ARect, TVuskGridDrawState State, bool& DefaultDraw)>;
    using TVuskDrawCellEvent =
        rtl::TMethod<void(QWidget* Sender, int ACol, int ARow, rtl::TRect& ARect, TVuskGridDrawState State)>;
    using TBtnClickEvent = rtl::TMethod<void(QWidget* Sender, void* Ptr, int HitAction)>;
    using TBoundNotifyEvent = rtl::TMethod<void(QWidget* Sender, TVuskColumn* Column, void* Ptr)>;
    using TGetBoundEditEvent = rtl::TMethod<void(QWidget* Sender, TVuskColumn* Column, void* Ptr, QString& Value)>;
    using TSetBoundEditEvent =
        rtl::TMethod<void(QWidget* Sender, TVuskColumn* Column, void* Ptr, const QString& Value)>;
    using TShowHintEvent = rtl::TMethod<void(QString& HintStr, bool& CanShow, ui::THintInfo& HintInfo)>;

    explicit TVuskDrawGrid(QWidget* parent = nullptr);
    ~TVuskDrawGrid() override;

    // Timers of the grid window.
    static constexpr int FadeTimer = 10;
    static constexpr int LeaveTimer = 11;
    static constexpr int ButtonTimer = 12;
    // The hit action of the editor button of a cell.
    static constexpr int EditorButtonAction = 1000;

    // ---- columns (VuskDrawGrid.cpp) ----
    TVuskGridColumns& Columns() { return *columns; }
    void SetColumns(const TVuskGridColumns& value) { columns->Assign(value); }
    int ColCount() const { return static_cast<int>(visibleColumns.size()); }
    void SetColCount(int value);
    int FixedCols() const { return fixedColsValue; }
    void SetFixedCols(int value);
    // A form built in code calls it once its columns are set up.
    void Loaded();
    void ColumnsChanged();
    void BeginColumnsUpdate();
    void EndColumnsUpdate();
    TVuskColumn* GetGridColumn(int col) const;
    TVuskColumn* GetLeftColumn() const { return GetGridColumn(LeftCol()); }
    TVuskColumn* FindColumnById(int id) const;
    int IndexOfColumnId(int id) const;
    int IndexOfVisibleColumnId(int id) const;
    void AutoSizeColumn(TVuskColumn* column);
    void AutoStretchColumn();
    void InvalidateColumn(int col);
    void InvalidateGridRect(ui::TGridRect rect);
    // The header rows: one, as the grid's fixed rows.
    using ui::TCustomDrawGrid::InvalidateCell;
    using ui::TCustomDrawGrid::InvalidateRow;

    // ---- rows ----
    int RowCount() const;
    void SetRowCount(int value);
    bool ShowClickNewLine() const { return showClickNewLineValue; }
    void SetShowClickNewLine(bool value);
    const QString& TextClickNewLine() const { return clickNewLineText; }
    void SetTextClickNewLine(const QString& value);
    void InsertRowAt(int row);
    void* GetRowObject(int row) const;
    rtl::TList* DataList() const { return dataList; }
    void SetDataList(rtl::TList* list);
    // The grid row of the click-new-line row, -1 while it is not shown.
    int ClickNewLineRow() const;

    // ---- properties ----
    bool Connected() const { return connectedValue; }
    void SetConnected(bool value);
    QString CurrentVersion() const { return QStringLiteral("2.02"); }
    void SetCurrentVersion(const QString& value) { currentVersionValue = value; }
    void SetOptions(ui::TGridOptions value) override;
    bool ShowEditState() const { return showEditStateValue; }
    void SetShowEditState(bool value);
    TColumnSortMode Sorted() const { return sortedValue; }
    void SetSorted(TColumnSortMode value);
    TVuskColumn* SortColumn() const { return sortColumn; }
    void SetSortColumn(TVuskColumn* column);
    bool TrackFixedRows() const { return trackFixedRowsValue; }
    void SetTrackFixedRows(bool value) { trackFixedRowsValue = value; }
    // Sets the grid font; the cell and header fonts follow it.
    void SetFont(const ui::TFont& font);
    const ui::TFont& CellFont() const { return cellFont; }
    const ui::TFont& HeaderFont() const { return headerFont; }
    void ScrollIntoView(int col, int row);
    TVuskGridInplaceEdit* GetInplaceEditor() const;
    using ui::TCustomDrawGrid::ShowEditor;
    using ui::TCustomDrawGrid::IsActiveControl;

    // ---- editing (VuskGridEditing.cpp) ----
    int EditState() const { return editState; }
    int EditRow() const { return editRow; }
    bool RowModified() const { return rowModified; }
    // Marks the row changed where the grid would not notice, so leaving it posts it.
    void SetRowModified(bool value) { rowModified = value; }
    void SetEditState(int newState);
    bool Post();
    // Whether the last post stored its row: the after-post handlers hear of refused rows too.
    bool PostStored() const { return postStored; }
    bool PostRow(int row);
    void CancelEdit();
    void CheckBrowseMode();
    void NewRow(bool append);
    void DeleteCurrentRow();
    bool DoCanEdit(TVuskColumn* column, void* ptr);
    virtual QString GetCellEditText(int col, int row);
    virtual void EditButtonClick(TVuskColumn* column, void* ptr);

    // ---- drawing and hints (VuskGridDrawing.cpp) ----
    void DrawCellButton(rtl::TRect& rect);
    bool ShowCellHint(int x, int y, const rtl::TRect& rect, int hitAction, const QString& hintText);
    void HideCellHint();
    void SetHintText(const QString& text);
    void SetHotRect(const rtl::TRect& rect);
    bool HintShow(ui::THintInfo& info) override;
    const QString& Hint() const { return hint; }
    const rtl::TRect& HotRect() const { return hotRect; }
    const rtl::TRect& PressedRect() const { return pressedRect; }
    int HitAction() const { return hitAction; }

    // ---- input (VuskGridInput.cpp) ----
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void DoExit() override;
    ui::TGridRect SavedSelection() const { return savedSelection; }
    void SaveSelection() { savedSelection = Selection(); }
    ui::TGridCoord AnchorCell() const { return anchorCell; }
    // The cell the last context menu was opened on.
    ui::TGridCoord PopupCell() const { return popupCell; }
    ui::TGridCoord HotCell() const { return hotCell; }
    // The hover level 0..4 of a cell (of the row with row selection).
    int HoverLevel(int col, int row) const;
    void ResetHoverLevels() { hoverLevels.clear(); }
    void HotTrack(int x, int y);
    // A press elsewhere in the program ends the grid's timers (scrolling, fading, button hover).
    void CancelMode(QWidget* sender) override;

    // ---- events ----
    ui::TGridNotifyEvent OnAfterColSizing;
    TEditEvent2 OnAfterEditDelete;
    TEditEvent2 OnAfterEditPost;
    TBoundDrawCellEvent OnBoundDrawCell;
    TVuskDrawCellEvent OnDrawCell;
    TBtnClickEvent OnBtnClick;
    TCanEditEvent OnCanEdit;
    ui::TGridNotifyEvent OnClickNewLine;
    ui::TGridNotifyEvent OnColumnSort;
    TEditEvent2 OnEdit;
    TBoundNotifyEvent OnEditButtonClick;
    TEditEvent2 OnEditCancel;
    TEditEvent2 OnEditDelete;
    TEditInsertEvent2 OnEditInsert;
    TEditPostEvent2 OnEditPost;
    TGetBoundEditEvent OnGetBoundEditText;
    TGetBoundEditEvent OnGetBoundText;
    TSetBoundEditEvent OnSetBoundEditText;
    TShowHintEvent OnShowHint;

protected:
    ui::TInplaceEdit* CreateEditor() override;
    bool CanEditShow() const override;
    void DrawCell(int col, int row, const rtl::TRect& rect, ui::TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void DeleteRow(int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    void TopLeftChanged() override;
    bool BeginColumnDrag(int& origin, int& destination, const QPoint& mousePt) override;
    bool BeginRowDrag(int& origin, int& destination, const QPoint& mousePt) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void DoContextPopup(QPoint mousePos, bool& handled) override;
    void Resize() override;
    void TimerFired(int id) override;
    void PaintOverlay(QPainter& painter) override;
    virtual void DoBoundDrawCell(TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                 TVuskGridDrawState state, bool& defaultDraw);
    virtual void DoBtnClick(void* ptr, int hitAction);
    virtual void DoColumnSort();
    virtual void DoGetBoundText(TVuskColumn* column, void* ptr, QString& value);

    // The grid's window procedure: focus loss, paint region, cancel mode and context menu.
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TVuskGridInplaceEdit;
    void RebuildColumns();
    void DoEdit(int row);
    void DoEditCancel(int row);
    bool WMTimer(int id);
    void HoverFade();
    void LeaveCheck();
    void ButtonHoverCheck();
    void StepLevel(int& level, bool hovered, bool& changed);
    int& LevelEntry(int col, int row);
    int LevelOf(int col, int row) const;
    bool RaiseLevel(int col, int row);
    QPoint CursorInClient() const;
    bool InClientArea(const QPoint& p) const;
    void WithoutEditing(bool alwaysShowEditor, const std::function<void()>& step);
    void MoveToAnchorAndCell(ui::TGridCoord cell);
    // A left click on a data row's fixed cells (its marker, its ID) makes that row current, as a
    // click on its other cells does: the row clicked is the row the keys and commands act on.
    void PickRowOfFixedCell(ui::TMouseButton button, ui::TShiftState shift, ui::TGridCoord cell);
    void DrawMoveIndicator(QPainter& painter);
    void SortList();
    bool BaseSelectCell(int col, int row) { return ui::TCustomDrawGrid::SelectCell(col, row); }
    int BaseRowCount() const { return ui::TCustomDrawGrid::RowCount(); }
    void BaseKeyDown(std::uint16_t& key, ui::TShiftState shift);

    rtl::TList* dataList = nullptr;
    std::vector<TVuskColumn*> visibleColumns;
    std::unique_ptr<TVuskGridColumns> columns;
    int fixedColsValue = 1;
    int editState = 0;
    int editRow = 0;
    bool rowModified = false;
    bool posting = false;
    bool postStored = false;
    TVuskColumn* sortColumn = nullptr;
    TColumnSortMode sortedValue = bkv::controls::grids::csmNo;
    bool connectedValue = false;
    bool showClickNewLineValue = false;
    bool showEditStateValue = false;
    bool trackFixedRowsValue = true;
    QString clickNewLineText;
    QString currentVersionValue;
    ui::TFont cellFont;
    ui::TFont headerFont;
    QImage sortGlyphs;
    QRegion updateRegion;
    ui::TGridRect savedSelection;
    ui::TGridCoord anchorCell;
    ui::TGridCoord mouseDownCell;
    ui::TGridCoord popupCell;
    // Hover levels by cell (row × column count + column), or by row with row selection; a
    // missing entry is level 0.
    std::unordered_map<long long, int> hoverLevels;
    ui::TGridCoord hotCell{-1, -1};
    rtl::TRect hotRect;
    rtl::TRect pressedRect;
    int hitAction = -1;
    QString hint;
    bool fadeTimerRunning = false;
    int columnsUpdateCount = 0;
    std::uint8_t columnsRebuilding = 0;
    bool columnDragPending = false;
    bool rowDragPending = false;
    bool allowColumnDrag = false;
    bool allowRowDrag = false;
    int dragOrigin = 0;
    int dragTarget = 0;
    bool focusClick = false;
};

// A rectangle of the check-mark size centred in a cell, for check boxes the application draws in cells.
rtl::TRect GetCenteredCheckRect(const rtl::TRect& cellRect);
