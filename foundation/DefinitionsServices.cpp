#include "foundation/DefinitionsServices.h"

#include "foundation/DefinitionsViews.h"

#include <atomic>

namespace {
std::atomic<const TDefinitionsServices*> registered{nullptr};
}

void SetDefinitionsServices(const TDefinitionsServices* services)
{
    registered.store(services, std::memory_order_release);
}

const TDefinitionsServices* DefinitionsServices()
{
    return registered.load(std::memory_order_acquire);
}

QString GetParCodeName(std::uint32_t n)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->GetParCodeName(n);
    return QStringLiteral("ParCode: ") + QString::number(n);
}

QString EnumItemText(std::uint16_t enumId, std::uint16_t item)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->EnumItemText(enumId, item);
    return {};
}

QString EnumTextByName(const QString& name, std::int32_t index)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->EnumTextByName(name, index);
    return {};
}

QString BinaryBitsText(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->BinaryBitsText(enumId, bits, filter);
    return QStringLiteral("Enum not found!");
}

std::int32_t BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->BinaryBitsCount(enumId, bits, filter);
    return 1;
}

TDefParameterFields DefParameterFields(const TDefParameter& def)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->ParameterFields(def);
    return {};
}

std::uint8_t DefParameterContentType(const TDefParameter& def)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->GetContentType(def);
    return 22;
}

TValueDisplayFormat DisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId)
{
    TValueDisplayFormat format;
    if (const TDefinitionsServices* s = DefinitionsServices())
        s->GetDisplayFormatForUnit(def, unitId, format);
    return format;
}

std::optional<double> UnitFactor(std::uint32_t unitId)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->UnitFactor(unitId);
    return std::nullopt;
}

std::uint16_t ResolveUnitID(const TDefParameter& def, std::uint16_t unitId)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->ResolveUnitID(def, unitId);
    return unitId;
}

QString DefParameterCaption(const TDefParameter& def)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->GetCaption(def);
    return {};
}

TDefAppGroupFields AppGroupFields(const TBaseListItem& group)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->AppGroupFields(group);
    return {};
}

const TDefApplication* FindApplicationByType(std::uint16_t type)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->FindApplicationByType(type);
    return nullptr;
}

std::uint16_t ApplicationType(const TDefApplication& app)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->ApplicationType(app);
    return 0;
}

const TDefAppVersion* FindAppVersion(const TDefApplication& app, std::uint32_t version)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->FindVersion(app, version);
    return nullptr;
}

std::uint32_t AppVersionWord(const TDefAppVersion& entry)
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->VersionWord(entry);
    return 0;
}

std::unique_ptr<IParameterList> CreateListParameters()
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->CreateListParameters();
    return nullptr;
}

std::unique_ptr<IAppGroupList> CreateListAppGroups()
{
    if (const TDefinitionsServices* s = DefinitionsServices())
        return s->CreateListAppGroups();
    return nullptr;
}
