// The enumeration page's grids and commands, the parameter picker's item grid, the copy of an
// enumeration and the new bit parameter of the parameter grid.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskListBox.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/StampText.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

constexpr int colItemID = 1;
constexpr int colDefault = 2;
constexpr int colInternalName = 3;
constexpr int colSelected = 4;
constexpr int colCreated = 111;
constexpr int colModified = 112;
constexpr int colTextID = 115;
constexpr int colListBox = 6;
constexpr int BinaryKind = 2;
// Bit 15 of an item id marks it, in a list of BinaryKind, as a bit number instead of a plain
// value.
constexpr std::uint32_t BitFlag = 0x8000;
constexpr std::int32_t CopyFailedText = 98951;

// In a binary list a flagged id is shown as "!" and a bit number from 1 to 16. For 0x8003, (0x8002
// & 15) + 1 gives "!3"; for 0x8010 it gives "!16". Subtracting 1 first is what keeps 16 from
// becoming 0. Without the flag, or in another kind of list, the plain number is shown.
QString ItemIDText(std::uint32_t id, bool binary)
{
    if (binary && (id & BitFlag) != 0)
        return QLatin1Char('!') + QString::number(((id - 1) & 15) + 1);
    return QString::number(id);
}

void DrawCheck(ui::TCanvas& canvas, const rtl::TRect& cell, bool checked, const rtl::TRect& hot)
{
    const rtl::TRect box = GetCenteredCheckRect(cell);
    // The hover look is used only when the grid's hot rectangle is exactly this box, so at most
    // the box under the mouse lights up.
    DrawThemedCheckBox(canvas.Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()), checked, box == hot);
}

} // namespace

void TfrmAppSetup::WireEnumerationGrids()
{
    // Both item grids share these handlers. Each handler finds its list through the sender, so a
    // new one must do the same and not assume the enumeration page.
    for (TVuskDrawGrid* grid : {grdEnumItems, grdParEnumItems}) {
        grid->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdEnumItemsGetBoundText);
        grid->OnSetBoundEditText =
            TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdEnumItemsSetBoundEditText);
        grid->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdEnumItemsBoundDrawCell);
    }
    grdEnumItems->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdEnumItemsKeyPress);
    grdEnumUsages->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdEnumUsagesGetBoundText);
    grdEnumUsages->OnGetBoundEditText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdEnumUsagesGetBoundEditText);
    grdEnumUsages->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdEnumUsagesSetBoundEditText);
    grdEnumUsages->OnTopLeftChanged = ui::TGridNotifyEvent(this, &TfrmAppSetup::grdEnumUsagesTopLeftChanged);
    QObject::connect(cmdNewEnum, &QPushButton::clicked, this, [this] { cmdNewEnumClick(); });
    // activated is sent for a choice by the user, not for an index set in code. Filling or
    // positioning these boxes elsewhere therefore does not run the click handlers.
    QObject::connect(cboEnumType, &QComboBox::activated, this, [this] { cboEnumTypeClick(); });
    QObject::connect(cboEnumItems, &QComboBox::activated, this, [this] { cboEnumItemsClick(); });
    // The chooser's list commands, rather than the edit field's own menu.
    for (QWidget* part : {static_cast<QWidget*>(cboEnumItems), static_cast<QWidget*>(cboEnumItems->lineEdit())}) {
        // A combo box that is not editable has no line edit, and its entry in the list is then
        // null.
        if (!part)
            continue;
        // With this policy Qt sends customContextMenuRequested instead of opening a menu itself.
        // The position is relative to the widget that was clicked, hence the mapping from part and
        // not from the combo box.
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(part, &QWidget::customContextMenuRequested, this,
                         [this, part](const QPoint& at) { submnuEnumItems->popup(part->mapToGlobal(at)); });
    }
    if (QAction* copy = submnuEnumItems->findChild<QAction*>(QStringLiteral("Kopieerdezelijst1")))
        QObject::connect(copy, &QAction::triggered, this, [this] { Kopieerdezelijst1Click(); });
    if (QAction* bitParameter = mnuEdit->findChild<QAction*>(QStringLiteral("mnuNewBitPar")))
        QObject::connect(bitParameter, &QAction::triggered, this, [this] { mnuNewBitParClick(); });
}

TEnumItemsInfoList& TfrmAppSetup::ItemModelOf(const QWidget* grid) const
{
    // Any sender other than the picker's grid, null included, gets the list of the enumeration
    // page.
    return grid == grdParEnumItems ? *FParEnumItemsInfoList : *FEnumItemsInfoList;
}

void TfrmAppSetup::grdEnumItemsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TEnumItemRow*>(ptr);
    if (!row || !column)
        return;
    const TEnumItemsInfoList& model = ItemModelOf(sender);
    const TEnumItemRecord& item = TEnumItemsInfoList::ItemOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case colItemID: {
        const auto* grid = static_cast<const TVuskDrawGrid*>(sender);
        // While a row is edited its typed but not yet stored id is shown, so the cell does not
        // jump back to the old number. A PendingItemID of 0 means that there is none.
        const bool editing = grid && grid->EditState() != 0 && grid->GetRowObject(grid->EditRow()) == row;
        const std::int32_t shown = editing && item.PendingItemID != 0 ? item.PendingItemID : item.ID;
        value = ItemIDText(static_cast<std::uint32_t>(shown), model.Kind == BinaryKind);
        return;
    }
    case colInternalName: value = item.InternalName; return;
    case colCreated: value = StampText(item.Created); return;
    case colModified: value = StampText(item.Modified); return;
    case colTextID: value = QString::number(item.FK_TextID); return;
    default: break;
    }
    // Column 2000 plus n shows language slot n: 2003 reads Text[3]. The slot limit guards the
    // array. For other columns, such as the check boxes, value is left as it came in.
    if (id >= 2000 && id <= 2099 && id - 2000 < TLanguageTexts::Slots)
        value = row->Text[id - 2000];
}

void TfrmAppSetup::grdEnumItemsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TEnumItemRow*>(ptr);
    if (!row || !column)
        return;
    TEnumItemsInfoList& model = ItemModelOf(sender);
    TEnumItemRecord& item = TEnumItemsInfoList::ItemOf(*row);
    const int id = column->ColumnID;
    if (id == colInternalName) {
        item.InternalName = value;
    } else if (id == colItemID) {
        QString text = value;
        // The mark that ItemIDText() writes is read back here: in a binary list "!3" is stripped
        // to 3 and becomes 0x8003 once BitFlag is added. In other lists the "!" stays in the text,
        // which then fails to read as a number.
        const bool bit = model.Kind == BinaryKind && text.contains(QLatin1Char('!'));
        if (bit)
            text.remove(text.indexOf(QLatin1Char('!')), 1);
        bool ok = false;
        const qlonglong read = text.trimmed().toLongLong(&ok);
        // A negative number or one above 16 bits is no item id.
        if (ok && (read < 0 || read > 0xFFFF))
            return;
        // Text that is no number keeps the current id. A lone "!" therefore only adds the bit flag
        // to the id the item already has.
        std::uint32_t newID = ok ? static_cast<std::uint32_t>(read) : static_cast<std::uint32_t>(item.ID);
        if (bit)
            newID |= BitFlag;
        // An id already used by another row is dropped without a message, and the old one stays.
        // The row itself is skipped, so typing its own number again is accepted.
        for (int i = 0; i < model.Count(); ++i)
            if (model.ItemRow(i) != row &&
                static_cast<std::uint32_t>(TEnumItemsInfoList::ItemOf(*model.ItemRow(i)).ID) == newID)
                return;
        // A stored row keeps its old ID next to the new one, so the item can still be found under
        // the number it was stored with.
        item.PendingItemID = static_cast<std::int32_t>(newID);
        // A row not stored yet is written under the id it shows.
        if (const auto* grid = static_cast<const TVuskDrawGrid*>(sender); grid && grid->EditState() == 2)
            item.ID = item.PendingItemID;
    } else if (id >= 2000 && id <= 2099) {
        const int slot = id % 100;
        if (slot < TLanguageTexts::Slots) {
            row->Text[slot] = value;
            // With a stamp of 0, grdEnumItemsBoundDrawCell treats the text of a slot above 0 as
            // not yet up to date and draws the translation bar until a new stamp is set.
            row->TextModified[slot] = 0;
        }
    }
}

void TfrmAppSetup::grdEnumItemsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                             rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TEnumItemRow*>(ptr);
    if (!row || !column)
        return;
    // Items left out of the picker's selection are greyed. The colour is set before the column is
    // looked at, so it holds for the whole row.
    if (sender == grdParEnumItems && !row->Selected)
        canvas.Font.Color = rtl::clGrayText;
    const int id = column->ColumnID;
    if (id == colSelected) {
        DrawCheck(canvas, rect, row->Selected, grdParEnumItems->HotRect());
    } else if (id == colDefault) {
        DrawCheck(canvas, rect, row->Default, grdEnumItems->HotRect());
    } else if (id > 2000 && id <= 2099 && id - 2000 < TLanguageTexts::Slots) {
        // A slot gets the bar when it has no stamp, no text, or an older stamp than slot 0. With
        // stamp 100 in slot 3 and 120 in slot 0 the bar appears; with 120 in both it does not.
        const int k = id - 2000;
        if (row->TextModified[k] < 1.0 || row->TextModified[k] < row->TextModified[0] || row->Text[k].isEmpty())
            DrawTranslationBar(canvas, rect);
    }
}

void TfrmAppSetup::grdEnumItemsKeyPress(QWidget*, QChar& key)
{
    const TVuskColumn* column = grdEnumItems->GetGridColumn(grdEnumItems->Col());
    auto* row = static_cast<TEnumItemRow*>(grdEnumItems->GetRowObject(grdEnumItems->Row()));
    if (key != QLatin1Char(' ') || !column || column->ColumnID != colDefault || !row)
        return;
    if (grdEnumItems->EditState() == 0)
        grdEnumItems->SetEditState(1);
    // The state is asked for again because the grid may have refused to start editing; the default
    // mark must not change outside an edit, where nothing would store it.
    if (grdEnumItems->EditState() != 0) {
        row->Default = !row->Default;
        grdEnumItems->SetRowModified(true);
    }
    grdEnumItems->InvalidateCell(grdEnumItems->Col(), grdEnumItems->Row());
}

void TfrmAppSetup::grdEnumUsagesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TEnumUsageRow*>(ptr);
    if (!row || !column)
        return;
    const TDefParameter& p = TEnumUsagesInfoList::ParameterOf(*row);
    // The top row names its application and group, whatever rows above it showed them.
    const bool top = grdEnumUsages->GetRowObject(grdEnumUsages->TopRow()) == row;
    switch (column->ColumnID) {
    case 1:
        value.clear();
        if (p.Group && p.Group->Application && (row->ShowApplication || top))
            value = p.Group->Application->Caption;
        break;
    case 2:
        value.clear();
        if (p.Group && (row->ShowGroup || top))
            value = p.Group->Caption;
        break;
    case 3: value = QString::number(p.PN); break;
    case 4: value = QString::number(p.ParID); break;
    // GetCaption() is not a const method, while the row hands out its parameter as const here;
    // hence the cast.
    case 5: value = const_cast<TDefParameter&>(p).GetCaption(); break;
    case colListBox:
        // For a parameter without a list, value is left as it came in.
        if (p.FK_EnumID != 0)
            value = row->EnumName;
        break;
    default: break;
    }
}

void TfrmAppSetup::grdEnumUsagesTopLeftChanged(QWidget*)
{
    // Which row names its application and group depends on the scroll position. The row that has
    // just become the top one must be painted again, or it would keep its blank cells.
    grdEnumUsages->InvalidateRow(grdEnumUsages->TopRow());
}

// Prepares the picker before the cell's drop-down opens. The text argument is not used: what the
// user picks comes back through the picker's own list.
void TfrmAppSetup::grdEnumUsagesGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString&)
{
    auto* row = static_cast<TEnumUsageRow*>(ptr);
    if (!row || !column || column->ColumnID != colListBox)
        return;
    const TDefParameter& p = TEnumUsagesInfoList::ParameterOf(*row);
    cboEnumItems->SetText(QString());
    cboEnumItems->SetItems(lstEnums->Items());
    auto* enumeration =
        SysDB && SysDB->Enums ? static_cast<TEnumRecord*>(SysDB->Enums->FindByID(p.FK_EnumID)) : nullptr;
    // When the parameter's list cannot be found, the chooser stays filled but without a choice,
    // and no drop-down panel is attached.
    if (!enumeration)
        return;
    cboEnumItems->SetItemIndex(cboEnumItems->Items().IndexOfObject(enumeration));
    // The items of the list are shown first, because the selection that follows has to apply to
    // the rows of this list and not of the one shown before.
    ShowParEnumList(enumeration);
    // An empty EnumSelection is what TakePickedItems() stores for a whole list, so the second
    // argument tells whether the parameter holds a selection of its own.
    SelectPickerItems(p.EnumSelection, !p.EnumSelection.empty());
    FParEnumItemsInfoList->AllSelected = false;
    if (TVuskGridInplaceEdit* editor = grdEnumUsages->GetInplaceEditor()) {
        editor->DropDownFocusControl = cboEnumItems;
        editor->CustomDropDown = panEnumItems;
    }
}

void TfrmAppSetup::grdEnumUsagesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString&)
{
    auto* row = static_cast<TEnumUsageRow*>(ptr);
    if (!row || !column || column->ColumnID != colListBox)
        return;
    TDefParameter& p = TEnumUsagesInfoList::ParameterOf(*row);
    // The picker's Enum may be read here because TakePickedItems() returns true only when there is
    // one.
    row->EnumName = TakePickedItems(p) ? FParEnumItemsInfoList->Enum->ItemsText : QString();
    grdEnumUsages->SetRowModified(true);
}

// Moves the picker's state into the parameter. False means that no list was picked and the
// parameter now refers to none.
bool TfrmAppSetup::TakePickedItems(TDefParameter& p) const
{
    const TEnumItemsInfoList& picker = *FParEnumItemsInfoList;
    if (!picker.Enum) {
        p.FK_EnumID = 0;
        return false;
    }
    p.FK_EnumID = picker.Enum->ID;
    // The old selection is emptied first and stays empty when AllSelected is set. Otherwise the
    // ids of the ticked rows are stored in the order shown, each as 16 bits, which still holds a
    // bit id such as 0x8003 with its flag.
    p.EnumSelection.clear();
    if (!picker.AllSelected)
        for (int i = 0; i < picker.Count(); ++i)
            if (picker.ItemRow(i)->Selected)
                p.EnumSelection.push_back(static_cast<std::uint16_t>(TEnumItemsInfoList::ItemOf(*picker.ItemRow(i)).ID));
    return true;
}

void TfrmAppSetup::cmdNewEnumClick()
{
    TEnumRecord* enumeration = SysDB && SysDB->Enums ? SysDB->Enums->CreateEnum() : nullptr;
    if (!enumeration)
        return;
    const int index = lstEnums->Items().AddObject(QString(), enumeration);
    // The new list is made current and lstEnumsClick() is then called directly, so the page shows
    // it just as if the user had clicked it.
    lstEnums->SetItemIndex(index);
    lstEnumsClick();
}

void TfrmAppSetup::cboEnumTypeClick()
{
    const int index = cboEnumType->currentIndex();
    if (!FEnumItemsInfoList->Enum || index < 0)
        return;
    // The box counts from 0 and Kind from 1, so index 1 becomes BinaryKind. The record and the
    // list model each hold the kind and must be changed together.
    FEnumItemsInfoList->Enum->SetKind(index + 1);
    FEnumItemsInfoList->Kind = index + 1;
    // The item ids are written differently for a binary list, so the whole grid is repainted, not
    // just one row.
    grdEnumItems->InvalidateGrid();
}

// Makes a complete second list with the same items and kind. Returns null, with the lists as they
// were, when there is nothing to copy or when any item fails.
TEnumRecord* TfrmAppSetup::CopyEnumList(TEnumRecord* source)
{
    if (!source || !SysDB || !SysDB->Enums || !SysDB->Database)
        return nullptr;
    TTableEnums& enums = *SysDB->Enums;
    // Read before CreateEnum(), because the failure path has to put back the number as it was
    // before the copy was created.
    const std::uint32_t nextID = enums.NextEnumID;
    TEnumRecord* copy = enums.CreateEnum();
    if (!copy)
        return nullptr;
    try {
        // Leaving this block by an exception destroys the savepoint without Commit(), which undoes
        // the items and texts written so far.
        db::TSavepoint savepoint(*SysDB->Database);
        for (int i = 0; i < source->Items.Count(); ++i) {
            const TEnumItemRecord* original = source->Item(i);
            // The pointer owns the item until AddItem() has accepted it. If copying the text or
            // adding the item fails, it is freed here.
            auto item = std::make_unique<TEnumItemRecord>();
            original->AssignTo(item.get());
            // AssignTo() takes over the source's values, so the item is moved to the new list
            // before it is added. Its id is kept, and the pending id is set equal so that no
            // renumbering is left open.
            item->EnumID = copy->ID;
            item->PendingItemID = item->ID;
            // The copy's texts are its own: changing them leaves the source's alone.
            item->FK_TextID = CopyTextAsNew(this, original->FK_TextID);
            if (!copy->Items.AddItem(item.get()))
                throw std::runtime_error(
                    QStringLiteral("EnumItems %1/%2").arg(copy->ID).arg(item->ID).toStdString());
            // From here on the copy's item list owns the item; without the release it would be
            // freed twice.
            item.release();
        }
        copy->SetKind(source->Kind);
        savepoint.Commit();
    } catch (const std::exception& error) {
        // Nothing of the copy stays: not in the file (rolled back) and not in the lists.
        enums.Remove(copy);
        enums.NextEnumID = nextID;
        ShowMessageText(CoreText(CopyFailedText).arg(QString::fromStdString(error.what())));
        return nullptr;
    }
    return copy;
}

void TfrmAppSetup::Kopieerdezelijst1Click()
{
    // With no list in the picker CopyEnumList() gets null and returns null, so nothing happens.
    TEnumRecord* copy = CopyEnumList(FParEnumItemsInfoList->Enum);
    if (!copy)
        return;
    // The copy must be in the chooser before its index is looked up. The parameter itself still
    // refers to the old list until the edit is taken over by TakePickedItems().
    AddChooserList(copy);
    cboEnumItems->SetItemIndex(cboEnumItems->Items().IndexOfObject(copy));
    ShowParEnumList(copy);
}

void TfrmAppSetup::cboEnumItemsClick()
{
    const int index = cboEnumItems->GetItemIndex();
    if (index >= 0 && index < cboEnumItems->Items().Count())
        ShowParEnumList(static_cast<TEnumRecord*>(cboEnumItems->Items().Objects(index)));
}

void TfrmAppSetup::mnuNewBitParClick()
{
    const int popupRow = grdParameters->PopupCell().Y;
    // A click on the heading rows counts as no source, so the command then ends below without
    // touching the grid.
    auto* source = popupRow >= grdParameters->FixedRows() ? static_cast<TParRow*>(grdParameters->GetRowObject(popupRow))
                                                           : nullptr;
    const int index = source ? FParsInfoList->IndexOf(source) : -1;
    if (index < 0)
        return;
    const std::uint16_t pn = source->Parameter().PN;
    // Searches the end of the run of rows with the same PN, starting behind the clicked one. With
    // PNs 10, 10, 10, 11 and a click on the first row, after becomes 3 and the new row joins the
    // run of 10.
    int after = index + 1;
    while (after < FParsInfoList->Count() && FParsInfoList->GetRow(after)->Parameter().PN == pn)
        ++after;
    // No row follows the run, so there is none to insert at and the new row is appended. Otherwise
    // the row after the run is made current first; list index and grid row differ by the fixed
    // rows.
    if (after == FParsInfoList->Count()) {
        grdParameters->NewRow(true);
    } else {
        grdParameters->SetRow(after + grdParameters->FixedRows());
        grdParameters->NewRow(false);
    }
    auto* created = static_cast<TParRow*>(grdParameters->GetRowObject(grdParameters->Row()));
    // If the grid did not move or added nothing, the current row can still be the clicked one;
    // stopping here keeps that row from being opened for editing as if it were new.
    if (!created || created == source)
        return;
    created->Parameter().PN = pn;
    grdParameters->InvalidateRow(grdParameters->Row());
    // The mask column can be hidden, which gives -1; the new row then stays without an open
    // editor. When it is visible the user can type the mask at once.
    if (const int maskColumn = grdParameters->IndexOfVisibleColumnId(TParsInfoList::colMask); maskColumn >= 0) {
        grdParameters->SetCol(maskColumn);
        grdParameters->ShowEditor();
    }
}
