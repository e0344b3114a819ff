#include "defeditor/model/EditorLookups.h"

#include "foundation/SmallValueHelpers.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"

TVersionEntry* FindVersionEntry(const TVersionsList& versions, std::uint32_t version)
{
    if (TVersionEntry* entry = versions.FindAtMost(version))
        return entry;
    return SysDB ? SysDB->FallbackVersionEntry.get() : nullptr;
}

std::uint32_t NextVersionEnd(const TVersionsList& versions, std::uint32_t version)
{
    for (int i = 0; i < versions.Count(); ++i) {
        const std::uint32_t next = versions.Entry(i)->Version;
        if (VersionGreater(next, version))
            return next - 1;
    }
    return 0xFFFFFFFFu;
}

bool TestCapabilityBit(const std::bitset<9>& bits, std::int32_t n)
{
    return n >= 0 && static_cast<std::size_t>(n) < bits.size() && bits.test(static_cast<std::size_t>(n));
}

QString AppGroupCaption(const TDefAppGroup& group)
{
    QString caption = QString::number(group.FK_GroupID) + QStringLiteral(" - ");
    if (group.EmbeddedApplication)
        caption += group.EmbeddedApplication->Caption + QLatin1Char('.');
    return caption + group.Caption;
}
