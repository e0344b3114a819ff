#pragma once
#include "foundation/ValueDisplayFormat.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A parameter definition of the local definitions database. Code below the database holds it by
// pointer only and reads it through the services, so the record class stays the database's own.
class TDefParameter;

// The fields of a parameter definition that the value model and the value helpers read.
struct TDefParameterFields {
    double Factor = 0.0;            // 0 means 1.0
    std::uint16_t Typedef = 0;      // high byte: the typedef class (0x11 = variant)
    std::uint32_t Options = 0;
    std::uint16_t EnumID = 0;       // FK_EnumID
    std::uint32_t SystemUnitID = 0; // FK_UnitID in databases without a system unit column
    std::uint16_t Mask = 0;
    std::uint16_t SystemUnitQuantityID = 0; // the quantity of the system unit; 0 when it has none

    static constexpr std::uint16_t VariantTypedefClass = 0x1100;
    bool IsVariant() const { return (Typedef & 0xFF00) == VariantTypedefClass; }
};

// What the value model and the value helpers read from the local definitions database: content
// types of parameter kinds, parameter definitions and their display formats, unit factors,
// parameter-code names and enumeration texts. The database object implements this interface and
// registers itself as the process-wide provider; tests register a small fake. The free functions
// below ask the registered provider and give the database's own "not found" answers when there
// is none.
class TDefinitionsServices {
public:
    virtual ~TDefinitionsServices() = default;

    // The content type number 0..48 of a parameter kind; must be below 49.
    virtual std::uint8_t TypedefToContentType(std::uint16_t typedefWord) const = 0;
    // n of 0..34 whose parameter-code entry exists and is enabled: its name; any other n:
    // "ParCode: " and n.
    virtual QString GetParCodeName(std::uint32_t n) const = 0;
    // The name of the item `item` of the enumeration with this id; empty when the enumeration
    // is unknown; the parameter-code name or the number when the item is unknown.
    virtual QString EnumItemText(std::uint16_t enumId, std::uint16_t item) const = 0;
    // The name of the item at `index` of the first enumeration named `name`; empty when absent.
    virtual QString EnumTextByName(const QString& name, std::int32_t index) const = 0;
    // The names of the items that the bit set selects (restricted to `filter` when it is not
    // empty), joined with CR LF; "Enum not found!" for an unknown enumeration.
    virtual QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits,
                                   const std::vector<std::uint16_t>& filter) const = 0;
    // The number of lines of BinaryBitsText; never 0.
    virtual std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits,
                                         const std::vector<std::uint16_t>& filter) const = 0;

    virtual TDefParameterFields ParameterFields(const TDefParameter& def) const = 0;
    // The content type 0..48 of the definition's values: from its Typedef, 22 (double) when it
    // has none.
    virtual std::uint8_t GetContentType(const TDefParameter& def) const = 0;
    // How the definition's values are shown in the unit `unitId`.
    virtual void GetDisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId,
                                         TValueDisplayFormat& out) const = 0;
    // The Factor of the unit record with this id; none when the units table lacks it.
    virtual std::optional<double> UnitFactor(std::uint32_t unitId) const = 0;
};

// The registered provider (null when none); the database object registers itself when it opens
// and clears the registration when it closes. Safe to call from any thread.
void SetDefinitionsServices(const TDefinitionsServices* services);
const TDefinitionsServices* DefinitionsServices();

QString GetParCodeName(std::uint32_t n);
QString EnumItemText(std::uint16_t enumId, std::uint16_t item);
QString EnumTextByName(const QString& name, std::int32_t index);
QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter = {});
std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter = {});

// Without a provider: empty fields, content type 22, the default display format, no unit.
TDefParameterFields DefParameterFields(const TDefParameter& def);
std::uint8_t DefParameterContentType(const TDefParameter& def);
TValueDisplayFormat DisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId);
std::optional<double> UnitFactor(std::uint32_t unitId);
