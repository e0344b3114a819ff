#pragma once
#include <cstdint>

class TDefParameter;
class TImplScadaGroupItem;
class TScadaGroupImpl;

// What the table asks of a definition parameter, in one place for all its Parts.
namespace table {

constexpr std::uint8_t GroupReferenceClass = 13;
constexpr std::uint8_t VariantClass = 0x11;

// No definition, or the definitions database's record for undefined parameters.
bool IsUnknown(const TDefParameter* def);
// The typedef class: the high byte of the Typedef word (0 without a definition).
std::uint8_t TypeClass(const TDefParameter* def);
bool IsGroupReference(const TDefParameter* def);
// The definition belongs to the group's definition: its group definition id, or -1 for any.
bool BelongsTo(const TDefParameter* def, const TImplScadaGroupItem* group);

// The implementation of a strategy group (definition 258) or of a strategy-user group (762).
bool IsStrategyImpl(const TScadaGroupImpl* impl);
bool IsStrategyUserImpl(const TScadaGroupImpl* impl);

} // namespace table
