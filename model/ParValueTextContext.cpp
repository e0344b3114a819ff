/*
 * Holds one value together with the type, factor, enumeration and unit needed to format it. Init
 * has to run first, and the definition must outlive the context because only its pointer is kept.
 * SetAndFormat replaces the held value, while TickParts normally formats a temporary one.
 */
#include "model/ParValueTextContext.h"

#include "foundation/DefinitionsServices.h"
#include "foundation/ValueDisplayFormat.h"

#include <cmath>

using namespace bkv::parvalue;

std::uint16_t ParValueTextContext::Init(const TParValue3& value, const TDefParameter* definition, std::int32_t index)
{
    Value = value;
    Index = index;
    Definition = definition;
    ContentType = 0;
    // Defaults come first so that a reused context keeps nothing from its last definition; a
    // factor of 0 leaves 1.0 in place.
    Factor = 1.0;
    EnumID = 0;
    if (definition) {
        const TDefParameterFields fields = DefParameterFields(*definition);
        ContentType = DefParameterContentType(*definition);
        if (fields.Factor != 0)
            Factor = fields.Factor;
        EnumID = fields.EnumID;
    }
    UnitID = QuantityOf(&Value);
    return EnumID;
}

ParValueParts ParValueTextContext::FormatParts() const
{
    if (!Definition)
        return {};
    const TValueDisplayFormat format = DisplayFormatForUnit(*Definition, UnitID);
    return FormatParValueParts(&Value, format);
}

ParValueParts ParValueTextContext::SetAndFormat(double x)
{
    // An existing value keeps its stamp, which must be read before the record is overwritten.
    const ParStamp stamp = TParValue3::type_of(&Value) != 0 ? Value.stamp : CurrentParStamp();
    TParValue3::create_by_type(static_cast<unsigned>(ContentType), UnitID, EnumID, &Value, stamp, Factor, x);
    return FormatParts();
}

ParValueParts ParValueTextContext::TickParts(double x, double step)
{
    const auto type = static_cast<unsigned>(ContentType);
    // These cases go through SetAndFormat and therefore do replace the held value.
    if (!Definition || !ContentTypeIsNumeric(type) || ContentTypeIsVariantCoded(type))
        return SetAndFormat(x);
    TValueDisplayFormat format = DisplayFormatForUnit(*Definition, UnitID);
    // Subtracting two converted numbers cancels any offset: with view = 1.8x + 32, a step of 10
    // gives 18, not 50.
    format.LabelStep = std::fabs(format.ToView(x + step) - format.ToView(x));
    TParValue3 tick{};
    // A double with factor 1 keeps the tick from being rounded to the parameter's raw steps.
    TParValue3::create_numeric(pvst_double, UnitID, CurrentParStamp(), &tick, 1.0, x);
    return FormatParValueParts(&tick, format);
}

QString ParValueTextContext::Text(bool valueOnly) const
{
    const ParValueParts parts = FormatParts();
    return valueOnly ? parts.Value : JoinValueAndUnit(parts);
}
