// The named references grid: a system name tied to an application, with its text and memo per
// language, translations that need attention marked.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/StampText.h"
#include "localdb/DefNamedRef.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <cmath>

namespace {

// Answers the callbacks of the named references grid, picking the field by the column's ColumnID
// and taking the row from the untyped pointer the grid passes. Display, edit check, store and
// drawing work on the same in-memory row; nothing here writes to the database. Text columns are
// 2000 plus a language slot and memo columns 2100 plus a slot. Storing a text sets that slot's
// modification stamp to 0, and the drawing handler reads the stamps to decide which translations
// get a bar.
constexpr int colRefAppID = 1;
constexpr int colRefSystemName = 2;

// Slot of a text (2000 + k) or memo (2100 + k) column of a shown language; -1 for others.
int RefLanguageSlot(int columnID, int base)
{
    // Column 2102 with base 2100 gives slot 2; column 1999 with base 2000 gives -1 and so belongs
    // to no language.
    const int slot = columnID - base;
    return slot >= 0 && slot < TLanguageTexts::Slots ? slot : -1;
}

} // namespace

// Without a row, record or column the value stays as the grid passed it; a column that matches
// nothing gets an empty text.
void TfrmAppSetup::grdNamedRefsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const TDefNamedRef& reference = TNamedRefsInfoList::NamedRefOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 110: value = QString::number(reference.ID); return;
    case colRefSystemName: value = reference.SystemName; return;
    case colRefAppID: value = QString::number(reference.FK_AppID); return;
    case 115: value = QString::number(reference.FK_TextID); return;
    case 116: value = QString::number(reference.FK_MemoID); return;
    case 111: value = StampText(reference.Created); return;
    case 112: value = StampText(reference.Modified); return;
    default: break;
    }
    // Slot 0 is a valid language, hence the tests against -1 by sign instead of by truth value.
    if (const int slot = RefLanguageSlot(id, 2000); slot >= 0)
        value = row->Text[slot];
    else if (const int memo = RefLanguageSlot(id, 2100); memo >= 0)
        value = row->Memo[memo];
    else
        value.clear();
}

void TfrmAppSetup::grdNamedRefsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    if (!ptr || !column || !SysDB || SysDB->ReadOnly) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    // The range is wider than the text slots: memo columns from 2100 on pass it too.
    allow = id == colRefAppID || id == colRefSystemName || (id >= 2000 && id <= 2999);
}

void TfrmAppSetup::grdNamedRefsGetBoundEditText(QWidget*, TVuskColumn*, void*, QString&)
{
    // The edit text is the cell's display text, as the grid prepared it.
}

void TfrmAppSetup::grdNamedRefsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    TDefNamedRef& reference = TNamedRefsInfoList::NamedRefOf(*row);
    const int id = column->ColumnID;
    if (id == colRefAppID) {
        std::int32_t appID = 0;
        // Text that is not a whole number leaves the former application id in place.
        if (rtl::TryStrToInt(value, appID))
            reference.FK_AppID = appID;
    } else if (id == colRefSystemName) {
        reference.SystemName = value;
    } else if (const int slot = RefLanguageSlot(id, 2000); slot >= 0) {
        row->Text[slot] = value;
        row->TextModified[slot] = 0;
    }
}

// Slot 0 is the text the others are measured against, so it gets no bar itself. A translation is
// marked when its stamp has no day part, when slot 0 was changed later, or when it is empty:
// stamps 45000.5 in slot 0 and 45000.25 in slot 2 mark slot 2.
void TfrmAppSetup::grdNamedRefsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                             rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    const int slot = RefLanguageSlot(column->ColumnID, 2000);
    if (slot < 1)
        return;
    if (std::floor(row->TextModified[slot]) == 0 || row->TextModified[0] > row->TextModified[slot] ||
        row->Text[slot].isEmpty())
        DrawTranslationBar(canvas, rect);
}

void TfrmAppSetup::grdNamedRefsClickNewLine(QWidget*)
{
    grdNamedRefs->NewRow(true);
}
