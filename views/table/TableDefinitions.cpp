/*
 * Answers questions about definitions and group implementations, accepting null throughout: a null
 * definition counts as unknown with class 0, and the other checks return false.
 */
#include "views/table/TableDefinitions.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ScadaGroupImpl.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"

namespace table {

bool IsUnknown(const TDefParameter* def)
{
    return !def || (SysDB && def == SysDB->UnknownParameter());
}

std::uint8_t TypeClass(const TDefParameter* def)
{
    // A Typedef of 0x0D02 gives 0x0D, that is 13, which IsGroupReference accepts.
    return def ? static_cast<std::uint8_t>(def->Typedef >> 8) : 0;
}

bool IsGroupReference(const TDefParameter* def)
{
    return TypeClass(def) == GroupReferenceClass;
}

bool BelongsTo(const TDefParameter* def, const TImplScadaGroupItem* group)
{
    // FK is signed, so -1 is tested before the cast turns it into a large unsigned id.
    return def && group && (def->FK == -1 || static_cast<std::uint32_t>(def->FK) == group->GroupDefID);
}

bool IsStrategyImpl(const TScadaGroupImpl* impl)
{
    return impl && impl->GetGroup() && impl->GetGroup()->IsStrategyOrUserGroup();
}

bool IsStrategyUserImpl(const TScadaGroupImpl* impl)
{
    return impl && impl->GetGroup() && impl->GetGroup()->IsStrategyUserGroup();
}

} // namespace table
