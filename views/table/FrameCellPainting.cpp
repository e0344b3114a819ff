// The view's own painting on top of the grid's: the description column with its level marks and
// unit, link buttons, colour swatches, link values, referenced group states and green group rows.
#include "views/table/FrameViewTable2.h"

#include "app/core/VuskCore.h"
#include "client/GroupsPerFormExList.h"
#include "client/NodeDeviceType.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/ColorWord.h"
#include "foundation/ComplementaryColor.h"
#include "foundation/RawValueFormat.h"
#include "gfx/GdiText.h"
#include "gfx/GdiUtils.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "model/ParValueHelpers.h"
#include "model/ParValueText.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <QPainter>

using namespace bkv::controls::grids;
using namespace bkv::parvalue;
using namespace table;

namespace {

// Fills a group row that opens a sub-grid; PaintCell switches the text to white along with it.
constexpr rtl::TColor SubGridRowGreen = 0x1FC092;
constexpr std::int32_t CustomColorTextID = 10036;
// The lowest session level that sees the caption of a found reference's target next to its state;
// the comparison includes 30 itself.
constexpr std::int32_t CaptionLevel = 30;

QColor Opaque(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

// Draws nothing when the shared font is not there or the text is empty, so callers pass captions
// and values on without testing them first.
void DrawText(QPainter& g, const QString& text, const QRectF& rect, const QColor& color)
{
    if (G_Font8 && !text.isEmpty())
        DrawString(g, text, *G_Font8, rect, G_StringFormat, QBrush(color));
}

// Takes the width from the caller and ignores r.Right. A cell from 10 to 30 gives a text area
// starting at 12 and 17 high, so it ends one pixel above the cell's bottom.
QRectF TextRect(const rtl::TRect& r, double width)
{
    return QRectF(r.Left, r.Top + 2, width, r.Bottom - r.Top - 3);
}

// The glyph of a link-button bit, in the order the buttons stand from the right edge.
struct TButtonGlyph {
    std::uint8_t Flag;
    const char* Glyph;
};
// The order is the layout: PaintCell walks the table from the top and gives each button it counts
// the next place to the left. The bits are tested one by one, so a cell can have several buttons.
// A null glyph means that the link implementation paints the button itself.
const TButtonGlyph ButtonGlyphs[] = {
    {lfStrategy, nullptr},
    {lfReference, "GLYPH_THREEDOTS"},
    {lfRefMissing, "GLYPH_THREEDOTS"},
    {lfReferencedBy, "GLYPH_ARROWRIGHT"},
    {lfLinkedBy, "GLYPH_ARROWLEFT"},
    {lfRefFound, "GLYPH_THREEDOTS"},
    {lfStrategyMissing, "DEVICEAPPSETUP_CAUTION"},
};

// The value and unit text of a value that is not shown by drawing.
QString PlainValueText(const TDefParameter* def, const TParValue3& value)
{
    TValueDisplayFormat format;
    def->GetDisplayFormatForUnit(def->ResolveUnitID(0), format);
    const ParValueParts parts = FormatParValueParts(&value, format);
    return parts.Unit.isEmpty() ? parts.Value : parts.Value + QLatin1Char(' ') + parts.Unit;
}

} // namespace

// Sends the description column to its own painter and the group columns to PaintCell. Other fixed
// columns are left to the grid, with defaultDraw untouched.
void TFrameViewTable2::GridBoundDrawCell(rtl::TObject* sender, QPainter& g, TBrakvelColumn* column, void* rowObject,
                                         rtl::TRect& rect, QColor& brushText, TGridDrawState2, bool& defaultDraw)
{
    if (!column || !rowObject)
        return;
    auto* row = static_cast<TGridRowInfo*>(rowObject);
    // Tested before the fixed-column check below, which would otherwise return before the
    // description was painted.
    if (column->ColumnID == 3) {
        GridDrawCellParameter(g, row, rect, brushText, defaultDraw);
        return;
    }
    int gridColumn = -1;
    column->GetGridIndex(gridColumn);
    if (gridColumn < FGrid->FixedCols())
        return;
    const int gridRow = FRowList->IndexOf(row) + FGrid->FixedRows;
    // The cache holds one cell and is shared with the text handlers, so a cell already resolved
    // for its text is not resolved again for painting.
    if (!FCellCache.Is(FGrid, gridColumn, gridRow))
        GetCellInfo(FGrid, gridColumn, gridRow, FCellCache);
    PaintCell(sender, g, FCellCache, row, rect, brushText, defaultDraw);
}

// Row n of a sub-grid is the nth row after its owner in FRowList: with the owner at index 4,
// sub-grid row 2 is list index 6. Row 0 has no list row of its own and is skipped. Parameter rows
// go through PaintCell like those of the main grid; group rows from level 2 get the caption of the
// instance belonging to this column.
void TFrameViewTable2::SubGridDrawCell(rtl::TObject* sender, QPainter& g, int col, int row, rtl::TRect& rect,
                                       QColor& brushText, TGridDrawState2, bool& defaultDraw)
{
    auto* subGrid = dynamic_cast<TTableSubGrid*>(sender);
    if (!subGrid || row <= 0)
        return;
    GetCellInfo(subGrid, col, row, FCellCache);
    TGridRowInfo* info = FRowList->GetRow(FRowList->IndexOf(subGrid->OwnerRow) + row);
    if (!info)
        return;
    if (info->Kind == rkParameter) {
        PaintCell(sender, g, FCellCache, info, rect, brushText, defaultDraw);
        return;
    }
    TImplScadaGroupItem* group = CellGroup(FCellCache);
    if (info->Level < 2 || !group)
        return;
    if (TImplScadaGroupItem* instance = GetSubGridRowGroup(subGrid, info, group->Terminal, col))
        DrawText(g, instance->GetCaption(), QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top),
                 brushText);
}

// Paints the whole description cell and then clears defaultDraw, so that the grid does not add its
// own text. The unit goes first, at the right edge, because the room left for the caption depends
// on its width; the level marks follow and the caption comes last.
void TFrameViewTable2::GridDrawCellParameter(QPainter& g, TGridRowInfo* row, rtl::TRect& rect, QColor& brushText,
                                             bool& defaultDraw)
{
    if (!row)
        return;
    TImplScadaGroupItem* group = row->Kind == rkGroup ? GetRowGroup(row, -1) : nullptr;
    const TDefParameter* def = ShownDefinition(row);
    QRectF text(rect.Left, rect.Top + 2, rect.Right - rect.Left - 1, rect.Bottom - rect.Top - 3);
    QString caption;
    if (row->Kind == rkGroup) {
        // A group row whose group cannot be resolved still shows a placeholder, so the row does
        // not look empty.
        if (!group) {
            caption = QStringLiteral("*Unknown!");
        } else if (row->Groups && row->Level == 2 && row->GroupDefID > 0 && row->Parent) {
            // The instance is looked up per grid: the row's sub-grid if it has one, otherwise the
            // main grid serves as the key.
            TTableSubGrid* subGrid = GetRowSubGrid(row, -1);
            const void* grid = subGrid ? static_cast<const void*>(subGrid) : FGrid;
            caption = GetGroupCaption(GetSubGridRowGroup(grid, row, group->Terminal, -1));
        } else {
            caption = GetGroupCaption(group);
        }
    } else if (def) {
        // The class is the part of Typedef above its low eight bits. Variant definitions get no
        // unit here. For others the view unit's text comes first, and the system unit's text is
        // used when that is empty.
        if ((def->Typedef >> 8) != VariantClass) {
            const TDefUnit* unit = def->GetViewUnit();
            QString unitText = unit ? unit->GetUnitText() : QString();
            if (unitText.isEmpty() && def->SystemUnit)
                unitText = def->SystemUnit->GetUnitText();
            if (!unitText.isEmpty() && G_Font8) {
                static const StringFormat far{StringFormat::NoWrap, StringAlignment::Far, StringAlignment::Near,
                                              StringTrimming::Character};
                DrawString(g, unitText, *G_Font8, text, &far, QBrush(brushText));
                // The caption gives up the unit's width plus a gap of two pixels, so the two do
                // not overlap. With 150 pixels and a unit of 22.4, the caption keeps 125 after
                // truncation.
                const QRectF measured = MeasureString(unitText, *G_Font8, QRectF(0, 0, 100, 100), nullptr, nullptr);
                text.setWidth(static_cast<int>(text.width() - measured.width() - 2));
            }
        }
        caption = const_cast<TDefParameter*>(def)->GetCaption();
    }
    if (row->Level > 0) {
        // The marks depend on the row below: a level that does not continue there gets the end
        // glyph. A level 3 row followed by a level 1 row has dots at level 0 and end glyphs at
        // levels 1 and 2. Without a next row endLevel stays 0 and every level ends. The dot glyphs
        // alternate between even and odd levels.
        const int index = FRowList->IndexOf(row);
        const TGridRowInfo* next = FRowList->GetRow(index + 1);
        int endLevel = 0;
        if (next)
            endLevel = next->Level < row->Level ? next->Level : row->Level;
        for (int i = 0; i < row->Level; ++i) {
            const QImage* mark = i >= endLevel ? FGlyphEndOfLevel : (i % 2 == 0 ? FGlyphLevelDots2 : FGlyphLevelDots1);
            if (mark)
                g.drawImage(QPointF(rect.Left + 1 + LevelIndent * i, rect.Top + 1), *mark);
        }
        // Shifted only after the unit was drawn, so units line up at the right edge whatever the
        // level of their row.
        text.translate(LevelIndent * row->Level, 0);
    }
    DrawText(g, caption, text, brushText);
    defaultDraw = false;
}

// Common painter for cells of the main grid and of sub-grids. It works through the reference
// parameters: brushText and rect carry the colour and the narrowed text area back to the caller,
// and defaultDraw is cleared only where the cell's text was drawn here. Paths that return without
// clearing it leave the text to the grid. It may also replace cell.Value, so the cell passed in is
// not read-only.
void TFrameViewTable2::PaintCell(rtl::TObject* sender, QPainter& g, TCellInfo& cell, TGridRowInfo* row,
                                 rtl::TRect& rect, QColor& brushText, bool& defaultDraw)
{
    TImplScadaGroupItem* group = CellGroup(cell);
    if (!cell.GroupRecord || !group)
        return;
    const TDefParameter* def = cell.DefParameter;
    // Set before anything is drawn, since the painters below and the caller's own drawing take
    // their colour from brushText.
    if (def && cell.InGroup && FViewInfo && !FViewInfo->SessionUsable)
        brushText = Opaque(NotCurrentValueColor);
    if (def && cell.InGroup) {
        if (cell.HasButton) {
            // Buttons are sized by the default row height and not by the cell's, so they stay the
            // same in taller rows.
            const int h = FGrid->DefaultRowHeight;
            int k = 0;
            for (const TButtonGlyph& button : ButtonGlyphs) {
                if (!(cell.LinkFlags & button.Flag))
                    continue;
                if (!button.Glyph) {
                    // The link implementation may decline to paint. Only a painted glyph narrows
                    // the text area and takes a place, so the next button moves up to the edge
                    // otherwise.
                    if (cell.ButtonRect.Left > rect.Left && cell.LinkImpl) {
                        const QRect target(cell.ButtonRect.Left, cell.ButtonRect.Top,
                                           cell.ButtonRect.Right - cell.ButtonRect.Left,
                                           cell.ButtonRect.Bottom - cell.ButtonRect.Top);
                        if (cell.LinkImpl->PaintGlyph(g, target)) {
                            // The difference is negative and takes one button width off the text
                            // area: a button from 180 to 198 moves a right edge of 200 to 182.
                            rect.Right += cell.ButtonRect.Left - cell.ButtonRect.Right;
                            ++k;
                        }
                    }
                    continue;
                }
                const QImage* glyph = GetResourceImage(QLatin1String(button.Glyph), 12, 12);
                if (!glyph)
                    continue;
                // Places run from right to left in steps of h - 2. With a row height of 18 and the
                // button's right edge at 200, the first button starts at 183 and the second at
                // 167.
                const int x = cell.ButtonRect.Right + 1 - h - k * (h - 2);
                // A button that would reach the cell's left edge is left out but still counted, so
                // the ones after it fall further left and are left out as well.
                if (x > rect.Left) {
                    g.setPen(QPen(Opaque(0xC0C0C0), 1.0));
                    g.setBrush(Qt::NoBrush);
                    g.drawRect(QRectF(x, cell.ButtonRect.Top + 1, h - 3, h - 3));
                    g.drawImage(QRectF(x + 1, cell.ButtonRect.Top + 2, 12, 12), *glyph);
                    rect.Right += cell.ButtonRect.Left - cell.ButtonRect.Right;
                }
                ++k;
            }
        }
        // Refreshes the value of a linked cell before it is drawn or turned into text. A group
        // reference is read again from the group; otherwise the value is built from the linked
        // group's number. The result is written into the shared cache cell, so the text handlers
        // called further down work with the same value.
        if (cell.HasValue && cell.LinkImpl && ((def->Typedef >> 2) & 3) != 2 &&
            ((def->Typedef >> 8) == GroupReferenceClass || (def->Class & 0x02)) && TParValue3::is_valid(&cell.Value)) {
            if ((def->Typedef >> 8) == GroupReferenceClass) {
                cell.Value = group->GetParValue(def->ParID);
            } else {
                TRawValueFormat format;
                def->GetDefaultDisplayFormat(format);
                TParValue3::create_from_raw(def->GetContentType(), format, CurrentParStamp(), &cell.Value,
                                            static_cast<std::int64_t>(cell.LinkImpl->GetGroupNumber()));
            }
        }
        if (IsUnknown(def))
            return;
        // The text handlers return no text for these cells, so the colour or link painter has to
        // show the whole value, invalid ones included.
        if (cell.DrawnValue) {
            if (IsColorType(TParValue3::type_of(&cell.Value)))
                PaintColorValue(g, rect, brushText, cell);
            else if (TParValue3::is_reference(&cell.Value) || TParValue3::is_link(&cell.Value))
                PaintLinkValue(g, rect, brushText, cell);
            return;
        }
        // A cell with a reference is split in two: its own text on the left and the state of the
        // referenced group on the right.
        if (cell.LinkFlags & (lfRefMissing | lfRefFound)) {
            QString text;
            rtl::TColor gradient = 0;
            // The text comes from the same handler the grid uses, so both show the same wording.
            // The tint it may return is dropped. The cast below needs every sender other than
            // FGrid to be a TTableSubGrid.
            if (sender == FGrid) {
                int gridColumn = cell.Col;
                TBrakvelColumn* column = FGrid->GetColumn(gridColumn);
                GridGetBoundText(sender, column, row, text, gradient);
            } else {
                SubGridGetText(static_cast<TTableSubGrid*>(sender), cell.Col, cell.Row, text, gradient);
            }
            // The dash is always measured, so the state starts at the same place whether or not
            // the dash is drawn in the end. The state's rectangle has to be built before
            // rect.Right is cut, as it uses the old right edge.
            const int w = MeasureTextWidth(text + QStringLiteral(" -"), false) + 1;
            const rtl::TRect state{rect.Left + w, rect.Top + 2, rect.Right, rect.Bottom};
            rect.Right = rect.Left + w;
            // The state is painted before the text because its result decides whether the text
            // ends in a dash.
            if (PaintReferencedGroupState(g, state, brushText, cell))
                text += QStringLiteral(" -");
            DrawText(g, text, TextRect(rect, w), brushText);
            defaultDraw = false;
        }
        return;
    }
    // Reached only by cells that have no parameter of their own in the group. The iterator is
    // asked for just one entry: a row is coloured when there is at least one sub-grid for it.
    if (row && row->Kind == rkGroup && row->Groups && group->HasDefParameters()) {
        TSubGridIterator it;
        it.Init(row);
        if (it.Next()) {
            g.fillRect(QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), Opaque(SubGridRowGreen));
            brushText = Qt::white;
        }
    }
}

// Puts a swatch 23 pixels wide at the left edge and the colour's name 26 pixels in: with the cell
// at 100, the swatch ends at 123 and the name starts at 126. An invalid value has no colour to
// show and appears as plain text over the full width.
void TFrameViewTable2::PaintColorValue(QPainter& g, rtl::TRect& rect, QColor& brushText, const TCellInfo& cell)
{
    if (!TParValue3::is_valid(&cell.Value)) {
        DrawText(g, PlainValueText(cell.DefParameter, cell.Value),
                 QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), brushText);
        return;
    }
    QString name = GetColorValueName(TParValue3::color_word(&cell.Value));
    // A colour without a name gets a general text from the core; without a core, the swatch stands
    // alone.
    if (name.isEmpty() && VuskCore)
        name = VuskCore->GetText(CustomColorTextID);
    DrawText(g, name, QRectF(rect.Left + 26, rect.Top, rect.Right - rect.Left - 26, rect.Bottom - rect.Top), brushText);
    const rtl::TColor color = TParValue3::color_as_tcolor(&cell.Value);
    g.fillRect(QRectF(rect.Left, rect.Top, 23, rect.Bottom - rect.Top), Opaque(color));
    g.setPen(QPen(Opaque(ComplementaryColor(color)), 2.0));
    g.setBrush(Qt::NoBrush);
    // The pen is two pixels wide and centred on the outline, so the one-pixel inset keeps the
    // border inside the swatch.
    g.drawRect(QRectF(rect.Left + 1, rect.Top + 1, 21, rect.Bottom - rect.Top - 2));
}

// Shows a link on two lines: the formatted value with the device's name, and below it the input or
// output it points to. The second line lies one default row height lower, so the cell needs that
// extra height. rect belongs to the caller and stays moved after the call.
void TFrameViewTable2::PaintLinkValue(QPainter& g, rtl::TRect& rect, QColor& brushText, const TCellInfo& cell)
{
    const QRectF whole(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    if (!TParValue3::is_valid(&cell.Value)) {
        DrawText(g, PlainValueText(cell.DefParameter, cell.Value), whole, brushText);
        return;
    }
    if (!TParValue3::is_link_type(&cell.Value))
        return;
    const rtl::TRect entry = rect;
    rect.Top += 2;
    rect.Bottom += 2;
    // The node number is the top 16 bits of the 64-bit payload: 0x0012000000000000 gives 0x0012.
    const auto node = static_cast<std::uint16_t>(cell.Value.payload >> 48);
    TImplScadaGroupItem* group = CellGroup(cell);
    const std::uint16_t deviceType = GetNodeDeviceType(Session(), group ? group->Terminal : 0, node);
    TValueDisplayFormat format;
    cell.DefParameter->GetDisplayFormatForUnit(0, format);
    const QString text = FormatParValue(&cell.Value, format);
    const QRectF first(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    // 0xFFFF is treated as no device type; neither a name nor a second line can be given, so the
    // value stands alone.
    if (deviceType == 0xFFFF) {
        DrawText(g, text, first, brushText);
        return;
    }
    DrawText(g, text + QLatin1Char(' ') + GetDeviceName(deviceType), first, brushText);
    rect.Top = entry.Top + FGrid->DefaultRowHeight;
    rect.Bottom = entry.Bottom + FGrid->DefaultRowHeight;
    QString second;
    // Calibratable types show the I/O type and a number counted from 1, so a stored 3 reads as 4.
    // Other types show the address: bytes 2 and 1, number 5 and id 7 give "2.1.5->7".
    if (IsCalibratableType(deviceType))
        second = IOTypeName(TParValue3::ref_low_byte(&cell.Value)) + QStringLiteral(" - ") +
                 QString::number(TParValue3::ref_number(&cell.Value) + 1);
    else
        second = QStringLiteral("%1.%2.%3->%4")
                     .arg(TParValue3::ref_high_byte(&cell.Value))
                     .arg(TParValue3::ref_low_byte(&cell.Value))
                     .arg(TParValue3::ref_number(&cell.Value))
                     .arg(TParValue3::ref_id(&cell.Value));
    DrawText(g, second, QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), brushText);
}

// Paints the state of the group a reference points to. The result tells PaintCell whether to end
// the cell's own text with a dash; a target that cannot be found gives false and paints nothing.
bool TFrameViewTable2::PaintReferencedGroupState(QPainter& g, const rtl::TRect& rect, QColor& brushText,
                                                 const TCellInfo& cell)
{
    TVuskClient* session = Session();
    const TParValue3& value = cell.Value;
    const unsigned type = TParValue3::type_of(&value);
    // Number 0 is refused here, which also keeps the subtraction of 1 in the index below from
    // going under zero.
    if (!session || type == 0 || !TParValue3::is_valid(&value) || TParValue3::is_zero(&value) ||
        !(TParValue3::is_reference(&value) || TParValue3::is_link(&value)) ||
        (type != pvst_reference && type != pvst_ref_local && type != pvst_ref_remote) ||
        TParValue3::ref_number(&value) == 0)
        return false;
    TImplScadaGroupItem* group = CellGroup(cell);
    if (!group)
        return false;
    TImplScadaGroupItem* target = nullptr;
    const std::uint16_t number = TParValue3::ref_number(&value);
    // A plain reference is found through the definition in FK_EnumID and the instance number, on
    // the terminal of the cell's group. The local and remote kinds carry an index into the owner
    // list instead.
    if (type == pvst_reference) {
        if (session->ParametersClient && cell.DefParameter)
            target = session->ParametersClient->FindGroupByDefinition(
                group->Terminal, static_cast<std::uint32_t>(cell.DefParameter->FK_EnumID), number);
    } else if (TImplScadaGroupsList* list = group->GetOwnerList()) {
        // The two bytes form the upper half and the number, counted from 0, the lower: bytes 0x0B
        // and 0x00 with number 3 give 0x0B000002.
        const std::uint32_t index = static_cast<std::uint32_t>(TParValue3::ref_high_byte(&value)) << 24 |
                                    static_cast<std::uint32_t>(TParValue3::ref_low_byte(&value)) << 16 |
                                    static_cast<std::uint32_t>(number - 1);
        target = list->FindGroupByIndex(index);
    }
    if (!target)
        return false;
    bool off = false;
    bool manual = false;
    bool grey = false;
    std::uint32_t valueParameter = 0;
    QString text;
    // Looks a parameter up by its PN in the target's own definitions. An absent or unknown one
    // yields a default value, so callers test is_valid before they read it.
    auto byNumber = [&](std::uint16_t pn) {
        const TDefParameter* def = target->DefParameters ? target->DefParameters->FindByPN(pn) : nullptr;
        return def && !IsUnknown(def) ? target->GetParValue(def->ParID) : TParValue3{};
    };
    // The upper half of the index word selects which parameters tell the state. The numbers given
    // to byNumber are PNs, while valueParameter is a ParID; the two must not be mixed.
    switch (target->IndexWord >> 16) {
    case 0x0B00: {
        const TParValue3 v = byNumber(5);
        off = TParValue3::is_valid(&v) && TParValue3::as_int64(&v) == 0;
        manual = TParValue3::is_valid(&v) && TParValue3::as_int64(&v) == 2;
        valueParameter = 11;
        break;
    }
    case 0x0A00: {
        const TParValue3 mode = byNumber(8);
        const TParValue3 flags = byNumber(4);
        manual = TParValue3::is_valid(&mode) && TParValue3::as_int64(&mode) == 2;
        grey = TParValue3::is_valid(&flags) && (TParValue3::as_int64(&flags) & 0x2000);
        valueParameter = 7;
        break;
    }
    default:
        text = target->GetCaption();
        break;
    }
    QRectF textRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    // The glyph takes 16 pixels from the left of the text area, but only if its image was found.
    if (off || manual) {
        if (const QImage* glyph =
                GetResourceImage(manual ? QStringLiteral("GLYPH_MANUAL") : QStringLiteral("GLYPH_OFF_BLACK"), 12, 12)) {
            g.drawImage(QRectF(rect.Left + 2, rect.Top + 2, 12, 12), *glyph);
            textRect.adjust(16, 0, 0, 0);
        }
    }
    if (valueParameter != 0 && target->DefParameters) {
        const TDefParameter* def = target->DefParameters->FindByParID(valueParameter);
        if (!IsUnknown(def)) {
            const TParValue3 shown = target->GetParValue(valueParameter);
            const unsigned shownType = TParValue3::type_of(&shown);
            // aux counts as the value's quantity only when its flag is set and the type is neither
            // binary nor an enumeration; otherwise quantity 0 is used.
            const std::uint16_t unit =
                (shown.flags & pvf_aux) && !IsBinaryType(shownType) && !IsEnumType(shownType) ? shown.aux : 0;
            TValueDisplayFormat format;
            def->GetDisplayFormatForUnit(unit, format);
            text = FormatParValueWithUnit(&shown, format);
        }
    }
    if (session->GetSessionLevel() >= CaptionLevel && (cell.LinkFlags & lfRefFound))
        text = text.isEmpty() ? target->GetCaption() : text + QStringLiteral(" - ") + target->GetCaption();
    if (!text.isEmpty()) {
        DrawText(g, text, textRect, grey ? Opaque(NotCurrentValueColor) : brushText);
        return true;
    }
    // An off or manual state counts as shown even without text.
    return off || manual;
}
