#pragma once
#include "foundation/DefinitionsServices.h"
#include "tests/platform/FormatTestSettings.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

// A parameter definition as the fake database keeps it: the fields, the content type and the
// display format it gives for any unit (with that unit's id filled in).
class TDefParameter {
public:
    TDefParameterFields Fields;
    std::uint8_t ContentType = 22;
    TValueDisplayFormat Format;
};

// A definitions database with one enumeration (id 7: items 1 "Fan", 2 "Pump", 3 "Valve"), the
// "PE_BOOL_T" enumeration ("No", "Yes"), parameter-code names for codes 30..34 and the units of
// `UnitFactors`. Registered for the life of the object.
class FakeDefinitions : public TDefinitionsServices {
public:
    FakeDefinitions() { SetDefinitionsServices(this); }
    ~FakeDefinitions() override { SetDefinitionsServices(nullptr); }

    std::uint8_t TypedefToContentType(std::uint16_t typedefWord) const override { return typedefWord & 0x3F; }
    QString GetParCodeName(std::uint32_t n) const override
    {
        if (n >= 30 && n <= 34)
            return QStringLiteral("Code%1").arg(n);
        return QStringLiteral("ParCode: %1").arg(n);
    }
    QString EnumItemText(std::uint16_t enumId, std::uint16_t item) const override
    {
        if (enumId != 7)
            return {};
        if (item >= 1 && item <= 3)
            return items[item - 1];
        return QString::number(item);
    }
    QString EnumTextByName(const QString& name, std::int32_t index) const override
    {
        if (name == QLatin1String("PE_BOOL_T") && index >= 0 && index < 2)
            return index ? QStringLiteral("Yes") : QStringLiteral("No");
        return {};
    }
    // Item v selects bit v - 1.
    QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits,
                           const std::vector<std::uint16_t>& filter) const override
    {
        if (enumId != 7)
            return QStringLiteral("Enum not found!");
        QStringList names;
        for (std::uint16_t v = 1; v <= 3; ++v)
            if ((bits >> (v - 1)) & 1 && Selected(v, filter))
                names << items[v - 1];
        return names.join(QStringLiteral("\r\n"));
    }
    std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits,
                                 const std::vector<std::uint16_t>& filter) const override
    {
        if (enumId != 7 || bits == 0)
            return 1;
        std::int32_t n = 0;
        for (std::uint16_t v = 1; v <= 3; ++v)
            n += (bits >> (v - 1)) & 1 && Selected(v, filter);
        return n ? n : 1;
    }

    TDefParameterFields ParameterFields(const TDefParameter& def) const override { return def.Fields; }
    std::uint8_t GetContentType(const TDefParameter& def) const override { return def.ContentType; }
    void GetDisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId,
                                 TValueDisplayFormat& out) const override
    {
        out = def.Format;
        out.UnitID = unitId;
    }
    std::optional<double> UnitFactor(std::uint32_t unitId) const override
    {
        const auto it = UnitFactors.find(unitId);
        return it == UnitFactors.end() ? std::nullopt : std::optional<double>(it->second);
    }

    std::map<std::uint32_t, double> UnitFactors;

private:
    static bool Selected(std::uint16_t v, const std::vector<std::uint16_t>& filter)
    {
        return filter.empty() || std::find(filter.begin(), filter.end(), v) != filter.end();
    }
    const QString items[3] = {QStringLiteral("Fan"), QStringLiteral("Pump"), QStringLiteral("Valve")};
};
