#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ParRow.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"

#include <exception>

namespace {

constexpr int MaxShift = 32;
constexpr std::int32_t ShiftOutOfRange = 98801;
constexpr std::int32_t ShiftFailed = 98802;

} // namespace

void TfrmAppSetup::mnuMoveParametersClick()
{
    auto* row = static_cast<TParRow*>(grdParameters->GetRowObject(grdParameters->PopupCell().Y));
    if (row && row->Record)
        MoveParameters(row->Parameter().PN);
}

void TfrmAppSetup::MoveParameters(std::uint16_t fromPN)
{
    for (TVuskDrawGrid* grid : AllGrids())
        if (grid && grid->EditorMode() && grid->IsActiveControl())
            grid->SetEditorMode(false);
    QString text;
    if (!InputQuery(CoreText(2888), CoreText(2889), text))
        return;
    bool isNumber = false;
    const int amount = text.trimmed().toInt(&isNumber);
    // Only a real move is worth the split and the writes it costs.
    if (!isNumber || amount == 0 || amount < -MaxShift || amount > MaxShift)
        return;
    try {
        if (!FParsInfoList->ShiftParameterNumbers(fromPN, amount))
            ShowWarningBox(CoreText(ShiftOutOfRange));
    } catch (const std::exception& error) {
        // The records of the group are read again, so that no split made before the failure
        // stays in the lists.
        FParsInfoList->Parameters->Refresh();
        FParsInfoList->Refresh();
        ShowErrorBox(CoreText(ShiftFailed).arg(QString::fromUtf8(error.what())));
    }
}
