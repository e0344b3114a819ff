// The debug panel's text: what lies behind the selected cell, from the server's protocol version
// through the form, its records, the group and its value down to the main grid's state.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/StrategyGroupStatus.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/DecimalWords.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/TextSplitting.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/TypeNames.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "views/editor/StrategyImplFinder.h"
#include "views/table/PanelDebug2.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// Composes the debug text for one cell and hands it to the panel. actShowDebugPanelExecute picks
// the grid, reads its current cell and asks the main form for the panel; DumpCellDebugInfo then
// has CellDebugText compose the text and sets it there. CellDebugText works inward from session
// and form to parameter, value and group, and leaves lines out or prints a substitute where a link
// is missing. ValueLines decodes the stored value by the definition's type bits, and
// DefinitionLines adds the time stamp, options and units.
constexpr int GridSectionUserLevel = 50;
constexpr std::uint8_t ValidFlag = 0x01;
constexpr unsigned LongSpec = 1;
constexpr unsigned DoubleSpec = 6;

const QString End = QStringLiteral("\n\r");

QString Dec(std::int64_t value)
{
    return QString::number(value);
}

// digits is a minimum width: 0x2F with 4 digits gives 002F, and a longer number is not cut.
QString Hex(unsigned value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString YesNo(bool value)
{
    return BoolToYesNo(value ? 1 : 0);
}

// The general floating-point text with 7 significant digits: fixed while the integer part has at
// most 7 digits and the value is not below 0.00001, else scientific with at least 4 exponent digits.
QString General7(double value)
{
    const QChar point = rtl::DefaultFormatSettings().DecimalSeparator;
    // Infinities and NaN have no exponent to read from the text below, so they are left to
    // FloatToStr.
    if (!std::isfinite(value))
        return rtl::FloatToStr(value);
    if (value == 0)
        return QStringLiteral("0");
    // Rounding comes before the choice of notation, so a carry into the next power of ten counts.
    // 9999999.6 rounds to 1.000000e+07, has exponent 7 and comes out as 1E+0007.
    const QString rounded = QString::number(value, 'e', 6); // d.dddddde±x
    const int exponent = rounded.mid(rounded.indexOf(QLatin1Char('e')) + 1).toInt();
    QString text;
    if (exponent < 7 && exponent >= -5) {
        // Goes through the rounded text again so that no more than 7 significant digits survive.
        // 1234.5678 becomes 1234.568, printed with 6 - 3 = 3 decimals.
        text = QString::number(QString::number(value, 'e', 6).toDouble(), 'f', std::max(0, 6 - exponent));
        // Zeros are dropped only behind a decimal point; without this test 1200000 would shrink to
        // 12.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    } else {
        QString mantissa = rounded.left(rounded.indexOf(QLatin1Char('e')));
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        text = mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QString::number(std::abs(exponent)).rightJustified(4, QLatin1Char('0'));
    }
    // The locale's separator goes in last, because the steps above search for a plain point, which
    // QString::number writes in any locale.
    return text.replace(QLatin1Char('.'), point);
}

QString Grouped(std::uint64_t value)
{
    return QString::fromLatin1(UInt64ToTextSep(value));
}

// The three lines of a packed variant word: signed 20-bit value, signed 5-bit exponent, quantity.
QString VariantLines(std::uint32_t w)
{
    // Flipping the sign bit and subtracting its weight extends the sign of a narrow field: 0xFFFFF
    // becomes 0x7FFFF - 0x80000 = -1. The exponent is treated alike with 5 bits. The word
    // 0x03F000D7 gives value 215, exponent -1 and quantity 1.
    const auto value = static_cast<std::int32_t>((w & 0xFFFFF) ^ 0x80000) - 0x80000;
    const auto exponent = static_cast<std::int32_t>(((w >> 20) & 0x1F) ^ 0x10) - 0x10;
    return QStringLiteral("  ->Value   = ") + Dec(value) + End + QStringLiteral("  ->Exp     = ") + Dec(exponent) +
           End + QStringLiteral("  ->Quant   = ") + Dec(w >> 25) + End;
}

// The value as the raw integer the terminal holds: divided by a factor other than 1 and 0.
std::uint64_t RawInteger(const TDefParameter* def, const TParValue3& value)
{
    // With factor 0.1 a value of 21.5 gives 215; rounding absorbs the binary error of the
    // division. The result is made signed first, because converting a negative double straight to
    // an unsigned type is undefined. A factor of 0 takes the other path, so there is no division
    // by zero.
    if (def->Factor != 1 && def->Factor != 0)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::round(TParValue3::as_double(&value) / def->Factor)));
    return static_cast<std::uint64_t>(TParValue3::as_int64(&value));
}

// Prints the value in the form its type calls for. The order of the tests counts: a packed variant
// is shown even when it is not valid, then come longs with the valid flag, then other valid
// values, and the rest is reported as not valid.
QString ValueLines(const TDefParameter* def, const TScadaParDataItem& item, std::int32_t maxQuantityID)
{
    const TParValue3& value = item.Value;
    QString s = QStringLiteral("->ParData") + End + QStringLiteral(" ->PN        = ") + Dec(item.ParNumber) + End;
    // Bits 1 to 3 of Typedef hold the type specification and the bits from 8 up the type
    // definition. 0x0313 gives specification 1 and definition 3; its bits 0 and 4 are the signed
    // and measured marks printed by DefinitionLines.
    const unsigned typeSpec = (def->Typedef >> 1) & 0x07;
    const unsigned typeDef = def->Typedef >> 8;
    const bool valid = TParValue3::is_valid(&value);
    if (typeDef == table::VariantClass && bkv::parvalue::IsVariantType(TParValue3::type_of(&value))) {
        s += QStringLiteral(" ->Val.variant:") + End + VariantLines(TParValue3::as_variant_word(&value));
    } else if (typeSpec == LongSpec && valid && (value.flags & ValidFlag)) {
        const double x = TParValue3::as_double(&value);
        s += QStringLiteral(" ->Value.fp  = ") + General7(x) + End;
        // Holds only for whole numbers that fit into 32 signed bits. 21.5 fails because its
        // integer is 21, and 3000000000 fails because the narrowing cast turns it into
        // -1294967296.
        if (x == static_cast<double>(static_cast<std::int32_t>(TParValue3::as_int64(&value)))) {
            TVariant32 word;
            word.Encode(0, x);
            if (0 < maxQuantityID)
                s += QStringLiteral(" ->Long.AsVariant:") + End + VariantLines(word.Word);
        }
    } else if (valid) {
        // Doubles are shown as they are, while the other types are first divided back by the
        // definition's factor.
        if (typeSpec == DoubleSpec)
            s += QStringLiteral(" ->Value     = ") + rtl::FloatToStr(TParValue3::as_double(&value)) + End;
        else
            s += QStringLiteral(" ->Value.i64 = ") + Grouped(RawInteger(def, value)) + End;
    } else {
        s += QStringLiteral(" ->Value = Not valid,NaN") + End;
    }
    return s;
}

// The two definitions serve different ends: def, from the cell, supplies the factor for the raw
// number, and def2, looked up in the group by the same ParID, supplies the lines from FK on. The
// caller has ruled out an unknown def2.
QString DefinitionLines(const TDefParameter* def, const TDefParameter* def2, const TScadaParDataItem& item)
{
    const TParValue3& value = item.Value;
    const bool valid = TParValue3::is_valid(&value);
    QString s;
    // A value that is not valid gets here only with a factor of 1 or 0, where RawInteger reads the
    // integer directly and never computes with the floating-point value.
    if ((value.flags & ValidFlag) && !def->IsStrategyParameter() &&
        (valid || def->Factor == 1 || def->Factor == 0))
        s += QStringLiteral(" ->PW        = ") + Grouped(RawInteger(def, value)) + End;
    if (!valid)
        s += QStringLiteral(" ->NaN        = ") + Dec(TParValue3::nan_code(&value)) + End;
    // LastTime counts days, with the time of day as the fraction: 45000.75 is day 45000 at 18:00.
    // Cutting off the fraction leaves the date.
    s += QStringLiteral("->Stamp-date = ") + rtl::DateToStr(std::trunc(item.LastTime)) + End;
    s += QStringLiteral("->Stamp-time = ") + rtl::TimeToStr(item.LastTime) + End;
    s += QStringLiteral("->FK         = ") + Dec(def2->FK) + End;
    // One word holds both levels, read in the low byte and write in the high byte: 0x1E0A prints
    // 10, 30.
    s += QStringLiteral("->Priv(R,W)  = ") + Dec(def2->UserPrivilege & 0xFF) + QStringLiteral(", ") +
         Dec(def2->UserPrivilege >> 8) + End;
    s += QStringLiteral("->Options:") + End;
    s += QStringLiteral(" ->ReadOnly = ") + BoolToOnOff(def2->Options & 0x01) + End;
    s += QStringLiteral(" ->Analog   = ") + BoolToOnOff((def2->Options & 0x02) ? 1 : 0) + End;
    s += QStringLiteral(" ->NoLogging= ") + BoolToOnOff((def2->Options & 0x04) ? 1 : 0) + End;
    s += QStringLiteral(" ->Registr. = ") + BoolToOnOff((def2->Options & 0x08) ? 1 : 0) + End;
    const unsigned typeSpec = (def2->Typedef >> 1) & 0x07;
    const unsigned typeDef = def2->Typedef >> 8;
    s += QStringLiteral("->Typedef.Typedef ") + End;
    s += QStringLiteral(" ->TypeSpec = ") + Dec(typeSpec) + QStringLiteral(": ") + TypeSpecName(typeSpec) + End;
    s += QStringLiteral(" ->TypeDef  = ") + Dec(typeDef) + QStringLiteral(": ") + TypeDefName(typeDef) + End;
    s += QStringLiteral(" ->Signed   = ") + YesNo(def2->Typedef & 0x01) + End;
    s += QStringLiteral(" ->Measured = ") + YesNo(def2->Typedef & 0x10) + End;
    s += QStringLiteral(" ->Factor   = ") + General7(def2->Factor) + End;
    s += QStringLiteral("->Syst.UnitID= ") + Dec(def2->SystemUnitID) + End;
    // Either unit can be absent; its lines are then left out rather than printed as zero.
    if (const TDefUnit* unit = def2->SystemUnit) {
        s += QStringLiteral("->Syst.Unit.Qua = ") + Dec(unit->FK_QuantityID) + End;
        s += QStringLiteral("->Syst.Unit.Fctr= ") + General7(unit->Factor) + End;
    }
    if (const TDefUnit* unit = def2->GetViewUnit()) {
        s += QStringLiteral("->ViewUnitID    = ") + Dec(def2->ViewUnitID) + End;
        s += QStringLiteral("->ViewUnit.Fctr = ") + General7(unit->Factor) + End;
    }
    return s;
}

// The strategy whose problems a cell's implementation reports: its own, or a user's strategy.
const IStrategyGroupStatus* StrategyStatus(TScadaGroupImpl* impl)
{
    // A user of a strategy is first exchanged for the strategy it refers to, and that search may
    // find nothing, hence the null test after it. The result is null too when the group is not a
    // strategy group or the implementation has no status interface, so callers must test it.
    if (table::IsStrategyUserImpl(impl))
        impl = FindStrategyImpl(impl);
    if (!impl || !impl->GetGroup() || !impl->GetGroup()->IsStrategyGroup())
        return nullptr;
    return dynamic_cast<const IStrategyGroupStatus*>(impl);
}

} // namespace

// The whole code is compared, not a part of it, so a value that differs in a single bit from those
// listed comes out as Unknown.
QString TFrameViewTable2::GetParClassName(std::uint16_t classCode)
{
    switch (classCode) {
    case 0x10: return QStringLiteral("setting");
    case 0x21: return QStringLiteral("measured");
    case 0x31: return QStringLiteral("calculated");
    case 0x41: return QStringLiteral("control");
    case 0x50: return QStringLiteral("sum");
    case 0x61: return QStringLiteral("registration");
    case 0x71: return QStringLiteral("Info");
    case 0x82: return QStringLiteral("strategy");
    case 0x92: return QStringLiteral("ref2parlist");
    case 0xA2: return QStringLiteral("strategy user");
    default: return QStringLiteral("Unknown");
    }
}

QString TFrameViewTable2::CellDebugText(const TCellInfo& cell) const
{
    TVuskClient* session = Session();
    TFormsRecord* form = FormRecord();
    QString s;
    s += QStringLiteral("Server->Version  = ") + Dec(session ? session->ServerInfo.ProtocolVersion : 0) + End;
    s += QStringLiteral("FormID           = ") + Dec(form ? form->ID : 0) + End;
    s += QStringLiteral("->Width, Height  = ") + Dec(width()) + QStringLiteral(", ") + Dec(height()) + End;
    if (FViewInfo && FViewInfo->ParsList)
        s += QStringLiteral("->NoParsToForm   = ") + YesNo(FViewInfo->ParsList->Detached) + End;
    s += End;

    const TDefParameter* def = cell.DefParameter;
    TScadaGroupItem* group = cell.GroupRecord ? cell.GroupRecord->GetGroup() : nullptr;
    if (cell.InGroup) {
        if (const TParPerFormRecordEx* ppf = cell.ParRecord) {
            s += QStringLiteral("PPF info") + End;
            s += QStringLiteral("->SortIndex     = ") + Dec(ppf->SortIndex) + End;
            s += QStringLiteral("->Para.Unique   = ") + YesNo(ppf->SingleDefinition) + End + End;
        }
        s += QStringLiteral("Parameter") + End;
        if (def && cell.GroupRecord) {
            s += QStringLiteral("->RecordID      = ") + Dec(def->ID) + End;
            s += QStringLiteral("->ParID         = ") + Dec(def->ParID) + End;
            s += QStringLiteral("->Class = 0x") + Hex(def->Class, 2) + QStringLiteral(": ") + GetParClassName(def->Class) + End;
            // A group reference names its group definition in the enumeration column.
            const std::int32_t refGroup = table::IsGroupReference(def) ? def->FK_EnumID : def->RefGroupDefID;
            if (refGroup != 0)
                s += QStringLiteral("->Ref.FK_GroupID= ") + Dec(refGroup) + End;
            if (def->FK_EnumID != 0)
                s += QStringLiteral("->FK_EnumID     = ") + Dec(def->FK_EnumID) + End;
            s += QStringLiteral("->Mask          = 0x") + Hex(def->Mask, 4) + End;
            // Without a stored value the numbering, value and definition lines are all left out,
            // and the report goes on with the group.
            TScadaParDataItem* item = group && group->Values ? group->Values->FindItem(def->ParID) : nullptr;
            if (item) {
                s += QStringLiteral("->Implementation= ") + YesNo(group->Implementation != nullptr) + End;
                const std::uint16_t function = group->SegmentFunction();
                // A group with a segment function is listed by that function and its index: 513
                // with index 4 reads 2.1.4. Any other group finds its parameter through an offset,
                // so offset 100 and PN 7 print 107.
                if (function != 0) {
                    s += QStringLiteral("->PN            = ") + Dec(item->ParNumber) + End;
                    s += QStringLiteral(".ScGrp.ParListID= ") + Dec(function >> 8) + QLatin1Char('.') +
                         Dec(function & 0xFF) + QLatin1Char('.') + Dec(group->Index()) + End;
                    s += QStringLiteral(".ScGrp.SgmntFnct= ") + Dec(function) + End;
                    s += QStringLiteral(".ScGrp.Index    = ") + Dec(group->Index()) + End;
                    s += QStringLiteral(".ScGrp.ParntSG_ID= ") + Dec(group->ParentGroupID) + End;
                } else {
                    s += QStringLiteral("->PN+Offset = ") + Dec(group->ParListOffset + def->PN) + End;
                    s += QStringLiteral("  ->PN      = ") + Dec(def->PN) + End;
                    s += QStringLiteral("  ->Offset  = ") + Dec(group->ParListOffset) + End;
                }
                // The status is asked for only when the cell has a linked implementation, and a
                // strategy with no status flags set adds no line.
                if (const IStrategyGroupStatus* strategy = cell.LinkImpl ? StrategyStatus(cell.LinkImpl) : nullptr;
                    strategy && strategy->GetStatusFlags() != 0)
                    s += QStringLiteral("Problems= ") + strategy->GetStatusText() + End;
                s += ValueLines(def, *item, FMaxQuantityID);
                const TDefParameter* def2 = group->DefParameters ? group->DefParameters->FindByParID(def->ParID) : nullptr;
                if (!table::IsUnknown(def2))
                    s += DefinitionLines(def, def2, *item);
            }
            s += QStringLiteral("\nGroup") + End;
            // When the cell uses the frame's scratch record, the ID, width and sort index are left
            // out; the lines taken from the group itself follow either way.
            if (cell.GroupRecord != FScratchGroupRecord.get()) {
                s += QStringLiteral(" Group->ID         = ") + Dec(cell.GroupRecord->ID) + End;
                s += QStringLiteral(" Group->Width      = ") + Dec(cell.GroupRecord->Width) + End;
                s += QStringLiteral(" Group->SortIndex  = ") + Dec(cell.GroupRecord->SortIndex) + End;
            }
            s += QStringLiteral(" Group->ScadaID    = ") + Dec(group ? group->GroupID() : 0) + End;
            s += QStringLiteral(" Group->FK_GroupID = ") + Dec(group ? group->GroupDefID : 0) + End;
            s += QStringLiteral(" Group->BoardID    = ") + Dec(group ? group->Terminal : 0) + End;
        }
    } else {
        s += QStringLiteral("CELL NOT VALID") + End + End + QStringLiteral("Parameter") + End;
        if (const TParPerFormRecordEx* ppf = cell.ParRecord) {
            const TDefParameter* d = ppf->Definition;
            const QString null = QStringLiteral("NULL");
            s += QStringLiteral(" ->ParID        = ") + Dec(ppf->ParID) + End;
            s += QStringLiteral(" ->Class        = 0x") + (d ? Hex(d->Class, 2) : null) + End;
            s += QStringLiteral(" ->Para..Unique = ") + YesNo(ppf->SingleDefinition) + End;
            s += QStringLiteral(" ->Para..->ParID= ") + (d ? Dec(d->ParID) : null) + End;
            s += QStringLiteral(" ->Para..->FK   = ") + (d ? Dec(d->FK) : null) + End;
        }
        s += End + QStringLiteral("Group") + End + QStringLiteral(" ->ScadaGroupID = ");
        if (group)
            s += Dec(group->GroupID()) + End + QStringLiteral(" ->FK_GroupID   = ") + Dec(group->GroupDefID);
        else
            s += QStringLiteral("NULL");
        s += End;
    }

    // The grid's own state is reported to users from level 50 on. It is FGrid that is described
    // here, even when the cell belongs to a sub-grid.
    if (session && session->GetUserLevel() >= GridSectionUserLevel && FGrid) {
        s += End + QStringLiteral("FGrid") + End;
        s += QStringLiteral("->Updating = ") + Dec(FGrid->IsUpdating() ? 1 : 0) + End;
        s += QStringLiteral("->W x H    = ") + Dec(FGrid->GetWidth()) + QStringLiteral(" x ") + Dec(FGrid->GetHeight()) + End;
        s += QStringLiteral("->Col, Row = ") + Dec(FGrid->Col) + QStringLiteral(", ") + Dec(FGrid->Row) + End;
        // A negative column has no width to ask for.
        if (FGrid->Col >= 0)
            s += QStringLiteral("->ClWidths[C]=") + Dec(FGrid->GetColWidth(FGrid->Col)) + End;
        s += QStringLiteral("->Select(C,R)=");
        const int count = FGrid->SelectionCellCount();
        for (int i = 0; i < count; ++i) {
            // A single selected cell stays on the heading's line. From two on, a new line starts
            // before every fourth: with 5 cells, before the first and the fifth.
            if (count >= 2 && i % 4 == 0)
                s += End;
            const ui::TGridCoord at = FGrid->GetSelectionCell(i);
            s += QLatin1Char('(') + Dec(at.X) + QLatin1Char(',') + Dec(at.Y) + QStringLiteral("),");
        }
    }
    return s;
}

void TFrameViewTable2::DumpCellDebugInfo(const TCellInfo& cell)
{
    const QString text = CellDebugText(cell);
    // The main form's reply is taken as the panel's address, so the handler of this message must
    // return a TPanelDebug2 or 0. With 0 the text is dropped.
    auto* panel = reinterpret_cast<TPanelDebug2*>(SendToMainForm(WM_SIDE_PANEL, TPanelDebug2::ViewID, 0));
    if (!panel)
        return;
    panel->SourceFrameHandle = this;
    panel->SetText(text);
}

void TFrameViewTable2::actShowDebugPanelExecute()
{
    // SubGridFreed may have cleared FActiveGrid, in which case the main grid stands in.
    bkv::controls::grids::TBrakvelCustomGrid* grid = FActiveGrid ? FActiveGrid : FGrid;
    // A local cell is filled rather than FCellCache, so opening the panel leaves the cell cached
    // for the context menu as it was.
    TCellInfo cell;
    GetCellInfo(grid, grid->Col, grid->Row, cell);
    // Sent before the dump, which asks for the panel again and writes nothing if the main form
    // returns none.
    SendToMainForm(WM_SIDE_PANEL, TPanelDebug2::ViewID, 1);
    DumpCellDebugInfo(cell);
}
