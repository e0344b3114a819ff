#pragma once
#include "controls/BrakvelColumn.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/BrakvelControl.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/GridAxis.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <set>
#include <utility>
#include <vector>

class QFont;
class QImage;
class QPainter;

namespace bkv::controls::grids {

class TGridInplaceEdit;

enum TColumnSortMode { csmNo, csmAscending, csmDescending };
enum TGridComponentState { csLoading, csDestroying, csDesigning };

using TCheckboxToggleEvent = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow)>;
using TGetBoundTextEvent2 =
    rtl::TMethod<void(rtl::TObject* ASender, TBrakvelColumn* AColumn, void* APtr, QString& AValue,
                      rtl::TColor& AGradientColor)>;
using TGetTextEvent2 = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow, QColor& ABrushText,
                                         QString& AValue, rtl::TColor& AGradientColor)>;
using TGetEditStyleEvent = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow, TEditStyle& AStyle)>;
using TContextPopupEvent =
    rtl::TMethod<void(rtl::TObject* ASender, QPoint& MousePos, int ACol, int ARow, bool& AHandled)>;
enum TGridDrawStateElement { gdSelected, gdFocused, gdHot, gdFixed };
using TGridDrawState2 = rtl::TSet<TGridDrawStateElement>;
enum TGridDropTypeEnum { gdtDropBeforeCol, gdtDropAfterCol, gdtDropBeforeRow, gdtDropAfterRow, gdtDropOnCell };
using TGridDropType = rtl::TSet<TGridDropTypeEnum>;
using TFullDrawCellEvent = rtl::TMethod<void(rtl::TObject* ASender, QPainter& g, int ACol, int ARow, const QRectF& ARect,
                                             TGridDrawState2 AState)>;
using TGetHatchPropEvent = rtl::TMethod<void(int ACol, int ARow, int& AhatchStyle, QColor& AFGColor, QColor& ABGColor)>;
using TGetColZeroImageEvent = rtl::TMethod<void(rtl::TObject* ASender, int ARow, QRectF& ARectF, const QImage*& AImage)>;
using TBoundDrawCellEvent2 = rtl::TMethod<void(rtl::TObject* ASender, QPainter& g, TBrakvelColumn* AColumn, void* APtr,
                                               rtl::TRect& ARect, QColor& ABrushText, TGridDrawState2 AState,
                                               bool& ADefaultDraw)>;
using TGetTextEvent = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow, QString& AValue)>;
using TCanEditEvent = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow, bool& AAllow)>;
using TCanBoundEditEvent = rtl::TMethod<void(rtl::TObject* ASender, TBrakvelColumn* AColumn, void* APtr, bool& AAllow)>;
using TGridMouseWheelEvent = rtl::TMethod<void(rtl::TObject* ASender, ui::TShiftState AShift, int AWheelDelta,
                                               QPoint& AMousePos, bool& AHandled)>;
using TEditEvent2 = rtl::TMethod<void(rtl::TObject* ASender, void* APtr)>;
using TBoundNotifyEvent2 = rtl::TMethod<void(rtl::TObject* ASender, TBrakvelColumn* AColumn, void* APtr)>;
using TEditDeleteEvent2 = rtl::TMethod<void(rtl::TObject* ASender, void* APtr, bool& ACanDelete)>;
using TEditInsertEvent2 = rtl::TMethod<void(rtl::TObject* ASender, bool AAppend, bool& ACanInsert)>;
using TEditPostEvent2 = rtl::TMethod<void(rtl::TObject* ASender, bool& AHandled, void* APtr)>;
using TSetBoundEditEvent2 =
    rtl::TMethod<void(rtl::TObject* ASender, TBrakvelColumn* AColumn, void* APtr, const QString& AValue)>;
using TSetEditTextEvent = rtl::TMethod<void(rtl::TObject* ASender, int ACol, int ARow, const QString& AValue)>;
using TBtnClickEvent2 =
    rtl::TMethod<void(rtl::TObject* ASender, void* APtr, int ACol, ui::TShiftState AShift, int AHitAction)>;
using TCanMoveEvent = rtl::TMethod<void(rtl::TObject* ASender, int AIndex, bool& AAllow)>;
using TGridDragOverEvent =
    rtl::TMethod<void(rtl::TObject* ASender, QObject* ASource, int X, int Y, int ACol, int ARow, ui::TDragState AState,
                      bool& Accept, TGridDropType& AGridDropType)>;
using TDragDropEvent = rtl::TMethod<void(rtl::TObject* Sender, QObject* Source, int X, int Y)>;
using TEndDragEvent = rtl::TMethod<void(rtl::TObject* Sender, QObject* Target, int X, int Y)>;
using TStartDragEvent = rtl::TMethod<void(rtl::TObject* Sender, ui::TDragObject*& DragObject)>;

// The owner-drawn grid: columns from a collection, rows as plain indices whose data the
// application hands over through a row list and text requests, fixed header rows and columns,
// a current cell, scrolling by whole cells and column sorting carried out by the application.
class TBrakvelCustomGrid : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelCustomGrid(TBox* owner = nullptr);
    ~TBrakvelCustomGrid() override;

    // ---- state ----
    rtl::TSet<TGridComponentState> ComponentState;
    int Col = 0, Row = 0;
    ui::TGridCoord Anchor;
    ui::TGridCoord TopLeft;
    ui::TGridCoord HotCell;
    ui::TGridCoord PopupCell{-1, -1};
    int RawRowCount = 5;
    std::vector<int> RowHeights; // empty: every row is DefaultRowHeight high
    ui::TGridOptions GridOptions;
    ui::TGridState GridState = ui::gsNormal;
    std::vector<ui::TGridRect> Selections; // entry 0 is the main rectangle
    std::vector<void*>* RowList = nullptr; // row objects of rows FixedRows.., not owned
    std::vector<TBrakvelColumn*> VisibleColumns;
    bool LayoutPending = false;
    int ColumnsLock = 0;
    std::uint8_t UpdateCount = 0;
    QFont* CellFont = nullptr;
    QFont* HeaderFont = nullptr;
    rtl::TColor ReadOnlyColor = 0xE5E5E5;
    rtl::TColor ReadOnlyFontColor = 0x3D3D3D;
    rtl::TColor HeaderFontColor = 0xFFFFFF;

    std::int16_t DefaultRowHeight = 17;
    std::int16_t DefaultColWidth = 64;
    bool DefaultDrawing = true;
    rtl::TColor FixedColor = 0x1FC092;
    int FixedRows = 1;
    std::int16_t GridLineWidth = 1;
    bool TrackFixedRows = true;

    rtl::TNotifyEvent OnAfterColSizing;
    TCheckboxToggleEvent OnColumnMoved;
    rtl::TNotifyEvent OnColumnSort;
    rtl::TNotifyEvent OnDblClick;
    TGetEditStyleEvent OnGetEditStyle;
    TGridMouseWheelEvent OnMouseWheel;
    rtl::TNotifyEvent OnTopLeftChanged;
    TCheckboxToggleEvent OnSelectCell;
    TFullDrawCellEvent OnFullDrawCell;
    TGetHatchPropEvent OnGetHatchArguments;
    TGetColZeroImageEvent OnGetColZeroImage;
    TBoundDrawCellEvent2 OnBoundDrawCell;
    TCanEditEvent OnCanEdit;
    TCanBoundEditEvent OnCanBoundEdit;
    TContextPopupEvent OnContextPopup;
    TGetBoundTextEvent2 OnGetBoundText;
    TGetTextEvent2 OnGetText;
    TGetTextEvent2 OnGetEditText;

    // ---- columns ----
    TBrakvelColumns& Columns() { return *columns; }
    int ColCount() const { return columns->Count(); }
    void SetColCount(int count);
    // The column drawn at grid column `index`, or null.
    TBrakvelColumn* GetColumn(int index) const;
    int GetColWidth(int index) const;
    // "Grid index out of range" outside the columns.
    void SetColWidth(int index, int width);
    void InvalidateCol(int index);
    bool AutoSizeColumn(TBrakvelColumn* column);
    bool AutoSizeColumns();
    void StretchColumns();
    void RebuildVisibleColumns();
    virtual void ColumnsUpdated();
    virtual void ColWidthsChanged();
    virtual void ColumnMoved(int fromIndex, int toIndex);

    // ---- rows and sizes ----
    int FixedCols() const { return fixedCols; }
    // "Grid index out of range" below 0, "Fixed column count must be less than column count" at
    // ColCount or above.
    void SetFixedCols(int count);
    // Data rows; the click-new-line row, when shown, is the raw row after them.
    int RowCount() const { return showClickNewLine ? RawRowCount - 1 : RawRowCount; }
    // Takes the data row count; the raw count is one more while the click-new-line row shows.
    void SetRowCount(int count);
    bool ShowClickNewLine() const { return showClickNewLine; }
    void SetShowClickNewLine(bool value);
    const QString& TextClickNewLine() const { return textClickNewLine; }
    void SetTextClickNewLine(const QString& value);
    int GetRowHeight(int row) const;
    void ChangeSize(int newColCount, int newRawRowCount);
    virtual void AfterSizeChanged(int oldColCount, int oldRowCount);

    // ---- data ----
    void* GetRowObject(int row) const;
    QString GetCellText(int col, int row, QColor& textBrush, rtl::TColor& gradientColor);
    virtual void GetBoundText(TBrakvelColumn* column, void* rowObject, QString& value, rtl::TColor& gradientColor);
    TEditStyle GetEditStyle(int col, int row);
    static bool ShowsButton(TEditStyle style) { return style > esCheckBox; }

    // ---- sorting and locking ----
    TBrakvelColumn* SortColumn() const { return sortColumn; }
    TColumnSortMode Sorted() const { return sorted; }
    void SetSorted(TColumnSortMode mode);
    void SortBy(TBrakvelColumn* column);
    virtual void ColumnSort();
    void BeginUpdate();
    // Repaints whenever the count is (back) at zero, also when it already was.
    void EndUpdate();
    void DblClick() override;

    // ---- geometry and scrolling ----
    int LeftCol() const { return TopLeft.X; }
    int TopRow() const { return TopLeft.Y; }
    void SetLeftCol(int value);
    void SetTopRow(int value);
    void CalcDrawInfo(ui::TGridDrawInfo& info) const;
    void CalcDrawInfoXY(ui::TGridDrawInfo& info, int width, int height) const;
    ui::TGridCoord MouseCoord(int X, int Y) const;
    rtl::TRect CellRect(int col, int row) const;
    rtl::TRect GridRectToScreenRect(ui::TGridRect rect, bool includeLine) const;
    void InvalidateGridRect(ui::TGridRect rect);
    void InvalidateCell(int col, int row);
    int GetVisibleColCount() const;
    int GetVisibleRowCount() const;
    void MoveTopLeft(int left, int top);
    void ClampInView(int col, int row);
    virtual ui::TGridSizing CalcSizingState(int X, int Y) const;
    static void RestrictCoord(ui::TGridCoord& coord, int minCol, int minRow, int maxCol, int maxRow)
    {
        ui::RestrictCoord(coord, minCol, minRow, maxCol, maxRow);
    }
    void UpdateScrollBars() override;
    void UpdateScrollPos();
    void ScrollChanged(int kind, int delta) override;
    void TopLeftMoved(ui::TGridCoord oldTopLeft);
    virtual void TopLeftChanged();
    virtual void Resize();
    bool DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos) override;
    void CancelMode(QObject* sender) override;
    // ---- painting ----
    int HitAction = -1; // 1001: over a check box
    rtl::TRect PressedRect;
    rtl::TRect HotButtonRect;
    TGridDropType DropMarks;
    ui::TGridCoord DropCell;
    rtl::TRect MoveMarkRect; // the two end points of the move mark
    int SizingPos = 0;
    bool IsUpdating() const { return UpdateCount != 0; }
    // Nothing while updating; a pending column layout first, then lines, cells and marks.
    void Paint(QPainter& g, const ui::Region& clip) override;
    virtual void DrawCell(QPainter& g, int col, TGridDrawState2 state, const QRectF& rect, int row);
    // Lets the application draw a bound cell; false when it did.
    virtual bool DrawBoundCell(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush,
                               TGridDrawState2 state);
    // May the cell be edited: the application's answer, and never a row without a row object.
    virtual bool CanEditCell(int col, int row);
    void InvalidateRow(int row);
    // A column that goes must not stay the sort column or a visible column.
    void ForgetColumn(const TBrakvelColumn* column);


    // ---- current cell and selection ----
    // Moves the current cell: a fresh selection when `moveAnchor` (or without goRangeSelect),
    // else the main rectangle spans the anchor and the cell; `show` scrolls it into view.
    // "Grid index out of range" outside the data cells.
    void FocusCell(int col, int row, bool moveAnchor, bool show);
    // May the current cell move there; a hidden column or row passes the move on beyond it.
    virtual bool SelectCell(int col, int row);
    void SetCol(int col);
    void SetRow(int row);
    void MoveAnchorTo(ui::TGridCoord newAnchor);
    void ExtendSelection(ui::TGridCoord oldCorner, ui::TGridCoord newCorner);
    // Ctrl-click: a selected cell leaves its rectangle (which splits), another one joins.
    void ToggleCellSelection(int col, int row);
    bool IsCellSelected(int col, int row) const;
    static bool PointInGridRect(int col, int row, const ui::TGridRect& rect);
    // Cells of all rectangles; overlaps count twice.
    int SelectionCellCount() const;
    // The n-th selected cell, rectangle by rectangle and row by row; (-1, -1) beyond the count.
    ui::TGridCoord GetSelectionCell(int n) const;
    void InvalidateSelections();
    void RepaintSelectionChange(const std::vector<ui::TGridRect>& old);

    // ---- hover highlight ----
    std::vector<int> HighlightLevels; // 0 to 4 per cell (per row with goRowSelect)
    std::int32_t HighlightTimer = 0;
    bool MouseOutside = false;
    static constexpr int SelectTimer = 1, FadeStartTimer = 10, FadeTimer = 11, HintTimer = 12;
    void SetHotCell(int X, int Y);
    void SetHighlightLevel(int index, int level);
    void UpdateHighlightArray();
    // The fade (values 10 and 11): lit entries under the mouse brighten, the others dim.
    void TimerFired(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    // The lit entries, so that the fade never walks every cell.
    const std::set<int>& LitEntries() const { return lit; }

    // ---- hit state, cell button and hint ----
    int HintRow = -1;
    TGetTextEvent OnGetHintText;
    virtual void GetHintText(int col, int row, QString& value);
    // Leaves the pressed state, stops and cancels the hint; the hot button goes unless the mouse
    // is still on it.
    void CancelHitState();
    void SetHotButtonRect(const rtl::TRect& rect);

    // ---- context request ----
    // Lights the cell first; the request then repeats once, queued, and shows the menu.
    void ContextPopup(int X, int Y) override;
    virtual void DoContextPopup(QPoint mousePos, int col, int row);

    // ---- editing ----
    int EditState = 0; // 0 browse, 1 edit, 2 insert, 4 delete in progress
    int EditRow = 0;
    bool EditBound = false; // the edited row holds text set through SetEditText
    bool Posting = false;
    bool EditorMode = false; // the editor is wanted on the current cell
    QPointer<TGridInplaceEdit> InplaceEditor;
    int InplaceCol = -1, InplaceRow = -1;
    bool EditModifyAllowed = true;
    BrakvelControls::TBrakvelControl* CellControl = nullptr;
    bool EditorFromTyping = false;
    TEditEvent2 OnEdit;
    TEditEvent2 OnEditStart;
    TEditEvent2 OnEditCancel;
    TEditPostEvent2 OnEditPost;
    TEditEvent2 OnAfterEditPost;
    TEditInsertEvent2 OnEditInsert;
    TEditDeleteEvent2 OnEditDelete;
    TEditEvent2 OnAfterEditDelete;
    TCanBoundEditEvent OnCanEditModify;
    rtl::TNotifyEvent OnBeforeMultiSetEditText;
    rtl::TNotifyEvent OnAfterMultiSetEditText;
    TSetBoundEditEvent2 OnSetBoundEditText;
    TSetEditTextEvent OnSetEditText;
    TGetBoundTextEvent2 OnGetBoundEditText;
    TGetBoundTextEvent2 OnGetBoundHintText;
    TGetTextEvent OnGetEditMask;
    TBoundNotifyEvent2 OnEditButtonClick;

    bool GetShowEditState() const { return showEditState; }
    // Stays false while there is no fixed column to carry the mark.
    void SetShowEditState(bool value);
    virtual bool CanShowEditor();
    virtual bool CanEditModify();
    void ShowEditor();
    void ShowEditorMode();
    void HideEditor(bool writeBack);
    void SetEditorMode(bool value);
    void EditKeyPress(QChar key);
    // Closes an open pick list without accepting, else shows the editor with its list open.
    void DropDownEditor();
    void SetCellControl(BrakvelControls::TBrakvelControl* control);
    void SetEditState(int state);
    // False when the application refused the post; the row then keeps its state.
    bool PostEdit();
    void PostOrCancel();
    void CancelEdit();
    // Needs goEditing, no editor and browse state; answers whether the row was inserted.
    bool InsertRow(bool append);
    // Whether the grid deletes rows: it edits and its owner deletes through OnEditDelete.
    bool DeletesRows() const;
    // Deletes the current row through OnEditDelete; a grid without it deletes nothing.
    void DeleteRow();
    // Writes edited text to every selected cell; nothing unless `commit`.
    virtual void SetEditText(int col, int row, const QString& value, bool commit);
    virtual void GetEditText(int col, int row, QString& value);
    virtual void GetEditMask(int col, int row, QString& value);
    virtual void DoEditButtonClick(TBrakvelColumn* column, void* rowObject);
    virtual void DoEditStart(int row);
    virtual bool DoEditPost(int row);
    virtual void DoEditCancel(int row);
    virtual void DoAfterEditPost(void* rowObject);
    virtual void DoBeforeMultiSetEditText();
    virtual void DoAfterMultiSetEditText();
    void MakeCellVisible(int col, int row);
    // Rejects a row outside the data rows with "Grid index out of range".
    void SetRowHeight(int row, int height);
    void Notify(int kind) override;

    // ---- keyboard and mouse ----
    int SizingIndex = 0, SizingOfs = 0;
    int MoveIndex = 0, MovePos = 0;
    bool OriginMoved = false;
    // The grid's own mouse events, raised next to the control's.
    BrakvelControls::TMouseEvent OnMouseDown;
    BrakvelControls::TMouseMoveEvent OnMouseMove;
    BrakvelControls::TMouseEvent OnMouseUp;
    TCheckboxToggleEvent OnCheckboxToggle;
    TCheckboxToggleEvent OnRowMoved;
    TBtnClickEvent2 OnBtnClick;
    TCanMoveEvent OnCanColumnMove;
    TCanMoveEvent OnCanRowMove;
    TCanMoveEvent OnCanInsertRow;
    TCanEditEvent OnCanRowDrop;
    TGridDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    rtl::TNotifyEvent OnClickNewLine; // for descendants; the grid never fires it

    // GridOptions through its setter: the editor and the highlight follow.
    void SetOptions(ui::TGridOptions options);
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoKeyPress(QChar& Key) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void WndProc(ui::TMessage& message) override;
    void DoStartDrag(ui::TDragObject*& dragObject) override;
    void DoEndDrag(QObject* target, int X, int Y) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int X, int Y) override;
    virtual bool AcceptsGridKey(std::uint16_t key, ui::TShiftState shift);
    virtual bool CanColumnMove(int index);
    virtual bool CanRowMove(int index);
    // False unless a handler allows it.
    virtual bool CanInsertRow(int index);
    virtual bool EndColumnMove(int index, int pos, QPoint point);
    virtual bool EndRowMove(int index, int pos, QPoint point);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void BtnClick(void* rowObject, int col, int hitAction, ui::TShiftState shift);
    // The selection becomes its main rectangle, moved with the anchor.
    void MoveSelection(int dx, int dy);
    void StartDragging();

private:
    void Initialize();
    void Realigned(rtl::TObject* sender);
    void FocusLookChanged(rtl::TObject* sender);
    void SizeChanged(const ui::TGridDrawInfo& old, bool hadHost, int oldColCount, int oldRowCount);
    void InvalidateAxisTail(const ui::TGridAxisDrawInfo& oldAxis, const ui::TGridAxisDrawInfo& newAxis,
                            bool columns);
    // The highlight entries of a cell: first and last, first -1 when none.
    std::pair<int, int> HotRange(ui::TGridCoord cell) const;
    std::pair<int, int> FixedRange(int row) const;
    void LightRange(std::pair<int, int> range);
    TTimerCallback FadeCallback();
    void DrawCells(QPainter& g, const ui::TGridDrawInfo& info, int firstCol, int firstRow, int startX, int startY,
                   int stopX, int stopY, TGridDrawState2 baseState);
    void DrawQuadrantLines(QPainter& g, const ui::TGridDrawInfo& info, bool horzOn, bool vertOn, QColor offColor,
                           QColor onColor, const rtl::TRect& bounds, int firstCol, int firstRow);
    void DrawFocusRect(QPainter& g, const QRectF& rect);
    void DrawDropMarks(QPainter& g);
    void DrawMoveMark(QPainter& g);
    void DrawSizingLine(QPainter& g, const ui::TGridDrawInfo& info);
    void DrawCellButton(QPainter& g, QRectF button);
    void DrawCellText(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush, const QColor& back);
    bool HasHost();

    std::unique_ptr<TBrakvelColumns> columns;
    int fixedCols = 1;
    bool showClickNewLine = false;
    QString textClickNewLine;
    TBrakvelColumn* sortColumn = nullptr;
    TColumnSortMode sorted = csmNo;
    std::set<int> lit;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool showEditState = false;

    // ---- editing internals ----
    void CreateInplaceEditor();
    void PlaceEditor();
    void HideEditorCore(bool writeBack);
    void UpdateText(bool cellControlHidden);
    void MoveEditorToCurrentCell();
    void InsertRowAt(int row);
    void RemoveLastRow();

    ui::TGridCoord CalcMaxTopLeft(int col, int row) const;

    // ---- input internals ----
    struct KeyMove;
    void KeyDownStep(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp);
    void MouseDownStep(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    // A left click on a data row's fixed cells makes that row current, as a click on its other
    // cells does: the row that looks picked is the row the keys and commands act on.
    void PickRowOfFixedCell(ui::TGridCoord cell);
    // Hides the resting hint and stops one still waiting, which would otherwise come up over a menu.
    void EndHint();
    void MouseMoveStep(ui::TShiftState Shift, int X, int Y);
    void MouseUpStep(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    void HandleGridKey(std::uint16_t& key, ui::TShiftState shift, KeyMove& m);
    bool MoveEditorBy(int dx, int dy);
    void ApplyKeyMove(std::uint16_t key, ui::TShiftState shift, KeyMove& m);
    void RefreshHintText(int col, int row);
    void MouseMoveNormal(int X, int Y);
    void MoveUpdate(int pos, int cell);
    void SetMoveMark();
    void EraseMoveMark();
    void InvalidateSizingLine();
    void MoveColumnTo(int fromIndex, int toIndex);
    void MoveRowTo(int fromIndex, int toIndex);
    void ToggleCheckBox(int col, int row, ui::TShiftState shift);
    void EndSizing(int X, int Y);
    rtl::TRect HitAreaOf(int col, int row, int& action);
};

// The grid errors: the operation stops with this text before any field changes.
class EGridError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace bkv::controls::grids
