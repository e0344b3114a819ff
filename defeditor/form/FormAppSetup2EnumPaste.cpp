// Full paste into the shown enumeration list: a caption-like text of "id=text" entries updates or
// adds one item per entry, its text in the language of the right-clicked column, all in one
// transaction.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/RecordUndo.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"

#include <exception>

namespace {

constexpr int LastPasteTextColumn = 2099;
constexpr std::int32_t PasteCaptionText = 98604;
constexpr std::int32_t PastePromptText = 98605;
constexpr std::int32_t PasteStoppedText = 98606;
constexpr int InsertState = 2;
constexpr int HighestItemID = 65535;

} // namespace

void TfrmAppSetup::mnuEnumFullPasteClick()
{
    if (!FEnumItemsInfoList->Enum || grdEnumItems->EditState() != BrowseState)
        return;
    const TVuskColumn* column = grdEnumItems->GetGridColumn(grdEnumItems->PopupCell().X);
    if (!column || RefuseReadOnlyDefinitions())
        return;
    const int id = column->ColumnID;
    const int slot = id >= FirstTextColumn && id <= LastPasteTextColumn ? id - FirstTextColumn : -1;
    QString text;
    if (!InputQuery(CoreText(PasteCaptionText), CoreText(PastePromptText), text))
        return;
    rtl::TStringList entries;
    entries.SetCommaText(text);
    QString failedEntry;
    try {
        TRecordUndo::Wholly(*SysDB->Database, [&](TRecordUndo&) {
            for (int i = 0; i < entries.Count(); ++i)
                if (!PasteEnumEntry(entries.Strings(i), slot)) {
                    failedEntry = entries.Strings(i);
                    TRecordUndo::Refused(failedEntry);
                }
        });
    } catch (const std::exception& error) {
        // The refused row is dropped with the rest: the file has none of the entries.
        grdEnumItems->CancelEdit();
        ReloadEnumListsAfterFailure(
            CoreText(PasteStoppedText).arg(failedEntry.isNull() ? QString::fromUtf8(error.what()) : failedEntry));
    }
}

bool TfrmAppSetup::PasteEnumEntry(const QString& entry, int slot)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    std::int32_t itemID = 0;
    // An inverted bit ("!3=...") or anything else that is no item id is left out.
    if (equals < 0 || !rtl::TryStrToInt(entry.left(equals), itemID) || itemID < 0 || itemID > HighestItemID)
        return true;
    const QString value = entry.mid(equals + 1);
    for (int i = 0; i < FEnumItemsInfoList->Count(); ++i)
        if (TEnumItemsInfoList::ItemOf(*FEnumItemsInfoList->ItemRow(i)).ID == itemID) {
            grdEnumItems->SetRow(i + grdEnumItems->FixedRows());
            if (grdEnumItems->EditState() == BrowseState)
                grdEnumItems->SetEditState(EditState);
            break;
        }
    if (grdEnumItems->EditState() == BrowseState) {
        grdEnumItems->NewRow(true);
        if (grdEnumItems->EditState() == BrowseState)
            return true;
    }
    auto* row = static_cast<TEnumItemRow*>(grdEnumItems->GetRowObject(grdEnumItems->Row()));
    if (!row)
        return true;
    if (grdEnumItems->EditState() == InsertState) {
        TEnumItemRecord& item = TEnumItemsInfoList::ItemOf(*row);
        item.ID = itemID;
        item.PendingItemID = itemID;
    }
    if (slot >= 0)
        FEnumItemsInfoList->SetLanguageText(*row, FirstTextColumn + slot, value);
    grdEnumItems->SetRowModified(true);
    return grdEnumItems->Post();
}
