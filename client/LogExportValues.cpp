/*
 * Turns an export's column definitions and raw cells into the header texts and values that the
 * writers put out. BuildExportHeader makes the caption lines, while TExportValueBuilder works out
 * a plan per column once and Build then applies it to each cell. Both decide by the definition's
 * IsVariant whether a column takes one place or two, and must keep agreeing on it.
 */
#include "client/LogExportValues.h"

#include "client/ClientCore.h"
#include "client/LogExportDataExTask.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/RawValueFormat.h"
#include "model/ParValue3.h"

#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::uint8_t ReferenceContentType = 38;
constexpr std::uint8_t BinaryContentType = 43;
constexpr std::uint8_t EnumContentType = 44;
constexpr std::uint64_t Low36Bits = (std::uint64_t{1} << 36) - 1;

// Drops the fraction, then keeps the low 16 bits: 70000.9 gives 4464 and -1 gives 65535. NaN,
// infinities and magnitudes from 9.2e18 up give 0, because converting a double beyond the 64-bit
// range is undefined.
std::uint16_t TruncatedTo16(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(x));
}

// The content types `create_from_double` hands to its numeric maker.
bool IsMadeAsNumber(std::uint8_t contentType)
{
    using namespace bkv::parvalue;
    switch (contentType) {
    case pvst_variant:
    case pvst_reference:
    case pvst_link_remote:
    case pvst_binary:
    case pvst_enum:
        return false;
    default:
        return true;
    }
}

// Reads the eight bytes with the lowest first, whatever the machine's byte order: 01 02 followed
// by zeros gives 0x0201, or 513.
std::uint64_t RawPayload(const TDataCell& cell)
{
    std::uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
        raw = raw << 8 | cell.Value[static_cast<std::size_t>(i)];
    return raw;
}
} // namespace

QString ColumnGroupText(const TLogExportDataExTask& task, const TLogExportColumn& column)
{
    if (!column.GroupItem)
        return {};
    const QString group = column.GroupItem->GetCaption();
    const TScadaGroupsList* groups = column.GroupItem->GetGroupsList();
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(task.Connection);
    const TTerminalDeviceData* terminal = groups && terminals ? terminals->FindTerminal(groups->TerminalID()) : nullptr;
    // The short name stands in only when the terminal has no full name.
    const QString name = !terminal ? QString() : terminal->Name.isEmpty() ? terminal->ShortName : terminal->Name;
    // With at least one of the two empty, joining them yields the other alone, without a stray
    // dash.
    if (name.isEmpty() || group.isEmpty())
        return name + group;
    return name + QStringLiteral(" - ") + group;
}

QString ColumnKindText(std::uint8_t kind)
{
    static constexpr std::int32_t textIds[] = {4070, 4071, 4072, 30, 31};
    if (kind < 5)
        return ClientText(textIds[kind]);
    return kind == 5 ? QStringLiteral("Pts AsIs") : QString();
}

bool IsVariantColumn(const TLogExportColumn& column)
{
    return column.Definition && DefParameterFields(*column.Definition).IsVariant();
}

// The four lists grow in step, one entry per plain column and two per variant, so an index means
// the same place on every line. A plain and a variant column give 1 + 1 + 2 = 4 places.
TExportHeader BuildExportHeader(const TLogExportDataExTask& task)
{
    TExportHeader header;
    header.GroupCaptions << QString();
    header.ParameterCaptions << QString();
    header.Units << QString();
    header.Kinds << QString();
    const TDefinitionsServices* services = DefinitionsServices();
    for (std::size_t i = 0; i < task.Items.size(); ++i) {
        const TLogExportColumn& column = task.Column(i);
        const bool variant = IsVariantColumn(column);
        header.GroupCaptions << ColumnGroupText(task, column);
        header.ParameterCaptions << (column.Definition ? DefParameterCaption(*column.Definition) : QString());
        if (variant)
            header.Units << ClientText(4074);
        else
            header.Units << (column.Definition && services ? services->SystemUnitText(*column.Definition) : QString());
        header.Kinds << ColumnKindText(column.Kind);
        if (variant) {
            header.GroupCaptions << QString();
            header.ParameterCaptions << QString();
            header.Units << QStringLiteral("Quantity");
            header.Kinds << QString();
        }
    }
    header.Places = static_cast<int>(header.Units.size());
    return header;
}

// What Build needs to know of a column, worked out once. A column without a definition keeps these
// defaults: it still takes one place, but Build returns false for it.
struct TExportValueBuilder::ColumnPlan {
    const TDefParameter* Definition = nullptr;
    TDefParameterFields Fields;
    std::uint8_t ContentType = 0;
    std::uint16_t Unit = 0;
    bool Variant = false;
    // Made by the numeric maker, so only its number need be worked out.
    bool PlainNumber = false;
    bool ConvertTemperature = false;
    TValueDisplayFormat ViewFormat;
};

TExportValueBuilder::TExportValueBuilder(const TLogExportDataExTask& task, Options options)
    : options(options), stamp(bkv::parvalue::CurrentParStamp())
{
    plans.resize(task.Items.size());
    storedDouble.assign(plans.size(), 0);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        ColumnPlan& plan = plans[i];
        plan.Definition = task.Column(i).Definition;
        if (!plan.Definition)
            continue;
        plan.Fields = DefParameterFields(*plan.Definition);
        plan.ContentType = DefParameterContentType(*plan.Definition);
        plan.Unit = ResolveUnitID(*plan.Definition, 0);
        plan.Variant = plan.Fields.IsVariant();
        plan.PlainNumber = !plan.Variant && IsMadeAsNumber(plan.ContentType);
        plan.ConvertTemperature = options.TemperaturesInViewUnit && !plan.Variant &&
                                  bkv::parvalue::ContentTypeIsTemperature(plan.ContentType);
        // Filled only for converted columns, so check ConvertTemperature before using ViewFormat.
        if (plan.ConvertTemperature)
            plan.ViewFormat = DisplayFormatForUnit(*plan.Definition, 0);
        // The double type keeps its value as given and takes no factor: its number is the cell.
        storedDouble[i] = plan.PlainNumber && !plan.ConvertTemperature && plan.ContentType == bkv::parvalue::pvst_double &&
                          (bkv::parvalue::ContentTypeCode(plan.ContentType) & bkv::parvalue::tcb_factor) == 0;
    }
}

// Defined here because ColumnPlan is complete only in this file, and destroying the vector of
// plans needs the complete type.
TExportValueBuilder::~TExportValueBuilder() = default;

bool TExportValueBuilder::IsVariant(std::size_t column) const
{
    return plans[column].Variant;
}

// Takes one of two routes: plain numbers are computed directly, everything else goes through a
// TParValue3. `out` may be reused between calls, but after false it still holds the previous
// cell's values, and the quantity fields are set for variant columns only.
bool TExportValueBuilder::Build(const TDataRow& row, std::size_t index, TExportValue& out) const
{
    const ColumnPlan& plan = plans[index];
    // A row may hold fewer cells than there are columns; the ones beyond its end count as absent.
    if (index >= row.Cells.size() || !row.Cells[index].IsSet || IsNaNCell(row.Cells[index]) || !plan.Definition)
        return false;
    const TDataCell& cell = row.Cells[index];
    out.Variant = plan.Variant;
    if (plan.PlainNumber) {
        out.Valid = TParValue3::numeric_number(plan.ContentType, plan.Fields.Factor, cell.AsDouble(), out.Number);
        // An invalid number still returns true, with Number set to 0, so that the writer puts
        // "NaN" instead of leaving a blank.
        if (!out.Valid)
            out.Number = 0;
        else if (plan.ConvertTemperature)
            out.Number = plan.ViewFormat.ToView(out.Number);
        return true;
    }
    TParValue3 value{};
    if (plan.Variant) {
        // A variant cell is read as bits, not as a double. With the mask, 0x1234567890ABCDEF
        // becomes 0x890ABCDEF.
        const std::uint64_t raw = options.WholeVariantPayload ? RawPayload(cell) : RawPayload(cell) & Low36Bits;
        TParValue3::create_from_raw(plan.ContentType,
                                    TRawValueFormat::FromDefinition(plan.Fields.Typedef, plan.Fields.Mask,
                                                                    plan.Fields.Factor),
                                    stamp, &value, raw);
        const bool hasAux = (value.flags & bkv::parvalue::pvf_aux) != 0;
        // The aux field counts as a quantity only when its flag is set and the content is neither
        // binary nor enum; otherwise the quantity is 0, which is then looked up like any other.
        out.Quantity = hasAux && value.content_type != BinaryContentType && value.content_type != EnumContentType
                           ? value.aux
                           : 0;
        const TDefinitionsServices* services = DefinitionsServices();
        const TDefUnit* quantityUnit = services ? services->GetQuantitySystemUnit(out.Quantity) : nullptr;
        // A unit can be found only through `services`, so a non-null `quantityUnit` also means
        // `services` can be used on the next line. Without a unit, the text is the quantity's
        // number, such as "12".
        out.QuantityKnown = quantityUnit != nullptr;
        out.QuantityText = quantityUnit ? services->UnitText(*quantityUnit) : QString::number(out.Quantity);
    } else if (plan.ContentType == ReferenceContentType) {
        // A plain reference holds its number alone, so the number is all that is written.
        TParValue3::create_reference(TruncatedTo16(cell.AsDouble()), stamp, &value, false);
    } else {
        TParValue3::create_from_double(plan.ContentType, plan.Unit, plan.Fields.EnumID, &value, stamp,
                                       plan.Fields.Factor, cell.AsDouble());
    }
    out.Valid = TParValue3::is_valid(&value);
    // The number is read only from a valid value; an invalid one gives 0 and isn't converted
    // below.
    out.Number = out.Valid ? TParValue3::as_double(&value) : 0;
    if (out.Valid && plan.ConvertTemperature)
        out.Number = plan.ViewFormat.ToView(out.Number);
    return true;
}
