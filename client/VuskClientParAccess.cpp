#include "client/VuskClient.h"

#include "client/ImplScadaGroupItem.h"
#include "client/NodesList.h"
#include "client/ParMetaDataList.h"
#include "client/ParMetaName.h"
#include "client/VuskClientTables.h"
#include "foundation/DefinitionsServices.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <vector>

namespace {

// Where the metadata of one parameter of one group lives.
struct TParMetaKey {
    const TParMetaDataList* List = nullptr;
    std::uint32_t Terminal = 0;
    std::uint32_t GroupDefID = 0;
    std::uint32_t ParID = 0;
    std::uint16_t Instance = 0;

    QString Property(std::uint16_t instance, const QString& name) const
    {
        return List ? List->GetProperty(Terminal, GroupDefID, ParID, instance, name) : QString();
    }
    // The shared record's text first, then the group's own instance.
    QString SharedFirst(const QString& name) const
    {
        QString text = Property(0, name);
        if (text.isEmpty() && Instance != 0)
            text = Property(Instance, name);
        return text;
    }
};

TParMetaKey MetaKeyOf(const TParMetaDataList* list, const TImplScadaGroupItem& group, const TDefParameterFields& fields)
{
    return {list, group.Terminal, group.GroupDefID, fields.ParID, group.InstanceNumber};
}

// The levels of a "ParLvl" text (hexadecimal digits); -1 when it is absent or no such number.
std::int64_t ParseParLevels(const QString& text)
{
    if (text.isEmpty() || text.size() > 8)
        return -1;
    std::int64_t value = 0;
    for (const QChar c : text) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value <= 0x7FFFFFFF ? value : -1;
}

// The levels the installation gives that parameter of that group; -1 when it gives none.
std::int64_t InstallationLevels(const TParMetaDataList* list, const TImplScadaGroupItem& group,
                                const TDefParameterFields& fields)
{
    return ParseParLevels(MetaKeyOf(list, group, fields).Property(group.InstanceNumber, QStringLiteral("ParLvl")));
}

// The level buckets whose limits apply to users of that level, lowest first.
std::vector<std::uint16_t> LevelBuckets(std::int32_t level)
{
    std::vector<std::uint16_t> buckets;
    for (const std::uint16_t bucket : {0, 10, 20, 30})
        if (level <= bucket)
            buckets.push_back(bucket);
    return buckets;
}

double LookupLevelLimit(int kind, const TParMetaKey& key, const std::vector<std::uint16_t>& buckets,
                        std::uint16_t index)
{
    for (const std::uint16_t bucket : buckets) {
        const QString text = key.SharedFirst(MakeParMetaName(kind, bucket, index));
        if (text.isEmpty())
            continue;
        double value = -1;
        return rtl::TryStrToFloat(text, value, rtl::ThreadFormatSettings()) ? value : -1;
    }
    return -1;
}

double DefinitionLimit(int kind, const TDefParameterFields& fields)
{
    if (kind == ParMetaMax)
        return fields.Maximum;
    if (kind == ParMetaMin)
        return fields.Minimum;
    return 0;
}

} // namespace

bool TVuskClient::CanReadPar(TImplScadaGroupItem* group, const TDefParameter* def)
{
    if (!group || !def)
        return false;
    const TDefParameterFields fields = DefParameterFields(*def);
    const std::int32_t level = GetAccessLevel();
    const std::int64_t levels = InstallationLevels(ParMetaData.get(), *group, fields);
    if (levels >= 0)
        return (levels & 0xFF) <= level;
    return level >= (fields.UserPrivilege & 0xFF);
}

bool TVuskClient::CanWritePar(TImplScadaGroupItem* group, const TDefParameter* def, bool allowFullLevel)
{
    if (allowFullLevel && GetEffectiveUserLevel() == 50)
        return true;
    if (!group || !def)
        return false;
    const TDefParameterFields fields = DefParameterFields(*def);
    const std::int32_t level = GetSessionLevel();
    const std::int64_t levels = InstallationLevels(ParMetaData.get(), *group, fields);
    if (levels >= 0)
        return levels / 256 <= level;
    if (fields.Options & 1)
        return false;
    return level >= (fields.UserPrivilege >> 8);
}

double TVuskClient::GetParLevelLimit(int kind, TImplScadaGroupItem* group, std::uint16_t index, const TDefParameter* def)
{
    if (!def)
        return 0;
    const TDefParameterFields fields = DefParameterFields(*def);
    if (!group)
        return DefinitionLimit(kind, fields);
    const TParMetaKey key = MetaKeyOf(ParMetaData.get(), *group, fields);
    const std::vector<std::uint16_t> buckets = LevelBuckets(GetSessionLevel());
    double value = LookupLevelLimit(kind, key, buckets, index);
    if (value == -1 && index != 0)
        value = LookupLevelLimit(kind, key, buckets, 0);
    return value == -1 ? DefinitionLimit(kind, fields) : value;
}

double TVuskClient::GetParMetaFloat(int kind, TImplScadaGroupItem* group, std::uint16_t index, std::uint16_t level,
                                    const TDefParameter* def)
{
    if (group && def && level <= 30) {
        const TParMetaKey key = MetaKeyOf(ParMetaData.get(), *group, DefParameterFields(*def));
        QString found;
        for (const std::uint16_t bucket : {30, 20, 10, 0}) {
            if (bucket < level)
                break;
            const QString text = key.SharedFirst(MakeParMetaName(kind, bucket, index));
            if (!text.isEmpty())
                found = text;
        }
        if (!found.isEmpty()) {
            double value = -1;
            return rtl::TryStrToFloat(found, value, rtl::FormatSettings()) ? value : -1;
        }
    }
    return index == 0 ? 0 : GetParMetaFloat(kind, group, 0, level, def);
}

std::int32_t TVuskClient::BuiltInGroupOfNode(std::int32_t nodeID) const
{
    const TNodeRecord* node = Tables && Tables->Nodes ? Tables->Nodes->FindByID(nodeID) : nullptr;
    if (!node)
        return -1;
    switch (node->RefID) {
    case 100: return 2000000001;
    case 120: return 2000000002;
    case 80: return 2000000003;
    case 105: return 2000000004;
    case 999: return 2000000005;
    default: return -1;
    }
}
