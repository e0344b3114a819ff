/*
 * Keeps the manual pages of one device version as editable grid rows. Load builds the rows from
 * the version's pages; posting or deleting a row writes the whole page list back through the
 * version record. While a row is edited, `editCopy` holds its former state, which serves to find
 * changed labels, to undo the edit and to tell which picture has to be released.
 */
#include "defeditor/model/DeviceManPagesInfoList.h"

#include "defeditor/model/DefinitionTexts.h"
#include "app/core/DeletionQuestion.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/EditorLookups.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"

#include <vector>

namespace {

constexpr int ManualPagesCapability = 3;
constexpr std::int32_t DeletePageQuestion = 28796;

void ReleasePicture(std::int32_t imageID)
{
    if (imageID != 0)
        SysDB->ReleaseImage(imageID);
}

bool IsOwnLanguage(const TTableStrings& list)
{
    return SysDB && SysDB->Texts && list.Language == SysDB->Texts->Language;
}

// The page as its question names it: its number, and its text where it has one.
QString PageName(const TManPageRow& page)
{
    const QString number = QString::number(page.PageID);
    return page.Text.isEmpty() ? number : number + QLatin1Char(' ') + page.Text;
}

} // namespace

// A null version leaves the list empty and the grid disabled. Otherwise the grid is enabled only
// if the version has the manual pages capability.
void TDeviceManPagesInfoList::Load(TDeviceVersionRecord* version)
{
    BeginUpdate();
    Clear();
    Version = version;
    for (int i = 0; version && i < static_cast<int>(version->Pages.size()); ++i) {
        const TDevicePage& page = version->Pages[i];
        auto* row = new TManPageRow;
        row->ImageID = page.ImageID;
        row->PageID = page.PageID;
        row->TextID = page.LabelTextID;
        row->Text = page.LabelText;
        if (Editor) {
            row->Label = LookupText(*Editor->PrimaryTextList(), row->TextID, &row->LabelTime);
            row->LabelSec = LookupText(*Editor->SecondaryTextList(), row->TextID, &row->LabelSecTime);
        }
        rtl::TList::Add(row);
    }
    if (Grid) {
        Grid->SetShowClickNewLine(Count() == 0);
        Grid->setEnabled(version && TestCapabilityBit(version->Capabilities, ManualPagesCapability));
    }
    EndUpdate();
}

bool TDeviceManPagesInfoList::StorePages()
{
    if (!Version)
        return false;
    std::vector<TDevicePage> pages;
    pages.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        const TManPageRow& row = *RowAt(i);
        pages.push_back({row.ImageID, row.PageID, row.TextID, row.Text});
    }
    // The new pages are swapped in because SaveItem saves the record itself. If it refuses, the
    // second swap puts the former pages back, so the record does not keep pages that were not
    // saved.
    std::swap(Version->Pages, pages);
    if (SysDB->DeviceVersions->SaveItem(Version))
        return true;
    std::swap(Version->Pages, pages);
    return false;
}

bool TDeviceManPagesInfoList::NewItem(bool append, int index)
{
    AddRow(new TManPageRow, append, index);
    // A blank copy makes any label typed into the new row count as changed.
    editCopy = TManPageRow();
    return true;
}

bool TDeviceManPagesInfoList::EditItem(void* item)
{
    if (!item)
        return false;
    editCopy = *static_cast<TManPageRow*>(item);
    return true;
}

void TDeviceManPagesInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TManPageRow*>(item);
    if (!row || !Grid)
        return;
    // State 1 is an edit of an existing row, which gets its former values back; state 2 is a new
    // row, which is removed. In state 1 only a picture chosen during the edit is released, since
    // the former one is still named by the stored page.
    if (Grid->EditState() == 1) {
        if (row->ImageID != editCopy.ImageID)
            ReleasePicture(row->ImageID);
        *row = editCopy;
        InvalidateRowOf(row);
    } else if (Grid->EditState() == 2) {
        ReleasePicture(row->ImageID);
        Remove(row);
    }
}

bool TDeviceManPagesInfoList::StoreLabels(TManPageRow& row)
{
    if (!Editor)
        return true;
    // A row without a text id is saved even when its label is unchanged. The primary label goes
    // first, and the secondary one is then saved with the same row's TextID.
    if (row.Label != editCopy.Label || row.TextID == 0) {
        TTableStrings& list = *Editor->PrimaryTextList();
        if (!SaveLanguageText(list, row.TextID, row.Label))
            return false;
        row.LabelTime = rtl::Now();
        // Row.Text mirrors the label in the language of the loaded texts, and StorePages writes it
        // into the page.
        if (IsOwnLanguage(list))
            row.Text = row.Label;
    }
    if (row.LabelSec != editCopy.LabelSec) {
        TTableStrings& list = *Editor->SecondaryTextList();
        if (!SaveLanguageText(list, row.TextID, row.LabelSec))
            return false;
        row.LabelSecTime = rtl::Now();
        if (IsOwnLanguage(list))
            row.Text = row.LabelSec;
    }
    return true;
}

bool TDeviceManPagesInfoList::PostItem(void* item)
{
    auto* row = static_cast<TManPageRow*>(item);
    // The order matters: StoreLabels can change the row's Text, which StorePages then copies into
    // the version. A row no longer in the list is refused before anything is saved.
    if (!row || IndexOf(row) < 0 || !StoreLabels(*row) || !StorePages())
        return false;
    // The replaced picture is released once the page no longer names it.
    if (Grid && Grid->EditState() == 1 && row->ImageID != editCopy.ImageID)
        ReleasePicture(editCopy.ImageID);
    InvalidateRowOf(row);
    return true;
}

bool TDeviceManPagesInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TManPageRow*>(item);
    const int index = IndexOf(row);
    if (index < 0 || !DeletionConfirmed(DeletePageQuestion, PageName(*row)))
        return false;
    // The row is taken out without being freed, so that StorePages saves the list without it and a
    // refused save can put the same row back at its old index. The picture is released only after
    // the save, and before the row holding its id is deleted.
    Extract(row);
    if (!StorePages()) {
        Insert(index, row);
        return false;
    }
    ReleasePicture(row->ImageID);
    delete row;
    return true;
}
