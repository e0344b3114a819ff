#pragma once
#include "platform/rtl/Method.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridAxis.h"
#include "platform/ui/VclTypes.h"

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <vector>

class QMenu;

// The platform's drawn grid: cells in columns and rows, fixed header columns and rows, a current
// cell with an anchor for range selection, scrolling by whole cells, sizing and moving of columns
// and rows with the mouse, and an in-place editor. The grid holds no data: `DrawCell` paints every
// cell and the editor asks `GetEditText`/`SetEditText`. Scroll bars count cells.
namespace ui {

class TInplaceEdit;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = rtl::TSet<TGridDrawStateItem>;

using TSelectCellEvent = rtl::TMethod<void(QWidget* Sender, int ACol, int ARow, bool& CanSelect)>;
using TMovedEvent = rtl::TMethod<void(QWidget* Sender, int FromIndex, int ToIndex)>;
using TGetEditEvent = rtl::TMethod<void(QWidget* Sender, int ACol, int ARow, QString& Value)>;
using TSetEditEvent = rtl::TMethod<void(QWidget* Sender, int ACol, int ARow, const QString& Value)>;
using TGridNotifyEvent = rtl::TMethod<void(QWidget* Sender)>;
using TContextPopupEvent = rtl::TMethod<void(QWidget* Sender, QPoint MousePos, bool& Handled)>;
using TKeyEvent = rtl::TMethod<void(QWidget* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = rtl::TMethod<void(QWidget* Sender, QChar& Key)>;
using TMouseEvent = rtl::TMethod<void(QWidget* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = rtl::TMethod<void(QWidget* Sender, TShiftState Shift, int X, int Y)>;

class TCustomDrawGrid : public QAbstractScrollArea {
public:
    explicit TCustomDrawGrid(QWidget* parent = nullptr);
    ~TCustomDrawGrid() override;

    // A count below 1 becomes 1; fixed cells it would cut go.
    int ColCount() const { return colCount; }
    void SetColCount(int value);
    int RowCount() const { return rowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols; }
    // "Fixed column count must be less than column count" when no column would scroll.
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // A width or height of -1 hides the column or row.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth; }
    void SetGridLineWidth(int value);

    TGridOptions Options() const { return options; }
    virtual void SetOptions(TGridOptions value);
    TGridState GridState() const { return gridState; }
    void SetGridState(TGridState value) { gridState = value; }
    TScrollStyle ScrollBars() const { return scrollBars; }
    void SetScrollBars(TScrollStyle value);

    int LeftCol() const { return topLeft.X; }
    void SetLeftCol(int value);
    int TopRow() const { return topLeft.Y; }
    void SetTopRow(int value);
    int Col() const { return current.X; }
    void SetCol(int value);
    int Row() const { return current.Y; }
    void SetRow(int value);
    // The block between the anchor and the current cell.
    TGridRect Selection() const;
    void SetSelection(TGridRect value);
    // Cells shown completely beyond the fixed ones.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The cell under a client point: -1 per axis beyond the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    // Client rectangle of a cell without its lines; empty when it is not shown.
    rtl::TRect CellRect(int col, int row) const;
    rtl::TRect BoxRect(int left, int top, int right, int bottom) const;
    // Makes a cell current when `SelectCell` allows, the anchor too when asked (or without range
    // selection), scrolled into view when asked. "Grid index out of range" outside the grid.
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);

    bool EditorMode() const { return editorMode; }
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit* InplaceEditor() const { return inplaceEdit; }
    // Called by the editor: the text it may change, and the keys it hands to the grid.
    virtual bool CanEditModify() const { return true; }
    virtual bool CanEditAcceptKey(QChar) const { return true; }
    // The grid's editing column and row, -1 while the editor shows no cell.
    int InplaceCol() const { return inplaceCol; }
    int InplaceRow() const { return inplaceRow; }

    bool DefaultDrawing = true;
    rtl::TColor Color = rtl::clWindow;
    rtl::TColor FixedColor = rtl::clBtnFace;
    TFont Font;
    QMenu* PopupMenu = nullptr;
    bool AutoPopup = true;
    bool UseRightToLeftAlignment() const { return layoutDirection() == Qt::RightToLeft; }

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGridRect(TGridRect rect);
    void InvalidateGrid() { viewport()->update(); }

    // The canvas the cells are drawn on while a paint runs; null otherwise.
    TCanvas* Canvas() const { return canvas; }

    TSelectCellEvent OnSelectCell;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TGetEditEvent OnGetEditText;
    TGetEditEvent OnGetEditMask;
    TSetEditEvent OnSetEditText;
    TGridNotifyEvent OnTopLeftChanged;
    TGridNotifyEvent OnClick;
    TGridNotifyEvent OnDblClick;
    TGridNotifyEvent OnExit;
    TContextPopupEvent OnContextPopup;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Grid input with the platform's arguments; the editor hands its navigation keys here.
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    // The focus left the grid and its editor.
    virtual void DoExit();

    // The scroll timer of selecting and moving.
    static constexpr int ScrollTimer = 1;

protected:
    virtual void DrawCell(int col, int row, const rtl::TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    // Takes the row out; the rows below move up.
    virtual void DeleteRow(int row);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void TopLeftChanged();
    // A press in a fixed cell with column or row moving allowed asks whether the move starts.
    virtual bool BeginColumnDrag(int& origin, int& destination, const QPoint& mousePt);
    virtual bool BeginRowDrag(int& origin, int& destination, const QPoint& mousePt);
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanEditShow() const;
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual QString GetEditMask(int col, int row);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoContextPopup(QPoint mousePos, bool& handled);
    virtual void Resize();
    // A window timer of the grid fired.
    virtual void TimerFired(int id);
    bool StartTimer(int id, int intervalMs);
    bool StopTimer(int id);
    // Draws what lies over the cells once they are painted (the move line).
    virtual void PaintOverlay(QPainter&) {}
    // The painted move position while a column or row is moved.
    int MoveIndex() const { return moveIndex; }
    int MovePos() const { return movePos; }
    bool IsActiveControl() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TInplaceEdit;
    void CalcDrawInfo(TGridDrawInfo& info) const;
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void MoveTopLeft(int col, int row);
    void ClampInView(TGridCoord cell);
    TGridCoord CalcMaxTopLeft(TGridCoord cell) const;
    void UpdateScrollRange();
    void SelectionMoved(TGridRect oldSel);
    void ChangeSize(int newColCount, int newRowCount);
    void UpdateEdit();
    void HideEdit();
    void UpdateText();
    void InvalidateEditor();
    void ScrollTimerStep();
    void MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, int scrollBar);
    void DrawCells(TGridDrawInfo& info, int firstCol, int firstRow, int left, int top, int right, int bottom,
                   bool fixed);
    void DrawLines(const TGridDrawInfo& info, int firstCol, int firstRow, int right, int bottom, bool fixed);

    int colCount = 5;
    int rowCount = 5;
    int fixedCols = 1;
    int fixedRows = 1;
    int defaultColWidth = 64;
    int defaultRowHeight = 24;
    int gridLineWidth = 1;
    std::vector<int> colWidths; // empty: every column DefaultColWidth wide
    std::vector<int> rowHeights;
    TGridOptions options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TGridState gridState = gsNormal;
    TScrollStyle scrollBars = ssBoth;
    TGridCoord topLeft{1, 1};
    TGridCoord current{1, 1};
    TGridCoord anchor{1, 1};
    bool editorMode = false;
    TInplaceEdit* inplaceEdit = nullptr;
    int inplaceCol = -1;
    int inplaceRow = -1;
    TCanvas* canvas = nullptr;
    bool scrolling = false;
    // Sizing and moving.
    TGridSizing sizing;
    int moveIndex = -1;
    int movePos = -1;
    QPoint mousePos;
    bool clickOnCurrent = false;
};

} // namespace ui
