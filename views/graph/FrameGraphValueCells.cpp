/*
 * Draws and measures the cells of the graph legend that show a line's value. A variant value with
 * the enumerated quantity is first looked up by name: the server's metadata gives the
 * enumeration's name, and the local database gives the item's text. When that lookup fails, or the
 * value is of another sort, drawing falls back to the general value cell. Measuring is separate
 * and only raises a row height that the caller keeps.
 */
#include "views/graph/FrameGraph.h"

#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParMetaDataList.h"
#include "client/VuskClient.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/ValueCellText.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// The quantity of values whose unit is an enumeration the server describes.
constexpr std::uint16_t EnumeratedQuantity = 59;

// The aux field counts as a unit only if pvf_aux says it is filled and the content is neither
// binary nor an enumeration.
bool CarriesUnit(const TParValue3& value)
{
    return (value.flags & bkv::parvalue::pvf_aux) != 0 && value.content_type != BinaryContent &&
           value.content_type != EnumContent;
}

} // namespace

void TfrmGraph::DrawLegendValueCell(ui::TCanvas& canvas, const TGraphItem& line, const TParValue3& value,
                                    const rtl::TRect& rect)
{
    if (line.Variant && line.Group && line.Record && line.DisplayParameter && TParValue3::is_valid(&value) &&
        (value.flags & bkv::parvalue::pvf_aux) && (value.flags & bkv::parvalue::pvf_variant) &&
        value.content_type != BinaryContent && value.content_type != EnumContent && value.aux == EnumeratedQuantity) {
        QString text;
        if (GetVariantEnumText(text, static_cast<std::uint32_t>(line.Record->TerminalID), value, *line.DisplayParameter,
                               line.Group->InstanceNumber, line.Group->GroupDefID)) {
            // The text gets a two-pixel left margin on a copy, so the caller's rectangle stays
            // unchanged. DT_NOPREFIX keeps an ampersand in the text visible.
            rtl::TRect r = rect;
            r.Left += 2;
            canvas.DrawText(text, r, ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER);
            return;
        }
    }
    // Without a display parameter the cell is left undrawn.
    if (line.DisplayParameter)
        DrawParValueCell(canvas, *line.DisplayParameter, &rect, value);
}

// On false, text is left untouched and the caller has to draw the value some other way.
bool TfrmGraph::GetVariantEnumText(QString& text, std::uint32_t terminal, const TParValue3& value,
                                   const TDefParameter& parameter, std::uint16_t instance, std::uint32_t groupDefinition)
{
    const TGraphViewInfo* info = Sync.ViewInfo;
    if (!TParValue3::is_valid(&value) || !(value.flags & bkv::parvalue::pvf_variant) || !info || !info->Connection)
        return false;
    TParMetaDataList* meta = info->Connection->GetParMetaData();
    if (!meta)
        return false;
    bool numeric = false;
    int unitType = meta->GetProperty(terminal, groupDefinition, parameter.ParID, instance, QStringLiteral("UnitType"))
                       .toInt(&numeric);
    // A missing or non-numeric UnitType counts as 1, so the enumeration is still tried; a number
    // other than 1 or 2 gives up.
    if (!numeric)
        unitType = 1;
    if (unitType != 1 && unitType != 2)
        return false;
    const QString name =
        meta->GetProperty(terminal, groupDefinition, parameter.ParID, instance, QStringLiteral("EnumName"));
    // A missing name, a missing local table and an unknown name all end as null and are handled
    // alike.
    TEnumRecord* enumeration = name.isEmpty() || !SysDB || !SysDB->Enums ? nullptr : SysDB->Enums->FindByName(name);
    if (!enumeration)
        return false;
    // The item number is the value cut toward zero, so 3.7 picks item 3.
    text = enumeration->GetItemName(static_cast<std::uint32_t>(std::trunc(TParValue3::as_double(&value))));
    return true;
}

// Returns true only if it raised rowHeight, so one height can be passed through several values and
// ends at the largest need. With a LegendRowHeight of 20, a three-line binary value needs 3 * 16 +
// 2 = 50 and a non-local reference 2 * 20 - 3 = 37. Other values need 0 and change nothing.
bool TfrmGraph::MeasureValueCell(const TDefParameter& parameter, int& rowHeight, const TParValue3& value) const
{
    if (!TParValue3::is_valid(&value))
        return false;
    int need = 0;
    if (value.content_type == BinaryContent) {
        TValueDisplayFormat format;
        parameter.GetDisplayFormatForUnit(CarriesUnit(value) ? value.aux : 0, format);
        need = TParValue3::text_line_count(&value, format) * (LegendRowHeight - 4) + 2;
    } else if ((TParValue3::is_reference(&value) || TParValue3::is_link(&value)) &&
               !TParValue3::is_local_reference(&value)) {
        need = 2 * LegendRowHeight - 3;
    }
    if (rowHeight >= need)
        return false;
    rowHeight = need;
    return true;
}
