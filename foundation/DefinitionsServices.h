#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// What the value model and the value helpers read from the local definitions database: content
// types of parameter kinds, parameter-code names and enumeration texts. The database object
// implements this interface and registers itself as the process-wide provider; tests register a
// small fake. The free functions below ask the registered provider and give the database's own
// "not found" answers when there is none.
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
