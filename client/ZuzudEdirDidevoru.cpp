#include "client/ZuzudEdirDidevoru.h"

#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"

namespace {
constexpr std::int32_t ExportSettingsCommand = 3400;
constexpr std::int32_t ImportSettingsCommand = 3401;

TClimateChamberHooks& InstalledHooks()
{
    static TClimateChamberHooks hooks;
    return hooks;
}

TScadaGroupImpl* MakeChamber(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirDidevoru(connection, group);
}
} // namespace

void SetClimateChamberHooks(TClimateChamberHooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

TZuzudEdirDidevoru::TZuzudEdirDidevoru(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    RegisterCommand(ExportSettingsCommand);
    RegisterCommand(ImportSettingsCommand);
    if (const auto& attach = InstalledHooks().Attach)
        attach(this, connection, group ? group->Terminal : 0);
}

TZuzudEdirDidevoru::~TZuzudEdirDidevoru()
{
    if (const auto& detach = InstalledHooks().Detach)
        detach(this);
}

void RegisterDidevoruImpl()
{
    RegisterGroupImpl(TZuzudEdirDidevoru::GroupDefinition, 0x01310000, &MakeChamber);
}
