/*
 * Shows the holiday rows in an editable grid and carries out its menu commands. The grid knows
 * each row by an opaque pointer from `rowObjects`; handlers turn it into an index with RowOf and
 * leave the values to THolidayRows. Site and date cells are edited through one shared combo box
 * and one shared calendar, loaded in GetBoundEditText and read back in SetBoundEditText. After a
 * change in the number or order of rows, the pointers have to be rebuilt before the grid uses them
 * again, which is mostly SyncGrid's work.
 */
#include "apps/holidays/HolidaysInfoList.h"

#include "app/core/MenuOwnerDraw.h"
#include "app/core/VuskCore.h"
#include "apps/base/AppLookups.h"
#include "apps/holidays/HolidayClipboard.h"
#include "apps/holidays/HolidayRows.h"
#include "apps/holidays/SiteChoices.h"
#include "client/HolidaysListEx.h"
#include "client/SitesList.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelComboBox.h"
#include "controls/GridVariants.h"
#include "gfx/SharedFonts.h"
#include "model/KPTClipboard.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/ui/SystemClipboard.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

using bkv::controls::TBrakvelCalendar;
using bkv::controls::TBrakvelComboBox;
namespace grids = bkv::controls::grids;

namespace {

constexpr std::int32_t DescriptionText = 2409;
constexpr std::int32_t SiteText = 3656;
constexpr std::int32_t FromDateText = 3653;
constexpr std::int32_t ToDateText = 3654;
constexpr std::int32_t YearlyText = 3655;
constexpr std::int32_t DeleteText = 3240;
constexpr std::int32_t UndeleteText = 3657;
constexpr std::int32_t CopyText = 3660;
constexpr std::int32_t PasteText = 27;
constexpr std::int32_t DayOutOfRangeTextID = 3413;
constexpr int DeleteImage = 30;
constexpr int CopyImage = 20;

// Without a column the result is -1, which matches none of the IDs the constructor hands out,
// counted from 0.
int ColumnOf(const grids::TBrakvelColumn* column)
{
    return column ? column->ColumnID : -1;
}

ui::SystemClipboard& ProgramClipboard()
{
    static ui::SystemClipboard clipboard;
    return clipboard;
}

} // namespace

THolidaysInfoList::THolidaysInfoList(TBox* parent, int gridTop, TScadaAppBaseTR* application,
                                     THolidaysListEx* holidays, TSitesList* sites)
    : Clipboard(&ProgramClipboard()), application(application), holidays(holidays), sites(sites)
{
    Grid = new grids::TBrakvelListGrid(parent);
    Grid->SetLayout(0, gridTop, 0, 0, BoxSizeAuto, BoxSizeAuto, ui::alNone, ui::alNone);
    Grid->SetColCount(ColumnCount);
    Grid->SetFixedCols(1);
    for (int i = 0; i < ColumnCount; ++i)
        Grid->Columns().GetItem(i)->ColumnID = i;
    Grid->Columns().GetItem(IndicatorColumn)->SetCaption(QStringLiteral(" "));
    Grid->SetColWidth(IndicatorColumn, 10);
    Grid->Columns().GetItem(NameColumn)->SetAutoStretch(true);
    for (int i : {SiteColumn, FromColumn, ToColumn}) {
        Grid->SetColWidth(i, 100);
        Grid->Columns().GetItem(i)->EditStyle = grids::esBrakvelControl;
    }
    Grid->SetColWidth(YearlyColumn, 60);
    Grid->Columns().GetItem(YearlyColumn)->EditStyle = grids::esCheckBox;
    ui::TGridOptions options = Grid->GridOptions;
    options.Include(ui::goDrawFocusSelected);
    options.Include(ui::goEditing);
    Grid->SetOptions(options);
    Grid->OnGetBoundText = grids::TGetBoundTextEvent2(this, &THolidaysInfoList::GetBoundText);
    Grid->OnCanBoundEdit = grids::TCanBoundEditEvent(this, &THolidaysInfoList::CanBoundEdit);
    Grid->OnGetBoundEditText = grids::TGetBoundTextEvent2(this, &THolidaysInfoList::GetBoundEditText);
    Grid->OnSetBoundEditText = grids::TSetBoundEditEvent2(this, &THolidaysInfoList::SetBoundEditText);
    Grid->OnBoundDrawCell = grids::TBoundDrawCellEvent2(this, &THolidaysInfoList::BoundDrawCell);
    Grid->OnCheckboxToggle = grids::TCheckboxToggleEvent(this, &THolidaysInfoList::CheckboxToggle);
    Grid->OnAfterEditPost = grids::TEditEvent2(this, &THolidaysInfoList::AfterEditPost);
    Grid->OnCanInsertRow = grids::TCanMoveEvent(this, &THolidaysInfoList::CanInsertRow);
    Grid->OnEditInsert = grids::TEditInsertEvent2(this, &THolidaysInfoList::EditInsert);
    Grid->OnEditStart = grids::TEditEvent2(this, &THolidaysInfoList::EditStart);
    Grid->OnEditCancel = grids::TEditEvent2(this, &THolidaysInfoList::EditCancel);
    Grid->OnEditDelete = grids::TEditDeleteEvent2(this, &THolidaysInfoList::EditDelete);
    Grid->OnContextPopup = grids::TContextPopupEvent(this, &THolidaysInfoList::ContextPopup);
    Grid->SetScrollBars(ui::ssVertical);
    // The grid is given the address of the member, so SyncGrid and EditInsert refill that same
    // vector in place.
    Grid->SetRowList(&rowObjects);

    PopupMenu = std::make_unique<QMenu>();
    SetMenuOwnerDrawn(PopupMenu.get(), true);
    // The text ID doubles as the item's Tag, and an image of -1 leaves the image property unset.
    // The menu is the connection's context, so the commands stop being called once the menu is
    // gone.
    const auto addItem = [this](std::int32_t textID, int image, void (THolidaysInfoList::*command)()) {
        QAction* item = PopupMenu->addAction(Text(textID));
        item->setProperty("Tag", textID);
        if (image >= 0)
            item->setProperty("ImageIndex", image);
        QObject::connect(item, &QAction::triggered, PopupMenu.get(), [this, command] { (this->*command)(); });
        return item;
    };
    DeleteItem = addItem(DeleteText, DeleteImage, &THolidaysInfoList::DeleteClick);
    CopyItem = addItem(CopyText, CopyImage, &THolidaysInfoList::CopyClick);
    PasteItem = addItem(PasteText, -1, &THolidaysInfoList::PasteClick);
    if (VuskCore)
        VuskCore->SetMenuOwnerDraw(PopupMenu->menuAction());
    Grid->PopupMenu = PopupMenu.get();

    // After the grid, so that it lies over the cell it edits.
    Calendar = new TBrakvelCalendar(parent);
    Calendar->SetVisible(false);
    if (G_Font8)
        Calendar->SetFont(*G_Font8);
    Calendar->OnChange = rtl::TNotifyEvent(this, &THolidaysInfoList::CellEditorChanged);
    SiteEditor = new TBrakvelComboBox(Grid);
    SiteEditor->SetVisible(false);
    SiteEditor->OnChange = rtl::TNotifyEvent(this, &THolidaysInfoList::CellEditorChanged);

    // Has to exist before the registration below, because HolidaysChanged returns at once without
    // a row model and the first fill would be lost.
    if (holidays)
        rows = std::make_unique<THolidayRows>(*holidays);
    // Registering an observer runs it at once: the site editor and the rows fill here.
    if (sites)
        sites->RegisterNotify(TListNotifyMethod(this, &THolidaysInfoList::SitesChanged));
    if (holidays)
        holidays->RegisterNotify(TListNotifyMethod(this, &THolidaysInfoList::HolidaysChanged));
    UpdateColumnCaptions();
}

THolidaysInfoList::~THolidaysInfoList()
{
    if (sites)
        sites->UnregisterNotify(TListNotifyMethod(this, &THolidaysInfoList::SitesChanged));
    if (holidays)
        holidays->UnregisterNotify(TListNotifyMethod(this, &THolidaysInfoList::HolidaysChanged));
    // PopupMenu is freed with the members after this body, so the grid must let go of it first.
    if (Grid)
        Grid->PopupMenu = nullptr;
}

QString THolidaysInfoList::Text(std::int32_t textID) const
{
    QString text;
    GetAppText(application, textID, text);
    return text;
}

int THolidaysInfoList::RowOf(const void* rowObject) const
{
    return rows && rowObject ? rows->IndexOf(rowObject) : -1;
}

void THolidaysInfoList::SyncGrid()
{
    rowObjects.clear();
    for (int i = 0; rows && i < rows->Count(); ++i)
        rowObjects.push_back(rows->RowObject(i));
    // The header counts too: one fixed row and five holidays make a row count of 6.
    Grid->SetRowCount(Grid->FixedRows + static_cast<int>(rowObjects.size()));
    Grid->Invalidate();
}

void THolidaysInfoList::UpdateColumnCaptions()
{
    const std::pair<int, std::int32_t> captions[] = {
        {NameColumn, DescriptionText}, {SiteColumn, SiteText}, {FromColumn, FromDateText},
        {ToColumn, ToDateText},        {YearlyColumn, YearlyText}};
    for (const auto& [column, textID] : captions)
        Grid->Columns().GetItem(column)->SetCaption(Text(textID));
}

void THolidaysInfoList::HolidaysChanged(TNotificationList*)
{
    if (!rows)
        return;
    rows->HolidaysChanged();
    SyncGrid();
}

// Rebuilds the choices from scratch, with the entry for site ID 0 first. The grid is repainted
// because CellText looks site names up on each call, so a renamed site shows its new name.
void THolidaysInfoList::SitesChanged(TNotificationList*)
{
    SiteEditor->GetItems().Clear();
    SiteEditor->AddItem(Text(AllSitesTextID), SiteChoice(0));
    for (int i = 0; sites && i < sites->Count(); ++i) {
        const TSiteRecord* site = sites->SiteAt(i);
        SiteEditor->AddItem(site->Name, SiteChoice(static_cast<std::uint32_t>(site->ID)));
    }
    Grid->Invalidate();
}

QString THolidaysInfoList::CellText(int column, int row) const
{
    const THolidayRecord* values = rows ? rows->Values(row) : nullptr;
    if (!values)
        return {};
    switch (column) {
    case NameColumn: return values->GetCaption();
    case SiteColumn: {
        if (values->SelectorID == 0)
            return Text(AllSitesTextID);
        if (const TSiteRecord* site = sites ? sites->FindByID(static_cast<std::int32_t>(values->SelectorID)) : nullptr)
            return site->Name;
        // A holiday can name a site the list does not hold; site 12 then reads "*Unknown site,
        // ID=12".
        return QStringLiteral("*Unknown site, ID=%1").arg(values->SelectorID);
    }
    case FromColumn: return rtl::DateToStr(values->Date);
    case ToColumn: return rtl::DateToStr(values->EndDate);
    case YearlyColumn: return QString::number(values->Yearly);
    default: return {};
    }
}

// ---- grid events ----

void THolidaysInfoList::GetBoundText(rtl::TObject*, grids::TBrakvelColumn* column, void* rowObject, QString& value,
                                     rtl::TColor&)
{
    value = CellText(ColumnOf(column), RowOf(rowObject));
}

void THolidaysInfoList::CanBoundEdit(rtl::TObject*, grids::TBrakvelColumn* column, void* rowObject, bool& allow)
{
    const int col = ColumnOf(column);
    allow = col >= NameColumn && col <= YearlyColumn && RowOf(rowObject) >= 0;
}

void THolidaysInfoList::GetBoundEditText(rtl::TObject*, grids::TBrakvelColumn* column, void* rowObject,
                                         QString& value, rtl::TColor&)
{
    const THolidayRecord* values = rows ? rows->Values(RowOf(rowObject)) : nullptr;
    if (!values)
        return;
    // Setting up an editor is no edit of the cell.
    loadingEditor = true;
    switch (ColumnOf(column)) {
    case NameColumn: value = values->Name; break;
    case SiteColumn: {
        // Stays -1 when no choice has the row's site. SetBoundEditText writes a site only for an
        // index of 0 or more, so opening the editor on an unknown site keeps its ID.
        int index = -1;
        for (int i = 0; i < SiteEditor->GetItems().Count() && index < 0; ++i)
            if (SiteIDOfChoice(*SiteEditor, i) == values->SelectorID)
                index = i;
        SiteEditor->SetItemIndex(index);
        Grid->SetCellControl(SiteEditor);
        break;
    }
    case FromColumn:
    case ToColumn:
        Calendar->SetDate(ColumnOf(column) == FromColumn ? values->Date : values->EndDate);
        Grid->SetCellControl(Calendar);
        break;
    default: break;
    }
    // Each path through the switch has to arrive here, or CellEditorChanged would go on ignoring
    // the user's choices.
    loadingEditor = false;
}

// Only the name comes from `value`; the site and date columns read the control that edited the
// cell.
void THolidaysInfoList::SetBoundEditText(rtl::TObject*, grids::TBrakvelColumn* column, void* rowObject,
                                         const QString& value)
{
    const int row = RowOf(rowObject);
    if (row < 0)
        return;
    switch (ColumnOf(column)) {
    case NameColumn: rows->SetName(row, value); break;
    case SiteColumn:
        if (const int index = SiteEditor->GetItemIndex(); index >= 0)
            rows->SetSite(row, SiteIDOfChoice(*SiteEditor, index));
        break;
    case FromColumn: {
        // Remembered because SetFirstDay may move the last day too: for 10 to 12 and a new first
        // day of 15 it becomes 15, and that cell then needs repainting as well.
        const rtl::TDateTime lastDay = rows->Values(row)->EndDate;
        rows->SetFirstDay(row, Calendar->Date);
        if (rows->Values(row)->EndDate != lastDay)
            Grid->InvalidateCell(ToColumn, Grid->FixedRows + row);
        break;
    }
    case ToColumn: rows->SetLastDay(row, Calendar->Date); break;
    default: break;
    }
}

// Writes a choice into the row as soon as it is made. Changes caused by loading the editor are
// passed over, as are those of a control that is not the one the grid currently shows in a cell.
void THolidaysInfoList::CellEditorChanged(rtl::TObject* sender)
{
    auto* editor = dynamic_cast<BrakvelControls::TBrakvelControl*>(sender);
    if (loadingEditor || !editor || !editor->ShownInCell || Grid->CellControl != editor)
        return;
    // The text can be empty because SetBoundEditText takes site and dates from the control itself.
    Grid->SetEditText(Grid->Col, Grid->Row, QString(), true);
    Grid->InvalidateRow(Grid->Row);
}

// Draws only rows marked for deletion, striking out each cell; for the rest it returns with
// `defaultDraw` untouched.
void THolidaysInfoList::BoundDrawCell(rtl::TObject*, QPainter& g, grids::TBrakvelColumn* column, void* rowObject,
                                      rtl::TRect& rect, QColor& brush, grids::TGridDrawState2, bool& defaultDraw)
{
    const int row = RowOf(rowObject);
    const int col = ColumnOf(column);
    if (!rows || !rows->IsDeleted(row) || col < NameColumn || col > YearlyColumn)
        return;
    const QRectF cell(rect.Left, rect.Top, rect.Width(), rect.Height());
    g.save();
    g.setPen(brush);
    if (col != YearlyColumn) {
        if (G_Font8)
            g.setFont(*G_Font8);
        g.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CellText(col, row));
    }
    // A cell with top 20 and height 18 gets its line at 29, inset by 2 on both sides.
    const double middle = cell.top() + cell.height() / 2;
    g.drawLine(QPointF(cell.left() + 2, middle), QPointF(cell.right() - 2, middle));
    g.restore();
    // The check box is still the grid's to draw.
    defaultDraw = col == YearlyColumn;
}

// `row` counts the fixed rows. With one of them, a toggle in row 0 becomes index -1, for which
// ToggleYearly returns false and nothing is repainted.
void THolidaysInfoList::CheckboxToggle(rtl::TObject*, int, int row)
{
    if (rows && rows->ToggleYearly(row - Grid->FixedRows))
        Grid->InvalidateRow(row);
}

void THolidaysInfoList::AfterEditPost(rtl::TObject*, void*)
{
    if (!rows)
        return;
    // Sorting waits for the end of the edit; done on each change, it could move the row away while
    // its cell is still being edited. It reorders the rows, so the pointers are rebuilt next.
    rows->SortByFirstDay();
    SyncGrid();
}

void THolidaysInfoList::CanInsertRow(rtl::TObject*, int, bool& allow)
{
    allow = rows != nullptr;
}

// With one fixed row, grid row 3 shows index 2, so inserting at 3 lands right behind it. If that
// was the last row, 3 equals the count and Insert appends.
void THolidaysInfoList::EditInsert(rtl::TObject*, bool append, bool& canInsert)
{
    canInsert = rows != nullptr;
    if (!canInsert)
        return;
    // The grid's current row counts the header: as a list index it lies after the current row.
    rows->Insert(append ? -1 : Grid->Row, rtl::Now());
    // The grid adds the row to its count itself.
    rowObjects.clear();
    for (int i = 0; i < rows->Count(); ++i)
        rowObjects.push_back(rows->RowObject(i));
}

void THolidaysInfoList::EditStart(rtl::TObject*, void* rowObject)
{
    if (rows)
        rows->BeginEdit(RowOf(rowObject));
}

void THolidaysInfoList::EditCancel(rtl::TObject*, void* rowObject)
{
    const int row = RowOf(rowObject);
    if (!rows || row < 0)
        return;
    const bool inserting = Grid->EditState == 2;
    rows->CancelEdit(row, inserting);
    // Only a dropped insertion changes the number of rows; otherwise the pointers stay valid and
    // no rebuild is needed.
    if (inserting)
        SyncGrid();
}

// Refuses the grid's own deletion and toggles the mark instead, so the row stays visible and a
// second call takes the mark off. The record is deleted in Commit.
void THolidaysInfoList::EditDelete(rtl::TObject*, void* rowObject, bool& canDelete)
{
    canDelete = false;
    const int row = RowOf(rowObject);
    if (!rows || row < 0)
        return;
    rows->ToggleDeleted(row);
    Grid->InvalidateRow(Grid->FixedRows + row);
}

void THolidaysInfoList::ContextPopup(rtl::TObject*, QPoint&, int, int row, bool&)
{
    // Kept for DeleteClick, which runs later. A click on a single header row gives -1 and hides
    // the delete command.
    menuRow = row - Grid->FixedRows;
    const bool dataRow = rows && menuRow >= 0 && menuRow < rows->Count();
    DeleteItem->setVisible(dataRow);
    DeleteItem->setText(Text(dataRow && rows->IsDeleted(menuRow) ? UndeleteText : DeleteText));
    CopyItem->setText(Text(CopyText));
    // Tests the format alone. Other blocks share it, so the command can be visible and still paste
    // nothing.
    PasteItem->setVisible(Clipboard && Clipboard->HasFormat(QString::fromLatin1(KPTClipboardFormat)));
    PasteItem->setText(Text(PasteText));
}

// ---- popup commands ----

void THolidaysInfoList::DeleteClick()
{
    if (!rows || menuRow < 0 || menuRow >= rows->Count())
        return;
    rows->ToggleDeleted(menuRow);
    Grid->InvalidateRow(Grid->FixedRows + menuRow);
}

// Copies the whole list, not just the row under the menu, with uncommitted edits included.
void THolidaysInfoList::CopyClick()
{
    if (!rows || !Clipboard)
        return;
    std::vector<const THolidayRecord*> records;
    for (int i = 0; i < rows->Count(); ++i)
        records.push_back(rows->Values(i));
    CopyHolidaysToClipboard(records, *Clipboard);
}

// Appends new rows without sorting them; they move into date order after the next posted edit.
// With refused rows, the message lists them and nothing is added.
void THolidaysInfoList::PasteClick()
{
    if (!rows || !Clipboard)
        return;
    QStringList refused;
    const std::vector<THolidayRecord> pasted = PasteHolidaysFromClipboard(*Clipboard, rows->PasteTarget(sites), refused);
    if (!refused.isEmpty()) {
        sys::ShowErrorMessage(Text(DayOutOfRangeTextID) + QLatin1Char('\n') + refused.join(QLatin1Char('\n')));
        return;
    }
    for (const THolidayRecord& record : pasted)
        rows->Append(record);
    SyncGrid();
}

// Passes on the result of THolidayRows::Commit, including -1 for too low a level. Without a row
// model there is nothing to send and the result is 0.
int THolidaysInfoList::Commit(std::int32_t userLevel)
{
    if (!rows)
        return 0;
    // Ends an open edit first, so that its outcome is in the rows before they are sent.
    if (Grid->EditState != 0)
        Grid->PostOrCancel();
    const int refused = rows->Commit(userLevel);
    // Drops rows whose records are gone and picks up new ones. SyncGrid must follow, since Commit
    // may have erased rows that `rowObjects` still points to.
    rows->HolidaysChanged();
    SyncGrid();
    return refused;
}
