/*
 * Draws a header above a row of equally wide cells, kept in the order of the cells vector.
 * Relayout turns that order into pixel positions and the part names C0, C1 and so on, so code that
 * changes the vector has to lay out afterwards. While designing, ChildDragOver turns the pointer
 * into InsertIndex and a selected control of the host, PaintContent shows that offer, and DragDrop
 * places the new cell by InsertIndex. PressedCell, set by a press, decides which cell
 * DeleteSelectedPart removes.
 */
#include "views/synoptic/VisuParList.h"

#include "client/ParameterDragObject.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DragManager.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr std::int32_t ListKindTextID = 11045;
constexpr std::int32_t CellCountTextID = 11046;
constexpr std::int32_t HeaderHeight = 20;
// Splits header from cell row for presses and drags; the cells themselves start a little lower, at
// CellTop.
constexpr std::int32_t CellRowTop = 18;
// The positions whose lines a save clears: more than a list shows in practice.
constexpr int ClearedPositions = 10;

const QStringList CellBindingKeys{QStringLiteral("Parameter.ParID"), QStringLiteral("Parameter.CanID"),
                                  QStringLiteral("Parameter.ScadaGroupID"), QStringLiteral("Parameter.SysGroupID")};

// Builds the stored name of a cell's value: index 3 and "Parameter.ParID" give
// "C3.Parameter.ParID". Clearing and writing in SaveChildProperties both go through here, so their
// names stay equal.
QString CellKey(int index, const QString& key)
{
    return QStringLiteral("C%1.%2").arg(index).arg(key);
}

// The cells' own base lines, which the list's lines replace.
bool IsCellBaseLine(const TVisuPropItem* item)
{
    static const QStringList names{QStringLiteral("ObjectID"), QStringLiteral("Hint"), QStringLiteral("Left"),
                                   QStringLiteral("Top"),      QStringLiteral("Height"), QStringLiteral("Width")};
    return item && item->PropInfo && names.contains(item->PropInfo->Name, Qt::CaseInsensitive);
}

} // namespace

// The property table takes getters without arguments, so the position is fixed at compile time. A
// position past the last cell gives null, through Cell.
template <int N>
TVisuBase* TVisuParList::CellAt() const
{
    return Cell(N);
}

TVisuParList::TVisuParList()
{
    Kind = KindParList;
    KindTextID = ListKindTextID;
    TVisuBase::SetHeight(67);
    // No cell exists yet, so the minimum of 200 applies and 260 stands; SetCellCount(2) below then
    // divides it into two cells of 130.
    SetWidth(260);
    HeaderFont = MakeVisuFont(VisuFontName(), HeaderFontSize, 0);
    TextFormat.Flags = StringFormat::NoWrap;
    TextFormat.Trimming = StringTrimming::EllipsisCharacter;
    TextFormat.LineAlignment = StringAlignment::Center;
    SetCellCount(2);
}

TVisuParList::~TVisuParList()
{
    PressedCell = nullptr;
}

const TVisuPropList& TVisuParList::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuParList;
        TVisuPropList l(TVisuBase::ClassProperties());
        const QString cellType = QStringLiteral("TVisuParCell");
        l.Object<T>(QStringLiteral("C0"), cellType, &T::CellAt<0>)
            .Object<T>(QStringLiteral("C1"), cellType, &T::CellAt<1>)
            .Object<T>(QStringLiteral("C2"), cellType, &T::CellAt<2>)
            .Object<T>(QStringLiteral("C3"), cellType, &T::CellAt<3>)
            .Object<T>(QStringLiteral("C4"), cellType, &T::CellAt<4>)
            .Object<T>(QStringLiteral("C5"), cellType, &T::CellAt<5>)
            .Text<T>(QStringLiteral("Caption"), tkWString, QStringLiteral("WideString"), &T::GetCaption,
                     &T::SetCaption)
            .Integer<T>(QStringLiteral("CellCount"), QStringLiteral("Integer"), &T::GetCellCount, &T::SetCellCount)
            .Integer<T>(QStringLiteral("FontColor"), QStringLiteral("TColor"), &T::GetFontColor, &T::SetFontColor)
            .Text<T>(QStringLiteral("FontName"), tkUString, QStringLiteral("string"), &T::GetFontName,
                     &T::SetFontName)
            .Integer<T>(QStringLiteral("FontSize"), QStringLiteral("Integer"), &T::GetFontSize, &T::SetFontSize)
            .Integer<T>(QStringLiteral("Tag"), QStringLiteral("Word"), &T::GetTag, &T::SetTag);
        return l;
    }();
    return list;
}

TVisuParCell* TVisuParList::Cell(int index) const
{
    // The range check also turns the -1 that CellIndexAt returns for a list without cells into
    // null.
    return index >= 0 && index < CellCount() ? cells[static_cast<std::size_t>(index)] : nullptr;
}

// ---- cells ----

void TVisuParList::FreeCell(TVisuParCell* cell)
{
    // Runs while the cell still exists, so that the handler can let go of its pointer before the
    // delete.
    if (OnPartFreed)
        OnPartFreed(cell);
    if (PressedCell == cell)
        PressedCell = nullptr;
    cells.erase(std::find(cells.begin(), cells.end(), cell));
    delete cell;
}

void TVisuParList::SetCellCount(std::int32_t n)
{
    // Counts outside 1 to MaxCells are ignored rather than clamped, so a list cannot be emptied
    // this way; DeleteSelectedPart can remove the last cell.
    if (n <= 0 || n > MaxCells || n == CellCount())
        return;
    while (CellCount() < n) {
        auto* cell = new TVisuParCell;
        AddChild(cell);
        cell->Resizable = false;
        cell->OnQueryDesignMode = OnQueryDesignMode;
        cell->SetTopPx(CellTop);
        // Looks up the list's own handler at the time of the drop, so one assigned after the cell
        // was made is still called.
        cell->OnDropped = [this](TVisuBase* sender, QObject* source, int X, int Y) {
            if (OnDropped)
                OnDropped(sender, source, X, Y);
        };
        cell->SetClient(Client);
        cells.push_back(cell);
    }
    // Shrinking removes cells from the right, so the ones that stay keep their position and
    // binding.
    while (CellCount() > n)
        FreeCell(cells.back());
    Relayout();
}

void TVisuParList::MoveCell(TVisuParCell* cell, int place)
{
    const auto at = std::find(cells.begin(), cells.end(), cell);
    if (at == cells.end() || cells.empty())
        return;
    cells.erase(at);
    // The cell is already out of the vector here, so the upper limit is the end of the shortened
    // row: with three cells, place 9 becomes 2 and the cell goes last.
    place = std::clamp(place, 0, CellCount());
    cells.insert(cells.begin() + place, cell);
    Relayout();
}

int TVisuParList::PlaceOf(const TVisuParCell* cell) const
{
    const auto at = std::find(cells.begin(), cells.end(), cell);
    return at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
}

void TVisuParList::Relayout()
{
    const int n = CellCount();
    if (n > 0) {
        // Whole pixels only: 260 over three cells gives 86 each, at 0, 86 and 172, and leaves two
        // pixels free on the right.
        const std::int32_t w = GetWidth() / n;
        for (int i = 0; i < n; ++i) {
            TVisuParCell* cell = cells[static_cast<std::size_t>(i)];
            cell->SetLeftPx(w * i);
            cell->SetWidth(w);
            // The name follows the position, not the cell, so a moved cell takes the name of its
            // new place.
            cell->PartName = QStringLiteral("C%1").arg(i);
        }
    }
    Invalidate();
}

TVisuBase* TVisuParList::GetSelectedPart()
{
    return PressedCell;
}

bool TVisuParList::DeleteSelectedPart()
{
    // The cell the user selected goes, whatever a drag offered last.
    if (!PressedCell)
        return false;
    // The pointer is passed by value, so FreeCell can clear PressedCell and still delete the right
    // cell.
    FreeCell(PressedCell);
    Relayout();
    return true;
}

void TVisuParList::SetClient(TVuskClient* client)
{
    TVisuBase::SetClient(client);
    for (TVisuParCell* cell : cells) {
        cell->SetClient(client);
        // The constructor's cells copied this handler before an owner could assign it to the list,
        // so it is handed on again here.
        cell->OnQueryDesignMode = OnQueryDesignMode;
    }
}

void TVisuParList::SetWidth(std::int32_t w)
{
    // Each cell needs 100 pixels, so three cells turn a requested 260 into 300. The fixed 200
    // serves only while there are no cells, as in the constructor.
    const std::int32_t minimum = cells.empty() ? 200 : 100 * CellCount();
    TVisuBase::SetWidth(std::max(w, minimum));
    if (!cells.empty())
        Relayout();
}

// The arguments are references: the caller gets back the width and height after the minimum of 100
// per cell and the raising of heights up to 63 to 64.
void TVisuParList::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    width = std::max(width, 100 * CellCount());
    if (height <= 63)
        height = 64;
    TVisuBase::SetBounds(left, top, width, height);
    Relayout();
}

void TVisuParList::SaveChildProperties(rtl::TStringList* values)
{
    if (!values)
        return;
    values->SetValue(QStringLiteral("CellCount"), QString::number(CellCount()));
    // Removes the bindings of positions the list no longer has, which an earlier save may have
    // left in the same values. With three cells this covers C3 to C9.
    for (int i = CellCount(); i < ClearedPositions; ++i)
        for (const QString& key : CellBindingKeys)
            if (const int at = values->IndexOfName(CellKey(i, key)); at >= 0)
                values->Delete(at);
    for (int i = 0; i < CellCount(); ++i) {
        const TVisuParCell* cell = cells[static_cast<std::size_t>(i)];
        values->SetValue(CellKey(i, QStringLiteral("Parameter.ParID")), QString::number(cell->GetParID()));
        values->SetValue(CellKey(i, QStringLiteral("Parameter.ScadaGroupID")),
                          QString::number(cell->GetScadaGroupID()));
    }
}

void TVisuParList::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    // The order matters: the cells' lines come first, their base lines are filtered out, and only
    // then are the list's own added. Adding those earlier would let the filter remove them too.
    for (TVisuParCell* cell : cells)
        cell->GetPropertyList(list);
    // Runs backwards so that a deletion does not shift the lines still to be checked. The item is
    // freed before its line goes, as its pointer is read from that line.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (IsCellBaseLine(static_cast<TVisuPropItem*>(list->Objects(i)))) {
            delete list->Objects(i);
            list->Delete(i);
        }
    TVisuBase::GetPropertyList(list);
    AddPropertyLine(list, Text(CaptionTextID), QStringLiteral("Caption"), true);
    AddPropertyLine(list, Text(CellCountTextID), QStringLiteral("CellCount"), true);
    AddPropertyLine(list, QStringLiteral("Tag"), QStringLiteral("Tag"), true);
}

// ---- published properties ----

void TVisuParList::SetCaption(const QString& text)
{
    Caption = text;
    Invalidate();
}

void TVisuParList::SetFontColor(std::int32_t value)
{
    // The colour is for the cells; the header's text is drawn in white whatever is set here.
    for (TVisuParCell* cell : cells)
        cell->SetCellFontColor(value);
    FontColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

void TVisuParList::SetFontName(const QString& name)
{
    // The comparison looks at the header's family only, so a name that matches it leaves the
    // cells' fonts untouched as well.
    if (name.compare(HeaderFont.family(), Qt::CaseInsensitive) == 0)
        return;
    // A new list's size of 0 stands for the header's 11 points.
    HeaderFont = MakeVisuFont(name, FontSize > 0 ? FontSize : HeaderFontSize, 1);
    for (TVisuParCell* cell : cells)
        cell->SetCellFontName(name);
    Invalidate();
}

void TVisuParList::SetFontSize(std::int32_t value)
{
    for (TVisuParCell* cell : cells)
        cell->SetCellFontSize(value);
    FontSize = value;
    Invalidate();
}

void TVisuParList::SetTag(std::int32_t value)
{
    // Only the low 16 bits are kept: 65537 becomes 1, and 65536 becomes 0, which HeaderText takes
    // as no tag.
    const auto tag = static_cast<std::uint16_t>(value);
    if (tag == Tag)
        return;
    Tag = tag;
    Invalidate();
}

QString TVisuParList::HeaderText() const
{
    // A tag whose text is empty does not blank the header; the search goes on to the caption.
    QString text = Tag != 0 ? Text(Tag) : QString();
    if (text.isEmpty())
        text = Caption;
    if (text.isEmpty())
        text = Text(KindTextID);
    return text;
}

// ---- the pointer and drops ----

int TVisuParList::CellIndexAt(int X) const
{
    const int n = CellCount();
    if (n == 0)
        return -1;
    const std::int32_t w = GetWidth() / n;
    // Guards the division below when the list is narrower than its number of cells.
    if (w <= 0)
        return n - 1;
    // The clamp gives the pixels left over by the division to the last cell: at width 260 with
    // three cells, X 259 gives 3 and becomes 2. A negative X gives the first cell.
    return std::clamp(X / w, 0, n - 1);
}

void TVisuParList::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    // Cleared first, so a press on the header leaves no cell selected. The choice is made before
    // the base handler runs.
    PressedCell = nullptr;
    if (Y >= CellRowTop)
        PressedCell = Cell(CellIndexAt(X));
    TVisuBase::DoMouseDown(Button, Shift, X, Y);
}

void TVisuParList::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    ChildDragOver(source, X, Y, state, accept);
}

// X and Y are in the list's coordinates, as they are compared with the cells' left edges. The
// dragged object is taken from the drag manager, not from the source argument.
void TVisuParList::ChildDragOver(QObject*, int X, int Y, ui::TDragState, bool& accept)
{
    accept = false;
    if (!IsDesignMode() || !AsParameterDragObject(ui::DragManager::Object()))
        return;
    accept = true;
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    if (Y <= CellRowTop - 1) {
        // A drop on the header appends, so the offered place is the one after the last cell.
        InsertIndex = static_cast<std::uint16_t>(CellCount());
        if (host)
            host->SetSelectedControl(this);
        return;
    }
    const int index = CellIndexAt(X);
    TVisuParCell* cell = Cell(index);
    if (!cell) {
        // Below the header of a list without cells nothing is offered.
        accept = false;
        return;
    }
    const std::int32_t cellLeft = cell->GetLeft();
    const std::int32_t cellRight = cellLeft + cell->GetWidth();
    // The outer ten pixels or so of a cell offer a place beside it, the middle offers the cell
    // itself. For cell 1 at 130 with width 130, X 135 gives InsertIndex 1, X 255 gives 2, and X
    // 190 selects the cell.
    if (X - cellLeft < 10 || cellRight - X <= 9) {
        InsertIndex = static_cast<std::uint16_t>(index + (X - cellLeft > 9 ? 1 : 0));
        if (host)
            host->SetSelectedControl(this);
    } else if (host) {
        host->SetSelectedControl(cell);
    }
    Invalidate();
}

void TVisuParList::DragDrop(QObject* source, int X, int Y)
{
    if (!OnDropped)
        return;
    // The new cell starts at the right end, where cells.back() finds it for binding; it moves to
    // its place only afterwards.
    SetCellCount(CellCount() + 1);
    if (cells.empty())
        return;
    OnDropped(cells.back(), source, X, Y);
    // With two cells and InsertIndex 1 the count is now 3, so the new cell moves between the old
    // ones. With InsertIndex 2 it is already in place.
    if (InsertIndex < CellCount() - 1) {
        TVisuParCell* last = cells.back();
        cells.pop_back();
        cells.insert(cells.begin() + InsertIndex, last);
    }
    std::int32_t left = GetLeft();
    std::int32_t top = GetTop();
    std::int32_t width = GetWidth();
    std::int32_t height = GetHeight();
    // Laying out through SetBounds also widens the list if the added cell needs it, and renames
    // the cells after the reordering.
    SetBounds(left, top, width, height);
}

// The host's selected control is the only sign of an offer, so the marks also show when the list
// is selected in design without a drag.
bool TVisuParList::InsertOffered() const
{
    auto* self = const_cast<TVisuParList*>(this);
    BrakvelControls::TBrakvelUIHost* host = self->GetUIHost();
    return IsDesignMode() && host && host->SelectedControl == this;
}

void TVisuParList::PaintContent(QPainter& g, const rtl::TRect&)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const int n = CellCount();
    const QPainterPath header = CreateTopRoundedPath(QRectF(1, 1, w - 2, HeaderHeight));
    const bool offered = InsertOffered();
    if (offered) {
        g.fillPath(header, VisuColor(DropTargetColor));
    } else if (IsTransparent()) {
        // The picture under the list gives the header its colour.
        const QImage* surface = GetBackBuffer();
        const QColor under = surface && surface->rect().contains(1, 1) ? surface->pixelColor(1, 1) : QColor(Qt::black);
        g.fillRect(QRectF(1, 1, w - 2, HeaderHeight), under);
    } else {
        g.fillPath(header, VisuColor(HeaderColor));
    }
    DrawString(g, HeaderText(), HeaderFont, QRectF(11, 1, w - 2, HeaderHeight), &TextFormat, QBrush(Qt::white));

    const QPen separator(VisuColor(HeaderColor), 3);
    const QPen insert(VisuColor(DropTargetColor), 6);
    for (int i = 0; i < n; ++i) {
        // The left edge needs no separator, but it must be drawn during an offer, since the new
        // cell may go before the first.
        if (i == 0 && !offered)
            continue;
        const qreal x = (i * w) / n;
        g.setPen(offered && i == InsertIndex ? insert : separator);
        g.drawLine(QPointF(x, 23), QPointF(x, h - 3));
    }
    // The place after the last cell has no turn in the loop. The line is set in by 5 because a pen
    // 6 wide reaches 3 to each side and would otherwise be cut off.
    if (offered && InsertIndex == n) {
        g.setPen(insert);
        g.drawLine(QPointF(w - 5, 23), QPointF(w - 5, h - 3));
    }
}
