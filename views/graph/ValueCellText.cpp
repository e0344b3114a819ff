/*
 * Draws a value and its unit in a grid cell. DrawParValueCell turns a stored value into two texts,
 * and DrawValueAndUnit places them round a split at two thirds of the width.
 */
#include "views/graph/ValueCellText.h"

#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "views/graph/GraphCodes.h"

namespace {

constexpr int MultiLineIndent = 4;
constexpr int LeastOffset = 2;

} // namespace

void DrawParValueCell(ui::TCanvas& canvas, const TDefParameter& definition, const rtl::TRect* rect,
                      const bkv::parvalue::TParValue3& value)
{
    using bkv::parvalue::TParValue3;
    if (!rect)
        return;
    // The aux field counts as a unit just when its flag is set; otherwise the format is asked for
    // with unit 0.
    const bool carriesUnit = (value.flags & bkv::parvalue::pvf_aux) != 0 && value.content_type != BinaryContent &&
                             value.content_type != EnumContent;
    TValueDisplayFormat format;
    definition.GetDisplayFormatForUnit(carriesUnit ? value.aux : 0, format);
    const bkv::parvalue::ParValueParts parts = bkv::parvalue::FormatParValueParts(&value, format);
    DrawValueAndUnit(canvas, parts.Unit, parts.Value, *rect);
}

void DrawValueAndUnit(ui::TCanvas& canvas, const QString& unit, const QString& value, const rtl::TRect& rect)
{
    const int width = rect.Right - rect.Left;
    const int split = 2 * width / 3;
    // Text of several lines is drawn from the top left without its unit, since it has no single
    // end to line up.
    if (value.contains(QLatin1Char('\n'))) {
        rtl::TRect r = rect;
        r.Left += MultiLineIndent;
        canvas.DrawText(value, r, ui::DT_NOPREFIX);
        return;
    }
    const int valueWidth = canvas.TextWidth(value);
    auto offsetAfterSplit = [&] {
        // In a cell of 90 the split is 60, so a value 25 wide starts at 35 and ends at 60. A value
        // too wide for that starts at the least offset.
        const int offset = split - valueWidth;
        return offset <= 1 ? LeastOffset : offset;
    };
    int offset = 0;
    QString text;
    if (unit.isEmpty()) {
        offset = offsetAfterSplit();
        text = value;
    } else if (value.isEmpty()) {
        // A unit without a value draws nothing.
        return;
    } else {
        text = value + QLatin1Char(' ') + unit;
        // A unit that does not fit in the last third pushes the whole text to the right edge: with
        // a cell of 90 and a unit of 40, 43 exceeds 30. Text wider than the cell starts at 0 and
        // is cut with an ellipsis.
        offset = canvas.TextWidth(unit) + 3 > width - split ? std::max(0, width - canvas.TextWidth(text))
                                                             : offsetAfterSplit();
    }
    rtl::TRect r = rect;
    r.Left += offset;
    canvas.DrawText(text, r, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX);
}
