// The units grid's texts, typed values and marks, and the typed device type and name of the
// devices grid.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <optional>

void TfrmAppSetup::grdUnitsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (auto* row = static_cast<TUnitRow*>(ptr); row && column)
        FUnitsInfoList->GetCellText(column->ColumnID, *row, value, false);
}

void TfrmAppSetup::grdUnitsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    if (!column)
        return;
    // A drop-down cell stores the value of the entry picked from its list.
    std::optional<std::int64_t> picked;
    // PickedObject carries a number in a pointer, not an address to follow. A null pointer
    // therefore counts as a picked value of 0, whereas text and ellipsis cells leave picked empty.
    if (const TVuskGridInplaceEdit* editor = grdUnits->GetInplaceEditor();
        editor && column->EditControl != cecText && column->EditControl != cecEllipsis)
        picked = reinterpret_cast<std::intptr_t>(editor->PickedObject);
    FUnitsInfoList->SetCellText(column->ColumnID, static_cast<TUnitRow*>(ptr), value, picked);
}

// Marks the base column with a glyph when either of the first two flags is set, and a language
// column with a bar when its translation needs attention.
void TfrmAppSetup::grdUnitsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                         rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TUnitRow*>(ptr);
    if (!row || !column)
        return;
    const int id = column->ColumnID;
    if (id == TBrakvelExDrawGridList::TextColumnBase) {
        if (row->ShownFlags[0] != 0 || row->ShownFlags[1] != 0)
            DrawCellGlyph(canvas, rect, 255);
        return;
    }
    const int k = id - TBrakvelExDrawGridList::TextColumnBase;
    // Slot 0 is the text the translations are measured against, so bars start at slot 1: column
    // TextColumnBase + 2 reads slot 2. A unit without a text ID gets no bar.
    if (k < 1 || k >= TLanguageTexts::Slots || TUnitsInfoList::UnitOf(*row).FK_TextID == 0)
        return;
    const auto slot = static_cast<std::size_t>(k);
    // A stamp whose day part is 0, such as 0.75, counts as never set. Otherwise the bar means the
    // base text is newer, as with 45000.5 against 44999.0, or the translation is empty.
    if (std::floor(row->TextModified[slot]) == 0 || row->TextModified[0] > row->TextModified[slot] ||
        row->Text[slot].isEmpty())
        DrawTranslationBar(canvas, rect);
}

void TfrmAppSetup::grdDevicesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    TDeviceRecord& device = TDevicesInfoList::DeviceOf(*row);
    if (column->ColumnID == 1) {
        // Not a number: the device keeps its type.
        bool ok = false;
        const int typed = value.trimmed().toInt(&ok);
        // The typed type is only set aside here and device.ID stays unchanged. " 12 " gives 12,
        // while "12a" falls back to the ID.
        device.PendingDeviceType = ok ? typed : device.ID;
    } else if (column->ColumnID == 2) {
        device.Name = value;
    }
}
