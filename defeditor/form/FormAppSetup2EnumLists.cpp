// The enumeration list browser and the list chooser: searching, the items or usage view, the
// items grids' edit rule, the chooser's item selection, new lists, the list box line after an
// item edit and the list's name; and what the bulk list commands share.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskEvents.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/rtl/StringList.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

constexpr int CheckColumn = 4;
constexpr int ItemIDColumn = 1;
constexpr int InternalNameColumn = 3;
constexpr int LastTextColumn = 2999;
constexpr std::int32_t ReadOnlyText = 98601;

void ConnectAction(QMenu* menu, const char* name, QObject* context, const std::function<void()>& handler)
{
    if (QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name)))
        QObject::connect(item, &QAction::triggered, context, handler);
}

// Removes the entries of these lists.
void RemoveListEntries(rtl::TStringList& items, const std::vector<TEnumRecord*>& lists)
{
    for (int i = items.Count() - 1; i >= 0; --i)
        if (std::find(lists.begin(), lists.end(), static_cast<TEnumRecord*>(items.Objects(i))) != lists.end())
            items.Delete(i);
}

} // namespace

void TfrmAppSetup::WireEnumListHandlers()
{
    QObject::connect(txtEnumSearchField, &QLineEdit::textChanged, this,
                     [this](const QString& text) { txtEnumSearchFieldChange(text); });
    mnuEnum->OnClick = TVuskNotifyEvent(this, +[](TfrmAppSetup* self, QWidget*) { self->mnuEnumClick(); });
    grdEnumItems->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdEnumItemsCanEdit);
    grdParEnumItems->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdEnumItemsCanEdit);
    grdParEnumItems->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdParEnumItemsKeyPress);
    grdEnumItems->OnAfterEditPost = TVuskDrawGrid::TEditEvent2(this, &TfrmAppSetup::grdEnumItemsAfterEditPost);
    grdEnumItems->OnAfterEditDelete = TVuskDrawGrid::TEditEvent2(this, &TfrmAppSetup::grdEnumItemsAfterEditPost);
    QObject::connect(txtEnumName, &QLineEdit::editingFinished, this, [this] { txtEnumNameExit(); });
    ConnectAction(submnuEnumItems, "mnuNewEnum", this, [this] { mnuNewEnumClick(); });
    ConnectAction(mnuEdit, "mnuEnumFullPaste", this, [this] { mnuEnumFullPasteClick(); });
    QObject::connect(Lijstensamenvoegen1, &QAction::triggered, this, [this] { Lijstensamenvoegen1Click(); });
    QObject::connect(btnDeleteEnum, &QPushButton::clicked, this, [this] { btnDeleteEnumClick(); });
    QObject::connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    QObject::connect(btnCleanUp, &QPushButton::clicked, this, [this] { btnCleanUpClick(); });
    QObject::connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    cboMergeOld->SetSorted(true);
    cboMergeNew->SetSorted(true);
    QObject::connect(cboMergeOld, &QComboBox::currentIndexChanged, this, [this] { cboMergeOldChange(); });
    QObject::connect(cboMergeNew, &QComboBox::currentIndexChanged, this, [this] { cboMergeNewChange(); });
    grdQuantities->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdQuantitiesGetBoundText);
    grdQuantities->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdQuantitiesCanEdit);
    grdQuantities->OnGetBoundEditText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdQuantitiesGetBoundEditText);
    grdQuantities->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdQuantitiesSetBoundEditText);
    grdQuantities->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdQuantitiesBoundDrawCell);
    grdQuantities->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdQuantitiesKeyPress);
    grdQuantities->OnMouseDown = ui::TMouseEvent(this, &TfrmAppSetup::grdQuantitiesMouseDown);
    grdQuantitySelector->OnGetBoundText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdQuantitySelectorGetBoundText);
    grdQuantitySelector->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdQuantitySelectorCanEdit);
    grdQuantitySelector->OnGetBoundEditText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdQuantitySelectorGetBoundEditText);
    grdQuantitySelector->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdQuantitySelectorSetBoundEditText);
    grdQuantitySelector->OnBoundDrawCell =
        TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdQuantitySelectorBoundDrawCell);
    grdQuantitySelector->OnKeyPress = ui::TKeyPressEvent(this, &TfrmAppSetup::grdQuantitySelectorKeyPress);
    grdUnits->OnGetBoundEditText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdUnitsGetBoundEditText);
}

void TfrmAppSetup::txtEnumSearchFieldChange(const QString& text)
{
    // Blanks alone find nothing to narrow by: every list stays shown.
    lstEnums->SetFilterText(text.trimmed().isEmpty() ? QString() : text);
}

void TfrmAppSetup::mnuEnumClick()
{
    const int index = mnuEnum->SelectedIndex();
    grdEnumUsages->hide();
    grdEnumItems->setVisible(index == 0);
    btnCleanUp->setVisible(index == 0);
    if (index == 1)
        grdEnumUsages->show();
}

void TfrmAppSetup::grdEnumItemsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow)
{
    if (!ptr || !column || !SysDB || SysDB->ReadOnly) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    if (id == ItemIDColumn || id == InternalNameColumn)
        return;
    if (id == CheckColumn || (sender == grdParEnumItems && !static_cast<TEnumItemRow*>(ptr)->Selected) ||
        id < FirstTextColumn || id > LastTextColumn)
        allow = false;
}

void TfrmAppSetup::grdParEnumItemsKeyPress(QWidget*, QChar& key)
{
    const TVuskColumn* column = grdParEnumItems->GetGridColumn(grdParEnumItems->Col());
    if (key != QLatin1Char(' ') || !column || column->ColumnID != CheckColumn)
        return;
    auto* row = static_cast<TEnumItemRow*>(grdParEnumItems->GetRowObject(grdParEnumItems->Row()));
    if (!row)
        return;
    row->Selected = !row->Selected;
    int selected = 0;
    for (int i = 0; i < FParEnumItemsInfoList->Count(); ++i)
        if (FParEnumItemsInfoList->ItemRow(i)->Selected)
            ++selected;
    if (selected > 0) {
        FParEnumItemsInfoList->AllSelected = false;
        grdParEnumItems->InvalidateCell(0, 0);
    } else {
        // The last allowed item stays allowed.
        row->Selected = true;
    }
    grdParEnumItems->InvalidateRow(grdParEnumItems->Row());
}

void TfrmAppSetup::mnuNewEnumClick()
{
    TEnumRecord* list = SysDB->Enums->CreateEnum();
    if (!list)
        return;
    list->SetKind(FParEnumItemsInfoList->EnumType);
    AddChooserList(list);
    ShowParEnumList(list);
}

void TfrmAppSetup::AddChooserList(TEnumRecord* list)
{
    lstEnums->Items().AddObject(QString(), list);
    cboEnumItems->Items().AddObject(QString(), list);
}

void TfrmAppSetup::grdEnumItemsAfterEditPost(QWidget*, void*)
{
    TEnumRecord* list = FEnumItemsInfoList->Enum;
    if (!list)
        return;
    rtl::TStringList& items = lstEnums->Items();
    int index = items.IndexOfObject(list);
    // A list made by typing the first item into an empty pane is listed like one made by "Nieuw".
    if (index < 0) {
        index = items.AddObject(list->ItemsText, list);
        labEnumID->setText(QString::number(list->ID));
    }
    items.SetStrings(index, list->ItemsText);
    lstEnums->SetItemIndex(index);
}

void TfrmAppSetup::txtEnumNameExit()
{
    SaveEnumName();
}

void TfrmAppSetup::SaveEnumName()
{
    TEnumRecord* list = FEnumItemsInfoList->Enum;
    if (!txtEnumName->isModified() || !list)
        return;
    list->Name = txtEnumName->text();
    SysDB->Enums->SaveItem(list);
    txtEnumName->setModified(false);
}

void TfrmAppSetup::ForgetEnumLists(const std::vector<TEnumRecord*>& lists)
{
    for (TEnumItemsInfoList* model : {FEnumItemsInfoList.get(), FParEnumItemsInfoList.get()})
        if (model->Enum && std::find(lists.begin(), lists.end(), model->Enum) != lists.end()) {
            model->Enum = nullptr;
            model->AllSelected = true;
            model->Refresh();
        }
    RemoveListEntries(cboEnumItems->Items(), lists);
}

void TfrmAppSetup::ShowCurrentEnumList()
{
    const int index = lstEnums->GetItemIndex();
    if (index >= 0 && index < lstEnums->Items().Count() && lstEnums->Items().Objects(index)) {
        lstEnumsClick();
        return;
    }
    for (TEnumItemsInfoList* model : {FEnumItemsInfoList.get(), FParEnumItemsInfoList.get()})
        if (model->Enum) {
            model->Enum = nullptr;
            model->AllSelected = true;
            model->Refresh();
        }
    FEnumItemsInfoList->UsageCount = 0;
    FEnumUsagesInfoList->EnumID = 0;
    FEnumUsagesInfoList->Refresh();
    txtEnumName->clear();
    labEnumID->clear();
    labEnumCountValue->clear();
    cboEnumType->setCurrentIndex(-1);
}

void TfrmAppSetup::RecountEnumUsages()
{
    if (FEnumItemsInfoList->Enum) {
        FEnumItemsInfoList->CountUsages();
        labEnumCountValue->setText(QString::number(FEnumItemsInfoList->UsageCount));
    }
    if (FEnumUsagesInfoList->EnumID != 0)
        FEnumUsagesInfoList->Refresh();
}

void TfrmAppSetup::ReloadEnumListsAfterFailure(const QString& message)
{
    // The lists in memory may hold what the file no longer has: nothing may point at them.
    for (TEnumItemsInfoList* model : {FEnumItemsInfoList.get(), FParEnumItemsInfoList.get()}) {
        model->Enum = nullptr;
        model->AllSelected = true;
    }
    cboEnumItems->Items().Clear();
    lstEnums->Items().Clear();
    // Texts written before the failure are gone from the file: the items' texts are read anew.
    SysDB->Texts->LoadLanguage();
    for (const auto& texts : textLists)
        if (texts && texts.get() != SysDB->Texts.get() && texts->Language != 0)
            texts->LoadLanguage();
    SysDB->Enums->Load();
    FEnumItemsInfoList->Refresh();
    FParEnumItemsInfoList->Refresh();
    FillEnumList();
    ShowCurrentEnumList();
    ShowErrorBox(message);
}

bool TfrmAppSetup::RefuseReadOnlyDefinitions()
{
    if (!SysDB->ReadOnly)
        return false;
    ShowMessageText(CoreText(ReadOnlyText));
    return true;
}
